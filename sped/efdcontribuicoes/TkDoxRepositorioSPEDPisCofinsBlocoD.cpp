#include "sped/efdcontribuicoes/TkDoxRepositorioSPEDPisCofinsBlocoD.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "sped/efdcontribuicoes/TnDadosBloco.h"

namespace kdox {

namespace {

// The documents of the company, establishment and period bound first, of the block's models: transport, and
// communication and telecommunication.
#define KDOX_DOCUMENTOS_D(modelos)                                                                                     \
    " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS BETWEEN :pINI AND :pFIM AND "          \
    "L.CDMODELO IN (" modelos ") "
constexpr const char* kTransporte =
    KDOX_DOCUMENTOS_D("'07', '08', '8B', '09', '10', '11', '26', '27', '57', '63', '67'");
constexpr const char* kComunicacao = KDOX_DOCUMENTOS_D("'21', '22', '62'");
#undef KDOX_DOCUMENTOS_D
constexpr const char* kChaveD100 = "L.DATALCTOFIS AS DATALCTOFIS, L.CODIGOPESSOA AS CODIGOPESSOA, L.NUMERONF AS "
                                   "NUMERONF, L.ESPECIENF AS ESPECIENF, L.SERIENF AS SERIENF, L.SUBSERIENF AS "
                                   "SUBSERIENF";
constexpr const char* kOrdemD100 = "DATALCTOFIS, CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, SUBSERIENF";
// A child of the incoming document joined to it.
std::string JuntarEnt(const std::string& tabela, const std::string& alias) {
    return " FROM " + tabela + " " + alias + " JOIN LCTOFISENT L ON L.CODIGOEMPRESA = " + alias +
           ".CODIGOEMPRESA AND L.CODIGOESTAB = " + alias + ".CODIGOESTAB AND L.CHAVELCTOFISENT = " + alias +
           ".CHAVELCTOFISENT ";
}
// The items of the outgoing transport documents with their PIS/COFINS row and product.
std::string ItensSai() {
    return " FROM LCTOFISSAIPRODUTO I JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = I.CODIGOEMPRESA AND L.CODIGOESTAB = "
           "I.CODIGOESTAB AND L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI LEFT JOIN LCTOFISSAIPISCOFINS PC ON "
           "PC.CODIGOEMPRESA = I.CODIGOEMPRESA AND PC.CODIGOESTAB = I.CODIGOESTAB AND PC.CHAVELCTOFISSAI = "
           "I.CHAVELCTOFISSAI AND PC.SEQ = I.SEQ LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = I.CODIGOEMPRESA AND "
           "PR.CODIGOPRODUTO = I.CODIGOPRODUTO WHERE" +
           std::string(kTransporte);
}
constexpr const char* kConsolidacao = "L.CDMODELO AS CDMODELO, L.CDSITUACAO AS CDSITUACAO, L.SERIENF AS SERIENF, "
                                      "L.SUBSERIENF AS SUBSERIENF";

// The PIS or COFINS rows of the documents taken of `documentos` (with the freight's nature for transport).
std::string SQLCredito(bool pis, const std::string& documentos) {
    const std::string cst = pis ? "CDSITUATRIBUTPIS" : "CDSITUATRIBUTCOFINS";
    const std::string aliq = pis ? "ALIQPIS" : "ALIQCOFINS";
    const std::string valor = pis ? "VALORPIS" : "VALORCOFINS";
    // COFINS keeps its own credit type when the product has one.
    const std::string tipo = pis ? "PR.TIPOCREDITO" : "COALESCE(PR.TIPOCREDITOCOFINS, PR.TIPOCREDITO)";
    return std::string("SELECT ") + kChaveD100 + ", L.INDNATFRT, COALESCE(P.VALORTOTAL, PC.BASECALCULOPISCOFINS) AS " +
           "VALORTOTAL, PC." + cst + ", " + tipo + " AS TIPOCREDITO, PC.BASECALCULOPISCOFINS, PC." + aliq + ", PC." +
           valor + ", PR.CONTACTB" + JuntarEnt("LCTOFISENTPISCOFINS", "PC") +
           "LEFT JOIN LCTOFISENTPRODUTO P ON P.CODIGOEMPRESA = PC.CODIGOEMPRESA AND P.CODIGOESTAB = PC.CODIGOESTAB "
           "AND P.CHAVELCTOFISENT = PC.CHAVELCTOFISENT AND P.SEQ = PC.SEQ LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = "
           "PC.CODIGOEMPRESA AND PR.CODIGOPRODUTO = COALESCE(P.CODIGOPRODUTO, PC.CODIGOPRODUTO) WHERE" +
           documentos + "ORDER BY " + kOrdemD100 + ", L.CHAVELCTOFISENT, PC.SEQ";
}

// The process references of the documents taken of `documentos`.
std::string SQLProcessosEnt(const std::string& documentos) {
    return std::string("SELECT ") + kChaveD100 + ", C.NUMPROC, PR.INDPROCREF" + JuntarEnt("LCTOFISENTSPEDC111", "C") +
           "LEFT JOIN PROCESREFERENC PR ON PR.CODIGOEMPRESA = C.CODIGOEMPRESA AND PR.NUMPROCREF = C.NUMPROC WHERE" +
           documentos + "AND C.NUMPROC IS NOT NULL ORDER BY " + kOrdemD100 + ", L.CHAVELCTOFISENT, C.SEQ";
}

// A sum over the rows of a child table of the incoming document.
std::string SomaEnt(const std::string& tabela, const std::string& coluna, const std::string& condicao = "") {
    return "(SELECT SUM(X." + coluna + ") FROM " + tabela +
           " X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISENT = "
           "L.CHAVELCTOFISENT" +
           condicao + ")";
}
// The first complementary code of the incoming document.
constexpr const char* kObsEnt =
    "(SELECT X.CODOBS0450 FROM LCTOFISENTCOMPL X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = "
    "L.CODIGOESTAB AND X.CHAVELCTOFISENT = L.CHAVELCTOFISENT AND X.CODOBS0450 IS NOT NULL ORDER BY X.SEQ LIMIT 1) AS "
    "CODOBS0450";

// The PIS or COFINS rows of the transport rendered, one per item.
std::string SQLDetalheD200(bool pis) {
    const std::string cst = pis ? "CDSITUATRIBUTPIS" : "CDSITUATRIBUTCOFINS";
    const std::string aliq = pis ? "ALIQPIS" : "ALIQCOFINS";
    const std::string valor = pis ? "VALORPIS" : "VALORCOFINS";
    return std::string("SELECT ") + kConsolidacao + ", " + SQLCfop4("I.CODIGOCFOP") +
           " AS CODIGOCFOP, L.DATALCTOFIS AS DATALCTOFIS, L.NUMERONF AS NUMERONF, PC." + cst + " AS " + cst +
           ", I.VALORTOTAL, PC.BASECALCULOPISCOFINS, PC." + aliq + " AS " + aliq + ", PC." + valor +
           ", PR.CONTACTB AS CONTACTB" + ItensSai() + "AND PC." + cst +
           " IS NOT NULL ORDER BY CDMODELO, CDSITUACAO, SERIENF, SUBSERIENF, CODIGOCFOP, DATALCTOFIS, " + cst + ", " +
           aliq + ", CONTACTB, NUMERONF";
}

} // namespace

std::vector<ks::Variant> TkDoxRepositorioSPEDPisCofinsBlocoD::ParametrosPeriodo(const TnParansBlocoD& p,
                                                                                ks::TDateTime ini, ks::TDateTime fim) {
    return {ks::Variant(p.CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(p.FiltroEstab), 0)), ks::Variant(ini),
            ks::Variant(fim)};
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::Abrir(TDados& ds, const std::string& sql, const TnParansBlocoD& p) {
    ds = ks::ExecutarSQL(conn_, sql,
                         {ks::Variant(p.CodigoEmpresa), ks::Variant(ks::StrToIntDef(ks::Trim(p.FiltroEstab), 0)),
                          ks::Variant(p.DataInicial), ks::Variant(p.DataFinal)});
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD100(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds,
          std::string("SELECT ") + kChaveD100 +
              ", L.CDMODELO, L.CDSITUACAO, L.CHAVENFEENT, L.DATAEMISSAO, L.TIPOCTE AS TPCTE, L.CHAVENFEENTREF, "
              "L.VALORCONTABIL, L.VLRDESC, L.MODALIDADEFRETE, L.VLRABATNTRIB, L.EMITENTENF, L.CANCELADA, "
              "(SELECT PR.CONTACTB FROM LCTOFISENTPRODUTO I JOIN PRODUTO PR ON PR.CODIGOEMPRESA = I.CODIGOEMPRESA AND "
              "PR.CODIGOPRODUTO = I.CODIGOPRODUTO WHERE I.CODIGOEMPRESA = L.CODIGOEMPRESA AND I.CODIGOESTAB = "
              "L.CODIGOESTAB AND I.CHAVELCTOFISENT = L.CHAVELCTOFISENT ORDER BY I.SEQ LIMIT 1) AS CONTACTB, "
              "(SELECT X.CODOBS0450 FROM LCTOFISENTCOMPL X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
              "X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISENT = L.CHAVELCTOFISENT AND X.CODOBS0450 IS NOT NULL "
              "ORDER BY X.SEQ LIMIT 1) AS CODOBS0450, (SELECT SUM(X.VALORTOTAL) FROM LCTOFISENTPRODUTO X WHERE "
              "X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISENT = "
              "L.CHAVELCTOFISENT) AS VALORTOTAL, (SELECT SUM(X.BASECALCULOIMPOSTO) FROM LCTOFISENTCFOP X WHERE "
              "X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISENT = "
              "L.CHAVELCTOFISENT AND X.TIPOIMPOSTO IN (1, 3)) AS BASECALCULOICMS, (SELECT SUM(X.VALORIMPOSTO) FROM "
              "LCTOFISENTCFOP X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND "
              "X.CHAVELCTOFISENT = L.CHAVELCTOFISENT AND X.TIPOIMPOSTO IN (1, 3)) AS VALORICMS FROM LCTOFISENT L "
              "WHERE" +
              kTransporte + "ORDER BY " + kOrdemD100 + ", L.CHAVELCTOFISENT",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD101(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLCredito(true, kTransporte), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD105(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLCredito(false, kTransporte), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD111(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLProcessosEnt(kTransporte), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD200(TDados& ds, const TnParansBlocoD& p) {
    const std::string cfop = SQLCfop4("I.CODIGOCFOP");
    Abrir(ds,
          std::string("SELECT ") + kConsolidacao + ", " + cfop +
              " AS CODIGOCFOP, L.DATALCTOFIS AS DATALCTOFIS, MIN(L.NUMERONF) AS NUMERONF, MAX(L.NUMERONF) AS "
              "NUMERONFFINAL, SUM(I.VALORTOTAL) AS VALORTOTAL, SUM(I.VALORDESCONTO) AS VALORDESCONTO" +
              ItensSai() + "GROUP BY L.CDMODELO, L.CDSITUACAO, L.SERIENF, L.SUBSERIENF, " + cfop +
              ", L.DATALCTOFIS ORDER BY DATALCTOFIS, CDMODELO, CDSITUACAO, SERIENF, SUBSERIENF, CODIGOCFOP",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD201(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLDetalheD200(true), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD205(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLDetalheD200(false), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD209(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds,
          std::string("SELECT ") + kConsolidacao +
              ", L.DATALCTOFIS AS DATALCTOFIS, L.NUMERONF AS NUMERONF, C.NUMPROC, PR.INDPROCREF FROM "
              "LCTOFISSAISPEDC111 C JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = C.CODIGOEMPRESA AND L.CODIGOESTAB = "
              "C.CODIGOESTAB AND L.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI LEFT JOIN PROCESREFERENC PR ON "
              "PR.CODIGOEMPRESA = C.CODIGOEMPRESA AND PR.NUMPROCREF = C.NUMPROC WHERE" +
              kTransporte +
              "AND C.NUMPROC IS NOT NULL ORDER BY CDMODELO, CDSITUACAO, SERIENF, SUBSERIENF, DATALCTOFIS, NUMERONF, "
              "C.SEQ",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD500(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds,
          std::string("SELECT ") + kChaveD100 +
              ", L.CDMODELO, L.CDSITUACAO, L.DATAEMISSAO, L.VALORCONTABIL, L.VLRDESC, L.VLRABATNTRIB, L.VLROUTRDESP, "
              "L.EMITENTENF, L.CANCELADA, L.CHAVENFEENT, " +
              kObsEnt + ", " + SomaEnt("LCTOFISENTSPEDD500", "VALORTERCEIRO") + " AS VALORTERCEIRO, " +
              SomaEnt("LCTOFISENTPISCOFINS", "VALORPIS") + " AS VALORPIS, " +
              SomaEnt("LCTOFISENTPISCOFINS", "VALORCOFINS") + " AS VALORCOFINS, " +
              SomaEnt("LCTOFISENTPRODUTO", "VALORTOTAL") + " AS VALORTOTAL, " +
              SomaEnt("LCTOFISENTCFOP", "BASECALCULOIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") +
              " AS BASECALCULOICMS, " + SomaEnt("LCTOFISENTCFOP", "VALORIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") +
              " AS VALORICMS FROM LCTOFISENT L WHERE" + kComunicacao + "ORDER BY " + kOrdemD100 + ", L.CHAVELCTOFISENT",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD501(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLCredito(true, kComunicacao), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD505(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLCredito(false, kComunicacao), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD509(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLProcessosEnt(kComunicacao), p);
}

namespace {

// The consolidation columns of an outgoing communication document: model, the customer's municipality (else the
// establishment's), series, subseries and the revenue indicator of its first item.
constexpr const char* kConsolidacaoD600 =
    "L.CDMODELO AS CDMODELO, COALESCE(MP.CODIGORAIS, ME.CODIGORAIS) AS CODIGORAIS, L.SERIENF AS SERIENF, "
    "L.SUBSERIENF AS SUBSERIENF, (SELECT X.INDRECEITA FROM LCTOFISSAIPRODUTOSPEDD510 X WHERE X.CODIGOEMPRESA = "
    "L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI ORDER BY X.SEQ LIMIT "
    "1) AS INDRECEITA, L.DATALCTOFIS AS DATALCTOFIS";
constexpr const char* kMunicipiosD600 =
    " LEFT JOIN PESSOA PE ON PE.CODIGOPESSOA = L.CODIGOPESSOA LEFT JOIN MUNICIPIO MP ON MP.SIGLAESTADO = "
    "PE.SIGLAESTADO AND MP.CODIGOMUNIC = PE.CODIGOMUNIC JOIN ESTAB E ON E.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
    "E.CODIGOESTAB = L.CODIGOESTAB LEFT JOIN MUNICIPIO ME ON ME.SIGLAESTADO = E.SIGLAESTADO AND ME.CODIGOMUNIC = "
    "E.CODIGOMUNIC ";
constexpr const char* kOrdemD600 = "CDMODELO, CODIGORAIS, SERIENF, SUBSERIENF, INDRECEITA";
constexpr const char* kComunicacaoSai = " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS "
                                        "BETWEEN :pINI AND :pFIM AND L.CDMODELO IN ('21', '22', '62') ";

std::string SomaSai(const std::string& tabela, const std::string& coluna, const std::string& condicao = "") {
    return "(SELECT SUM(X." + coluna + ") FROM " + tabela +
           " X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB AND X.CHAVELCTOFISSAI = "
           "L.CHAVELCTOFISSAI" +
           condicao + ")";
}

// The PIS or COFINS rows of the communication services rendered, one per item, with its service class and the
// consolidation columns; the rows of one class, CST, rate and account adjacent within a consolidation.
std::string SQLDetalheD600(bool pis) {
    const std::string cst = pis ? "CDSITUATRIBUTPIS" : "CDSITUATRIBUTCOFINS";
    const std::string aliq = pis ? "ALIQPIS" : "ALIQCOFINS";
    const std::string valor = pis ? "VALORPIS" : "VALORCOFINS";
    return std::string("SELECT ") + kConsolidacaoD600 +
           ", D.CODIGOCLASS AS CODIGOCLASS, I.VALORTOTAL, I.VALORDESCONTO, PC." + cst + " AS " + cst +
           ", PC.BASECALCULOPISCOFINS, PC." + aliq + " AS " + aliq + ", PC." + valor +
           ", PR.CONTACTB AS CONTACTB FROM LCTOFISSAIPRODUTO I JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = I.CODIGOEMPRESA "
           "AND L.CODIGOESTAB = I.CODIGOESTAB AND L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI JOIN LCTOFISSAIPISCOFINS PC ON "
           "PC.CODIGOEMPRESA = I.CODIGOEMPRESA AND PC.CODIGOESTAB = I.CODIGOESTAB AND PC.CHAVELCTOFISSAI = "
           "I.CHAVELCTOFISSAI AND PC.SEQ = I.SEQ LEFT JOIN LCTOFISSAIPRODUTOSPEDD510 D ON D.CODIGOEMPRESA = "
           "I.CODIGOEMPRESA AND D.CODIGOESTAB = I.CODIGOESTAB AND D.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI AND D.SEQ = "
           "I.SEQ LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = I.CODIGOEMPRESA AND PR.CODIGOPRODUTO = I.CODIGOPRODUTO" +
           kMunicipiosD600 + "WHERE" + kComunicacaoSai +
           "AND COALESCE(L.CANCELADA, '0') <> '1' AND COALESCE(L.CDSITUACAO, 0) NOT IN (2, 3, 4, 5) ORDER BY " +
           kOrdemD600 + ", CODIGOCLASS, " + cst + ", " + aliq + ", CONTACTB, DATALCTOFIS";
}

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD600(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds,
          std::string("SELECT ") + kConsolidacaoD600 +
              ", L.NUMERONF AS NUMERONF, L.ESPECIENF AS ESPECIENF, L.VALORCONTABIL, L.VLRDESC, L.VLROUTRDESP, " +
              SomaSai("LCTOFISSAICFOP", "BASECALCULOIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") +
              " AS BASECALCULOIMPOSTO, " + SomaSai("LCTOFISSAICFOP", "ISENTASIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") +
              " AS ISENTASIMPOSTO, " + SomaSai("LCTOFISSAICFOP", "VALORIMPOSTO", " AND X.TIPOIMPOSTO IN (1, 3)") +
              " AS VALORIMPOSTO, " + SomaSai("LCTOFISSAISPEDD500", "VALORTERCEIRO") + " AS VALORTERCEIRO, " +
              SomaSai("LCTOFISSAIPISCOFINS", "VALORPIS") + " AS VALORPIS, " +
              SomaSai("LCTOFISSAIPISCOFINS", "VALORCOFINS") + " AS VALORCOFINS FROM LCTOFISSAI L" + kMunicipiosD600 +
              "WHERE" + kComunicacaoSai + "ORDER BY " + kOrdemD600 +
              ", DATALCTOFIS, NUMERONF, ESPECIENF, L.CHAVELCTOFISSAI",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD601(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLDetalheD600(true), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD605(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds, SQLDetalheD600(false), p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD609(TDados& ds, const TnParansBlocoD& p) {
    Abrir(ds,
          std::string("SELECT ") + kConsolidacaoD600 +
              ", C.NUMPROC, PR.INDPROCREF FROM LCTOFISSAISPEDC111 C JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = "
              "C.CODIGOEMPRESA AND L.CODIGOESTAB = C.CODIGOESTAB AND L.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI LEFT JOIN "
              "PROCESREFERENC PR ON PR.CODIGOEMPRESA = C.CODIGOEMPRESA AND PR.NUMPROCREF = C.NUMPROC" +
              kMunicipiosD600 + "WHERE" + kComunicacaoSai + "AND C.NUMPROC IS NOT NULL ORDER BY " + kOrdemD600 +
              ", DATALCTOFIS, C.NUMPROC",
          p);
}

namespace {

// The passenger tickets of the company, establishment and period bound first that are not cancelled.
constexpr const char* kBilhetes =
    " L.CODIGOEMPRESA = :pEMPRESA AND L.CODIGOESTAB = :pESTAB AND L.DATALCTOFIS BETWEEN :pINI AND :pFIM AND "
    "L.CDMODELO IN ('13', '14', '15', '16', '18') AND COALESCE(L.CANCELADA, '0') <> '1' AND COALESCE(L.CDSITUACAO, 0) "
    "NOT IN (2, 3, 4, 5) ";
// The printers whose reductions summarise passenger tickets.
constexpr const char* kModelosECFBilhete = "('2E', '13', '14', '15', '16')";

} // namespace

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD300(TDados& ds, const TnParansBlocoD& p) {
    const std::string cfop = SQLCfop4("I.CODIGOCFOP");
    Abrir(ds,
          "SELECT L.CDMODELO AS CDMODELO, L.SERIENF AS SERIENF, L.SUBSERIENF AS SUBSERIENF, " + cfop +
              " AS CODIGOCFOPN, L.DATALCTOFIS AS DATALCTOFIS, MIN(L.NUMERONF) AS NUMERONF, MAX(L.NUMERONF) AS "
              "NUMERONFFINAL, SUM(I.VALORTOTAL) AS VALORTOTAL, SUM(I.VALORDESCONTO) AS VALORDESCONTO, "
              "SUM(PC.BASECALCULOPISCOFINS) AS BASECALCULOPISCOFINS, SUM(PC.VALORPIS) AS VALORPIS, SUM(PC.VALORCOFINS) "
              "AS VALORCOFINS, PC.CDSITUATRIBUTPIS AS CDSITUATRIBUTPIS, PC.ALIQPIS AS ALIQPIS, PC.CDSITUATRIBUTCOFINS "
              "AS CDSITUATRIBUTCOFINS, PC.ALIQCOFINS AS ALIQCOFINS, PR.CONTACTB AS CONTACTB FROM LCTOFISSAIPRODUTO I "
              "JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = I.CODIGOEMPRESA AND L.CODIGOESTAB = I.CODIGOESTAB AND "
              "L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI JOIN LCTOFISSAIPISCOFINS PC ON PC.CODIGOEMPRESA = "
              "I.CODIGOEMPRESA AND PC.CODIGOESTAB = I.CODIGOESTAB AND PC.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI AND "
              "PC.SEQ = I.SEQ LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = I.CODIGOEMPRESA AND PR.CODIGOPRODUTO = "
              "I.CODIGOPRODUTO WHERE" +
              std::string(kBilhetes) + "GROUP BY L.CDMODELO, L.SERIENF, L.SUBSERIENF, " + cfop +
              ", L.DATALCTOFIS, PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PR.CONTACTB "
              "ORDER BY DATALCTOFIS, CDMODELO, SERIENF, SUBSERIENF, CODIGOCFOPN, CDSITUATRIBUTPIS, ALIQPIS, "
              "CDSITUATRIBUTCOFINS, ALIQCOFINS, CONTACTB",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD309(TDados& ds, const TnParansBlocoD& p) {
    // Each ticket with the CFOP of its first item.
    Abrir(ds,
          "SELECT L.CDMODELO AS CDMODELO, L.SERIENF AS SERIENF, L.SUBSERIENF AS SUBSERIENF, L.DATALCTOFIS AS "
          "DATALCTOFIS, L.NUMERONF AS NUMERONF, (SELECT " +
              SQLCfop4("X.CODIGOCFOP") +
              " FROM LCTOFISSAIPRODUTO X WHERE X.CODIGOEMPRESA = L.CODIGOEMPRESA AND X.CODIGOESTAB = L.CODIGOESTAB "
              "AND X.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI ORDER BY X.SEQ LIMIT 1) AS CODIGOCFOPN, C.NUMPROC, "
              "PR.INDPROCREF FROM LCTOFISSAISPEDC111 C JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = C.CODIGOEMPRESA AND "
              "L.CODIGOESTAB = C.CODIGOESTAB AND L.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI LEFT JOIN PROCESREFERENC PR ON "
              "PR.CODIGOEMPRESA = C.CODIGOEMPRESA AND PR.NUMPROCREF = C.NUMPROC WHERE" +
              kBilhetes +
              "AND C.NUMPROC IS NOT NULL ORDER BY CDMODELO, SERIENF, SUBSERIENF, DATALCTOFIS, NUMERONF, CODIGOCFOPN, "
              "C.SEQ",
          p);
}

void TkDoxRepositorioSPEDPisCofinsBlocoD::CarregarDadosD350(TDados& ds, const TnParansBlocoD& p) {
    // One row per reduction of a ticket printer and PIS/COFINS of its coupons' items; the rate per quantity (CST 03)
    // is the DACON revenue type 10.
    Abrir(ds,
          std::string("SELECT F.CDMODELO AS CDMODELO, F.DESCRIMPRESSORAFISCAL, F.NUMEROSERIE, R.DATALCTOFIS AS "
                      "DATALCTOFIS, R.CODIGOREDUCAOZ AS CODIGOREDUCAOZ, R.CONTADORREINICIOOPERACAO, "
                      "R.CONTADORREDUCAOZ, R.CUPOMFINAL, R.TOTALGERAL, R.TOTALBRUTO, PC.CDSITUATRIBUTPIS AS "
                      "CDSITUATRIBUTPIS, SUM(PC.BASECALCULOPISCOFINS) AS BASECALCULOPIS, PC.ALIQPIS AS ALIQPIS, "
                      "SUM(PC.QUANTIDADE) AS QUANTIDADEPIS, PC.ALIQPIS AS ALIQPISQTD, SUM(PC.VALORPIS) AS VALORPIS, "
                      "PC.CDSITUATRIBUTCOFINS AS CDSITUATRIBUTCOFINS, SUM(PC.BASECALCULOPISCOFINS) AS "
                      "BASECALCULOCOFINS, PC.ALIQCOFINS AS ALIQCOFINS, SUM(PC.QUANTIDADE) AS QUANTIDADECOFINS, "
                      "PC.ALIQCOFINS AS ALIQCOFINSQUANT, SUM(PC.VALORCOFINS) AS VALORCOFINS, PR.CONTACTB AS "
                      "CONTACTBEFD, CASE WHEN PC.CDSITUATRIBUTPIS = '03' THEN 10 ELSE 1 END AS DACONTIPORECEITA FROM "
                      "LCTOFISSAIREDUCAOZ R JOIN IMPRESSORAFISCAL F ON F.CODIGOEMPRESA = R.CODIGOEMPRESA AND "
                      "F.CODIGOESTAB = R.CODIGOESTAB AND F.CODIGOIMPRESSORAFISCAL = R.CODIGOIMPRESSORAFISCAL JOIN "
                      "LCTOFISSAI L ON L.CODIGOEMPRESA = R.CODIGOEMPRESA AND L.CODIGOESTAB = R.CODIGOESTAB AND "
                      "L.CODIGOREDUCAOZ = R.CODIGOREDUCAOZ AND COALESCE(L.CANCELADA, '0') <> '1' JOIN "
                      "LCTOFISSAIPISCOFINS PC ON PC.CODIGOEMPRESA = L.CODIGOEMPRESA AND PC.CODIGOESTAB = L.CODIGOESTAB "
                      "AND PC.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI LEFT JOIN PRODUTO PR ON PR.CODIGOEMPRESA = "
                      "PC.CODIGOEMPRESA AND PR.CODIGOPRODUTO = PC.CODIGOPRODUTO WHERE R.CODIGOEMPRESA = :pEMPRESA AND "
                      "R.CODIGOESTAB = :pESTAB AND R.DATALCTOFIS BETWEEN :pINI AND :pFIM AND F.CDMODELO IN ") +
              kModelosECFBilhete +
              " GROUP BY F.CDMODELO, F.DESCRIMPRESSORAFISCAL, F.NUMEROSERIE, R.DATALCTOFIS, R.CODIGOREDUCAOZ, "
              "R.CONTADORREINICIOOPERACAO, R.CONTADORREDUCAOZ, R.CUPOMFINAL, R.TOTALGERAL, R.TOTALBRUTO, "
              "PC.CDSITUATRIBUTPIS, PC.ALIQPIS, PC.CDSITUATRIBUTCOFINS, PC.ALIQCOFINS, PR.CONTACTB ORDER BY "
              "DATALCTOFIS, CODIGOREDUCAOZ, CDSITUATRIBUTPIS, ALIQPIS, CDSITUATRIBUTCOFINS",
          p);
}

} // namespace kdox
