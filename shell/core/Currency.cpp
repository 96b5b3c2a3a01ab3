#include "shell/core/Currency.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

using int128 = __int128;

// num / den rounded half to even (den != 0).
int128 DivHalfEven(int128 num, int128 den) {
    if (den < 0)
        num = -num, den = -den;
    int128 q = num / den, r = num % den;
    if (r == 0)
        return q;
    const int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && (q % 2) != 0))
        q += (num < 0) ? -1 : 1;
    return q;
}

Currency Checked(int128 raw) {
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        throw EConvertError("Valor fora do limite do tipo Currency");
    return Currency::FromRaw(static_cast<int64_t>(raw));
}

} // namespace

Currency Currency::FromDouble(double v) {
    // Rounded on the double's shortest decimal digits (those that read back as the same double), half to even:
    // a value typed as 0,00015 is stored as 1.4999...e-4, and scaling it in binary would give 1 unit instead of 2.
    if (!std::isfinite(v) || std::fabs(v) * Scale >= 9.2233720368547758e18)
        throw EConvertError("Valor fora do limite do tipo Currency");
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    const std::string_view text(buf, res.ptr - buf);
    int128 raw = 0;
    int decimals = -1; // digits seen after the point; -1 before it
    bool roundUp = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-')
            continue;
        if (c == '.') {
            decimals = 0;
            continue;
        }
        if (decimals < 4) {
            raw = raw * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
            continue;
        }
        // First dropped digit: above half, or half with more digits after it, rounds up; an exact half goes to
        // the even neighbour. The shortest form has no trailing zeros, so "5" as the last digit is an exact half.
        roundUp = c > '5' || (c == '5' && (i + 1 < text.size() || raw % 2 != 0));
        break;
    }
    for (int k = decimals < 0 ? 0 : decimals; k < 4; ++k)
        raw *= 10;
    if (roundUp)
        ++raw;
    return Checked(v < 0 ? -raw : raw);
}

Currency Currency::FromString(const std::string& text) {
    // Parsed as decimal digits, not through a double, so "0,1" is exactly 1000 units.
    const std::string t = Trim(text);
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        neg = t[i++] == '-';
    const size_t comma = t.find(',', i);
    int128 mant = 0;
    int scale = 0;
    bool digits = false, ok = i < t.size();
    auto addDigit = [&](char c) {
        if (mant > (int128(1) << 100))
            ok = false;
        mant = mant * 10 + (c - '0');
        digits = true;
    };
    const size_t intEnd = comma == std::string::npos ? t.size() : comma;
    // Without a comma a single dot is the decimal point; with one, dots before it group thousands.
    const bool dotIsDecimal = comma == std::string::npos && t.find('.', i) == t.rfind('.');
    bool afterPoint = false;
    for (size_t k = i; k < intEnd && ok; ++k) {
        const char c = t[k];
        if (c >= '0' && c <= '9') {
            addDigit(c);
            if (afterPoint)
                ++scale;
        } else if (c == '.' && dotIsDecimal) {
            afterPoint = true;
        } else if (c == '.' && !dotIsDecimal && k > i && k + 1 < intEnd && t[k + 1] >= '0' && t[k + 1] <= '9') {
            // thousands separator
        } else {
            ok = false;
        }
    }
    if (comma != std::string::npos) {
        for (size_t k = comma + 1; k < t.size() && ok; ++k) {
            if (t[k] < '0' || t[k] > '9')
                ok = false;
            else
                addDigit(t[k]), ++scale;
        }
    }
    if (!ok || !digits || scale > 30)
        throw EConvertError("'" + text + "' não é um valor monetário válido");
    int128 raw;
    if (scale <= 4) {
        raw = mant;
        for (int k = scale; k < 4; ++k)
            raw *= 10;
    } else {
        int128 p = 1;
        for (int k = 4; k < scale; ++k)
            p *= 10;
        raw = DivHalfEven(mant, p);
    }
    return Checked(neg ? -raw : raw);
}

Currency Currency::Round(int decimals) const {
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    int64_t p = 1;
    for (int k = decimals; k < 4; ++k)
        p *= 10;
    return Checked(DivHalfEven(raw_, p) * p);
}

std::string Currency::ToString() const {
    const bool neg = raw_ < 0;
    // Through unsigned so the most negative value prints as well.
    const uint64_t mag = neg ? uint64_t(0) - static_cast<uint64_t>(raw_) : static_cast<uint64_t>(raw_);
    std::string s = neg ? "-" : "";
    s += std::to_string(mag / Scale);
    uint64_t frac = mag % Scale;
    if (frac != 0) {
        std::string f = std::to_string(frac);
        f.insert(0, 4 - f.size(), '0');
        while (f.back() == '0')
            f.pop_back();
        s += ',';
        s += f;
    }
    return s;
}

Currency Currency::operator*(Currency o) const {
    return Checked(DivHalfEven(int128(raw_) * o.raw_, Scale));
}

Currency Currency::operator/(Currency o) const {
    if (o.raw_ == 0)
        throw EZeroDivide("Divisão por zero");
    return Checked(DivHalfEven(int128(raw_) * Scale, o.raw_));
}

} // namespace ks
