#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/relacoes/GradesRelacFornec.h"
#include "sped/relacoes/TnRelacProdutoFornec.h"
#include "sped/relacoes/tests/RelacoesTestSupport.h"

namespace kdox {
namespace {

class RelacProdutoFornecTest : public teste::RelacoesTeste {
protected:
    void Preparar() override {
        RelacoesTeste::Preparar();
        // Person 10 names product 100 by "X1" twice (two origin CFOPs); person 20's relation points to a product that
        // does not exist and is therefore not listed.
        for (auto [pessoa, ref, seq, prod, origem, cst] :
             {std::tuple{10, "X1", 1, 100, 5102, 60}, {10, "X1", 2, 100, 6102, 10}, {20, "Z9", 1, 999, 5102, 0}})
            Conn().Executar(
                "INSERT INTO RELACPRODUTOFORNEC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, REFERITEMFORNEC, "
                "SEQ, CODIGOPRODUTO, CODIGOCFOP, CODIGOCFOPORIGEM, CSTICMS, CSTIPI, STATUS) VALUES "
                "(1, 1, :p, :r, :s, :pr, 1102, :o, :c, NULL, 0)",
                {pessoa, ref, seq, prod, origem, cst});
    }
    TRelacProdutoFornecConfig Config(TTipoCarregamento tipo, std::string pessoa = {}, std::string produto = {}) {
        TRelacProdutoFornecConfig c;
        c.CodigoEmpresa = 1;
        c.CodigoEstab = 1;
        c.Pessoa = std::move(pessoa);
        c.Produto = std::move(produto);
        c.TipoCarregamento = tipo;
        return c;
    }
    std::unique_ptr<ks::TnClientDataSet> Carregar(const TRelacProdutoFornecConfig& c) {
        auto g = CriarGradeRelacProdutoFornec();
        PegarFactoryProduto(Conn())->CarregarDados()->Configurar(c).Carregar(*g);
        return g;
    }
    void Salvar(ks::TnClientDataSet& g) {
        PegarFactoryProduto(Conn())->AtualizarDados()->Configurar(Config(TTipoCarregamento::tnConsultar)).Executar(g);
    }
    std::vector<std::string> Relacoes() {
        return Linhas("SELECT CODIGOPESSOA, REFERITEMFORNEC, SEQ, CODIGOPRODUTO, CODIGOCFOP, CODIGOCFOPORIGEM, "
                      "CSTICMS, CSTIPI, STATUS FROM RELACPRODUTOFORNEC");
    }
    // Appends a new relation row as the grid's automatic insertion would.
    static void NovaLinha(ks::TnClientDataSet& g, int pessoa, const std::string& ref, int produto, int origem) {
        g.Append();
        g.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
        g.FieldByName("CODIGOESTAB").SetAsInteger(1);
        g.FieldByName("CODIGOPESSOA").SetAsInteger(pessoa);
        g.FieldByName("REFERITEMFORNEC").SetAsString(ref);
        g.FieldByName("CODIGOPRODUTO").SetAsInteger(produto);
        g.FieldByName("CODIGOCFOPORIGEM").SetAsInteger(origem);
        g.FieldByName("CODIGOCFOP").SetAsInteger(1102);
        g.FieldByName("STATUS").SetAsInteger(0);
        g.FieldByName("TIPOALTERACAO").SetAsInteger(0);
        g.FieldByName("PRODUTOALTERADO").SetAsInteger(0);
        AtualizarMarcasProduto(g);
        g.Post();
    }
};

const std::vector<std::string> kCamposGrade{"TIPOALTERACAO", "CODIGOPESSOA",     "NOMEPESSOA",      "REFERITEMFORNEC",
                                            "SEQ",           "CODIGOPRODUTO",    "DESCRPRODUTO",    "REFERITEMINTERNA",
                                            "CODIGONCM",     "CODIGOCFOPORIGEM", "DESCRCFOPORIGEM", "CODIGOCFOP",
                                            "DESCRCFOPDEST", "CSTICMS",          "CSTIPI",          "CODIGOCFOPBANCO"};

TEST_P(RelacProdutoFornecTest, ConsultaListaAsRelacoesGuardadasComSuasDescricoes) {
    auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
    // The relation of a missing product is left out; an empty CST loads as 0.
    EXPECT_EQ(
        Grade(*g, kCamposGrade),
        (std::vector<std::string>{"0|10|FORNECEDOR A|X1|1|100|PARAFUSO|P100|73181500|5102|VENDA|1102|COMPRA|60|0|1102",
                                  "0|10|FORNECEDOR A|X1|2|100|PARAFUSO|P100|73181500|6102||1102|COMPRA|10|0|1102"}));
    // The selections filter; a person without relations gives an empty grid.
    EXPECT_EQ(Carregar(Config(TTipoCarregamento::tnConsultar, "20"))->RecordCount(), 0);
    EXPECT_EQ(Carregar(Config(TTipoCarregamento::tnConsultar, "5-15", "100"))->RecordCount(), 2);
    EXPECT_EQ(Carregar(Config(TTipoCarregamento::tnConsultar, "", "200"))->RecordCount(), 0);
}

TEST_P(RelacProdutoFornecTest, ConfiguracaoPareiaCadaProdutoComCadaPessoa) {
    auto g = Carregar(Config(TTipoCarregamento::tnConfigurar));
    // Product 100 with person 10 has two relations; every other pair is a candidate (mark 4) with empty CFOPs and
    // CSTs of 0.
    EXPECT_EQ(Grade(*g, {"TIPOALTERACAO", "CODIGOPESSOA", "CODIGOPRODUTO", "SEQ", "CODIGOCFOPORIGEM", "CSTICMS",
                         "CODIGOEMPRESA", "CODIGOESTAB"}),
              (std::vector<std::string>{"0|10|100|1|5102|60|1|1", "0|10|100|2|6102|10|1|1", "4|10|200|||0|1|1",
                                        "4|20|100|||0|1|1", "4|20|200|||0|1|1"}));
    EXPECT_EQ(Carregar(Config(TTipoCarregamento::tnConfigurar, "20", "200"))->RecordCount(), 1);
    // Without a fiscal configuration of the establishment there is nothing to configure.
    Conn().Executar("DELETE FROM CFGESTABFIS");
    EXPECT_EQ(Carregar(Config(TTipoCarregamento::tnConfigurar))->RecordCount(), 0);
}

TEST_P(RelacProdutoFornecTest, GravaNovasRelacoesComSequenciasConsecutivas) {
    auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
    // Two new relations of the item already stored (SEQ 1 and 2) and one of a new item, in one save.
    NovaLinha(*g, 10, "X1", 200, 1102);
    NovaLinha(*g, 10, "X1", 200, 2102);
    NovaLinha(*g, 20, "NOVO", 100, 5102);
    // A stored row is edited: its status goes to "in editing" and it is saved as audited.
    Ir(*g, "SEQ", "1");
    g->Edit();
    g->FieldByName("CSTICMS").SetAsInteger(0);
    AtualizarMarcasProduto(*g);
    g->Post();
    EXPECT_EQ(g->FieldByName("STATUS").AsInteger(), 1);
    Salvar(*g);
    EXPECT_EQ(Relacoes(), (std::vector<std::string>{"10|X1|1|100|1102|5102|0|0|2", "10|X1|2|100|1102|6102|10||0",
                                                    "10|X1|3|200|1102|1102|||2", "10|X1|4|200|1102|2102|||2",
                                                    "20|NOVO|1|100|1102|5102|||2", "20|Z9|1|999|1102|5102|0||0"}));
}

TEST_P(RelacProdutoFornecTest, LinhaMarcadaCujaRelacaoSumiuEInseridaDeNovo) {
    auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
    Ir(*g, "SEQ", "2");
    g->Edit();
    g->FieldByName("CODIGOCFOP").SetAsInteger(2102);
    AtualizarMarcasProduto(*g);
    g->Post();
    Conn().Executar("DELETE FROM RELACPRODUTOFORNEC WHERE SEQ = 2");
    Salvar(*g);
    EXPECT_EQ(Relacoes(), (std::vector<std::string>{"10|X1|1|100|1102|5102|60||0", "10|X1|2|100|2102|6102|10|0|2",
                                                    "20|Z9|1|999|1102|5102|0||0"}));
}

TEST_P(RelacProdutoFornecTest, ExclusaoEAtualizacaoDoProduto) {
    auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
    // Row SEQ 1 deleted as the delete action marks it: it must not touch PRODUTO.
    Ir(*g, "SEQ", "1");
    g->Edit();
    g->FieldByName("TIPOALTERACAO").SetAsInteger(3);
    g->FieldByName("PRODUTOALTERADO").SetAsInteger(3);
    g->FieldByName("REFERITEMINTERNA").SetAsString("NAO GRAVAR");
    g->Post();
    // Row SEQ 2 changes the product's reference and NCM.
    Ir(*g, "SEQ", "2");
    g->Edit();
    g->FieldByName("REFERITEMINTERNA").SetAsString("P100-NOVA");
    g->FieldByName("CODIGONCM").SetAsString("99999999");
    g->FieldByName("TIPOALTERACAO").SetAsInteger(2);
    g->FieldByName("PRODUTOALTERADO").SetAsInteger(2);
    g->Post();
    Salvar(*g);
    EXPECT_EQ(Relacoes(), (std::vector<std::string>{"10|X1|2|100|1102|6102|10|0|2", "20|Z9|1|999|1102|5102|0||0"}));
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTO, REFERENPRODUTO, CODIGONCM FROM PRODUTO"),
              (std::vector<std::string>{"100|P100-NOVA|99999999", "200|P200|73181600"}));

    // Tidying the grid after the save: the saved row is unchanged and audited, the deleted one is gone, and the
    // grid's filter is as it was.
    g->SetFilter("CODIGOPESSOA = 10");
    g->SetFiltered(true);
    auto c = Config(TTipoCarregamento::tnConsultar);
    c.DeveCarregarBanco = false;
    PegarFactoryProduto(Conn())->CarregarDados()->Configurar(c).Carregar(*g);
    EXPECT_TRUE(g->Filtered());
    EXPECT_EQ(g->Filter(), "CODIGOPESSOA = 10");
    EXPECT_EQ(Grade(*g, {"SEQ", "TIPOALTERACAO", "STATUS", "REFERITEMINTERNABANCO"}),
              (std::vector<std::string>{"2|0|2|P100"}));
}

TEST_P(RelacProdutoFornecTest, SemLinhasMarcadasNadaEGravado) {
    auto g = Carregar(Config(TTipoCarregamento::tnConfigurar));
    // Marks 0 and 4 only: the saver must not even open its transaction (one already open would make it fail).
    Conn().StartTransaction(1);
    EXPECT_NO_THROW(Salvar(*g));
    Conn().RollBack(1);
}

TEST_P(RelacProdutoFornecTest, ReferenciaVaziaImpedeAGravacao) {
    auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
    NovaLinha(*g, 10, "X2", 200, 1102);
    NovaLinha(*g, 10, "", 200, 1102);
    try {
        Salvar(*g);
        FAIL() << "gravou";
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Campo obrigatório Referência não preenchido!");
    }
    EXPECT_EQ(Relacoes().size(), 3u);
}

TEST_P(RelacProdutoFornecTest, FalhaDeUmComandoDesfazTodaAGravacao) {
    auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
    NovaLinha(*g, 10, "X2", 200, 1102);
    // A relation without a person cannot be stored: the first insert must be undone with it.
    g->Append();
    g->FieldByName("REFERITEMFORNEC").SetAsString("SEM PESSOA");
    g->FieldByName("TIPOALTERACAO").SetAsInteger(2);
    g->Post();
    try {
        Salvar(*g);
        FAIL() << "gravou";
    } catch (const ks::Exception& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Problema ao gravar os registros no Banco de Dados! Mensagem original: ", 0),
            0u)
            << e.what();
    }
    EXPECT_EQ(Relacoes().size(), 3u);
    EXPECT_FALSE(Conn().InTransaction(1));
}

TEST_P(RelacProdutoFornecTest, FabricaEntregaObjetosIndependentes) {
    auto f = PegarFactoryProduto(Conn());
    auto consulta = f->DAO(TTipoCarregamento::tnConsultar);
    auto configura = f->DAO(TTipoCarregamento::tnConfigurar);
    EXPECT_NE(consulta, f->DAO(TTipoCarregamento::tnConsultar));
    auto c = Config(TTipoCarregamento::tnConsultar, "10");
    consulta->Configurar(c);
    configura->Configurar(c);
    EXPECT_NE(consulta->GetSQL().sql, configura->GetSQL().sql);
    // The builder keeps its own copy of the options.
    const auto antes = consulta->GetSQL();
    c.Pessoa = "10;20";
    EXPECT_EQ(consulta->GetSQL().sql, antes.sql);
    EXPECT_EQ(consulta->GetSQL().selecoes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RelacProdutoFornecTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
