#include "shell/dataset/ColumnStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks::detail {

namespace {

template <class T> int Cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsEmptyText(const Variant& v) {
    return v.Type() == VarType::String && std::get<std::string>(v.Raw()).empty();
}

} // namespace

CellKind KindOf(TFieldType t) {
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
        return CellKind::Int;
    case TFieldType::ftFloat:
        return CellKind::Float;
    case TFieldType::ftCurrency:
        return CellKind::Cur;
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return CellKind::Dec;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTime:
        return CellKind::Date;
    case TFieldType::ftBoolean:
        return CellKind::Bool;
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
        return CellKind::Str;
    }
    return CellKind::Str;
}

int StoredScale(const TFieldDef& def) {
    return std::clamp(def.Scale, 0, Decimal::MaxScale);
}

namespace {

// One body for both overloads: a value already of the field's type is passed through, copied from an lvalue and
// moved from an rvalue (a loaded row's texts then reach the store without being copied on the way).
template <class V> Variant Coerce(const TFieldDef& def, V&& v) {
    if (v.IsNull() || IsEmptyText(v))
        return Variant();
    switch (def.DataType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
        if (v.Type() == VarType::Int)
            return std::forward<V>(v);
        return Variant(v.AsInteger());
    case TFieldType::ftFloat:
        if (v.Type() == VarType::Double)
            return std::forward<V>(v);
        return Variant(v.AsFloat());
    case TFieldType::ftCurrency:
        if (v.Type() == VarType::Currency)
            return std::forward<V>(v);
        return Variant(v.AsCurrency());
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: {
        const int scale = StoredScale(def);
        if (v.Type() == VarType::Decimal && std::get<Decimal>(v.Raw()).Scale() == scale)
            return std::forward<V>(v);
        // Round first (half away from zero), then pin the scale so every stored mantissa shares it.
        return Variant(v.AsDecimal().Round(scale).Rescale(scale));
    }
    case TFieldType::ftDate:
        return Variant(v.AsDateTime().DateOf());
    case TFieldType::ftTime: {
        const TDateTime d = v.AsDateTime();
        return Variant(TDateTime(d.Value() - d.DateOf().Value()));
    }
    case TFieldType::ftDateTime:
        if (v.Type() == VarType::DateTime)
            return std::forward<V>(v);
        return Variant(v.AsDateTime());
    case TFieldType::ftBoolean:
        if (v.Type() == VarType::Bool)
            return std::forward<V>(v);
        return Variant(v.AsBoolean());
    case TFieldType::ftString: {
        if (v.Type() == VarType::String) {
            const auto& s = std::get<std::string>(v.Raw());
            // A character is at least one byte: a text no longer in bytes than Size needs no counting.
            if (def.Size <= 0 || s.size() <= static_cast<size_t>(def.Size) || Utf8Length(s) <= size_t(def.Size))
                return std::forward<V>(v);
            return Variant(Utf8Left(s, static_cast<size_t>(def.Size)));
        }
        std::string s = v.AsString();
        if (def.Size > 0 && s.size() > static_cast<size_t>(def.Size))
            s = Utf8Left(s, static_cast<size_t>(def.Size));
        return s.empty() ? Variant() : Variant(std::move(s));
    }
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
        if (v.Type() == VarType::String)
            return std::forward<V>(v);
        if (std::string s = v.AsString(); !s.empty())
            return Variant(std::move(s));
        return Variant();
    }
    return std::forward<V>(v);
}

} // namespace

Variant CoerceToField(const TFieldDef& def, const Variant& v) {
    Variant r = Coerce(def, v);
    CheckFieldRange(def, r);
    return r;
}

Variant CoerceToField(const TFieldDef& def, Variant&& v) {
    Variant r = Coerce(def, std::move(v));
    CheckFieldRange(def, r);
    return r;
}

// ---- Column ----

uint64_t Column::PlaceText(std::string_view t) {
    if (t.empty())
        return 0;
    if (t.size() > TextArena::kMaxText) {
        longTexts_.emplace_back(t);
        longBytes_ += t.size();
        return (uint64_t(longTexts_.size() - 1) << kLenBits) | kLongText;
    }
    // A column that repeats the text of the row before (a register's name, a unit) is served without hashing.
    if (lastShared_ != 0 && (lastShared_ & kLongText) == t.size() && TextAt(lastShared_) == t) {
        ++textHits_;
        return lastShared_;
    }
    const bool sharing = textIds_.size() < kSharedTexts;
    uint64_t hash = 0;
    // Once the remembered texts are all taken, looking for repeats goes on only while it finds some: a column of
    // distinct texts (codes, descriptions) then stops paying for the search.
    if (sharing || textHits_ * 4 >= textMisses_) {
        hash = std::hash<std::string_view>()(t);
        if (auto it = textIds_.find(hash); it != textIds_.end() && TextAt(it->second) == t) {
            ++textHits_;
            return lastShared_ = it->second;
        }
        if (!sharing)
            ++textMisses_;
    }
    const uint64_t place = (texts_.Append(t) << kLenBits) | t.size();
    if (sharing && textIds_.emplace(hash, place).second)
        lastShared_ = place;
    return place;
}

void Column::Widen() {
    decs_.reserve(ints_.size());
    for (size_t i = 0; i < ints_.size(); ++i)
        decs_.push_back(ints_[i]);
    ints_.clear();
    wide_ = true;
}

void Column::SetDec(uint32_t row, Decimal::int128 v) {
    if (!wide_ && (v > INT64_MAX || v < INT64_MIN))
        Widen();
    if (wide_)
        decs_[row] = v;
    else
        ints_[row] = static_cast<int64_t>(v);
}

void Column::Reserve(size_t n) {
    if (kind_ != CellKind::Str)
        nulls_.reserve(n);
    switch (kind_) {
    case CellKind::Int:
    case CellKind::Cur:
    case CellKind::Bool:
        ints_.reserve(n);
        break;
    case CellKind::Float:
    case CellKind::Date:
        dbls_.reserve(n);
        break;
    case CellKind::Dec:
        if (wide_)
            decs_.reserve(n);
        else
            ints_.reserve(n);
        break;
    case CellKind::Str:
        places_.reserve(n);
        break;
    }
}

void Column::Clear() {
    // Swap with empty containers so a large dataset gives its memory back when emptied.
    nulls_.clear();
    ints_.clear();
    dbls_.clear();
    decs_.clear();
    wide_ = false;
    places_.clear();
    texts_.clear();
    std::vector<std::string>().swap(longTexts_);
    longBytes_ = 0;
    std::unordered_map<uint64_t, uint64_t>().swap(textIds_);
    textHits_ = textMisses_ = 0;
    lastShared_ = 0;
    deadBytes_ = 0;
}

void Column::PushBackNull() {
    if (kind_ != CellKind::Str)
        nulls_.push_back(1);
    switch (kind_) {
    case CellKind::Int:
    case CellKind::Cur:
    case CellKind::Bool:
        ints_.push_back(0);
        break;
    case CellKind::Float:
    case CellKind::Date:
        dbls_.push_back(0);
        break;
    case CellKind::Dec:
        if (wide_)
            decs_.push_back(0);
        else
            ints_.push_back(0);
        break;
    case CellKind::Str:
        places_.push_back(0);
        break;
    }
}

void Column::PushInt(int64_t v) {
    nulls_.push_back(0);
    ints_.push_back(v);
}
void Column::PushFloat(double v) {
    nulls_.push_back(0);
    dbls_.push_back(v);
}
void Column::PushDec(Decimal::int128 v) {
    PushBackNull();
    nulls_.back() = 0;
    SetDec(static_cast<uint32_t>(nulls_.size() - 1), v);
}
void Column::PushStr(std::string_view v) {
    places_.push_back(PlaceText(v));
}

void Column::PushBack(const Variant& v) {
    if (v.IsNull()) {
        PushBackNull();
        return;
    }
    switch (kind_) {
    case CellKind::Int:
        PushInt(std::get<int64_t>(v.Raw()));
        return;
    case CellKind::Cur:
        PushInt(std::get<Currency>(v.Raw()).Raw());
        return;
    case CellKind::Bool:
        PushInt(std::get<bool>(v.Raw()) ? 1 : 0);
        return;
    case CellKind::Float:
        PushFloat(std::get<double>(v.Raw()));
        return;
    case CellKind::Date:
        PushFloat(std::get<TDateTime>(v.Raw()).Value());
        return;
    case CellKind::Dec:
        PushDec(std::get<Decimal>(v.Raw()).Mantissa());
        return;
    case CellKind::Str:
        PushStr(std::get<std::string>(v.Raw()));
        return;
    }
}

void Column::Set(uint32_t row, const Variant& v) {
    if (kind_ == CellKind::Str) {
        const std::string_view t = v.IsNull() ? std::string_view() : std::string_view(std::get<std::string>(v.Raw()));
        const uint64_t old = places_[row];
        if (TextAt(old) == t)
            return;
        // Shared texts (whose place is remembered) may be in use by other slots: only others count as dead.
        if ((old & kLongText) == kLongText) {
            deadBytes_ += TextAt(old).size();
        } else if (old != 0) {
            auto it = textIds_.find(std::hash<std::string_view>()(TextAt(old)));
            if (it == textIds_.end() || it->second != old)
                deadBytes_ += old & kLongText;
        }
        places_[row] = PlaceText(t);
        // Rebuild once dead bytes outweigh the live ones, so a column edited over and over keeps its size.
        if (deadBytes_ > 4096 && deadBytes_ * 2 > texts_.Bytes() + longBytes_)
            Compact();
        return;
    }
    if (v.IsNull()) {
        nulls_[row] = 1;
        switch (kind_) {
        case CellKind::Int:
        case CellKind::Cur:
        case CellKind::Bool:
            ints_[row] = 0;
            break;
        case CellKind::Float:
        case CellKind::Date:
            dbls_[row] = 0;
            break;
        case CellKind::Dec:
            SetDec(row, 0);
            break;
        case CellKind::Str:
            break;
        }
        return;
    }
    nulls_[row] = 0;
    switch (kind_) {
    case CellKind::Int:
        ints_[row] = std::get<int64_t>(v.Raw());
        break;
    case CellKind::Cur:
        ints_[row] = std::get<Currency>(v.Raw()).Raw();
        break;
    case CellKind::Bool:
        ints_[row] = std::get<bool>(v.Raw()) ? 1 : 0;
        break;
    case CellKind::Float:
        dbls_[row] = std::get<double>(v.Raw());
        break;
    case CellKind::Date:
        dbls_[row] = std::get<TDateTime>(v.Raw()).Value();
        break;
    case CellKind::Dec:
        SetDec(row, std::get<Decimal>(v.Raw()).Mantissa());
        break;
    case CellKind::Str:
        break;
    }
}

void Column::Compact() {
    // The old texts move to a scratch column, and each slot's text is placed anew (repeats shared again).
    Column old(kind_, scale_);
    old.texts_.swap(texts_);
    old.longTexts_.swap(longTexts_);
    longBytes_ = 0;
    textIds_.clear();
    textHits_ = textMisses_ = 0;
    lastShared_ = 0;
    deadBytes_ = 0;
    for (size_t i = 0; i < places_.size(); ++i)
        places_[i] = PlaceText(old.TextAt(places_[i]));
}

Variant Column::Get(uint32_t row) const {
    if (kind_ == CellKind::Str) {
        // A text slot is empty exactly when null: no need to read the null flags.
        const std::string_view t = StrAt(row);
        return t.empty() ? Variant() : Variant(std::string(t));
    }
    if (nulls_[row])
        return Variant();
    switch (kind_) {
    case CellKind::Int:
        return Variant(ints_[row]);
    case CellKind::Cur:
        return Variant(Currency::FromRaw(ints_[row]));
    case CellKind::Bool:
        return Variant(ints_[row] != 0);
    case CellKind::Float:
        return Variant(dbls_[row]);
    case CellKind::Date:
        return Variant(TDateTime(dbls_[row]));
    case CellKind::Dec:
        return Variant(Decimal(DecAt(row), scale_));
    case CellKind::Str:
        return Variant(std::string(StrAt(row)));
    }
    return Variant();
}

void Column::Release(uint32_t row) {
    Set(row, Variant());
}

int Column::CompareRows(uint32_t a, uint32_t b) const {
    if (kind_ == CellKind::Str) {
        // A stored text is never empty (empty text is null), and "" sorts first: no need to read the null flags.
        if (places_[a] == places_[b])
            return 0;
        const int c = StrAt(a).compare(StrAt(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const bool na = nulls_[a] != 0, nb = nulls_[b] != 0;
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (kind_) {
    case CellKind::Int:
    case CellKind::Cur:
    case CellKind::Bool:
        return Cmp(ints_[a], ints_[b]);
    case CellKind::Float:
    case CellKind::Date:
        return Cmp(dbls_[a], dbls_[b]);
    case CellKind::Dec:
        return wide_ ? Cmp(decs_[a], decs_[b]) : Cmp(ints_[a], ints_[b]);
    case CellKind::Str:
        break;
    }
    return 0;
}

int Column::CompareTo(uint32_t row, const Variant& v) const {
    if (kind_ == CellKind::Str) {
        const int c =
            StrAt(row).compare(v.IsNull() ? std::string_view() : std::string_view(std::get<std::string>(v.Raw())));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const bool na = nulls_[row] != 0, nb = v.IsNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (kind_) {
    case CellKind::Int:
        return Cmp(ints_[row], std::get<int64_t>(v.Raw()));
    case CellKind::Cur:
        return Cmp(ints_[row], std::get<Currency>(v.Raw()).Raw());
    case CellKind::Bool:
        return Cmp(ints_[row], int64_t(std::get<bool>(v.Raw()) ? 1 : 0));
    case CellKind::Float:
        return Cmp(dbls_[row], std::get<double>(v.Raw()));
    case CellKind::Date:
        return Cmp(dbls_[row], std::get<TDateTime>(v.Raw()).Value());
    case CellKind::Dec:
        return Cmp(DecAt(row), std::get<Decimal>(v.Raw()).Mantissa());
    case CellKind::Str:
        break;
    }
    return 0;
}

namespace {

void PackVarint(unsigned __int128 v, std::string& out) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(static_cast<uint8_t>(v) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Small magnitudes of either sign in few bytes (zigzag).
void PackSigned(Decimal::int128 v, std::string& out) {
    const auto u = static_cast<unsigned __int128>(v);
    PackVarint((u << 1) ^ static_cast<unsigned __int128>(v >> 127), out);
}

void PackDouble(double d, std::string& out) {
    if (d == 0)
        d = 0; // -0 equals 0
    char bytes[sizeof d];
    std::memcpy(bytes, &d, sizeof d);
    out.append(bytes, sizeof d);
}

void PackText(std::string_view t, std::string& out) {
    PackVarint(t.size(), out);
    out.append(t);
}

} // namespace

void Column::PackRow(uint32_t row, std::string& out) const {
    if (kind_ == CellKind::Str) {
        PackText(StrAt(row), out); // null is the empty text
        return;
    }
    if (nulls_[row]) {
        out.push_back(0);
        return;
    }
    out.push_back(1);
    switch (kind_) {
    case CellKind::Int:
    case CellKind::Cur:
    case CellKind::Bool:
        PackSigned(ints_[row], out);
        break;
    case CellKind::Float:
    case CellKind::Date:
        PackDouble(dbls_[row], out);
        break;
    case CellKind::Dec:
        PackSigned(DecAt(row), out);
        break;
    case CellKind::Str:
        break;
    }
}

void Column::PackValue(const Variant& v, std::string& out) const {
    if (kind_ == CellKind::Str) {
        PackText(v.IsNull() ? std::string_view() : std::string_view(std::get<std::string>(v.Raw())), out);
        return;
    }
    if (v.IsNull()) {
        out.push_back(0);
        return;
    }
    out.push_back(1);
    switch (kind_) {
    case CellKind::Int:
        PackSigned(std::get<int64_t>(v.Raw()), out);
        break;
    case CellKind::Cur:
        PackSigned(std::get<Currency>(v.Raw()).Raw(), out);
        break;
    case CellKind::Bool:
        PackSigned(std::get<bool>(v.Raw()) ? 1 : 0, out);
        break;
    case CellKind::Float:
        PackDouble(std::get<double>(v.Raw()), out);
        break;
    case CellKind::Date:
        PackDouble(std::get<TDateTime>(v.Raw()).Value(), out);
        break;
    case CellKind::Dec:
        PackSigned(std::get<Decimal>(v.Raw()).Mantissa(), out);
        break;
    case CellKind::Str:
        break;
    }
}

// ---- ColumnStore ----

ColumnStore::ColumnStore(const std::vector<TFieldDef>& defs) {
    cols_.reserve(defs.size());
    for (const auto& d : defs)
        cols_.emplace_back(KindOf(d.DataType), StoredScale(d));
}

void ColumnStore::Reserve(size_t rows) {
    deleted_.reserve(rows);
    for (auto& c : cols_)
        c.Reserve(rows);
}

void ColumnStore::Clear() {
    for (auto& c : cols_)
        c.Clear();
    std::vector<uint8_t>().swap(deleted_);
    alive_ = 0;
}

uint32_t ColumnStore::AddRow(const std::vector<Variant>& coerced) {
    for (size_t i = 0; i < cols_.size(); ++i)
        cols_[i].PushBack(i < coerced.size() ? coerced[i] : Null);
    return CommitPushedRow();
}

uint32_t ColumnStore::CommitPushedRow() {
    deleted_.push_back(0);
    ++alive_;
    return static_cast<uint32_t>(deleted_.size() - 1);
}

void ColumnStore::SetRow(uint32_t row, const std::vector<Variant>& coerced) {
    for (size_t i = 0; i < cols_.size(); ++i)
        cols_[i].Set(row, i < coerced.size() ? coerced[i] : Null);
}

void ColumnStore::DeleteRow(uint32_t row) {
    if (deleted_[row])
        return;
    for (auto& c : cols_)
        c.Release(row);
    deleted_[row] = 1;
    --alive_;
}

std::vector<Variant> ColumnStore::GetRow(uint32_t row) const {
    std::vector<Variant> out;
    out.reserve(cols_.size());
    for (const auto& c : cols_)
        out.push_back(c.Get(row));
    return out;
}

} // namespace ks::detail
