#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/dataset/Chunked.h"
#include "shell/dataset/TField.h"

namespace ks::detail {

// How a field's values are kept: one storage kind per family of field types.
enum class CellKind : uint8_t { Int, Float, Cur, Dec, Date, Bool, Str };

CellKind KindOf(TFieldType t);
// The scale decimal fields are kept at: the definition's Scale clipped to 0..Decimal::MaxScale.
int StoredScale(const TFieldDef& def);

// Converts `v` to the value a field of definition `def` stores: null for null or empty text; int64 for the integer
// types; double for ftFloat; Currency; Decimal at the field's scale (rounded half away from zero); TDateTime (date
// part only for ftDate, time part only for ftTime); bool; text cut to Size characters for ftString. Raises
// EConvertError when the value cannot be read as the field's type.
Variant CoerceToField(const TFieldDef& def, const Variant& v);
// The same, moving `v` into the result when it needs no conversion (`v` is then left with an unspecified value).
Variant CoerceToField(const TFieldDef& def, Variant&& v);

// The values of one field for every row slot, in a typed chunked array (columnar storage keeps a million-row dataset
// to a few bytes per cell instead of a Variant per cell: 8 bytes and a null flag for numbers, dates and decimals of
// up to 18 digits, 8 bytes and a flag plus the text's bytes, stored once when repeated, for texts). Values written
// here are already coerced to the field's type.
class Column {
public:
    Column(CellKind kind, int scale) : kind_(kind), scale_(scale) {}

    CellKind Kind() const { return kind_; }
    int Scale() const { return scale_; }
    size_t Size() const { return kind_ == CellKind::Str ? places_.size() : nulls_.size(); }
    bool IsNull(uint32_t row) const { return kind_ == CellKind::Str ? places_[row] == 0 : nulls_[row] != 0; }

    void Reserve(size_t n);
    void Clear();
    // Appends a slot holding `coerced` (null allowed).
    void PushBack(const Variant& coerced);
    void PushBackNull();
    void Set(uint32_t row, const Variant& coerced);
    // The value at `row` (null when null).
    Variant Get(uint32_t row) const;
    // Releases what a removed row held (its text).
    void Release(uint32_t row);

    // Index order of two slots: null first, then by value (text in byte order).
    int CompareRows(uint32_t a, uint32_t b) const;
    // Order of the slot against a value coerced to this column's field type.
    int CompareTo(uint32_t row, const Variant& coerced) const;
    // Appends the slot's value to `out` as bytes that are the same exactly when CompareRows finds two slots equal
    // (and, from PackValue, when CompareTo finds a coerced value equal to the slot); the bytes carry their own
    // length, so the values of several columns packed one after another stay apart.
    void PackRow(uint32_t row, std::string& out) const;
    void PackValue(const Variant& coerced, std::string& out) const;

    // Typed access for the file writer and reader (the slot must not be null and of that kind). A text view is
    // valid until the column is next changed.
    int64_t IntAt(uint32_t row) const { return ints_[row]; }
    double FloatAt(uint32_t row) const { return dbls_[row]; }
    Decimal::int128 DecAt(uint32_t row) const { return wide_ ? decs_[row] : Decimal::int128(ints_[row]); }
    std::string_view StrAt(uint32_t row) const { return TextAt(places_[row]); }
    void PushInt(int64_t v);
    void PushFloat(double v);
    void PushDec(Decimal::int128 v);
    void PushStr(std::string_view v);

private:
    // A text's place: its length in the low 24 bits, its offset in texts_ above them; a text longer than the
    // arena takes lives whole in longTexts_, the length bits then all set and the offset its position there.
    static constexpr uint64_t kLenBits = 24;
    static constexpr uint64_t kLongText = (uint64_t(1) << kLenBits) - 1;
    // Distinct texts shared through textIds_ before a column stops looking for repeats.
    static constexpr size_t kSharedTexts = 4096;

    uint64_t PlaceText(std::string_view t);
    std::string_view TextAt(uint64_t place) const {
        const uint64_t len = place & kLongText;
        if (len == 0)
            return {};
        if (len == kLongText)
            return longTexts_[place >> kLenBits];
        return texts_.At(place >> kLenBits, len);
    }
    void SetDec(uint32_t row, Decimal::int128 v);
    void Compact();
    void Widen();

    CellKind kind_;
    int scale_;
    Chunked<uint8_t> nulls_;
    // Only the vectors of the column's kind are used: Int, Cur (raw 10^-4 units) and Bool in ints_; Float and Date
    // in dbls_; Dec (mantissa at scale_) in ints_ while every mantissa fits 64 bits, in decs_ (wide_) once one
    // does not; Str in places_ and texts_. Null slots hold a zero or empty value. A text slot is empty exactly when
    // it is null (empty text is stored as null), so text columns keep no null flags.
    Chunked<int64_t> ints_;
    Chunked<double> dbls_;
    Chunked<Decimal::int128> decs_;
    bool wide_ = false;
    // Texts: one place per slot into a byte arena instead of a heap string per slot. Repeated texts (a register's
    // name, a unit, an indicator) are stored once: the first kSharedTexts distinct texts are remembered, and a
    // text seen again takes the remembered place. A text replaced by Set stays in the arena as dead bytes until
    // they outweigh the live ones and the arena is rebuilt.
    Chunked<uint64_t> places_;
    TextArena texts_;
    std::vector<std::string> longTexts_;
    std::unordered_map<uint64_t, uint64_t> textIds_; // a text's hash to its place (a clash is simply not shared)
    uint64_t textHits_ = 0, textMisses_ = 0;         // repeats found, and texts not found once textIds_ was full
    uint64_t lastShared_ = 0;                        // the remembered place last placed (0: none)
    size_t longBytes_ = 0;                           // bytes in longTexts_
    size_t deadBytes_ = 0;
};

// Every row slot of a dataset, one Column per field. Row ids are slot numbers, given in creation order and never
// reused until Clear; a removed row keeps its slot (marked deleted) so ids held by the orders stay valid.
class ColumnStore {
public:
    ColumnStore() = default;
    explicit ColumnStore(const std::vector<TFieldDef>& defs);

    size_t FieldCount() const { return cols_.size(); }
    Column& Col(size_t i) { return cols_[i]; }
    const Column& Col(size_t i) const { return cols_[i]; }
    // Slots ever created (deleted ones included).
    uint32_t SlotCount() const { return static_cast<uint32_t>(deleted_.size()); }
    uint32_t AliveCount() const { return alive_; }
    bool IsDeleted(uint32_t row) const { return deleted_[row] != 0; }

    void Reserve(size_t rows);
    void Clear();
    // Adds a row of coerced values (one per field, in field order); returns its id.
    uint32_t AddRow(const std::vector<Variant>& coerced);
    // Registers a row whose cells were pushed column by column (file reader); returns its id.
    uint32_t CommitPushedRow();
    void SetRow(uint32_t row, const std::vector<Variant>& coerced);
    void DeleteRow(uint32_t row);
    std::vector<Variant> GetRow(uint32_t row) const;

private:
    std::vector<Column> cols_;
    std::vector<uint8_t> deleted_;
    uint32_t alive_ = 0;
};

} // namespace ks::detail
