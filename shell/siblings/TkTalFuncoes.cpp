#include "shell/siblings/TkTalFuncoes.h"

#include "shell/db/TnSQLConnection.h"

namespace ks {

bool TkTalFuncoes::DeveGerarRegistrosC18XSpedFis(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab, TDateTime) {
    auto c = conn.Abrir("select GERARC18X from CFGSPEDFIS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
                        ":pCodigoEstab",
                        {codigoEmpresa, codigoEstab});
    return c->Proximo() && c->Valor(0).AsIntegerDef(0) == 1;
}

bool TkTalFuncoes::DeveGerarRegistrosC18XSpedFisRJ(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab,
                                                   TDateTime data) {
    return DeveGerarRegistrosC18XSpedFis(conn, codigoEmpresa, codigoEstab, data);
}

} // namespace ks
