// The SQL texts of the obligations to pay (E116) that come from the state apurações.
#include <algorithm>

#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"

namespace kdox {

namespace {

// The states whose E116 rows are read from the debits their own apuração recorded, with the origin key of that
// apuração and what else the state asks of the debits.
struct TDebitosEstado {
    const char* uf;
    const char* origem;
    const char* filtro;
};

constexpr TDebitosEstado kDebitosEstados[] = {
    {"BA", "FI-ICMSBADMA", ""},  {"MG", "FI-ICMSMGDAPI", " and (D.CODOBRIGACAO is null or D.CODOBRIGACAO = 0)"},
    {"MS", "FI-ICMSMSGIA", ""},  {"MT", "FI-ICMSMTGIA", ""},
    {"RJ", "FI-ICMSRJGIA", ""},  {"RN", "FI-ICMSRNGIM", " and D.CODIGOIMPOSTO not in (1220, 1225, 5415, 5420)"},
    {"SE", "FI-ICMSSE2016", ""},
};

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE116DebitoEstadualEstado(const TContextoBlocoE& ctx) {
    const auto e = std::find_if(std::begin(kDebitosEstados), std::end(kDebitosEstados),
                                [&](const auto& d) { return ctx.UF == d.uf; });
    if (e == std::end(kDebitosEstados))
        return {};
    return std::string("select D.VALORDEBITO, D.DATAVENCIMENTO, D.CODIGOIMPOSTO, D.VARIACAOIMPOSTO, "
                       "I.CODIGOIMPOSTODCTF, I.VARIACAOIMPOSTODCTF, D.TAG, D.OBSERVDEBITO from DEBITOESTADUAL D "
                       "left join IMPOSTO I on I.CODIGOIMPOSTO = D.CODIGOIMPOSTO and I.VARIACAOIMPOSTO = "
                       "D.VARIACAOIMPOSTO where D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOESTAB = :pCodigoEstab "
                       "and D.DATALCTOCTR between :pDataInicial and :pDataFinal and D.CHAVEORIGEM = '") +
           e->origem + "'" + e->filtro +
           " order by D.DATAVENCIMENTO, D.CODIGOIMPOSTO, D.VARIACAOIMPOSTO, D.DATALCTOCTR, D.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE116RJOutrasOperacoes() {
    return "select ORIGEMDADO, VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMSRJ where CODIGOEMPRESA = :pCodigoEmpresa "
           "and CODIGOESTAB = :pCodigoEstab and CODIGOOPERACAOFIS = :pOperacaoFis and DATALCTOFIS between "
           ":pDataInicial and :pDataFinal order by DATALCTOFIS, SEQ";
}

} // namespace kdox

namespace kdox {

namespace {

// The RS annex rows of the period (alias T).
constexpr const char* kAnexosRSPeriodo =
    " from TOTALICMSRSANEXOS T where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and "
    "T.DATALCTOFIS between :pDataInicial and :pDataFinal";

// The RS ICMS option (alias O) in force on the date column `data`.
std::string OpcaoRSVigente(const std::string& data) {
    return "OPCAOICMS O on O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab and O.SIGLAESTADO = "
           "'RS' and O.DATAOPCAO = (select max(O2.DATAOPCAO) from OPCAOICMS O2 where O2.CODIGOEMPRESA = "
           "O.CODIGOEMPRESA and O2.CODIGOESTAB = O.CODIGOESTAB and O2.SIGLAESTADO = 'RS' and O2.DATAOPCAO <= " +
           data + ")";
}

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE116RSAnexoIV() {
    return std::string("select T.DATAINICIAL, T.DATAVENCIMENTO, T.VALORDEVIDO, T.VALORPAGO") + kAnexosRSPeriodo +
           " and T.TIPOANEXO = 4 and cast(T.VALORPAGO - T.VALORDEVIDO as numeric(18,2)) > 0 order by T.TIPOANEXO, "
           "T.DATALCTOFIS, T.CODIGOANEXO, T.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE116RSAnexoVIII() {
    return std::string("select T.DATALCTOFIS, T.DATAVENCIMENTO, T.PGTOICMSPROPRIO, T.ICMSPROPRIO, T.TIPOAPURACAO") +
           kAnexosRSPeriodo +
           " and T.TIPOANEXO = 8 and (T.PGTOICMSPROPRIO > 0 or T.ICMSPROPRIO > 0) order by T.TIPOANEXO, "
           "T.DATALCTOFIS, T.CODIGOANEXO, T.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE116RSAnexoIXOutrasOperacoes() {
    return "select O.CODIGOIMPOSTO CODIGOIMPOSTOICMS, T.ICMSPROPRIO VL_OR, T.DATALCTOFIS from TOTALICMSRSANEXOS T "
           "join " +
           OpcaoRSVigente("T.DATALCTOFIS") +
           " where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and T.TIPOANEXO = 9 and T.ICMSPROPRIO > 0 and {IFNULL(T.ORIGEMDADO, 0)} "
           "<> 9 order by T.DATALCTOFIS, T.CODIGOANEXO, T.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE116RSAnexoIXOutrasOpeAgrupado() {
    return "select O.CODIGOIMPOSTO CODIGOIMPOSTOICMS, cast(sum(OO.VALOROUTRAOPERACAOFIS) as numeric(18,2)) VL_OR, "
           "OO.DATALCTOFIS from OUTRAOPERACAOICMS OO join " +
           OpcaoRSVigente("OO.DATALCTOFIS") +
           " where OO.CODIGOEMPRESA = :pCodigoEmpresa and OO.CODIGOESTAB = :pCodigoEstab and OO.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and OO.VALOROUTRAOPERACAOFIS > 0 and OO.CODIGOOPERACAOFIS in (73020, "
           "73070) group by O.CODIGOIMPOSTO, OO.DATALCTOFIS order by OO.DATALCTOFIS, O.CODIGOIMPOSTO";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSqlLctoCompleICMSDevidoImportacao() {
    // ORIGEM keeps the complements before the other operations, each part in date order, on both drivers.
    return "select 0 ORIGEM, L.DATALCTOFIS, cast(sum(L.VALORCOMPL) as numeric(14,2)) VALORCOMPL from "
           "LCTOFISENTCOMPL L where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and "
           "L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CODIGOOPERACAOFIS in (660, 15241) group by "
           "L.DATALCTOFIS union all select 1 ORIGEM, O.DATALCTOFIS, cast(sum(O.VALOROUTRAOPERACAOFIS) as "
           "numeric(14,2)) VALORCOMPL from OUTRAOPERACAOICMS O where O.CODIGOEMPRESA = :pCodigoEmpresa and "
           "O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS between :pDataInicial and :pDataFinal and "
           "O.CODIGOOPERACAOFIS = 15014 group by O.DATALCTOFIS order by 1, 2";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE116APTotalICMS(const TContextoBlocoE& ctx) {
    // An operation the form's order does not list comes after the listed ones, in code order (both drivers alike).
    return "select O.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, T.VALORTOTAL from OPERACAOFIS O left join "
           "OPERACAOFISORDEM OPO on OPO.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and OPO.COMPETENCIA = "
           ":pCompetenciaVal and OPO.VERSAOVALIDADOR = :pVersaoVal join TOTALICMS" +
           SufixoTabelaOpcaoICMS(ctx) +
           " T on T.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = "
           ":pCodigoEstab and T.DATATOTAL = :pDataTotal where O.CODIGOOPERACAOFIS between :pOperacaoInicial and "
           ":pOperacaoFinal and T.VALORTOTAL <> 0 order by case when OPO.ORDEM is null then 1 else 0 end, OPO.ORDEM, "
           "O.CODIGOOPERACAOFIS, T.SEQ";
}

} // namespace kdox
