#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// Helpers the relation loaders and savers share.

// The value of a grid field as it goes to the database: null for an empty field, a whole number for the product
// code (kept as a floating value in the grids), the value itself otherwise.
ks::Variant ValorBanco(ks::TField& f);

// The statements of one save, collected first and run in order inside one read-write transaction.
struct TComandoRelac {
    std::string sql;
    std::vector<ks::Variant> params;
};

// Runs the statements built by `montar` (called inside the transaction, so its existence checks and sequence numbers
// read what the transaction sees) in read-write transaction 1 of `conn`; commits, or rolls everything back and
// raises "Problema ao gravar os registros no Banco de Dados! Mensagem original: " + the failure's text.
void GravarEmTransacao(ks::TnSQLConnection& conn, const std::function<void()>& montar);

// New sequence numbers of one save: the first new relation of a group takes the next number stored in the table
// under the group's condition, each further one of the same group the number before plus 1. `tabela` and the columns
// of the condition come from the caller's fixed lists.
class TSequenciasRelac {
public:
    TSequenciasRelac(ks::TnSQLConnection& conn, std::string tabela) : conn_(conn), tabela_(std::move(tabela)) {}
    // `colunas` and `valores` are the group's columns and the row's values, in the same order.
    int64_t Proxima(const std::vector<std::string>& colunas, const std::vector<ks::Variant>& valores);

private:
    ks::TnSQLConnection& conn_;
    std::string tabela_;
    std::map<std::string, int64_t> cache_;
};

// " and COL = :pN" for each column (an "is null" test for a null value), with the values bound in `params`.
std::string CondicaoChave(const std::vector<std::string>& colunas, const std::vector<ks::Variant>& valores,
                          std::vector<ks::Variant>& params);

} // namespace kdox
