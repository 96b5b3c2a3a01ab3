#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace ks {

// Exact decimal number for BCD/FMTBcd fields and database numerics: a 128-bit mantissa and a scale (0..18).
// The value is mantissa / 10^scale. Comparison is by value (1,50 == 1,5). A plain value type.
class Decimal {
public:
    using int128 = __int128;
    static constexpr int MaxScale = 18;

    Decimal() = default;
    // Raises EConvertError for a scale outside 0..18. Arithmetic that overflows 128 bits raises it as well.
    Decimal(int128 mantissa, int scale);
    static Decimal FromInt(int64_t v) { return Decimal(v, 0); }
    // Rounds the double to `scale` places, half away from zero, after removing binary noise (2.675 -> 2.68).
    static Decimal FromDouble(double v, int scale);
    // Parses "123.45" or "123,45" (either separator, optional sign, no thousands separators); the scale is the
    // number of decimals given, more than 18 rounding half away from zero. Raises EConvertError.
    static Decimal FromString(const std::string& text);

    int128 Mantissa() const { return mantissa_; }
    int Scale() const { return scale_; }
    double ToDouble() const;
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
    Decimal operator-() const { return Decimal(-mantissa_, scale_); }
    // Product at scale a+b (capped at 18, rounded half away from zero).
    Decimal operator*(const Decimal& o) const;
    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

private:
    int128 mantissa_ = 0;
    int scale_ = 0;
};

} // namespace ks
