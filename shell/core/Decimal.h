#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace ks {

// Exact decimal number for BCD/FMTBcd fields and database numerics: a 128-bit mantissa and a scale (0..18).
// The value is mantissa / 10^scale. Comparison is by value (1,50 == 1,5). Nothing wraps: a result whose mantissa
// does not fit 128 bits (about 38 digits) raises EConvertError naming the value. A plain value type.
class Decimal {
public:
    using int128 = __int128;
    static constexpr int MaxScale = 18;

    Decimal() = default;
    // Raises EConvertError for a scale outside 0..18. Arithmetic that overflows 128 bits raises it as well.
    Decimal(int128 mantissa, int scale);
    static Decimal FromInt(int64_t v) { return Decimal(v, 0); }
    // Rounds the double's 15 significant digits to `scale` places, half away from zero, which removes binary
    // noise (2.675 -> 2.68). Raises EConvertError for NaN, infinities and values beyond the range.
    static Decimal FromDouble(double v, int scale);
    // Reads number text (NumberText's grammar: "123,45", "1.234,5", machine text "123.45", "1.234.567", "1e3");
    // exact, the scale being the decimals the text gives after its exponent ("2,50" -> 2, "1e3" -> 0); more than
    // 18 decimals round half away from zero to 18. Raises EConvertError on other text and beyond the range.
    static Decimal FromString(const std::string& text);

    int128 Mantissa() const { return mantissa_; }
    int Scale() const { return scale_; }
    double ToDouble() const;
    // Integer part, truncated toward zero; raises EConvertError beyond 64 bits.
    int64_t Trunc() const;
    // Rounds to `scale` places, half away from zero (as the database does). Never adds places: a value with
    // fewer decimals comes back as it is (use Rescale for an exact number of places).
    Decimal Round(int scale) const;
    // Same value at a larger or equal scale (exact) or rounded to a smaller one.
    Decimal Rescale(int scale) const;
    // Text with "." and exactly Scale() decimals ("12.50"); for SQL and storage.
    std::string ToPlainString() const;
    // Brazilian text, shortest decimals ("12,5").
    std::string ToString() const;

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator-() const;
    // Product at scale a+b (capped at 18, rounded half away from zero).
    Decimal operator*(const Decimal& o) const;
    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

private:
    // *this + o, or *this - o, at the larger of the two scales.
    Decimal AddAligned(const Decimal& o, bool subtract) const;

    int128 mantissa_ = 0;
    int scale_ = 0;
};

} // namespace ks
