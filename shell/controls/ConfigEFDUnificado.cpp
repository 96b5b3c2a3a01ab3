#include "shell/controls/ConfigEFDUnificado.h"

#include "shell/db/TnSQLConnection.h"

namespace ks {

void ConfigEFDUnificado::Carregar(TnSQLConnection& conn, int64_t empresa, TDateTime data) {
    *this = ConfigEFDUnificado();
    auto cur = conn.Abrir("select EMPRESASOCIAOSTENSIVA, INDNATPESSOAJURID, INDATIVPREPOND, CODIGOPLANOREFER "
                          "from CFGEFDUNIFICADO where CODIGOEMPRESA = :pEmpresa and DATAINICIO <= :pData "
                          "order by DATAINICIO desc",
                          {Variant(empresa), Variant(data)});
    if (!cur->Proximo())
        return;
    possui_ = true;
    sociaOstensiva_ = cur->Valor(0).AsIntegerDef(0) == 1;
    indNatPJ_ = static_cast<int>(cur->Valor(1).AsIntegerDef(0));
    indAtiv_ = static_cast<int>(cur->Valor(2).AsIntegerDef(0));
    planoRefer_ = cur->Valor(3).AsIntegerDef(0);
}

bool GerarBlocosLucroPresumidoAteJunho2012(int64_t, TDateTime dataFinal) {
    return dataFinal.DateOf() < TDateTime::EncodeDate(2012, 7, 1);
}

} // namespace ks
