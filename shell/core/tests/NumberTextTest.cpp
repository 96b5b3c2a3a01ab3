#include <gtest/gtest.h>

#include <functional>

#include "shell/core/Currency.h"
#include "shell/core/Decimal.h"
#include "shell/core/Errors.h"
#include "shell/core/NumberText.h"
#include "shell/core/Text.h"
#include "shell/core/Variant.h"
#include "shell/core/tests/ExpectConvertError.h"

namespace ks {
namespace {

// Every reader of number text, by name, so a text accepted by one and refused by another shows which.
const std::vector<std::pair<const char*, std::function<void(const std::string&)>>>& Readers() {
    static const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> readers = {
        {"Decimal::FromString", [](const std::string& t) { Decimal::FromString(t); }},
        {"Currency::FromString", [](const std::string& t) { Currency::FromString(t); }},
        {"StrToFloat", [](const std::string& t) { StrToFloat(t); }},
        {"AsDecimal", [](const std::string& t) { Variant(t).AsDecimal(); }},
        {"AsCurrency", [](const std::string& t) { Variant(t).AsCurrency(); }},
        {"AsFloat", [](const std::string& t) { Variant(t).AsFloat(); }},
        {"AsInteger", [](const std::string& t) { Variant(t).AsInteger(); }},
    };
    return readers;
}

TEST(NumberTextGrammar, EveryReaderAgreesOnTheValueOfATextItAccepts) {
    struct Case {
        const char* text;
        const char* plain; // exact value, as Decimal::ToPlainString
    };
    const Case cases[] = {
        {"1234,5", "1234.5"},
        {"-0,5", "-0.5"},
        {"+2", "2"},
        {" 7 ", "7"},
        {"1.234,56", "1234.56"},
        {"1.234.567", "1234567"},
        {"1.234.567,8", "1234567.8"},
        {"12.5", "12.5"}, // machine text: a lone dot is the decimal point
        {"1.234", "1.234"},
        {",5", "0.5"},
        {"5,", "5"},
        {".5", "0.5"},
        {"1e3", "1000"},
        {"1,5E-2", "0.015"},
        {"1.234,5e+1", "12345"},
        {"-0", "0"},
        {"007,50", "7.50"},
        {"\t3,25\r\n", "3.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal d = Decimal::FromString(c.text);
        EXPECT_EQ(d.ToPlainString(), c.plain);
        EXPECT_EQ(Variant(c.text).AsDecimal(), d);
        EXPECT_EQ(Currency::FromString(c.text), Currency::FromDecimal(d));
        EXPECT_EQ(Variant(c.text).AsCurrency(), Currency::FromDecimal(d));
        EXPECT_EQ(StrToFloat(c.text), d.ToDouble());
        EXPECT_EQ(Variant(c.text).AsFloat(), d.ToDouble());
        EXPECT_EQ(Variant(c.text).AsInteger(), Variant(d).AsInteger());
    }
}

TEST(NumberTextGrammar, EveryReaderRefusesTheSameTexts) {
    const char* bad[] = {
        "",      " ",      "-",        "+",     "abc",    ",",    ".",        "1,2,3",      "1,234.5",
        "1.2.3", "1.23,4", "1234.5,6", ".1.2",  "1..234", "1.,5", "1,5.0",    ".5,0",       "1e",
        "e5",    "1e+",    "1 000",    "1 2",   "--1",    "+-1",  "12a",      "1.2.3,4x",   "inf",
        "nan",   "0x10",   "1,5e2,3",  "1e3.5", "€ 5",    "5%",   "1.000.00", "1.0000.000",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        NumberText n;
        EXPECT_FALSE(NumberText::Parse(text, n));
        for (const auto& [name, read] : Readers()) {
            SCOPED_TRACE(name);
            EXPECT_THROW(read(text), EConvertError);
        }
        double d;
        EXPECT_FALSE(TryStrToFloat(text, d));
    }
}

// Each reader has one rounding rule: Currency and integers half to even, Decimal half away from zero (only beyond
// 18 places), real values to the nearest double.
TEST(NumberTextRounding, EachReaderRoundsByItsOwnRule) {
    struct IntCase {
        const char* text;
        int64_t out;
    };
    const IntCase ints[] = {
        {"2,5", 2},
        {"3,5", 4},
        {"-2,5", -2},
        {"-3,5", -4},
        {"2,5000000000000000001", 3}, // exact, not via a double
        {"1,5e1", 15},
        {"25e-1", 2},
        {"0,49999", 0},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Variant(c.text).AsInteger(), c.out);
    }
    struct CurCase {
        const char* text;
        int64_t raw;
    };
    const CurCase cur[] = {
        {"0,00005", 0},     {"0,00015", 2},     {"0,000050001", 1}, {"-0,00015", -2},
        {"1,23445", 12344}, {"1,23455", 12346}, {"5e-5", 0},        {"1,5e-4", 2},
    };
    for (const auto& c : cur) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Currency::FromString(c.text).Raw(), c.raw);
    }
    EXPECT_EQ(Decimal::FromString("0,0000000000000000005").ToPlainString(), "0.000000000000000001");
    EXPECT_EQ(Decimal::FromString("-0,0000000000000000005").ToPlainString(), "-0.000000000000000001");
    EXPECT_EQ(Decimal::FromString("1e-30").ToPlainString(), "0.000000000000000000");
    EXPECT_EQ(StrToFloat("0,1"), 0.1);
    EXPECT_EQ(StrToFloat("123456789012345678901234567890"), 123456789012345678901234567890.0);
}

TEST(NumberTextRange, ValuesBeyondTheTypeRaiseNamingTheText) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> read;
        const char* text;
    };
    const Case cases[] = {
        {"Currency", [](const std::string& t) { Currency::FromString(t); }, "1000000000000000"},
        {"Currency", [](const std::string& t) { Currency::FromString(t); }, "-922337203685477,5809"},
        {"Currency", [](const std::string& t) { Currency::FromString(t); }, "1e15"},
        {"Decimal", [](const std::string& t) { Decimal::FromString(t); }, "1234567890123456789012345678901234567890"},
        {"Decimal", [](const std::string& t) { Decimal::FromString(t); }, "1e39"},
        {"Decimal", [](const std::string& t) { Decimal::FromString(t); }, "1e999999999999999"},
        {"AsInteger", [](const std::string& t) { Variant(t).AsInteger(); }, "9223372036854775808"},
        {"AsInteger", [](const std::string& t) { Variant(t).AsInteger(); }, "1e19"},
        {"AsFloat", [](const std::string& t) { Variant(t).AsFloat(); }, "1e400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExpectConvertErrorNaming([&] { c.read(c.text); }, c.text);
    }
    // The limits themselves still read.
    EXPECT_EQ(Currency::FromString("922337203685477,5807").Raw(), INT64_MAX);
    EXPECT_EQ(Currency::FromString("-922337203685477,5808").Raw(), INT64_MIN);
    EXPECT_EQ(Variant("-9223372036854775808").AsInteger(), INT64_MIN);
    EXPECT_EQ(Variant("9.223.372.036.854.775.807").AsInteger(), INT64_MAX);
}

} // namespace
} // namespace ks
