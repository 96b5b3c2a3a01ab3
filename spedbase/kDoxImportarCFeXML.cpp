#include "spedbase/kDoxImportarCFeXML.h"

#include "shell/db/TnSQLConnection.h"

namespace kdox {

void TkDoxImportarCFeXMLCFOP::VerrificarCarregarCFOP(int64_t empresa, int64_t estab) {
    if (empresa == oldEmpresa_ && estab == oldEstab_)
        return;
    cfops_.clear();
    auto cur = conn_.Abrir("select CODIGOCFOP from CFOP where CODIGOEMPRESA = :pCODIGOEMPRESA and CODIGOESTAB = "
                           ":pCODIGOESTAB order by CODIGOCFOP",
                           {empresa, estab});
    while (cur->Proximo())
        cfops_.insert(cur->Valor(0).AsInteger());
    ++cargas_;
    processados_.clear();
    oldEmpresa_ = empresa;
    oldEstab_ = estab;
}

bool TkDoxImportarCFeXMLCFOP::GetEncontrarCFOP(int64_t empresa, int64_t estab, int64_t cfop) {
    VerrificarCarregarCFOP(empresa, estab);
    return cfops_.count(cfop) > 0;
}

bool TkDoxImportarCFeXMLCFOP::GetCFOPProcessada(int64_t cfop) {
    return !processados_.insert(cfop).second;
}

void TkDoxImportarCFeXMLCFOP::LimparChaveConfiguracao() {
    oldEmpresa_ = -1;
    oldEstab_ = -1;
}

} // namespace kdox
