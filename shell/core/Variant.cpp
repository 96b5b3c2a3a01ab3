#include "shell/core/Variant.h"

#include <cmath>
#include <limits>

#include "shell/core/Errors.h"
#include "shell/core/NumberText.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

const char* TypeName(VarType t) {
    switch (t) {
    case VarType::Null:
        return "Null";
    case VarType::Bool:
        return "Boolean";
    case VarType::Int:
        return "Int64";
    case VarType::Double:
        return "Double";
    case VarType::Currency:
        return "Currency";
    case VarType::Decimal:
        return "FMTBcd";
    case VarType::DateTime:
        return "Date";
    case VarType::String:
        return "String";
    case VarType::Array:
        return "Array";
    case VarType::Object:
        return "Object";
    }
    return "?";
}

[[noreturn]] void CannotConvert(VarType from, const char* to) {
    throw EConvertError(std::string("Não foi possível converter variant do tipo (") + TypeName(from) +
                        ") para o tipo (" + to + ")");
}

[[noreturn]] void IntegerOverflow(const std::string& value) {
    throw EConvertError("Valor " + value + " fora do limite do tipo inteiro");
}

// Half to even, as the platform's variant conversion of a real to an integer. NaN, infinities and values beyond
// 64 bits raise instead of reaching a cast whose result would be undefined.
int64_t RoundToInt(double v) {
    if (!(std::fabs(v) < 9.2233720368547758e18))
        IntegerOverflow(FloatToStr(v));
    return static_cast<int64_t>(std::nearbyint(v));
}

// An exact value rounded to an integer, or the overflow error naming `value`.
template <class F> int64_t ToInt64(Decimal::int128 v, F value) {
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        IntegerOverflow(value());
    return static_cast<int64_t>(v);
}

// Rank of a kind in the index order: null, numbers, dates, booleans, text.
int Rank(VarType t) {
    switch (t) {
    case VarType::Null:
        return 0;
    case VarType::Int:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Decimal:
        return 1;
    case VarType::DateTime:
        return 2;
    case VarType::Bool:
        return 3;
    case VarType::String:
        return 4;
    default:
        return -1;
    }
}

template <class T> int Sign(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Numbers by value. Exact kinds (integer, currency, decimal) compare exactly; a double compares as a double,
// NaN below every other number.
int CompareNumbers(const Variant& a, const Variant& b) {
    if (a.Type() != VarType::Double && b.Type() != VarType::Double) {
        if (a.Type() == VarType::Int && b.Type() == VarType::Int)
            return Sign(std::get<int64_t>(a.Raw()), std::get<int64_t>(b.Raw()));
        const auto r = a.AsDecimal() <=> b.AsDecimal();
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    const double x = a.AsFloat(), y = b.AsFloat();
    const bool nx = std::isnan(x), ny = std::isnan(y);
    if (nx || ny)
        return nx && ny ? 0 : (nx ? -1 : 1);
    return Sign(x, y);
}

} // namespace

bool Variant::IsNumeric() const {
    const VarType t = Type();
    return t == VarType::Int || t == VarType::Double || t == VarType::Currency || t == VarType::Decimal;
}

int64_t Variant::AsInteger() const {
    switch (Type()) {
    case VarType::Null:
        return 0;
    case VarType::Bool:
        return std::get<bool>(v_) ? -1 : 0;
    case VarType::Int:
        return std::get<int64_t>(v_);
    case VarType::Double:
        return RoundToInt(std::get<double>(v_));
    case VarType::Currency:
        return static_cast<int64_t>(DivRound(std::get<Currency>(v_).Raw(), Currency::Scale, Rounding::HalfEven));
    case VarType::Decimal: {
        const Decimal& d = std::get<Decimal>(v_);
        return ToInt64(DivRound(d.Mantissa(), Pow10(d.Scale()), Rounding::HalfEven), [&d] { return d.ToString(); });
    }
    case VarType::DateTime:
        return RoundToInt(TDateTime::FromSerial(std::get<TDateTime>(v_).Value()).Value());
    case VarType::String: {
        const std::string& s = std::get<std::string>(v_);
        int64_t i;
        if (TryStrToInt(s, i))
            return i;
        NumberText n;
        if (!NumberText::Parse(s, n))
            throw EConvertError("'" + s + "' não é um valor inteiro válido");
        Decimal::int128 r;
        if (!n.Scaled(0, Rounding::HalfEven, r))
            IntegerOverflow(s);
        return ToInt64(r, [&s] { return s; });
    }
    default:
        CannotConvert(Type(), "Int64");
    }
}

double Variant::AsFloat() const {
    switch (Type()) {
    case VarType::Null:
        return 0;
    case VarType::Bool:
        return std::get<bool>(v_) ? -1 : 0;
    case VarType::Int:
        return static_cast<double>(std::get<int64_t>(v_));
    case VarType::Double:
        return std::get<double>(v_);
    case VarType::Currency:
        return std::get<Currency>(v_).ToDouble();
    case VarType::Decimal:
        return std::get<Decimal>(v_).ToDouble();
    case VarType::DateTime:
        return TDateTime::FromSerial(std::get<TDateTime>(v_).Value()).Value();
    case VarType::String:
        return StrToFloat(std::get<std::string>(v_));
    default:
        CannotConvert(Type(), "Double");
    }
}

Currency Variant::AsCurrency() const {
    switch (Type()) {
    case VarType::Null:
        return Currency();
    case VarType::Currency:
        return std::get<Currency>(v_);
    case VarType::Int:
        return Currency::FromInt(std::get<int64_t>(v_));
    case VarType::Decimal:
        return Currency::FromDecimal(std::get<Decimal>(v_));
    case VarType::String:
        return Currency::FromString(std::get<std::string>(v_));
    default:
        return Currency::FromDouble(AsFloat());
    }
}

Decimal Variant::AsDecimal() const {
    switch (Type()) {
    case VarType::Null:
        return Decimal();
    case VarType::Bool:
        return Decimal::FromInt(std::get<bool>(v_) ? -1 : 0);
    case VarType::Int:
        return Decimal::FromInt(std::get<int64_t>(v_));
    case VarType::Currency:
        return Decimal(std::get<Currency>(v_).Raw(), 4);
    case VarType::Decimal:
        return std::get<Decimal>(v_);
    case VarType::Double:
    case VarType::DateTime: {
        // The double's text (15 significant digits, as the platform prints it): 0.1 becomes exactly 0,1.
        const double v = AsFloat();
        if (!std::isfinite(v))
            throw EConvertError("Valor decimal inválido: " + FloatToStr(v));
        return Decimal::FromString(FloatToStr(v));
    }
    case VarType::String:
        return Decimal::FromString(std::get<std::string>(v_));
    default:
        CannotConvert(Type(), "FMTBcd");
    }
}

TDateTime Variant::AsDateTime() const {
    switch (Type()) {
    case VarType::Null:
        return TDateTime();
    case VarType::DateTime:
        return std::get<TDateTime>(v_);
    case VarType::String: {
        const std::string& s = std::get<std::string>(v_);
        TDateTime d = TDateTime::StrToDateDef(s, TDateTime(-1e9));
        if (d.Value() != -1e9)
            return d;
        // Database text comes as yyyy-mm-dd; it cannot be mistaken for dd/mm/yyyy.
        return TDateTime::FromISO(Trim(s));
    }
    case VarType::Bool:
    case VarType::Array:
    case VarType::Object:
        CannotConvert(Type(), "Date");
    default:
        return TDateTime::FromSerial(AsFloat());
    }
}

bool Variant::AsBoolean() const {
    switch (Type()) {
    case VarType::Null:
        return false;
    case VarType::Bool:
        return std::get<bool>(v_);
    case VarType::String: {
        const std::string& s = std::get<std::string>(v_);
        const std::string t = Trim(s);
        if (SameText(t, "True"))
            return true;
        if (SameText(t, "False"))
            return false;
        double d;
        if (TryStrToFloat(t, d))
            return d != 0;
        throw EConvertError("'" + s + "' não é um valor booleano válido");
    }
    case VarType::Currency:
        return std::get<Currency>(v_).Raw() != 0;
    case VarType::Decimal:
        return std::get<Decimal>(v_).Mantissa() != 0;
    case VarType::Int:
        return std::get<int64_t>(v_) != 0;
    default:
        return AsFloat() != 0;
    }
}

std::string Variant::AsString() const {
    switch (Type()) {
    case VarType::Null:
        return {};
    case VarType::Bool:
        return std::get<bool>(v_) ? "True" : "False";
    case VarType::Int:
        return std::to_string(std::get<int64_t>(v_));
    case VarType::Double:
        return FloatToStr(std::get<double>(v_));
    case VarType::Currency:
        return std::get<Currency>(v_).ToString();
    case VarType::Decimal:
        return std::get<Decimal>(v_).ToString();
    case VarType::DateTime:
        return std::get<TDateTime>(v_).ToString();
    case VarType::String:
        return std::get<std::string>(v_);
    default:
        CannotConvert(Type(), "String");
    }
}

namespace {
// A strict conversion, or `def` when the value is null or does not convert.
template <class T, class F> T ComPadrao(const Variant& v, T def, F converter) {
    if (v.IsNull())
        return def;
    try {
        return converter();
    } catch (const EConvertError&) {
        return def;
    }
}
} // namespace

int64_t Variant::AsIntegerDef(int64_t def) const {
    return ComPadrao(*this, def, [&] { return AsInteger(); });
}

double Variant::AsFloatDef(double def) const {
    return ComPadrao(*this, def, [&] { return AsFloat(); });
}

TDateTime Variant::AsDateTimeDef(TDateTime def) const {
    return ComPadrao(*this, def, [&] { return AsDateTime(); });
}

const VariantArray& Variant::AsArray() const {
    if (Type() != VarType::Array)
        CannotConvert(Type(), "Array");
    return *std::get<std::shared_ptr<const VariantArray>>(v_);
}

TObjectPtr Variant::AsObject() const {
    if (Type() != VarType::Object)
        return nullptr;
    return std::get<TObjectPtr>(v_);
}

bool Variant::operator==(const Variant& o) const {
    const VarType a = Type(), b = o.Type();
    if (IsNumeric() && o.IsNumeric())
        return CompareNumbers(*this, o) == 0 && !(std::isnan(AsFloat()) || std::isnan(o.AsFloat()));
    if (a != b)
        return false;
    switch (a) {
    case VarType::Null:
        return true;
    case VarType::Bool:
        return std::get<bool>(v_) == std::get<bool>(o.v_);
    case VarType::DateTime:
        return std::get<TDateTime>(v_) == std::get<TDateTime>(o.v_);
    case VarType::String:
        return std::get<std::string>(v_) == std::get<std::string>(o.v_);
    case VarType::Array:
        return AsArray() == o.AsArray();
    case VarType::Object:
        return std::get<TObjectPtr>(v_) == std::get<TObjectPtr>(o.v_);
    default:
        return false;
    }
}

int Variant::Compare(const Variant& o) const {
    const int ra = Rank(Type()), rb = Rank(o.Type());
    if (ra < 0 || rb < 0)
        throw EConvertError("Valores do tipo Array ou Object não podem ser ordenados");
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        return CompareNumbers(*this, o);
    case 2:
        return Sign(std::get<TDateTime>(v_).Value(), std::get<TDateTime>(o.v_).Value());
    case 3:
        return Sign(std::get<bool>(v_), std::get<bool>(o.v_));
    default: {
        const int c = std::get<std::string>(v_).compare(std::get<std::string>(o.v_));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

} // namespace ks
