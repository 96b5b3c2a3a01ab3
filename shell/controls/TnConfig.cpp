#include "shell/controls/TnConfig.h"

#include "shell/db/TnSQLConnection.h"

namespace ks {

bool TnConfig::GerarEFDMemoria(TnSQLConnection& conn) {
    auto cur = conn.Abrir("select GERAREFDMEMORIA from OPCAOSISTEMA order by CODIGOOPCAO");
    return cur->Proximo() && cur->Valor(0).AsIntegerDef(0) == 1;
}

} // namespace ks
