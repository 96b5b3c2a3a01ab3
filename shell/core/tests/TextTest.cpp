#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {
namespace {

TEST(TextCase, AsciiFoldingOnly) {
    EXPECT_TRUE(SameText("TkDoxDPGerar", "tkdoxdpgerar"));
    EXPECT_FALSE(SameText("ação", "AÇÃO")); // only ASCII letters fold
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abd", "ABC"), 0);
    EXPECT_LT(CompareText("ab", "ABC"), 0);
    EXPECT_EQ(CompareText("CdsC100", "cdsc100"), 0);
    // Bytes above ASCII sort after every letter, whatever their case.
    EXPECT_LT(CompareText("Z", "\xC3\xA9"), 0);
    EXPECT_EQ(UpperCase("ação x1"), "AçãO X1");
    EXPECT_EQ(LowerCase("AÇÃO X1"), "aÇÃo x1");
    EXPECT_EQ(CaseInsensitiveHash{}("PCODIGOEMPRESA"), CaseInsensitiveHash{}("pCodigoEmpresa"));

    std::map<std::string, int, CaseInsensitiveLess> m{{"Alpha", 1}, {"beta", 2}};
    EXPECT_EQ(m.count("ALPHA"), 1u);
    EXPECT_EQ(m.find(std::string_view("BETA"))->second, 2);
}

TEST(TextEncoding, Utf8ToWindows1252) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    };
    const Case cases[] = {
        {"ação", "a\xE7\xE3o"},
        {"plain |C100|", "plain |C100|"},
        {"€", "\x80"},
        {"Ω", "?"},              // Greek: outside the code page
        {"ĉ", "?"},              // Latin Extended-A letter the code page lacks
        {"Š", "\x8A"},           // Latin Extended-A letter the code page has
        {"😀", "?"},              // four-byte sequence
        {"\xC2\x81", "?"},       // C1 control U+0081: its byte means something else in the code page
        {"\xFF", "?"},           // invalid byte
        {"a\xC3", "a?"},         // truncated sequence
        {"\xC0\xAF", "??"},      // overlong encoding of "/"
        {"\xED\xA0\x80", "???"}, // encoded surrogate
        {"ÿ ÀÁ", "\xFF \xC0\xC1"},
        // Decomposed accents (base letter + combining mark) are composed first.
        {"Sa\xCC\x83o Joa\xCC\x83o", "S\xE3o Jo\xE3o"}, // combining tilde
        {"c\xCC\xA7"
         "a\xCC\x83o",
         "\xE7\xE3o"},                        // cedilla and tilde
        {"E\xCC\x81 e\xCC\x82", "\xC9 \xEA"}, // acute and circumflex
        {"o\xCC\x88\xCC\x81", "\xF6?"},       // the first mark composes, the second has no room left
        {"x\xCC\x83", "x?"},                  // a mark with no composed form stays a mark
        {"\xE2\x84\xAB", "\xC5"},             // the angstrom sign is the letter Å once composed
        {"\xE2\x82\xAC"
         "a\xCC\x83",
         "\x80\xE3"}, // characters of the code page around it are kept
        {"\xFF"
         "a\xCC\x83",
         "?\xE3"}, // an invalid byte still becomes "?"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
        std::string out = "x";
        AppendCp1252(out, c.utf8);
        EXPECT_EQ(out, std::string("x") + c.cp1252);
    }
}

TEST(TextEncoding, TheHighRangeOfTheCodePageRoundTrips) {
    // The characters of bytes 0x80..0x9F, each encoded and decoded back.
    const char* chars[] = {"€", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "Ž", "‘",
                           "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "ž", "Ÿ"};
    const unsigned char bytes[] = {0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8E, 0x91,
                                   0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F};
    for (size_t i = 0; i < std::size(chars); ++i) {
        SCOPED_TRACE(chars[i]);
        const std::string b(1, static_cast<char>(bytes[i]));
        EXPECT_EQ(Utf8ToCp1252(chars[i]), b);
        EXPECT_EQ(Cp1252ToUtf8(b), chars[i]);
    }
    // Every defined byte survives the pass to UTF-8 and back.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("a\xE7\xE3o"), "ação");
}

TEST(TextEncoding, DecodeInputByMarkDeclarationOrDefault) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"utf-8 mark",
         "\xEF\xBB\xBF"
         "ação",
         "ação"},
        {"utf-16 le mark",
         "\xFF\xFE"
         "a\0\xE7\0\xE3\0o\0"s,
         "ação"},
        {"utf-16 be mark",
         "\xFE\xFF"
         "\0a\0\xE7\0\xE3\0o"s,
         "ação"},
        {"utf-16 le pair",
         "\xFF\xFE"
         "\x3D\xD8\x00\xDE"s,
         "😀"},
        {"utf-16 le lone surrogate",
         "\xFF\xFE"
         "\x3D\xD8"
         "a\0"s,
         "\xEF\xBF\xBD"
         "a"},
        {"utf-16 le xml without mark", "<\0?\0x\0m\0l\0"s, "<?xml"},
        {"declared latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7</a>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ç</a>"},
        {"declared windows-1252", "<?xml version='1.0' encoding='windows-1252'?>\x80",
         "<?xml version='1.0' encoding='windows-1252'?>€"},
        {"declared utf-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ação</a>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ação</a>"},
        {"declaration without encoding", "<?xml version=\"1.0\"?><a>ação</a>", "<?xml version=\"1.0\"?><a>ação</a>"},
        {"plain text", "|0000|a\xE7\xE3o|\x80|", "|0000|ação|€|"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeInput(c.bytes), c.utf8);
    }
}

TEST(TextEncoding, CharacterCounts) {
    EXPECT_EQ(Utf8Length("ação"), 4u);
    EXPECT_EQ(Utf8Length(""), 0u);
    EXPECT_EQ(Utf8Left("ação", 2), "aç");
    EXPECT_EQ(Utf8Left("ação", 10), "ação");
    EXPECT_EQ(Utf8Left("ação", 0), "");
    EXPECT_EQ(Utf8Left("😀x", 1), "😀");
}

TEST(TextNumbers, FloatToStrHas15DigitsAndComma) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {1234.5, "1234,5"},
        {0.1, "0,1"},
        {-3, "-3"},
        {0, "0"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {1e-7, "0,0000001"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"},
        {5102.0004, "5102,0004"},
        {-0.05, "-0,05"},
        {123456789012.25, "123456789012,25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.v), c.text) << c.text;
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
}

TEST(TextNumbers, FloatToStrFRoundsFifteenDigitsHalfAwayFromZero) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1234.5, 2, "1234,50"},
        {2.675, 2, "2,68"},
        {1.005, 2, "1,01"},
        {-1.005, 2, "-1,01"},
        {0.005, 2, "0,01"},
        {0.004, 2, "0,00"},
        {-0.001, 2, "0,00"},
        {9.995, 2, "10,00"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {1234567.891, 0, "1234568"},
        {0, 2, "0,00"},
        {0.125, 2, "0,13"},
        {1e-10, 4, "0,0000"},
        {123.456, 4, "123,4560"},
        {1e17, 2, "100000000000000000,00"},
        {0.1 + 0.2, 2, "0,30"},
        {-7, 0, "-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.v, c.decimals), c.text) << c.v << " @" << c.decimals;
}

TEST(TextNumbers, StrToFloatReadsBrazilianText) {
    struct Case {
        const char* text;
        double v;
    };
    const Case ok[] = {
        {"1234,5", 1234.5}, {"-0,5", -0.5},    {"1.234,56", 1234.56},
        {"1e3", 1000},      {"1,5E-2", 0.015}, {" 7 ", 7},
        {"+2", 2},          {"12.5", 12.5},    {"1.234.567", 1234567},
        {",5", 0.5},        {"5,", 5},         {"1.234.567,89", 1234567.89},
    };
    for (const auto& c : ok) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToFloat(c.text), c.v);
    }
    const char* bad[] = {"",   " ",   "abc", "1,2,3", "1,234.5", ".1.2", "1..234,5", "1.,5",    "1e",
                         "e5", "inf", "nan", "0x10",  "1 2",     "--1",  "+-1",      "1.2.3,4x"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        double d;
        EXPECT_FALSE(TryStrToFloat(text, d));
        EXPECT_THROW(StrToFloat(text), EConvertError);
    }
    try {
        StrToFloat("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' não é um valor de ponto flutuante válido");
    }
}

TEST(TextNumbers, StrToInt) {
    struct Case {
        const char* text;
        int64_t v;
    };
    const Case ok[] = {{"12", 12}, {"-12", -12}, {"+12", 12}, {" 0012 ", 12}, {"9223372036854775807", INT64_MAX}};
    for (const auto& c : ok)
        EXPECT_EQ(StrToInt(c.text), c.v) << c.text;
    for (const char* bad : {"", "-", "+", "1,0", "12a", "9223372036854775808", "+-1", "--1", "1 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToInt(bad), EConvertError);
        EXPECT_EQ(StrToIntDef(bad, -3), -3);
    }
}

TEST(TextUtilities, TrimSplitReplace) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Split("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Split("a;", ';'), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(Split("", ';'), std::vector<std::string>{});
    EXPECT_EQ(Split("abc", ';'), std::vector<std::string>{"abc"});
    EXPECT_EQ(StringReplace("a.b.c", ".", ""), "abc");
    EXPECT_EQ(StringReplace("AbabAB", "ab", "x"), "AbxAB");
    EXPECT_EQ(StringReplace("AbabAB", "ab", "x", true), "xxx");
    EXPECT_EQ(StringReplace("aaa", "aa", "a"), "aa");
    EXPECT_EQ(StringReplace("abc", "", "x"), "abc");
}

} // namespace
} // namespace ks
