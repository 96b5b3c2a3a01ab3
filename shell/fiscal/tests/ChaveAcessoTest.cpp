#include <gtest/gtest.h>

#include "shell/fiscal/InscricaoFederal.h"

namespace ks {
namespace {

TEST(ChaveAcesso, ValidarChaveNFeChecksLengthDigitsAndCheckDigit) {
    struct Case {
        std::string chave;
        bool valida;
    };
    const Case cases[] = {
        {"35240322333444000155550010000001231123456780", true},
        {"35240711222333000181550010000004561123456798", true},  // check digit 8: 11 - remainder
        {"35240311222333000181650010000007891123456700", true},  // NFC-e; remainder below 2 gives 0
        {"35240322333444000155550010000001231123456781", false}, // wrong check digit
        {"3524032233344400015555001000000123112345678", false},  // 43 digits
        {"352403223334440001555500100000012311234567800", false},
        {"3524032233344400015555001000000123112345678A", false},
        {" 35240322333444000155550010000001231123456780", false}, // callers trim
        {"NFe35240322333444000155550010000001231123456780", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chave);
        EXPECT_EQ(ValidarChaveNFe(c.chave), c.valida);
    }
}

TEST(ChaveAcesso, GetEstadoDaChaveReadsTheIssuerStateCode) {
    EXPECT_EQ(GetEstadoDaChave("35240322333444000155550010000001231123456780"), 35);
    EXPECT_EQ(GetEstadoDaChave("51"), 51);
    EXPECT_EQ(GetEstadoDaChave("5"), 0);
    EXPECT_EQ(GetEstadoDaChave("X1240322"), 0);
    EXPECT_EQ(GetEstadoDaChave(""), 0);
}

} // namespace
} // namespace ks
