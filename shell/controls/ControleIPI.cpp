#include "shell/controls/ControleIPI.h"

#include "shell/db/TnSQLConnection.h"

namespace ks {

bool GetApuraIPI(TnSQLConnection& conn, int64_t empresa, int64_t estab, TDateTime data) {
    auto cur = conn.Abrir("SELECT O.APURAIPI FROM OPCAOIPI O WHERE O.CODIGOEMPRESA = :pEMPRESA AND O.CODIGOESTAB = "
                          ":pESTAB AND O.DATAIPI = (SELECT MAX(X.DATAIPI) FROM OPCAOIPI X WHERE X.CODIGOEMPRESA = "
                          ":pEMPRESA AND X.CODIGOESTAB = :pESTAB AND X.DATAIPI <= :pDATA)",
                          {empresa, estab, data.DateOf()});
    return cur->Proximo() && !cur->Valor(0).IsNull() && cur->Valor(0).AsIntegerDef(0) == 1;
}

} // namespace ks
