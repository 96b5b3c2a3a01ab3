#include "shell/controls/ConfigEFDUnificado.h"

#include "shell/core/Text.h"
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

void TotalizaRegistroEFD0900::Carregar(TnSQLConnection& conn) {
    csts_.clear();
    auto cur = conn.Abrir("select CODIGOCST from CSTRECEITAEFD0900");
    while (cur->Proximo())
        csts_.insert(Trim(cur->Valor(0).AsString()));
}

bool TotalizaRegistroEFD0900::operator()(std::string_view cst) const {
    return csts_.count(Trim(cst)) > 0;
}

bool GerarBlocosLucroPresumidoAteJunho2012(int64_t, TDateTime dataFinal) {
    return dataFinal.DateOf() < TDateTime::EncodeDate(2012, 7, 1);
}

} // namespace ks
