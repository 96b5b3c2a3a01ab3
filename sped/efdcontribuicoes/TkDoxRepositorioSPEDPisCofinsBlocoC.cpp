#include "sped/efdcontribuicoes/TkDoxRepositorioSPEDPisCofinsBlocoC.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

namespace {

// Every query binds these four, in this order, before any other.
constexpr const char* kFiltroDocs = " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS "
                                    "BETWEEN :pINI AND :pFIM ";
// The goods documents of block C and the documents that are not cancelled.
constexpr const char* kModelosDocs = " AND L.CDMODELO IN ('01', '1B', '04', '55', '65') ";
constexpr const char* kNaoCancelado = " AND COALESCE(L.CDSITUACAO, 0) NOT IN (2, 3, 4, 5) AND "
                                      "COALESCE(L.CANCELADA, '0') <> '1' ";
// The incoming lines that give credit.
constexpr const char* kCSTCredito = " AND PC.CDSITUATRIBUTPIS BETWEEN '50' AND '66' ";

// The side's table suffix and key column; the suffix comes from this fixed pair only.
struct Lado {
    std::string sufixo, chave;
    bool entrada;
};
Lado LadoDe(int movimento) {
    return movimento == 0 ? Lado{"ENT", "CHAVELCTOFISENT", true} : Lado{"SAI", "CHAVELCTOFISSAI", false};
}

// The document key columns as the ranges use them (null texts and numbers as "" and 0, so both databases order
// them alike); entries carry the participant.
std::string ColunasChave(const Lado& l) {
    return std::string("L.DATALCTOFIS AS DATALCTOFIS, ") +
           (l.entrada ? "COALESCE(L.CODIGOPESSOA, 0) AS CODIGOPESSOA, " : "") +
           "COALESCE(L.NUMERONF, 0) AS NUMERONF, COALESCE(L.ESPECIENF, '') AS ESPECIENF, COALESCE(L.SERIENF, '') AS "
           "SERIENF, COALESCE(L.SUBSERIENF, '') AS SUBSERIENF";
}
std::string OrdemChave(const Lado& l) {
    return std::string("DATALCTOFIS, ") + (l.entrada ? "CODIGOPESSOA, " : "") +
           "NUMERONF, ESPECIENF, SERIENF, SUBSERIENF";
}
// A child table of the document joined to it.
std::string JuntarDoc(const Lado& l, const std::string& tabela, const std::string& alias) {
    return " FROM " + tabela + " " + alias + " JOIN LCTOFIS" + l.sufixo + " L ON L.CODIGOEMPRESA = " + alias +
           ".CODIGOEMPRESA AND L.CODIGOESTAB = " + alias + ".CODIGOESTAB AND L." + l.chave + " = " + alias + "." +
           l.chave + " ";
}
// The four-digit CFOP of a stored one that may carry a three-digit extension.
std::string Cfop4(const std::string& coluna) {
    return "(CASE WHEN " + coluna + " >= 10000 THEN " + coluna + " / 1000 ELSE " + coluna + " END)";
}
std::string SomaFilho(const Lado& l, const std::string& tabela, const std::string& coluna,
                      const std::string& condicao = "") {
    return "(SELECT SUM(X." + coluna + ") FROM " + tabela +
           " X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
           "X.CODIGOESTAB = L.CODIGOESTAB AND X." +
           l.chave + " = L." + l.chave + condicao + ")";
}

} // namespace

std::vector<ks::Variant> TkDoxRepositorioSPEDPisCofinsBlocoC::ParametrosDia(const TnParansBlocoC& p,
                                                                            ks::TDateTime dia) const {
    return {ks::Variant(p.CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(p.FiltroEstab), 0)), ks::Variant(dia),
            ks::Variant(dia)};
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::Abrir(TDados& ds, const std::string& sql, const TnParansBlocoC& p) {
    ds = ks::ExecutarSQL(conn_, sql,
                         {ks::Variant(p.CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(p.FiltroEstab), 0)),
                          ks::Variant(p.DataInicial), ks::Variant(p.DataFinal)});
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC100(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(p.Movimento);
    const std::string prod = "LCTOFIS" + l.sufixo + "PRODUTO", pc = "LCTOFIS" + l.sufixo + "PISCOFINS",
                      cfop = "LCTOFIS" + l.sufixo + "CFOP";
    const std::string sql =
        "SELECT " + ColunasChave(l) + (l.entrada ? "" : ", L.CODIGOPESSOA") + ", L." + l.chave +
        " AS CHAVELCTOFIS, L.DATAEMISSAO, L.VALORCONTABIL, L.VLRDESC, L.VLRABATNTRIB, L.VLRFRETE, L.VLRSEGURO, "
        "L.VLROUTRDESP, L.EMITENTENF, L.CDMODELO, L.CHAVENFE" +
        l.sufixo + " AS CHAVENFE, L.MODALIDADEFRETE, L.INDPAGTO, L.CDSITUACAO, L.CANCELADA, " +
        SomaFilho(l, prod, "VALORTOTAL") + " AS VALORTOTAL, " +
        SomaFilho(l, cfop, "BASECALCULOIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") + " AS BASECALCULOICMS, " +
        SomaFilho(l, cfop, "VALORIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") + " AS VALORICMS, " +
        SomaFilho(l, prod, "VALORIPI") + " AS VALORIPI, " + SomaFilho(l, prod, "BASECALCULOSUBTRIBUT") +
        " AS BASECALCULOSUBTRIBUT, " + SomaFilho(l, prod, "VALORSUBTRIBUT") + " AS VALORSUBTRIBUT, " +
        SomaFilho(l, pc, "VALORPIS") + " AS VALORPIS, " + SomaFilho(l, pc, "VALORCOFINS") +
        " AS VALORCOFINS FROM LCTOFIS" + l.sufixo + " L WHERE" + kFiltroDocs + kModelosDocs + "ORDER BY " +
        OrdemChave(l) + ", CHAVELCTOFIS";
    Abrir(ds, sql, p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC110(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(p.Movimento);
    const std::string sql = "SELECT " + ColunasChave(l) + ", C.SEQ, C.CODOBS0450, C.COMPLOBS0450" +
                            JuntarDoc(l, "LCTOFIS" + l.sufixo + "COMPL", "C") + "WHERE" + kFiltroDocs + kModelosDocs +
                            "AND (C.CODOBS0450 IS NOT NULL OR C.COMPLOBS0450 IS NOT NULL) ORDER BY " + OrdemChave(l) +
                            ", L." + l.chave + ", C.SEQ";
    Abrir(ds, sql, p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC111(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(p.Movimento);
    const std::string sql = "SELECT " + ColunasChave(l) + ", C.NUMPROC, PR.INDPROCREF" +
                            JuntarDoc(l, "LCTOFIS" + l.sufixo + "SPEDC111", "C") +
                            "LEFT JOIN PROCESREFERENC PR ON PR.CODIGOEMPRESA = C.CODIGOEMPRESA AND PR.NUMPROCREF = "
                            "C.NUMPROC WHERE" +
                            kFiltroDocs + kModelosDocs + "ORDER BY " + OrdemChave(l) + ", L." + l.chave + ", C.SEQ";
    Abrir(ds, sql, p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC120(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(0);
    const std::string sql = "SELECT " + ColunasChave(l) +
                            ", C.CDDOCIMP, C.NUMDOCIMP, C.VLRPISIMP, C.VLRCOFINSIMP, C.NUMACDRAW" +
                            JuntarDoc(l, "LCTOFISENTSPEDC120", "C") + "WHERE" + kFiltroDocs + kModelosDocs +
                            "ORDER BY " + OrdemChave(l) + ", L." + l.chave + ", C.SEQ";
    Abrir(ds, sql, p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC170(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(p.Movimento);
    // NFC-e items are consolidated in C175, not listed.
    const std::string sql =
        "SELECT " + ColunasChave(l) +
        ", I.SEQ, I.CODIGOCFOP, I.CODIGOSITUACAOTRIBUT, I.UNIDADEMEDIDA, I.QUANTIDADE, "
        "I.VALORTOTAL, I.BASECALCULOICMS, I.ALIQICMS, I.VALORICMS, I.BASECALCULOIPI, I.ALIQIPI, I.VALORIPI, "
        "I.BASECALCULOSUBTRIBUT, I.ALIQSUBTRIBUT, I.VALORSUBTRIBUT, I.VALORDESCONTO, I.CSTIPI, I.INDMOV, "
        "PC.BASECALCULOPISCOFINS AS BASEPIS, PC.BASECALCULOPISCOFINS AS BASECOFINS, PC.QUANTIDADE AS QUANTIDADET, "
        "PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.VALORPIS, PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PC.VALORCOFINS, "
        "PR.CONTACTB, PR.REFERENPRODUTO, " +
        std::string(l.entrada ? "0" : "1") + " AS INDOPER" + JuntarDoc(l, "LCTOFIS" + l.sufixo + "PRODUTO", "I") +
        "LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = I.CODIGOEMPRESA AND PR.CODIGOPRODUTO = I.CODIGOPRODUTO "
        "LEFT JOIN LCTOFIS" +
        l.sufixo +
        "PISCOFINS PC ON PC.CODIGOEMPRESA = I.CODIGOEMPRESA AND PC.CODIGOESTAB = "
        "I.CODIGOESTAB AND PC." +
        l.chave + " = I." + l.chave + " AND PC.SEQ = I.SEQ WHERE" + kFiltroDocs +
        " AND L.CDMODELO IN ('01', '1B', '04', '55') ORDER BY " + OrdemChave(l) + ", L." + l.chave + ", I.SEQ";
    Abrir(ds, sql, p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC175(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(1);
    const std::string cfop = Cfop4("I.CODIGOCFOP");
    const std::string sql =
        "SELECT " + ColunasChave(l) + ", " + cfop +
        " AS CODIGOCFOP, PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.ALIQPIS AS ALIQPISQUANT, PC.CDSITUATRIBUTCOFINS, "
        "PC.ALIQCOFINS, PC.ALIQCOFINS AS ALIQCOFINSQUANT, SUM(COALESCE(PC.RECEITAPISCOFINS, I.VALORTOTAL)) AS "
        "RECEITAPISCOFINS, SUM(I.VALORDESCONTO) AS VALORDESCONTO, SUM(PC.BASECALCULOPISCOFINS) AS "
        "BASECALCULOPISCOFINS, SUM(PC.QUANTIDADE) AS QUANTIDADE, SUM(PC.VALORPIS) AS VALORPIS, SUM(PC.VALORCOFINS) AS "
        "VALORCOFINS, PR.CONTACTB" +
        JuntarDoc(l, "LCTOFISSAIPRODUTO", "I") +
        "JOIN LCTOFISSAIPISCOFINS PC ON PC.CODIGOEMPRESA = I.CODIGOEMPRESA AND PC.CODIGOESTAB = I.CODIGOESTAB AND "
        "PC.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI AND PC.SEQ = I.SEQ LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = "
        "I.CODIGOEMPRESA AND PR.CODIGOPRODUTO = I.CODIGOPRODUTO WHERE" +
        kFiltroDocs +
        " AND L.CDMODELO = '65' GROUP BY L.DATALCTOFIS, L.NUMERONF, L.ESPECIENF, L.SERIENF, "
        "L.SUBSERIENF, " +
        cfop +
        ", PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, "
        "PR.CONTACTB ORDER BY " +
        OrdemChave(l) +
        ", CODIGOCFOP, PC.CDSITUATRIBUTPIS, PC.ALIQPIS, "
        "PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PR.CONTACTB";
    Abrir(ds, sql, p);
}

// ---- Consolidations by item ----

namespace {

// Items of the side's documents with their PIS/COFINS row and product, for the consolidations.
std::string ItensConsolidacao(const Lado& l, const std::string& juntarExtra = "") {
    return JuntarDoc(l, "LCTOFIS" + l.sufixo + "PRODUTO", "I") + "JOIN LCTOFIS" + l.sufixo +
           "PISCOFINS PC ON PC.CODIGOEMPRESA = I.CODIGOEMPRESA AND PC.CODIGOESTAB = I.CODIGOESTAB AND PC." + l.chave +
           " = I." + l.chave +
           " AND PC.SEQ = I.SEQ LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = I.CODIGOEMPRESA AND "
           "PR.CODIGOPRODUTO = I.CODIGOPRODUTO " +
           juntarExtra + "WHERE" + kFiltroDocs + kNaoCancelado +
           (l.entrada ? std::string(" AND L.CDMODELO IN ('01', '1B', '04', '55')") + kCSTCredito
                      : std::string(" AND L.CDMODELO = '55' "));
}

const std::string kProdutoC180 = "COALESCE(PR.REFERENPRODUTO, '') AS REFERENPRODUTO, COALESCE(PR.EXIPI, '') AS EXIPI, "
                                 "COALESCE(PR.CODIGONCM, '') AS CODIGONCM";
const std::string kGrupoProduto = "PR.REFERENPRODUTO, PR.EXIPI, PR.CODIGONCM";

// The lines of an item per CFOP, CSTs, rates and account; `extra` adds the grouping columns of the side.
std::string LinhasConsolidacao(const Lado& l, const std::string& extraSel, const std::string& extraGrupo) {
    const std::string cfop = Cfop4("I.CODIGOCFOP");
    return "SELECT I.CODIGOPRODUTO AS CODIGOPRODUTO, " + extraSel + cfop +
           " AS CODIGOCFOP, PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PR.CONTACTB, " +
           (l.entrada ? "0" : "1") +
           " AS INDOPER, SUM(PC.BASECALCULOPISCOFINS) AS BASECALCULOPISCOFINS, "
           "SUM(COALESCE(PC.RECEITAPISCOFINS, I.VALORTOTAL)) AS RECEITAPISCOFINS, SUM(PC.QUANTIDADE) AS QUANTIDADE, "
           "SUM(PC.VALORPIS) AS VALORPIS, SUM(PC.VALORCOFINS) AS VALORCOFINS, SUM(I.VALORTOTAL) AS VALORTOTAL, "
           "SUM(I.VALORDESCONTO) AS VALORDESCONTO" +
           ItensConsolidacao(l) + " GROUP BY I.CODIGOPRODUTO, " + extraGrupo + cfop +
           ", PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PR.CONTACTB";
}

// The process references of the side's consolidated items, one row per item and process.
std::string ProcessosItens(const Lado& l) {
    return "SELECT DISTINCT I.CODIGOPRODUTO AS CODIGOPRODUTO, R.NUMPROCREF AS NUMPROCREF, R.INDPROCREF AS INDPROCREF" +
           ItensConsolidacao(l, "JOIN PRODUTOPROCESREFERENC R ON R.CODIGOEMPRESA = I.CODIGOEMPRESA AND "
                                "R.CODIGOPRODUTO = I.CODIGOPRODUTO ") +
           " ORDER BY CODIGOPRODUTO, NUMPROCREF";
}

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC180(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(1);
    const std::string sql = "SELECT I.CODIGOPRODUTO AS CODIGOPRODUTO, L.CDMODELO AS CDMODELO, " + kProdutoC180 +
                            ", SUM(I.VALORTOTAL) AS VALORTOTAL" + ItensConsolidacao(l) +
                            " GROUP BY I.CODIGOPRODUTO, L.CDMODELO, " + kGrupoProduto +
                            " ORDER BY CODIGOPRODUTO, CDMODELO";
    Abrir(ds, sql, p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC181_185(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(1);
    Abrir(ds,
          LinhasConsolidacao(l, "L.CDMODELO AS CDMODELO, ", "L.CDMODELO, ") +
              " ORDER BY CODIGOPRODUTO, CDMODELO, CODIGOCFOP, PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.CDSITUATRIBUTCOFINS",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC188(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds, ProcessosItens(LadoDe(1)), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC190(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(0);
    const std::string sql = "SELECT I.CODIGOPRODUTO AS CODIGOPRODUTO, " + kProdutoC180 +
                            ", SUM(I.VALORTOTAL) AS VALORTOTAL" + ItensConsolidacao(l) + " GROUP BY I.CODIGOPRODUTO, " +
                            kGrupoProduto + " ORDER BY CODIGOPRODUTO, REFERENPRODUTO, EXIPI, CODIGONCM";
    Abrir(ds, sql, p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC191_195(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(0);
    // The participant's registration; the person joins after the items' own tables.
    std::string sql = LinhasConsolidacao(l, "COALESCE(PE.INSCRFEDERAL, '') AS INSCRFEDERAL, ", "PE.INSCRFEDERAL, ");
    const std::string juntar = "LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = I.CODIGOEMPRESA AND "
                               "PR.CODIGOPRODUTO = I.CODIGOPRODUTO ";
    sql.replace(sql.find(juntar), juntar.size(), juntar + "LEFT JOIN PESSOA PE ON PE.CODIGOPESSOA = L.CODIGOPESSOA ");
    Abrir(ds,
          sql + " ORDER BY CODIGOPRODUTO, INSCRFEDERAL, CODIGOCFOP, PC.CDSITUATRIBUTPIS, PC.ALIQPIS, "
                "PC.CDSITUATRIBUTCOFINS",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC198(TDados& ds, const TnParansBlocoC& p) {
    Abrir(ds, ProcessosItens(LadoDe(0)), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoC::CarregarDadosC199(TDados& ds, const TnParansBlocoC& p) {
    const Lado l = LadoDe(0);
    // The import documents of the documents that hold the item, once per item and document.
    const std::string sql =
        "SELECT DISTINCT I.CODIGOPRODUTO AS CODIGOPRODUTO, " + kProdutoC180 +
        ", D.SEQ AS SEQ, L.CHAVELCTOFISENT AS CHAVELCTOFISENT, D.CDDOCIMP, D.NUMDOCIMP, D.VLRPISIMP, D.VLRCOFINSIMP, "
        "D.NUMACDRAW" +
        ItensConsolidacao(l, "JOIN LCTOFISENTSPEDC120 D ON D.CODIGOEMPRESA = L.CODIGOEMPRESA AND D.CODIGOESTAB = "
                             "L.CODIGOESTAB AND D.CHAVELCTOFISENT = L.CHAVELCTOFISENT ") +
        " ORDER BY CODIGOPRODUTO, REFERENPRODUTO, EXIPI, CODIGONCM, CHAVELCTOFISENT, SEQ";
    Abrir(ds, sql, p);
}

} // namespace kdox
