#pragma once
// Reading and writing the one row of a configuration table that an editor keeps, by column name. The table and column
// names always come from the editor's own fixed lists; every value is bound.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/core/Variant.h"

namespace ks {
class TnSQLConnection;
class TnpqPowerParam;
} // namespace ks

namespace kdox {

using TLinhaConfig = std::map<std::string, ks::Variant>;
using TChaveConfig = std::vector<std::pair<std::string, ks::Variant>>;

// Declares the panel items every such editor starts with: the company "pCODIGOEMPRESA", the establishment
// "pCODIGOESTAB" and the operation "pOperacao" ("Gravar=1;Consultar=2", default 2).
void DeclararChaveConfig(ks::TnpqPowerParam& p);
// The text of a value; "" for null.
std::string TextoConfig(const ks::Variant& v);
// The value typed into the panel item `alias` for a column labelled `rotulo`: null when blank, the text itself for a
// text column, else an integer. Raises EnParam naming the alias when an integer column gets something else.
ks::Variant ValorConfig(bool texto, const std::string& rotulo, const std::string& valor, const std::string& alias);
// Reads the columns of the row of `tabela` whose key columns hold `chave` into `linha`; false (and `linha`
// untouched) when there is no such row.
bool LerLinhaConfig(ks::TnSQLConnection& conn, const std::string& tabela, const std::vector<std::string>& colunas,
                    const TChaveConfig& chave, TLinhaConfig& linha);
// Updates the row (`existe`) or inserts it with its key; every column of `colunas` takes its value in `linha` (null
// when missing). Raises EDatabaseError as the driver does.
void GravarLinhaConfig(ks::TnSQLConnection& conn, const std::string& tabela, const std::vector<std::string>& colunas,
                       const TChaveConfig& chave, const TLinhaConfig& linha, bool existe);

} // namespace kdox
