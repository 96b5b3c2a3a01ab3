#include "shell/core/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

using int128 = Decimal::int128;

constexpr int128 Pow10(int n) {
    int128 p = 1;
    for (int k = 0; k < n; ++k)
        p *= 10;
    return p;
}

[[noreturn]] void Overflow() {
    throw EConvertError("Valor decimal fora do limite");
}

// num / den rounded half away from zero (den > 0).
int128 DivHalfAway(int128 num, int128 den) {
    int128 q = num / den, r = num % den;
    if (r < 0)
        r = -r;
    if (r * 2 >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

int128 MulPow10(int128 v, int n) {
    int128 r;
    if (__builtin_mul_overflow(v, Pow10(n), &r))
        Overflow();
    return r;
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
        throw EConvertError("Valor decimal inválido");
    // A value meant as 2.675 is stored as 2.67499999...; a relative nudge of 1e-9 brings such halves back up
    // before rounding half away from zero.
    const double x = v * std::pow(10.0, scale);
    const double ax = std::fabs(x);
    if (ax >= 1.7e38)
        Overflow();
    double r = std::floor(ax);
    if (ax - r >= 0.5 - ax * 1e-9)
        r += 1;
    const int128 m = static_cast<int128>(r);
    return Decimal(x < 0 ? -m : m, scale);
}

Decimal Decimal::FromString(const std::string& text) {
    const std::string t = Trim(text);
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        neg = t[i++] == '-';
    int128 m = 0;
    int scale = 0, digits = 0;
    bool point = false, ok = i < t.size();
    int extra = 0;         // decimals beyond MaxScale
    char firstDropped = 0; // the first of them, for rounding
    for (; i < t.size() && ok; ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (point && scale == MaxScale) {
                if (extra++ == 0)
                    firstDropped = c;
                continue;
            }
            if (__builtin_mul_overflow(m, 10, &m) || __builtin_add_overflow(m, c - '0', &m))
                ok = false;
            if (point)
                ++scale;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            ok = false;
        }
    }
    if (!ok || digits == 0)
        throw EConvertError("'" + text + "' não é um valor decimal válido");
    if (extra > 0 && firstDropped >= '5')
        ++m;
    return Decimal(neg ? -m : m, scale);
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
        Overflow();
    return static_cast<int64_t>(q);
}

Decimal Decimal::Round(int scale) const {
    CheckScale(scale);
    if (scale >= scale_)
        return *this;
    return Decimal(DivHalfAway(mantissa_, Pow10(scale_ - scale)), scale);
}

Decimal Decimal::Rescale(int scale) const {
    CheckScale(scale);
    if (scale >= scale_)
        return Decimal(MulPow10(mantissa_, scale - scale_), scale);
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
    const int s = std::max(scale_, o.scale_);
    int128 r;
    if (__builtin_add_overflow(MulPow10(mantissa_, s - scale_), MulPow10(o.mantissa_, s - o.scale_), &r))
        Overflow();
    return Decimal(r, s);
}

Decimal Decimal::operator-(const Decimal& o) const {
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const {
    int128 m;
    if (__builtin_mul_overflow(mantissa_, o.mantissa_, &m))
        Overflow();
    const int s = scale_ + o.scale_;
    if (s <= MaxScale)
        return Decimal(m, s);
    return Decimal(DivHalfAway(m, Pow10(s - MaxScale)), MaxScale);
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
