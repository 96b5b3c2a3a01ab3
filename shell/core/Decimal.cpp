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
    if (v == 0)
        return Decimal(0, scale);
    // Work on the 15 significant decimal digits of the double, as the platform does when it turns a floating value
    // into a decimal: 2.675 (stored as 2.67499999...) reads 2.67500000000000 and rounds half away from zero to 2.68,
    // while a large amount such as 1234567890123.45 keeps its last digit.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string_view sci(buf, res.ptr - buf);
    const size_t ePos = sci.find('e');
    int128 digits = 0;
    for (char c : sci.substr(0, ePos))
        if (c != '.')
            digits = digits * 10 + (c - '0');
    int exp10 = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
    // value = digits * 10^(exp10 - 14); at the scale: digits * 10^k
    const int k = exp10 - 14 + scale;
    int128 m = digits;
    if (k >= 0) {
        for (int i = 0; i < k; ++i) {
            if (m > std::numeric_limits<int128>::max() / 10)
                Overflow();
            m *= 10;
        }
    } else if (-k > 15) {
        m = 0;
    } else {
        int128 div = 1;
        for (int i = 0; i < -k; ++i)
            div *= 10;
        const int128 q = m / div, rest = m % div;
        m = q + (rest * 2 >= div ? 1 : 0);
    }
    return Decimal(v < 0 ? -m : m, scale);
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
