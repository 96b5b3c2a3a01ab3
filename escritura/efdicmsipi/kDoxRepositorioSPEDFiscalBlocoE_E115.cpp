// The block E texts of the declaratory values (E115): every text returns CODIGOAJUSTE, OBSERVACAO and VALOR.
#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"
#include "shell/db/SQLRotinas.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

// The operations whose totals are declared under the ProGoiás incentive.
constexpr int32_t kProGoias[] = {40429, 40383, 41455, 40385, 40391, 40393, 40395, 40397, 40399,
                                 40401, 40403, 40405, 40407, 40409, 40411, 40413, 40415};

// The operations of the Fomentar/Produzir incentive: 41460 to 41725 in steps of 5, then 746375 and 746380.
std::vector<int32_t> FomentarProduzir() {
    std::vector<int32_t> r;
    for (int32_t c = 41460; c <= 41725; c += 5)
        r.push_back(c);
    r.push_back(746375);
    r.push_back(746380);
    return r;
}

// The code of the state's declaratory table: the state followed by the adjustment's code.
std::string Codigo(const TContextoBlocoE& ctx, const std::string& aj) {
    return "cast({concat('" + ctx.UF + "', " + aj + ".CODIGOAJUSTE)} as varchar(22))";
}

// A declaratory adjustment (type 7) of the state in force on `data`.
std::string AjusteDeclaratorio(const TContextoBlocoE& ctx, const std::string& aj, const std::string& data) {
    return aj + ".TIPOAJUSTE = 7 and " + aj + ".SIGLAESTADO like '%" + ctx.UF + "%' and " + aj +
           ".DATAINICIAL <= " + data + " and " + aj + ".DATAFINAL >= " + data;
}

// The period of the run on the dated table of alias `a` and its date column.
std::string Periodo(const std::string& a, const char* data = "DATALCTOFIS") {
    return a + ".CODIGOEMPRESA = :pCodigoEmpresa and " + a + ".CODIGOESTAB = :pCodigoEstab and " + a + "." + data +
           " between :pDataInicial and :pDataFinal";
}

// The other ICMS operations of the period whose operation (own or SPED) has a declaratory code of the state,
// summed per code and observation. `semTotal`: an operation with a positive total in the period is declared from
// its total, not from these rows. `condicao` is added to the where clause.
std::string OutrasOperacoes(const TContextoBlocoE& ctx, bool porOperacaoSPED, bool semTotal,
                            const std::string& condicao = {}, const char* tabela = "OUTRAOPERACAOICMS") {
    const std::string col = porOperacaoSPED ? "O.CODIGOOPERACAOFISSPED" : "O.CODIGOOPERACAOFIS";
    std::string s = "select " + Codigo(ctx, "OJ") +
                    " CODIGOAJUSTE, O.OBSERVOUTRAOPERACAOFIS OBSERVACAO, cast(sum(O.VALOROUTRAOPERACAOFIS) as "
                    "numeric(14,2)) VALOR from " +
                    std::string(tabela) +
                    " O join OPERACAOFISAJUSTE OJ on "
                    "OJ.CODIGOOPERACAOFIS = " +
                    col + " and " + AjusteDeclaratorio(ctx, "OJ", "O.DATALCTOFIS") + " where " + Periodo("O") +
                    condicao;
    if (semTotal)
        s += " and not exists (select 1 from TOTALICMS" + Repo::SufixoTabelaOpcaoICMS(ctx) +
             " T where T.CODIGOEMPRESA = O.CODIGOEMPRESA and T.CODIGOESTAB = O.CODIGOESTAB and T.CODIGOOPERACAOFIS = " +
             col + " and T.DATATOTAL between :pDataInicial and :pDataFinal and T.VALORTOTAL > 0)";
    return s + " group by OJ.CODIGOAJUSTE, O.OBSERVOUTRAOPERACAOFIS";
}

// The complements of the entries of one direction ("ENT", "SAI") of the period, one row per complement, whose
// operation has a declaratory code of exactly the state (whatever its validity); `observacao` the column described.
std::string ComplementosDeclaratorios(const TContextoBlocoE& ctx, const std::string& lado,
                                      const std::string& observacao) {
    return "select " + Codigo(ctx, "OJ") + " CODIGOAJUSTE, " + observacao +
           " OBSERVACAO, cast(C.VALORCOMPL as numeric(14,2)) VALOR from LCTOFIS" + lado + " S join LCTOFIS" + lado +
           "COMPL C on C.CODIGOEMPRESA = S.CODIGOEMPRESA and C.CHAVELCTOFIS" + lado + " = S.CHAVELCTOFIS" + lado +
           " left join OPERACAOFIS OP on OP.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE OJ on "
           "OJ.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS and OJ.TIPOAJUSTE = 7 and OJ.SIGLAESTADO = '" +
           ctx.UF + "' where " + Periodo("S");
}

} // namespace

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115OutraOpeICMSPorSPED(const TContextoBlocoE& ctx) {
    return OutrasOperacoes(ctx, true, false) + (ctx.UF == "MG" ? " order by 2" : "");
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115OutraOpeICMSSemTotal(const TContextoBlocoE& ctx) {
    return OutrasOperacoes(ctx, false, true) + " order by 2";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115PB(const TContextoBlocoE& ctx) {
    return OutrasOperacoes(ctx, false, true) + " union all " + OutrasOperacoes(ctx, true, true) + " order by 1";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115OutraOpeICMSRSSemTotal(const TContextoBlocoE& ctx) {
    // Operation 74730 is always declared from its rows: its total is left out by GetSQLE115TotalICMS instead.
    return "select " + Codigo(ctx, "OJ") +
           " CODIGOAJUSTE, O.OBSERVOUTRAOPERACAOFIS OBSERVACAO, cast(sum(O.VALOROUTRAOPERACAOFIS) as numeric(18,2)) "
           "VALOR, E.INSCRESTAD, O.CODIGOANEXO from OUTRAOPERACAOICMS O join ESTAB E on E.CODIGOEMPRESA = "
           "O.CODIGOEMPRESA and E.CODIGOESTAB = O.CODIGOESTAB join OPERACAOFISAJUSTE OJ on OJ.CODIGOOPERACAOFIS = "
           "O.CODIGOOPERACAOFIS and " +
           AjusteDeclaratorio(ctx, "OJ", "O.DATALCTOFIS") + " where " + Periodo("O") +
           " and (O.CODIGOOPERACAOFIS = 74730 or not exists (select 1 from TOTALICMS" + SufixoTabelaOpcaoICMS(ctx) +
           " T where T.CODIGOEMPRESA = O.CODIGOEMPRESA and T.CODIGOESTAB = O.CODIGOESTAB and T.CODIGOOPERACAOFIS = "
           "O.CODIGOOPERACAOFIS and T.DATATOTAL between :pDataInicial and :pDataFinal and T.VALORTOTAL > 0)) group "
           "by OJ.CODIGOAJUSTE, O.OBSERVOUTRAOPERACAOFIS, E.INSCRESTAD, O.CODIGOANEXO order by 2";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115RJ(const TContextoBlocoE& ctx) {
    return "select SUB.CODIGOAJUSTE, cast(SUB.OBSERVACAO as varchar(300)) OBSERVACAO, SUB.VALOR from (" +
           OutrasOperacoes(ctx, false, false) + " union all " + ComplementosDeclaratorios(ctx, "ENT", "C.COMPLOBS") +
           " union all " + ComplementosDeclaratorios(ctx, "SAI", "C.COMPLOBS") + ") SUB order by SUB.CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115PR(const TContextoBlocoE& ctx) {
    // The other operations are described by their SPED operation, the complements by their own.
    const std::string outras =
        "select " + Codigo(ctx, "OJ") +
        " CODIGOAJUSTE, OP.DESCROPERACAOFIS OBSERVACAO, cast(sum(O.VALOROUTRAOPERACAOFIS) as numeric(14,2)) VALOR "
        "from OUTRAOPERACAOICMS O join OPERACAOFIS OP on OP.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFISSPED join "
        "OPERACAOFISAJUSTE OJ on OJ.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFISSPED and " +
        AjusteDeclaratorio(ctx, "OJ", "O.DATALCTOFIS") + " where " + Periodo("O") +
        " group by OJ.CODIGOAJUSTE, OP.DESCROPERACAOFIS";
    auto complementos = [&](const std::string& lado) {
        return ComplementosDeclaratorios(ctx, lado, "OP.DESCROPERACAOFIS") + " and OJ.DATAINICIAL <= C.DATALCTOFIS " +
               "and OJ.DATAFINAL >= C.DATALCTOFIS";
    };
    return "select SUB.CODIGOAJUSTE, SUB.OBSERVACAO, SUB.VALOR from (" + outras + " union all " + complementos("ENT") +
           " union all " + complementos("SAI") + ") SUB order by SUB.CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115TotalICMS(const TContextoBlocoE& ctx) {
    const std::string codigo = Codigo(ctx, "A");
    auto texto = [](const char* t) { return std::string("cast('") + t + "' as varchar(255))"; };
    std::string s =
        "select " + codigo + " CODIGOAJUSTE, case when T.CODIGOOPERACAOFIS = 1532 then " +
        texto("Saldo Devedor Inferior ao Limite") + " when " + codigo +
        " = 'RS051901' then cast({concat(T.VALORTEXTO, '-', 'RS051', O.DESCROPERACAOFIS)} as varchar(255)) when " +
        codigo +
        " = 'RS052901' then cast({concat(T.VALORTEXTO, '-', 'RS052', O.DESCROPERACAOFIS)} as varchar(255)) when " +
        codigo + " = 'DF000042' then " + texto("Valor Total VCv") + " when " + codigo + " = 'DF000043' then " +
        texto("Valor Total BCo") + " when " + codigo + " = 'DF000044' then " + texto("Valor Total BC das Entradas") +
        " when T.VALORTEXTO is not null then cast({concat(T.VALORTEXTO, '-', O.DESCROPERACAOFIS)} as varchar(255)) "
        "else cast(O.DESCROPERACAOFIS as varchar(255)) end OBSERVACAO, cast(T.VALORTOTAL as numeric(14,2)) VALOR "
        "from TOTALICMS" +
        SufixoTabelaOpcaoICMS(ctx) +
        " T join OPERACAOFIS O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE A on "
        "A.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and " +
        AjusteDeclaratorio(ctx, "A", "T.DATATOTAL") + " where " + Periodo("T", "DATATOTAL");
    if (ctx.UF == "RS")
        s += " and not exists (select 1 from OUTRAOPERACAOICMS R where R.CODIGOEMPRESA = T.CODIGOEMPRESA and "
             "R.CODIGOESTAB = T.CODIGOESTAB and R.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and T.DATATOTAL between "
             ":pDataInicial and :pDataFinal and T.VALORTOTAL > 0 and R.CODIGOOPERACAOFIS = 74730)";
    return s;
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115LctoFisComplCBenef() {
    auto parte = [](const char* tabela) {
        return std::string("select C.COMPLOBS CODIGOAJUSTE, cast(null as varchar(10)) OBSERVACAO, "
                           "cast(sum(C.VALOROUTROS) as numeric(14,2)) VALOR from ") +
               tabela + " C where " + Periodo("C") +
               " and C.CODIGOOPERACAOFIS in (38560, 40902, 15248) group by C.COMPLOBS";
    };
    return "select L.CODIGOAJUSTE, L.OBSERVACAO, L.VALOR from (" + parte("LCTOFISENTCOMPL") + " union all " +
           parte("LCTOFISSAICOMPL") + ") L";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115SC() {
    // Declared from 10/12/2024 on, also inside a period that starts earlier.
    const std::string desde =
        " and {A}.DATALCTOFIS >= " + ks::ValorParaSQL(ks::Variant(ks::TDateTime::EncodeDate(2024, 12, 10))) +
        " and {A}.CODIGOOPERACAOFIS = 15248";
    auto condicao = [&](const std::string& a) {
        std::string s = desde;
        for (size_t p; (p = s.find("{A}")) != std::string::npos;)
            s.replace(p, 3, a);
        return Periodo(a) + s;
    };
    auto complementos = [&](const char* tabela) {
        return std::string("select cast(C.COMPLOBS as varchar(300)) CODIGOAJUSTE, cast(null as varchar(200)) "
                           "OBSERVACAO, cast(sum(C.VALOROUTROS) as numeric(14,2)) VALOR from ") +
               tabela + " C where " + condicao("C") + " group by C.COMPLOBS";
    };
    return "select L.CODIGOAJUSTE, L.OBSERVACAO, L.VALOR from (" + complementos("LCTOFISENTCOMPL") + " union all " +
           complementos("LCTOFISSAICOMPL") +
           " union all select cast(O.CODIGOOPERACAOFISSPED as varchar(300)) CODIGOAJUSTE, "
           "cast(max(O.OBSERVOUTRAOPERACAOFIS) as varchar(200)) OBSERVACAO, cast(sum(O.VALOROUTRAOPERACAOFIS) as "
           "numeric(14,2)) VALOR from OUTRAOPERACAOICMS O where " +
           condicao("O") + " group by O.CODIGOOPERACAOFISSPED) L";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115LctoFisAnexoRS() {
    auto parte = [](const char* lado, const char* valor, const char* cfops) {
        const std::string cfop = "{substring(cast(L.CODIGOCFOP as varchar(10)), 1, 4)}";
        return std::string("select cast(L.") + valor +
               " as numeric(14,2)) VALOR, cast('RS000090' as varchar(10)) CODIGOAJUSTE, L.OBSERVACAO, cast(" + cfop +
               " as integer) CFOP from LCTOFIS" + lado + "ANEXORS L where " + Periodo("L") + " and " + cfop + " in (" +
               cfops + ")";
    };
    return parte("ENT", "VALORDEBITOCREDITO", "'1949', '2949', '3949'") + " union all " +
           parte("SAI", "VALORDEBITO", "'5949', '6949', '7949'") + " order by 3";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115RSComplementares(const TContextoBlocoE& ctx) {
    auto parte = [&](const std::string& lado) {
        return "select C.CODIGOOPERACAOFIS, C.COMPLOBS, C.VALORCOMPL, " + Codigo(ctx, "A") +
               " CODIGOAJUSTE from LCTOFIS" + lado + " S join LCTOFIS" + lado +
               "COMPL C on C.CODIGOEMPRESA = S.CODIGOEMPRESA and C.CHAVELCTOFIS" + lado + " = S.CHAVELCTOFIS" + lado +
               " join OPERACAOFIS O on O.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE A on "
               "A.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS and " +
               AjusteDeclaratorio(ctx, "A", "S.DATALCTOFIS") + " where " + Periodo("S") +
               " and C.CODIGOOPERACAOFIS = 73545";
    };
    return "select cast(sum(SUB.VALORCOMPL) as numeric(18,2)) VALOR, SUB.CODIGOOPERACAOFIS, SUB.COMPLOBS OBSERVACAO, "
           "SUB.CODIGOAJUSTE from (" +
           parte("SAI") + " union all " + parte("ENT") +
           ") SUB group by SUB.CODIGOOPERACAOFIS, SUB.COMPLOBS, SUB.CODIGOAJUSTE";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115GOIncentivosFiscaisProGoias(const TContextoBlocoE& ctx) {
    return "select " + Codigo(ctx, "A") +
           " CODIGOAJUSTE, case when T.OBSERVACAO is not null then cast(T.OBSERVACAO as varchar(255)) when "
           "T.VALORTEXTO is not null then cast({concat(T.VALORTEXTO, '-', O.DESCROPERACAOFIS)} as varchar(255)) else "
           "cast(O.DESCROPERACAOFIS as varchar(255)) end OBSERVACAO, cast(T.VALORTOTAL as numeric(14,2)) VALOR from "
           "TOTALICMS" +
           SufixoTabelaOpcaoICMS(ctx) +
           " T join OPERACAOFIS O on O.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS join OPERACAOFISAJUSTE A on "
           "A.CODIGOOPERACAOFIS = T.CODIGOOPERACAOFIS and " +
           AjusteDeclaratorio(ctx, "A", "T.DATATOTAL") + " where " + Periodo("T", "DATATOTAL") +
           " and T.CODIGOOPERACAOFIS in (" + MontarFiltroOperacao(kProGoias) + ")";
}

std::string
TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115GOIncentivosFiscaisFomentarProduzir(const TContextoBlocoE& ctx) {
    // Every operation of the incentive gives a row, with a null value when the period has no total of it.
    return "select " + Codigo(ctx, "A") +
           " CODIGOAJUSTE, T.OBSERVACAO, cast(T.VALORTOTAL as numeric(14,2)) VALOR from OPERACAOFIS O left join "
           "OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and A.TIPOAJUSTE = 7 and A.SIGLAESTADO "
           "like '%" +
           ctx.UF + "%' left join TOTALICMS" + SufixoTabelaOpcaoICMS(ctx) +
           " T on T.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and " + Periodo("T", "DATATOTAL") +
           " where O.CODIGOOPERACAOFIS in (" + MontarFiltroOperacao(FomentarProduzir()) + ")";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115GOProtege() {
    // The totals come first, so that the four parameters appear in the run's order; the code is the one of the
    // option in force on the period's last day.
    return "select cast(G.AJUSTEE115PROTEGE as varchar(22)) CODIGOAJUSTE, cast('' as varchar(1)) OBSERVACAO, "
           "T.VALOR from (select T.CODIGOEMPRESA, T.CODIGOESTAB, cast(T.VALORTOTAL as numeric(14,2)) VALOR from "
           "TOTALICMS T where " +
           Periodo("T", "DATATOTAL") +
           " and T.CODIGOOPERACAOFIS = 41875) T left join OPCAOICMSGO G on G.CODIGOEMPRESA = T.CODIGOEMPRESA and "
           "G.CODIGOESTAB = T.CODIGOESTAB and G.DATAICMSGO = (select max(H.DATAICMSGO) from OPCAOICMSGO H where "
           "H.CODIGOEMPRESA = T.CODIGOEMPRESA and H.CODIGOESTAB = T.CODIGOESTAB and H.DATAICMSGO <= :pDataFinal)";
}

std::string TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE115AutCod(const TContextoBlocoE& ctx,
                                                               std::span<const int32_t> operacoes) {
    // No configured operation: a text that returns no row.
    const std::string lista = operacoes.empty() ? std::string("0") : MontarFiltroOperacao(operacoes);
    // The structured codes read the other operations of the fiscal books, as their E111 rows do.
    return OutrasOperacoes(ctx, false, false, " and O.CODIGOOPERACAOFIS in (" + lista + ")", "OUTRAOPERACAOFIS") +
           " order by 1, 2";
}

} // namespace kdox
