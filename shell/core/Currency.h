#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace ks {

// Fixed-point money value: a 64-bit integer scaled by 10^4, as the platform's Currency type.
// Addition and subtraction are exact; multiplication and division round to 4 places, half to even; conversion
// from double rounds half to even as well. A plain value type, safe to copy between threads.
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
    static constexpr Currency FromInt(int64_t v) { return FromRaw(v * Scale); }
    // Rounds to 4 places, half to even, on the double's shortest decimal digits (0.00015 -> 0,0002 although its
    // binary value is slightly below the half; 0.00005 -> 0). Raises EConvertError when the value does not fit.
    static Currency FromDouble(double v);
    // Parses Brazilian text ("1234,5678", "-0,5", "1.234,50" with thousands dots); raises EConvertError on bad text.
    // Without a comma a single dot is the decimal point ("12.5"); more than 4 decimals round half to even.
    static Currency FromString(const std::string& text);

    constexpr int64_t Raw() const { return raw_; }
    double ToDouble() const { return static_cast<double>(raw_) / Scale; }
    // Integer part, truncated toward zero.
    constexpr int64_t Trunc() const { return raw_ / Scale; }
    // Rounds to `decimals` places (0..4), half to even.
    Currency Round(int decimals) const;
    // Brazilian text with the shortest decimals: "1234,5", "-0,0001", "10".
    std::string ToString() const;

    constexpr Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
    constexpr Currency operator-() const { return FromRaw(-raw_); }
    // Raises EConvertError when the product does not fit.
    Currency operator*(Currency o) const;
    // Division by zero raises EZeroDivide.
    Currency operator/(Currency o) const;
    Currency& operator+=(Currency o) {
        raw_ += o.raw_;
        return *this;
    }
    Currency& operator-=(Currency o) {
        raw_ -= o.raw_;
        return *this;
    }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t raw_ = 0;
};

} // namespace ks
