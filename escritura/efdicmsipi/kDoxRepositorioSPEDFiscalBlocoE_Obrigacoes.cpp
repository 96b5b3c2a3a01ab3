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
