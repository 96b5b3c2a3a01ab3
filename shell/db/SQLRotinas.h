#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {

class TnSQLConnection;
class TCursorSQL;

// The query routines every process uses. They are free functions taking the connection (the Session's, as a rule)
// rather than members of it, so the connection stays a plain driver interface and the dataset layer is not pulled
// into it.
//
// Parameters: `sql` keeps its named parameters (":pCODIGOEMPRESA"), which `params` binds by order of first
// appearance (see SQLTexto.h); the brace escapes are converted for the connection's database unless `semConversao`.
// Failures of the database raise EDatabaseError.

// Runs a query into a new open dataset, positioned on its first row, owned by the caller.
// Fields: one per result column, in order, named as the column (a repeated name gets "_1", "_2"...), typed by what
// the database declares: SMALLINT ftSmallint, INTEGER ftInteger, BIGINT ftLargeint, NUMERIC(p,s) ftFMTBcd(p,s),
// floating ftFloat, DATE ftDate, TIMESTAMP ftDateTime, TIME ftTime, VARCHAR(n) ftString(n), unbounded text
// ftString(0), boolean ftBoolean. An expression follows the rule of TnSQLConnection.h on both drivers: an integer
// expression ftLargeint, any other numeric one ftFMTBcd(PrecisaoExpressao, EscalaExpressao). On SQLite, which types
// no expression, the values say which (integers only ftLargeint, any decimal ftFMTBcd), and also whether a text
// expression holds dates: ISO date texts give ftDate (ftDateTime when one has a time), other texts ftString(0).
// Index: the dataset's IndexFieldNames are the leading items of the query's top-level ORDER BY that name a result
// column (by name, alias, table-qualified name or ordinal), up to the first item that does not or that is DESC:
// the dataset has no descending index, and the rows of a shorter index keep the database's order among equal keys.
// So FindKey and SetRange on the ORDER BY columns work at once.
std::shared_ptr<TnClientDataSet> ExecutarSQL(TnSQLConnection& conn, const std::string& sql,
                                             const std::vector<Variant>& params = {}, bool semConversao = false);

// Runs the query of a dataset opened by ExecutarSQL again with new parameters, into the same object:
// the same field objects (row maps stay bound), index, range, filter and master link; the rows are replaced and the
// cursor goes to the first one. The connection the dataset was opened on must still exist. Raises Exception when
// the dataset did not come from those routines.
void RefreshSQL(TnClientDataSet& ds, const std::vector<Variant>& params = {});

// Puts column `coluna` of the cursor's current row into field `campo` of `linha`, converted as AppendRecord would
// convert the cursor's Valor; with `numeroComoTexto` a number becomes its decimal text first ("5,5", "1234").
void LerCampo(const TCursorSQL& cur, int coluna, TnRowBuilder& linha, int campo, bool numeroComoTexto = false);

// The query text of a dataset opened by ExecutarSQL, as it was given; "" for any other dataset.
std::string CommandText(const TnClientDataSet& ds);

// Frees the caller's reference to a dataset and clears the variable; nothing happens when it is already empty.
// (The dataset itself goes when its last holder lets it go.)
template <class T> void DestruirSQL(std::shared_ptr<T>& ds) {
    ds.reset();
}

// Runs a statement that changes data; returns the number of rows inserted, changed or deleted.
int64_t ExecutarComando(TnSQLConnection& conn, const std::string& sql, const std::vector<Variant>& params = {});

// The value of `colunas` ("COL" or "COL1;COL2") in the first row of `tabela` that meets `condicao` (SQL text after
// WHERE, with named parameters bound by `params`; empty for no condition; it may end with an ORDER BY choosing the
// row): the value itself for one column, a VariantArray for several; Null when no row meets it. Table and column
// names must be plain identifiers (letters, digits, "_"): raises Exception otherwise.
Variant PegarValorCampo(TnSQLConnection& conn, const std::string& tabela, const std::string& colunas,
                        const std::string& condicao, const std::vector<Variant>& params = {});
// Whether a row of `tabela` meets `condicao`; `campoChave` is the column read (a plain identifier).
bool PegarTemRegistro(TnSQLConnection& conn, const std::string& tabela, const std::string& campoChave,
                      const std::string& condicao, const std::vector<Variant>& params = {});

// A value as an SQL literal, the same on both databases: 'text' with quotes doubled, numbers with "." (integers
// plain, Currency and Decimal exact), dates 'yyyy-mm-dd' ('yyyy-mm-dd hh:nn:ss' with a time), booleans 1/0,
// null NULL. Raises Exception for a list or an object.
std::string ValorParaSQL(const Variant& v);
// A value as a literal of the dataset filter language: texts and dates quoted as above but dates 'dd/mm/yyyy'
// ('dd/mm/yyyy hh:nn:ss' with a time), numbers with ".", booleans True/False, null NULL.
std::string ValorParaFiltro(const Variant& v);

} // namespace ks
