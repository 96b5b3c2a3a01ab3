#include "shell/fiscal/VencimentoImposto.h"

#include "shell/db/TnSQLConnection.h"

namespace ks {

namespace {

bool EhFeriado(TnSQLConnection& conn, int32_t tabela, TDateTime data) {
    auto c = conn.Abrir("select 1 from FERIADO where CODIGOTABFERIADO = :pTabela and DATAFERIADO = :pData",
                        {Variant(tabela), Variant(data.DateOf())});
    return c->Proximo();
}

} // namespace

TDateTime PegarDiaUtil(TnSQLConnection& conn, int32_t codigoTabFeriado, TDateTime data, bool antecipar) {
    TDateTime d = data.DateOf();
    // A holiday table covers a handful of days a year: a month of non-working days in a row means a broken table,
    // and the date is then left where the walk stopped rather than looping.
    for (int passo = 0; passo < 31; ++passo) {
        // Serial 1 (31/12/1899) was a Sunday: 1 Sunday ... 7 Saturday.
        const int dia = static_cast<int>((static_cast<int64_t>(d.Value()) - 1) % 7) + 1;
        if (dia != 1 && dia != 7 && !EhFeriado(conn, codigoTabFeriado, d))
            break;
        d = d.IncDay(antecipar ? -1 : 1);
    }
    return d;
}

TDateTime CalcularDataVencimento(TnSQLConnection& conn, int32_t codigoTabFeriado, int32_t codigoImposto,
                                 int32_t variacaoImposto, TDateTime dataReferencia) {
    auto c = conn.Abrir("select DIAVENCIMENTO, MESESVENCIMENTO, ANTECIPAVENCIMENTO from IMPOSTO where CODIGOIMPOSTO "
                        "= :pCodigo and VARIACAOIMPOSTO = :pVariacao",
                        {Variant(codigoImposto), Variant(variacaoImposto)});
    if (!c->Proximo())
        return {};
    const int64_t dia = c->Valor(0).AsIntegerDef(0);
    if (dia <= 0)
        return {};
    const int64_t meses = c->Valor(1).AsIntegerDef(0);
    const bool antecipar = c->Valor(2).AsIntegerDef(0) == 1;
    int64_t mes = static_cast<int64_t>(dataReferencia.Year()) * 12 + (dataReferencia.Month() - 1) + meses;
    const int ano = static_cast<int>(mes / 12);
    const int m = static_cast<int>(mes % 12) + 1;
    const TDateTime fimMes = TDateTime::EncodeDate(ano, m, 1).EndOfMonth();
    const int diaValido = static_cast<int>(dia) > fimMes.Day() ? fimMes.Day() : static_cast<int>(dia);
    return PegarDiaUtil(conn, codigoTabFeriado, TDateTime::EncodeDate(ano, m, diaValido), antecipar);
}

} // namespace ks
