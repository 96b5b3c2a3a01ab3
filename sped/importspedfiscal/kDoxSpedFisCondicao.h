#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/core/Variant.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// The key of a row already imported, as column = value pairs joined with "and"; a Null value asks for the column
// to be null. The columns come from the importers' fixed lists; the values are bound.
using TCondicaoSQL = std::vector<std::pair<std::string, ks::Variant>>;

class TConfigImpSpedFis;

// The condition's start: the company and establishment of the options.
TCondicaoSQL CondicaoEstab(const TConfigImpSpedFis& cfg);
// Appends column = valor (Null: column is null); returns `c`.
TCondicaoSQL& E(TCondicaoSQL& c, const char* coluna, ks::Variant valor);

// Whether `tabela` (a plain identifier) holds a row meeting every pair of `condicao`.
bool TemRegistroImportado(ks::TnSQLConnection& conn, const std::string& tabela, const TCondicaoSQL& condicao);
// Column `coluna` of the first row of `tabela` meeting `condicao`; Null when none.
ks::Variant ValorImportado(ks::TnSQLConnection& conn, const std::string& tabela, const std::string& coluna,
                           const TCondicaoSQL& condicao);
// The next free number of column `coluna` among the rows of `tabela` meeting `condicao`: the greatest + 1, 1 when
// there is none.
int64_t ProximoNumero(ks::TnSQLConnection& conn, const std::string& tabela, const std::string& coluna,
                      const TCondicaoSQL& condicao);

} // namespace kdox
