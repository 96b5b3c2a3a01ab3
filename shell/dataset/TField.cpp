#include "shell/dataset/TField.h"

#include "shell/core/Errors.h"
#include "shell/core/NumberText.h"
#include "shell/core/Text.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {

const char* FieldTypeName(TFieldType t) {
    switch (t) {
    case TFieldType::ftString:
        return "ftString";
    case TFieldType::ftSmallint:
        return "ftSmallint";
    case TFieldType::ftInteger:
        return "ftInteger";
    case TFieldType::ftWord:
        return "ftWord";
    case TFieldType::ftLargeint:
        return "ftLargeint";
    case TFieldType::ftFloat:
        return "ftFloat";
    case TFieldType::ftCurrency:
        return "ftCurrency";
    case TFieldType::ftBCD:
        return "ftBCD";
    case TFieldType::ftFMTBcd:
        return "ftFMTBcd";
    case TFieldType::ftDate:
        return "ftDate";
    case TFieldType::ftDateTime:
        return "ftDateTime";
    case TFieldType::ftTime:
        return "ftTime";
    case TFieldType::ftBoolean:
        return "ftBoolean";
    case TFieldType::ftMemo:
        return "ftMemo";
    case TFieldType::ftBlob:
        return "ftBlob";
    }
    return "ftUnknown";
}

// ---- TFieldDefs ----

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType type, int size, int precision, int scale, int tag) {
    defs_.push_back(TFieldDef{name, type, size, precision, scale, tag, true});
    return defs_.back();
}

TFieldDef& TFieldDefs::operator[](int i) {
    if (i < 0 || static_cast<size_t>(i) >= defs_.size())
        throw Exception("índice de definição de campo fora dos limites: " + std::to_string(i));
    return defs_[static_cast<size_t>(i)];
}

const TFieldDef& TFieldDefs::operator[](int i) const {
    return const_cast<TFieldDefs&>(*this)[i];
}

int TFieldDefs::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (SameText(defs_[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

// ---- TField ----

TField::TField(TnClientDataSet& owner, const TFieldDef& def, int index) : owner_(&owner), def_(def), index_(index) {}

void TField::SetTag(int tag) {
    def_.Tag = tag;
    owner_->FieldDefChanged(*this);
}

void TField::SetVisible(bool v) {
    def_.Visible = v;
    owner_->FieldDefChanged(*this);
}

Variant TField::Value() const {
    return owner_->GetFieldValue(index_);
}
bool TField::IsNull() const {
    return owner_->FieldIsNull(index_);
}
std::string TField::AsString() const {
    Variant v = Value();
    // A text value is already the copy made for this call: hand it over instead of copying it again.
    if (std::string* t = v.TextIf())
        return std::move(*t);
    return v.AsString();
}
int64_t TField::AsInteger() const {
    return Value().AsInteger();
}
double TField::AsFloat() const {
    return Value().AsFloat();
}
Currency TField::AsCurrency() const {
    return Value().AsCurrency();
}
Decimal TField::AsDecimal() const {
    return Value().AsDecimal();
}
TDateTime TField::AsDateTime() const {
    return Value().AsDateTime();
}
bool TField::AsBoolean() const {
    return Value().AsBoolean();
}
namespace {

[[noreturn]] void OutOfFieldRange(const TFieldDef& def, const std::string& value, const std::string& range) {
    throw EConvertError("Valor " + value + " fora do limite do campo " + def.Name + " (" + FieldTypeName(def.DataType) +
                        ": " + range + ")");
}

void CheckIntRange(const TFieldDef& def, const Variant& stored, int64_t lo, int64_t hi) {
    const int64_t v = std::get<int64_t>(stored.Raw());
    if (v < lo || v > hi)
        OutOfFieldRange(def, std::to_string(v), std::to_string(lo) + " a " + std::to_string(hi));
}

} // namespace

void CheckFieldRange(const TFieldDef& def, const Variant& stored) {
    if (stored.IsNull())
        return;
    switch (def.DataType) {
    case TFieldType::ftSmallint:
        CheckIntRange(def, stored, INT16_MIN, INT16_MAX);
        break;
    case TFieldType::ftWord:
        CheckIntRange(def, stored, 0, UINT16_MAX);
        break;
    case TFieldType::ftInteger:
        CheckIntRange(def, stored, INT32_MIN, INT32_MAX);
        break;
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: {
        // Precision counts every digit, Scale those after the point: Precision - Scale digits may stand before it.
        const int whole = def.Precision - def.Scale;
        if (def.Precision <= 0 || whole < 0 || whole > 38)
            break;
        const Decimal& d = std::get<Decimal>(stored.Raw());
        if (whole + d.Scale() > 38)
            break; // beyond any 128-bit mantissa: nothing stored can exceed it
        const Decimal::int128 limit = Pow10(whole + d.Scale());
        if (d.Mantissa() >= limit || d.Mantissa() <= -limit)
            OutOfFieldRange(def, d.ToString(),
                            std::to_string(whole) + (whole == 1 ? " dígito" : " dígitos") + " antes da vírgula");
        break;
    }
    default:
        break;
    }
}

void TField::SetValue(const Variant& v) {
    owner_->SetFieldValue(index_, v);
}

} // namespace ks
