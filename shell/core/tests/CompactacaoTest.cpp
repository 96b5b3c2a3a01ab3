#include <gtest/gtest.h>

#include "shell/core/Compactacao.h"
#include "shell/core/Errors.h"

namespace ks {
namespace {

TEST(Compactacao, Base64RoundTripsAndRefusesBadText) {
    struct Case {
        std::string dados, base64;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"Ação", "QcOnw6Nv"},
        {std::string("\0\xFF\x10", 3), "AP8Q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base64);
        EXPECT_EQ(CodificarBase64(c.dados), c.base64);
        EXPECT_EQ(DecodificarBase64(c.base64), c.dados);
    }
    EXPECT_EQ(DecodificarBase64(" Zm9v\r\n"), "foo");
    for (const char* ruim : {"Zm9", "Zm=v", "Zm9v!A==", "Z m9", "====", "Zg==Zg=="}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(DecodificarBase64(ruim), EConvertError);
    }
}

TEST(Compactacao, ZlibRoundTripsAndRefusesDamagedData) {
    std::string grande;
    for (int i = 0; i < 5000; ++i)
        grande += "{\"Chave\":\"35240322333444000155550010000001231123456780\",\"Xml\":\"<NFe/>\"}";
    for (const std::string& dados : {std::string(), std::string("Ação €"), grande}) {
        const std::string z = ComprimirZlib(dados);
        EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78); // zlib header
        EXPECT_EQ(DescomprimirZlib(z), dados);
    }
    EXPECT_LT(ComprimirZlib(grande).size(), grande.size() / 10);

    const std::string z = ComprimirZlib(grande);
    EXPECT_THROW(DescomprimirZlib(z.substr(0, z.size() / 2)), EConvertError); // cut short
    std::string corrompido = z;
    corrompido[corrompido.size() - 1] ^= 0x55; // checksum
    EXPECT_THROW(DescomprimirZlib(corrompido), EConvertError);
    EXPECT_THROW(DescomprimirZlib("não é zlib"), EConvertError);
    EXPECT_THROW(DescomprimirZlib(""), EConvertError);
}

} // namespace
} // namespace ks
