// The block E texts of the states whose E110 and E111 routines read sources of their own (RJ, MG, SC).
#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"

namespace kdox {

namespace {

// The complement codes RJ reads for its E110.
constexpr int32_t kComplementaresRJ[] = {31900, 31905, 31910,  31915, 31920, 31925, 31930, 31935, 31940,
                                         31945, 31629, 31950,  31955, 31960, 31965, 31970, 31600, 31601,
                                         31607, 36158, 122015, 36481, 36482, 36483, 36523, 36046, 36047,
                                         36606, 79550, 79555,  75050, 75051, 75052, 79561};

// The MG totals reported as E111 adjustments.
constexpr int32_t kTotaisE111MG[] = {23147, 23163, 23341, 23367};

// The state's totals of the period whose operation meets `condicao` ("in (...)", "= :pOper"), summed per operation
// and E111 adjustment (type 2, whatever its state and validity): CODIGOOPERACAOFIS, SIGLAESTADO, CODIGOAJUSTE,
// VALORTOTAL.
std::string TotaisPorAjuste(const TContextoBlocoE& ctx, const std::string& condicao) {
    return "select T.CODIGOOPERACAOFIS, O.SIGLAESTADO, O.CODIGOAJUSTE, cast(sum(T.VALORTOTAL) as numeric(14,2)) "
           "VALORTOTAL from TOTALICMS" +
           TkDoxRepositorioSPEDFiscalBlocoE::SufixoTabelaOpcaoICMS(ctx) +
           " T join OPERACAOFISAJUSTE O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS where T.CODIGOEMPRESA = "
           ":pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATATOTAL between :pDataInicial and :pDataFinal "
           "and T.CODIGOOPERACAOFIS " +
           condicao +
           " and O.TIPOAJUSTE = 2 group by T.CODIGOOPERACAOFIS, O.SIGLAESTADO, O.CODIGOAJUSTE order by "
           "T.CODIGOOPERACAOFIS, O.SIGLAESTADO, O.CODIGOAJUSTE";
}

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE110RJComplementares() {
    // Grouped by the complement's own columns: a complement whose operation has several adjustment rows in force
    // on the entry's date still counts once.
    auto parte = [](const std::string& lado) {
        return "select C.VALORCOMPL, C.SEQ, C.CHAVELCTOFIS" + lado + " CHAVE, C.CODIGOOPERACAOFIS from LCTOFIS" + lado +
               " L join LCTOFIS" + lado + "COMPL C on C.CODIGOEMPRESA = L.CODIGOEMPRESA and C.CHAVELCTOFIS" + lado +
               " = L.CHAVELCTOFIS" + lado +
               " join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS and J.DATAINICIAL <= "
               "L.DATALCTOFIS and J.DATAFINAL >= L.DATALCTOFIS where L.CODIGOEMPRESA = :pCodigoEmpresa and "
               "L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and "
               "C.CODIGOOPERACAOFIS in (" +
               MontarFiltroOperacao(kComplementaresRJ) + ") group by C.VALORCOMPL, C.SEQ, C.CHAVELCTOFIS" + lado +
               ", C.CODIGOOPERACAOFIS";
    };
    return parte("SAI") + " union all " + parte("ENT");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111MGTotalICMS(const TContextoBlocoE& ctx) {
    return TotaisPorAjuste(ctx, "in (" + MontarFiltroOperacao(kTotaisE111MG) + ")");
}

} // namespace kdox

namespace kdox {

namespace {

// The fixed head of the SC operation lists; the shell lists named below follow it.
constexpr int32_t kE111SCComplementar[] = {
    533,    592,   660,   574,   579,   571,   572,   15000, 15001, 15002,  15003, 15004,  15005,  15006,
    662,    15015, 15016, 1364,  15060, 11955, 11960, 11965, 11970, 11975,  11980, 15020,  15025,  15030,
    15035,  15040, 15045, 15061, 15241, 15062, 15063, 15064, 15066, 15067,  15165, 15170,  140060, 140050,
    140055, 15175, 15180, 15185, 15190, 15195, 15215, 15216, 15240, 100044, 15191, 100160, 15176,  15177};
constexpr int32_t kE111SC[] = {571,    572,    573,    574,    770,    582,    122525, 586,    632,    650,    661,
                               662,    663,    664,    660,    638,    647,    720,    721,    722,    579,    15007,
                               15008,  15009,  15012,  15013,  15014,  15050,  15055,  575,    568,    569,    15065,
                               15070,  15130,  15135,  15140,  15145,  15150,  15155,  15160,  15210,  15215,  15216,
                               57037,  100069, 122370, 100073, 100071, 100074, 100076, 100079, 100081, 100082, 100083,
                               100084, 100072, 100077, 74754,  122210, 122200, 122205, 74679,  57337};

// Periods before March 2023 still read the codes SC retired then.
const ks::TDateTime kSCMarco2023 = ks::TDateTime::EncodeDate(2023, 3, 1);

constexpr const char* kListasDCIP[] = {"DCIP2008_Tabela2", "DCIP2008_Tabela3", "DCIP2008_Tabela4", "DCIP2008_Tabela5",
                                       "DCIP_Tabela6"};

std::vector<int32_t> ComAntigos(std::span<const int32_t> fixos, ks::TDateTime inicio,
                                std::initializer_list<int32_t> antigos) {
    std::vector<int32_t> r(fixos.begin(), fixos.end());
    if (inicio < kSCMarco2023)
        r.insert(r.end(), antigos);
    return r;
}

} // namespace

std::vector<int32_t> TkDoxRepositorioSPEDFiscalBlocoE::GetE111SCLstOpeComplementarFixos(ks::TDateTime inicio) {
    return ComAntigos(kE111SCComplementar, inicio, {584});
}

std::vector<int32_t> TkDoxRepositorioSPEDFiscalBlocoE::GetE111SCLstOpeFixos(ks::TDateTime inicio) {
    return ComAntigos(kE111SC, inicio, {583, 584, 644});
}

std::vector<std::string> TkDoxRepositorioSPEDFiscalBlocoE::GetE111SCListasComplementar() {
    std::vector<std::string> r(std::begin(kListasDCIP), std::end(kListasDCIP));
    r.emplace_back("LstSPED_FIS_SC_E111_5_3");
    return r;
}

std::vector<std::string> TkDoxRepositorioSPEDFiscalBlocoE::GetE111SCListas() {
    std::vector<std::string> r(std::begin(kListasDCIP), std::end(kListasDCIP));
    r.emplace_back("LstSPED_FIS_SC_E111_5_1_1");
    r.emplace_back("LstSPED_FIS_SC_E111_2023_5_1_1");
    return r;
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLComplementaresComCodigoAjuste(const TContextoBlocoE& ctx,
                                                                                  std::span<const int32_t> operacoes,
                                                                                  int tipoAjuste) {
    auto parte = [&](const char* tabela) {
        return std::string("select L.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, AJ.CODIGOAJUSTE, "
                           "cast(sum(L.VALORCOMPL) as numeric(14,2)) VALOR from ") +
               tabela +
               " L join OPERACAOFIS O on O.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE AJ on "
               "AJ.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS and AJ.TIPOAJUSTE = " +
               std::to_string(tipoAjuste) +
               " and AJ.DATAINICIAL <= L.DATALCTOFIS and AJ.DATAFINAL >= L.DATALCTOFIS and AJ.SIGLAESTADO like '%" +
               ctx.UF +
               "%' where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS "
               "between :pDataInicial and :pDataFinal and L.CODIGOOPERACAOFIS in (" +
               MontarFiltroOperacao(operacoes) + ") group by L.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, AJ.CODIGOAJUSTE";
    };
    return parte("LCTOFISENTCOMPL") + " union all " + parte("LCTOFISSAICOMPL");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111SCOutrosDebitos(std::span<const int32_t> operacoes) {
    return "select T.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, cast({concat('SC', J.CODIGOAJUSTE)} as varchar(22)) "
           "CODIGOAJUSTE, cast(sum(T.VALORDEBITO) as numeric(14,2)) VALORDEBITO from TOTALICMSSCOUTRODEB T join "
           "OPERACAOFIS O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE J on "
           "J.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 2 and J.DATAINICIAL <= T.DATALCTOFIS and "
           "J.DATAFINAL >= T.DATALCTOFIS and J.SIGLAESTADO like '%SC%' where T.CODIGOEMPRESA = :pCodigoEmpresa and "
           "T.CODIGOESTAB = :pCodigoEstab and T.DATALCTOFIS between :pDataInicial and :pDataFinal and "
           "T.AJUSTESPED = '1' and T.CODIGOOPERACAOFIS in (" +
           MontarFiltroOperacao(operacoes) +
           ") group by T.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, J.CODIGOAJUSTE order by T.CODIGOOPERACAOFIS, "
           "J.CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111SCTotalICMS(const TContextoBlocoE& ctx) {
    return "select CODIGOAJUSTE, cast(sum(VALORTOTAL) as numeric(14,2)) VALORDEBITO from (select T.VALORTOTAL, case "
           "when T.CODIGOOPERACAOFIS = 621 then 'SC009999' else 'SC029999' end CODIGOAJUSTE from TOTALICMS" +
           SufixoTabelaOpcaoICMS(ctx) +
           " T where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATATOTAL between "
           ":pDataInicial and :pDataFinal and T.CODIGOOPERACAOFIS in (621, 624, 625)) SUB group by CODIGOAJUSTE "
           "order by CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111TotalICMS(const TContextoBlocoE& ctx,
                                                                  std::span<const int32_t> operacoes) {
    return "select T.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, cast({concat('" + ctx.UF +
           "', J.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, cast(sum(T.VALORTOTAL) as numeric(14,2)) VALORTOTAL "
           "from TOTALICMS" +
           SufixoTabelaOpcaoICMS(ctx) +
           " T join OPERACAOFIS O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE J on "
           "J.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and J.TIPOAJUSTE = 2 and J.DATAINICIAL <= T.DATATOTAL and "
           "J.DATAFINAL >= T.DATATOTAL and J.SIGLAESTADO like '%" +
           ctx.UF +
           "%' where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATATOTAL between "
           ":pDataInicial and :pDataFinal and T.CODIGOOPERACAOFIS in (" +
           MontarFiltroOperacao(operacoes) +
           ") group by T.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, J.CODIGOAJUSTE order by T.CODIGOOPERACAOFIS, "
           "J.CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLOutraOpeICMSSC(std::span<const int32_t> operacoes) {
    return "select OI.CODIGOOPERACAOFIS, OI.DATALCTOFIS, OI.SEQ, cast({concat('SC', AJ.CODIGOAJUSTE)} as "
           "varchar(22)) CODIGOAJUSTE, O.DESCROPERACAOFIS, OI.VALOROUTRAOPERACAOFIS, OI.OBSERVOUTRAOPERACAOFIS, "
           "OI.NUMERODOCUMENTO, OI.NUMEROPROCESSO, OI.ORIGEMPROCESSO, OI.DESCRPROCESSO, OI.COMPLEMENTO, "
           "OI.ORIGEMOPERACAOFIS from OUTRAOPERACAOICMS OI join OPERACAOFIS O on O.CODIGOOPERACAOFIS = "
           "OI.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = OI.CODIGOOPERACAOFIS and "
           "AJ.TIPOAJUSTE in (2, 15) and AJ.DATAINICIAL <= OI.DATALCTOFIS and AJ.DATAFINAL >= OI.DATALCTOFIS and "
           "AJ.SIGLAESTADO like '%SC%' where OI.CODIGOEMPRESA = :pCodigoEmpresa and OI.CODIGOESTAB = :pCodigoEstab "
           "and OI.DATALCTOFIS between :pDataInicial and :pDataFinal and OI.CODIGOOPERACAOFIS in (" +
           MontarFiltroOperacao(operacoes) + ") order by OI.CODIGOOPERACAOFIS, AJ.CODIGOAJUSTE, OI.DATALCTOFIS, OI.SEQ";
}

} // namespace kdox

namespace kdox {

namespace {

// The DF totals reported as E111 adjustments: under Lei 5005, and by apuração regime.
constexpr int32_t kTotaisE111DFLei5005[] = {38412,  38441,  38572,  38573,  38430, 38405,
                                            104325, 104555, 104680, 104805, 104440};
constexpr int32_t kTotaisE111DFRegime3[] = {102015, 102140, 102045};
constexpr int32_t kTotaisE111DFRegime2[] = {102055, 122050};

// The other ICMS operations of the period with an E111 code (type 2) of the fixed state `uf` in force, joined to
// their operation by `coluna` (OI.CODIGOOPERACAOFIS or OI.CODIGOOPERACAOFISSPED).
std::string OutrasComAjuste(const char* uf, const char* coluna) {
    return std::string(" from OUTRAOPERACAOICMS OI join OPERACAOFIS O on O.CODIGOOPERACAOFIS = ") + coluna +
           " join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = " + coluna +
           " and AJ.TIPOAJUSTE = 2 and AJ.DATAINICIAL <= OI.DATALCTOFIS and AJ.DATAFINAL >= OI.DATALCTOFIS and "
           "AJ.SIGLAESTADO like '%" +
           uf +
           "%' where OI.CODIGOEMPRESA = :pCodigoEmpresa and OI.CODIGOESTAB = :pCodigoEstab and OI.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal";
}

// The other ICMS operations of `uf` by the operation column `coluna`: CODIGOOPERACAOFIS (that column),
// OBSERVOUTRAOPERACAOFIS, VALOROUTRAOPERACAOFIS, DESCROPERACAOFIS, CODIGOAJUSTE, DATALCTOFIS, SEQ.
std::string OutrasPorOperacao(const char* uf, const char* coluna) {
    return std::string("select ") + coluna +
           " CODIGOOPERACAOFIS, OI.OBSERVOUTRAOPERACAOFIS, OI.VALOROUTRAOPERACAOFIS, O.DESCROPERACAOFIS, "
           "cast({concat('" +
           uf + "', AJ.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, OI.DATALCTOFIS, OI.SEQ" +
           OutrasComAjuste(uf, coluna);
}

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111PB() {
    return "select * from (" + OutrasPorOperacao("PB", "OI.CODIGOOPERACAOFIS") + " union all " +
           OutrasPorOperacao("PB", "OI.CODIGOOPERACAOFISSPED") + ") SUB order by DATALCTOFIS, SEQ, CODIGOOPERACAOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111SE() {
    return OutrasPorOperacao("SE", "OI.CODIGOOPERACAOFIS") + " order by O.CODIGOOPERACAOFIS, OI.DATALCTOFIS, OI.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLValorOutraOperacaoMT() {
    return "select cast(coalesce(sum(O.VALOROUTRAOPERACAOFIS), 0) as numeric(18,2)) VALOROUTRAOPER from "
           "OUTRAOPERACAOICMS O where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = :pCodigoEstab and "
           "O.DATALCTOFIS between :pDataInicial and :pDataFinal and O.CODIGOOPERACAOFIS = 29788 and "
           "O.CODIGOOPERACAOFISSPED = 34143";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSqlE111ROOutrasOperacoes() {
    return "select OI.CODIGOOPERACAOFISSPED, OI.OBSERVOUTRAOPERACAOFIS, OI.NUMERODOCUMENTO NUMERODOCUMENTOAJUSTE, "
           "OI.CODIGOOPERACAOFIS, OI.DATALCTOFIS, OI.SEQ, OI.NUMEROPROCESSO, OI.ORIGEMPROCESSO, OI.DESCRPROCESSO, "
           "OI.COMPLEMENTO, cast(sum(OI.VALOROUTRAOPERACAOFIS) as numeric(14,2)) VALOROUTRAOPERACAOFIS, "
           "O.DESCROPERACAOFIS, cast({concat('RO', AJ.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE" +
           OutrasComAjuste("RO", "OI.CODIGOOPERACAOFISSPED") +
           " group by OI.CODIGOOPERACAOFISSPED, OI.OBSERVOUTRAOPERACAOFIS, OI.NUMERODOCUMENTO, OI.CODIGOOPERACAOFIS, "
           "OI.DATALCTOFIS, OI.SEQ, OI.NUMEROPROCESSO, OI.ORIGEMPROCESSO, OI.DESCRPROCESSO, OI.COMPLEMENTO, "
           "O.DESCROPERACAOFIS, AJ.CODIGOAJUSTE order by OI.CODIGOOPERACAOFISSPED, OI.OBSERVOUTRAOPERACAOFIS, "
           "O.DESCROPERACAOFIS, AJ.CODIGOAJUSTE, OI.DATALCTOFIS, OI.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111SPTotalICMS(const TContextoBlocoE& ctx) {
    return TotaisPorAjuste(ctx, "= :pOper");
}

std::vector<int32_t> TkDoxRepositorioSPEDFiscalBlocoE::GetE111DFOperacoesTotal(bool lei5005, int regime) {
    std::vector<int32_t> r;
    if (lei5005)
        r.insert(r.end(), std::begin(kTotaisE111DFLei5005), std::end(kTotaisE111DFLei5005));
    if (regime == 3)
        r.insert(r.end(), std::begin(kTotaisE111DFRegime3), std::end(kTotaisE111DFRegime3));
    else if (regime == 2)
        r.insert(r.end(), std::begin(kTotaisE111DFRegime2), std::end(kTotaisE111DFRegime2));
    return r;
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111DFTotalICMS(const TContextoBlocoE& ctx,
                                                                    std::span<const int32_t> operacoes) {
    return "select T.CODIGOOPERACAOFIS, OP.DESCROPERACAOFIS, O.SIGLAESTADO, O.CODIGOAJUSTE, "
           "cast(sum(T.VALORTOTAL) as numeric(14,2)) VALORTOTAL from TOTALICMS" +
           SufixoTabelaOpcaoICMS(ctx) +
           " T join OPERACAOFISAJUSTE O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and O.DATAINICIAL <= T.DATATOTAL "
           "and O.DATAFINAL >= T.DATATOTAL join OPERACAOFIS OP on OP.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS where "
           "T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATATOTAL between :pDataInicial "
           "and :pDataFinal and T.CODIGOOPERACAOFIS in (" +
           MontarFiltroOperacao(operacoes) +
           ") and O.TIPOAJUSTE = 2 group by T.CODIGOOPERACAOFIS, OP.DESCROPERACAOFIS, O.SIGLAESTADO, O.CODIGOAJUSTE "
           "order by T.CODIGOOPERACAOFIS, O.SIGLAESTADO, O.CODIGOAJUSTE";
}

} // namespace kdox
