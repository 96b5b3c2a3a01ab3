// Block 1 register 1400: the values a state splits its municipal share of ICMS by, per item code of the state's
// table (PRODUTOCODITEMIPM) and municipality. Which operations count, and under which code and municipality, differs
// by state: the dispatcher picks the generators of the establishment's state and period.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFis1400SC.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using ks::Variant;

const ks::TDateTime kInicioSC2020 = ks::TDateTime::EncodeDate(2020, 1, 1);
const ks::TDateTime kFimGO = ks::TDateTime::EncodeDate(2023, 12, 31);
const ks::TDateTime kInicioCodigoPR = ks::TDateTime::EncodeDate(2021, 5, 1);
const ks::TDateTime kInicioReceitaRJ = ks::TDateTime::EncodeDate(2023, 12, 1);

constexpr const char* kNaoGera0200 = "NAOGERA0200";

// The value of an item: its total less discount, plus expenses, freight, insurance and untaxed rebates. An amount
// the entry left empty counts as zero, so one missing column does not drop the whole item.
constexpr const char* kValorItem =
    "({IFNULL(LP.VALORTOTAL, 0)} - {IFNULL(LP.VALORDESCONTO, 0)} + {IFNULL(LP.VALORDESPESA, 0)} + "
    "{IFNULL(LP.VLRFRETE, 0)} + {IFNULL(LP.VLRSEGURO, 0)} + {IFNULL(LP.ABATNAOTRIB, 0)})";

// The first four digits of a CFOP column (extension digits of the books dropped), as text.
std::string Cfop4(const std::string& coluna) {
    return "{substring(CAST(" + coluna + " AS VARCHAR(10)), 1, 4)}";
}

// The state of the operation: the document's origin when it has one, else `outro`.
std::string EstadoOperacao(const std::string& outro) {
    return "(case when LE.SIGLAESTADOORIGEM is null or LE.SIGLAESTADOORIGEM = '' then " + outro +
           " else LE.SIGLAESTADOORIGEM end)";
}

std::string TrocarLado(std::string sql, const std::string& lado) {
    for (size_t p; (p = sql.find("{LADO}")) != std::string::npos;)
        sql.replace(p, 6, lado);
    return sql;
}

// Where the municipality of a CFOP-row query comes from.
enum class TMunicipio { Contraparte, OrigemDocumento };

// The CFOP rows LC of side `lado` ("ENT", "SAI") with their document LE, every item LP of the document (joined on
// the document only, so an item counts once per CFOP row), its product PR, the municipality M, the CFOP C, the
// establishment E in the state of an internal operation (a Brazilian one when `brasil`) and the product's item code
// IPM for that state; restricted to the run's company, establishment and period.
std::string BaseLinhasCfop(const std::string& lado, TMunicipio municipio, bool brasil) {
    std::string sql =
        " from LCTOFIS{LADO}CFOP LC join LCTOFIS{LADO} LE on LE.CODIGOEMPRESA = LC.CODIGOEMPRESA and "
        "LE.CHAVELCTOFIS{LADO} = LC.CHAVELCTOFIS{LADO} join LCTOFIS{LADO}PRODUTO LP on LP.CODIGOEMPRESA = "
        "LC.CODIGOEMPRESA and LP.CHAVELCTOFIS{LADO} = LC.CHAVELCTOFIS{LADO} join PRODUTO PR on PR.CODIGOEMPRESA = "
        "LP.CODIGOEMPRESA and PR.CODIGOPRODUTO = LP.CODIGOPRODUTO";
    if (municipio == TMunicipio::Contraparte)
        sql += " join PESSOA P on P.CODIGOPESSOA = LE.CODIGOPESSOA join MUNICIPIO M on M.SIGLAESTADO = P.SIGLAESTADO "
               "and M.CODIGOMUNIC = P.CODIGOMUNIC";
    else
        sql += " join MUNICIPIO M on M.SIGLAESTADO = LE.SIGLAESTADOORIGEM and M.CODIGOMUNIC = LE.CODIGOMUNICORIGEM";
    sql += " join CFOP C on C.CODIGOEMPRESA = LC.CODIGOEMPRESA and C.CODIGOESTAB = LC.CODIGOESTAB and C.CODIGOCFOP = "
           "LC.CODIGOCFOP";
    if (brasil)
        sql += " join ESTADO UF on UF.SIGLAESTADO = " + EstadoOperacao("M.SIGLAESTADO") + " and UF.ESTADOBRASIL = 1";
    sql +=
        " join ESTAB E on E.CODIGOEMPRESA = LC.CODIGOEMPRESA and E.CODIGOESTAB = LC.CODIGOESTAB and E.SIGLAESTADO = " +
        (brasil ? std::string("UF.SIGLAESTADO") : EstadoOperacao("M.SIGLAESTADO")) +
        " left join PRODUTOCODITEMIPM IPM on IPM.CODIGOEMPRESA = E.CODIGOEMPRESA and IPM.CODIGOPRODUTO = "
        "LP.CODIGOPRODUTO and IPM.SIGLAESTADO = E.SIGLAESTADO where LC.CODIGOEMPRESA = :pCodigoEmpresa and "
        "LC.CODIGOESTAB = :pCodigoEstab and LC.DATALCTOFIS between :pDataInicial and :pDataFinal";
    return TrocarLado(sql, lado);
}

// ---- General path ----

std::string MontarSql1400EntProdutor(bool mg) {
    return "select M.CODIGORAIS, PR.REFERENPRODUTO, IPM.CODIGOIPM as CODITEMIPM, LE.CDMODELO, "
           "cast(sum(LC.VALORCONTABILIMPOSTO) as numeric(15,2)) as VALORCONTABILIMPOSTO, cast(sum(" +
           std::string(kValorItem) + ") as numeric(15,2)) as VALORTOTAL" +
           BaseLinhasCfop("ENT", TMunicipio::Contraparte, true) +
           " and LC.TIPOIMPOSTO in (1, 3) and LE.CDMODELO in ('1', '1A', '55') and P.PRODUTRURAL = '1' and "
           "C.FINALIDADE in (0, 3, 4) and ({IFNULL(LE.BASECALCULOFUNRURAL, 0)} > 0 or " +
           Cfop4("LC.CODIGOCFOP") +
           " in ('1101', '1102', '1116', '1151', '1152', '1403', '1407', '1451', '1452', '1556'))" +
           (mg ? " and LE.EMITENTENF = 'P'" : "") +
           " group by M.CODIGORAIS, PR.REFERENPRODUTO, IPM.CODIGOIPM, LE.CDMODELO having "
           "round(sum(LC.VALORCONTABILIMPOSTO), 2) > 0 order by M.CODIGORAIS, PR.REFERENPRODUTO, "
           "{IFNULL(IPM.CODIGOIPM, '')}, LE.CDMODELO";
}

constexpr const char* kModelosFreteEnt1351 = "('8', '9', '10', '11', '13', '14', '15', '16', '17', '57', '67')";
constexpr const char* kModelosFreteEnt1206 = "('8', '9', '10', '11', '13', '14', '15', '16', '17', '55', '57', '67')";

std::string MontarSql1400EntFretes() {
    return "select M.CODIGORAIS, LC.CODIGOCFOP, cast(sum(LC.VALORCONTABILIMPOSTO) as numeric(14,2)) as "
           "VALORCONTABILIMPOSTO from LCTOFISENTCFOP LC join LCTOFISENT LE on LE.CODIGOEMPRESA = LC.CODIGOEMPRESA and "
           "LE.CHAVELCTOFISENT = LC.CHAVELCTOFISENT join PESSOA P on P.CODIGOPESSOA = LE.CODIGOPESSOA join MUNICIPIO "
           "M on M.SIGLAESTADO = P.SIGLAESTADO and M.CODIGOMUNIC = P.CODIGOMUNIC join ESTADO UF on UF.SIGLAESTADO = " +
           EstadoOperacao("M.SIGLAESTADO") +
           " and UF.ESTADOBRASIL = 1 join ESTAB E on E.CODIGOEMPRESA = LC.CODIGOEMPRESA and E.CODIGOESTAB = "
           "LC.CODIGOESTAB and E.SIGLAESTADO = UF.SIGLAESTADO where LC.CODIGOEMPRESA = :pCodigoEmpresa and "
           "LC.CODIGOESTAB = :pCodigoEstab and LC.DATALCTOFIS between :pDataInicial and :pDataFinal and "
           "LC.TIPOIMPOSTO in (1, 3) and ((" +
           Cfop4("LC.CODIGOCFOP") + " in ('1351', '2351') and LE.CDMODELO in " + kModelosFreteEnt1351 + ") or (" +
           Cfop4("LC.CODIGOCFOP") + " in ('1206', '2206') and LE.CDMODELO in " + kModelosFreteEnt1206 +
           " and exists (select 1 from LCTOFISENTSPEDC113 R join LCTOFISSAI S on S.CODIGOEMPRESA = R.CODIGOEMPRESA "
           "and S.CHAVELCTOFISSAI = R.CHAVELCTOFISSAIREF join ESTAB ES on ES.CODIGOEMPRESA = S.CODIGOEMPRESA and "
           "ES.CODIGOESTAB = S.CODIGOESTAB where R.CODIGOEMPRESA = LE.CODIGOEMPRESA and R.CHAVELCTOFISENT = "
           "LE.CHAVELCTOFISENT and ES.SIGLAESTADO = S.SIGLAESTADOORIGEM))) group by M.CODIGORAIS, LC.CODIGOCFOP "
           "order by M.CODIGORAIS, LC.CODIGOCFOP";
}

// For each output document of the period, its item of lowest SEQ with the product's reference.
std::string PrimeiroItemSaida() {
    return "(select I.CODIGOEMPRESA, I.CHAVELCTOFISSAI, I.CODIGOPRODUTO, I.CODIGOCFOP, IP.REFERENPRODUTO from "
           "LCTOFISSAIPRODUTO I join PRODUTO IP on IP.CODIGOEMPRESA = I.CODIGOEMPRESA and IP.CODIGOPRODUTO = "
           "I.CODIGOPRODUTO where I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = :pCodigoEstab and "
           "I.DATALCTOFIS between :pDataInicial and :pDataFinal and I.SEQ = (select min(I2.SEQ) from "
           "LCTOFISSAIPRODUTO I2 where I2.CODIGOEMPRESA = I.CODIGOEMPRESA and I2.CHAVELCTOFISSAI = "
           "I.CHAVELCTOFISSAI))";
}

constexpr const char* kModelosFreteSai =
    "('7', '8', '9', '10', '11', '13', '14', '15', '16', '17', '55', '57', '63', '67')";

// The transport documents' values per municipality where the service started: the origin-detail rows when the
// document has them, else the document's value at its origin.
std::string LinhasFreteSaida(const std::string& modelos, const std::string& filtroExtra) {
    return " from LCTOFISSAI LS join " + PrimeiroItemSaida() +
           " FI on FI.CODIGOEMPRESA = LS.CODIGOEMPRESA and FI.CHAVELCTOFISSAI = LS.CHAVELCTOFISSAI left join "
           "LCTOFISSAIDETMUNICIPIOORIGEM LM on LM.CODIGOEMPRESA = LS.CODIGOEMPRESA and LM.CHAVELCTOFISSAI = "
           "LS.CHAVELCTOFISSAI left join MUNICIPIO ML on ML.SIGLAESTADO = LM.SIGLAESTADO and ML.CODIGOMUNIC = "
           "LM.CODIGOMUNIC left join MUNICIPIO MP on MP.SIGLAESTADO = LS.SIGLAESTADOORIGEM and MP.CODIGOMUNIC = "
           "LS.CODIGOMUNICORIGEM join ESTADO UF on UF.SIGLAESTADO = (case when LM.CHAVELCTOFISSAI is null then "
           "LS.SIGLAESTADOORIGEM else LM.SIGLAESTADO end) and UF.ESTADOBRASIL = 1 join ESTAB E on E.CODIGOEMPRESA = "
           "LS.CODIGOEMPRESA and E.CODIGOESTAB = LS.CODIGOESTAB and E.SIGLAESTADO = UF.SIGLAESTADO left join "
           "PRODUTOCODITEMIPM IPM on IPM.CODIGOEMPRESA = E.CODIGOEMPRESA and IPM.CODIGOPRODUTO = FI.CODIGOPRODUTO and "
           "IPM.SIGLAESTADO = UF.SIGLAESTADO where LS.CODIGOEMPRESA = :pCodigoEmpresa and LS.CODIGOESTAB = "
           ":pCodigoEstab and LS.DATALCTOFIS between :pDataInicial and :pDataFinal and LS.CDMODELO in " +
           modelos + filtroExtra;
}

constexpr const char* kMunicipioFrete =
    "(case when LM.CHAVELCTOFISSAI is null then MP.CODIGORAIS else ML.CODIGORAIS end)";
constexpr const char* kValorFrete =
    "(case when LM.CHAVELCTOFISSAI is null then LS.VALORCONTABIL else LM.VALORTOTAL end)";

std::string MontarSql1400SaiFretes() {
    return "select X.REFERENPRODUTO, X.CODITEMIPM, X.CDMODELO, X.CODIGORAIS, cast(sum(X.VALOR) as numeric(14,2)) as "
           "VALORTOTALLM from (select FI.REFERENPRODUTO, IPM.CODIGOIPM as CODITEMIPM, LS.CDMODELO, " +
           std::string(kMunicipioFrete) + " as CODIGORAIS, " + kValorFrete + " as VALOR" +
           LinhasFreteSaida(kModelosFreteSai, "") +
           ") X group by X.REFERENPRODUTO, X.CODITEMIPM, X.CDMODELO, X.CODIGORAIS order by X.CODIGORAIS, "
           "X.REFERENPRODUTO, {IFNULL(X.CODITEMIPM, '')}, X.CDMODELO";
}

std::string MontarSql1400SaiFretesRS() {
    const std::string vendas =
        "select {IFNULL(IPM.CODIGOIPM, FI.REFERENPRODUTO)} as CODITEM, M.CODIGORAIS, LS.CDMODELO, "
        "cast(sum(LS.VALORCONTABIL) as numeric(14,2)) as VALORTOTALLM from LCTOFISSAI LS join " +
        PrimeiroItemSaida() +
        " FI on FI.CODIGOEMPRESA = LS.CODIGOEMPRESA and FI.CHAVELCTOFISSAI = LS.CHAVELCTOFISSAI join PESSOA P on "
        "P.CODIGOPESSOA = LS.CODIGOPESSOA join MUNICIPIO M on M.SIGLAESTADO = P.SIGLAESTADO and M.CODIGOMUNIC = "
        "P.CODIGOMUNIC join ESTADO UF on UF.SIGLAESTADO = P.SIGLAESTADO and UF.ESTADOBRASIL = 1 join ESTAB E on "
        "E.CODIGOEMPRESA = LS.CODIGOEMPRESA and E.CODIGOESTAB = LS.CODIGOESTAB and E.SIGLAESTADO = UF.SIGLAESTADO "
        "left join PRODUTOCODITEMIPM IPM on IPM.CODIGOEMPRESA = E.CODIGOEMPRESA and IPM.CODIGOPRODUTO = "
        "FI.CODIGOPRODUTO and IPM.SIGLAESTADO = UF.SIGLAESTADO where LS.CODIGOEMPRESA = :pCodigoEmpresa and "
        "LS.CODIGOESTAB = :pCodigoEstab and LS.DATALCTOFIS between :pDataInicial and :pDataFinal and " +
        Cfop4("FI.CODIGOCFOP") +
        " in ('5103', '5104') and LS.CDMODELO in ('1', '55') group by {IFNULL(IPM.CODIGOIPM, FI.REFERENPRODUTO)}, "
        "M.CODIGORAIS, LS.CDMODELO";
    const std::string transportes =
        "select X.CODITEM, X.CODIGORAIS, X.CDMODELO, cast(sum(X.VALOR) as numeric(14,2)) as VALORTOTALLM from "
        "(select {IFNULL(IPM.CODIGOIPM, FI.REFERENPRODUTO)} as CODITEM, " +
        std::string(kMunicipioFrete) + " as CODIGORAIS, LS.CDMODELO, " + kValorFrete + " as VALOR" +
        LinhasFreteSaida("('7', '8', '9', '10', '11', '13', '14', '15', '16', '17', '55', '57', '67')",
                         " and " + Cfop4("FI.CODIGOCFOP") + " not in ('6360', '5360')") +
        ") X group by X.CODITEM, X.CODIGORAIS, X.CDMODELO";
    // Ordered so that the lines come in the same order on every database.
    return vendas + " union all " + transportes + " order by CODIGORAIS, CODITEM, CDMODELO";
}

std::string MontarSql1400Ent(const std::string& modelos) {
    return "select M.CODIGORAIS, PR.REFERENPRODUTO, cast(sum(LP.VALORTOTAL) as numeric(14,2)) as VALORTOTAL from "
           "LCTOFISENT LE join LCTOFISENTPRODUTO LP on LP.CODIGOEMPRESA = LE.CODIGOEMPRESA and LP.CHAVELCTOFISENT = "
           "LE.CHAVELCTOFISENT join PRODUTO PR on PR.CODIGOEMPRESA = LP.CODIGOEMPRESA and PR.CODIGOPRODUTO = "
           "LP.CODIGOPRODUTO join PESSOA P on P.CODIGOPESSOA = LE.CODIGOPESSOA join MUNICIPIO M on M.SIGLAESTADO = "
           "P.SIGLAESTADO and M.CODIGOMUNIC = P.CODIGOMUNIC join ESTADO UF on UF.SIGLAESTADO = " +
           EstadoOperacao("M.SIGLAESTADO") +
           " and UF.ESTADOBRASIL = 1 join ESTAB E on E.CODIGOEMPRESA = LE.CODIGOEMPRESA and E.CODIGOESTAB = "
           "LE.CODIGOESTAB and E.SIGLAESTADO = UF.SIGLAESTADO where LE.CODIGOEMPRESA = :pCodigoEmpresa and "
           "LE.CODIGOESTAB = :pCodigoEstab and LE.DATALCTOFIS between :pDataInicial and :pDataFinal and LE.CDMODELO "
           "in (" +
           modelos + ") group by M.CODIGORAIS, PR.REFERENPRODUTO order by M.CODIGORAIS, PR.REFERENPRODUTO";
}

std::string MontarSql1400Sai(const std::string& modelos, bool rs) {
    return "select MP.CODIGORAIS, PR.REFERENPRODUTO, IPM.CODIGOIPM as CODITEMIPM, LE.CDMODELO, "
           "cast(sum(LP.VALORTOTAL) as numeric(14,2)) as VALORTOTAL from LCTOFISSAI LE join LCTOFISSAIPRODUTO LP on "
           "LP.CODIGOEMPRESA = LE.CODIGOEMPRESA and LP.CHAVELCTOFISSAI = LE.CHAVELCTOFISSAI join ESTAB E on "
           "E.CODIGOEMPRESA = LE.CODIGOEMPRESA and E.CODIGOESTAB = LE.CODIGOESTAB join PRODUTO PR on "
           "PR.CODIGOEMPRESA = LP.CODIGOEMPRESA and PR.CODIGOPRODUTO = LP.CODIGOPRODUTO join MUNICIPIO MP on "
           "MP.SIGLAESTADO = LE.SIGLAESTADOORIGEM and MP.CODIGOMUNIC = LE.CODIGOMUNICORIGEM join ESTADO UF on "
           "UF.SIGLAESTADO = LE.SIGLAESTADOORIGEM and UF.ESTADOBRASIL = 1 left join PRODUTOCODITEMIPM IPM on "
           "IPM.CODIGOEMPRESA = LE.CODIGOEMPRESA and IPM.SIGLAESTADO = LE.SIGLAESTADOORIGEM and IPM.CODIGOPRODUTO = "
           "LP.CODIGOPRODUTO where LE.CODIGOEMPRESA = :pCodigoEmpresa and LE.CODIGOESTAB = :pCodigoEstab and "
           "LE.DATALCTOFIS between :pDataInicial and :pDataFinal and LE.CDMODELO in (" +
           modelos + ")" +
           (rs ? " and exists (select 1 from PRODUTOCODITEMIPM X where X.CODIGOPRODUTO = LP.CODIGOPRODUTO and "
                 "X.SIGLAESTADO = 'RS' and X.CODIGOIPM is not null and trim(X.CODIGOIPM) <> '')"
               : " and E.SIGLAESTADO = LE.SIGLAESTADOORIGEM") +
           " group by MP.CODIGORAIS, PR.REFERENPRODUTO, IPM.CODIGOIPM, LE.CDMODELO order by MP.CODIGORAIS, "
           "PR.REFERENPRODUTO, {IFNULL(IPM.CODIGOIPM, '')}, LE.CDMODELO";
}

// ---- Minas Gerais ----

// The MG queries over CFOP rows: the product's MG item code `codigo`, with the conditions each generator names.
struct TFiltroMG {
    const char* lado;
    const char* codigo;
    bool apuraFunrural; // C.APURAFUNRURAL = '0'
    bool internas;      // CFOP starting with 1 or 5, no 1932/2932
    bool porMes;        // grouped by month instead of model and CFOP
    const char* extra;  // further conditions
};

std::string MontarSqlMG(const TFiltroMG& f) {
    const std::string grupo = f.porMes ? "M.CODIGORAIS, PR.REFERENPRODUTO, PR.CODIGOPRODUTO, IPM.CODIGOIPM, "
                                         "{month(LC.DATALCTOFIS)}"
                                       : "M.CODIGORAIS, PR.REFERENPRODUTO, PR.CODIGOPRODUTO, IPM.CODIGOIPM, "
                                         "LE.CDMODELO, C.CODIGOCFOP, C.APURAFUNRURAL";
    std::string sql =
        "select M.CODIGORAIS, PR.REFERENPRODUTO, PR.CODIGOPRODUTO, IPM.CODIGOIPM as CODITEMIPM, " +
        std::string(f.porMes ? "{month(LC.DATALCTOFIS)} as MES, " : "LE.CDMODELO, C.CODIGOCFOP, C.APURAFUNRURAL, ") +
        "cast(sum(LC.VALORCONTABILIMPOSTO) as numeric(15,2)) as VALORCONTABILIMPOSTO, cast(sum(" + kValorItem +
        ") as numeric(15,2)) as VALORTOTAL" + BaseLinhasCfop(f.lado, TMunicipio::Contraparte, true) +
        " and LC.TIPOIMPOSTO in (1, 3) and IPM.CODIGOIPM = '" + f.codigo + "'";
    if (f.apuraFunrural)
        sql += " and C.APURAFUNRURAL = '0'";
    if (f.internas)
        sql += " and {substring(CAST(LC.CODIGOCFOP AS VARCHAR(10)), 1, 1)} in ('1', '5') and " +
               Cfop4("LC.CODIGOCFOP") + " not in ('1932', '2932')";
    sql += f.extra;
    sql += " group by " + grupo +
           " having round(sum(LC.VALORCONTABILIMPOSTO), 2) > 0 order by M.CODIGORAIS, "
           "PR.REFERENPRODUTO" +
           std::string(f.porMes ? ", MES" : ", LE.CDMODELO, C.CODIGOCFOP");
    return sql;
}

std::string MontarSql1400EntTransporteTomadoMG() {
    return "select M.CODIGORAIS, PR.REFERENPRODUTO, PR.CODIGOPRODUTO, IPM.CODIGOIPM as CODITEMIPM, LE.CDMODELO, "
           "C.CODIGOCFOP, cast(sum(LC.VALORCONTABILIMPOSTO) as numeric(15,2)) as VALORCONTABILIMPOSTO, cast(sum(" +
           std::string(kValorItem) + ") as numeric(15,2)) as VALORTOTAL" +
           BaseLinhasCfop("ENT", TMunicipio::OrigemDocumento, true) + " and LC.TIPOIMPOSTO in (1, 3) and " +
           Cfop4("LC.CODIGOCFOP") +
           " in ('1932', '2932') and IPM.CODIGOIPM = 'Transporte_Tomado' and M.SIGLAESTADO = 'MG' group by "
           "M.CODIGORAIS, PR.REFERENPRODUTO, PR.CODIGOPRODUTO, IPM.CODIGOIPM, LE.CDMODELO, C.CODIGOCFOP having "
           "round(sum(LC.VALORCONTABILIMPOSTO), 2) > 0 order by M.CODIGORAIS, PR.REFERENPRODUTO, LE.CDMODELO, "
           "C.CODIGOCFOP";
}

// Outputs per municipality where the service started and month; `codigoMG` restricts them to the MG road-transport
// item code (with the ICMS CFOP rows only), otherwise every output of the period counts.
std::string MontarSql1400SaiTransportes(bool rodoviarioMG) {
    return "select M.CODIGORAIS, IPM.CODIGOIPM as CODITEMIPM, PR.REFERENPRODUTO, {month(LC.DATALCTOFIS)} as MES, "
           "cast(sum(" +
           std::string(kValorItem) + ") as numeric(15,2)) as VALORTOTAL" +
           BaseLinhasCfop("SAI", TMunicipio::OrigemDocumento, false) +
           (rodoviarioMG ? " and LC.TIPOIMPOSTO in (1, 3) and IPM.CODIGOIPM = "
                           "'Prestacao_de_Servico_de_Transporte_Rodoviario'"
                         : "") +
           " group by M.CODIGORAIS, IPM.CODIGOIPM, PR.REFERENPRODUTO, {month(LC.DATALCTOFIS)} order by M.CODIGORAIS, "
           "{IFNULL(IPM.CODIGOIPM, '')}, PR.REFERENPRODUTO, MES";
}

// ---- SP, BA and RJ ----

constexpr const char* kSQLDIPAMB =
    "select DP.VALOR, M.CODIGORAIS, AJ.CODIGOAJUSTE from ICMSSPDIPAMB DP join MUNICIPIO M on M.SIGLAESTADO = "
    "DP.SIGLAESTADO and M.CODIGOMUNIC = DP.CODIGOMUNICIPIO join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = "
    "DP.CODIGOOPERACAOFISSPED where DP.CODIGOEMPRESA = :pCodigoEmpresa and DP.CODIGOESTAB = :pCodigoEstab and "
    "DP.DATALCTOFIS between :pDataInicial and :pDataFinal and AJ.TIPOAJUSTE = 99 and AJ.DATAINICIAL <= "
    "DP.DATALCTOFIS and (AJ.DATAFINAL is null or AJ.DATAFINAL >= DP.DATALCTOFIS) and AJ.SIGLAESTADO like :pUF "
    "order by DP.DATALCTOFIS, DP.SEQ, AJ.CODIGOAJUSTE";

// A condition selecting the CFOPs of `cfops` on `expressao`, also in their seven-digit form (with the extension
// digits of the books). The list holds fixed numbers of this module, written as literals.
std::string MontarFiltroCFOP(std::span<const int32_t> cfops, const std::string& expressao) {
    std::string lista;
    for (int32_t c : cfops)
        lista += (lista.empty() ? "" : ", ") + std::to_string(c);
    return expressao + " in (" + lista + ") or (" + expressao + " >= 1000000 and " + expressao + " / 1000 in (" +
           lista + "))";
}

std::string ParteBA(const std::string& lado, std::span<const int32_t> cfops, const std::string& soma) {
    std::string sql =
        "select M.CODIGORAIS, IPM.CODIGOIPM as CODITEMIPM, LE.CDMODELO, cast(sum(" + soma +
        ") as numeric(14,2)) as VALORTOTAL from LCTOFIS{LADO}CFOP LC join LCTOFIS{LADO} LE on LE.CODIGOEMPRESA = "
        "LC.CODIGOEMPRESA and LE.CHAVELCTOFIS{LADO} = LC.CHAVELCTOFIS{LADO} join LCTOFIS{LADO}PRODUTO LP on "
        "LP.CODIGOEMPRESA = LC.CODIGOEMPRESA and LP.CHAVELCTOFIS{LADO} = LC.CHAVELCTOFIS{LADO} and LP.CODIGOCFOP = "
        "LC.CODIGOCFOP and LP.ALIQICMS = LC.ALIQIMPOSTO join PESSOA P on P.CODIGOPESSOA = LE.CODIGOPESSOA join "
        "ESTADO UF on UF.SIGLAESTADO = " +
        EstadoOperacao("P.SIGLAESTADO") +
        " and UF.ESTADOBRASIL = 1 join ESTAB E on E.CODIGOEMPRESA = LC.CODIGOEMPRESA and E.CODIGOESTAB = "
        "LC.CODIGOESTAB and E.SIGLAESTADO = UF.SIGLAESTADO join MUNICIPIO M on M.SIGLAESTADO = E.SIGLAESTADO and "
        "M.CODIGOMUNIC = E.CODIGOMUNIC join PRODUTO PR on PR.CODIGOEMPRESA = LP.CODIGOEMPRESA and PR.CODIGOPRODUTO = "
        "LP.CODIGOPRODUTO join PRODUTOCODITEMIPM IPM on IPM.CODIGOEMPRESA = PR.CODIGOEMPRESA and IPM.CODIGOPRODUTO = "
        "LP.CODIGOPRODUTO and IPM.SIGLAESTADO = UF.SIGLAESTADO where LC.CODIGOEMPRESA = :pCodigoEmpresa and "
        "LC.CODIGOESTAB = :pCodigoEstab and LC.DATALCTOFIS between :pDataInicial and :pDataFinal and IPM.CODIGOIPM "
        "is not null";
    if (!cfops.empty())
        sql += " AND (" + MontarFiltroCFOP(cfops, "CAST(LC.CODIGOCFOP AS INTEGER)") + ") ";
    sql += " group by M.CODIGORAIS, IPM.CODIGOIPM, LE.CDMODELO having round(sum(" + soma + "), 2) > 0";
    return TrocarLado(sql, lado);
}

std::string MontarSql1400BA(std::span<const int32_t> entradas, std::span<const int32_t> saidas,
                            const std::string& soma) {
    return "select X.CODIGORAIS, X.CODITEMIPM, X.CDMODELO, cast(sum(X.VALORTOTAL) as numeric(14,2)) as VALORTOTAL "
           "from (" +
           ParteBA("ENT", entradas, soma) + " union all " + ParteBA("SAI", saidas, soma) +
           ") X group by X.CODIGORAIS, X.CODITEMIPM, X.CDMODELO order by X.CODIGORAIS, X.CODITEMIPM, X.CDMODELO";
}

constexpr const char* kCodigosGasRJ = "('RJVAF10009', 'RJVAF00009')";
constexpr const char* kAtividadeGas = "'3520-4/02'";

// The gas of a distributor in RJ: `ent` the purchases (CFOP 1652, 1653), else the sales (5653, 5656).
std::string MontarSqlFornecimentoGas(bool ent, const std::string& modelos) {
    const std::string lado = ent ? "ENT" : "SAI";
    const std::string estado =
        ent ? "(case when LE.SIGLAESTADOORIGEM is null or LE.SIGLAESTADOORIGEM = '' or LE.SIGLAESTADOORIGEM <> 'RJ' "
              "then P.SIGLAESTADO else LE.SIGLAESTADOORIGEM end)"
            : "(case when LE.SIGLAESTADOORIGEM is null or LE.SIGLAESTADOORIGEM = '' or LE.SIGLAESTADOORIGEM = 'RJ' "
              "then P.SIGLAESTADO else LE.SIGLAESTADOORIGEM end)";
    const std::string cfops = ent ? "(1652, 1653)" : "(5653, 5656)";
    const std::string grupo = ent ? "PR.REFERENPRODUTO, E.CODIGOATIVFEDERAL, IPM.CODIGOIPM, M.CODIGORAIS"
                                  : "PR.REFERENPRODUTO, IPM.CODIGOIPM, M.CODIGORAIS";
    return TrocarLado(
        "select " + grupo + (ent ? "" : ", IPM.CODIGOIPM as CODITEMIPM") +
            ", cast(sum(LP.VALORTOTAL) as numeric(14,2)) as VALORTOTAL from LCTOFIS{LADO} LE join "
            "LCTOFIS{LADO}PRODUTO LP on LP.CODIGOEMPRESA = LE.CODIGOEMPRESA and LP.CHAVELCTOFIS{LADO} = "
            "LE.CHAVELCTOFIS{LADO} join PRODUTO PR on PR.CODIGOEMPRESA = LP.CODIGOEMPRESA and PR.CODIGOPRODUTO = "
            "LP.CODIGOPRODUTO join PESSOA P on P.CODIGOPESSOA = LE.CODIGOPESSOA left join PRODUTOCODITEMIPM IPM on "
            "IPM.CODIGOEMPRESA = LE.CODIGOEMPRESA and IPM.CODIGOPRODUTO = LP.CODIGOPRODUTO join ESTAB E on "
            "E.CODIGOEMPRESA = LE.CODIGOEMPRESA and E.CODIGOESTAB = LE.CODIGOESTAB and E.SIGLAESTADO = " +
            estado +
            " left join MUNICIPIO M on M.SIGLAESTADO = E.SIGLAESTADO and M.CODIGOMUNIC = E.CODIGOMUNIC where "
            "LE.CODIGOEMPRESA = :pCodigoEmpresa and LE.CODIGOESTAB = :pCodigoEstab and LE.DATALCTOFIS between "
            ":pDataInicial and :pDataFinal and LE.CDMODELO in (" +
            modelos + ") and E.CODIGOATIVFEDERAL = " + kAtividadeGas + " and CAST(" + Cfop4("LP.CODIGOCFOP") +
            " AS INTEGER) in " + cfops + " and IPM.CODIGOIPM in " + kCodigosGasRJ + " group by " + grupo +
            " order by PR.REFERENPRODUTO, M.CODIGORAIS",
        lado);
}

// The year's revenue of operation 502: totals per operation and the revenue tables whose billing form names it.
constexpr const char* kSQLTotalAnualRJ =
    "select cast(sum(X.VALOR) as numeric(14,2)) as VALORTOTAL from (select sum(T.VALORTOTAL) as VALOR from TOTALCFOP "
    "T where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.CODIGOOPERACAOFIS = 502 and "
    "T.DATAINICIAL between :DataInicio and :pDataFim union all select sum(F.VALOROPER) from EFDF100DEMAISDOC F join "
    "OPERACAOFIS O on F.FORMAFATURAMENTO like {concat('%', CAST(O.CODIGOOPERACAOFIS AS VARCHAR(3)), '%')} where "
    "F.CODIGOEMPRESA = :pCodigoEmpresa and F.CODIGOESTAB = :pCodigoEstab and O.CODIGOOPERACAOFIS = 502 and "
    "F.DATALCTOFIS between :DataInicio and :pDataFim union all select sum(U.VLTOTREC) from EFDUNIDIMOBVENDIDA U join "
    "OPERACAOFIS O on U.FORMAFATURAMENTO like {concat('%', CAST(O.CODIGOOPERACAOFIS AS VARCHAR(3)), '%')} where "
    "U.CODIGOEMPRESA = :pCodigoEmpresa and U.CODIGOESTAB = :pCodigoEstab and O.CODIGOOPERACAOFIS = 502 and "
    "U.COMPRECEB between :DataInicio and :pDataFim union all select sum(R.RECRECEBRET) from EFDINCORPIMOBRET R join "
    "OPERACAOFIS O on R.FORMAFATURAMENTO like {concat('%', CAST(O.CODIGOOPERACAOFIS AS VARCHAR(3)), '%')} where "
    "R.CODIGOEMPRESA = :pCodigoEmpresa and R.CODIGOESTAB = :pCodigoEstab and O.CODIGOOPERACAOFIS = 502 and "
    "R.DATALCTOFIS between :DataInicio and :pDataFim) X";

constexpr const char* kSQLCodigoRaisEstab =
    "select M.CODIGORAIS from ESTAB E left join MUNICIPIO M on M.SIGLAESTADO = E.SIGLAESTADO and M.CODIGOMUNIC = "
    "E.CODIGOMUNIC where E.CODIGOEMPRESA = :pCodigoEmpresa and E.CODIGOESTAB = :pCodigoEstab";

// A text column of the current row, or "" when the query has no such column or it is null.
std::string Texto(ks::TnClientDataSet& q, const char* coluna) {
    ks::TField* f = q.FindField(coluna);
    return f ? f->AsString() : std::string();
}

Variant Valor(ks::TnClientDataSet& q, const char* coluna) {
    ks::TField* f = q.FindField(coluna);
    return f ? f->Value() : Variant();
}

} // namespace

// ---- Shared routines ----

bool TkDoxDPGerarSPEDFisV1b1::EhModeloNFTransporte(const std::string& modelo) {
    return modelo == "7" || modelo == "8" || modelo == "8B" || modelo == "57" || modelo == "67";
}

bool TkDoxDPGerarSPEDFisV1b1::UsaCodItemIPM(const std::string& codigo) const {
    if (codigo.empty())
        return false;
    const std::string uf = ks::UpperCase(GetUF());
    static constexpr std::array<const char*, 11> kSempre = {"RS", "RJ", "MA", "PE", "AC", "TO",
                                                            "RR", "AM", "AL", "PI", "ES"};
    if (uf == "BA" && GetDataInicial().Year() > 2017)
        return true;
    if (uf == "MG")
        return true;
    if (uf == "PR" && GetDataInicial().DateOf() >= kInicioCodigoPR)
        return true;
    return std::any_of(kSempre.begin(), kSempre.end(), [&](const char* s) { return uf == s; });
}

std::string TkDoxDPGerarSPEDFisV1b1::GetCodItem1400(const Variant& codItemIPM, const Variant& referencia) const {
    const std::string c = ks::Trim(codItemIPM.IsNull() ? std::string() : codItemIPM.AsString());
    const std::string uf = ks::UpperCase(GetUF());
    if (uf == "ES" || uf == "RJ" || uf == "BA" || uf == "RS")
        return c;
    if (UsaCodItemIPM(c))
        return c;
    return ks::Trim(referencia.IsNull() ? std::string() : referencia.AsString());
}

std::string TkDoxDPGerarSPEDFisV1b1::MontarFiltroCdModelo1400(TTipoNF tipo) {
    switch (tipo) {
    case TTipoNF::tnTelecomunicacao:
        return " '21', '22' , '62' ";
    case TTipoNF::tnEnergiaEletrica:
        return " '6', '66' ";
    case TTipoNF::tnFornecimentoGas:
        return " '55', '65' ";
    }
    return "''";
}

std::vector<Variant> TkDoxDPGerarSPEDFisV1b1::GetParametrosAL2022() const {
    if (ks::UpperCase(GetUF()) != "AL" || GetDataInicial().Year() != 2022)
        return RetornaParansEmpresaEstabDataIniFim();
    int ano = 0;
    if (GetDataInicial().Month() == 6)
        ano = 2021;
    else if (GetDataInicial().Month() == 12)
        ano = 2022;
    else
        return {};
    return {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()), Variant(ks::TDateTime::EncodeDate(ano, 1, 1)),
            Variant(ks::TDateTime::EncodeDate(ano, 12, 31))};
}

bool TkDoxDPGerarSPEDFisV1b1::IgnorarItemIPMPR(ks::TnClientDataSet& linha) const {
    return ks::UpperCase(GetUF()) == "PR" && GetDataInicial().DateOf() >= kInicioCodigoPR &&
           !ks::Trim(Texto(linha, "CODITEMIPM")).empty();
}

bool TkDoxDPGerarSPEDFisV1b1::EhTransportePARJ(ks::TnClientDataSet& linha) const {
    const std::string uf = ks::UpperCase(GetUF());
    if (uf != "PA" && uf != "RJ")
        return false;
    static constexpr std::array<const char*, 13> kModelos = {"7",  "8",  "9",  "10", "11", "13", "14",
                                                             "15", "16", "17", "57", "63", "67"};
    const std::string modelo = Texto(linha, "CDMODELO");
    return std::any_of(kModelos.begin(), kModelos.end(), [&](const char* m) { return modelo == m; });
}

void TkDoxDPGerarSPEDFisV1b1::AjustarGerarRegPR() {
    auto& d = *cds1400_;
    if (ks::UpperCase(GetUF()) == "PR" &&
        d.FieldByName("COD_ITEM").AsString() != d.FieldByName("REFERENPRODUTO").AsString())
        d.FieldByName("GERARREG").SetAsString(kNaoGera0200);
}

int64_t TkDoxDPGerarSPEDFisV1b1::GetCodigoRaisEstab() {
    auto q = ExecutarSQLCache(kSQLCodigoRaisEstab, RetornaParansEmpresaEstab());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    return q->Eof() ? 0 : q->FieldByName("CODIGORAIS").AsInteger();
}

bool TkDoxDPGerarSPEDFisV1b1::Localizar1400(const std::string& codigo, const Variant& munic, bool municPrimeiro) {
    auto& d = *cds1400_;
    const bool achou = municPrimeiro ? d.FindKey({munic, Variant(codigo)}) : d.FindKey({Variant(codigo), munic});
    if (achou) {
        if (d.State() != ks::TDataSetState::dsEdit && d.State() != ks::TDataSetState::dsInsert)
            d.Edit();
        return true;
    }
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1400");
    d.FieldByName("COD_ITEM").SetAsString(codigo);
    d.FieldByName("MUNIC").SetValue(munic);
    return false;
}

void TkDoxDPGerarSPEDFisV1b1::Adicionar1400(const std::string& codigo, const Variant& munic, const ks::Decimal& valor) {
    auto& d = *cds1400_;
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1400");
    d.FieldByName("COD_ITEM").SetAsString(codigo);
    d.FieldByName("MUNIC").SetValue(munic);
    d.FieldByName("VALOR").SetAsDecimal(valor);
}

namespace {

void SomarValor(ks::TnClientDataSet& d, const ks::Decimal& v) {
    auto& f = d.FieldByName("VALOR");
    f.SetAsDecimal(f.AsDecimal() + v);
}

// The transport flag of a line reached again: it stays true only while every row is a transport document.
void JuntarTransporte(ks::TnClientDataSet& d, bool transporte) {
    auto& f = d.FieldByName("MODELONFTRANSPORTE");
    f.SetAsBoolean(!f.IsNull() && f.AsBoolean() && transporte);
}

} // namespace

// ---- Dispatcher ----

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400() {
    GetProgresso().IncProgressoParcial("1400...");
    ks::TIndiceTemporario indice(*cds1400_, "COD_ITEM;MUNIC");
    const std::string uf = ks::UpperCase(GetUF());
    const ks::TDateTime inicio = GetDataInicial().DateOf();
    if (uf == "SC" && inicio >= kInicioSC2020) {
        PopularCds1400SC();
    } else if (uf == "SP") {
        PopularCds1400DIPAMB();
    } else if (uf == "MG") {
        PopularCds1400Produtor();
        Gerar1400EnergiaEletricaMG();
        Gerar1400CooperativaMG();
        Gerar1400OutrasPorMunicMG();
        Gerar1400TransporteTomadoMG();
        Gerar1400TransportesRodoviariosMG();
    } else if (uf == "AM" || uf == "AC" || uf == "TO" || uf == "RR") {
        PopularCds1400Transportes();
    } else if ((uf == "GO" && inicio > kFimGO) || uf == "RO") {
        // These states take no register 1400.
    } else {
        PopularCds1400Produtor();
        PopularCds1400Fretes();
        if (uf == "BA")
            PopularCds1400BA();
        PopularCds1400TpNF(TTipoNF::tnTelecomunicacao);
        PopularCds1400TpNF(TTipoNF::tnEnergiaEletrica);
        PopularCds1400FonecimentoGas(TTipoNF::tnFornecimentoGas);
        PopularCds1400TotalAnualRJ();
    }
}

// ---- General path ----

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400Produtor() {
    auto& d = *cds1400_;
    {
        // Re-created empty, on the index the dispatcher set.
        const std::string indiceAtual = d.IndexFieldNames();
        AbrirCds(d);
        d.SetIndexFieldNames(indiceAtual);
    }
    const std::string uf = ks::UpperCase(GetUF());
    if (uf == "RS")
        return;
    const auto params = GetParametrosAL2022();
    if (params.empty())
        return;
    auto q = ExecutarSQLCache(MontarSql1400EntProdutor(uf == "MG"), params);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    ks::TIndiceTemporario indice(d, "MUNIC;COD_ITEM");
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        if (IgnorarItemIPMPR(r))
            continue;
        const Variant codItemIPM = r.FieldByName("CODITEMIPM").Value();
        const std::string codigo = GetCodItem1400(codItemIPM, r.FieldByName("REFERENPRODUTO").Value());
        if (codigo.empty() && uf != "RJ")
            continue;
        const std::string modelo = r.FieldByName("CDMODELO").AsString();
        const std::string lido = codItemIPM.IsNull() ? std::string() : codItemIPM.AsString();
        const std::string codItem = (uf == "RJ" && !lido.empty()) ? lido : codigo;
        // Looked up by the trimmed code; RJ keeps the code as the product's table holds it.
        Localizar1400(codigo, r.FieldByName("CODIGORAIS").Value(), true);
        d.FieldByName("COD_ITEM").SetAsString(codItem);
        SomarValor(d, r.FieldByName("VALORTOTAL").AsDecimal());
        d.FieldByName("REFERENPRODUTO").SetValue(r.FieldByName("REFERENPRODUTO").Value());
        d.FieldByName("MODELONFTRANSPORTE").SetAsBoolean(EhModeloNFTransporte(modelo));
        // An MG purchase on NF-e from a rural producer with an item code is declared without its own 0200.
        const bool naoGera = uf == "MG" && !ks::Trim(lido).empty() && modelo == "55";
        d.FieldByName("GERARREG").SetAsString(naoGera || codItem != codigo ? kNaoGera0200 : "");
        AjustarGerarRegPR();
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400Fretes() {
    if (ks::UpperCase(GetUF()) == "RS")
        Gerar1400FretesRS();
    else
        Gerar1400Fretes();
}

void TkDoxDPGerarSPEDFisV1b1::Gerar1400Fretes() {
    const auto params = GetParametrosAL2022();
    if (params.empty())
        return;
    auto entradas = ExecutarSQLCache(MontarSql1400EntFretes(), params);
    ks::TAoSair devolverEntradas([&] { DestruirSQL(entradas); });
    auto saidas = ExecutarSQLCache(MontarSql1400SaiFretes(), params);
    ks::TAoSair devolverSaidas([&] { DestruirSQL(saidas); });
    ks::TIndiceTemporario indiceEntradas(*entradas, "CODIGORAIS");

    const std::string uf = ks::UpperCase(GetUF());
    auto& d = *cds1400_;
    auto& s = *saidas;
    for (s.First(); !s.Eof(); s.Next()) {
        if (IgnorarItemIPMPR(s) || EhTransportePARJ(s))
            continue;
        const std::string codigo =
            GetCodItem1400(s.FieldByName("CODITEMIPM").Value(), s.FieldByName("REFERENPRODUTO").Value());
        const bool transporte = EhModeloNFTransporte(s.FieldByName("CDMODELO").AsString());
        ks::Decimal v = s.FieldByName("VALORTOTALLM").AsDecimal();
        const Variant munic = s.FieldByName("CODIGORAIS").Value();
        // The first entry row of the municipality is taken off every output row of it.
        if (entradas->FindKey({munic})) {
            const int64_t cfop = entradas->FieldByName("CODIGOCFOP").AsInteger();
            const bool ignorarMT = uf == "MT" && (cfop == 1351 || cfop == 2351);
            if (!ignorarMT)
                v = v - entradas->FieldByName("VALORCONTABILIMPOSTO").AsDecimal();
        }
        if (uf == "MT" && v < ks::Decimal())
            continue;
        if (uf == "ES" && ks::Trim(codigo).empty())
            continue;
        if (Localizar1400(codigo, munic)) {
            SomarValor(d, v);
            JuntarTransporte(d, transporte);
        } else {
            SomarValor(d, v);
            d.FieldByName("REFERENPRODUTO").SetValue(s.FieldByName("REFERENPRODUTO").Value());
            d.FieldByName("MODELONFTRANSPORTE").SetAsBoolean(transporte);
            d.FieldByName("GERARREG").SetAsString("");
            AjustarGerarRegPR();
        }
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::Gerar1400FretesRS() {
    auto q = ExecutarSQLCache(MontarSql1400SaiFretesRS(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& d = *cds1400_;
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string codigo = r.FieldByName("CODITEM").AsString();
        const bool transporte = EhModeloNFTransporte(r.FieldByName("CDMODELO").AsString());
        if (Localizar1400(codigo, r.FieldByName("CODIGORAIS").Value())) {
            JuntarTransporte(d, transporte);
        } else {
            d.FieldByName("REFERENPRODUTO").SetAsString(codigo);
            d.FieldByName("MODELONFTRANSPORTE").SetAsBoolean(transporte);
            d.FieldByName("GERARREG").SetAsString("");
        }
        SomarValor(d, r.FieldByName("VALORTOTALLM").AsDecimal());
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400TpNF(TTipoNF tipo) {
    const auto params = GetParametrosAL2022();
    if (params.empty())
        return;
    const std::string modelos = MontarFiltroCdModelo1400(tipo);
    auto entradas = ExecutarSQLCache(MontarSql1400Ent(modelos), params);
    ks::TAoSair devolverEntradas([&] { DestruirSQL(entradas); });
    auto saidas = ExecutarSQLCache(MontarSql1400Sai(modelos, ks::UpperCase(GetUF()) == "RS"), params);
    ks::TAoSair devolverSaidas([&] { DestruirSQL(saidas); });
    ks::TIndiceTemporario indiceEntradas(*entradas, "CODIGORAIS;REFERENPRODUTO");

    auto& d = *cds1400_;
    auto& s = *saidas;
    for (s.First(); !s.Eof(); s.Next()) {
        if (IgnorarItemIPMPR(s))
            continue;
        const std::string codigo =
            GetCodItem1400(s.FieldByName("CODITEMIPM").Value(), s.FieldByName("REFERENPRODUTO").Value());
        const bool transporte = EhModeloNFTransporte(s.FieldByName("CDMODELO").AsString());
        ks::Decimal v = s.FieldByName("VALORTOTAL").AsDecimal();
        if (entradas->FindKey(
                {Variant(s.FieldByName("CODIGORAIS").AsInteger()), s.FieldByName("REFERENPRODUTO").Value()}))
            v = v - entradas->FieldByName("VALORTOTAL").AsDecimal();
        if (Localizar1400(codigo, s.FieldByName("CODIGORAIS").Value())) {
            JuntarTransporte(d, transporte);
        } else {
            d.FieldByName("REFERENPRODUTO").SetValue(s.FieldByName("REFERENPRODUTO").Value());
            d.FieldByName("MODELONFTRANSPORTE").SetAsBoolean(transporte);
            d.FieldByName("GERARREG").SetAsString("");
            AjustarGerarRegPR();
        }
        SomarValor(d, v);
        d.Post();
    }
}

// ---- Santa Catarina from 2020 ----

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400SC() {
    TGerar1400SC2020 gerador(GetSession().Conexao(), RetornaParansEmpresaEstabDataIniFim());
    gerador.SetGerarRegistro1400SC2020([this](const TRegistro1400SC2020& r) {
        Adicionar1400(r.CodigoIPM, Variant(static_cast<int64_t>(r.CodigoRais)), r.Valor);
        cds1400_->Post();
    });
    gerador.PopularRegistro1400SC2020();
}

// ---- Minas Gerais ----

void TkDoxDPGerarSPEDFisV1b1::Gerar1400EnergiaEletricaMG() {
    const TFiltroMG f{"SAI", "Geracao_de_Energia_Eletrica", true, true, false, " and LE.CDMODELO in ('6', '66')"};
    auto q = ExecutarSQLCache(MontarSqlMG(f), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& d = *cds1400_;
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string codigo =
            GetCodItem1400(r.FieldByName("CODITEMIPM").Value(), r.FieldByName("REFERENPRODUTO").Value());
        if (!Localizar1400(codigo, r.FieldByName("CODIGORAIS").Value())) {
            const std::string modelo = r.FieldByName("CDMODELO").AsString();
            d.FieldByName("REFERENPRODUTO").SetValue(r.FieldByName("REFERENPRODUTO").Value());
            d.FieldByName("MODELONFTRANSPORTE").SetAsBoolean(EhModeloNFTransporte(modelo));
            d.FieldByName("GERARREG").SetAsString(modelo == "6" || modelo == "66" ? kNaoGera0200 : "");
        }
        SomarValor(d, r.FieldByName("VALORTOTAL").AsDecimal());
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::Gerar1400CooperativaMG() {
    const TFiltroMG f{"ENT", "Cooperativas", true, true, false, ""};
    auto q = ExecutarSQLCache(MontarSqlMG(f), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& d = *cds1400_;
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string codigo =
            GetCodItem1400(r.FieldByName("CODITEMIPM").Value(), r.FieldByName("REFERENPRODUTO").Value());
        if (!Localizar1400(codigo, r.FieldByName("CODIGORAIS").Value())) {
            d.FieldByName("REFERENPRODUTO").SetValue(r.FieldByName("REFERENPRODUTO").Value());
            d.FieldByName("MODELONFTRANSPORTE")
                .SetAsBoolean(EhModeloNFTransporte(r.FieldByName("CDMODELO").AsString()));
            d.FieldByName("GERARREG").SetAsString("");
        }
        SomarValor(d, r.FieldByName("VALORTOTAL").AsDecimal());
        d.Post();
    }
}

namespace {

// In the annual MG file only the December rows leave a line its own 0200.
std::string GerarRegAnual(bool anual, ks::TnClientDataSet& linha) {
    return anual && linha.FieldByName("MES").AsInteger() != 12 ? kNaoGera0200 : "";
}

std::vector<Variant> ParametrosAnoMG(const TkDoxDPGerarSPEDFisV1b1& m) {
    const int ano = m.GetDataInicial().Year();
    return {Variant(m.GetCodigoEmpresa()), Variant(m.GetCodigoEstab()), Variant(ks::TDateTime::EncodeDate(ano, 1, 1)),
            Variant(ks::TDateTime::EncodeDate(ano, 12, 31))};
}

} // namespace

void TkDoxDPGerarSPEDFisV1b1::Gerar1400OutrasPorMunicMG() {
    const bool anual = EhGeracaoAnual();
    const auto params = anual ? ParametrosAnoMG(*this) : RetornaParansEmpresaEstabDataIniFim();
    const char* codigoMG = "Outras_Entradas_a_Detalhar_por_Municipio";
    auto entradas = ExecutarSQLCache(MontarSqlMG({"ENT", codigoMG, false, true, true, ""}), params);
    ks::TAoSair devolverEntradas([&] { DestruirSQL(entradas); });
    auto saidas = ExecutarSQLCache(MontarSqlMG({"SAI", codigoMG, true, true, true, ""}), params);
    ks::TAoSair devolverSaidas([&] { DestruirSQL(saidas); });
    ks::TIndiceTemporario indiceEntradas(*entradas,
                                         anual ? "CODIGORAIS;REFERENPRODUTO;MES" : "CODIGORAIS;REFERENPRODUTO");

    auto& d = *cds1400_;
    auto& s = *saidas;
    for (s.First(); !s.Eof(); s.Next()) {
        ks::Decimal v = s.FieldByName("VALORTOTAL").AsDecimal();
        std::vector<Variant> chave = {Variant(s.FieldByName("CODIGORAIS").AsInteger()),
                                      s.FieldByName("REFERENPRODUTO").Value()};
        if (anual)
            chave.push_back(s.FieldByName("MES").Value());
        if (entradas->FindKey(chave)) {
            const ks::Decimal e = entradas->FieldByName("VALORTOTAL").AsDecimal();
            v = e > ks::Decimal() ? v - e : ks::Decimal();
        }
        if (v <= ks::Decimal())
            continue;
        const std::string codigo =
            GetCodItem1400(s.FieldByName("CODITEMIPM").Value(), s.FieldByName("REFERENPRODUTO").Value());
        if (!Localizar1400(codigo, s.FieldByName("CODIGORAIS").Value()))
            d.FieldByName("REFERENPRODUTO").SetValue(s.FieldByName("REFERENPRODUTO").Value());
        SomarValor(d, v);
        d.FieldByName("GERARREG").SetAsString(GerarRegAnual(anual, s));
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::Gerar1400TransporteTomadoMG() {
    auto q = ExecutarSQLCache(MontarSql1400EntTransporteTomadoMG(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& d = *cds1400_;
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string codigo =
            GetCodItem1400(r.FieldByName("CODITEMIPM").Value(), r.FieldByName("REFERENPRODUTO").Value());
        const bool transporte = EhModeloNFTransporte(r.FieldByName("CDMODELO").AsString());
        if (Localizar1400(codigo, r.FieldByName("CODIGORAIS").Value())) {
            JuntarTransporte(d, transporte);
        } else {
            d.FieldByName("REFERENPRODUTO").SetValue(r.FieldByName("REFERENPRODUTO").Value());
            d.FieldByName("MODELONFTRANSPORTE").SetAsBoolean(transporte);
            d.FieldByName("GERARREG").SetAsString("");
        }
        SomarValor(d, r.FieldByName("VALORTOTAL").AsDecimal());
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::Gerar1400TransportesRodoviariosMG() {
    const bool anual = EhGeracaoAnual();
    auto q = ExecutarSQLCache(MontarSql1400SaiTransportes(true),
                              anual ? ParametrosAnoMG(*this) : RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& d = *cds1400_;
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string codigo =
            GetCodItem1400(r.FieldByName("CODITEMIPM").Value(), r.FieldByName("REFERENPRODUTO").Value());
        if (!Localizar1400(codigo, r.FieldByName("CODIGORAIS").Value()))
            d.FieldByName("REFERENPRODUTO").SetValue(r.FieldByName("REFERENPRODUTO").Value());
        SomarValor(d, r.FieldByName("VALORTOTAL").AsDecimal());
        d.FieldByName("GERARREG").SetAsString(GerarRegAnual(anual, r));
        d.Post();
    }
}

// ---- SP, the northern transport states, BA and RJ ----

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400DIPAMB() {
    auto& d = *cds1400_;
    {
        const std::string indiceAtual = d.IndexFieldNames();
        AbrirCds(d);
        d.SetIndexFieldNames(indiceAtual);
    }
    const std::string uf = ks::UpperCase(GetUF());
    const std::string padraoUF = "%" + uf + "%";
    std::vector<Variant> params = {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()), Variant(GetDataInicial()),
                                   Variant(GetDataFinal()), Variant(padraoUF)};
    auto q = ExecutarSQLCache(kSQLDIPAMB, params);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string codigo = uf + r.FieldByName("CODIGOAJUSTE").AsString();
        if (!Localizar1400(codigo, r.FieldByName("CODIGORAIS").Value()))
            d.FieldByName("GERARREG").SetAsString("");
        SomarValor(d, r.FieldByName("VALOR").AsDecimal());
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400Transportes() {
    auto q = ExecutarSQLCache(MontarSql1400SaiTransportes(false), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& d = *cds1400_;
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        const std::string codigo =
            GetCodItem1400(r.FieldByName("CODITEMIPM").Value(), r.FieldByName("REFERENPRODUTO").Value());
        if (!Localizar1400(codigo, r.FieldByName("CODIGORAIS").Value()))
            d.FieldByName("REFERENPRODUTO").SetValue(r.FieldByName("REFERENPRODUTO").Value());
        SomarValor(d, r.FieldByName("VALORTOTAL").AsDecimal());
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400BA() {
    static constexpr int32_t kEntDedutiveis[] = {1949, 2949, 3949};
    static constexpr int32_t kSaiDedutiveis[] = {5949, 6949, 7949};
    static constexpr int32_t kEntIpi[] = {1101, 2101, 3101};
    static constexpr int32_t kSaiIpi[] = {5101, 6101, 7101};
    // Deductible fiscal values, ST and IPI, in this order.
    Gerar1400BA(kEntDedutiveis, kSaiDedutiveis, "LC.VALORCONTABILIMPOSTO");
    Gerar1400BA({}, {}, "LP.VALORSUBTRIBUT");
    Gerar1400BA(kEntIpi, kSaiIpi, "LP.VALORIPI");
}

void TkDoxDPGerarSPEDFisV1b1::Gerar1400BA(std::span<const int32_t> cfopsEntrada, std::span<const int32_t> cfopsSaida,
                                          const char* soma) {
    auto q = ExecutarSQLCache(MontarSql1400BA(cfopsEntrada, cfopsSaida, soma), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& d = *cds1400_;
    auto& r = *q;
    for (r.First(); !r.Eof(); r.Next()) {
        if (IgnorarItemIPMPR(r) || EhTransportePARJ(r))
            continue;
        // Each model and each value kind makes a line of its own.
        Adicionar1400(GetCodItem1400(r.FieldByName("CODITEMIPM").Value(), Valor(r, "REFERENPRODUTO")),
                      r.FieldByName("CODIGORAIS").Value(), r.FieldByName("VALORTOTAL").AsDecimal());
        d.FieldByName("MODELONFTRANSPORTE").SetAsBoolean(EhModeloNFTransporte(r.FieldByName("CDMODELO").AsString()));
        d.FieldByName("GERARREG").SetAsString("");
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400FonecimentoGas(TTipoNF tipo) {
    if (ks::UpperCase(GetUF()) != "RJ" || tipo != TTipoNF::tnFornecimentoGas)
        return;
    const std::string modelos = MontarFiltroCdModelo1400(tipo);
    const auto params = RetornaParansEmpresaEstabDataIniFim();
    auto entradas = ExecutarSQLCache(MontarSqlFornecimentoGas(true, modelos), params);
    ks::TAoSair devolverEntradas([&] { DestruirSQL(entradas); });
    auto saidas = ExecutarSQLCache(MontarSqlFornecimentoGas(false, modelos), params);
    ks::TAoSair devolverSaidas([&] { DestruirSQL(saidas); });
    ks::TIndiceTemporario indiceEntradas(*entradas, "CODIGORAIS;REFERENPRODUTO");

    auto& d = *cds1400_;
    auto& s = *saidas;
    for (s.First(); !s.Eof(); s.Next()) {
        if (IgnorarItemIPMPR(s))
            continue;
        // Purchases less sales of the same gas and municipality; with no purchase the purchases count as zero.
        ks::Decimal compras;
        if (entradas->FindKey({s.FieldByName("CODIGORAIS").Value(), s.FieldByName("REFERENPRODUTO").Value()}))
            compras = entradas->FieldByName("VALORTOTAL").AsDecimal();
        Adicionar1400(GetCodItem1400(s.FieldByName("CODITEMIPM").Value(), s.FieldByName("REFERENPRODUTO").Value()),
                      s.FieldByName("CODIGORAIS").Value(), compras - s.FieldByName("VALORTOTAL").AsDecimal());
        d.FieldByName("REFERENPRODUTO").SetValue(s.FieldByName("REFERENPRODUTO").Value());
        d.FieldByName("GERARREG").SetAsString("");
        AjustarGerarRegPR();
        d.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1400TotalAnualRJ() {
    const ks::TDateTime inicio = GetDataInicial().DateOf();
    if (ks::UpperCase(GetUF()) != "RJ" || inicio.Month() != 12 || inicio < kInicioReceitaRJ)
        return;
    const std::vector<Variant> params = {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()),
                                         Variant(ks::TDateTime::EncodeDate(inicio.Year(), 1, 1)),
                                         Variant(GetDataFinal())};
    auto q = ExecutarSQLCache(kSQLTotalAnualRJ, params);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    if (q->Eof() || q->FieldByName("VALORTOTAL").IsNull())
        return;
    const ks::Decimal total = q->FieldByName("VALORTOTAL").AsDecimal();
    if (total <= ks::Decimal())
        return;
    // The revenue line closes the register: its key sorts it after every other line.
    Adicionar1400("RJREC00001", Variant(GetCodigoRaisEstab()), total);
    cds1400_->FieldByName("Chave").SetAsInteger(999999999);
    cds1400_->Post();
}

} // namespace kdox
