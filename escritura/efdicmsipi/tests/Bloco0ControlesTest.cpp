// The controls block 0 and block G ask (EFD settings of the establishment, products of the company) on every
// driver, and the service-list code of register 0200.
#include <gtest/gtest.h>

#include <string>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/controls/ControleProduto.h"
#include "shell/controls/ControleSPEDFis.h"
#include "shell/core/Decimal.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using ks::Variant;

class Bloco0Controles : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        TFixtureEFD(Conn()).Esquema().Empresa();
    }
};

// The settings row is read once per position; CarregarDados(true) reads it again.
TEST_P(Bloco0Controles, ConfiguracaoSPEDFiscal) {
    ks::ControleSPEDFis c(Conn());
    c.SetCodigoEmpresa(1);
    c.SetCodigoEstab(1);
    EXPECT_FALSE(c.CarregarDados());
    EXPECT_TRUE(c.GetDataInicial().IsEmpty());
    EXPECT_EQ(c.GetIndAtividade(), "");
    EXPECT_EQ(c.GetClassificacaoIndustrial(), "");
    EXPECT_FALSE(c.GetNumeracaoAutomatica0450());
    EXPECT_FALSE(c.GetEhOpetanteSPED());

    TFixtureEFD(Conn()).Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"INDATIVIDADE", "0"},
                                             {"DATAINISPED", Data(1, 1, 2020)},
                                             {"CLASSESTABIND", "7 "},
                                             {"NUMERACAOAUTO0450", 1}});
    EXPECT_FALSE(c.CarregarDados(false)) << "the position did not change: the row read stands";
    EXPECT_TRUE(c.CarregarDados(true));
    EXPECT_EQ(c.GetDataInicial(), Data(1, 1, 2020));
    EXPECT_EQ(c.GetIndAtividade(), "0");
    EXPECT_EQ(c.GetClassificacaoIndustrial(), "7");
    EXPECT_TRUE(c.GetNumeracaoAutomatica0450());
    c.SetDataInicial(Data(1, 12, 2019));
    EXPECT_FALSE(c.GetEhOpetanteSPED());
    c.SetDataInicial(Data(1, 1, 2020));
    EXPECT_TRUE(c.GetEhOpetanteSPED());

    c.SetCodigoEstab(2);
    EXPECT_FALSE(c.CarregarDados()) << "another establishment is read anew";
}

// A product is found by its exact reference (the lowest code among those sharing it); remembered lookups survive
// changes of the table until the option is switched off or the company changes.
TEST_P(Bloco0Controles, ProdutoPelaReferencia) {
    TFixtureEFD f(Conn());
    f.Produto({.codigo = 11, .referencia = "P10", .descricao = "SEGUNDO", .contaContabil = 500});
    f.Produto({.codigo = 10, .referencia = "P10", .descricao = "PRIMEIRO", .unidade = "KG", .contaContabil = 400});
    f.Produto({.codigo = 12, .referencia = "P'X"});

    ks::ControleProduto c(Conn());
    c.SetCodigoEmpresa(1);
    ASSERT_TRUE(c.EncontrarProduto("P10"));
    EXPECT_EQ(c.GetCodigoProduto(), 10);
    EXPECT_EQ(c.GetReferenProduto(), "P10");
    EXPECT_EQ(c.GetDescrProduto(), "PRIMEIRO");
    EXPECT_EQ(c.GetUnidadeMedida(), "KG");
    EXPECT_EQ(c.GetContaContabil(), 400);
    EXPECT_TRUE(c.EncontrarProduto("P'X"));
    EXPECT_FALSE(c.EncontrarProduto("p10"));
    EXPECT_FALSE(c.Encontrado());
    EXPECT_EQ(c.GetCodigoProduto(), 0);
    EXPECT_EQ(c.GetReferenProduto(), "");

    c.SetGuardarEncontrados(true);
    ASSERT_TRUE(c.EncontrarProduto("P10"));
    Conn().Executar("delete from PRODUTO where REFERENPRODUTO = 'P10'");
    EXPECT_TRUE(c.EncontrarProduto("P10"));
    EXPECT_EQ(c.GetCodigoProduto(), 10);
    c.SetGuardarEncontrados(false);
    EXPECT_FALSE(c.EncontrarProduto("P10"));
    c.SetGuardarEncontrados(true);
    c.SetCodigoEmpresa(2);
    EXPECT_FALSE(c.EncontrarProduto("P'X"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco0Controles, KDOX_DB_DRIVERS);

TEST(Bloco0CodigoServico, FormataCOD_LST) {
    const std::pair<Variant, const char*> casos[] = {
        {Variant(), ""},
        {Variant(ks::Decimal::FromString("0")), ""},
        {Variant(ks::Decimal::FromString("14.01")), "14.01"},
        {Variant(ks::Decimal::FromString("1.05")), "01.05"},
        {Variant(ks::Decimal::FromString("7.1")), "07.10"},
        {Variant(17.06), "17.06"},
        {Variant(ks::Decimal::FromString("100.01")), ""},
        {Variant(ks::Decimal::FromString("-1.01")), ""},
        {Variant("abc"), ""},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(kdox::FormataCOD_LST(valor), esperado) << valor.AsString();
}

} // namespace
