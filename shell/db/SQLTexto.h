#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Currency.h"

namespace ks {

// The SQL dialect a text is converted for.
enum class TDialeto { SQLite, PostgreSQL };

// Pure text functions over SQL statements. They understand '...' strings (quotes doubled inside), "..." quoted
// identifiers, -- line comments and /* */ block comments, and never change what is inside them. Stateless; safe
// to call from any thread.

// Converts the portable escapes in braces into the dialect's SQL, nested escapes included:
//   {concat(a, b, ...)}          (a || b || ...)
//   {IFNULL(a, b)}               COALESCE(a, b)
//   {month(x)} / {year(x)}       the month / year of a date as an integer
//   {fn TIMESTAMPADD(MONTH,n,d)} d plus n months, the day kept and clipped to the end of a shorter month
//   {lista(:p)}                  the texts of the JSON array bound to :p, as a set ("X in {lista(:pCodigos)}"):
//                                json_each on SQLite, json_array_elements_text on PostgreSQL
//   {LCASE(x)} / {UCASE(x)}      LOWER(x) / UPPER(x)
//   {substring(x, start, len)}   SUBSTR(x, start, len)
//   {CONVERT(x, type)}           CAST(x AS type)
//   {fn abs(x)}                  ABS(x)
//   {LIMIT(n)} / {LIMIT(o, n)}   removed from its place; "LIMIT n [OFFSET o]" closes the query (or the parenthesised
//                                subquery) it stands in
// Names compare without case; "fn " before a name is optional. For SQLite, raw dialect SQL is rewritten as well:
// EXTRACT(MONTH|YEAR|DAY FROM x), CAST(x AS DATE), CAST(x AS TIMESTAMP) and CAST(x AS NUMERIC(p,s)) (SQLite would
// otherwise read a date as a number and not round to the scale). Raises EDatabaseError naming an unknown escape, or
// on an escape without its closing brace.
std::string ConverterFuncoesSQL(std::string_view sql, TDialeto dialeto);

// The portable DDL's column types as SQLite must declare them so that it computes as the server does. Only a
// CREATE TABLE or ALTER TABLE statement changes (anything else comes back as it is), and only outside strings,
// quoted names and comments:
//   NUMERIC(p,s) / DECIMAL(p,s)  NUMERIC_REAL(p,s): a floating column (the declared name holds "REAL"), so 150.00
//                                stays 150.0 and never joins integer arithmetic; the driver reads p and s back
//                                from the declaration and returns a Decimal at scale s
//   VARCHAR(n) / CHAR(n)         the same with COLLATE PTBR (the driver's Brazilian collation) unless the column
//                                names a collation of its own
// Stateless; safe from any thread.
std::string ConverterTiposDDLSQLite(std::string_view sql);
// The declared name that ConverterTiposDDLSQLite gives a decimal column, and the collation it gives texts.
inline constexpr std::string_view TipoDecimalSQLite = "NUMERIC_REAL";
inline constexpr std::string_view ColacaoSQLite = "PTBR";

// A statement with its named parameters turned positional.
struct TSQLPosicional {
    std::string texto;              // ":pNAME" replaced by "?N" (SQLite) or "$N" (PostgreSQL)
    std::vector<std::string> nomes; // distinct names in order of first appearance, as first written, without ":"
};

// Finds the named parameters ":name" (a letter or "_" after the colon) outside strings and comments. Names compare
// without case; the N of a name is its position among the distinct names in order of first appearance, so a name
// written twice binds the same value. "::" (a PostgreSQL cast) is not a parameter.
TSQLPosicional ConverterParametros(std::string_view sql, TDialeto dialeto);

// True when the statement returns rows: its first word (after comments, blanks and opening parentheses) is
// SELECT, WITH or VALUES.
bool EhConsulta(std::string_view sql);

// Splits a script into statements at ";" outside strings and comments; blank statements (only spaces and comments)
// are left out; each statement is trimmed and has no ";".
std::vector<std::string> DividirComandos(std::string_view sql);

// One item of a query's top-level ORDER BY clause.
struct TItemOrdem {
    std::string expressao; // as written, trimmed, without ASC/DESC/NULLS/COLLATE
    bool descendente = false;
};
// The items of the last ORDER BY at the outermost level of the query (not those inside subqueries or function
// calls); empty when there is none.
std::vector<TItemOrdem> ItensOrderBy(std::string_view sql);

// The expressions of the outermost SELECT list (of its first branch in a UNION), in order, trimmed, without their
// aliases ("E.CODIGO AS COD" and "E.CODIGO COD" give "E.CODIGO"). Empty when the text has no such list.
std::vector<std::string> ItensSelect(std::string_view sql);

// Numbers as SQL writes them: "." for decimals, no thousands separator, an exponent only for extreme magnitudes.
// A double gives its shortest text that reads back the same ("0.1", "-3", "0.00001", "1e+300"); NaN and infinities give
// "NaN", "Infinity", "-Infinity". A Currency gives its exact value with four decimals ("-12.3400").
std::string NumeroSQL(double v);
std::string NumeroSQL(Currency v);

} // namespace ks
