// The block E texts of the ST apuração's adjustments (E220) from the sources besides the documents and the other
// ST operations, and of its obligations (E250) that more than one state's routine reads.
#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"

namespace kdox {

namespace {

// The other ICMS operations each state reports as ST adjustments; a state without a list takes them all.
struct TOutrasOperacoesE220 {
    const char* uf;
    std::vector<int32_t> operacoes;
};

const std::vector<TOutrasOperacoesE220>& OutrasOperacoesE220() {
    static const std::vector<TOutrasOperacoesE220> lista = [] {
        std::vector<int32_t> rn;
        for (int32_t op = 21075; op <= 21130; op += 5)
            rn.push_back(op);
        rn.insert(rn.end(), {21222, 746249, 746254});
        return std::vector<TOutrasOperacoesE220>{
            {"SC", {912, 913, 915, 917, 1836, 1840, 1846, 1848}},
            {"RN", rn},
            {"PA", {4600, 4605, 4610, 4615, 4620, 4630, 4980}},
            {"RJ", {36650, 36655, 36660, 36661, 36662, 36663, 36664, 36615, 36620, 36625, 36630, 36631, 36632,
                    36633, 36635, 36640, 36645, 36665, 36670, 36048, 36524, 36607, 36825, 36830, 36835}},
            {"CE", {22225}},
            {"SP", {11395}},
            {"RS", {73021, 73022, 75043, 75044}},
        };
    }();
    return lista;
}

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE220OutOpICMS(const TContextoBlocoE& ctx) {
    const std::string& uf = ctx.UF;
    const bool porSPED = uf == "RN" || uf == "RO" || uf == "RJ" || uf == "CE" || uf == "SP";
    const std::string coluna = porSPED ? "C.CODIGOOPERACAOFISSPED" : "C.CODIGOOPERACAOFIS";
    std::string filtro;
    for (const auto& e : OutrasOperacoesE220())
        if (uf == e.uf)
            filtro = " and " + coluna + " in (" + MontarFiltroOperacao(e.operacoes) + ")";
    return "select " + coluna + " CODIGOOPERACAOFIS, C.OBSERVOUTRAOPERACAOFIS, {concat('" + uf +
           "', J.CODIGOAJUSTE)} CODIGOAJUSTE, cast(sum(C.VALOROUTRAOPERACAOFIS) as numeric(14,2)) "
           "VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMS C join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = " +
           coluna +
           " where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and J.TIPOAJUSTE = 3 and J.DATAINICIAL <= C.DATALCTOFIS and J.DATAFINAL "
           ">= C.DATALCTOFIS and J.SIGLAESTADO like '%" +
           uf + "%'" + filtro + " group by " + coluna + ", C.OBSERVOUTRAOPERACAOFIS, J.CODIGOAJUSTE order by " +
           coluna + ", J.CODIGOAJUSTE, {IFNULL(C.OBSERVOUTRAOPERACAOFIS, '')}";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE220TotalICMS(const TContextoBlocoE& ctx,
                                                                  std::span<const int32_t> operacoes) {
    std::string s = "select T.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, {concat('" + ctx.UF +
                    "', J.CODIGOAJUSTE)} CODIGOAJUSTE, cast(sum(T.VALORTOTAL) as numeric(14,2)) VALORTOTAL from "
                    "TOTALICMS" +
                    SufixoTabelaOpcaoICMS(ctx) +
                    " T join OPERACAOFIS O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE J on "
                    "J.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 3 and J.DATAINICIAL <= T.DATATOTAL "
                    "and J.DATAFINAL >= T.DATATOTAL and J.SIGLAESTADO like '%" +
                    ctx.UF +
                    "%' where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATATOTAL "
                    "between :pDataInicial and :pDataFinal and T.CODIGOOPERACAOFIS in (" +
                    MontarFiltroOperacao(operacoes) +
                    ") group by T.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, J.CODIGOAJUSTE";
    // SC also reports its other operations of 57260, whatever their adjustment row says.
    if (ctx.UF == "SC")
        s += " union select OT.CODIGOOPERACAOFIS, cast('' as varchar(255)) DESCROPERACAOFIS, {concat('SC', "
             "J.CODIGOAJUSTE)} CODIGOAJUSTE, cast(sum(OT.VALOROUTRAOPERACAOFIS) as numeric(14,2)) VALORTOTAL from "
             "OUTRAOPERACAOICMS OT join OPERACAOFIS O on O.CODIGOOPERACAOFIS = OT.CODIGOOPERACAOFIS join "
             "OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = OT.CODIGOOPERACAOFIS where OT.CODIGOEMPRESA = "
             ":pCodigoEmpresa and OT.CODIGOESTAB = :pCodigoEstab and OT.DATALCTOFIS between :pDataInicial and "
             ":pDataFinal and OT.CODIGOOPERACAOFIS in (57260) group by OT.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, "
             "J.CODIGOAJUSTE";
    return s + " order by 1, 3";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE220SCOutOpST() {
    return "select S.CHAVELCTOFISENT, S.DATALCTOFIS, S.CODIGOOPERACAOFIS, S.VALORSUBTRIBUT, S.COMPLOBS from "
           "LCTOFISENTSUBTRIBUT S join LCTOFISENT E on E.CODIGOEMPRESA = S.CODIGOEMPRESA and E.CHAVELCTOFISENT = "
           "S.CHAVELCTOFISENT join PESSOA P on P.CODIGOPESSOA = E.CODIGOPESSOA where S.CODIGOEMPRESA = "
           ":pCodigoEmpresa and S.CODIGOESTAB = :pCodigoEstab and S.DATALCTOFIS between :pDataInicial and "
           ":pDataFinal and S.CODIGOOPERACAOFIS = 11412 and S.CODIGOOBS is null and P.SIGLAESTADO <> 'SC' order by "
           "S.DATALCTOFIS, S.CHAVELCTOFISENT, S.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE220FCPST(bool comInscricao) {
    return std::string("select T.CODIGOOPERACAOFIS, T.SIGLAESTADO, J.CODIGOAJUSTE, cast(sum(T.VALORTOTAL) as "
                       "numeric(14,2)) VALORTOTAL from TOTALSUBTRIBUT T join OPERACAOFISAJUSTE J on "
                       "J.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS") +
           (comInscricao ? " join SUBTRIBUTINSCRESTAD S on S.CODIGOEMPRESA = T.CODIGOEMPRESA and S.CODIGOESTAB = "
                           "T.CODIGOESTAB and S.SIGLAESTADO = T.SIGLAESTADO"
                         : "") +
           " where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATAINICIAL between "
           ":pDataInicial and :pDataFinal and T.SIGLAESTADO = :pUF and J.SIGLAESTADO like {concat('%', "
           "T.SIGLAESTADO, '%')} and T.CODIGOOPERACAOFIS = 36671 and J.TIPOAJUSTE = 3 and J.DATAINICIAL <= "
           "T.DATAINICIAL and J.DATAFINAL >= T.DATAINICIAL group by T.CODIGOOPERACAOFIS, T.SIGLAESTADO, "
           "J.CODIGOAJUSTE order by J.CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE220RSAnexo() {
    // Without the AMPARA fund's ST in annexes 8 and 9, line 8 of annex 15 is the adjustment RS151508.
    constexpr const char* periodo = "T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and "
                                    "T.DATALCTOFIS between :pDataInicial and :pDataFinal";
    const std::string descricao = "cast({IFNULL(T.DESCRICAO, '')} as varchar(200)) DESCRICAO";
    return std::string("select 1 ORDEM, ") + descricao +
           ", cast('RS151508' as varchar(10)) CODIGOAJUSTEAPURACAO, cast(sum(T.VALORDEBITO) as numeric(14,2)) "
           "VALORDEBITOCREDITO from TOTALICMSRSANEXOS T where " +
           periodo +
           " and T.TIPOANEXO = 15 and T.CODIGOANEXO = 8 and T.AJUSTESPED = '1' and T.VALORDEBITO > 0 and not exists "
           "(select 1 from TOTALICMSRSANEXOS A where A.CODIGOEMPRESA = T.CODIGOEMPRESA and A.CODIGOESTAB = "
           "T.CODIGOESTAB and A.DATALCTOFIS between :pDataInicial and :pDataFinal and A.TIPOANEXO in (8, 9) and "
           "A.ICMSSUBTRIBUTAMPARA > 0) group by T.DESCRICAO union all select 2 ORDEM, " +
           descricao +
           ", cast(case when {month(T.DATAINICIAL)} >= {month(T.DATALCTOFIS)} then 'RS150808' else 'RS150818' end "
           "as varchar(10)) CODIGOAJUSTEAPURACAO, cast(sum(T.ICMSSUBTRIBUTAMPARA) as numeric(14,2)) "
           "VALORDEBITOCREDITO from TOTALICMSRSANEXOS T where " +
           periodo +
           " and T.TIPOANEXO = 8 and T.TIPOAPURACAO = 4 and T.ICMSSUBTRIBUTAMPARA > 0 and {month(T.DATAVENCIMENTO)} "
           "= {month(T.DATALCTOFIS)} group by T.DESCRICAO, case when {month(T.DATAINICIAL)} >= "
           "{month(T.DATALCTOFIS)} then 'RS150808' else 'RS150818' end union all select 3 ORDEM, " +
           descricao +
           ", cast('RS210087' as varchar(10)) CODIGOAJUSTEAPURACAO, cast(sum(T.ICMSSUBTRIBUTAMPARA) as "
           "numeric(14,2)) VALORDEBITOCREDITO from TOTALICMSRSANEXOS T where " +
           periodo + " and T.TIPOANEXO = 9 and T.ICMSSUBTRIBUTAMPARA > 0 group by T.DESCRICAO order by 1, 2, 3";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250MGDebitoObrigST() {
    return "select D.DATAVENCIMENTO, D.CODIGOIMPOSTO, D.VARIACAOIMPOSTO, D.VALORDEBITO, D.CODOBRIGACAO from "
           "DEBITOESTADUAL D where D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOESTAB = :pCodigoEstab and "
           "D.DATALCTOCTR between :pDataInicial and :pDataFinal and D.CHAVEORIGEM = 'FI-ICMSMGDAPI' and "
           "{IFNULL(D.CODOBRIGACAO, 0)} <> 0 order by D.DATAVENCIMENTO, D.CODOBRIGACAO, D.CODIGOIMPOSTO, "
           "D.VARIACAOIMPOSTO, D.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250MGTotalSubTribut() {
    return "select SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL from TOTALSUBTRIBUT where CODIGOEMPRESA = "
           ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAINICIAL between :pDataInicial and :pDataFinal "
           "and CODIGOOPERACAOFIS = 1011 order by SIGLAESTADO";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250GNREstadual() {
    return "select GE.SIGLAESTADOFAVORECIDO, '999' COD_OR, GE.VALORGNRE VL_OR, GE.DATAVENCIMENTO DT_VCTO, "
           "{IFNULL(GE.CODIGOIMPOSTO, 0)} COD_REC, GE.DATALCTOFIS from GNRESTADUAL GE where GE.CODIGOEMPRESA = "
           ":pCodigoEmpresa and GE.CODIGOESTAB = :pCodigoEstab and GE.DATALCTOFIS between :pDataInicial and "
           ":pDataFinal order by GE.SIGLAESTADOFAVORECIDO, GE.DATALCTOFIS, GE.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250PR() {
    return "select S.CODIGOOPERACAOFIS, P.SIGLAESTADO, cast(sum(S.VALORSUBTRIBUT) as numeric(16,2)) VALOR from "
           "LCTOFISSAISUBTRIBUT S join LCTOFISSAI L on L.CODIGOEMPRESA = S.CODIGOEMPRESA and L.CODIGOESTAB = "
           "S.CODIGOESTAB and L.CHAVELCTOFISSAI = S.CHAVELCTOFISSAI join PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA "
           "where S.CODIGOEMPRESA = :pCodigoEmpresa and S.CODIGOESTAB = :pCodigoEstab and S.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and S.CODIGOOPERACAOFIS in (11402, 11403) and P.SIGLAESTADO = "
           ":pSiglaEstado group by S.CODIGOOPERACAOFIS, P.SIGLAESTADO order by S.CODIGOOPERACAOFIS, P.SIGLAESTADO";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250PRTotalSubTribut() {
    return "select SIGLAESTADO, CODIGOOPERACAOFIS, VALORTOTAL from TOTALSUBTRIBUT where CODIGOEMPRESA = "
           ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAINICIAL between :pDataInicial and :pDataFinal "
           "and CODIGOOPERACAOFIS in (1007, 1011, 1019) order by SIGLAESTADO, CODIGOOPERACAOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250RN() {
    return "select ORDEM, COD_OR, VL_OR, DT_VCTO, COD_REC, DATALCTOFIS, SEQ from (select 1 ORDEM, cast('001' as "
           "varchar(3)) COD_OR, cast(D.VALORDEBITO as numeric(14,2)) VL_OR, D.DATAVENCIMENTO DT_VCTO, "
           "{IFNULL(D.CODIGOIMPOSTO, 0)} COD_REC, D.DATALCTOCTR DATALCTOFIS, D.SEQ SEQ from DEBITOESTADUAL D where "
           "D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOESTAB = :pCodigoEstab and D.DATALCTOCTR between "
           ":pDataInicial and :pDataFinal and D.CHAVEORIGEM = 'FI-ICMSRNGIM' union all select 2 ORDEM, cast('002' as "
           "varchar(3)) COD_OR, cast(sum({IFNULL(S.VALORSUBTRIBUT, 0)}) as numeric(14,2)) VL_OR, null DT_VCTO, 0 "
           "COD_REC, S.DATALCTOFIS, 0 SEQ from LCTOFISSAISUBTRIBUT S where S.CODIGOEMPRESA = :pCodigoEmpresa and "
           "S.CODIGOESTAB = :pCodigoEstab and S.DATALCTOFIS between :pDataInicial and :pDataFinal and "
           "S.CODIGOOPERACAOFIS = 11402 group by S.DATALCTOFIS union all select 3 ORDEM, cast('999' as varchar(3)) "
           "COD_OR, cast(GE.VALORGNRE as numeric(14,2)) VL_OR, GE.DATAVENCIMENTO DT_VCTO, "
           "{IFNULL(GE.CODIGOIMPOSTO, 0)} COD_REC, GE.DATALCTOFIS, GE.SEQ SEQ from GNRESTADUAL GE where "
           "GE.CODIGOEMPRESA = :pCodigoEmpresa and GE.CODIGOESTAB = :pCodigoEstab and GE.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and GE.SIGLAESTADO <> :pUF and GE.SIGLAESTADOFAVORECIDO = :pUF) R order by "
           "ORDEM, DATALCTOFIS, SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250SP(const TContextoBlocoE& ctx) {
    return "select CODIGOOPERACAOFIS, sum(VALORTOTAL) VALORTOTAL from TOTALICMS" + SufixoTabelaOpcaoICMS(ctx) +
           " where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATATOTAL between :pDataIni "
           "and :pDataFim and CODIGOOPERACAOFIS = :Oper group by CODIGOOPERACAOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLValorOperacaoST(bool saida, std::span<const int32_t> operacoes) {
    const std::string lado = saida ? "SAI" : "ENT";
    const std::string chave = "CHAVELCTOFIS" + lado;
    return "select L.CODIGOOPERACAOFIS, cast(sum(L.VALORSUBTRIBUT) as numeric(14,2)) VALORTOTAL from LCTOFIS" + lado +
           "SUBTRIBUT L join LCTOFIS" + lado +
           " LC on LC.CODIGOEMPRESA = L.CODIGOEMPRESA and LC.CODIGOESTAB = L.CODIGOESTAB and LC." + chave + " = L." +
           chave +
           " left join PESSOA P on P.CODIGOPESSOA = LC.CODIGOPESSOA where L.CODIGOEMPRESA = :pCodigoEmpresa and "
           "L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and "
           "L.VALORSUBTRIBUT > 0 and L.CODIGOOPERACAOFIS in (" +
           MontarFiltroOperacao(operacoes) +
           ") and (L.SIGLAESTADO = :pUF or (L.SIGLAESTADO is null and P.SIGLAESTADO = :pUF)) group by "
           "L.CODIGOOPERACAOFIS order by L.CODIGOOPERACAOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE250OutOpST(std::span<const int32_t> operacoes) {
    return "select CODIGOOPERACAOFIS, sum(VALOROUTRAOPERACAOFIS) VALORTOTAL from OUTRAOPERACAOSUBTRIBUT where "
           "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial "
           "and :pDataFinal and SIGLAESTADO = :pUF and CODIGOOPERACAOFIS in (" +
           MontarFiltroOperacao(operacoes) + ") group by CODIGOOPERACAOFIS order by CODIGOOPERACAOFIS";
}

} // namespace kdox
