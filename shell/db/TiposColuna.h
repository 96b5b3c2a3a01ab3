#pragma once
#include <string_view>

#include "shell/db/TnSQLConnection.h"

namespace ks {

// Reads a declared SQL type ("NUMERIC(15,2)", "varchar(60)", "BIGINT", "TIMESTAMP" ...) into a column description
// (name left empty). An empty or unfamiliar declaration gives TTipoColuna::Desconhecido. Internal to the drivers.
TColunaSQL TipoDeclarado(std::string_view declarado);

// The value of a column of type `col` written as the database's text (ISO dates, "." decimals, "t"/"f"): an int64,
// Decimal (at the column's scale when declared), double, TDateTime, bool, or the text itself for a text, blob or
// untyped column. A text that does not read as the column's type raises EDatabaseError naming the column (see
// ErroValorColuna). Internal to the drivers.
Variant ValorDeTexto(const TColunaSQL& col, std::string_view texto);
// The same without raising: false when the text does not read as the column's type.
bool LerValorDeTexto(const TColunaSQL& col, std::string_view texto, Variant& valor);

// Raises EDatabaseError for a value that the column's declared type cannot hold, naming the table and column it
// came from (col.tabela, col.origem) or at least the result column.
[[noreturn]] void ErroValorColuna(const TColunaSQL& col, std::string_view valor);

// The name of a column type in messages ("NUMERIC(15,2)", "DATE" ...).
std::string NomeTipo(const TColunaSQL& col);

} // namespace ks
