#pragma once
#include <compare>
#include <string>

namespace ks {

// A date and time as the platform keeps it: days since 30/12/1899 as a double, the fraction being the time of day.
// The empty date is 0 (it prints as 30/12/1899 where a format is forced; IsEmpty() tells it apart).
// No time zones. Any value may be held, but every conversion (decoding, formatting, Variant's reading) of a serial
// outside 01/01/0001..31/12/9999, or NaN, raises EConvertError naming the serial. A plain value type.
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double serial) : v_(serial) {}
    constexpr double Value() const { return v_; }
    constexpr bool IsEmpty() const { return v_ == 0.0; }
    // The serial as a date; raises EConvertError when it is NaN or outside 01/01/0001..31/12/9999.
    static TDateTime FromSerial(double serial);

    // Raises EConvertError on an invalid date.
    static TDateTime EncodeDate(int year, int month, int day);
    static TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec = 0);
    void DecodeDate(int& year, int& month, int& day) const;
    void DecodeTime(int& hour, int& min, int& sec, int& msec) const;
    int Year() const;
    int Month() const;
    int Day() const;
    // The date part only (time of day dropped).
    TDateTime DateOf() const;
    // Today's date from the system clock (local time).
    static TDateTime Today();
    static TDateTime Now();

    // Strict "dd/mm/yyyy" or "dd/mm/yyyy hh:nn[:ss]": day, month, hour, minute and second of one or two digits
    // ("1/2/2024" is accepted, as the platform does), the year of exactly four; blanks around the text are
    // ignored. An impossible date ("31/02/2024"), a two-digit year or any trailing text raises EConvertError
    // "'<text>' não é uma data válida".
    static TDateTime StrToDate(const std::string& text);
    // As StrToDate but returns `def` on failure.
    static TDateTime StrToDateDef(const std::string& text, TDateTime def);
    // ISO "yyyy-mm-dd[ hh:nn:ss[.fff...]]" or "yyyy-mm-ddThh:nn:ss" (the database's text); any number of
    // fraction digits, rounded to the millisecond. Raises EConvertError.
    static TDateTime FromISO(const std::string& text);
    // "yyyy-mm-dd", or "yyyy-mm-dd hh:nn:ss" when there is a time part (".zzz" added when it has milliseconds).
    std::string ToISO() const;
    // "dd/mm/yyyy" (empty string for the empty date); with a time part "dd/mm/yyyy hh:nn:ss".
    std::string ToString() const;
    // Platform-style format, letters in any case: dd, mm, yyyy, yy, hh, nn, ss, zzz (d, m, h, n, s, z without
    // leading zeros); "m"/"mm" right after an hour means minutes ("hh:mm"); text in single or double quotes is
    // copied; any other character is kept as is ("ddmmyyyy" -> "01022024").
    std::string Format(const std::string& fmt) const;

    TDateTime IncDay(int days) const { return TDateTime(v_ + days); }
    // Adds months keeping the day, clipped to the last day of the target month. Raises EConvertError when the
    // result falls outside years 1..9999.
    TDateTime IncMonth(int months) const;
    // The first and the last day of the month, without time of day.
    TDateTime StartOfMonth() const;
    TDateTime EndOfMonth() const;

    constexpr auto operator<=>(const TDateTime&) const = default;

private:
    double v_ = 0.0;
};

} // namespace ks
