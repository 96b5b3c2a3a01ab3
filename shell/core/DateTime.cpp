#include "shell/core/DateTime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "shell/core/Errors.h"

namespace ks {

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Days from 1970-01-01 back to the platform's day zero, 30/12/1899.
constexpr int64_t kEpochShift = 25569;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool ValidDate(int y, int m, int d) {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

bool ValidTime(int h, int n, int s, int ms) {
    return h >= 0 && h < 24 && n >= 0 && n < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
}

// Proleptic Gregorian calendar <-> days since 1970-01-01 (H. Hinnant's algorithms).
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Serials of 01/01/0001 and 31/12/9999, the range every conversion of a date accepts.
constexpr int64_t kFirstDay = -693593;
constexpr int64_t kLastDay = 2958465;

[[noreturn]] void OutOfRange(double v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    throw EConvertError("Data fora do intervalo de 01/01/0001 a 31/12/9999: " + std::string(buf, res.ptr));
}

// The serial split as the platform splits it: the whole day (toward zero) and the milliseconds of the day taken
// from the absolute fraction, rounded to the millisecond (so 0,99999999999 is the next day at 00:00).
// A serial outside years 1..9999 (or NaN) raises before any integer arithmetic can overflow.
void Split(double v, int64_t& day, int64_t& ms) {
    if (!(std::fabs(v) < double(kLastDay + 2)))
        OutOfRange(v);
    const auto total = static_cast<int64_t>(std::llround(v * kMsPerDay));
    day = total / kMsPerDay;
    ms = (total < 0 ? -total : total) % kMsPerDay;
    if (day < kFirstDay || day > kLastDay)
        OutOfRange(v);
}

double Combine(int64_t day, int64_t ms) {
    const double t = static_cast<double>(ms) / kMsPerDay;
    return day >= 0 ? static_cast<double>(day) + t : static_cast<double>(day) - t;
}

[[noreturn]] void BadDate(const std::string& text) {
    throw EConvertError("'" + text + "' não é uma data válida");
}

// Reads 1..maxDigits digits at text[i]; false when there is none.
bool ReadNumber(const std::string& text, size_t& i, int minDigits, int maxDigits, int& out) {
    int n = 0, v = 0;
    while (i < text.size() && n < maxDigits && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i] - '0');
        ++i, ++n;
    }
    out = v;
    return n >= minDigits && !(i < text.size() && text[i] >= '0' && text[i] <= '9');
}

bool Expect(const std::string& text, size_t& i, char c) {
    if (i < text.size() && text[i] == c) {
        ++i;
        return true;
    }
    return false;
}

bool TryStrToDate(const std::string& text, TDateTime& out) {
    size_t i = 0, n = text.size();
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    while (n > i && static_cast<unsigned char>(text[n - 1]) <= ' ')
        --n;
    const std::string t = text.substr(i, n - i);
    size_t p = 0;
    int d, m, y, hh = 0, nn = 0, ss = 0;
    if (!ReadNumber(t, p, 1, 2, d) || !Expect(t, p, '/') || !ReadNumber(t, p, 1, 2, m) || !Expect(t, p, '/') ||
        !ReadNumber(t, p, 4, 4, y))
        return false;
    if (p < t.size()) {
        if (t[p] != ' ')
            return false;
        while (p < t.size() && t[p] == ' ')
            ++p;
        if (!ReadNumber(t, p, 1, 2, hh) || !Expect(t, p, ':') || !ReadNumber(t, p, 1, 2, nn))
            return false;
        if (Expect(t, p, ':') && !ReadNumber(t, p, 1, 2, ss))
            return false;
        if (p != t.size())
            return false;
    }
    if (!ValidDate(y, m, d) || !ValidTime(hh, nn, ss, 0))
        return false;
    out = TDateTime::EncodeDateTime(y, m, d, hh, nn, ss);
    return true;
}

std::string Pad(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

TDateTime FromTm(const std::tm& tm, int ms) {
    return TDateTime::EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                     tm.tm_sec > 59 ? 59 : tm.tm_sec, ms);
}

} // namespace

TDateTime TDateTime::FromSerial(double serial) {
    int64_t day, ms;
    Split(serial, day, ms);
    return TDateTime(serial);
}

TDateTime TDateTime::EncodeDate(int year, int month, int day) {
    if (!ValidDate(year, month, day))
        throw EConvertError("Data inválida: " + Pad(day, 2) + "/" + Pad(month, 2) + "/" + Pad(year, 4));
    return TDateTime(static_cast<double>(DaysFromCivil(year, month, day) + kEpochShift));
}

TDateTime TDateTime::EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    if (!ValidTime(hour, min, sec, msec))
        throw EConvertError("Hora inválida: " + Pad(hour, 2) + ":" + Pad(min, 2) + ":" + Pad(sec, 2));
    const auto dayNo = static_cast<int64_t>(EncodeDate(year, month, day).Value());
    return TDateTime(Combine(dayNo, ((int64_t(hour) * 60 + min) * 60 + sec) * 1000 + msec));
}

void TDateTime::DecodeDate(int& year, int& month, int& day) const {
    int64_t d, ms;
    Split(v_, d, ms);
    CivilFromDays(d - kEpochShift, year, month, day);
}

void TDateTime::DecodeTime(int& hour, int& min, int& sec, int& msec) const {
    int64_t d, ms;
    Split(v_, d, ms);
    msec = static_cast<int>(ms % 1000);
    sec = static_cast<int>(ms / 1000 % 60);
    min = static_cast<int>(ms / 60000 % 60);
    hour = static_cast<int>(ms / 3600000);
}

int TDateTime::Year() const {
    int y, m, d;
    DecodeDate(y, m, d);
    return y;
}

int TDateTime::Month() const {
    int y, m, d;
    DecodeDate(y, m, d);
    return m;
}

int TDateTime::Day() const {
    int y, m, d;
    DecodeDate(y, m, d);
    return d;
}

TDateTime TDateTime::DateOf() const {
    int64_t d, ms;
    Split(v_, d, ms);
    return TDateTime(static_cast<double>(d));
}

TDateTime TDateTime::Today() {
    return Now().DateOf();
}

TDateTime TDateTime::Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return FromTm(tm, static_cast<int>(ms < 0 ? ms + 1000 : ms));
}

TDateTime TDateTime::StrToDate(const std::string& text) {
    TDateTime r;
    if (!TryStrToDate(text, r))
        BadDate(text);
    return r;
}

TDateTime TDateTime::StrToDateDef(const std::string& text, TDateTime def) {
    TDateTime r;
    return TryStrToDate(text, r) ? r : def;
}

TDateTime TDateTime::FromISO(const std::string& text) {
    size_t p = 0;
    int y, m, d, hh = 0, nn = 0, ss = 0, ms = 0;
    auto fixed = [&](int digits, int& out) {
        size_t start = p;
        return ReadNumber(text, p, digits, digits, out) && p - start == size_t(digits);
    };
    bool ok = fixed(4, y) && Expect(text, p, '-') && fixed(2, m) && Expect(text, p, '-') && fixed(2, d);
    if (ok && p < text.size()) {
        ok = (Expect(text, p, ' ') || Expect(text, p, 'T')) && fixed(2, hh) && Expect(text, p, ':') && fixed(2, nn) &&
             Expect(text, p, ':') && fixed(2, ss);
        if (ok && Expect(text, p, '.')) {
            // Any number of fraction digits (the server sends microseconds), rounded to the millisecond.
            int digits = 0;
            double frac = 0, scale = 0.1;
            while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
                frac += (text[p] - '0') * scale;
                scale /= 10;
                ++p, ++digits;
            }
            ok = digits > 0;
            ms = static_cast<int>(std::lround(frac * 1000));
        }
        ok = ok && p == text.size();
    }
    if (!ok || !ValidDate(y, m, d) || !ValidTime(hh, nn, ss, 0))
        BadDate(text);
    // Rounding the fraction may reach the next second (or day): add the milliseconds to the day's total.
    const auto dayNo = static_cast<int64_t>(EncodeDate(y, m, d).Value());
    return TDateTime(Combine(dayNo, ((int64_t(hh) * 60 + nn) * 60 + ss) * 1000 + ms));
}

std::string TDateTime::ToISO() const {
    int y, m, d, hh, nn, ss, ms;
    DecodeDate(y, m, d);
    DecodeTime(hh, nn, ss, ms);
    std::string s = Pad(y, 4) + "-" + Pad(m, 2) + "-" + Pad(d, 2);
    if (hh || nn || ss || ms) {
        s += " " + Pad(hh, 2) + ":" + Pad(nn, 2) + ":" + Pad(ss, 2);
        if (ms)
            s += "." + Pad(ms, 3);
    }
    return s;
}

std::string TDateTime::ToString() const {
    if (IsEmpty())
        return {};
    int hh, nn, ss, ms;
    DecodeTime(hh, nn, ss, ms);
    return (hh || nn || ss || ms) ? Format("dd/mm/yyyy hh:nn:ss") : Format("dd/mm/yyyy");
}

std::string TDateTime::Format(const std::string& fmt) const {
    int y, mo, d, hh, nn, ss, ms;
    DecodeDate(y, mo, d);
    DecodeTime(hh, nn, ss, ms);
    std::string out;
    bool afterHour = false; // "m" right after an hour token means minutes, as in "hh:mm"
    size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        if (c == '"' || c == '\'') {
            const size_t end = fmt.find(c, i + 1);
            out.append(fmt, i + 1, (end == std::string::npos ? fmt.size() : end) - i - 1);
            i = end == std::string::npos ? fmt.size() : end + 1;
            continue;
        }
        const char lc = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
        size_t run = 1;
        while (i + run < fmt.size() && (fmt[i + run] == c || fmt[i + run] == (lc == c ? c - 32 : lc)))
            ++run;
        switch (lc) {
        case 'd':
            run = std::min<size_t>(run, 2);
            out += run == 2 ? Pad(d, 2) : std::to_string(d);
            break;
        case 'm':
            run = std::min<size_t>(run, 2);
            if (afterHour)
                out += run == 2 ? Pad(nn, 2) : std::to_string(nn);
            else
                out += run == 2 ? Pad(mo, 2) : std::to_string(mo);
            break;
        case 'y':
            if (run >= 3)
                run = std::min<size_t>(run, 4), out += Pad(y, 4);
            else
                out += Pad(y % 100, 2);
            break;
        case 'h':
            run = std::min<size_t>(run, 2);
            out += run == 2 ? Pad(hh, 2) : std::to_string(hh);
            break;
        case 'n':
            run = std::min<size_t>(run, 2);
            out += run == 2 ? Pad(nn, 2) : std::to_string(nn);
            break;
        case 's':
            run = std::min<size_t>(run, 2);
            out += run == 2 ? Pad(ss, 2) : std::to_string(ss);
            break;
        case 'z':
            run = run >= 3 ? 3 : 1;
            out += run == 3 ? Pad(ms, 3) : std::to_string(ms);
            break;
        default:
            run = 1;
            out += c;
            break;
        }
        if (lc == 'h')
            afterHour = true;
        else if ((lc >= 'a' && lc <= 'z'))
            afterHour = false;
        i += run;
    }
    return out;
}

TDateTime TDateTime::IncMonth(int months) const {
    int y, m, d;
    DecodeDate(y, m, d);
    int64_t day, ms;
    Split(v_, day, ms);
    // In 64 bits: a count of months far out must raise, not wrap.
    const int64_t total = int64_t(y) * 12 + (m - 1) + months;
    if (total < 12 || total >= 10000 * 12)
        throw EConvertError("Data fora do intervalo de 01/01/0001 a 31/12/9999: " + ToString() + " + " +
                            std::to_string(months) + " meses");
    const int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
    const int nd = std::min(d, DaysInMonth(ny, nm));
    const auto dayNo = static_cast<int64_t>(EncodeDate(ny, nm, nd).Value());
    return TDateTime(Combine(dayNo, ms));
}

TDateTime TDateTime::StartOfMonth() const {
    int y, m, d;
    DecodeDate(y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime TDateTime::EndOfMonth() const {
    int y, m, d;
    DecodeDate(y, m, d);
    return EncodeDate(y, m, DaysInMonth(y, m));
}

} // namespace ks
