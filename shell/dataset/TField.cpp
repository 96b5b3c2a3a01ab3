#include "shell/dataset/TField.h"

#include "shell/core/Errors.h"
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
void TField::SetValue(const Variant& v) {
    owner_->SetFieldValue(index_, v);
}

} // namespace ks
