#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "shell/core/Decimal.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/tests/ExpectConvertError.h"

namespace ks {
namespace {

TEST(DecimalText, ParsesEitherSeparatorAndKeepsTheScale) {
    struct Case {
        const char* text;
        const char* plain; // ToPlainString
        const char* br;    // ToString
    };
    const Case cases[] = {
        {"123.45", "123.45", "123,45"},
        {"123,45", "123.45", "123,45"},
        {"-0.05", "-0.05", "-0,05"},
        {"0", "0", "0"},
        {"1.500", "1.500", "1,5"},
        {"12.50", "12.50", "12,5"},
        {".5", "0.5", "0,5"},
        {" +7 ", "7", "7"},
        {"100", "100", "100"},
        {"1.000", "1.000", "1"},
        {"1.234.567", "1234567", "1234567"},
        {"1.234,50", "1234.50", "1234,5"},
        {"1e3", "1000", "1000"},
        {"2,50E-1", "0.250", "0,25"},
        {"-0.000000000000000001", "-0.000000000000000001", "-0,000000000000000001"},
        {"12345678901234567890123456789.5", "12345678901234567890123456789.5", "12345678901234567890123456789,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal d = Decimal::FromString(c.text);
        EXPECT_EQ(d.ToPlainString(), c.plain);
        EXPECT_EQ(d.ToString(), c.br);
        EXPECT_EQ(Decimal::FromString(d.ToPlainString()), d);
    }
    for (const char* bad : {"", "-", "abc", "1.2.3", "1,2.3", "1e", "12a", "1 000", ".", "1.23,4"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Decimal::FromString(bad), EConvertError);
    }
}

TEST(DecimalText, DecimalsBeyondTheMaximumScaleRoundHalfAwayFromZero) {
    EXPECT_EQ(Decimal::FromString("0.0000000000000000015").ToPlainString(), "0.000000000000000002");
    EXPECT_EQ(Decimal::FromString("-0.0000000000000000015").ToPlainString(), "-0.000000000000000002");
    EXPECT_EQ(Decimal::FromString("0.0000000000000000014").ToPlainString(), "0.000000000000000001");
}

TEST(DecimalRounding, FromDoubleCorrectsBinaryNoiseAndRoundsHalfAwayFromZero) {
    struct Case {
        double v;
        int scale;
        const char* plain;
    };
    const Case cases[] = {
        {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},
        {-2.5, 0, "-3"},
        {2.5, 0, "3"},
        {0.125, 2, "0.13"},
        {2.674, 2, "2.67"},
        {-1.005, 2, "-1.01"},
        {0.1, 4, "0.1000"},
        {1e20, 2, "100000000000000000000.00"},
        {1234567890123.45, 2, "1234567890123.45"},
        {-98765432109.87, 2, "-98765432109.87"},
        {0.000004, 5, "0.00000"},
        {0.000005, 5, "0.00001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Decimal::FromDouble(c.v, c.scale).ToPlainString(), c.plain);
    }
    EXPECT_THROW(Decimal::FromDouble(1.0 / 0.0, 2), EConvertError);
    EXPECT_THROW(Decimal::FromDouble(1, 19), EConvertError);
}

TEST(DecimalRounding, RoundAndRescale) {
    struct Case {
        const char* in;
        int scale;
        const char* round;   // Round(scale)
        const char* rescale; // Rescale(scale)
    };
    const Case cases[] = {
        {"1.005", 2, "1.01", "1.01"}, {"-1.005", 2, "-1.01", "-1.01"},   {"1.004", 2, "1.00", "1.00"},
        {"0.5", 0, "1", "1"},         {"-0.5", 0, "-1", "-1"},           {"0.49", 0, "0", "0"},
        {"1.5", 3, "1.5", "1.500"},   {"99.995", 2, "100.00", "100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const Decimal d = Decimal::FromString(c.in);
        EXPECT_EQ(d.Round(c.scale).ToPlainString(), c.round);
        EXPECT_EQ(d.Rescale(c.scale).ToPlainString(), c.rescale);
    }
}

TEST(DecimalArithmetic, AlignsScalesAndCapsProductScale) {
    const auto D = [](const char* s) { return Decimal::FromString(s); };
    EXPECT_EQ((D("1.5") + D("0.25")).ToPlainString(), "1.75");
    EXPECT_EQ((D("1.5") - D("0.25")).ToPlainString(), "1.25");
    EXPECT_EQ((D("1") - D("0.001")).ToPlainString(), "0.999");
    EXPECT_EQ((D("1.5") * D("1.25")).ToPlainString(), "1.875");
    EXPECT_EQ((D("-1.5") * D("1.25")).ToPlainString(), "-1.875");
    // 0.000000001 * 0.0000000015 = 1.5e-18 at scale 19, capped at 18 and rounded half away from zero.
    EXPECT_EQ((D("0.000000001") * D("0.0000000015")).ToPlainString(), "0.000000000000000002");
    EXPECT_EQ((-D("2.50")).ToPlainString(), "-2.50");
    const Decimal huge(Decimal::int128(1) << 120, 0);
    EXPECT_THROW(huge * huge, EConvertError);
    EXPECT_THROW(huge.Rescale(18), EConvertError);
}

TEST(DecimalCompare, ByValueAcrossScales) {
    const auto D = [](const char* s) { return Decimal::FromString(s); };
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("0"), D("-0.000"));
    EXPECT_LT(D("1.49"), D("1.5"));
    EXPECT_GT(D("-1.49"), D("-1.5"));
    EXPECT_LT(D("-2"), D("0.000000000000000001"));
    // Bringing a large mantissa to the other scale overflows 128 bits: the order must still hold.
    const Decimal bigInt(Decimal::int128(1) << 100, 0), tiny(1, 18), negBig(-(Decimal::int128(1) << 100), 0);
    EXPECT_GT(bigInt, tiny);
    EXPECT_LT(tiny, bigInt);
    EXPECT_LT(negBig, tiny);
    EXPECT_GT(tiny, negBig);
}

TEST(DecimalConversion, ToDoubleAndTrunc) {
    EXPECT_EQ(Decimal::FromString("0.1").ToDouble(), 0.1);
    EXPECT_EQ(Decimal::FromString("-2.675").ToDouble(), -2.675);
    EXPECT_EQ(Decimal::FromString("123456789012345678.9").ToDouble(), 123456789012345678.9);
    EXPECT_EQ(Decimal::FromString("-7.9").Trunc(), -7);
    EXPECT_EQ(Decimal::FromString("7.9").Trunc(), 7);
    EXPECT_THROW(Decimal(Decimal::int128(1) << 100, 0).Trunc(), EConvertError);
    EXPECT_THROW(Decimal(1, 19), EConvertError);
    EXPECT_THROW(Decimal(1, -1), EConvertError);
}

} // namespace
} // namespace ks

namespace ks {
namespace {

// A result whose mantissa would not fit 128 bits raises, naming the operands, instead of wrapping.
TEST(DecimalRange, OperationsBeyondTheMantissaRaise) {
    const Decimal big = Decimal::FromString("100000000000000000000000000000000000000"); // 1e38
    const Decimal most(std::numeric_limits<Decimal::int128>::max(), 0);
    const Decimal least(std::numeric_limits<Decimal::int128>::min(), 0);
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string named;
    };
    const Case cases[] = {
        {"+", [&] { (void)(big + big); }, big.ToString() + " + " + big.ToString()},
        {"-", [&] { (void)(-big - big); }, "-" + big.ToString() + " - " + big.ToString()},
        {"- at another scale", [&] { (void)(big - Decimal(1, 1)); }, big.ToString() + " - 0,1"},
        {"negation", [&] { (void)(-least); }, least.ToString()},
        {"*", [&] { (void)(big * Decimal::FromInt(2)); }, big.ToString() + " * 2"},
        {"Rescale", [&] { most.Rescale(1); }, most.ToString()},
        {"Trunc", [&] { most.Trunc(); }, most.ToString()},
        {"FromDouble", [] { Decimal::FromDouble(1e39, 0); }, FloatToStr(1e39)},
        {"FromDouble NaN", [] { Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN(), 2); }, "NAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ExpectConvertErrorNaming(c.action, c.named);
    }
    EXPECT_EQ((most - most).ToPlainString(), "0");
    EXPECT_EQ((-most).Mantissa(), -std::numeric_limits<Decimal::int128>::max());
}

} // namespace
} // namespace ks
