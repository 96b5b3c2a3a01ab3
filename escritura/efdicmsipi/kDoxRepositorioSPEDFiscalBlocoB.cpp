#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoB.h"

#include <utility>
#include <vector>

namespace kdox {

namespace {

// The service CFOPs of block B, by their first four digits, as ranges (first, last).
constexpr std::pair<int, int> kFaixasServico[] = {
    {1153, 1153}, {1250, 1257}, {1933, 1933}, {2153, 2153}, {2250, 2257}, {2933, 2933}, {5153, 5153}, {5250, 5258},
    {5933, 5933}, {6153, 6153}, {6250, 6258}, {6933, 6933}, {8000, 8007}, {9000, 9007}, {9101, 9107}, {9201, 9204},
};

// Whether the CFOP column `coluna` (which may carry three extension digits: 5933001) is a service CFOP.
std::string CfopServico(const std::string& coluna) {
    return "CAST(SUBSTR(CAST(" + coluna + " AS VARCHAR(10)), 1, 4) AS INTEGER) IN (" +
           TkDoxRepositorioSPEDFiscalBlocoB::ServicosCFOP() + ")";
}

// The two sides of the fiscal entries, each with the fixed names of its tables and columns.
struct TLado {
    const char* indOper;  // "0" incoming, "1" outgoing
    const char* sufixo;   // "ENT" / "SAI"
    const char* modelos;  // models of the service documents
    const char* chaveNfe; // column of the access key
};

constexpr TLado kEntrada{"0", "ENT", "'1', '01', '3', '03', '3B', '4', '04', '8', '08', '55', '66'", "CHAVENFEENT"};
constexpr TLado kSaida{"1", "SAI", "'1', '01', '3', '03', '3B', '4', '04', '8', '08', '55', '66', '65'", "CHAVENFESAI"};

std::string Chave(const TLado& l) {
    return std::string("CHAVELCTOFIS") + l.sufixo;
}

// A CFOP row of the document L of tax type 2 or 3 whose CFOP's purpose is not 3, matching the product row P
// (same CFOP and ISS rate) when `comProduto`.
std::string CfopISSDoDocumento(const TLado& l, const std::string& alias, bool comProduto) {
    const std::string k = Chave(l);
    std::string s = "SELECT 1 FROM LCTOFIS" + std::string(l.sufixo) + "CFOP " + alias + " JOIN CFOP CO" + alias +
                    " ON CO" + alias + ".CODIGOEMPRESA = " + alias + ".CODIGOEMPRESA AND CO" + alias +
                    ".CODIGOESTAB = " + alias + ".CODIGOESTAB AND CO" + alias + ".CODIGOCFOP = " + alias +
                    ".CODIGOCFOP WHERE " + alias + ".CODIGOEMPRESA = L.CODIGOEMPRESA AND " + alias +
                    ".CODIGOESTAB = L.CODIGOESTAB AND " + alias + "." + k + " = L." + k + " AND " + alias +
                    ".TIPOIMPOSTO IN (2, 3) AND CO" + alias + ".FINALIDADE <> 3";
    if (comProduto)
        s += " AND " + alias + ".CODIGOCFOP = P.CODIGOCFOP AND " + alias + ".ALIQIMPOSTO = P.ALIQISS";
    return s;
}

std::string ParteB020(const TLado& l) {
    const std::string k = Chave(l);
    const std::string lado = l.sufixo;
    const bool entrada = lado == "ENT";
    const std::string retido =
        entrada ? "FROM LCTOFISENTRETIDO R WHERE R.CODIGOEMPRESA = L.CODIGOEMPRESA AND R.CODIGOESTAB = L.CODIGOESTAB"
                  " AND R.CODIGOPESSOA = L.CODIGOPESSOA AND R.NUMERONF = L.NUMERONF AND R.ESPECIENF = L.ESPECIENF"
                  " AND R.DATAEMISSAO = L.DATAEMISSAO"
                  " AND (R.SERIENF = L.SERIENF OR (R.SERIENF IS NULL AND L.SERIENF IS NULL))"
                : "FROM LCTOFISSAIRETIDO R WHERE R.CODIGOEMPRESA = L.CODIGOEMPRESA AND R.CODIGOESTAB = L.CODIGOESTAB"
                  " AND R.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI";
    return "SELECT " + std::string(l.indOper) + " INDOPER, L." + k +
           " CHAVELCTOFIS, L.CODIGOPESSOA CODIGOPESSOA, L.NUMERONF, L.SERIENF, L.DATALCTOFIS, L.EMITENTENF, L.CDMODELO,"
           " L.CODIGOTIPODCTOSINTEGRA, L.CDSITUACAO, L." +
           l.chaveNfe +
           " CHAVENFE,"
           " (SELECT SUM(CF.ISENTASIMPOSTO) FROM LCTOFIS" +
           lado +
           "CFOP CF JOIN CFOP CO ON CO.CODIGOEMPRESA = CF.CODIGOEMPRESA AND CO.CODIGOESTAB = CF.CODIGOESTAB"
           " AND CO.CODIGOCFOP = CF.CODIGOCFOP WHERE CF.CODIGOEMPRESA = L.CODIGOEMPRESA"
           " AND CF.CODIGOESTAB = L.CODIGOESTAB AND CF." +
           k + " = L." + k +
           " AND CF.TIPOIMPOSTO IN (2, 3) AND CO.FINALIDADE <> 3) VL_ISNT_ISS,"
           " (SELECT SUM(R.BASECALCULOISSQN) " +
           retido + ") BASECALCULOISSQN, (SELECT SUM(R.VALORISSQN) " + retido +
           ") VALORISSQN,"
           " (SELECT C.CODIGOOBS FROM LCTOFIS" +
           lado + "COMPL C WHERE C.CODIGOEMPRESA = L.CODIGOEMPRESA AND C.CODIGOESTAB = L.CODIGOESTAB AND C." + k +
           " = L." + k +
           " ORDER BY C.SEQ LIMIT 1) CODIGOOBS,"
           " MU.CODIGORAIS, ES.ESTADOBRASIL,"
           " SUM(COALESCE(P.VALORTOTAL, 0) - COALESCE(P.VALORDESCONTO, 0)) VALORTOTAL,"
           " SUM(P.BASECALCULOISS) BASECALCULOISS, SUM(P.VALORISS) VALORISS"
           " FROM LCTOFIS" +
           lado + " L JOIN LCTOFIS" + lado +
           "PRODUTO P ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CODIGOESTAB = L.CODIGOESTAB AND P." + k + " = L." + k +
           " LEFT JOIN PESSOA PE ON PE.CODIGOPESSOA = L.CODIGOPESSOA"
           " LEFT JOIN MUNICIPIO MU ON MU.SIGLAESTADO = PE.SIGLAESTADO AND MU.CODIGOMUNIC = PE.CODIGOMUNIC"
           " LEFT JOIN ESTADO ES ON ES.SIGLAESTADO = PE.SIGLAESTADO"
           " WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.CODIGOESTAB = :pCodigoEstab"
           " AND L.DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal AND L.CDMODELO IN (" +
           l.modelos +
           ")"
           " AND EXISTS (SELECT 1 FROM LCTOFIS" +
           lado + "CFOP S WHERE S.CODIGOEMPRESA = L.CODIGOEMPRESA AND S.CODIGOESTAB = L.CODIGOESTAB AND S." + k +
           " = L." + k + " AND " + CfopServico("S.CODIGOCFOP") +
           ")"
           " AND EXISTS (" +
           CfopISSDoDocumento(l, "M", true) +
           ")"
           " GROUP BY L.CODIGOEMPRESA, L.CODIGOESTAB, L." +
           k +
           ", L.CODIGOPESSOA, L.NUMERONF, L.SERIENF, L.DATALCTOFIS, L.EMITENTENF, L.CDMODELO,"
           " L.CODIGOTIPODCTOSINTEGRA, L.CDSITUACAO, L." +
           l.chaveNfe + ", L.ESPECIENF, L.DATAEMISSAO, MU.CODIGORAIS, ES.ESTADOBRASIL";
}

std::string ParteB025(const TLado& l) {
    const std::string k = Chave(l);
    const std::string lado = l.sufixo;
    return "SELECT " + std::string(l.indOper) + " INDOPER, L." + k +
           " CHAVELCTOFIS, P.ALIQISS ALIQISS, PR.CODLST CODLST,"
           " SUM(P.BASECALCULOISS) BASECALCULOISS, SUM(P.VALORISS) VALORISS, SUM(P.ISENTASISS) ISENTASISS,"
           " SUM(P.OUTRASISS) OUTRASISS, SUM(COALESCE(P.VALORTOTAL, 0) - COALESCE(P.VALORDESCONTO, 0)) VALORTOTAL"
           " FROM LCTOFIS" +
           lado + " L JOIN LCTOFIS" + lado +
           "PRODUTO P ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CODIGOESTAB = L.CODIGOESTAB AND P." + k + " = L." + k +
           " LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = P.CODIGOEMPRESA AND PR.CODIGOPRODUTO = P.CODIGOPRODUTO"
           " WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.CODIGOESTAB = :pCodigoEstab AND L.CANCELADA = '0'"
           " AND EXISTS (" +
           CfopISSDoDocumento(l, "M", true) +
           " AND M.DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal)"
           " GROUP BY L." +
           k + ", P.ALIQISS, PR.CODLST";
}

} // namespace

const std::string& TkDoxRepositorioSPEDFiscalBlocoB::ServicosCFOP() {
    static const std::string lista = [] {
        std::string s;
        for (const auto& [de, ate] : kFaixasServico)
            for (int c = de; c <= ate; ++c)
                s += (s.empty() ? "" : ", ") + std::to_string(c);
        return s;
    }();
    return lista;
}

std::string TkDoxRepositorioSPEDFiscalBlocoB::GetSQLB020() {
    return ParteB020(kEntrada) + " UNION ALL " + ParteB020(kSaida) + " ORDER BY CODIGOPESSOA, INDOPER, CHAVELCTOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoB::GetSQLB025() {
    return ParteB025(kEntrada) + " UNION ALL " + ParteB025(kSaida) + " ORDER BY INDOPER, CHAVELCTOFIS, ALIQISS, CODLST";
}

std::string TkDoxRepositorioSPEDFiscalBlocoB::GetSQLB030() {
    return "SELECT 1 INDOPER, L.CHAVELCTOFISSAI CHAVELCTOFIS, L.CDMODELO, L.SERIENF, L.NUMERONF, L.NUMERONFFINAL,"
           " L.DATALCTOFIS, L.CANCELADA, SUM(CF.VALORCONTABILIMPOSTO) VALORCONTABIL,"
           " SUM(COALESCE(CF.ISENTASIMPOSTO, 0) + COALESCE(CF.OUTRASIMPOSTO, 0)) VL_ISNT_ISSQN,"
           " SUM(CF.BASECALCULOIMPOSTO) BASECALCULOIMPOSTO, SUM(CF.VALORIMPOSTO) VALORIMPOSTO"
           " FROM LCTOFISSAI L"
           " JOIN LCTOFISSAICFOP CF ON CF.CODIGOEMPRESA = L.CODIGOEMPRESA AND CF.CODIGOESTAB = L.CODIGOESTAB"
           " AND CF.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI AND CF.TIPOIMPOSTO IN (2, 3) AND " +
           CfopServico("CF.CODIGOCFOP") +
           " JOIN CFOP CO ON CO.CODIGOEMPRESA = CF.CODIGOEMPRESA AND CO.CODIGOESTAB = CF.CODIGOESTAB"
           " AND CO.CODIGOCFOP = CF.CODIGOCFOP AND CO.FINALIDADE <> 3"
           " WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.CODIGOESTAB = :pCodigoEstab"
           " AND L.DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal AND L.CDMODELO = '3A'"
           " GROUP BY L.CHAVELCTOFISSAI, L.CDMODELO, L.SERIENF, L.NUMERONF, L.NUMERONFFINAL, L.DATALCTOFIS,"
           " L.CANCELADA"
           " ORDER BY INDOPER, CHAVELCTOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoB::GetSQLB035() {
    return "SELECT 1 INDOPER, L.CHAVELCTOFISSAI CHAVELCTOFIS, P.ALIQISS, PR.CODLST,"
           " SUM(P.BASECALCULOISS) BASECALCULOISS, SUM(P.VALORISS) VALORISS, SUM(P.ISENTASISS) ISENTASISS,"
           " SUM(P.OUTRASISS) OUTRASISS"
           " FROM LCTOFISSAI L"
           " JOIN LCTOFISSAIPRODUTO P ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CODIGOESTAB = L.CODIGOESTAB"
           " AND P.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI"
           " LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = P.CODIGOEMPRESA AND PR.CODIGOPRODUTO = P.CODIGOPRODUTO"
           " WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.CODIGOESTAB = :pCodigoEstab"
           " AND L.DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal AND L.CDMODELO IN ('3A', '65') AND " +
           CfopServico("P.CODIGOCFOP") +
           " GROUP BY L.CHAVELCTOFISSAI, P.ALIQISS, PR.CODLST"
           " ORDER BY INDOPER, CHAVELCTOFIS, ALIQISS, CODLST";
}

std::string TkDoxRepositorioSPEDFiscalBlocoB::GetSQLB440() {
    return "SELECT 0 INDOPER, R.CODIGOPESSOA CODIGOPESSOA, SUM(R.VALORISSQN) VALORISSQN, SUM(R.BASECALCULOISSQN) "
           "BASECALCULOISSQN"
           " FROM LCTOFISENTRETIDO R"
           " WHERE R.CODIGOEMPRESA = :pCodigoEmpresa AND R.CODIGOESTAB = :pCodigoEstab"
           " AND R.DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal AND R.VALORISSQN <> 0"
           " GROUP BY R.CODIGOPESSOA"
           " UNION ALL "
           "SELECT 1 INDOPER, L.CODIGOPESSOA CODIGOPESSOA, SUM(R.VALORISSQN) VALORISSQN, SUM(R.BASECALCULOISSQN) "
           "BASECALCULOISSQN"
           " FROM LCTOFISSAIRETIDO R"
           " JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = R.CODIGOEMPRESA AND L.CODIGOESTAB = R.CODIGOESTAB"
           " AND L.CHAVELCTOFISSAI = R.CHAVELCTOFISSAI"
           " WHERE R.CODIGOEMPRESA = :pCodigoEmpresa AND R.CODIGOESTAB = :pCodigoEstab"
           " AND L.DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal AND R.VALORISSQN <> 0"
           " GROUP BY L.CODIGOPESSOA"
           " ORDER BY INDOPER, CODIGOPESSOA";
}

std::string TkDoxRepositorioSPEDFiscalBlocoB::GetSQLB460() {
    return "SELECT O.CODIGOOPERACAOFIS, O.OBSERVOUTRAOPERACAOFIS, O.INDTIPODEDUCAO, O.NUMEROPROCESSO, O.INDOBRIGACAO,"
           " O.INDORIGEM, SUM(O.VALOROUTRAOPERACAOFIS) VL_DED"
           " FROM OUTRAOPERACAOFIS O"
           " WHERE O.CODIGOEMPRESA = :pCodigoEmpresa AND O.CODIGOESTAB = :pCodigoEstab"
           " AND O.DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal AND O.CODIGOOPERACAOFIS IN (446, 450, 451)"
           " GROUP BY O.CODIGOOPERACAOFIS, O.OBSERVOUTRAOPERACAOFIS, O.INDTIPODEDUCAO, O.NUMEROPROCESSO,"
           " O.INDOBRIGACAO, O.INDORIGEM"
           " ORDER BY O.CODIGOOPERACAOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoB::GetSQLB510() {
    return "SELECT F.CPFFUNC, F.NOMEFUNC, CASE WHEN F.GRAUINSTR > 7 THEN 0 ELSE 1 END IND_ESC,"
           " CASE WHEN EXISTS (SELECT 1 FROM SOCIO S WHERE S.CODIGOEMPRESA = :pCodigoEmpresa"
           " AND S.INSCRFEDERAL = F.CPFFUNC AND (S.DATAENTRADA IS NULL OR S.DATAENTRADA <= :pDataFinal)"
           " AND (S.DATASAIDA IS NULL OR S.DATASAIDA >= :pDataFinal)) THEN 0 ELSE 1 END IND_SOC"
           " FROM FUNCPESSOA F"
           " WHERE F.NUMEROREGIST IS NOT NULL"
           " AND EXISTS (SELECT 1 FROM FUNCCONTRATO FC WHERE FC.CODIGOFUNCPESSOA = F.CODIGOFUNCPESSOA"
           " AND FC.CODIGOEMPRESA = :pCodigoEmpresa AND FC.DATAADMISSAO <= :pDataFinal"
           " AND (FC.DATADEMISSAO IS NULL OR FC.DATADEMISSAO >= :pDataFinal))"
           " ORDER BY F.NOMEFUNC, F.CODIGOFUNCPESSOA";
}

std::string TkDoxRepositorioSPEDFiscalBlocoB::GetSqlRetidosPagamentos() {
    return "SELECT PG.CHAVELCTOFISSAI, L.DATALCTOFIS, PG.DATAPAGAMENTO, PG.ESPECIEDOCUMENTO, PG.NUMERODOCUMENTO,"
           " PG.BASECALCULO, SUM(PG.VALOR) VALOR"
           " FROM LCTOFISSAIRETIDOPAGAMENTO PG"
           " JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = PG.CODIGOEMPRESA AND L.CODIGOESTAB = PG.CODIGOESTAB"
           " AND L.CHAVELCTOFISSAI = PG.CHAVELCTOFISSAI"
           " WHERE PG.CODIGOEMPRESA = :pCodigoEmpresa AND PG.CODIGOESTAB = :pCodigoEstab"
           " AND PG.DATAPAGAMENTO BETWEEN :pDataInicial AND :pDataFinal AND PG.TIPOIMPOSTO = 23"
           " AND L.CDMODELO IN ('1', '01', '3', '03', '3B', '55')"
           " AND EXISTS (SELECT 1 FROM LCTOFISSAICFOP CF WHERE CF.CODIGOEMPRESA = L.CODIGOEMPRESA"
           " AND CF.CODIGOESTAB = L.CODIGOESTAB AND CF.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI"
           " AND CF.TIPOIMPOSTO IN (2, 3) AND " +
           CfopServico("CF.CODIGOCFOP") +
           ")"
           " GROUP BY PG.CHAVELCTOFISSAI, L.DATALCTOFIS, PG.DATAPAGAMENTO, PG.ESPECIEDOCUMENTO,"
           " PG.NUMERODOCUMENTO, PG.BASECALCULO"
           " ORDER BY PG.CHAVELCTOFISSAI";
}

} // namespace kdox
