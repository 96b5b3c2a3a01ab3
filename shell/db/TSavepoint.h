#pragma once
#include <string>

namespace ks {

class TnSQLConnection;
class TConexaoFisica;

// A savepoint inside an open read-write transaction, for work that must go on after one of its statements fails:
// PostgreSQL refuses every statement of a transaction after a failure until it is rolled back to a savepoint.
// Release() keeps the work done since the savepoint; destroying it unreleased (a failure, an exception) rolls the
// transaction back to it, and the transaction goes on as it was before. Scoped, not copyable; the connection must
// outlive it. Not thread-safe.
//
//   for (auto& doc : docs) {
//       TSavepoint sp(conn);
//       try { Gravar(doc); sp.Release(); } catch (const EDatabaseError& e) { Anotar(e); } // sp rolls back
//   }
class TSavepoint {
public:
    // Sets a savepoint in read-write transaction `n` (which must be open: raises EDatabaseError otherwise).
    explicit TSavepoint(TnSQLConnection& conn, int n = 1);
    ~TSavepoint();
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    // Keeps the work since the savepoint and forgets it. A second call does nothing.
    void Release();
    // Undoes the work since the savepoint now and forgets it. A second call, or one after Release, does nothing.
    void RollBack();

private:
    TConexaoFisica* fisica_;
    std::string nome_;
    bool ativo_ = true;
};

} // namespace ks
