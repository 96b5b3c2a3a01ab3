#pragma once

namespace ks {

class TnSQLConnection;

// The installation's configuration switches kept in the system options (OPCAOSISTEMA, the row of the lowest
// CODIGOOPCAO). Read on each call; stateless and safe to call from any thread that owns the connection.
class TnConfig {
public:
    // Whether the EFD Contribuições block C is written by its in-memory module (GERAREFDMEMORIA = 1). False when
    // the options have no row or the column is null.
    static bool GerarEFDMemoria(TnSQLConnection& conn);
};

} // namespace ks
