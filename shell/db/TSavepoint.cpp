#include "shell/db/TSavepoint.h"

#include <cstdint>

#include "shell/db/TConexaoFisica.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

TSavepoint::TSavepoint(TnSQLConnection& conn, int n)
    // Names only need to differ between the savepoints alive at once in one transaction, which live at different
    // addresses; a released one's name may come back later without harm.
    : fisica_(&conn.FisicaRW(n)), nome_("KSP" + std::to_string(reinterpret_cast<std::uintptr_t>(this))) {
    fisica_->ExecutarDireto("SAVEPOINT " + nome_);
}

TSavepoint::~TSavepoint() {
    try {
        RollBack();
    } catch (...) {
        // Nothing sensible to do in a destructor: the transaction itself reports the failure on its next statement.
    }
}

void TSavepoint::Release() {
    if (!ativo_)
        return;
    ativo_ = false;
    fisica_->ExecutarDireto("RELEASE SAVEPOINT " + nome_);
}

void TSavepoint::RollBack() {
    if (!ativo_)
        return;
    ativo_ = false;
    fisica_->ExecutarDireto("ROLLBACK TO SAVEPOINT " + nome_);
    fisica_->ExecutarDireto("RELEASE SAVEPOINT " + nome_);
}

} // namespace ks
