#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Object.h"

namespace ks {

class Variant;
using VariantArray = std::vector<Variant>;

enum class VarType { Null, Bool, Int, Double, Currency, Decimal, DateTime, String, Array, Object };

// A value of any kind the database, datasets and panels exchange, with the platform's conversions.
// Text is UTF-8. Numbers print with Brazilian settings (decimal comma). A plain value type; an Object value shares
// its referent.
class Variant {
public:
    Variant() = default; // null
    Variant(std::nullptr_t) {}
    Variant(bool v) : v_(v) {}
    Variant(int v) : v_(int64_t(v)) {}
    Variant(int64_t v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(Currency v) : v_(v) {}
    Variant(Decimal v) : v_(v) {}
    Variant(TDateTime v) : v_(v) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(VariantArray v) : v_(std::make_shared<const VariantArray>(std::move(v))) {}
    Variant(TObjectPtr v) : v_(std::move(v)) {}

    VarType Type() const { return static_cast<VarType>(v_.index()); }
    bool IsNull() const { return Type() == VarType::Null; }
    bool IsNumeric() const; // Int, Double, Currency, Decimal
    bool IsArray() const { return Type() == VarType::Array; }

    // Strict conversions: raise EConvertError when the value cannot be read as asked (null reads as 0, "" or
    // false; a text must hold a number in NumberText's grammar or a dd/mm/yyyy date) and, naming the value, when
    // the result does not fit the target type (nothing wraps; NaN and infinities never become integers).
    // Rounding, one rule per target: AsInteger rounds half to even to a whole number (2,5 -> 2; a text "12,5" ->
    // 12, read exactly, never through a double); true reads as -1. AsCurrency rounds half to even to 4 places.
    // AsDecimal keeps the decimals a text gives (more than 18 round half away from zero) and reads a double by its
    // 15 significant digits. AsFloat gives the double nearest to a text. A date reads as its serial; a date
    // outside years 1..9999 (or NaN) raises.
    int64_t AsInteger() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    Decimal AsDecimal() const;
    // Also accepts the database's "yyyy-mm-dd[ hh:nn:ss]" text, which cannot be mistaken for dd/mm/yyyy. A number
    // outside the serials of years 1..9999 raises.
    TDateTime AsDateTime() const;
    // Numbers: not zero; text: "True"/"False" (any case) or a number.
    bool AsBoolean() const;
    // Text form: numbers in Brazilian form (shortest decimals), dates dd/mm/yyyy, null "", true "True".
    // Raises EConvertError for arrays and objects.
    std::string AsString() const;

    // Lenient conversions: `def` when null or not convertible.
    int64_t AsIntegerDef(int64_t def) const;
    double AsFloatDef(double def) const;
    TDateTime AsDateTimeDef(TDateTime def) const;

    const VariantArray& AsArray() const; // raises EConvertError when not an array
    TObjectPtr AsObject() const;         // nullptr when not an object
    template <class T> std::shared_ptr<T> AsObjectOf() const { return std::dynamic_pointer_cast<T>(AsObject()); }

    // Equality by value across numeric kinds (1 == 1,0); null equals only null; text compares exactly.
    bool operator==(const Variant& o) const;
    // Total order used by dataset indexes: null first, then numbers by value, dates, booleans, text (byte order).
    // Returns -1, 0 or 1. A NaN sorts below every other number. Raises EConvertError for arrays and objects.
    int Compare(const Variant& o) const;

    const auto& Raw() const { return v_; }
    // The text held, for a caller that takes it by move (the Variant is then left holding some text); nullptr when
    // the value is not text.
    std::string* TextIf() { return std::get_if<std::string>(&v_); }

private:
    std::variant<std::monostate, bool, int64_t, double, Currency, Decimal, TDateTime, std::string,
                 std::shared_ptr<const VariantArray>, TObjectPtr>
        v_;
};

inline const Variant Null{};

} // namespace ks
