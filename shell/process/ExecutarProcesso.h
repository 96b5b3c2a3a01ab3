#pragma once

namespace ks {

class TnDMPowerParam;

// The shell's run of a process whose panel values are written, inside the read snapshot of the Session's connection
// (TnSQLConnection::IniciarLeituraDaExecucao; a run inside a run shares its caller's): Validar(), then Executar()
// inside read-write transaction 1 of the Session's connection, committed when Executar returns and rolled back when an
// exception passes (the exception goes on). No transaction is opened when the process set NaoCriarTrans, when the
// Session has no connection, or when transaction 1 is already open (a process run by another one joins its caller's).
// A run cancelled before Executar raises ECancelado instead of starting it.
void ExecutarProcesso(TnDMPowerParam& processo);

} // namespace ks
