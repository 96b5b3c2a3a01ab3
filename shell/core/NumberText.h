#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ks {

// How an exact decimal value is brought to fewer places.
enum class Rounding {
    HalfEven,         // money (Currency) and integers read from text or reals, as the platform does
    HalfAwayFromZero, // BCD/FMTBcd values, as the database does
};

namespace detail {
constexpr auto kPow10 = [] {
    struct Table {
        __int128 v[39];
    } t{};
    t.v[0] = 1;
    for (int k = 1; k < 39; ++k)
        t.v[k] = t.v[k - 1] * 10;
    return t;
}();
} // namespace detail

// 10^n for n in 0..38 (a table: decimal code asks for it on every value).
inline __int128 Pow10(int n) {
    return detail::kPow10.v[n];
}

// num / den rounded as asked (den != 0; a negative den is allowed).
__int128 DivRound(__int128 num, __int128 den, Rounding rounding);

// Number text read once, exactly: every reader of numbers typed by people or written by the database (Decimal,
// Currency, real and integer values read from text) parses it here, so they all accept the same texts.
//
// Grammar (fixed Brazilian settings, never the machine's locale):
//   text      = blank* [sign] mantissa [exponent] blank*       blank: any byte up to ' '; sign: "+" or "-"
//   mantissa  = with a comma:   int-part "," digit*           the comma is the decimal point; dots in int-part
//                                                             group thousands
//             | without comma:  digit{1,3} ("." digit{3}){2,}  two or more dots group thousands ("1.234.567")
//             |                 digit* ["." digit*]           one dot is the decimal point (machine text "12.5")
//   int-part  = digit* | digit{1,3} ("." digit{3})+            thousands groups hold exactly three digits
//   exponent  = ("e" | "E") [sign] digit+
// The mantissa holds at least one digit. Anything else ("1,2,3", "1,234.5", "1.2.3", "1 000", "inf", "0x10")
// is rejected. A plain value type.
class NumberText {
public:
    // False when `text` does not follow the grammar; `out` is then unspecified.
    static bool Parse(std::string_view text, NumberText& out);

    bool Negative() const { return negative_; }
    // The value is Digits() * 10^Exponent(); Digits() has no leading zeros ("" for zero).
    const std::string& Digits() const { return digits_; }
    int64_t Exponent() const { return exponent_; }
    // Decimal places the text gives after its exponent is applied ("2,50" -> 2, "1,5e-2" -> 3, "1e3" -> 0).
    int64_t Places() const { return exponent_ < 0 ? -exponent_ : 0; }

    // value * 10^scale rounded to an integer as asked; false when that does not fit 128 bits.
    bool Scaled(int scale, Rounding rounding, __int128& out) const;
    // The nearest double (correctly rounded); false when the magnitude is beyond the double's range (also for a
    // value so small it reads as zero while its digits are not).
    bool ToDouble(double& out) const;

private:
    bool negative_ = false;
    std::string digits_;
    int64_t exponent_ = 0;
};

} // namespace ks
