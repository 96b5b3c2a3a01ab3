#pragma once
#include <map>
#include <string>
#include <string_view>

#include "shell/core/Variant.h"

namespace ks {

// One row of one *ORIGINAL table (a document's own fields as they came): column name to value. Column names are kept
// upper-cased, so every operation matches them without regard to case. Owned by whoever built it until it is queued
// in the original-document store. Not thread-safe.
class TkDoxImportarDadosOriginal {
public:
    // Stores the value under the upper-cased name, replacing an earlier one; a Null value is ignored (the row keeps
    // what it had, or stays without the column).
    void SetCampo(std::string_view nome, const Variant& valor);
    // The stored value; Null when the row lacks the column.
    Variant GetCampo(std::string_view nome) const;
    bool TemCampo(std::string_view nome) const;
    // Every column in name order.
    const std::map<std::string, Variant>& Campos() const { return campos_; }

private:
    std::map<std::string, Variant> campos_;
};

} // namespace ks
