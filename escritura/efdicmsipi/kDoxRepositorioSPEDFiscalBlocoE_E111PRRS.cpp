// The block E texts of the E111 adjustments of PR (other operations, complementary debits) and RS (annexes, other
// debits, credits carried over, DIFAL/FCP).
#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"
#include "shell/db/SQLRotinas.h"

namespace kdox {

namespace {

// The PR operations whose other operations without SPED operation are adjustments.
constexpr int32_t kOperacoesPR[] = {1681, 1682, 1683, 1685, 1686, 1687, 1692, 1693,  1694,  1695,  1696,
                                    1697, 1684, 1703, 1704, 1702, 1706, 1708, 1709,  1710,  1711,  1712,
                                    1715, 1717, 1718, 1719, 1720, 1721, 1722, 66564, 66531, 66532, 66533};

// The PR SPED operations (both ends included).
std::string FaixasSPEDPR(const std::string& coluna) {
    return "(" + coluna + " between 66000 and 66595 or " + coluna + " between 66603 and 66720)";
}

constexpr const char* kPeriodoOI = "OI.CODIGOEMPRESA = :pCodigoEmpresa and OI.CODIGOESTAB = :pCodigoEstab and "
                                   "OI.DATALCTOFIS between :pDataInicial and :pDataFinal";

std::string AjusteVigente(const std::string& aj, const std::string& data) {
    return aj + ".TIPOAJUSTE = 2 and " + aj + ".DATAINICIAL <= " + data + " and " + aj + ".DATAFINAL >= " + data;
}

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111PROutraOperacaoFis() {
    // The adjustment row must be of PR alone. An entry without SPED operation (none or 0) is read by its own
    // operation when it is one of PR's; any other by its SPED operation when it lies in PR's ranges.
    auto parte = [](const std::string& coluna, const std::string& condicao) {
        return "select OI.CODIGOOPERACAOFIS, OI.CODIGOOPERACAOFISSPED, OI.OBSERVOUTRAOPERACAOFIS, "
               "OI.VALOROUTRAOPERACAOFIS, OI.NUMEROPROCESSO, OI.ORIGEMPROCESSO, OI.COMPLEMENTO, OI.NUMERODOCUMENTO, "
               "OI.DESCRPROCESSO, OI.DATALCTOFIS, OI.SEQ, O.DESCROPERACAOFIS, cast({concat('PR', AJ.CODIGOAJUSTE)} "
               "as varchar(22)) CODIGOAJUSTE from OUTRAOPERACAOICMS OI join OPERACAOFIS O on O.CODIGOOPERACAOFIS = " +
               coluna + " join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = " + coluna + " and " +
               AjusteVigente("AJ", "OI.DATALCTOFIS") + " and AJ.SIGLAESTADO = 'PR' where " + kPeriodoOI + " and " +
               condicao;
    };
    return parte("OI.CODIGOOPERACAOFIS", "{IFNULL(OI.CODIGOOPERACAOFISSPED, 0)} = 0 and OI.CODIGOOPERACAOFIS in (" +
                                             MontarFiltroOperacao(kOperacoesPR) + ")") +
           " union all " + parte("OI.CODIGOOPERACAOFISSPED", FaixasSPEDPR("OI.CODIGOOPERACAOFISSPED")) +
           " order by 10, 11, 1";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111PROutrosDebitos() {
    // Exits first, then entries; one row per complement. An entry with a CFOP of goods sold or returned for
    // industrialisation or of documents issued in the exit of goods (x103, x104, x929) has none.
    auto parte = [](const std::string& lado, int ordem) {
        const std::string chave = "CHAVELCTOFIS" + lado;
        return "select C.CODIGOOPERACAOFIS, cast(C.VALORCOMPL as numeric(14,2)) VALORDEBITO, O.DESCROPERACAOFIS, "
               "cast({concat('PR', AJ.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, " +
               std::to_string(ordem) + " LADO, C.DATALCTOFIS, C." + chave + " CHAVE, C.SEQ from LCTOFIS" + lado +
               "COMPL C join OPERACAOFIS O on O.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE AJ on "
               "AJ.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS and " +
               AjusteVigente("AJ", "C.DATALCTOFIS") +
               " and AJ.SIGLAESTADO like '%PR%' where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = "
               ":pCodigoEstab and C.DATALCTOFIS between :pDataInicial and :pDataFinal and C.CODIGOOPERACAOFIS not "
               "in (1694, 1683, 1684) and not " +
               FaixasSPEDPR("C.CODIGOOPERACAOFIS") + " and not exists (select 1 from LCTOFIS" + lado +
               "CFOP S where S.CODIGOEMPRESA = C.CODIGOEMPRESA and S." + chave + " = C." + chave +
               " and S.CODIGOCFOP in (5103, 6103, 5104, 6104, 5929, 6929))";
    };
    return parte("SAI", 1) + " union all " + parte("ENT", 2) + " order by 5, 6, 7, 8";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSqlOutrosDebitosRS() {
    return std::string("select OI.DATALCTOFIS, cast(sum(OI.VALOROUTRAOPERACAOFIS) as numeric(18,2)) "
                       "VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMS OI join OPERACAOFIS O on O.CODIGOOPERACAOFIS = "
                       "OI.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = OI.CODIGOOPERACAOFIS "
                       "and ") +
           AjusteVigente("AJ", "OI.DATALCTOFIS") + " and AJ.SIGLAESTADO like '%RS%' where " + kPeriodoOI +
           " and OI.CODIGOOPERACAOFIS in (73020, 73070) and AJ.CODIGOAJUSTE <> '050021' group by OI.DATALCTOFIS "
           "order by OI.DATALCTOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111RSCredCompTransp(ks::TDateTime inicio, ks::TDateTime fim) {
    const std::string periodo =
        " between " + ks::ValorParaSQL(ks::Variant(inicio)) + " and " + ks::ValorParaSQL(ks::Variant(fim));
    auto parte = [&](const std::string& tabela, const std::string& valor) {
        return "select cast({concat('RS', AJ.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, 'ESTORNO' DESCRICAO, "
               "cast(sum(X." +
               valor + ") as numeric(14,2)) VALORAJUSTE from " + tabela +
               " X join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = X.CODIGOOPERACAOFIS and AJ.DATAINICIAL <= "
               "X.DATALCTOFIS and AJ.DATAFINAL >= X.DATALCTOFIS and AJ.SIGLAESTADO = 'RS' where X.CODIGOEMPRESA = "
               ":pCodigoEmpresa and X.CODIGOESTAB = :pCodigoEstab and X.DATALCTOFIS" +
               periodo +
               " and X.CODIGOOPERACAOFIS = :pCodigoOpeFis and AJ.TIPOAJUSTE = :pTipoAjuste group by "
               "AJ.CODIGOAJUSTE";
    };
    return parte("LCTOFISENTCOMPL", "VALORCOMPL") + " union all " + parte("LCTOFISSAICOMPL", "VALORCOMPL") +
           " union all " + parte("OUTRAOPERACAOICMS", "VALOROUTRAOPERACAOFIS");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111RSDIFALFCP() {
    return "select T.CODIGOOPERACAOFIS, cast('RS020087' as varchar(10)) CODIGOAJUSTE, cast(sum(T.VALORTOTAL) as "
           "numeric(14,2)) VALORTOTAL from TOTALDIFALFCP T where T.CODIGOEMPRESA = :pCodigoEmpresa and "
           "T.CODIGOESTAB = :pCodigoEstab and T.DATAINICIAL between :pDataInicial and :pDataFinal and "
           "T.SIGLAESTADO = 'RS' and T.CODIGOOPERACAOFIS = 100040 group by T.CODIGOOPERACAOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111AnexoRS(ks::TDateTime inicio) {
    const std::string periodo = "T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and "
                                "T.DATALCTOFIS between :pDataInicial and :pDataFinal";
    const std::string primeiroDia = ks::ValorParaSQL(ks::Variant(inicio));
    auto codigo = [](const std::string& c) { return "cast(" + c + " as varchar(22))"; };
    auto valor = [](const std::string& v) { return "cast(" + v + " as numeric(18,2))"; };
    auto anexo = [&](const std::string& cod, const std::string& soma, const std::string& condicao,
                     const std::string& grupo = "") {
        return "select T.DESCRICAO, " + codigo(cod) + " CODIGOAJUSTEAPURACAO, " + valor("sum(" + soma + ")") +
               " VALORDEBITOCREDITO from TOTALICMSRSANEXOS T where " + periodo + " and " + condicao +
               " group by T.DESCRICAO" + grupo;
    };
    std::vector<std::string> s;
    // 1. The balance of 1522, coded by the layout of its period.
    s.push_back(
        "select cast('' as varchar(200)) DESCRICAO, " +
        codigo(std::string("'") + (inicio >= ks::TDateTime::EncodeDate(2016, 7, 1) ? "RS050018" : "RS059999") + "'") +
        " CODIGOAJUSTEAPURACAO, " + valor("R.VALORTOTAL") +
        " VALORDEBITOCREDITO from TOTALICMSRS R where R.CODIGOEMPRESA = :pCodigoEmpresa and R.CODIGOESTAB = "
        ":pCodigoEstab and R.DATATOTAL between :pDataInicial and :pDataFinal and R.CODIGOOPERACAOFIS = 1522");
    // 2. A credit of annex 4 is spread over its instalments, one per month.
    s.push_back("select T.DESCRICAO, " + codigo("'RS020005'") + " CODIGOAJUSTEAPURACAO, " +
                valor("T.VALORCREDITO / T.QTDPARCCREDITO") +
                " VALORDEBITOCREDITO from TOTALICMSRSANEXOS T where T.CODIGOEMPRESA = :pCodigoEmpresa and "
                "T.CODIGOESTAB = :pCodigoEstab and T.TIPOANEXO = 4 and {IFNULL(T.VALORCREDITO, 0)} > 0 and "
                "T.QTDPARCCREDITO > 0 and (T.DATALCTOFIS between :pDataInicial and :pDataFinal or (T.DATALCTOFIS < " +
                primeiroDia + " and {fn TIMESTAMPADD(MONTH, T.QTDPARCCREDITO - 1, T.DATALCTOFIS)} >= " + primeiroDia +
                "))");
    // 3. Annex 8.
    s.push_back(anexo("'RS020120'", "{IFNULL(T.ICMSPROPRIO, 0)} + {IFNULL(T.PGTOICMSPROPRIO, 0)}",
                      "T.TIPOANEXO = 8 and {IFNULL(T.ORIGEMDADO, 0)} <> 9 and {IFNULL(T.ICMSPROPRIO, 0)} + "
                      "{IFNULL(T.PGTOICMSPROPRIO, 0)} > 0"));
    const std::string codigoAmpara =
        "case when {month(T.DATAINICIAL)} >= {month(T.DATALCTOFIS)} then 'RS050807' else 'RS050817' end";
    s.push_back(anexo(codigoAmpara, "T.ICMSPROPRIOAMPARA",
                      "T.TIPOANEXO = 8 and {IFNULL(T.ORIGEMDADO, 0)} <> 9 and T.ICMSPROPRIOAMPARA > 0 and "
                      "T.TIPOAPURACAO = 4 and {month(T.DATAVENCIMENTO)} = {month(T.DATALCTOFIS)}",
                      ", " + codigoAmpara));
    // 4. Annex 9.
    const std::string anexo9 = "T.TIPOANEXO = 9 and {IFNULL(T.ORIGEMDADO, 0)} <> 9 and ";
    s.push_back(anexo("'RS030021'", "T.ICMSPROPRIO", anexo9 + "T.ICMSPROPRIO > 0"));
    s.push_back(anexo("'RS050907'", "T.ICMSPROPRIOAMPARA", anexo9 + "T.ICMSPROPRIOAMPARA > 0"));
    s.push_back(anexo("'RS050021'", "T.ICMSPROPRIO", anexo9 + "T.ICMSPROPRIO > 0"));
    // 5. Annex 14.
    const std::string codigo14 = "case when T.CODIGOANEXO = 5 then 'RS020087' else 'RS020006' end";
    s.push_back(anexo(codigo14, "T.VALORCREDITO", "T.TIPOANEXO = 14 and T.AJUSTESPED = '1' and T.VALORCREDITO > 0",
                      ", " + codigo14));
    // 6. Annex 15: code 7 only without an AMPARA amount in annexes 8 and 9 of the period; code 8 never.
    const std::string codigo15 =
        "case when T.CODIGOANEXO = 9 then 'RS000087' when T.CODIGOANEXO = 7 then 'RS051507' else 'RS000013' end";
    s.push_back(anexo(codigo15, "T.VALORDEBITO",
                      "T.TIPOANEXO = 15 and T.AJUSTESPED = '1' and T.VALORDEBITO > 0 and (T.CODIGOANEXO not in (7, 8) "
                      "or (T.CODIGOANEXO = 7 and not exists (select 1 from TOTALICMSRSANEXOS Q where "
                      "Q.CODIGOEMPRESA = T.CODIGOEMPRESA and Q.CODIGOESTAB = T.CODIGOESTAB and Q.DATALCTOFIS "
                      "between :pDataInicial and :pDataFinal and Q.TIPOANEXO in (8, 9) and Q.ICMSPROPRIOAMPARA > "
                      "0)))",
                      ", " + codigo15));
    // 7-9. The annex values of the entries, coded by the operation of their annex.
    auto entradas = [&](const std::string& lado, const char* coluna, int codigoAnexo, int tipoAnexo) {
        return "select L.OBSERVACAO DESCRICAO, " + codigo("{concat(O.SIGLAESTADO, O.CODIGOAJUSTE)}") +
               " CODIGOAJUSTEAPURACAO, " + valor(std::string("sum(L.") + coluna + ")") +
               " VALORDEBITOCREDITO from LCTOFIS" + lado +
               "ANEXORS L join ANEXORSOPERACAOFIS A on A.TIPOANEXO = L.TIPOANEXO and A.CODIGOANEXO = L.CODIGOANEXO "
               "join OPERACAOFISAJUSTE O on O.CODIGOOPERACAOFIS = A.CODIGOOPERACAOFIS where L.CODIGOEMPRESA = "
               ":pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and "
               ":pDataFinal and L.CODIGOANEXO = " +
               std::to_string(codigoAnexo) + " and L.TIPOANEXO = " + std::to_string(tipoAnexo) +
               " group by L.OBSERVACAO, O.SIGLAESTADO, O.CODIGOAJUSTE";
    };
    s.push_back(entradas("ENT", "VALORDEBITOCREDITO", 99, 14));
    s.push_back(entradas("ENT", "VALORDEBITOCREDITO", 1, 15));
    s.push_back(entradas("SAI", "VALORDEBITO", 1, 15));
    s.push_back(entradas("ENT", "VALORDEBITOCREDITO", 99, 15));
    s.push_back(entradas("SAI", "VALORDEBITO", 99, 15));
    std::string r;
    for (const auto& parte : s)
        r += (r.empty() ? "" : " union all ") + parte;
    return r;
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111ALOutrasApuracoes() {
    return "select D.VALOROUTRA from DACOUTRASAPURACOES D where D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOESTAB = "
           ":pCodigoEstab and D.DATALCTOFIS between :pDataInicial and :pDataFinal order by D.DATALCTOFIS, D.SEQ";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111PEOutrasApuracoes() {
    return "select OA.CODIGOOPERACAOFIS, AJ.CODIGOAJUSTE, OA.OBSERVACAOOUTRA, OA.SEQ, OA.VALOROUTRA, "
           "OP.DESCROPERACAOFIS from OUTRAAPURACAOICMSPE OA join OPERACAOFIS OP on OP.CODIGOOPERACAOFIS = "
           "OA.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = OA.CODIGOOPERACAOFIS and " +
           AjusteVigente("AJ", "OA.DATALCTOFIS") +
           " and AJ.SIGLAESTADO like '%PE%' where OA.CODIGOEMPRESA = :pCodigoEmpresa and OA.CODIGOESTAB = "
           ":pCodigoEstab and OA.DATALCTOFIS between :pDataInicial and :pDataFinal and OA.CODIGOOPERACAOFIS in "
           "(35565, 35485, 35490, 35495) order by OA.DATALCTOFIS, OA.SEQ, OA.CODIGOOPERACAOFIS, AJ.CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111GOTotalICMS(const TContextoBlocoE& ctx,
                                                                    std::span<const int32_t> operacoes) {
    const std::string descricao = "{IFNULL(T.OBSERVACAO, O.DESCROPERACAOFIS)}";
    return "select T.CODIGOOPERACAOFIS, " + descricao + " DESCRICAO, cast({concat('" + ctx.UF +
           "', J.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, cast(sum(T.VALORTOTAL) as numeric(14,2)) VALORTOTAL "
           "from TOTALICMS" +
           SufixoTabelaOpcaoICMS(ctx) +
           " T join OPERACAOFIS O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE J on "
           "J.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and " +
           AjusteVigente("J", "T.DATATOTAL") + " and J.SIGLAESTADO like '%" + ctx.UF +
           "%' where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab and T.DATATOTAL between "
           ":pDataInicial and :pDataFinal and T.CODIGOOPERACAOFIS in (" +
           MontarFiltroOperacao(operacoes) + ") group by T.CODIGOOPERACAOFIS, " + descricao +
           ", J.CODIGOAJUSTE order by T.CODIGOOPERACAOFIS, J.CODIGOAJUSTE, 2";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111DFCiap(int32_t operacao, int32_t ajuste) {
    const std::string a = std::to_string(ajuste);
    return "select T.CODIGOOPERACAOFIS, cast(sum(T.VALORTOTAL) as numeric(14,2)) VALORTOTAL, O.DESCROPERACAOFIS, "
           "cast({concat('DF', J.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE from TOTALICMS T join OPERACAOFIS O on "
           "O.CODIGOOPERACAOFIS = " +
           a + " join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = " + a + " and " + AjusteVigente("J", "T.DATATOTAL") +
           " and J.SIGLAESTADO like '%DF%' where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = :pCodigoEstab "
           "and T.DATATOTAL between :pDataInicial and :pDataFinal and T.CODIGOOPERACAOFIS = " +
           std::to_string(operacao) +
           " group by T.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, J.CODIGOAJUSTE order by J.CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111RSREF() {
    // Every adjustment row of the operation counts, whatever its type, state or validity.
    return "select cast({concat('RS', AJ.CODIGOAJUSTE)} as varchar(22)) CODIGOAJUSTE, LR.NUMERODOCUMENTO, "
           "LR.NUMEROPROCESSO, LR.ORIGEMPROCESSO, LR.DESCRPROCESSO, LR.COMPLEMENTO, LR.CODIGOOPERACAOFIS, "
           "O.DESCROPERACAOFIS, LR.VALOROUTRAOPERACAOFIS, LR.CHAVELCTOFISSAI, LC.CODIGOPESSOA, LC.CDMODELO, "
           "LC.SERIENF, LC.SUBSERIENF, LC.NUMERONF, LR.DATALCTOFIS, LC.CHAVENFESAI from LCTOFISSAIICMSRSREF LR join "
           "OPERACAOFISAJUSTE AJ on AJ.CODIGOOPERACAOFIS = LR.CODIGOOPERACAOFIS join OPERACAOFIS O on "
           "O.CODIGOOPERACAOFIS = AJ.CODIGOOPERACAOFIS join LCTOFISSAI LC on LC.CODIGOEMPRESA = LR.CODIGOEMPRESA and "
           "LC.CHAVELCTOFISSAI = LR.CHAVELCTOFISSAI where LR.CODIGOEMPRESA = :pCodigoEmpresa and LR.CODIGOESTAB = "
           ":pCodigoEstab and LR.DATALCTOFIS between :pDataInicial and :pDataFinal and LR.CODIGOOPERACAOFIS in "
           "(73020, 73055, 73070, 73050) order by 1, LR.DATALCTOFIS, LR.CHAVELCTOFISSAI, LR.CODIGOOPERACAOFIS";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE111MTOutrosDebitos() {
    auto parte = [](const std::string& lado, int ordem) {
        return "select LC.CODIGOOPERACAOFIS, O.DESCROPERACAOFIS, cast(sum(LC.VALORCOMPL) as numeric(14,2)) "
               "VALORTOTAL, LC.CODIGOOBS, S.DESCROBS, LC.COMPLOBS, cast({concat('MT', AJ.CODIGOAJUSTE)} as "
               "varchar(22)) CODIGOAJUSTE, " +
               std::to_string(ordem) + " LADO from LCTOFIS" + lado +
               "COMPL LC left join SPEDFIS0460 S on S.CODIGOEMPRESA = LC.CODIGOEMPRESA and S.CODIGOOBS = "
               "LC.CODIGOOBS join OPERACAOFIS O on O.CODIGOOPERACAOFIS = LC.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE "
               "AJ on AJ.CODIGOOPERACAOFIS = LC.CODIGOOPERACAOFIS and " +
               AjusteVigente("AJ", "LC.DATALCTOFIS") +
               " and AJ.SIGLAESTADO like '%MT%' where LC.CODIGOEMPRESA = :pCodigoEmpresa and LC.CODIGOESTAB = "
               ":pCodigoEstab and LC.DATALCTOFIS between :pDataInicial and :pDataFinal group by LC.CODIGOOPERACAOFIS, "
               "O.DESCROPERACAOFIS, LC.CODIGOOBS, S.DESCROBS, LC.COMPLOBS, AJ.CODIGOAJUSTE";
    };
    // Observations may be null: both databases must order them alike.
    return "select X.* from (" + parte("ENT", 1) + " union all " + parte("SAI", 2) +
           ") X order by X.LADO, X.CODIGOOPERACAOFIS, {IFNULL(X.CODIGOOBS, '')}, {IFNULL(X.COMPLOBS, '')}, "
           "X.CODIGOAJUSTE";
}

} // namespace kdox
