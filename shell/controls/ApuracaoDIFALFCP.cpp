#include "shell/controls/ApuracaoDIFALFCP.h"

#include <algorithm>

#include "shell/core/Errors.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

bool EhPeriodoNovaApuracaoDIFALFCP(TnSQLConnection& conn, TDateTime inicio) {
    const Variant v = PegarValorCampo(conn, "CFGAPURACAODIFALFCP", "NOVAAPURACAO",
                                      "DATAINICIAL <= :pInicio order by DATAINICIAL desc", {inicio.DateOf()});
    return !v.IsNull() && v.AsInteger() == 1;
}

std::string PegarSufixoTabelaOpcaoICMS(TnSQLConnection& conn, const std::string& uf, int /*codigoEmpresa*/,
                                       int /*codigoEstab*/, TDateTime /*data*/) {
    const Variant v = PegarValorCampo(conn, "SUFIXOOPCAOICMS", "SUFIXO", "SIGLAESTADO = :pUf", {uf});
    const std::string sufixo = v.IsNull() ? std::string("OUTROS") : v.AsString();
    if (sufixo.empty() || !std::all_of(sufixo.begin(), sufixo.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        throw Exception("Sufixo de tabela de opção ICMS inválido para o estado " + uf + ": '" + sufixo + "'");
    return sufixo;
}

bool EhOptanteICMSProprio(TnSQLConnection& conn, const std::string& uf, int codigoEmpresa, int codigoEstab,
                          TDateTime data) {
    const std::string s = PegarSufixoTabelaOpcaoICMS(conn, uf, codigoEmpresa, codigoEstab, data);
    const Variant v = PegarValorCampo(conn, "OPCAOICMS" + s, "APURAICMS" + s,
                                      "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAICMS" +
                                          s + " <= :pData order by DATAICMS" + s + " desc",
                                      {codigoEmpresa, codigoEstab, data.DateOf()});
    return !v.IsNull() && v.AsString() == "1";
}

namespace {

bool EhDiaUtil(TnSQLConnection& conn, int codigoTabFeriado, TDateTime d) {
    // Serial 1 (31/12/1899) was a Sunday; the serial modulo 7 gives the day of the week.
    const int semana = static_cast<int>(static_cast<long long>(d.Value()) % 7);
    if (semana == 0 || semana == 1) // Saturday (0) or Sunday (1)
        return false;
    return !PegarTemRegistro(conn, "FERIADO", "DATAFERIADO", "CODIGOTABFERIADO = :pTab and DATAFERIADO = :pData",
                             {codigoTabFeriado, d});
}

} // namespace

TDateTime CalcularDataVencimento(TnSQLConnection& conn, int codigoTabFeriado, int codigoImposto, int variacaoImposto,
                                 TDateTime referencia, bool antecipar, int mesesPadrao) {
    const Variant regra =
        PegarValorCampo(conn, "IMPOSTO", "DIAVENCIMENTO;MESESVENCIMENTO",
                        "CODIGOIMPOSTO = :pCodigo and VARIACAOIMPOSTO = :pVariacao", {codigoImposto, variacaoImposto});
    if (regra.IsNull())
        return TDateTime();
    const Variant dia = regra.AsArray().at(0), meses = regra.AsArray().at(1);
    if (dia.IsNull() || dia.AsInteger() <= 0)
        return TDateTime();
    const TDateTime mes = referencia.StartOfMonth().IncMonth(meses.IsNull() ? mesesPadrao : int(meses.AsInteger()));
    const int ultimo = mes.EndOfMonth().Day();
    TDateTime d = TDateTime::EncodeDate(mes.Year(), mes.Month(), std::min<int>(int(dia.AsInteger()), ultimo));
    // A year without working days does not exist; the bound only keeps a broken holiday table from looping.
    for (int i = 0; i < 366 && !EhDiaUtil(conn, codigoTabFeriado, d); ++i)
        d = d.IncDay(antecipar ? -1 : 1);
    return d;
}

} // namespace ks
