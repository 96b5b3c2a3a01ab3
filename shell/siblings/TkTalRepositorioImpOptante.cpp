#include "shell/siblings/TkTalRepositorioImpOptante.h"

#include "shell/db/TnSQLConnection.h"

namespace ks {

TOpcaoImpostoICMS TkTalRepositorioImpOptante::CarregarOpcaoICMS(TnSQLConnection& conn, int codigoEmpresa,
                                                                int codigoEstab, TDateTime data, const std::string&) {
    auto c = conn.Abrir("select CODIGOIMPOSTOICMS, VARIACAOIMPOSTOICMS from OPCAOICMSOUTROS where CODIGOEMPRESA = "
                        ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAICMSOUTROS <= :pData order by "
                        "DATAICMSOUTROS desc",
                        {codigoEmpresa, codigoEstab, data.DateOf()});
    TOpcaoImpostoICMS r;
    if (c->Proximo()) {
        r.codigoImposto = static_cast<int>(c->Valor(0).AsIntegerDef(0));
        r.variacaoImposto = static_cast<int>(c->Valor(1).AsIntegerDef(0));
    }
    return r;
}

} // namespace ks
