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
//
// Conversions of one database may run at once (two workstations, the job executor): each transaction takes the
// database's migration lock (SQLite: the write lock of BEGIN IMMEDIATE; PostgreSQL: a transaction-level advisory
// lock) before it reads what is applied, so the second one waits and then finds the work done. On SQLite the file
// is put in WAL mode first (readers keep their snapshot while a writer works); this is the only place besides the
// creation of a new file that changes the journal mode. Raises EDatabaseError when transaction 1 is open, when a
// migration fails (it is undone whole and nothing after it runs) or when the database records a migration `lista`
// does not hold (see ConferirVersaoDoBanco).
std::vector<std::string> AplicarMigracoes(TnSQLConnection& conn, const std::vector<Migracao>& lista);

// Refuses a database converted by a newer build: raises EDatabaseError naming the newest migration the database
// records and the newest one `lista` holds when the database records any migration `lista` does not hold. Does
// nothing on a database without the KDOXMIGRACAO table (nothing converted yet).
void ConferirVersaoDoBanco(TnSQLConnection& conn, const std::vector<Migracao>& lista);

} // namespace ks
