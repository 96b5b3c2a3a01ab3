#pragma once
#include <string>
#include <vector>

namespace ks {

class TnSQLConnection;

// One step of the schema: a name (the file name without extension) and its SQL statements.
struct Migracao {
    std::string nome;
    std::string sql;
};

// Every db/schema/*.sql, in file-name order (generated at build time).
const std::vector<Migracao>& MigracoesDoEsquema();

// Applies the migrations not yet recorded (table KDOXMIGRACAO: NOME, DATAHORA) in order, each in its own
// transaction; returns the names applied. Statements are split at ";" outside quotes and comments.
std::vector<std::string> AplicarMigracoes(TnSQLConnection& conn, const std::vector<Migracao>& lista);

} // namespace ks
