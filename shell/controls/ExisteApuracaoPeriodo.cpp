#include "shell/controls/ExisteApuracaoPeriodo.h"

#include "shell/db/SQLRotinas.h"

namespace ks {

bool ExisteApuracaoPeriodo(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab, int tipoImposto, TDateTime inicio,
                           std::optional<TDateTime> fim) {
    const TDateTime ini = inicio.DateOf();
    const TDateTime fin = fim ? fim->DateOf() : ini;
    return PegarTemRegistro(conn, "PERIODOAPURADOFIS", "TIPOIMPOSTO",
                            "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"
                            " AND TIPOIMPOSTO = :pTipoImposto AND DATAINICIAL <= :pInicio"
                            " AND {IFNULL(DATAFINAL, DATAINICIAL)} >= :pFim",
                            {codigoEmpresa, codigoEstab, tipoImposto, ini, fin});
}

} // namespace ks
