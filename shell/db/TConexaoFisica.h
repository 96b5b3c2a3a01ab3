#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/db/SQLTexto.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

// One physical connection of a driver: a database handle with its own cache of prepared statements. Owned by the
// TnSQLConnection that opened it; used only through it (and TSavepoint). Not thread-safe.
class TConexaoFisica {
public:
    virtual ~TConexaoFisica() = default;

    // Runs a statement whose parameters are already positional (`sql.nomes.size()` values expected; the caller has
    // checked the count). Raises EDatabaseError with the driver's message and the statement text.
    virtual std::unique_ptr<TCursorSQL> Abrir(const TSQLPosicional& sql, const std::vector<Variant>& params) = 0;
    virtual int64_t Executar(const TSQLPosicional& sql, const std::vector<Variant>& params) = 0;
    // One statement, no parameters, not cached.
    virtual void ExecutarDireto(const std::string& sql) = 0;

    // Transaction control. A read-only start takes a stable snapshot where the driver offers one.
    virtual void Iniciar(bool somenteLeitura) = 0;
    virtual void Confirmar() = 0;
    virtual void Desfazer() = 0;
    // A statement failed in the open transaction, which refuses every other one until it is rolled back (or back to a
    // savepoint). Only PostgreSQL aborts a transaction so; false while a query's rows are still arriving.
    virtual bool TransacaoAbortada() const { return false; }
};

// Driver constructors (SQLiteDriver.cpp, PGDriver.cpp). `criar`: a missing SQLite file is created (else refused).
std::unique_ptr<TnSQLConnection> AbrirSQLite(const std::string& caminho, bool criar);
std::unique_ptr<TnSQLConnection> AbrirPostgreSQL(const std::string& conninfo);

} // namespace ks
