#include "shell/core/Currency.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "shell/core/Decimal.h"
#include "shell/core/Errors.h"
#include "shell/core/NumberText.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

using int128 = __int128;

// `raw` as a Currency, or the overflow error naming the value `describe()` spells (built only on failure).
template <class F> Currency Checked(int128 raw, F describe) {
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        CurrencyOverflow(describe());
    return Currency::FromRaw(static_cast<int64_t>(raw));
}

// The text of an operation for its overflow message ("922337203685477 + 1").
std::string Operation(Currency a, const char* op, Currency b) {
    return a.ToString() + " " + op + " " + b.ToString();
}

template <class F> Currency FromNumberText(const NumberText& n, F describe) {
    int128 raw;
    if (!n.Scaled(4, Rounding::HalfEven, raw))
        CurrencyOverflow(describe());
    return Checked(raw, describe);
}

} // namespace

void CurrencyOverflow(const std::string& value) {
    throw EConvertError("Valor " + value + " fora do limite do tipo Currency");
}

Currency Currency::FromDouble(double v) {
    // Rounded on the double's shortest decimal digits (those that read back as the same double): a value typed as
    // 0,00015 is stored as 1.4999...e-4, and scaling it in binary would give 1 unit instead of 2.
    if (!std::isfinite(v))
        CurrencyOverflow(FloatToStr(v));
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    NumberText n;
    NumberText::Parse(std::string_view(buf, res.ptr - buf), n);
    return FromNumberText(n, [v] { return FloatToStr(v); });
}

Currency Currency::FromDecimal(const Decimal& v) {
    const int scale = v.Scale();
    int128 raw;
    if (scale > 4)
        raw = DivRound(v.Mantissa(), Pow10(scale - 4), Rounding::HalfEven);
    else if (__builtin_mul_overflow(v.Mantissa(), Pow10(4 - scale), &raw))
        CurrencyOverflow(v.ToString());
    return Checked(raw, [&v] { return v.ToString(); });
}

Currency Currency::FromString(const std::string& text) {
    NumberText n;
    if (!NumberText::Parse(text, n))
        throw EConvertError("'" + text + "' não é um valor monetário válido");
    return FromNumberText(n, [&text] { return text; });
}

Currency Currency::Round(int decimals) const {
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    int64_t p = 1;
    for (int k = decimals; k < 4; ++k)
        p *= 10;
    return Checked(DivRound(raw_, p, Rounding::HalfEven) * p, [this] { return ToString(); });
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

Currency Currency::operator+(Currency o) const {
    int64_t r;
    if (__builtin_add_overflow(raw_, o.raw_, &r))
        CurrencyOverflow(Operation(*this, "+", o));
    return FromRaw(r);
}

Currency Currency::operator-(Currency o) const {
    int64_t r;
    if (__builtin_sub_overflow(raw_, o.raw_, &r))
        CurrencyOverflow(Operation(*this, "-", o));
    return FromRaw(r);
}

Currency Currency::operator-() const {
    return Currency() - *this;
}

Currency Currency::operator*(Currency o) const {
    return Checked(DivRound(int128(raw_) * o.raw_, Scale, Rounding::HalfEven),
                   [&] { return Operation(*this, "*", o); });
}

Currency Currency::operator/(Currency o) const {
    if (o.raw_ == 0)
        throw EZeroDivide("Divisão por zero");
    return Checked(DivRound(int128(raw_) * Scale, o.raw_, Rounding::HalfEven),
                   [&] { return Operation(*this, "/", o); });
}

} // namespace ks
