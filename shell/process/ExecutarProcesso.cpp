#include "shell/process/ExecutarProcesso.h"

#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {

void ExecutarProcesso(TnDMPowerParam& processo) {
    processo.Validar();
    Session& s = processo.GetSession();
    TnSQLConnection* con = (!processo.GetNaoCriarTrans() && s.TemConexao()) ? &s.Conexao() : nullptr;
    if (!con || con->InTransaction(1)) {
        processo.Executar();
        return;
    }
    con->StartTransaction(1);
    try {
        processo.Executar();
    } catch (...) {
        con->RollBack(1);
        throw;
    }
    con->Commit(1);
}

} // namespace ks
