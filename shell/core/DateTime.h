#pragma once
#include <compare>
#include <string>

namespace ks {

// A date and time as the platform keeps it: days since 30/12/1899 as a double, the fraction being the time of day.
// The empty date is 0 (it prints as 30/12/1899 where a format is forced; IsEmpty() tells it apart).
// No time zones. A plain value type.
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double serial) : v_(serial) {}
    constexpr double Value() const { return v_; }
    constexpr bool IsEmpty() const { return v_ == 0.0; }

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

    // Strict "dd/mm/yyyy" or "dd/mm/yyyy hh:nn[:ss]". Raises EConvertError naming the text on failure.
    static TDateTime StrToDate(const std::string& text);
    // As StrToDate but returns `def` on failure.
    static TDateTime StrToDateDef(const std::string& text, TDateTime def);
    // ISO "yyyy-mm-dd[ hh:nn:ss[.zzz]]" or "yyyy-mm-ddThh:nn:ss" (the database's text). Raises EConvertError.
    static TDateTime FromISO(const std::string& text);
    // "yyyy-mm-dd", or "yyyy-mm-dd hh:nn:ss" when there is a time part.
    std::string ToISO() const;
    // "dd/mm/yyyy" (empty string for the empty date); with a time part "dd/mm/yyyy hh:nn:ss".
    std::string ToString() const;
    // Platform-style format: dd, mm, yyyy, yy, hh, nn, ss, zzz, any other character kept as is
    // ("ddmmyyyy" -> "01022024").
    std::string Format(const std::string& fmt) const;

    TDateTime IncDay(int days) const { return TDateTime(v_ + days); }
    // Adds months keeping the day, clipped to the last day of the target month.
    TDateTime IncMonth(int months) const;
    TDateTime StartOfMonth() const;
    TDateTime EndOfMonth() const;

    constexpr auto operator<=>(const TDateTime&) const = default;

private:
    double v_ = 0.0;
};

} // namespace ks
