#include "shell/core/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "shell/core/Errors.h"
#include "shell/core/NumberText.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

using int128 = Decimal::int128;

[[noreturn]] void Overflow(const std::string& value) {
    throw EConvertError("Valor decimal fora do limite: " + value);
}

// v * 10^n; raises the overflow error naming `value` when that does not fit.
template <class F> int128 MulPow10(int128 v, int n, F value) {
    int128 r;
    if (__builtin_mul_overflow(v, Pow10(n), &r))
        Overflow(value());
    return r;
}

// The value of number text at `scale` places, rounded half away from zero.
template <class F> Decimal FromNumberText(const NumberText& n, int scale, F value) {
    int128 m;
    if (!n.Scaled(scale, Rounding::HalfAwayFromZero, m))
        Overflow(value());
    return Decimal(m, scale);
}

// Unsigned digits of |v|.
std::string Digits(int128 v) {
    unsigned __int128 m = v < 0 ? (unsigned __int128)0 - (unsigned __int128)v : (unsigned __int128)v;
    if (m == 0)
        return "0";
    std::string s;
    while (m != 0) {
        s += static_cast<char>('0' + int(m % 10));
        m /= 10;
    }
    return std::string(s.rbegin(), s.rend());
}

void CheckScale(int scale) {
    if (scale < 0 || scale > Decimal::MaxScale)
        throw EConvertError("Escala decimal inválida: " + std::to_string(scale));
}

} // namespace

Decimal::Decimal(int128 mantissa, int scale) : mantissa_(mantissa), scale_(scale) {
    CheckScale(scale);
}

Decimal Decimal::FromDouble(double v, int scale) {
    CheckScale(scale);
    if (!std::isfinite(v))
        throw EConvertError("Valor decimal inválido: " + FloatToStr(v));
    // Work on the 15 significant decimal digits of the double, as the platform does when it turns a floating value
    // into a decimal: 2.675 (stored as 2.67499999...) reads 2.67500000000000 and rounds half away from zero to 2.68,
    // while a large amount such as 1234567890123.45 keeps its last digit.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    NumberText n;
    NumberText::Parse(std::string_view(buf, res.ptr - buf), n);
    return FromNumberText(n, scale, [v] { return FloatToStr(v); });
}

Decimal Decimal::FromString(const std::string& text) {
    NumberText n;
    if (!NumberText::Parse(text, n))
        throw EConvertError("'" + text + "' não é um valor decimal válido");
    return FromNumberText(n, static_cast<int>(std::min<int64_t>(n.Places(), MaxScale)), [&text] { return text; });
}

double Decimal::ToDouble() const {
    // Exact operands give a correctly rounded quotient; larger mantissas go through text for the same guarantee.
    constexpr int128 exactLimit = int128(1) << 53;
    if (mantissa_ < exactLimit && mantissa_ > -exactLimit)
        return static_cast<double>(static_cast<int64_t>(mantissa_)) / static_cast<double>(Pow10(scale_));
    const std::string s = ToPlainString();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

int64_t Decimal::Trunc() const {
    const int128 q = mantissa_ / Pow10(scale_);
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        Overflow(ToString());
    return static_cast<int64_t>(q);
}

Decimal Decimal::Round(int scale) const {
    CheckScale(scale);
    if (scale >= scale_)
        return *this;
    return Decimal(DivRound(mantissa_, Pow10(scale_ - scale), Rounding::HalfAwayFromZero), scale);
}

Decimal Decimal::Rescale(int scale) const {
    CheckScale(scale);
    if (scale >= scale_)
        return Decimal(MulPow10(mantissa_, scale - scale_, [this] { return ToString(); }), scale);
    return Round(scale);
}

std::string Decimal::ToPlainString() const {
    std::string d = Digits(mantissa_);
    if (static_cast<int>(d.size()) <= scale_)
        d.insert(0, scale_ + 1 - d.size(), '0');
    if (scale_ > 0)
        d.insert(d.size() - scale_, 1, '.');
    return mantissa_ < 0 ? "-" + d : d;
}

std::string Decimal::ToString() const {
    std::string s = ToPlainString();
    if (scale_ > 0) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
        const size_t dot = s.find('.');
        if (dot != std::string::npos)
            s[dot] = ',';
    }
    return s;
}

Decimal Decimal::operator+(const Decimal& o) const {
    return AddAligned(o, false);
}

Decimal Decimal::operator-(const Decimal& o) const {
    return AddAligned(o, true);
}

Decimal Decimal::AddAligned(const Decimal& o, bool subtract) const {
    const int s = std::max(scale_, o.scale_);
    const auto what = [&] { return ToString() + (subtract ? " - " : " + ") + o.ToString(); };
    const int128 a = MulPow10(mantissa_, s - scale_, what), b = MulPow10(o.mantissa_, s - o.scale_, what);
    int128 r;
    if (subtract ? __builtin_sub_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r))
        Overflow(what());
    return Decimal(r, s);
}

Decimal Decimal::operator-() const {
    return Decimal(0, scale_) - *this;
}

Decimal Decimal::operator*(const Decimal& o) const {
    int128 m;
    if (__builtin_mul_overflow(mantissa_, o.mantissa_, &m))
        Overflow(ToString() + " * " + o.ToString());
    const int s = scale_ + o.scale_;
    if (s <= MaxScale)
        return Decimal(m, s);
    return Decimal(DivRound(m, Pow10(s - MaxScale), Rounding::HalfAwayFromZero), MaxScale);
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
    if (scale_ == o.scale_)
        return mantissa_ <=> o.mantissa_;
    // Bring the smaller scale up; when that overflows its magnitude exceeds any int128, so its sign decides.
    const bool mineUp = scale_ < o.scale_;
    const int128 up = mineUp ? mantissa_ : o.mantissa_;
    const int128 other = mineUp ? o.mantissa_ : mantissa_;
    int128 scaled;
    std::strong_ordering r = std::strong_ordering::equal;
    if (__builtin_mul_overflow(up, Pow10(std::abs(scale_ - o.scale_)), &scaled))
        r = up < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    else
        r = scaled <=> other;
    if (!mineUp)
        r = 0 <=> r;
    return r;
}

} // namespace ks
