#include <gtest/gtest.h>

#include "nfebase/kDoxDPImportarLctoFisNFE.h"
#include "shell/process/Session.h"

namespace kdox {
namespace {

using ks::Currency;
using ks::TLado;

Currency C(const char* v) {
    return Currency::FromString(v);
}

// The CFOP row of an incoming item, built from the item's amounts and the configuration (no database involved).
class CFOPICMSISSTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ = std::make_unique<TkDoxDPImportarLctoFisNFE>(sessao_);
        m_->SetMovimento(1);
        m_->CarregarChaveLctoFisEnt();
    }
    void Configurar(ks::TnCfgDespesas ratear, ks::TnCfgDespesasCST destinos) {
        ks::TnDadosCFGImpNFE d;
        d.Despesas = ratear;
        d.DespesasCST["00"] = destinos;
        m_->CfgImpNFE().Definir(d);
    }
    ks::TLctoFisProduto& Item(const char* total, const char* base, const char* outras = "0") {
        auto& i = m_->FItensEnt;
        i.Seq = 1;
        i.CodigoCFOP = 1102;
        i.CodigoSituacaoTribut = 0;
        i.ValorTotal = C(total);
        i.BaseCalculoICMS = C(base);
        i.AliqICMS = C("18");
        i.OutrasICMS = C(outras);
        i.IsentasICMS = C("0");
        m_->FLctoFisEntCFOP.CodigoCFOP = 1102;
        return i;
    }
    const ks::TLctofisCFOP& Cfop() const { return m_->FLctoFisEntCFOP; }

    ks::Session sessao_;
    std::unique_ptr<TkDoxDPImportarLctoFisNFE> m_;
};

TEST_F(CFOPICMSISSTest, ValorContabilIgualABaseNaoRecebeDespesas) {
    Configurar({}, {2, 2, 2, 2});
    auto& i = Item("90", "100");
    i.VlrFrete = C("10");
    m_->ProcessarCFOPICMS(true);
    EXPECT_EQ(Cfop().ValorContabilImposto.Value(), C("100"));
    EXPECT_EQ(Cfop().IsentasImposto.Value(), C("0"));
    EXPECT_EQ(Cfop().OutrasImposto.Value(), C("0"));
    EXPECT_EQ(Cfop().TipoImposto.Value(), 1);
}

TEST_F(CFOPICMSISSTest, DestinoDasDespesasPorCST) {
    struct Caso {
        ks::TnCfgDespesas ratear;
        ks::TnCfgDespesasCST destinos;
        const char *isentas, *outras;
    } casos[] = {
        // Freight 10 and insurance 5 to exempt, other expenses 3 to other, discount 2 taken from other.
        {{}, {2, 2, 1, 1}, "15", "21"},
        // Destination 3 (base) and 4 (outside) place nothing.
        {{}, {3, 4, 3, 4}, "0", "20"},
        // Apportioned freight and discount are placed by the core, not here.
        {{true, false, false, true}, {1, 1, 1, 1}, "0", "28"},
    };
    for (const auto& c : casos) {
        Configurar(c.ratear, c.destinos);
        auto& i = Item("100", "80", "20");
        i.VlrFrete = C("10");
        i.VlrSeguro = C("5");
        i.ValorDespesa = C("3");
        i.ValorDesconto = C("2");
        m_->ProcessarCFOPICMS(false);
        EXPECT_EQ(Cfop().ValorContabilImposto.Value(), C("116"));
        EXPECT_EQ(Cfop().IsentasImposto.Value(), C(c.isentas)) << c.isentas << "/" << c.outras;
        EXPECT_EQ(Cfop().OutrasImposto.Value(), C(c.outras)) << c.isentas << "/" << c.outras;
    }
}

TEST_F(CFOPICMSISSTest, RateioDoItemEDesonerado) {
    Configurar({}, {0, 0, 0, 0});
    auto& i = Item("100", "50", "40");
    i.ValorDesconto = C("4");
    m_->FDadosItem.ValorICMSDesonerado = C("6");
    m_->FRateioValoresItem = {3.0, 4.0, true};
    m_->ProcessarCFOPICMS(false);
    EXPECT_EQ(Cfop().ValorContabilImposto.Value(), C("90"));
    EXPECT_EQ(Cfop().OutrasImposto.Value(), C("41")); // 40 - 3 + 4
    m_->FRateioValoresItem.EhOutras = false;
    m_->ProcessarCFOPICMS(false);
    EXPECT_EQ(Cfop().IsentasImposto.Value(), C("1"));
    EXPECT_EQ(Cfop().OutrasImposto.Value(), C("40"));
}

TEST_F(CFOPICMSISSTest, SubstituicaoTributariaConformeConfiguracao) {
    struct Caso {
        int importarST;
        bool somar;
        const char *contabil, *isentas, *outras, *exclusao;
    } casos[] = {
        {1, true, "107", "0", "7", "0"}, {2, true, "107", "7", "0", "0"},  {3, true, "107", "0", "0", "7"},
        {4, true, "107", "0", "0", "0"}, {1, false, "100", "0", "0", "0"},
    };
    Configurar({}, {1, 1, 1, 1});
    for (const auto& c : casos) {
        m_->ImportarSTCfop = c.importarST;
        Item("100", "100");
        m_->FDadosItem.ValorST = C("7");
        m_->ProcessarCFOPICMS(c.somar);
        EXPECT_EQ(Cfop().ValorContabilImposto.Value(), C(c.contabil)) << c.importarST;
        EXPECT_EQ(Cfop().IsentasImposto.Value(), C(c.isentas)) << c.importarST;
        EXPECT_EQ(Cfop().OutrasImposto.Value(), C(c.outras)) << c.importarST;
        EXPECT_EQ(Cfop().ValorExValorAdicional.Value(), C(c.exclusao)) << c.importarST;
    }
}

TEST_F(CFOPICMSISSTest, LinhaDeISS) {
    auto& i = Item("100", "0");
    i.ValorDesconto = C("10");
    i.VlrFrete = C("5");
    i.BaseCalculoISS = C("95");
    i.AliqISS = C("5");
    i.ValorISS = C("4.75");
    m_->FDadosItem.ValorST = C("9");
    m_->ProcessarCFOPISS();
    EXPECT_EQ(Cfop().ValorContabilImposto.Value(), C("95"));
    EXPECT_EQ(Cfop().BaseCalculoImposto.Value(), C("95"));
    EXPECT_EQ(Cfop().AliqImposto.Value(), C("5"));
    EXPECT_EQ(Cfop().ValorExValorAdicional.Value(), C("0"));
}

// The repair of negative exempt and other amounts of the staged rows, by the destination of their first item.
TEST_F(CFOPICMSISSTest, AjusteDeIsentasEOutrasNegativas) {
    struct Caso {
        std::vector<uint8_t> destinos;
        int64_t cfop;
        const char *aliq, *isentas, *outras, *isentasFinal, *outrasFinal;
    } casos[] = {
        {{1}, 1102, "18", "-10", "30", "0", "20"},    {{0}, 1102, "18", "-10", "30", "0", "0"},
        {{2}, 1102, "18", "30", "-10", "20", "0"},    {{3}, 1102, "18", "-0.004", "0", "0", "0"},
        {{1, 0}, 1102, "18", "-10", "30", "0", "20"}, // the first registration counts
        {{4}, 1102, "18", "-10", "30", "-10", "30"},  // destination 4 registers nothing
        {{1}, 1551, "0", "-10", "30", "0", "20"},     // fixed assets: registered with rate 0
    };
    for (const auto& c : casos) {
        const int64_t chave = m_->CarregarChaveLctoFisEnt();
        auto& r = m_->FLctoFisEntCFOP;
        r.CodigoCFOP = c.cfop;
        r.TipoImposto = 1;
        r.AliqImposto = C(c.cfop == 1551 ? "12" : c.aliq);
        for (uint8_t d : c.destinos)
            m_->RegistrarDestinoIsentasOutrasEnt(d);
        r.AliqImposto = C(c.aliq);
        r.IsentasImposto = C(c.isentas);
        r.OutrasImposto = C(c.outras);
        m_->ProcessarICMSISSEnt(r);
        m_->AjustarIsentasOutrasNegativasEnt();
        const auto& linha = *m_->LctoEncenado(TLado::Ent, chave)->LctoFisCFOPList.front();
        EXPECT_EQ(linha.IsentasImposto.Value(), C(c.isentasFinal)) << c.cfop << " " << c.isentas << "/" << c.outras;
        EXPECT_EQ(linha.OutrasImposto.Value(), C(c.outrasFinal)) << c.cfop << " " << c.isentas << "/" << c.outras;
    }
}

TEST(ChaveDestinoCFOP, Formato) {
    EXPECT_EQ(TkDoxDPImportarLctoFisNFE::ChaveDestinoCFOP(15, 1102, 1, 18), "15;1102;1;18.0000");
    EXPECT_EQ(TkDoxDPImportarLctoFisNFE::ChaveDestinoCFOP(-3, 5102, 2, 4.56789), "-3;5102;2;4.5679");
}

} // namespace
} // namespace kdox
