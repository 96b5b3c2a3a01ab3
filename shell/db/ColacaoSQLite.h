#pragma once

struct sqlite3;

namespace ks {

// Registers the Brazilian collation the schema gives SQLite text columns (ks::ColacaoSQLite, ICU's pt-BR order with
// ties broken by bytes) on a connection the driver did not open, such as a tool's or a benchmark's own: without it
// every statement that compares or sorts such a column fails with "no such collation sequence". The connection owns
// what this registers and frees it when it closes. Raises EDatabaseError when ICU or SQLite refuses.
void RegistrarColacaoSQLite(sqlite3* db);

} // namespace ks
