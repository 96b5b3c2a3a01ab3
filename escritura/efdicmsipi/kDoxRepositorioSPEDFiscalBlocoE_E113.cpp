// The block E texts of the documents behind the other operations of a state's apuração (E113), from the state's
// own table of additional information.
#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"

namespace kdox {

namespace {

// The states with a table of additional information of their own; BA's documents are kept in SP's table. GO and MG
// keep their documents in the order they were typed (SEQINFADIC) across the rows of one date; SC leaves out a
// document whose product is unknown.
struct TTabelaInfAdicional {
    const char* uf;
    const char* tabela;
    bool porSeqInfAdic = false;
    bool soProdutoConhecido = false;
};

constexpr TTabelaInfAdicional kTabelasInfAdicional[] = {
    {"MT", "INFADICAPURACAOICMSMT"},
    {"GO", "INFADICAPURACAOICMSGO", true},
    {"MG", "INFADICAPURACAOICMSMG", true},
    {"MS", "INFADICAPURACAOICMSMS"},
    {"PE", "INFADICAPURACAOICMSPE"},
    {"PR", "INFADICAPURACAOICMSPR"},
    {"RJ", "INFADICAPURACAOICMSRJ"},
    {"RO", "INFADICAPURACAOICMSRO"},
    {"RS", "INFADICAPURACAOICMSRS"},
    {"RN", "INFADICAPURACAOICMSRN"},
    {"DF", "INFADICAPURACAOICMSDF"},
    {"CE", "INFADICAPURACAOICMSCE"},
    {"SC", "INFADICAPURACAOICMSSC", false, true},
    {"SP", "INFADICAPURACAOICMSSP"},
    {"BA", "INFADICAPURACAOICMSSP"},
};

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE113InfAdicionais(const TContextoBlocoE& ctx) {
    TTabelaInfAdicional t{"", "INFADICAPURACAOICMSOUTROS"};
    for (const auto& e : kTabelasInfAdicional)
        if (ctx.UF == e.uf)
            t = e;
    return std::string("select I.CODIGOOPERACAOFIS, I.DATALCTOFIS, I.SEQ, I.SEQINFADIC, I.CODIGOPESSOA, "
                       "I.CODIGOMODELO, I.SERIE, I.SUBSERIE, I.NUMERONF, I.DATADOCUMENTO, I.CODIGOPRODUTO, "
                       "P.REFERENPRODUTO, I.VALORAJUSTE, I.CHAVENFE from ") +
           t.tabela + (t.soProdutoConhecido ? " I join" : " I left join") +
           " PRODUTO P on P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CODIGOPRODUTO = I.CODIGOPRODUTO where "
           "I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = :pCodigoEstab and I.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal order by I.CODIGOOPERACAOFIS, I.DATALCTOFIS, " +
           (t.porSeqInfAdic ? "I.SEQINFADIC, I.SEQ" : "I.SEQ, I.SEQINFADIC");
}

} // namespace kdox
