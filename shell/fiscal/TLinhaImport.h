#pragma once
#include <string>
#include <utility>
#include <vector>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// A plain row of its own table that an import writes as it stands (TDescricaoImport::inserirLinha), for the tables
// whose rows an importer only fills column by column (the production and movement rows of block K): its attributes
// are its columns, named and typed by a description built from a list (DescricaoLinha), their values kept by
// position. Owned by the list it is in; not thread-safe.
class TLinhaImport : public TRegistroImport {
public:
    // `descricao` must outlive the row (the descriptions of DescricaoLinha live as long as the program).
    explicit TLinhaImport(const TDescricaoImport& descricao);
    const TDescricaoImport& Descricao() const override { return descricao_; }
    // Sets column `coluna` (converted to its kind; Null or "" empties it); raises Exception for a column the table
    // lacks.
    TLinhaImport& Set(std::string_view coluna, const Variant& v) {
        SetValor(coluna, v);
        return *this;
    }
    // Sets text column `coluna` to `texto` as it stands, an empty text included (for a key column that cannot be
    // null); raises Exception for a column the table lacks.
    TLinhaImport& SetTexto(std::string_view coluna, const std::string& texto);

private:
    friend TDescricaoImport DescricaoLinha(const std::string&,
                                           const std::vector<std::pair<std::string, TTipoCampoImport>>&);
    const TDescricaoImport& descricao_;
    std::vector<Variant> valores_;
};

// The description of the rows of table `tabela` with columns `colunas` (name and kind, in column order): the class
// name is "TLinha" + the table, the attribute names are the columns themselves.
TDescricaoImport DescricaoLinha(const std::string& tabela,
                                const std::vector<std::pair<std::string, TTipoCampoImport>>& colunas);

} // namespace ks
