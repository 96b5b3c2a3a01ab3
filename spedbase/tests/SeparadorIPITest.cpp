#include <gtest/gtest.h>

#include "spedbase/tests/EsquemaTestSupport.h"

#include "shell/fiscal/TImpFabrica.h"
#include "spedbase/kDoxSeparadorLancamentoIPI.h"

namespace kdox {
namespace {

using ks::Currency;

Currency C(const char* s) {
    return Currency::FromString(s);
}

// CFOPs 5101 and 6101 take part in the IPI computation, 5405 does not.
class SeparadorIPITest : public teste::EsquemaTeste {
protected:
    void Preparar() override {
        for (auto [cfop, ipi] : {std::pair{5101, "1"}, {6101, "1"}, {5405, "0"}})
            Conn().Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAIPI) VALUES (1, 1, :c, :i)",
                            {cfop, ipi});
    }

    // An outgoing entry of value `total` with one CFOP row, item and PIS/COFINS row per (CFOP, rate, value).
    ks::TLctoFisSai& Entrada(const std::vector<std::tuple<int, const char*, const char*>>& linhas, const char* total) {
        auto& e = fab_.NovoLctoFisSai();
        e.CodigoEmpresa = 1;
        e.CodigoEstab = 1;
        e.NumeroNF = 10;
        e.DataLctoFis = ks::TDateTime::EncodeDate(2024, 3, 5);
        e.ValorContabil = C(total);
        e.VlrFrete = C("9");
        for (auto [cfop, aliq, valor] : linhas) {
            auto& c = fab_.NovoLctoFisSaiCFOP();
            c.CodigoCFOP = cfop;
            c.AliqImposto = C(aliq);
            c.ValorContabilImposto = C(valor);
            auto& p = fab_.NovoLctoFisSaiProduto();
            p.CodigoCFOP = cfop;
            p.AliqICMS = C(aliq);
            p.ValorTotal = C(valor);
            p.BaseCalculoIPI = C(valor);
            p.ValorIPI = C("1");
            p.VlrFrete = C("3");
            auto& pc = fab_.NovoLctoFisSaiPisCofins();
            pc.CodigoCFOP = cfop;
        }
        return e;
    }

    std::vector<ks::TLctoFis*> Lctos() {
        std::vector<ks::TLctoFis*> r;
        for (auto& o : fab_.LstLctosCriados())
            r.push_back(dynamic_cast<ks::TLctoFis*>(o.get()));
        return r;
    }

    static std::vector<int64_t> Cfops(const ks::TLctoFis& e) {
        std::vector<int64_t> r;
        for (auto& c : e.LctoFisCFOPList)
            r.push_back(c->CodigoCFOP.Value());
        return r;
    }

    void Separar() {
        TkDoxSeparadorLancamentoIPI s(Conn(), fab_);
        s.CriarFObjectOrigem();
        for (auto* l : Lctos())
            s.SepararLancamentos(*l);
        s.FinalizarLancamentos(fab_.LstLctosCriados());
        s.DestruirFObjectOrigem();
    }

    ks::TImpFabrica fab_;
};

TEST_P(SeparadorIPITest, EntradasQueNaoSeSeparam) {
    // Two rates of one IPI CFOP, and an IPI CFOP beside one that does not count: one entry each time.
    Entrada({{5101, "12", "40"}, {5101, "18", "60"}}, "100");
    Entrada({{5101, "18", "60"}, {5405, "0", "40"}}, "100");
    Separar();
    ASSERT_EQ(Lctos().size(), 2u);
    EXPECT_EQ(Cfops(*Lctos()[0]), (std::vector<int64_t>{5101, 5101}));
    EXPECT_EQ(Cfops(*Lctos()[1]), (std::vector<int64_t>{5101, 5405}));
}

TEST_P(SeparadorIPITest, CadaOutroCFOPDeIPIVaiParaUmClone) {
    // A, B, A: the entry keeps both A rows, one clone takes B with its item and PIS/COFINS row.
    Entrada({{5101, "12", "40"}, {6101, "12", "25"}, {5101, "18", "35"}}, "100");
    Separar();
    auto l = Lctos();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(Cfops(*l[0]), (std::vector<int64_t>{5101, 5101}));
    EXPECT_EQ(Cfops(*l[1]), (std::vector<int64_t>{6101}));
    EXPECT_EQ(l[0]->ValorContabil.Value(), C("75"));
    EXPECT_EQ(l[1]->ValorContabil.Value(), C("25"));
    ASSERT_EQ(l[1]->LctoFisProdutoList.size(), 1u);
    EXPECT_EQ(l[1]->LctoFisProdutoList[0]->CodigoCFOP.Value(), 6101);
    EXPECT_EQ(l[0]->LctoFisProdutoList.size(), 2u);
    ASSERT_EQ(l[1]->LctoFisPISCOFINS.size(), 1u);
    EXPECT_EQ(l[0]->LctoFisPISCOFINS.size(), 2u);
    EXPECT_EQ(l[1]->BaseCalculoIPI.Value(), C("25"));
    EXPECT_EQ(l[1]->ValorIPI.Value(), C("1"));
    EXPECT_EQ(l[1]->VlrFrete.Value(), C("3"));
    EXPECT_EQ(l[0]->VlrFrete.Value(), C("6"));
    EXPECT_EQ(l[1]->NumeroNF.Value(), 10);
}

TEST_P(SeparadorIPITest, DuasLinhasDoMesmoCFOPVaoParaOMesmoClone) {
    Entrada({{5101, "12", "40"}, {6101, "12", "25"}, {6101, "18", "35"}}, "100");
    Separar();
    auto l = Lctos();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(Cfops(*l[1]), (std::vector<int64_t>{6101, 6101}));
    ASSERT_EQ(l[1]->LctoFisProdutoList.size(), 2u);
    EXPECT_EQ(l[1]->LctoFisProdutoList[0]->AliqICMS.Value(), C("12"));
    EXPECT_EQ(l[1]->LctoFisProdutoList[1]->AliqICMS.Value(), C("18"));
    EXPECT_EQ(l[1]->ValorContabil.Value(), C("60"));
}

TEST_P(SeparadorIPITest, OFreteDaOrigemDescontaTodosOsClones) {
    // Three IPI CFOPs: two clones, each with 3 of freight; the source keeps 9 - 3 - 3.
    Conn().Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAIPI) VALUES (1, 1, 5102, '1')");
    Entrada({{5101, "12", "40"}, {6101, "12", "25"}, {5102, "12", "35"}}, "100");
    Separar();
    auto l = Lctos();
    ASSERT_EQ(l.size(), 3u);
    // Inserted right after the source, so the clone made last comes first.
    EXPECT_EQ(Cfops(*l[1]), (std::vector<int64_t>{5102}));
    EXPECT_EQ(Cfops(*l[2]), (std::vector<int64_t>{6101}));
    EXPECT_EQ(l[0]->VlrFrete.Value(), C("3"));
}

TEST_P(SeparadorIPITest, ListaInteiraDeUmaVez) {
    Entrada({{5101, "12", "40"}, {6101, "12", "60"}}, "100");
    Entrada({{5101, "12", "100"}}, "100");
    TkDoxSeparadorLancamentoIPI s(Conn(), fab_);
    s.SepararLancamentos(fab_.LstLctosCriados());
    auto l = Lctos();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(Cfops(*l[1]), (std::vector<int64_t>{6101}));
    EXPECT_EQ(Cfops(*l[2]), (std::vector<int64_t>{5101}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, SeparadorIPITest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
