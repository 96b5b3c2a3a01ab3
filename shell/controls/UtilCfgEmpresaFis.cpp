#include "shell/controls/UtilCfgEmpresaFis.h"

#include "shell/db/TnSQLConnection.h"

namespace ks {

void UtilCfgEmpresaFis::Ler(int64_t empresa) {
    if (empresa == empresa_)
        return;
    pisCofinsCsll_ = retido_ = false;
    auto cur = conn_.Abrir("SELECT USAPGTOSAIRETPISCOFINSCSLL, USAPGTOSAIRETIDO FROM CFGEMPRESAGEM WHERE "
                           "CODIGOEMPRESA = :pCodigoEmpresa",
                           {empresa});
    if (cur->Proximo()) {
        pisCofinsCsll_ = cur->Valor(0).AsIntegerDef(0) == 1;
        retido_ = cur->Valor(1).AsIntegerDef(0) == 1;
    }
    empresa_ = empresa;
}

bool UtilCfgEmpresaFis::GetUsaPgtoSaiRetPisCofinsCsll(int64_t empresa) {
    Ler(empresa);
    return pisCofinsCsll_;
}

bool UtilCfgEmpresaFis::GetUsaPgtoSaiRetido(int64_t empresa) {
    Ler(empresa);
    return retido_;
}

} // namespace ks
