#pragma once
#include "shell/db/TnSQLConnection.h"

namespace ks {

// A numbered transaction held for a scope: started by the constructor, committed by Confirmar(), rolled back by the
// destructor when the scope ends without Confirmar() (an exception, an early return). Uses only the connection's
// public Start/Commit/RollBack calls, so it follows their rules: read-only starts nest (an inner guard only counts,
// the outermost one ends the transaction), and a read-write start of a transaction already open raises
// EDatabaseError from the constructor. The connection must outlive the guard. Scoped, not copyable, not
// thread-safe.
//
//   TTransacaoLeitura t(conn);   // StartTransactionRO(1)
//   dm.Executar();               // an exception: RollBackRO(1)
//   t.Confirmar();               // CommitRO(1)
template <bool SomenteLeitura> class TTransacaoEscopo {
public:
    explicit TTransacaoEscopo(TnSQLConnection& conn, int n = 1) : conn_(conn), n_(n) {
        if constexpr (SomenteLeitura)
            conn_.StartTransactionRO(n_);
        else
            conn_.StartTransaction(n_);
    }
    // Rolls back unless Confirmar() or Desfazer() ran. Never throws: a failing rollback is swallowed, as the
    // exception that ended the scope is the one that counts.
    ~TTransacaoEscopo() {
        if (!aberta_)
            return;
        try {
            Desfazer();
        } catch (...) {
        }
    }
    TTransacaoEscopo(const TTransacaoEscopo&) = delete;
    TTransacaoEscopo& operator=(const TTransacaoEscopo&) = delete;

    // Commits the transaction; raises the connection's EDatabaseError when the commit fails (the destructor then
    // does nothing more). A second call does nothing.
    void Confirmar() {
        if (!aberta_)
            return;
        aberta_ = false;
        if constexpr (SomenteLeitura)
            conn_.CommitRO(n_);
        else
            conn_.Commit(n_);
    }
    // Rolls the transaction back now. A second call, or one after Confirmar(), does nothing.
    void Desfazer() {
        if (!aberta_)
            return;
        aberta_ = false;
        if constexpr (SomenteLeitura)
            conn_.RollBackRO(n_);
        else
            conn_.RollBack(n_);
    }

private:
    TnSQLConnection& conn_;
    int n_;
    bool aberta_ = true;
};

// Read-only transaction n (StartTransactionRO / CommitRO / RollBackRO) for a scope.
using TTransacaoLeitura = TTransacaoEscopo<true>;
// Read-write transaction n (StartTransaction / Commit / RollBack) for a scope.
using TTransacaoEscrita = TTransacaoEscopo<false>;

} // namespace ks
