#include "shell/process/ExecutarProcesso.h"

#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {

void ExecutarProcesso(TnDMPowerParam& processo) {
    Session& s = processo.GetSession();
    // One snapshot from the first read of the run (the validation's) to its last, so that a change committed by
    // another workstation meanwhile is seen by none of the run's blocks rather than by some.
    TLeituraDaExecucao leitura(s.TemConexao() ? &s.Conexao() : nullptr);
    processo.Validar();
    s.Cancelamento().Verificar();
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
