#include "shell/dataset/TnRowBuilder.h"

#include <string>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/ColumnStore.h"

namespace ks {

using detail::CellKind;
using detail::KindOf;

TnRowBuilder::TnRowBuilder(std::vector<TFieldDef> defs) : defs_(std::move(defs)), cells_(defs_.size()) {}

size_t TnRowBuilder::Index(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= cells_.size())
        throw Exception("campo " + std::to_string(i) + " fora da linha de " + std::to_string(cells_.size()) +
                        " campos");
    return static_cast<size_t>(i);
}

void TnRowBuilder::Clear() {
    for (Cell& c : cells_)
        c.tag = Tag::Null;
}

void TnRowBuilder::SetInt(int i, int64_t v) {
    const size_t k = Index(i);
    const TFieldDef& def = defs_[k];
    if (KindOf(def.DataType) != CellKind::Int)
        return SetValue(i, Variant(v));
    if (def.DataType != TFieldType::ftLargeint)
        CheckFieldRange(def, Variant(v));
    cells_[k].tag = Tag::Int;
    cells_[k].i = v;
}

void TnRowBuilder::SetFloat(int i, double v) {
    const size_t k = Index(i);
    if (defs_[k].DataType != TFieldType::ftFloat)
        return SetValue(i, Variant(v));
    cells_[k].tag = Tag::Float;
    cells_[k].d = v;
}

void TnRowBuilder::SetDecimal(int i, const Decimal& v) {
    const size_t k = Index(i);
    const TFieldDef& def = defs_[k];
    if (KindOf(def.DataType) != CellKind::Dec)
        return SetValue(i, Variant(v));
    const int scale = detail::StoredScale(def);
    // As the conversion of a Variant: rounded half away from zero, then every mantissa at the field's scale.
    const Decimal d = v.Scale() == scale ? v : v.Round(scale).Rescale(scale);
    CheckFieldRange(def, Variant(d));
    cells_[k].tag = Tag::Dec;
    cells_[k].m = d.Mantissa();
}

void TnRowBuilder::SetDateTime(int i, TDateTime v) {
    const size_t k = Index(i);
    switch (defs_[k].DataType) {
    case TFieldType::ftDate:
        cells_[k].d = v.DateOf().Value();
        break;
    case TFieldType::ftTime:
        cells_[k].d = v.Value() - v.DateOf().Value();
        break;
    case TFieldType::ftDateTime:
        cells_[k].d = v.Value();
        break;
    default:
        return SetValue(i, Variant(v));
    }
    cells_[k].tag = Tag::Float;
}

void TnRowBuilder::SetBool(int i, bool v) {
    const size_t k = Index(i);
    if (defs_[k].DataType != TFieldType::ftBoolean)
        return SetValue(i, Variant(v));
    cells_[k].tag = Tag::Int;
    cells_[k].i = v ? 1 : 0;
}

void TnRowBuilder::SetText(int i, std::string_view v) {
    const size_t k = Index(i);
    const TFieldDef& def = defs_[k];
    if (v.empty()) {
        cells_[k].tag = Tag::Null;
        return;
    }
    const bool inteiro =
        def.DataType == TFieldType::ftMemo || def.DataType == TFieldType::ftBlob ||
        (def.DataType == TFieldType::ftString && (def.Size <= 0 || v.size() <= static_cast<size_t>(def.Size) ||
                                                  Utf8Length(v) <= static_cast<size_t>(def.Size)));
    if (!inteiro) // to be cut or read as another type
        return SetValue(i, Variant(std::string(v)));
    cells_[k].tag = Tag::Text;
    cells_[k].s = v;
}

void TnRowBuilder::SetValue(int i, Variant v) {
    const size_t k = Index(i);
    cells_[k].v = detail::CoerceToField(defs_[k], std::move(v));
    cells_[k].tag = Tag::Var;
}

uint32_t TnRowBuilder::Commit(detail::ColumnStore& store) const {
    for (size_t k = 0; k < cells_.size(); ++k) {
        const Cell& c = cells_[k];
        detail::Column& col = store.Col(k);
        switch (c.tag) {
        case Tag::Null:
            col.PushBackNull();
            break;
        case Tag::Int:
            col.PushInt(c.i);
            break;
        case Tag::Float:
            col.PushFloat(c.d);
            break;
        case Tag::Dec:
            col.PushDec(c.m);
            break;
        case Tag::Text:
            col.PushStr(c.s);
            break;
        case Tag::Var:
            col.PushBack(c.v);
            break;
        }
    }
    return store.CommitPushedRow();
}

} // namespace ks
