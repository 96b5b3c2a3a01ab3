#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/dataset/ColumnStore.h"
#include "shell/dataset/TField.h"

namespace ks::detail {

// A compiled dataset filter: a condition on the fields of one row.
//
// Language: field names in any case; literals 'text' (a quote inside is doubled), numbers with "." or "," as the
// decimal separator (inside an `in (...)` list the comma separates items, so decimals there take "."), and
// `null`; operators = <> < > <= >=, `in (v1, v2, ...)`, `is null`, `is not null`, `and`, `or`, `not`, parentheses.
// A text literal compared with a field that is not text is read as that field's type ('01/03/2024' against a
// date field is a date); a number compared with a text field is compared as its text. An empty text is null, as in
// the dataset. = and <> treat null as a value (null = null holds); < > <= >= never hold when a side is null.
// Immutable once compiled; may be shared between threads.
class DataSetFilter {
public:
    // Raises Exception quoting `text` when it cannot be parsed, names an unknown field, or holds a literal that
    // cannot be read as the type of the field it is compared with.
    static std::unique_ptr<DataSetFilter> Compile(const std::string& text, const std::vector<TFieldDef>& fields);
    DataSetFilter();
    ~DataSetFilter();

    bool Matches(const ColumnStore& store, uint32_t row) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

} // namespace ks::detail
