#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <limits>

#include "shell/core/DateTime.h"
#include "shell/core/Errors.h"
#include "shell/core/Variant.h"
#include "shell/core/tests/ExpectConvertError.h"

namespace ks {
namespace {

struct Ymd {
    int y, m, d;
};

Ymd Decode(TDateTime t) {
    Ymd r{};
    t.DecodeDate(r.y, r.m, r.d);
    return r;
}

TEST(DateTimeEncode, SerialsCountDaysFromTheEndOf1899) {
    struct Case {
        int y, m, d;
        double serial;
    };
    const Case cases[] = {
        {1899, 12, 30, 0},    {1899, 12, 31, 1},    {1900, 1, 1, 2},    {1900, 3, 1, 61},   {2024, 1, 1, 45292},
        {2024, 2, 29, 45351}, {2000, 2, 29, 36585}, {1899, 12, 29, -1}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        const TDateTime t = TDateTime::EncodeDate(c.y, c.m, c.d);
        EXPECT_EQ(t.Value(), c.serial);
        const Ymd back = Decode(t);
        EXPECT_EQ(back.y, c.y);
        EXPECT_EQ(back.m, c.m);
        EXPECT_EQ(back.d, c.d);
    }
    const int invalid[][3] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {1900, 2, 29}, {0, 1, 1}};
    for (const auto& i : invalid)
        EXPECT_THROW(TDateTime::EncodeDate(i[0], i[1], i[2]), EConvertError);
    EXPECT_THROW(TDateTime::EncodeDateTime(2024, 1, 1, 24, 0, 0), EConvertError);
}

TEST(DateTimeEncode, TimeOfDayIsTheFraction) {
    const TDateTime t = TDateTime::EncodeDateTime(2024, 2, 1, 18, 0, 0);
    EXPECT_DOUBLE_EQ(t.Value(), 45323.75);
    int h, n, s, ms;
    TDateTime::EncodeDateTime(2024, 2, 1, 13, 45, 30, 250).DecodeTime(h, n, s, ms);
    EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{13, 45, 30, 250}));
    EXPECT_EQ(t.DateOf().Value(), 45323);
    // Before day zero the time still counts forward from the day's start: -1,25 is 29/12/1899 06:00.
    const TDateTime before = TDateTime::EncodeDateTime(1899, 12, 29, 6, 0, 0);
    EXPECT_DOUBLE_EQ(before.Value(), -1.25);
    before.DecodeTime(h, n, s, ms);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(Decode(before).d, 29);
    // A fraction a hair below the next day rounds to it, in the date and in DateOf alike.
    const TDateTime almost(45292.999999999996);
    EXPECT_EQ(Decode(almost).d, 2);
    EXPECT_EQ(almost.DateOf().Value(), 45293);
}

TEST(DateTimeParse, StrToDateAcceptsSingleDigitsAndRejectsInvalidDates) {
    struct Ok {
        const char* text;
        int y, m, d, h, n, s;
    };
    const Ok ok[] = {
        {"01/02/2024", 2024, 2, 1, 0, 0, 0},         {"1/2/2024", 2024, 2, 1, 0, 0, 0},
        {" 29/02/2024 ", 2024, 2, 29, 0, 0, 0},      {"31/12/1899", 1899, 12, 31, 0, 0, 0},
        {"01/02/2024 13:45", 2024, 2, 1, 13, 45, 0}, {"01/02/2024 13:45:30", 2024, 2, 1, 13, 45, 30},
        {"01/02/2024 7:05:09", 2024, 2, 1, 7, 5, 9},
    };
    for (const auto& c : ok) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TDateTime::StrToDate(c.text), TDateTime::EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s));
    }
    const char* bad[] = {"31/02/2024",
                         "29/02/2023",
                         "32/01/2024",
                         "01/13/2024",
                         "00/01/2024",
                         "01/02/24",
                         "01/02/02024",
                         "001/02/2024",
                         "01/02/2024x",
                         "01/02/2024 x",
                         "01-02-2024",
                         "2024-02-01",
                         "",
                         "01/02",
                         "01/02/2024 25:00",
                         "01/02/2024 10:60",
                         "01/02/2024 10:00:61",
                         "01/02/2024 10",
                         "1/2/2024/"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TDateTime::StrToDate(text), EConvertError);
        EXPECT_EQ(TDateTime::StrToDateDef(text, TDateTime(7)).Value(), 7);
    }
    try {
        TDateTime::StrToDate("31/02/2024");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'31/02/2024' não é uma data válida");
    }
}

TEST(DateTimeParse, IsoTextOfTheDatabase) {
    struct Case {
        const char* text;
        int y, m, d, h, n, s, ms;
        const char* iso; // ToISO of the result
    };
    const Case cases[] = {
        {"2024-02-01", 2024, 2, 1, 0, 0, 0, 0, "2024-02-01"},
        {"2024-02-01 13:45:30", 2024, 2, 1, 13, 45, 30, 0, "2024-02-01 13:45:30"},
        {"2024-02-01T13:45:30", 2024, 2, 1, 13, 45, 30, 0, "2024-02-01 13:45:30"},
        {"2024-02-01 13:45:30.123456", 2024, 2, 1, 13, 45, 30, 123, "2024-02-01 13:45:30.123"},
        {"2024-02-01 00:00:00", 2024, 2, 1, 0, 0, 0, 0, "2024-02-01"},
        {"1899-12-30", 1899, 12, 30, 0, 0, 0, 0, "1899-12-30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TDateTime t = TDateTime::FromISO(c.text);
        EXPECT_EQ(t, TDateTime::EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.ms));
        EXPECT_EQ(t.ToISO(), c.iso);
    }
    for (const char* bad : {"2024-2-1", "2024-02-30", "01/02/2024", "2024-02-01 13:45", "2024-02-01 ", "20240201",
                            "2024-02-01 13:45:30.", "2024-02-01X13:45:30"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TDateTime::FromISO(bad), EConvertError);
    }
}

TEST(DateTimeFormat, PlatformPatterns) {
    const TDateTime t = TDateTime::EncodeDateTime(2024, 2, 1, 9, 5, 7, 42);
    struct Case {
        const char* fmt;
        const char* out;
    };
    const Case cases[] = {
        {"ddmmyyyy", "01022024"},     {"dd/mm/yyyy hh:nn:ss", "01/02/2024 09:05:07"},
        {"yyyy-mm-dd", "2024-02-01"}, {"mmyyyy", "022024"},
        {"hh:mm", "09:05"}, // m right after an hour means minutes
        {"hhmmss", "090507"},         {"d/m/yy", "1/2/24"},
        {"DD/MM/YYYY", "01/02/2024"}, {"zzz", "042"},
        {"yyyy'-x-'mm", "2024-x-02"}, {"h:n:s", "9:5:7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Format(c.fmt), c.out) << c.fmt;
}

TEST(DateTimeFormat, ToStringShowsTimeOnlyWhenThereIsOne) {
    EXPECT_EQ(TDateTime().ToString(), "");
    EXPECT_EQ(TDateTime::EncodeDate(2024, 2, 1).ToString(), "01/02/2024");
    EXPECT_EQ(TDateTime::EncodeDateTime(2024, 2, 1, 13, 0, 0).ToString(), "01/02/2024 13:00:00");
    EXPECT_EQ(TDateTime().Format("dd/mm/yyyy"), "30/12/1899");
}

TEST(DateTimeCalendar, MonthArithmeticClipsToTheLastDay) {
    struct Case {
        int y, m, d, months;
        int ey, em, ed;
    };
    const Case cases[] = {
        {2024, 1, 31, 1, 2024, 2, 29},   {2023, 1, 31, 1, 2023, 2, 28},   {2024, 3, 31, -1, 2024, 2, 29},
        {2024, 12, 15, 1, 2025, 1, 15},  {2024, 1, 15, -1, 2023, 12, 15}, {2024, 5, 31, 13, 2025, 6, 30},
        {2024, 5, 10, -24, 2022, 5, 10}, {2024, 5, 10, 0, 2024, 5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.months));
        const Ymd r = Decode(TDateTime::EncodeDate(c.y, c.m, c.d).IncMonth(c.months));
        EXPECT_EQ((std::vector<int>{r.y, r.m, r.d}), (std::vector<int>{c.ey, c.em, c.ed}));
    }
    const TDateTime withTime = TDateTime::EncodeDateTime(2024, 1, 31, 10, 30, 0);
    EXPECT_EQ(withTime.IncMonth(1), TDateTime::EncodeDateTime(2024, 2, 29, 10, 30, 0));
    EXPECT_EQ(withTime.StartOfMonth(), TDateTime::EncodeDate(2024, 1, 1));
    EXPECT_EQ(withTime.EndOfMonth(), TDateTime::EncodeDate(2024, 1, 31));
    EXPECT_EQ(TDateTime::EncodeDate(2023, 2, 10).EndOfMonth(), TDateTime::EncodeDate(2023, 2, 28));
    EXPECT_EQ(withTime.IncDay(1).DateOf(), TDateTime::EncodeDate(2024, 2, 1));
}

TEST(DateTimeClock, TodayIsNowWithoutTime) {
    const TDateTime today = TDateTime::Today();
    EXPECT_EQ(today, today.DateOf());
    EXPECT_GT(today.Year(), 2000);
    EXPECT_GE(TDateTime::Now().DateOf().Value(), today.Value());
}

} // namespace
} // namespace ks

namespace ks {
namespace {

// A serial outside 01/01/0001..31/12/9999 (a date column holding a huge number, NaN) raises on every reading,
// naming the serial, instead of overflowing the integer arithmetic of the calendar.
TEST(DateTimeRange, SerialsOutsideYearsOneTo9999RaiseOnEveryConversion) {
    const double outside[] = {1e300,
                              -1e300,
                              1e19,
                              2958466.0, // 01/01/10000
                              -693594.0, // 31/12/0000
                              2958465.9999999999,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    const std::vector<std::pair<const char*, std::function<void(TDateTime)>>> conversions = {
        {"DecodeDate", [](TDateTime t) { Decode(t); }},
        {"DecodeTime",
         [](TDateTime t) {
             int h, n, s, z;
             t.DecodeTime(h, n, s, z);
         }},
        {"Year", [](TDateTime t) { t.Year(); }},
        {"DateOf", [](TDateTime t) { t.DateOf(); }},
        {"ToString", [](TDateTime t) { t.ToString(); }},
        {"ToISO", [](TDateTime t) { t.ToISO(); }},
        {"Format", [](TDateTime t) { t.Format("yyyymmdd"); }},
        {"IncMonth", [](TDateTime t) { t.IncMonth(1); }},
        {"StartOfMonth", [](TDateTime t) { t.StartOfMonth(); }},
        {"FromSerial", [](TDateTime t) { TDateTime::FromSerial(t.Value()); }},
        {"Variant AsString", [](TDateTime t) { Variant(t).AsString(); }},
        {"Variant AsInteger", [](TDateTime t) { Variant(t).AsInteger(); }},
        {"Variant AsFloat", [](TDateTime t) { Variant(t).AsFloat(); }},
        {"Variant AsDecimal", [](TDateTime t) { Variant(t).AsDecimal(); }},
        {"Variant AsCurrency", [](TDateTime t) { Variant(t).AsCurrency(); }},
        {"number AsDateTime", [](TDateTime t) { Variant(t.Value()).AsDateTime(); }},
    };
    for (double v : outside) {
        char named[32];
        const auto res = std::to_chars(named, named + sizeof named, v);
        SCOPED_TRACE(std::string(named, res.ptr));
        for (const auto& [name, convert] : conversions) {
            SCOPED_TRACE(name);
            test::ExpectConvertErrorNaming([&] { convert(TDateTime(v)); }, std::string(named, res.ptr));
        }
        EXPECT_EQ(Variant(v).AsDateTimeDef(TDateTime(7)), TDateTime(7));
    }
}

TEST(DateTimeRange, TheFirstAndLastDaysStillConvert) {
    const TDateTime first = TDateTime::FromSerial(-693593.0);
    EXPECT_EQ(first.ToISO(), "0001-01-01");
    EXPECT_EQ(TDateTime::EncodeDate(1, 1, 1), first);
    const TDateTime last = TDateTime::FromSerial(2958465.999);
    EXPECT_EQ(last.ToString(), "31/12/9999 23:58:33");
    EXPECT_EQ(Variant(2958465.5).AsDateTime().ToISO(), "9999-12-31 12:00:00");
    EXPECT_EQ(TDateTime::EncodeDate(9999, 12, 1).IncMonth(0).EndOfMonth(), TDateTime::EncodeDate(9999, 12, 31));
}

TEST(DateTimeRange, MonthArithmeticLeavingTheRangeRaises) {
    const TDateTime d = TDateTime::EncodeDate(2024, 1, 31);
    for (int months : {INT32_MAX, INT32_MIN, 12 * 7976, -12 * 2024}) {
        SCOPED_TRACE(months);
        test::ExpectConvertErrorNaming([&] { d.IncMonth(months); }, "31/01/2024 + " + std::to_string(months));
    }
    EXPECT_EQ(d.IncMonth(12 * 7975 + 11), TDateTime::EncodeDate(9999, 12, 31));
    EXPECT_EQ(d.IncMonth(-12 * 2023), TDateTime::EncodeDate(1, 1, 31));
}

} // namespace
} // namespace ks
