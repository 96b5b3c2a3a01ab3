#include "shell/core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ks {

namespace {

using int128 = __int128;

// Exponents beyond this put any non-zero value out of every type's range; larger ones are clamped to it so the
// arithmetic below never overflows.
constexpr int64_t kExponentCap = 1000000000000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!IsDigit(c))
            return false;
    return true;
}

// "1.234.567": a first group of one to three digits, then groups of exactly three after each dot.
bool ThousandsGroups(std::string_view s) {
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t dot = s.find('.', start);
        const std::string_view group =
            s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!AllDigits(group) || (first ? group.empty() || group.size() > 3 : group.size() != 3))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

// The digits of an integer part, dots as thousands separators when there are any.
bool IntegerPart(std::string_view s, std::string& digits) {
    if (s.find('.') == std::string_view::npos) {
        if (!AllDigits(s))
            return false;
        digits.append(s);
        return true;
    }
    if (!ThousandsGroups(s))
        return false;
    for (char c : s)
        if (c != '.')
            digits += c;
    return true;
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

int128 DivRound(int128 num, int128 den, Rounding rounding) {
    if (den < 0)
        num = -num, den = -den;
    int128 q = num / den;
    const int128 r = num % den;
    if (r == 0)
        return q;
    // |r| against den - |r| instead of 2|r| against den: no overflow near the limits.
    const int128 ar = r < 0 ? -r : r;
    const int128 other = den - ar;
    if (ar > other || (ar == other && (rounding == Rounding::HalfAwayFromZero || q % 2 != 0)))
        q += num < 0 ? -1 : 1;
    return q;
}

bool NumberText::Parse(std::string_view text, NumberText& out) {
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    while (n > i && IsBlank(text[n - 1]))
        --n;
    out.negative_ = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        out.negative_ = text[i++] == '-';
    const std::string_view body = text.substr(i, n - i);
    const size_t expPos = body.find_first_of("eE");
    const std::string_view mant = body.substr(0, expPos);

    std::string digits;
    size_t fracLen = 0;
    const size_t comma = mant.find(',');
    const size_t dots = static_cast<size_t>(std::count(mant.begin(), mant.end(), '.'));
    if (comma != std::string_view::npos || dots >= 2) {
        // A comma is the decimal point; dots before it (or all dots, when there is no comma) group thousands.
        const std::string_view intPart = mant.substr(0, comma);
        const std::string_view frac = comma == std::string_view::npos ? std::string_view() : mant.substr(comma + 1);
        if (!IntegerPart(intPart, digits) || !AllDigits(frac))
            return false;
        digits.append(frac);
        fracLen = frac.size();
    } else {
        // At most one dot and no comma: the dot is the decimal point.
        const size_t dot = mant.find('.');
        const std::string_view intPart = mant.substr(0, dot);
        const std::string_view frac = dot == std::string_view::npos ? std::string_view() : mant.substr(dot + 1);
        if (!AllDigits(intPart) || !AllDigits(frac))
            return false;
        digits.append(intPart).append(frac);
        fracLen = frac.size();
    }
    if (digits.empty())
        return false;

    int64_t exp = 0;
    if (expPos != std::string_view::npos) {
        size_t k = expPos + 1;
        bool expNeg = false;
        if (k < body.size() && (body[k] == '-' || body[k] == '+'))
            expNeg = body[k++] == '-';
        if (k >= body.size() || !AllDigits(body.substr(k)))
            return false;
        for (; k < body.size(); ++k)
            exp = std::min(exp * 10 + (body[k] - '0'), kExponentCap);
        if (expNeg)
            exp = -exp;
    }
    const size_t lead = digits.find_first_not_of('0');
    out.digits_ = lead == std::string::npos ? std::string() : digits.substr(lead);
    out.exponent_ = exp - static_cast<int64_t>(fracLen);
    return true;
}

bool NumberText::Scaled(int scale, Rounding rounding, int128& out) const {
    out = 0;
    if (digits_.empty())
        return true;
    constexpr int64_t kMaxDigits = 39; // 2^127 has 39 digits
    const int64_t e = exponent_ + scale;
    const int64_t keep = static_cast<int64_t>(digits_.size()) + (e < 0 ? e : 0);
    if (keep + (e > 0 ? e : 0) > kMaxDigits)
        return false;
    int128 m = 0;
    for (int64_t k = 0; k < keep; ++k)
        if (__builtin_mul_overflow(m, 10, &m) || __builtin_add_overflow(m, digits_[size_t(k)] - '0', &m))
            return false;
    for (int64_t k = 0; k < e; ++k)
        if (__builtin_mul_overflow(m, 10, &m))
            return false;
    if (keep >= 0 && keep < static_cast<int64_t>(digits_.size())) {
        // Digits dropped: the first decides, the others only break a tie.
        const char first = digits_[size_t(keep)];
        const bool restNonZero = digits_.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
        const bool up =
            first > '5' || (first == '5' && (restNonZero || rounding == Rounding::HalfAwayFromZero || m % 2 != 0));
        if (up && __builtin_add_overflow(m, 1, &m))
            return false;
    }
    out = negative_ ? -m : m;
    return true;
}

bool NumberText::ToDouble(double& out) const {
    if (digits_.empty()) {
        out = negative_ ? -0.0 : 0.0;
        return true;
    }
    std::string s = negative_ ? "-" : "";
    s += digits_;
    s += 'e';
    s += std::to_string(exponent_);
    double v;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace ks
