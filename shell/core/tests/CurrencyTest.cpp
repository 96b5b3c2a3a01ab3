#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "shell/core/Currency.h"
#include "shell/core/Decimal.h"
#include "shell/core/Errors.h"
#include "shell/core/tests/ExpectConvertError.h"

namespace ks {
namespace {

TEST(CurrencyRounding, FromDoubleRoundsHalfToEven) {
    struct Case {
        double in;
        int64_t raw;
    };
    const Case cases[] = {
        {0.00005, 0},     {0.00015, 2},     {0.00025, 2},       {0.00035, 4}, {-0.00005, 0}, {-0.00015, -2},
        {1.23456, 12346}, {1.23454, 12345}, {-1.23456, -12346}, {2.5, 25000}, {0.1, 1000},   {1234.5678, 12345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Currency::FromDouble(c.in).Raw(), c.raw);
    }
}

TEST(CurrencyRounding, MultiplyAndDivideRoundHalfToEvenAtFourPlaces) {
    struct Case {
        int64_t a, b;
        char op;
        int64_t raw;
    };
    const Case cases[] = {
        {10001, 5000, '*', 5000},                               // 0,50005 -> 0,5000 (even)
        {10003, 5000, '*', 5002},                               // 0,50015 -> 0,5002 (even)
        {-10001, 5000, '*', -5000},                             // sign does not change the tie rule
        {-10003, 5000, '*', -5002}, {12345, 10000, '*', 12345}, // times one is exact
        {10000, 30000, '/', 3333},                              // 1 / 3
        {20000, 30000, '/', 6667},                              // 2 / 3
        {1, 20000, '/', 0},                                     // 0,00005 -> 0
        {3, 20000, '/', 2},                                     // 0,00015 -> 0,0002
        {-3, 20000, '/', -2},       {3, -20000, '/', -2},       {10000000, 40000, '/', 2500000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + c.op + std::to_string(c.b));
        const Currency a = Currency::FromRaw(c.a), b = Currency::FromRaw(c.b);
        EXPECT_EQ((c.op == '*' ? a * b : a / b).Raw(), c.raw);
    }
}

TEST(CurrencyRounding, RoundToFewerPlacesIsHalfToEven) {
    struct Case {
        int64_t raw;
        int decimals;
        int64_t out;
    };
    const Case cases[] = {
        {12350, 2, 12400}, {12250, 2, 12200}, {-12350, 2, -12400}, {12251, 2, 12300},
        {25000, 0, 20000}, {35000, 0, 40000}, {12345, 4, 12345},   {-5000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(Currency::FromRaw(c.raw).Round(c.decimals).Raw(), c.out);
    }
}

TEST(CurrencyErrors, OverflowAndZeroDivisionRaise) {
    EXPECT_THROW(Currency::FromDouble(1e16), EConvertError);
    EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), EConvertError);
    const Currency big = Currency::FromRaw(std::numeric_limits<int64_t>::max() / 2);
    EXPECT_THROW(big * Currency::FromInt(3), EConvertError);
    EXPECT_THROW(Currency::FromInt(1) / Currency(), EZeroDivide);
}

TEST(CurrencyText, ParsesBrazilianText) {
    struct Case {
        const char* text;
        int64_t raw;
    };
    const Case cases[] = {
        {"1234,5678", 12345678}, {"-0,5", -5000},  {"1.234,50", 12345000}, {"10", 100000},
        {"  7,25 ", 72500},      {"0,00005", 0},   {"0,00015", 2},         {"1.234.567,8", 12345678000},
        {"+3", 30000},           {"12.5", 125000}, // machine text: a lone dot is the decimal point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Currency::FromString(c.text).Raw(), c.raw);
    }
    for (const char* bad : {"", "-", "abc", "1,2,3", "12a", ",", "1,5.0", ".5,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Currency::FromString(bad), EConvertError);
    }
}

TEST(CurrencyText, PrintsShortestBrazilianText) {
    struct Case {
        int64_t raw;
        const char* text;
    };
    const Case cases[] = {
        {12345678, "1234,5678"},
        {-1, "-0,0001"},
        {100000, "10"},
        {12345000, "1234,5"},
        {0, "0"},
        {-5000, "-0,5"},
        {std::numeric_limits<int64_t>::min(), "-922337203685477,5808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::FromRaw(c.raw).ToString(), c.text);
}

} // namespace
} // namespace ks

namespace ks {
namespace {

// Nothing wraps: every way into Currency and every operation beyond +-922337203685477,5807 raises, naming the value.
TEST(CurrencyRange, ConversionsAndArithmeticBeyondTheRangeRaise) {
    const Currency max = Currency::FromRaw(INT64_MAX), min = Currency::FromRaw(INT64_MIN);
    const Currency unit = Currency::FromRaw(1);
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* named;
    };
    const Case cases[] = {
        {"decimal", [] { Currency::FromDecimal(Decimal::FromString("1000000000000000")); }, "1000000000000000"},
        {"decimal", [] { Currency::FromDecimal(Decimal::FromString("-1e15")); }, "-1000000000000000"},
        {"decimal, rounded", [] { Currency::FromDecimal(Decimal::FromString("922337203685477,58075")); },
         "922337203685477,58075"},
        {"double", [] { Currency::FromDouble(1e15); }, "1000000000000000"},
        {"double", [] { Currency::FromDouble(-1e300); }, "-1"},
        {"double", [] { Currency::FromDouble(std::numeric_limits<double>::infinity()); }, "INF"},
        {"double", [] { Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()); }, "NAN"},
        {"int", [] { Currency::FromInt(int64_t(1) << 62); }, "4611686018427387904"},
        {"text", [] { Currency::FromString("1.000.000.000.000.000"); }, "1.000.000.000.000.000"},
        {"+", [&] { (void)(max + unit); }, "922337203685477,5807 + 0,0001"},
        {"+=",
         [&] {
             Currency c = min;
             c += -unit;
         },
         "-922337203685477,5808 + -0,0001"},
        {"-", [&] { (void)(min - unit); }, "-922337203685477,5808 - 0,0001"},
        {"-=",
         [&] {
             Currency c = max;
             c -= -unit;
         },
         "922337203685477,5807 - -0,0001"},
        {"negation", [&] { (void)(-min); }, "-922337203685477,5808"},
        {"*", [&] { (void)(Currency::FromInt(10000000000) * Currency::FromInt(1000000)); }, "10000000000 * 1000000"},
        {"/", [&] { (void)(max / Currency::FromRaw(5000)); }, "922337203685477,5807 / 0,5"},
        {"Round", [&] { max.Round(0); }, "922337203685477,5807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ExpectConvertErrorNaming(c.action, c.named);
    }
    // The edges themselves are values.
    EXPECT_EQ((max - unit + unit).Raw(), INT64_MAX);
    EXPECT_EQ((min + unit - unit).Raw(), INT64_MIN);
    EXPECT_EQ(Currency::FromDecimal(Decimal::FromString("-922337203685477,5808")).Raw(), INT64_MIN);
    EXPECT_EQ(Currency::FromDecimal(Decimal::FromString("922337203685477,58074")).Raw(), INT64_MAX);
    EXPECT_EQ(Currency::FromDouble(922337203685477.0).Raw(), 9223372036854770000);
}

TEST(CurrencyRounding, FromDecimalRoundsHalfToEven) {
    struct Case {
        const char* in;
        int64_t raw;
    };
    const Case cases[] = {
        {"1,23455", 12346},     {"1,23445", 12344}, {"-1,23455", -12346},
        {"1,234450001", 12345}, {"7", 70000},       {"0,5", 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Currency::FromDecimal(Decimal::FromString(c.in)).Raw(), c.raw);
    }
}

} // namespace
} // namespace ks
