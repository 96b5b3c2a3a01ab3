#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/Variant.h"
#include "shell/core/tests/ExpectConvertError.h"

namespace ks {
namespace {

const TDateTime kFeb1 = TDateTime::EncodeDate(2024, 2, 1);

Decimal Dec(const char* s) {
    return Decimal::FromString(s);
}

TEST(VariantText, AsStringUsesBrazilianForms) {
    struct Case {
        Variant v;
        const char* text;
    };
    const Case cases[] = {
        {Variant(), ""},
        {true, "True"},
        {false, "False"},
        {int64_t(-12), "-12"},
        {1234.5, "1234,5"},
        {0.1, "0,1"},
        {3.0, "3"},
        {Currency::FromRaw(12345000), "1234,5"},
        {Dec("12.50"), "12,5"},
        {kFeb1, "01/02/2024"},
        {TDateTime::EncodeDateTime(2024, 2, 1, 8, 30, 0), "01/02/2024 08:30:00"},
        {"ação", "ação"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.v.AsString(), c.text);
    EXPECT_THROW(Variant(VariantArray{1, 2}).AsString(), EConvertError);
}

TEST(VariantNumbers, AsIntegerRoundsHalfToEvenAndReadsText) {
    struct Case {
        Variant v;
        int64_t out;
    };
    const Case cases[] = {
        {Variant(), 0},
        {true, -1},
        {false, 0},
        {int64_t(7), 7},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {2.6, 3},
        {Currency::FromRaw(25000), 2},
        {Currency::FromRaw(35000), 4},
        {Currency::FromRaw(-25001), -3},
        {Dec("2.5"), 2},
        {Dec("3.5"), 4},
        {Dec("-2.5"), -2},
        {Dec("-3.5"), -4},
        {Dec("-2.51"), -3},
        {Dec("2.49"), 2},
        {"12", 12},
        {" 12 ", 12},
        {"12,5", 12},
        {"13,5", 14},
        {"-7", -7},
        {kFeb1, 45323},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.AsString());
        EXPECT_EQ(c.v.AsInteger(), c.out);
    }
    for (const Variant& bad : {Variant("abc"), Variant(""), Variant(1e30), Variant(VariantArray{})}) {
        SCOPED_TRACE(bad.IsArray() ? "array" : bad.AsString());
        EXPECT_THROW(bad.AsInteger(), EConvertError);
        EXPECT_EQ(bad.AsIntegerDef(-9), -9);
    }
    EXPECT_EQ(Variant().AsIntegerDef(-9), -9);
}

TEST(VariantNumbers, AsFloatAsCurrencyAsDecimal) {
    EXPECT_EQ(Variant("1.234,56").AsFloat(), 1234.56);
    EXPECT_EQ(Variant("1e3").AsFloat(), 1000);
    EXPECT_EQ(Variant(Dec("0.1")).AsFloat(), 0.1);
    EXPECT_EQ(Variant(kFeb1).AsFloat(), 45323);
    EXPECT_THROW(Variant("1,2,3").AsFloat(), EConvertError);
    EXPECT_EQ(Variant("x").AsFloatDef(1.5), 1.5);

    struct CurCase {
        Variant v;
        int64_t raw;
    };
    const CurCase cur[] = {
        {0.00005, 0},   {0.00015, 2},          {Dec("1.23456"), 12346}, {Dec("1.23455"), 12346}, {Dec("1.5"), 15000},
        {"1,5", 15000}, {"1.234,5", 12345000}, {int64_t(3), 30000},     {Variant(), 0},
    };
    for (const auto& c : cur) {
        SCOPED_TRACE(c.v.AsString());
        EXPECT_EQ(c.v.AsCurrency().Raw(), c.raw);
    }
    EXPECT_THROW(Variant(int64_t(1) << 62).AsCurrency(), EConvertError);

    struct DecCase {
        Variant v;
        const char* plain;
    };
    const DecCase dec[] = {
        {0.1, "0.1"},        {1234.5, "1234.5"},       {-3.0, "-3"},     {"1.234,56", "1234.56"},
        {"12.5", "12.5"},    {"1.234.567", "1234567"}, {"2,50", "2.50"}, {Currency::FromRaw(15000), "1.5000"},
        {int64_t(-4), "-4"}, {"1e-3", "0.001"},
    };
    for (const auto& c : dec) {
        SCOPED_TRACE(c.v.AsString());
        EXPECT_EQ(c.v.AsDecimal().ToPlainString(), c.plain);
    }
    EXPECT_THROW(Variant("abc").AsDecimal(), EConvertError);
}

TEST(VariantDates, AsDateTimeReadsBrazilianAndDatabaseText) {
    EXPECT_EQ(Variant("01/02/2024").AsDateTime(), kFeb1);
    EXPECT_EQ(Variant("2024-02-01").AsDateTime(), kFeb1);
    EXPECT_EQ(Variant(45323.0).AsDateTime(), kFeb1);
    EXPECT_TRUE(Variant().AsDateTime().IsEmpty());
    EXPECT_THROW(Variant("31/02/2024").AsDateTime(), EConvertError);
    EXPECT_THROW(Variant(true).AsDateTime(), EConvertError);
    EXPECT_EQ(Variant("31/02/2024").AsDateTimeDef(TDateTime(5)).Value(), 5);
}

TEST(VariantBooleans, AsBoolean) {
    struct Case {
        Variant v;
        bool out;
    };
    const Case cases[] = {
        {Variant(), false},           {"True", true},     {"false", false}, {"0", false},         {"-1", true},
        {int64_t(0), false},          {int64_t(2), true}, {0.0, false},     {Dec("0.00"), false}, {Dec("0.01"), true},
        {Currency::FromRaw(1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.AsString());
        EXPECT_EQ(c.v.AsBoolean(), c.out);
    }
    EXPECT_THROW(Variant("sim").AsBoolean(), EConvertError);
}

TEST(VariantEquality, NumbersByValueAcrossKinds) {
    const Variant one[] = {int64_t(1), 1.0, Currency::FromInt(1), Dec("1.000")};
    for (const auto& a : one)
        for (const auto& b : one)
            EXPECT_TRUE(a == b) << a.AsString() << " vs " << b.AsString();
    EXPECT_TRUE(Variant() == Variant());
    EXPECT_FALSE(Variant() == Variant(int64_t(0)));
    EXPECT_FALSE(Variant("") == Variant());
    EXPECT_FALSE(Variant("a") == Variant("A"));
    EXPECT_FALSE(Variant("1") == Variant(int64_t(1)));
    EXPECT_FALSE(Variant(std::nan("")) == Variant(std::nan("")));
    EXPECT_TRUE(Variant(VariantArray{1, "x"}) == Variant(VariantArray{1.0, "x"}));
    EXPECT_FALSE(Variant(VariantArray{1, "x"}) == Variant(VariantArray{1, "y"}));
}

TEST(VariantOrder, CompareIsTheIndexOrder) {
    // Expected order: null, numbers by value whatever their kind, dates, booleans, text by bytes.
    const std::vector<Variant> sorted = {
        Variant(),
        std::nan(""),
        int64_t(-5),
        Dec("-4.5"),
        0.5,
        Currency::FromRaw(10001),
        int64_t(2),
        Dec("1000000000000000000000"),
        TDateTime::EncodeDate(1999, 1, 1),
        kFeb1,
        false,
        true,
        "",
        "A",
        "B",
        "a",
        "ação",
        "é",
    };
    for (size_t i = 0; i < sorted.size(); ++i) {
        for (size_t j = 0; j < sorted.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " vs " + std::to_string(j));
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(sorted[i].Compare(sorted[j]), expected);
        }
    }
    // Equal values of different kinds compare equal, consistent with ==.
    EXPECT_EQ(Variant(int64_t(2)).Compare(Dec("2.00")), 0);
    EXPECT_EQ(Variant(2.0).Compare(Currency::FromInt(2)), 0);
    EXPECT_EQ(Variant(int64_t(9007199254740993)).Compare(Dec("9007199254740992")), 1);
    EXPECT_THROW(Variant(VariantArray{}).Compare(Variant()), EConvertError);
}

struct Thing : TObject {
    int n = 3;
};

TEST(VariantReferences, ArraysAndObjects) {
    const Variant arr(VariantArray{1, "dois"});
    ASSERT_EQ(arr.AsArray().size(), 2u);
    EXPECT_EQ(arr.AsArray()[1].AsString(), "dois");
    EXPECT_THROW(Variant(1).AsArray(), EConvertError);

    auto thing = std::make_shared<Thing>();
    const Variant obj{TObjectPtr(thing)};
    EXPECT_EQ(obj.AsObjectOf<Thing>()->n, 3);
    EXPECT_EQ(Variant(1).AsObject(), nullptr);
    EXPECT_TRUE(obj == Variant(TObjectPtr(thing)));
    EXPECT_FALSE(obj == Variant(TObjectPtr(std::make_shared<Thing>())));
    EXPECT_THROW(obj.AsInteger(), EConvertError);
}

} // namespace
} // namespace ks

namespace ks {
namespace {

// A conversion whose result does not fit its type raises, naming the value: never a wrapped or undefined result.
TEST(VariantRange, ConversionsBeyondTheTargetTypeRaise) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Variant v;
        std::function<void(const Variant&)> convert;
        std::string named;
    };
    const auto asInteger = [](const Variant& v) { v.AsInteger(); };
    const auto asCurrency = [](const Variant& v) { v.AsCurrency(); };
    const auto asDecimal = [](const Variant& v) { v.AsDecimal(); };
    const Case cases[] = {
        {"NaN as integer", nan, asInteger, "NAN"},
        {"inf as integer", inf, asInteger, "INF"},
        {"-inf as integer", -inf, asInteger, "-INF"},
        {"2^63 as integer", 9223372036854775808.0, asInteger, FloatToStr(9223372036854775808.0)},
        {"-1e19 as integer", -1e19, asInteger, "-10000000000000000000"},
        {"decimal as integer", Dec("9223372036854775807,5"), asInteger, "9223372036854775807,5"},
        {"decimal as integer", Dec("-1e20"), asInteger, "-100000000000000000000"},
        {"decimal as currency", Dec("1e15"), asCurrency, "1000000000000000"},
        {"double as currency", 1e15, asCurrency, "1000000000000000"},
        {"int as currency", int64_t(1) << 62, asCurrency, "4611686018427387904"},
        {"text as currency", "1e15", asCurrency, "1e15"},
        {"NaN as decimal", nan, asDecimal, "NAN"},
        {"huge double as decimal", 1e39, asDecimal, FloatToStr(1e39)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ExpectConvertErrorNaming([&] { c.convert(c.v); }, c.named);
    }
    // The lenient reading gives its default instead.
    EXPECT_EQ(Variant(nan).AsIntegerDef(-9), -9);
    EXPECT_EQ(Variant(1e19).AsIntegerDef(-9), -9);
    // Largest values that fit.
    EXPECT_EQ(Variant(Dec("9223372036854775807,4")).AsInteger(), INT64_MAX);
    EXPECT_EQ(Variant(9223372036854774784.0).AsInteger(), 9223372036854774784);
    EXPECT_EQ(Variant(Dec("922337203685477,5807")).AsCurrency().Raw(), INT64_MAX);
}

} // namespace
} // namespace ks
