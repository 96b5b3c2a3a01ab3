#include "shell/controls/ControleSSIMPLESFederal.h"

#include "shell/db/TnSQLConnection.h"

namespace ks {

bool ControleSSIMPLESFederal::ProcurarDataOpcao(int64_t empresa, TDateTime, TDateTime fim) {
    fim = fim.DateOf();
    if (empresa == empresa_ && fim == fim_)
        return optante_;
    auto cur = conn_.Abrir("SELECT OPTANTE FROM OPCAOSSIMPLESFEDERAL WHERE CODIGOEMPRESA = :pCodigoEmpresa AND "
                           "DATAOPCAO <= :pDataFinal ORDER BY DATAOPCAO DESC",
                           {empresa, fim});
    optante_ = cur->Proximo() && cur->Valor(0).AsIntegerDef(0) == 1;
    empresa_ = empresa;
    fim_ = fim;
    return optante_;
}

} // namespace ks
