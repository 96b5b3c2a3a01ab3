#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "shell/core/Text.h"

namespace kdox {

namespace {

constexpr std::array<std::string_view, 27> kEstados = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                       "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                       "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// The states whose totals table has a table of their own in this system.
constexpr std::array<std::string_view, 2> kEstadosComTabelaPropria = {"MS", "RS"};

// The states whose ICMS totals carry SEQ and VALORTEXTO.
constexpr std::array<std::string_view, 16> kEstadosComSeq = {"SC", "RS", "AL", "CE", "SP", "PB", "MG", "RJ",
                                                             "RO", "MA", "GO", "PE", "AP", "ES", "MS", "DF"};

template <size_t N> bool Contem(const std::array<std::string_view, N>& lista, const std::string& uf) {
    return std::find(lista.begin(), lista.end(), uf) != lista.end();
}

// The validity of an adjustment row `aj` on the date column `data`.
std::string Vigente(const std::string& aj, const std::string& data) {
    return aj + ".DATAINICIAL <= " + data + " and " + aj + ".DATAFINAL >= " + data;
}

// The adjustment-table condition on the context's state (a state from the fixed list, or no state at all).
std::string PadraoEstado(const TContextoBlocoE& ctx, const std::string& aj) {
    return aj + ".SIGLAESTADO like '%" + ctx.UF + "%'";
}

constexpr const char* kPeriodoLancamento =
    "CODIGOEMPRESA = :pCodigoEmpresa and {A}.CODIGOESTAB = :pCodigoEstab and {A}.DATALCTOFIS between :pDataInicial "
    "and :pDataFinal";

// The run's company, establishment and period on the entry-dated table of alias `a`.
std::string FiltroPeriodo(const std::string& a) {
    std::string s = a + "." + kPeriodoLancamento;
    for (size_t p; (p = s.find("{A}")) != std::string::npos;)
        s.replace(p, 3, a);
    return s;
}

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::UFValida(const std::string& uf) {
    const std::string u = ks::UpperCase(ks::Trim(uf));
    return Contem(kEstados, u) ? u : std::string();
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::SufixoTabelaOpcaoICMS(const TContextoBlocoE& ctx) {
    return Contem(kEstadosComTabelaPropria, ctx.UF) ? ctx.UF : std::string();
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::MontarFiltroOperacao(std::span<const int32_t> codigos) {
    std::string r;
    for (int32_t c : codigos) {
        if (!r.empty())
            r += ", ";
        r += std::to_string(c);
    }
    return r;
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLTotalICMS(const TContextoBlocoE& ctx) {
    std::string s = "select CODIGOOPERACAOFIS, VALORTOTAL ";
    s += Contem(kEstadosComSeq, ctx.UF) ? ", SEQ, VALORTEXTO"
                                        : ", cast(-2 as integer) SEQ, cast('' as Varchar(25)) VALORTEXTO";
    s += " from TOTALICMS" + SufixoTabelaOpcaoICMS(ctx) +
         " where CODIGOEMPRESA = :pCODIGOEMPRESA and CODIGOESTAB = :pCODIGOESTAB and DATATOTAL between :pDATAINCIAL "
         "and :pDATAFINAL";
    if (ctx.UF == "PI")
        s += " and not (CODIGOOPERACAOFIS in (1599, 1600, 1601, 1602, 1605, 1606, 1610, 1617))";
    return s;
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLTotalICMSPeriodo(const TContextoBlocoE& ctx) {
    return "select distinct CODIGOEMPRESA, CODIGOESTAB, DATATOTAL from TOTALICMS" + SufixoTabelaOpcaoICMS(ctx) +
           " where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATATOTAL between "
           ":pDataInicial and :pDataFinal order by DATATOTAL";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLComplementares(std::span<const int32_t> operacoes) {
    const std::string lista =
        operacoes.empty() ? std::string() : " and L.CODIGOOPERACAOFIS in (" + MontarFiltroOperacao(operacoes) + ")";
    auto parte = [&](const char* tabela) {
        return std::string("select L.CODIGOOPERACAOFIS, cast(sum(L.VALORCOMPL) as numeric(14,2)) VALORCOMPL from ") +
               tabela + " L where " + FiltroPeriodo("L") + lista + " group by L.CODIGOOPERACAOFIS";
    };
    return parte("LCTOFISENTCOMPL") + " union all " + parte("LCTOFISSAICOMPL");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLOutraOpeICMS(const TContextoBlocoE& ctx,
                                                                 std::span<const int32_t> operacoes,
                                                                 bool porOperacaoSPED) {
    const std::string f = porOperacaoSPED ? "OI.CODIGOOPERACAOFISSPED" : "OI.CODIGOOPERACAOFIS";
    const bool agrupa = ctx.UF == "BA" || ctx.UF == "RO";
    const std::string codigo = "cast({concat('" + ctx.UF + "', AJ.CODIGOAJUSTE)} as varchar(22))";
    std::string s = "select " + f + " OPERACAO, OI.OBSERVOUTRAOPERACAOFIS, " +
                    (agrupa ? "cast(sum(OI.VALOROUTRAOPERACAOFIS) as numeric(14,2))" : "OI.VALOROUTRAOPERACAOFIS") +
                    " VALOROUTRAOPERACAOFIS, O.DESCROPERACAOFIS, " + codigo + " CODIGOAJUSTE";
    if (!agrupa)
        s += ", OI.CODIGOOPERACAOFIS, OI.DATALCTOFIS, OI.SEQ, OI.NUMERODOCUMENTO, OI.NUMEROPROCESSO, "
             "OI.ORIGEMPROCESSO, OI.DESCRPROCESSO, OI.COMPLEMENTO, OI.CODIGOOPERACAOFISSPED, OI.CODIGOANEXO, "
             "OI.CODIGOAPURACAO";
    s += " from OUTRAOPERACAOICMS OI join OPERACAOFIS O on O.CODIGOOPERACAOFIS = " + f +
         " join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = " + f + " and AJ.TIPOAJUSTE in (2, 15) and " +
         Vigente("AJ", "OI.DATALCTOFIS") + " and " + PadraoEstado(ctx, "AJ") + " where " + FiltroPeriodo("OI");
    if (ctx.UF == "MG")
        s += " and OI.CODIGOOPERACAOFIS not in (23456, 23457)";
    if (!operacoes.empty())
        s += " and " + f + " in (" + MontarFiltroOperacao(operacoes) + ")";
    if (agrupa)
        return s + " group by OI.CODIGOOPERACAOFISSPED, OI.OBSERVOUTRAOPERACAOFIS, O.DESCROPERACAOFIS, "
                   "AJ.CODIGOAJUSTE order by OI.CODIGOOPERACAOFISSPED, OI.OBSERVOUTRAOPERACAOFIS, "
                   "O.DESCROPERACAOFIS, AJ.CODIGOAJUSTE";
    return s + " order by O.CODIGOOPERACAOFIS, " + codigo + ", OI.DATALCTOFIS, OI.SEQ" +
           (ctx.UF == "RN" ? ", OI.VALOROUTRAOPERACAOFIS" : "");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLOutraOpeICMSOUTROS(bool porOperacaoSPED) {
    const std::string f = porOperacaoSPED ? "CODIGOOPERACAOFISSPED" : "CODIGOOPERACAOFIS";
    return "select OI." + f +
           ", OI.OBSERVOUTRAOPERACAOFIS, OI.VALOROUTRAOPERACAOFIS, O.DESCROPERACAOFIS, OI.CODIGOOPERACAOFISSPED "
           "CODIGOAJUSTE, OI.DATALCTOFIS, OI.SEQ, OI.NUMEROPROCESSO, OI.ORIGEMPROCESSO, OI.NUMERODOCUMENTO, "
           "OI.DESCRPROCESSO, OI.COMPLEMENTO from OUTRAOPERACAOFIS OI join OPERACAOFIS O on O.CODIGOOPERACAOFIS = OI." +
           f + " where " + FiltroPeriodo("OI") + " order by OI.CODIGOOPERACAOFIS, OI.DATALCTOFIS, OI.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE116OutrosDebitoEstadual() {
    return "select VALORDEBITO, DATAVENCIMENTO, CODIGOIMPOSTO, VARIACAOIMPOSTO from DEBITOESTADUAL where "
           "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOCTR between :pDataInicial "
           "and :pDataFinal order by DATALCTOCTR, SEQ";
}

namespace {
// The documents of the other operations kept in `tabela` (a fixed name), in the order the range writers walk them.
std::string InfAdicionais(const std::string& tabela) {
    return "select I.CODIGOOPERACAOFIS, I.DATALCTOFIS, I.SEQ, I.SEQINFADIC, I.CODIGOPESSOA, I.CODIGOMODELO, I.SERIE, "
           "I.SUBSERIE, I.NUMERONF, I.DATADOCUMENTO, I.CODIGOPRODUTO, P.REFERENPRODUTO, I.VALORAJUSTE, I.CHAVENFE "
           "from " +
           tabela +
           " I left join PRODUTO P on P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CODIGOPRODUTO = I.CODIGOPRODUTO where " +
           FiltroPeriodo("I") + " order by I.CODIGOOPERACAOFIS, I.DATALCTOFIS, I.SEQ, I.SEQINFADIC";
}
} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE113OutrosInfAdicionais() {
    return InfAdicionais("INFADICAPURACAOICMSOUTROS");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE240InfAdicionais() {
    return InfAdicionais("INFADICAPURACAOICMSST");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE110RS(const TContextoBlocoE&) {
    auto parte = [](const char* lado) {
        return "select L.CODIGOOPERACAOFIS, L.VALORCOMPL from LCTOFIS" + std::string(lado) +
               "COMPL L join OPERACAOFIS O on O.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS and O.LANCAOPECOMPL = '1' "
               "where " +
               FiltroPeriodo("L") +
               " and exists (select 1 from OPERACAOFISAJUSTE J where J.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS and "
               "J.TIPOAJUSTE = 1 and " +
               Vigente("J", "L.DATALCTOFIS") + " and J.SIGLAESTADO like '%RS%')";
    };
    return "select cast(sum(VALORCOMPL) as numeric(14,2)) VALORCOMPL, CODIGOOPERACAOFIS from (" + parte("SAI") +
           " union all " + parte("ENT") + ") X group by CODIGOOPERACAOFIS order by CODIGOOPERACAOFIS";
}

// ---- Structured adjustment codes ----

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLTotalDebitosEspeciais(const TContextoBlocoE& ctx,
                                                                          std::span<const int32_t> operacoes) {
    return "select cast(sum(VALORTOTAL) as numeric(14,2)) VALOR from TOTALICMS" + SufixoTabelaOpcaoICMS(ctx) +
           " where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATATOTAL between "
           ":pDataInicial and :pDataFinal and " +
           (operacoes.empty() ? std::string("1 = 0")
                              : "CODIGOOPERACAOFIS in (" + MontarFiltroOperacao(operacoes) + ")");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLAjustesDocumentosAutCod(const TContextoBlocoE& ctx,
                                                                            std::span<const char* const> padroes,
                                                                            const char* coluna) {
    std::string condicao;
    for (const char* p : padroes)
        condicao += std::string(condicao.empty() ? "" : " or ") + "CODIGOAJUSTE like '" + ctx.UF + p + "'";
    auto parte = [&](const char* lado) {
        return "select L.VALORCOMPL, cast({concat('" + ctx.UF +
               "', J.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE "
               "from LCTOFIS" +
               std::string(lado) +
               "COMPL L join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = "
               "L.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 1 and " +
               Vigente("J", "L.DATALCTOFIS") + " and " + PadraoEstado(ctx, "J") + " where " + FiltroPeriodo("L");
    };
    return "select cast(sum(VALORCOMPL) as numeric(14,2)) " + std::string(coluna) + " from (" + parte("ENT") +
           " union all " + parte("SAI") + ") X where " + (condicao.empty() ? std::string("1 = 0") : condicao);
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111AutoCod(const TContextoBlocoE& ctx) {
    return "select OI.CODIGOOPERACAOFIS, cast({concat('" + ctx.UF +
           "', J.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, OI.OBSERVOUTRAOPERACAOFIS, OI.VALOROUTRAOPERACAOFIS, "
           "OI.NUMEROPROCESSO, OI.ORIGEMPROCESSO, OI.COMPLEMENTO, OI.NUMERODOCUMENTO, OI.DESCRPROCESSO, "
           "OI.DATALCTOFIS, OI.SEQ from OUTRAOPERACAOFIS OI join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = "
           "OI.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 2 and " +
           Vigente("J", "OI.DATALCTOFIS") + " and " + PadraoEstado(ctx, "J") + " where " + FiltroPeriodo("OI") +
           " order by OI.CODIGOOPERACAOFIS, OI.DATALCTOFIS, OI.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLVL_TOT_AJ_AutCod(const TContextoBlocoE& ctx, const char* padrao) {
    return "select cast(sum(VALOROUTRAOPERACAOFIS) as numeric(14,2)) VL_TOT_AJ from (" + GetSQLE111AutoCod(ctx) +
           ") X where CODIGOAJUSTE like '" + ctx.UF + padrao + "'";
}

// ---- ST ----

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE200SubInsc() {
    return "select SIGLAESTADO, INSCRESTAD, DIAVENCIMENTO, CODIGORECEITA, CODIGORECEITAFCP from SUBTRIBUTINSCRESTAD "
           "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab order by SIGLAESTADO";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE200SubSemInsc() {
    return "select SIGLAESTADO, DIAVENCIMENTO, CODIGORECEITA, CODIGORECEITAFCP, GUIACONSOLIDADO from "
           "SUBTRIBUTSEMINSCRESTAD where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab order by "
           "SIGLAESTADO";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLTotaisSubTribut() {
    return "select CODIGOOPERACAOFIS, VALORTOTAL, SIGLAESTADO from TOTALSUBTRIBUT where CODIGOEMPRESA = "
           ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAINICIAL between :pDataInicial and :pDataFinal and "
           "CODIGOOPERACAOFIS in (1010, 1007, 1011) order by SIGLAESTADO, CODIGOOPERACAOFIS, SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLTotalAjusteST() {
    auto parte = [](const std::string& lado, const std::string& origem, const std::string& condicao) {
        const std::string chave = "CHAVELCTOFIS" + lado;
        return "select S.CODIGOOPERACAOFIS, cast(sum(S.VALORSUBTRIBUT) as numeric(16,2)) VALORTOTAL, S.SIGLAESTADO, "
               "P.SIGLAESTADO SIGLAESTADOPES, " +
               origem + " ORIGEM from LCTOFIS" + lado + "SUBTRIBUT S join LCTOFIS" + lado +
               " E on E.CODIGOEMPRESA = S.CODIGOEMPRESA and E.CODIGOESTAB = S.CODIGOESTAB and E." + chave + " = S." +
               chave + " left join PESSOA P on P.CODIGOPESSOA = E.CODIGOPESSOA where " + FiltroPeriodo("S") + " and (" +
               condicao + ") group by S.CODIGOOPERACAOFIS, S.SIGLAESTADO, P.SIGLAESTADO";
    };
    const std::string entradas =
        "(S.CODIGOOPERACAOFIS in (11404, 11406, 11408, 11409, 11413, 11482, 11483, 11443, 11435, 11436, 11437, 11438, "
        "11439, 11440, 11441, 11407, 11442, 11474, 11770, 746210, 746345, 746355, 16285, 122330, 122435, 122430, "
        "122440) and S.CODIGOOBS is null) or (S.CODIGOOPERACAOFIS in (11410, 11405, 11420, 11422, 11429, 11411, "
        "11412, 11424, 11428, 11461, 11462, 11527, 11528, 11529, 11530, 11471, 11465, 11482, 11483, 47570, 100105, "
        "746210) and S.CODIGOOBS is not null)";
    const std::string saidas = "S.CODIGOOPERACAOFIS in (11402, 11403, 11407, 11442, 11406, 11414, 11431, 11432, "
                               "11433, 11434, 11460, 11482, 11483, 11465, 1365, 746210, 746350) or "
                               "(S.CODIGOOPERACAOFIS = 11462 and S.CODIGOOBS is not null)";
    return "select * from (" + parte("ENT", "0", entradas) + " union " + parte("SAI", "1", saidas) +
           ") X order by ORIGEM, CODIGOOPERACAOFIS, SIGLAESTADO, SIGLAESTADOPES";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE210(std::span<const int32_t> operacoes) {
    auto parte = [&](const char* lado) {
        return std::string("select cast(sum(COALESCE(L.VALORCOMPL, 0)) as numeric(14,2)) VALOR from LCTOFIS") + lado +
               "COMPL L where " + FiltroPeriodo("L") + " and L.CODIGOOPERACAOFIS in (" +
               MontarFiltroOperacao(operacoes) + ")";
    };
    return parte("SAI") + " union all " + parte("ENT");
}

namespace {
// The E220 operations of ST documents, and those of them whose rows with an observation code count.
constexpr const char* kOperacoesE220Documento =
    "11411, 11413, 11407, 11415, 11416, 11414, 11446, 11447, 11424, 11428, 11460, 11422, 11410, 11405, 11420, 11429, "
    "11461, 11462, 11450, 11451, 11455, 11435, 11436, 11437, 11438, 746355, 11770, 11439, 746345, 11471, 11475, "
    "11476, 11484, 11951, 11952, 122090, 11953, 11954, 11474, 11472, 11473, 11477, 11498, 11523, 11527, 11528, 11529, "
    "11530, 11500, 11501, 11430, 11456, 11457, 11443, 11421, 47570, 50500, 50505, 50510, 50515, 50520, 50525, 50530, "
    "50535, 50540, 50545, 50550, 50555, 50560, 50565, 11431, 11432, 746350, 11433, 11434, 11440, 11441, 122330, "
    "11442, 11478, 11978, 11979, 11706, 100105, 11535, 11536, 11537, 11538, 11700, 11701, 11702, 50495, 50517, 50541, "
    "50562";
constexpr const char* kOperacoesE220Observacao =
    "11461, 11460, 11428, 11424, 11450, 11451, 11455, 11456, 11457, 11475, 11476, 100105";
} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE220ST() {
    auto parte = [](const std::string& lado, const char* data) {
        const std::string chave = "CHAVELCTOFIS" + lado;
        return "select E.CODIGOPESSOA, E.CDMODELO, E.SERIENF, E.SUBSERIENF, E.NUMERONF, E." + std::string(data) +
               " DATAEMISSAO, P.REFERENPRODUTO, C.CODIGOOPERACAOFIS, C.CODIGOPRODUTO, C.COMPLOBS, C.SIGLAESTADO, "
               "cast({concat(C.SIGLAESTADO, J.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, E.CHAVENFE" +
               lado + " CHAVENFE, cast(sum(C.VALORSUBTRIBUT) as numeric(14,2)) VALORSUBTRIBUT from LCTOFIS" + lado +
               " E join LCTOFIS" + lado +
               "SUBTRIBUT C on C.CODIGOEMPRESA = E.CODIGOEMPRESA and C.CODIGOESTAB = "
               "E.CODIGOESTAB and C." +
               chave + " = E." + chave +
               " join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS and C.CODIGOOPERACAOFIS in (" +
               kOperacoesE220Documento + ") and J.TIPOAJUSTE = 3 and " + Vigente("J", "C.DATALCTOFIS") +
               " and J.SIGLAESTADO like {concat('%', C.SIGLAESTADO, '%')} left join PRODUTO P on P.CODIGOEMPRESA = "
               "C.CODIGOEMPRESA and P.CODIGOPRODUTO = C.CODIGOPRODUTO where " +
               FiltroPeriodo("E") + " and (C.CODIGOOBS is null or C.CODIGOOPERACAOFIS in (" + kOperacoesE220Observacao +
               ")) group by E.CODIGOPESSOA, E.CDMODELO, E.SERIENF, E.SUBSERIENF, "
               "E.NUMERONF, E." +
               data +
               ", P.REFERENPRODUTO, C.CODIGOOPERACAOFIS, C.CODIGOPRODUTO, C.COMPLOBS, "
               "C.SIGLAESTADO, J.CODIGOAJUSTE, E.CHAVENFE" +
               lado + ", E." + chave;
    };
    return "select * from (" + parte("ENT", "DATAEMISSAO") + " union all " + parte("SAI", "DATALCTOFIS") +
           ") X order by SIGLAESTADO, CODIGOAJUSTE, DATAEMISSAO, NUMERONF, CODIGOPRODUTO";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE220OutOpST() {
    return "select C.CODIGOOPERACAOFIS, C.VALOROUTRAOPERACAOFIS, C.OBSERVOUTRAOPERACAOFIS, C.SIGLAESTADO, "
           "cast({concat(C.SIGLAESTADO, J.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, C.DATALCTOFIS, C.SEQ, "
           "C.NUMERODOCUMENTO, C.NUMEROPROCESSO, C.ORIGEMPROCESSO, C.DESCRPROCESSO, C.COMPLEMENTO, "
           "{IFNULL(C.CODIGOOPERACAOFISSPED, '')} CODIGOOPERACAOFISSPED from OUTRAOPERACAOSUBTRIBUT C join "
           "OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 3 and " +
           Vigente("J", "C.DATALCTOFIS") + " and J.SIGLAESTADO like {concat('%', C.SIGLAESTADO, '%')} where " +
           FiltroPeriodo("C") +
           " and C.CODIGOOPERACAOFIS not in (11404, 11400, 11401, 11402, 11403, 11406, 11414, 11461, 11462, 11421, "
           "11561) order by C.DATALCTOFIS, C.CODIGOOPERACAOFIS, C.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSqlImposto() {
    return "select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOIMPOSTODCTF, VARIACAOIMPOSTODCTF from IMPOSTO where "
           "CODIGOIMPOSTO = :PCODIGOIMPOSTO and VARIACAOIMPOSTO = :PVARIACAOIMPOSTO";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE113Complementares(const TContextoBlocoE& ctx,
                                                                       std::span<const int32_t> operacoes) {
    auto parte = [&](const std::string& lado) {
        const std::string chave = "CHAVELCTOFIS" + lado;
        return "select cast({concat('" + ctx.UF +
               "', AJ.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, L.COMPLOBS, L.VALORCOMPL, L.CODIGOPRODUTO, "
               "P.REFERENPRODUTO, LC.CDMODELO, LC.CODIGOPESSOA, LC.SERIENF, LC.SUBSERIENF, LC.NUMERONF, "
               "L.DATALCTOFIS, LC.CHAVENFE" +
               lado + " CHAVENFE, L." + chave + " CHAVELCTOFIS, L.SEQ from LCTOFIS" + lado + "COMPL L join LCTOFIS" +
               lado + " LC on LC.CODIGOEMPRESA = L.CODIGOEMPRESA and LC.CODIGOESTAB = L.CODIGOESTAB and LC." + chave +
               " = L." + chave +
               " join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS and AJ.TIPOAJUSTE = 2 and " +
               Vigente("AJ", "L.DATALCTOFIS") + " and " + PadraoEstado(ctx, "AJ") +
               " left join PRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOPRODUTO = L.CODIGOPRODUTO "
               "where " +
               FiltroPeriodo("L") + " and L.CODIGOOPERACAOFIS in (" + MontarFiltroOperacao(operacoes) + ")";
    };
    return "select * from (" + parte("ENT") + " union all " + parte("SAI") +
           ") X order by CODIGOAJUSTE, DATALCTOFIS, CHAVELCTOFIS, SEQ";
}

// ---- IPI ----

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE510(bool incluir) {
    auto parte = [&](const char* tabela) {
        const std::string soma = [&] {
            if (!incluir)
                return std::string("cast(sum(LP.BASECALCULOIPI) as numeric(14,2)) BASE, cast(sum(LP.VALORIPI) as "
                                   "numeric(14,2)) IMPOSTO");
            return std::string("cast(sum(case when C.APURAIPI = '1' then LP.BASECALCULOIPI else 0 end) as "
                               "numeric(14,2)) BASE, cast(sum(case when C.APURAIPI = '1' then LP.VALORIPI else 0 "
                               "end) as numeric(14,2)) IMPOSTO");
        }();
        std::string s = "select LP.CODIGOCFOP, LP.CSTIPI, " + soma +
                        ", cast(sum({IFNULL(LP.VALORTOTAL, 0)}) as numeric(14,2)) + cast(sum({IFNULL(LP.VALORIPI, "
                        "0)}) as numeric(14,2)) + cast(sum({IFNULL(LP.VALORSUBTRIBUT, 0)}) as numeric(14,2)) + "
                        "cast(sum({IFNULL(LP.VLRSEGURO, 0)}) as numeric(14,2)) + cast(sum({IFNULL(LP.VLRFRETE, 0)}) "
                        "as numeric(14,2)) + cast(sum({IFNULL(LP.VALORDESPESA, 0)}) as numeric(14,2)) - "
                        "cast(sum({IFNULL(LP.VALORDESCONTO, 0)}) as numeric(14,2)) - cast(sum({IFNULL(LP.ABATNAOTRIB, "
                        "0)}) as numeric(14,2)) VLCONT from " +
                        std::string(tabela) +
                        " LP join CFOP C on C.CODIGOEMPRESA = LP.CODIGOEMPRESA and C.CODIGOESTAB = LP.CODIGOESTAB and "
                        "C.CODIGOCFOP = LP.CODIGOCFOP";
        if (!incluir)
            s += " and C.APURAIPI = '1'";
        s += " where LP.CODIGOEMPRESA = :PCODIGOEMPRESA and LP.CODIGOESTAB = :PCODIGOESTAB and LP.DATALCTOFIS "
             "between :PDATAINICIAL and :PDATAFINAL";
        if (!incluir)
            s += " and (C.APURAICMS = '1' or C.APURAIPI = '1')";
        return s + " group by LP.CODIGOCFOP, LP.CSTIPI";
    };
    return parte("LCTOFISSAIPRODUTO") + " union " + parte("LCTOFISENTPRODUTO") + " order by 1, 2";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE520() {
    return "select CODIGOOPERACAOFIS, VALORTOTAL from TOTALIPI where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB "
           "= :pCodigoEstab and DATATOTAL between :pDataInicial and :pDataFinal order by DATATOTAL, "
           "CODIGOOPERACAOFIS, SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLWhereE530() {
    return " where (C.CODIGOOPERACAOFIS between 420 and 431 or C.CODIGOOPERACAOFIS between 8200 and 8399) and "
           "C.CODIGOEMPRESA = :pCODIGOEMPRESA and C.CODIGOESTAB = :pCODIGOESTAB and C.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and J.TIPOAJUSTE = 4 and " +
           Vigente("J", "C.DATALCTOFIS");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE530() {
    const std::string outras =
        "select C.CODIGOEMPRESA, C.CODIGOESTAB, C.CODIGOOPERACAOFIS, C.DATALCTOFIS, C.SEQ, C.VALOROUTRAOPERACAOFIS, "
        "C.TIPODOCUMENTO, C.NUMERODOCUMENTO, C.OBSERVOUTRAOPERACAOFIS, J.CODIGOAJUSTE, O.DESCROPERACAOFIS, cast(0 as "
        "integer) CODIGOCFOP, cast(0 as bigint) CHAVELCTOFIS from OUTRAOPERACAOFIS C join OPERACAOFIS O on "
        "O.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = "
        "C.CODIGOOPERACAOFIS" +
        GetSQLWhereE530();
    // A complement takes the IPI adjustment (type 4) of its operation valid on its date: joined by the operation
    // alone, an operation with several adjustment rows (other types, other periods) would list it once per row.
    auto complementos = [](const std::string& lado, const char* operacoes, bool comDocumento) {
        const std::string chave = "CHAVELCTOFIS" + lado;
        std::string s = "select L.CODIGOEMPRESA, L.CODIGOESTAB, L.CODIGOOPERACAOFIS, L.DATALCTOFIS, L.SEQ, "
                        "L.VALORCOMPL VALOROUTRAOPERACAOFIS, ";
        s += comDocumento ? "cast(null as varchar(1)) TIPODOCUMENTO, cast(LE.NUMERONF as varchar(24)) NUMERODOCUMENTO, "
                          : "cast('3' as varchar(1)) TIPODOCUMENTO, cast(null as varchar(24)) NUMERODOCUMENTO, ";
        s += "cast(null as varchar(200)) OBSERVOUTRAOPERACAOFIS, J.CODIGOAJUSTE, OP.DESCROPERACAOFIS, "
             "{IFNULL(L.CODIGOCFOP, 0)} CODIGOCFOP, L." +
             chave + " CHAVELCTOFIS from LCTOFIS" + lado +
             "COMPL L join OPERACAOFIS OP on OP.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE J on "
             "J.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 4 and " +
             Vigente("J", "L.DATALCTOFIS");
        if (comDocumento)
            s += " join LCTOFIS" + lado +
                 " LE on LE.CODIGOEMPRESA = L.CODIGOEMPRESA and LE.CODIGOESTAB = "
                 "L.CODIGOESTAB and LE." +
                 chave + " = L." + chave;
        return s + " where " + FiltroPeriodo("L") + " and L.CODIGOOPERACAOFIS in (" + operacoes + ")";
    };
    return "select * from (" + outras + " union " + complementos("ENT", "8219", false) + " union " +
           complementos("ENT", "421, 422, 425, 426", true) + " union " +
           complementos("SAI", "421, 422, 425, 426", true) +
           ") X order by CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, CHAVELCTOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSqlInfAdicionaisApuracaoIPI() {
    return "select A.CODIGOEMPRESA A_CODIGOEMPRESA, A.CODIGOESTAB A_CODIGOESTAB, A.CODIGOOPERACAOFIS "
           "A_CODIGOOPERACAOFIS, A.DATALCTOFIS A_DATALCTOFIS, A.SEQ A_SEQ, A.SEQINFADIC A_SEQINFADIC, A.CODIGOPESSOA "
           "A_CODIGOPESSOA, A.CODIGOMODELO A_CODIGOMODELO, A.SERIE A_SERIE, A.SUBSERIE A_SUBSERIE, A.NUMERONF "
           "A_NUMERONF, A.DATADOCUMENTO A_DATADOCUMENTO, A.CODIGOPRODUTO A_CODIGOPRODUTO, A.VALORAJUSTE "
           "A_VALORAJUSTE, A.CHAVENFE A_CHAVENFE, P.REFERENPRODUTO P_REFERENPRODUTO from INFADICAPURACAOIPI A left "
           "join PRODUTO P on P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CODIGOPRODUTO = A.CODIGOPRODUTO join "
           "OUTRAOPERACAOFIS C on C.CODIGOEMPRESA = A.CODIGOEMPRESA and C.CODIGOESTAB = A.CODIGOESTAB and "
           "C.CODIGOOPERACAOFIS = A.CODIGOOPERACAOFIS and C.DATALCTOFIS = A.DATALCTOFIS and C.SEQ = A.SEQ join "
           "OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS" +
           GetSQLWhereE530() + " order by A.CODIGOOPERACAOFIS, A.DATALCTOFIS, A.SEQ, A.SEQINFADIC";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE531Complementar() {
    auto parte = [](const std::string& lado, const char* dataEmissao) {
        const std::string chave = "CHAVELCTOFIS" + lado;
        return "select L.CODIGOEMPRESA, L.CODIGOESTAB, LE.CODIGOPESSOA, LE.CDMODELO, LE.SERIENF, LE.SUBSERIENF, "
               "LE.NUMERONF, " +
               std::string(dataEmissao) + " DATAEMISSAO, L.CODIGOPRODUTO, P.REFERENPRODUTO, L.VALORCOMPL, LE.CHAVENFE" +
               lado + " CHAVENFE, L.SEQ, L.DATALCTOFIS, L.CODIGOOPERACAOFIS, L." + chave +
               " CHAVELCTOFIS from LCTOFIS" + lado +
               "COMPL L left join PRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOPRODUTO = "
               "L.CODIGOPRODUTO join LCTOFIS" +
               lado +
               " LE on LE.CODIGOEMPRESA = L.CODIGOEMPRESA and "
               "LE.CODIGOESTAB = L.CODIGOESTAB and LE." +
               chave + " = L." + chave + " where " + FiltroPeriodo("L") +
               " and L.CODIGOOPERACAOFIS in (421, 422, 425, 426, 8219)";
    };
    return parte("ENT", "LE.DATAEMISSAO") + " union " + parte("SAI", "LE.DATALCTOFIS");
}

} // namespace kdox
