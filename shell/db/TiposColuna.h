#pragma once
#include <string_view>

#include "shell/db/TnSQLConnection.h"

namespace ks {

// Reads a declared SQL type ("NUMERIC(15,2)", "varchar(60)", "BIGINT", "TIMESTAMP" ...) into a column description
// (name left empty). An empty or unfamiliar declaration gives TTipoColuna::Desconhecido. Internal to the drivers.
TColunaSQL TipoDeclarado(std::string_view declarado);

// The value of a column of type `col` written as the database's text (ISO dates, "." decimals, "t"/"f"): an int64,
// Decimal (at the column's scale when declared), double, TDateTime, bool or the text itself when it does not read
// as the column's type. Internal to the drivers.
Variant ValorDeTexto(const TColunaSQL& col, std::string_view texto);

} // namespace ks
