#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"

namespace ks {

class TnClientDataSet;

enum class TFieldType {
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftLargeint,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftFMTBcd,
    ftDate,
    ftDateTime,
    ftTime,
    ftBoolean,
    ftMemo,
    ftBlob
};

// The platform's name of a field type ("ftString" ...), for messages and files.
const char* FieldTypeName(TFieldType t);

// The definition of one field: what CreateDataSet builds a TField from.
// Size: the most characters a string field keeps (0 = no limit). Precision and Scale: total and decimal digits
// of BCD/FMTBcd fields (decimal values are rounded to Scale). Tag: a free number the writers read.
struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;
    int Precision = 0;
    int Scale = 0;
    int Tag = 0;
    bool Visible = true;
};

// The ordered list of field definitions of a dataset. A plain value type.
class TFieldDefs {
public:
    // Appends a definition and returns it. Does not check for duplicate names (CreateDataSet does).
    TFieldDef& Add(const std::string& name, TFieldType type, int size = 0, int precision = 0, int scale = 0,
                   int tag = 0);
    void Clear() { defs_.clear(); }
    int Count() const { return static_cast<int>(defs_.size()); }
    // Raises Exception when out of range.
    TFieldDef& operator[](int i);
    const TFieldDef& operator[](int i) const;
    // Position of the definition named `name` (case-insensitive); -1 when absent.
    int IndexOf(const std::string& name) const;
    const std::vector<TFieldDef>& Items() const { return defs_; }

private:
    std::vector<TFieldDef> defs_;
};

// Raises EConvertError naming the value, the field and its range when `stored` (a value already converted to the
// type of the field `def` defines) lies outside that type's range: ftSmallint -32768..32767, ftWord 0..65535,
// ftInteger 32 bits, and for ftBCD/ftFMTBcd with a Precision, more than Precision - Scale digits before the point
// (a FMTBcd(12,2) holds at most 9999999999,99). Decimals beyond Scale are not an error: they were rounded away.
// Null and the other types pass.
void CheckFieldRange(const TFieldDef& def, const Variant& stored);

// One field of a dataset: its definition and access to its value on the dataset's current row (or the edit buffer
// in Edit/Insert state). Owned by the dataset; the reference stays valid until the dataset re-creates its fields
// with a different definition for this position.
//
// Reading with no current row gives null. Writing outside Edit/Insert state raises Exception. Writes convert the
// value to the field type: an empty text becomes null, string fields keep at most Size characters, BCD fields
// are rounded to Scale (half away from zero), date fields drop the time, time fields drop the date.
// A conversion that fails, or a value outside the field type's range (see CheckFieldRange), raises EConvertError.
class TField {
public:
    TField(TnClientDataSet& owner, const TFieldDef& def, int index);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& Name() const { return def_.Name; }
    const std::string& FieldName() const { return def_.Name; }
    TFieldType DataType() const { return def_.DataType; }
    int Size() const { return def_.Size; }
    int Precision() const { return def_.Precision; }
    int Scale() const { return def_.Scale; }
    int Tag() const { return def_.Tag; }
    // Changes the Tag of this field and of its definition, so a re-created dataset keeps it.
    void SetTag(int tag);
    bool Visible() const { return def_.Visible; }
    void SetVisible(bool v);
    // Position in the dataset's field order (0-based).
    int Index() const { return index_; }
    TnClientDataSet& DataSet() const { return *owner_; }
    const TFieldDef& Def() const { return def_; }

    Variant Value() const;
    bool IsNull() const;
    // Conversions follow Variant's (null reads as "", 0, false or the empty date).
    std::string AsString() const;
    int64_t AsInteger() const;
    int64_t AsLargeInt() const { return AsInteger(); }
    double AsFloat() const;
    Currency AsCurrency() const;
    Decimal AsDecimal() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    void SetValue(const Variant& v);
    void SetAsString(const std::string& v) { SetValue(Variant(v)); }
    void SetAsInteger(int64_t v) { SetValue(Variant(v)); }
    void SetAsLargeInt(int64_t v) { SetValue(Variant(v)); }
    void SetAsFloat(double v) { SetValue(Variant(v)); }
    void SetAsCurrency(Currency v) { SetValue(Variant(v)); }
    void SetAsDecimal(const Decimal& v) { SetValue(Variant(v)); }
    void SetAsDateTime(TDateTime v) { SetValue(Variant(v)); }
    void SetAsBoolean(bool v) { SetValue(Variant(v)); }
    void Clear() { SetValue(Variant()); }

private:
    friend class TnClientDataSet;
    TnClientDataSet* owner_;
    TFieldDef def_;
    int index_;
};

} // namespace ks
