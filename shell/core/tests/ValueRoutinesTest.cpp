#include <gtest/gtest.h>

#include <cmath>

#include "shell/core/ValueRoutines.h"

namespace ks {
namespace {

TEST(ValueRoutinesRounding, RoundValorHalfAwayFromZeroDespiteBinaryNoise) {
    struct Case {
        double v;
        int decimals;
        double out;
    };
    const Case cases[] = {
        {2.675, 2, 2.68},
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {-2.5, 0, -3},
        {2.5, 0, 3},
        {0.5, 0, 1},
        {0.125, 2, 0.13},
        {2.674, 2, 2.67},
        {2.6749, 2, 2.67},
        {1234.5678, 3, 1234.568},
        {0.3, 0, 0},
        {-0.3, 0, 0},
        {15, -1, 20},
        {14, -1, 10},
        {1e20, 2, 1e20},
        {8.325, 2, 8.33},
        {1.0 / 3, 4, 0.3333},
        {0.1 + 0.2, 2, 0.3},
        {4.35 * 100 / 100, 1, 4.4},
        {1.15 * 3, 2, 3.45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " @" + std::to_string(c.decimals));
        EXPECT_EQ(RoundValor(c.v, c.decimals), c.out);
    }
    EXPECT_FALSE(std::signbit(RoundValor(-0.3, 0)));
    EXPECT_TRUE(std::isnan(RoundValor(std::nan(""), 2)));
}

TEST(ValueRoutinesRounding, TruncateValorCutsTowardZero) {
    struct Case {
        double v;
        int decimals;
        double out;
    };
    const Case cases[] = {
        {2.999, 2, 2.99}, {-2.999, 2, -2.99}, {1.15, 2, 1.15}, {0.29, 2, 0.29},    {100 * 0.0115, 2, 1.15},
        {1.1, 2, 1.1},    {7.0, 2, 7.0},      {0.009, 2, 0},   {1999.99, 0, 1999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.v));
        EXPECT_EQ(TruncateValor(c.v, c.decimals), c.out);
    }
}

TEST(ValueRoutinesRounding, DividirByZeroGivesZero) {
    EXPECT_EQ(Dividir(1, 0), 0);
    EXPECT_EQ(Dividir(-3, 0.0), 0);
    EXPECT_EQ(Dividir(1, 4), 0.25);
    EXPECT_EQ(Dividir(0, 5), 0);
}

TEST(ValueRoutinesText, PaddingCountsCharactersAndNeverCuts) {
    struct Case {
        const char* text;
        size_t size;
        char fill;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"3", 2, '0', "03", "30"},  {"123", 2, '0', "123", "123"}, {"ção", 5, ' ', "  ção", "ção  "},
        {"", 3, '0', "000", "000"}, {"12", 2, '0', "12", "12"},    {"abc", 0, ' ', "abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PreencherEsquerda(c.text, c.size, c.fill), c.left);
        EXPECT_EQ(PreencherDireita(c.text, c.size, c.fill), c.right);
    }
}

TEST(ValueRoutinesText, DigitAndLetterCleaning) {
    struct Digits {
        const char* text;
        const char* def;
        const char* out;
    };
    const Digits digits[] = {
        {"12.345.678/0001-90", "", "12345678000190"},
        {"01:02:03", "", "010203"},
        {"abc", "0", "0"},
        {"", "", ""},
        {"-12", "0", "12"},
        {"NFe35240112345678000190550010000000011000000019", "", "35240112345678000190550010000000011000000019"},
        {"ISENTO", "", ""},
    };
    for (const auto& c : digits)
        EXPECT_EQ(LimparStrToInteger(c.text, c.def), c.out) << c.text;
    EXPECT_EQ(LimparStrToAlphaNumeric("AB-12 c/ç_x"), "AB12cx");
    EXPECT_EQ(LimparStrToAlphaNumeric(""), "");

    struct Zeros {
        const char* text;
        const char* out;
    };
    const Zeros zeros[] = {{"000120", "120"}, {"000", ""}, {"120", "120"}, {"0A0", "A0"}, {"", ""}, {" 01", " 01"}};
    for (const auto& c : zeros)
        EXPECT_EQ(RemoverZerosAEsquerda(c.text), c.out) << c.text;
}

TEST(ValueRoutinesText, LimparAcentuacaoLeavesPlainLetters) {
    struct Case {
        const char* text;
        const char* out;
    };
    const Case cases[] = {
        {"ação", "acao"},
        {"ÁÀÂÃÄÅ áàâãäå", "AAAAAA aaaaaa"},
        {"ÉÈÊË éèêë ÍÌÎÏ íìîï", "EEEE eeee IIII iiii"},
        {"ÓÒÔÕÖØ óòôõöø ÚÙÛÜ úùûü", "OOOOOO oooooo UUUU uuuu"},
        {"Ç ç Ñ ñ Ý ý ÿ", "C c N n Y y y"},
        {"Æ æ ß Œ œ Š š Ž ž Ÿ", "AE ae ss OE oe S s Z z Y"},
        {"Nº 1ª", "No 1a"},
        {"São Paulo - € × ÷ 😀", "Sao Paulo - € × ÷ 😀"},
        {"plain", "plain"},
        {"\xC3", "\xC3"}, // a broken sequence is left as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimparAcentuacao(c.text), c.out) << c.text;
}

} // namespace
} // namespace ks
