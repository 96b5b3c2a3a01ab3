#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Variant.h"
#include "shell/dataset/TField.h"

namespace ks {

namespace detail {
class ColumnStore;
}

// One row of a dataset being loaded, given value by value in the values' own types: each value is converted to its
// field's type exactly as AppendRecord converts the same value held in a Variant (empty text is null, decimals are
// rounded to the field's scale, a text is cut to the field's size, field ranges raise), but a value already of the
// field's kind goes to the column without a Variant on the way. A field not set in a row is null. A text view must
// stay valid until the row source returns.
class TnRowBuilder {
public:
    int Count() const { return static_cast<int>(cells_.size()); }

    void SetNull(int i) { cells_[Index(i)].tag = Tag::Null; }
    void SetInt(int i, int64_t v);
    void SetFloat(int i, double v);
    void SetDecimal(int i, const Decimal& v);
    void SetDateTime(int i, TDateTime v);
    void SetBool(int i, bool v);
    void SetText(int i, std::string_view v);
    void SetValue(int i, Variant v);

private:
    friend class TnClientDataSet;
    enum class Tag : uint8_t { Null, Int, Float, Dec, Text, Var };
    struct Cell {
        Tag tag = Tag::Null;
        int64_t i = 0;
        double d = 0;
        Decimal::int128 m = 0;
        std::string_view s;
        Variant v; // Tag::Var: the value already converted to the field's type
    };

    explicit TnRowBuilder(std::vector<TFieldDef> defs);
    size_t Index(int i) const;
    void Clear();
    // Appends the row to `store` (whose columns are those of the definitions) and returns its id.
    uint32_t Commit(detail::ColumnStore& store) const;

    std::vector<TFieldDef> defs_;
    std::vector<Cell> cells_;
};

} // namespace ks
