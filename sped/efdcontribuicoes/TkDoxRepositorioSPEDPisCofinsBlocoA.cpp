#include "sped/efdcontribuicoes/TkDoxRepositorioSPEDPisCofinsBlocoA.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

namespace {

// The side's table suffix and entry key; the suffix comes from this fixed pair only.
struct Lado {
    std::string sufixo, chave;
    bool entrada;
};
Lado LadoDe(int movimento) {
    return movimento == 0 ? Lado{"ENT", "CHAVELCTOFISENT", true} : Lado{"SAI", "CHAVELCTOFISSAI", false};
}

// The service documents of the side in the company, establishment and period bound first.
std::string Servicos(const Lado& l) {
    return " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS BETWEEN :pINI AND :pFIM AND "
           "EXISTS (SELECT 1 FROM LCTOFIS" +
           l.sufixo + "CFOP X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND X." +
           l.chave + " = L." + l.chave + " AND X.TIPOIMPOSTO = 2) ";
}
std::string ColunasChave(const Lado& l) {
    return std::string("L.DATALCTOFIS AS DATALCTOFIS, ") + (l.entrada ? "L.CODIGOPESSOA AS CODIGOPESSOA, " : "") +
           "L.NUMERONF AS NUMERONF, L.ESPECIENF AS ESPECIENF, L.SERIENF AS SERIENF, L.SUBSERIENF AS SUBSERIENF";
}
std::string OrdemChave(const Lado& l) {
    return std::string("DATALCTOFIS, ") + (l.entrada ? "CODIGOPESSOA, " : "") +
           "NUMERONF, ESPECIENF, SERIENF, SUBSERIENF";
}
std::string JuntarDoc(const Lado& l, const std::string& tabela, const std::string& alias) {
    return " FROM " + tabela + " " + alias + " JOIN LCTOFIS" + l.sufixo + " L ON L.CODIGOEMPRESA = " + alias +
           ".CODIGOEMPRESA AND L.CODIGOESTAB = " + alias + ".CODIGOESTAB AND L." + l.chave + " = " + alias + "." +
           l.chave + " ";
}
std::string SomaFilho(const Lado& l, const std::string& tabela, const std::string& coluna,
                      const std::string& condicao = "") {
    return "(SELECT SUM(X." + coluna + ") FROM " + tabela + " X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND " +
           "X.CODIGOESTAB = L.CODIGOESTAB AND X." + l.chave + " = L." + l.chave + condicao + ")";
}
// PIS or COFINS withheld on the document: an exit's own row; an entry's rows by participant, number, kind,
// issue date and series (a null series matches a null series).
std::string Retido(const Lado& l, const std::string& coluna) {
    if (!l.entrada)
        return SomaFilho(l, "LCTOFISSAIRETIDO", coluna);
    return "(SELECT SUM(R." + coluna +
           ") FROM LCTOFISENTRETIDO R WHERE R.CODIGOEMPRESA = L.CODIGOEMPRESA AND R.CODIGOESTAB = L.CODIGOESTAB AND "
           "R.CODIGOPESSOA = L.CODIGOPESSOA AND R.NUMERONF = L.NUMERONF AND R.ESPECIENF = L.ESPECIENF AND "
           "R.DATAEMISSAO = L.DATAEMISSAO AND (R.SERIENF = L.SERIENF OR (R.SERIENF IS NULL AND L.SERIENF IS NULL)))";
}

} // namespace

std::vector<ks::Variant> TkDoxRepositorioSPEDPisCofinsBlocoA::ParametrosDia(const TnParansBlocoA& p,
                                                                            ks::TDateTime dia) {
    return {ks::Variant(p.CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(p.FiltroEstab), 0)), ks::Variant(dia),
            ks::Variant(dia)};
}

void TkDoxRepositorioSPEDPisCofinsBlocoA::Abrir(TDados& ds, const std::string& sql, const TnParansBlocoA& p) {
    ds = ks::ExecutarSQL(conn_, sql,
                         {ks::Variant(p.CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(p.FiltroEstab), 0)),
                          ks::Variant(p.DataInicial), ks::Variant(p.DataFinal)});
}

void TkDoxRepositorioSPEDPisCofinsBlocoA::CarregarDadosA100(TDados& ds, const TnParansBlocoA& p) {
    const Lado l = LadoDe(p.Movimento);
    const std::string pc = "LCTOFIS" + l.sufixo + "PISCOFINS";
    Abrir(ds,
          "SELECT " + ColunasChave(l) + (l.entrada ? "" : ", L.CODIGOPESSOA AS CODIGOPESSOA") +
              ", L.DATAEMISSAO, L.VALORCONTABIL, L.VLRDESC, L.EMITENTENF, L.CDMODELO, L.CHAVENFE" + l.sufixo +
              " AS CHAVENFE, L.INDPAGTO, L.CDSITUACAO, L.CANCELADA, " + SomaFilho(l, pc, "BASECALCULOPISCOFINS") +
              " AS BASECALCULOPISCOFINS, " + SomaFilho(l, pc, "VALORPIS") + " AS VALORPIS, " +
              SomaFilho(l, pc, "VALORCOFINS") + " AS VALORCOFINS, " + Retido(l, "VALORPIS") + " AS VALORPISRET, " +
              Retido(l, "VALORCOFINS") + " AS VALORCOFINSRET, " +
              SomaFilho(l, "LCTOFIS" + l.sufixo + "CFOP", "VALORIMPOSTO", " AND X.TIPOIMPOSTO = 2") +
              " AS VALORISS, P.INSCRFEDERAL" + (l.entrada ? "" : ", L.DATAPRESTACAOSERVICO") + " FROM LCTOFIS" +
              l.sufixo + " L LEFT JOIN PESSOA P ON P.CODIGOPESSOA = L.CODIGOPESSOA WHERE" + Servicos(l) + "ORDER BY " +
              OrdemChave(l) + ", L." + l.chave,
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoA::CarregarDadosA100Aux(TDados& ds, const TnParansBlocoA& p) {
    const Lado l = LadoDe(0);
    Abrir(ds,
          "SELECT DISTINCT L.NUMERONF AS NUMERONF, L.ESPECIENF AS ESPECIENF, L.SERIENF AS SERIENF, L.SUBSERIENF AS "
          "SUBSERIENF, L.DATALCTOFIS AS DATALCTOFIS, L.CODIGOPESSOA AS CODIGOPESSOA FROM LCTOFISENT L WHERE" +
              Servicos(l) +
              "AND (L.CANCELADA = '1' OR EXISTS (SELECT 1 FROM LCTOFISENTPRODUTO I WHERE I.CODIGOEMPRESA = "
              "L.CODIGOEMPRESA AND I.CODIGOESTAB = L.CODIGOESTAB AND I.CHAVELCTOFISENT = L.CHAVELCTOFISENT)) "
              "ORDER BY NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, DATALCTOFIS, CODIGOPESSOA",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoA::CarregarDadosA110(TDados& ds, const TnParansBlocoA& p) {
    const Lado l = LadoDe(p.Movimento);
    Abrir(ds,
          "SELECT " + ColunasChave(l) + ", C.SEQ, C.CODOBS0450, C.COMPLOBS0450" +
              JuntarDoc(l, "LCTOFIS" + l.sufixo + "COMPL", "C") + "WHERE" + Servicos(l) +
              "AND C.CODOBS0450 IS NOT NULL ORDER BY " + OrdemChave(l) + ", L." + l.chave + ", C.SEQ",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoA::CarregarDadosA111(TDados& ds, const TnParansBlocoA& p) {
    const Lado l = LadoDe(p.Movimento);
    Abrir(ds,
          "SELECT " + ColunasChave(l) + ", C.NUMPROC, PR.INDPROCREF" +
              JuntarDoc(l, "LCTOFIS" + l.sufixo + "SPEDC111", "C") +
              "LEFT JOIN PROCESREFERENC PR ON PR.CODIGOEMPRESA = C.CODIGOEMPRESA AND PR.NUMPROCREF = C.NUMPROC "
              "WHERE" +
              Servicos(l) + "AND C.NUMPROC IS NOT NULL ORDER BY " + OrdemChave(l) + ", L." + l.chave + ", C.SEQ",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoA::CarregarDadosA120(TDados& ds, const TnParansBlocoA& p) {
    const Lado l = LadoDe(0);
    Abrir(ds,
          "SELECT " + ColunasChave(l) +
              ", C.SEQ, C.VLTOTSER, C.VLBCPIS, C.VLPISIMP, C.DTPAGPIS, C.VLBCCOFINS, C.VLCOFINSIMP, C.DTPAGCOFINS, "
              "C.LOCEXESERV" +
              JuntarDoc(l, "LCTOFISENTSPEDA120", "C") + "WHERE" + Servicos(l) + "ORDER BY " + OrdemChave(l) + ", L." +
              l.chave + ", C.SEQ",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoA::CarregarDadosA170(TDados& ds, const TnParansBlocoA& p) {
    const Lado l = LadoDe(p.Movimento);
    Abrir(ds,
          "SELECT " + ColunasChave(l) + ", L.CODIGOEMPRESA AS CODIGOEMPRESA, L." + l.chave +
              " AS CHAVELCTOFIS, I.SEQ, PR.REFERENPRODUTO, PE.TIPOINSCR, I.VALORTOTAL, I.VALORDESCONTO, "
              "PR.TIPOCREDITO AS TIPODEBCRED, PC.CDSITUATRIBUTPIS, PC.BASECALCULOPISCOFINS, PC.ALIQPIS, PC.VALORPIS, "
              "PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PC.VALORCOFINS, I.CODIGOCENTROCUSTO, PR.CONTACTB" +
              JuntarDoc(l, "LCTOFIS" + l.sufixo + "PRODUTO", "I") +
              "LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = I.CODIGOEMPRESA AND PR.CODIGOPRODUTO = I.CODIGOPRODUTO "
              "LEFT JOIN PESSOA PE ON PE.CODIGOPESSOA = L.CODIGOPESSOA LEFT JOIN LCTOFIS" +
              l.sufixo +
              "PISCOFINS PC ON PC.CODIGOEMPRESA = I.CODIGOEMPRESA AND PC.CODIGOESTAB = I.CODIGOESTAB AND PC." +
              l.chave + " = I." + l.chave + " AND PC.SEQ = I.SEQ WHERE" + Servicos(l) + "ORDER BY " + OrdemChave(l) +
              ", L." + l.chave + ", I.SEQ",
          p);
}

} // namespace kdox
