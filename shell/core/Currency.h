#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace ks {

// Raises EConvertError "Valor <value> fora do limite do tipo Currency"; `value` is the text of the value at fault.
[[noreturn]] void CurrencyOverflow(const std::string& value);

class Decimal;

// Fixed-point money value: a 64-bit integer scaled by 10^4, as the platform's Currency type.
// Addition and subtraction are exact; multiplication and division round to 4 places, half to even; every
// conversion into Currency rounds half to even to 4 places as well. No operation wraps: a result beyond
// +-922337203685477,5807 raises EConvertError naming the value. A plain value type, safe to copy between threads.
class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    // The value raw / 10^4.
    static constexpr Currency FromRaw(int64_t raw) {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    // Raises EConvertError beyond the range.
    static constexpr Currency FromInt(int64_t v) {
        int64_t raw = 0;
        if (__builtin_mul_overflow(v, Scale, &raw))
            CurrencyOverflow(std::to_string(v));
        return FromRaw(raw);
    }
    // Rounds half to even to 4 places on the double's shortest decimal digits (0.00015 -> 0,0002 although its
    // binary value is slightly below the half; 0.00005 -> 0). Raises EConvertError for NaN, infinities and values
    // beyond the range.
    static Currency FromDouble(double v);
    // Rounds half to even to 4 places; raises EConvertError beyond the range.
    static Currency FromDecimal(const Decimal& v);
    // Reads number text (NumberText's grammar: "1234,5678", "-0,5", "1.234,50", machine text "12.5", "1e3") and
    // rounds it half to even to 4 places, exactly, never through a double. Raises EConvertError on other text and
    // beyond the range.
    static Currency FromString(const std::string& text);

    constexpr int64_t Raw() const { return raw_; }
    double ToDouble() const { return static_cast<double>(raw_) / Scale; }
    // Integer part, truncated toward zero.
    constexpr int64_t Trunc() const { return raw_ / Scale; }
    // Rounds to `decimals` places (0..4), half to even.
    Currency Round(int decimals) const;
    // Brazilian text with the shortest decimals: "1234,5", "-0,0001", "10".
    std::string ToString() const;

    // Exact; raise EConvertError when the result does not fit.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    // Raises EConvertError when the product does not fit.
    Currency operator*(Currency o) const;
    // Division by zero raises EZeroDivide; a quotient that does not fit raises EConvertError.
    Currency operator/(Currency o) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t raw_ = 0;
};

} // namespace ks
