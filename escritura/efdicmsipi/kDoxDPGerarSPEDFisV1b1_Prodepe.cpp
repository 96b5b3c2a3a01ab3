// Block 1 incentive statements of Pernambuco's PRODEPE: GIAF 1 (1960, presumed credit of industry, one per
// sub-apuração code of the benefit) and GIAF 4 (1980, distribution centres, code 2), from the period's documents of
// the incentive's CFOPs and the products' benefit configuration.
#include <algorithm>
#include <array>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

constexpr std::array<const char*, 9> kUFNordeste = {"AL", "BA", "CE", "MA", "PB", "PE", "PI", "RN", "SE"};

// The CFOP without its extension digits, as text ("5405001" gives "5405").
std::string Cfop4(const std::string& coluna) {
    return "{substring(cast(" + coluna + " as varchar(10)), 1, 4)}";
}

// The joins both registers share: the document's ICMS rows per CFOP, its items of the same CFOP and rate, and the
// CFOPs of the incentive. `l` is ENT or SAI.
std::string JuncoesProdepe(const std::string& l) {
    return " join LCTOFIS" + l +
           "CFOP CFO on CFO.CODIGOEMPRESA = L.CODIGOEMPRESA and CFO.CODIGOESTAB = L.CODIGOESTAB and "
           "CFO.CHAVELCTOFIS" +
           l + " = L.CHAVELCTOFIS" + l + " and CFO.TIPOIMPOSTO = 1 join LCTOFIS" + l +
           "PRODUTO LP on LP.CODIGOEMPRESA = L.CODIGOEMPRESA and LP.CODIGOESTAB = L.CODIGOESTAB and LP.CHAVELCTOFIS" +
           l + " = L.CHAVELCTOFIS" + l + " and " + Cfop4("LP.CODIGOCFOP") + " = " + Cfop4("CFO.CODIGOCFOP") +
           " and LP.ALIQICMS = CFO.ALIQIMPOSTO join CFOPIMPOSTOPRODEPSEFII CI on CI.CODIGOEMPRESA = LP.CODIGOEMPRESA "
           "and CI.CODIGOESTAB = LP.CODIGOESTAB and " +
           Cfop4("CI.CODIGOCFOP") + " = " + Cfop4("LP.CODIGOCFOP");
}

ks::Decimal Zero() {
    return ks::Decimal::FromInt(0);
}

ks::Decimal Dec(const ks::TField& f) {
    return f.IsNull() ? Zero() : f.AsDecimal();
}

// v × p / 100, exact.
ks::Decimal Percentual(const ks::Decimal& v, const ks::Decimal& p) {
    return v * p * ks::Decimal::FromString("0.01");
}

std::string IndAp(const ks::TField& codigo) {
    return ks::PreencherEsquerda(codigo.IsNull() ? std::string() : codigo.AsString(), 2, '0');
}

} // namespace

bool TkDoxDPGerarSPEDFisV1b1::DeveGerarReg1960_1980() {
    if (ks::UpperCase(GetUF()) != "PE" || GetDataInicial() < ks::TDateTime::EncodeDate(2019, 1, 1))
        return false;
    auto c = GetSession().Conexao().Abrir(
        "select BENEFPRODEPE from OPCAOICMSPE where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab "
        "and DATAOPCAO <= :pData order by DATAOPCAO desc",
        {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf()});
    return c->Proximo() && c->Valor(0).AsIntegerDef(0) == 1;
}

std::string TkDoxDPGerarSPEDFisV1b1::FiltrarProdutoPRODEPE(std::vector<ks::Variant>& params) {
    // Each code of GIAF 1 counts under the configuration of its latest period up to the end of the run; items of
    // products without configuration come with no code.
    auto q = ExecutarSQL("select SUBAPURACAOBENEFICIO, max(PERIODO) as PERIODO from CFGPRODUTOPRODEPESEFII where "
                         "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and TIPOINCENTIVO = 1 and "
                         "PERIODO <= :pDataFinal group by SUBAPURACAOBENEFICIO order by SUBAPURACAOBENEFICIO",
                         {GetCodigoEmpresa(), GetCodigoEstab(), GetDataFinal().DateOf()});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    auto marcador = [&params](ks::Variant v) {
        std::string nome = ":pBenef" + std::to_string(params.size());
        params.push_back(std::move(v));
        return nome;
    };
    auto& sub = q->FieldByName("SUBAPURACAOBENEFICIO");
    auto& periodo = q->FieldByName("PERIODO");
    std::string r;
    for (q->First(); !q->Eof(); q->Next()) {
        r += r.empty() ? " AND (" : " or ";
        r += "  (CF.SUBAPURACAOBENEFICIO = " + marcador(sub.Value());
        r += " and CF.PERIODO = " + marcador(ks::Variant(periodo.AsDateTime().DateOf())) + " )";
    }
    if (!r.empty())
        r += " or (CF.SUBAPURACAOBENEFICIO is null))";
    return r;
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1960() {
    GetProgresso().IncProgressoParcial("1960...");
    AbrirCds(*cds1960_);
    auto codigos = ExecutarSQL("select SUBAPURACAOBENEFICIO, max(PERIODO) as PERIODO from CFGPRODUTOPRODEPESEFII "
                               "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and PERIODO <= "
                               ":pDataInicial and SUBAPURACAOBENEFICIO <> 1 group by SUBAPURACAOBENEFICIO order by "
                               "SUBAPURACAOBENEFICIO",
                               {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf()});
    ks::TAoSair liberarCodigos([&] { DestruirSQL(codigos); });

    std::vector<ks::Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf(),
                                       GetDataFinal().DateOf()};
    const std::string filtro = FiltrarProdutoPRODEPE(params);
    const std::string vigencia =
        "SA.DATAINICIALVIGENCIA <= " + ks::ValorParaSQL(GetDataInicial().DateOf()) +
        " and (SA.DATAFINALVIGENCIA is null or SA.DATAFINALVIGENCIA >= " + ks::ValorParaSQL(GetDataFinal().DateOf()) +
        ")";
    auto lado = [&](const std::string& l, const char* origem, int movimento) {
        return "select '" + std::string(origem) + "' as ORIGEM, L.NUMERONF, L.DATALCTOFIS, " + Cfop4("LP.CODIGOCFOP") +
               " as CODIGOCFOP, CF.PERCENTUAL, LP.CODIGOPRODUTO, L.CODIGOPESSOA, P.SIGLAESTADO, "
               "CF.SUBAPURACAOBENEFICIO, SA.PERMITECREDITOPRESUMIDO, cast(sum(L.VALORCONTABIL) as numeric(14,2)) as "
               "VALORCONTABIL, cast(sum(CFO.VALORCONTABILIMPOSTO) as numeric(14,2)) as VALORCONTABILIMPOSTO, "
               "cast(sum(LP.VALORTOTAL - coalesce(LP.VALORDESCONTO, 0)) as numeric(14,2)) as VALORTOTAL, "
               "cast(sum(LP.VALORICMS) as numeric(14,2)) as VALORICMS from LCTOFIS" +
               l + " L join PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA" + JuncoesProdepe(l) +
               " left join CFGPRODUTOPRODEPESEFII CF on CF.CODIGOEMPRESA = LP.CODIGOEMPRESA and CF.CODIGOESTAB = "
               "LP.CODIGOESTAB and CF.CODIGOPRODUTO = LP.CODIGOPRODUTO and CF.TIPOINCENTIVO = 1 and CF.TIPOMOVIMENTO "
               "= " +
               std::to_string(movimento) +
               " left join ICMSPEPRODEPSEFIISUBAPURACAO SA on SA.SUBAPURACAOBENEFICIO = CF.SUBAPURACAOBENEFICIO and " +
               vigencia +
               " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
               ":pDataInicial and :pDataFinal" +
               filtro + " group by L.NUMERONF, L.DATALCTOFIS, " + Cfop4("LP.CODIGOCFOP") +
               ", CF.PERCENTUAL, LP.CODIGOPRODUTO, L.CODIGOPESSOA, P.SIGLAESTADO, CF.SUBAPURACAOBENEFICIO, "
               "SA.PERMITECREDITOPRESUMIDO";
    };
    auto mov =
        ExecutarSQL(lado("ENT", "1", 1) + " union all " + lado("SAI", "2", 2) + " order by 9, 1, 3, 2, 6, 4", params);
    ks::TAoSair liberarMov([&] { DestruirSQL(mov); });
    mov->SetIndexFieldNames("SUBAPURACAOBENEFICIO");
    for (codigos->First(); !codigos->Eof(); codigos->Next()) {
        const ks::Variant codigo = codigos->FieldByName("SUBAPURACAOBENEFICIO").Value();
        mov->SetRange({codigo}, {codigo});
        ks::TAoSair cancelar([&] { mov->CancelRange(); });
        mov->First();
        if (mov->Eof())
            continue;
        const TRecord1960 t = TotalizarReg1960(*mov);
        auto& d = *cds1960_;
        d.Append();
        LimparCds(d);
        auto set = [&](const char* campo, const ks::Decimal& v) { d.FieldByName(campo).SetAsDecimal(v.Round(2)); };
        d.FieldByName("REG").SetAsString("1960");
        d.FieldByName("IND_AP").SetAsString(IndAp(codigos->FieldByName("SUBAPURACAOBENEFICIO")));
        set("G1_01", t.Percentual);
        set("G1_02", t.SaidasNaoIncentivadas);
        set("G1_03", t.SaidasIncentivadas);
        set("G1_04", t.SaidasIncentivadasForaNE);
        if (t.SaldoDevedorICMSAntesDeducoes > Zero()) {
            // Each later value from the ones stored before it.
            auto v = [&](const char* campo) { return d.FieldByName(campo).AsDecimal(); };
            set("G1_05", t.SaldoDevedorICMSAntesDeducoes);
            set("G1_06", t.SaldoDevedorICMSSaidasInc);
            set("G1_07", t.CreditoPresumidoSaidasIncForaNE);
            set("G1_08", v("G1_06") - v("G1_07"));
            set("G1_09", Percentual(v("G1_08"), t.Percentual));
            set("G1_10", v("G1_07") + v("G1_09"));
            set("G1_11", v("G1_05") - v("G1_10"));
        }
        d.Post();
    }
}

TkDoxDPGerarSPEDFisV1b1::TRecord1960 TkDoxDPGerarSPEDFisV1b1::TotalizarReg1960(ks::TnClientDataSet& mov) {
    TRecord1960 t{Zero(), Zero(), Zero(), Zero(), Zero(), Zero(), Zero()};
    for (; !mov.Eof(); mov.Next()) {
        const ks::Decimal p = Dec(mov.FieldByName("PERCENTUAL"));
        t.Percentual = p;
        const bool incentivado = p != Zero();
        const ks::Decimal total = Dec(mov.FieldByName("VALORTOTAL"));
        const ks::Decimal icms = Dec(mov.FieldByName("VALORICMS"));
        const std::string origem = mov.FieldByName("ORIGEM").AsString();
        if (origem == "2") {
            if (!incentivado) {
                t.SaidasNaoIncentivadas = t.SaidasNaoIncentivadas + total;
            } else {
                t.SaidasIncentivadas = t.SaidasIncentivadas + total;
                t.SaldoDevedorICMSSaidasInc = t.SaldoDevedorICMSSaidasInc + icms;
                const std::string uf = ks::UpperCase(mov.FieldByName("SIGLAESTADO").AsString());
                if (std::find(kUFNordeste.begin(), kUFNordeste.end(), uf) == kUFNordeste.end() &&
                    mov.FieldByName("PERMITECREDITOPRESUMIDO").AsString() == "1") {
                    t.SaidasIncentivadasForaNE = t.SaidasIncentivadasForaNE + total;
                    t.CreditoPresumidoSaidasIncForaNE = t.CreditoPresumidoSaidasIncForaNE + Percentual(icms, p);
                }
            }
            t.SaldoDevedorICMSAntesDeducoes = t.SaldoDevedorICMSAntesDeducoes + icms;
        } else if (origem == "1") {
            if (incentivado)
                t.SaldoDevedorICMSSaidasInc = t.SaldoDevedorICMSSaidasInc - icms;
            t.SaldoDevedorICMSAntesDeducoes = t.SaldoDevedorICMSAntesDeducoes - icms;
        }
    }
    // The presumed credit of the exits out of the Northeast is at most 5 percent of them.
    const ks::Decimal limite = Percentual(t.SaidasIncentivadasForaNE, ks::Decimal::FromInt(5));
    if (limite < t.CreditoPresumidoSaidasIncForaNE)
        t.CreditoPresumidoSaidasIncForaNE = limite;
    return t;
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1980() {
    GetProgresso().IncProgressoParcial("1980...");
    AbrirCds(*cds1980_);
    std::vector<ks::Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf(),
                                       GetDataFinal().DateOf()};
    const std::string filtro = RetornaFiltroProdutoConf("CF", params);
    auto lado = [&](const std::string& l, const char* origem, int movimento) {
        return "select '" + std::string(origem) +
               "' as ORIGEM, L.NUMERONF, L.EMITENTENF, L.CDMODELO, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, "
               "L.DATALCTOFIS, L.CODIGOPESSOA, CF.SUBAPURACAOBENEFICIO, CF.PERCENTUAL, LP.SEQ, LP.CODIGOPRODUTO, " +
               Cfop4("LP.CODIGOCFOP") +
               " as CODIGOCFOP, P.SIGLAESTADO, P.CODIGOATIVFEDERAL, IP.INDICERECOLHIMENTO, PR.REFERENPRODUTO, "
               "LP.ALIQICMS, cast(sum(LP.VALORTOTAL + coalesce(LP.VALORSUBTRIBUT, 0) - coalesce(LP.VALORDESCONTO, 0)) "
               "as numeric(14,2)) as VALORCONTABIL, cast(sum(LP.VALORTOTAL - (coalesce(LP.ISENTASICMS, 0) + "
               "coalesce(LP.OUTRASICMS, 0))) as numeric(14,2)) as VALORTOTAL, cast(sum(LP.BASECALCULOICMS) as "
               "numeric(14,2)) as BASECALCULOICMS, cast(sum(LP.VALORICMS) as numeric(14,2)) as VALORICMS, "
               "cast(sum(CFO.BASECALCULOIMPOSTO) as numeric(14,2)) as BASECALCULOIMPOSTO, cast(sum(CFO.VALORIMPOSTO) "
               "as numeric(14,2)) as VALORIMPOSTO from LCTOFIS" +
               l + " L" + JuncoesProdepe(l) +
               " join PRODUTO PR on PR.CODIGOEMPRESA = LP.CODIGOEMPRESA and PR.CODIGOPRODUTO = LP.CODIGOPRODUTO left "
               "join CFGPRODUTOPRODEPESEFII CF on CF.CODIGOEMPRESA = LP.CODIGOEMPRESA and CF.CODIGOESTAB = "
               "LP.CODIGOESTAB and CF.CODIGOPRODUTO = LP.CODIGOPRODUTO and CF.TIPOINCENTIVO = 4 and CF.TIPOMOVIMENTO "
               "= " +
               std::to_string(movimento) +
               " left join ICMSPEPRODEPSEFII IP on IP.CODIGOEMPRESA = CF.CODIGOEMPRESA and IP.CODIGOESTAB = "
               "CF.CODIGOESTAB and IP.TIPOINCENTIVO = CF.TIPOINCENTIVO and IP.DATALCTOFIS = (select "
               "max(X.DATALCTOFIS) from ICMSPEPRODEPSEFII X where X.CODIGOEMPRESA = :pCodigoEmpresa and "
               "X.CODIGOESTAB = :pCodigoEstab and X.DATALCTOFIS <= :pDataInicial) join PESSOA P on P.CODIGOPESSOA = "
               "L.CODIGOPESSOA where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and "
               "L.DATALCTOFIS between :pDataInicial and :pDataFinal and CF.SUBAPURACAOBENEFICIO = 2" +
               filtro +
               " group by L.NUMERONF, L.EMITENTENF, L.CDMODELO, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, L.DATALCTOFIS, "
               "L.CODIGOPESSOA, CF.SUBAPURACAOBENEFICIO, CF.PERCENTUAL, LP.SEQ, LP.CODIGOPRODUTO, " +
               Cfop4("LP.CODIGOCFOP") +
               ", P.SIGLAESTADO, P.CODIGOATIVFEDERAL, IP.INDICERECOLHIMENTO, PR.REFERENPRODUTO, LP.ALIQICMS";
    };
    auto mov = ExecutarSQL(lado("ENT", "1", 1) + " union all " + lado("SAI", "2", 2) + " order by 1, 8, 2, 12", params);
    ks::TAoSair liberar([&] { DestruirSQL(mov); });
    mov->First();
    if (mov->Eof())
        return;
    const TRecord1980 t = TotalizarReg1980(*mov);
    mov->Last();
    auto& d = *cds1980_;
    d.Append();
    LimparCds(d);
    auto set = [&](const char* campo, const ks::Decimal& v) { d.FieldByName(campo).SetAsDecimal(v.Round(2)); };
    d.FieldByName("REG").SetAsString("1980");
    d.FieldByName("IND_AP").SetAsString(IndAp(mov->FieldByName("SUBAPURACAOBENEFICIO")));
    set("G4_01", t.PercentualEnt);
    set("G4_02", t.EntradaNaoIncentivada);
    set("G4_03", t.EntradaIncentivada);
    set("G4_04", t.PercentualSai);
    set("G4_05", t.SaidasNaoIncentivadas);
    set("G4_06", t.SaidasIncentivadas);
    set("G4_07", t.SaldoDevedorICMS);
    set("G4_08", t.PercentualG4_08);
    set("G4_09", t.PercentualG4_09);
    set("G4_10", t.PercentualG4_10);
    set("G4_11", t.PercentualG4_11);
    set("G4_12", Dec(mov->FieldByName("INDICERECOLHIMENTO")));
    d.Post();
}

TkDoxDPGerarSPEDFisV1b1::TRecord1980 TkDoxDPGerarSPEDFisV1b1::TotalizarReg1980(ks::TnClientDataSet& mov) {
    TRecord1980 t{};
    for (auto* v :
         {&t.PercentualEnt, &t.ValorEntrada, &t.EntradaIncentivada, &t.EntradaNaoIncentivada, &t.PercentualSai,
          &t.ValorSaida, &t.SaidasNaoIncentivadas, &t.SaidasIncentivadas, &t.SaldoDevedorICMS, &t.PercentualG4_08,
          &t.PercentualG4_09, &t.PercentualG4_10, &t.PercentualG4_11})
        *v = Zero();
    for (mov.First(); !mov.Eof(); mov.Next()) {
        const ks::Decimal p = Dec(mov.FieldByName("PERCENTUAL"));
        // A percentage below 1 counts as none (taken as an integer).
        const bool comPercentual = p >= ks::Decimal::FromInt(1) || p <= ks::Decimal::FromInt(-1);
        const ks::Decimal contabil = Dec(mov.FieldByName("VALORCONTABIL"));
        const ks::Decimal icms = Dec(mov.FieldByName("VALORICMS"));
        const std::string cfop = mov.FieldByName("CODIGOCFOP").AsString();
        if (mov.FieldByName("ORIGEM").AsString() == "1") {
            if (comPercentual)
                t.PercentualEnt = p;
            if (cfop == "2152") {
                if (ks::Utf8Left(mov.FieldByName("CODIGOATIVFEDERAL").AsString(), 2) == "46")
                    t.EntradaNaoIncentivada = t.EntradaNaoIncentivada + contabil;
                else
                    t.EntradaIncentivada = t.EntradaIncentivada + contabil;
            }
            t.ValorEntrada = t.ValorEntrada + icms;
        } else {
            if (comPercentual)
                t.PercentualSai = p;
            if (cfop.substr(0, 1) == "5")
                t.SaidasNaoIncentivadas = t.SaidasNaoIncentivadas + contabil;
            else
                t.SaidasIncentivadas = t.SaidasIncentivadas + contabil;
            t.ValorSaida = t.ValorSaida + icms;
        }
    }
    const ks::Decimal devido = t.ValorSaida - t.ValorEntrada;
    if (devido > Zero()) {
        t.SaldoDevedorICMS = devido;
        t.PercentualG4_08 = Percentual(t.PercentualEnt, t.EntradaIncentivada).Round(2);
        t.PercentualG4_09 = Percentual(t.PercentualSai, t.SaidasIncentivadas).Round(2);
        t.PercentualG4_10 = t.PercentualG4_08 + t.PercentualG4_09;
        if (t.SaldoDevedorICMS > t.PercentualG4_10)
            t.PercentualG4_11 = t.SaldoDevedorICMS - t.PercentualG4_10;
    }
    return t;
}

} // namespace kdox
