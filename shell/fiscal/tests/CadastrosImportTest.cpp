#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/fiscal/TCadastrosImport.h"
#include "shell/fiscal/TControleGravador.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TnUtilPessoaSPED.h"

namespace ks {
namespace {

class CadastrosImportTest : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
    }
    int64_t Contar(const std::string& tabela) {
        auto c = Conn().Abrir("SELECT COUNT(*) FROM " + tabela);
        c->Proximo();
        return c->Valor(0).AsInteger();
    }
    void Gravar(TImpFabrica& f, bool permitirErros = false) {
        TControleGravador g(Conn(), 1, permitirErros);
        Conn().StartTransaction(1);
        g.GravarListaLancamento(f.LstLctosCriados());
        Conn().Commit(1);
    }
};

TEST_P(CadastrosImportTest, RegistroJaExistenteNaoFalhaOLote) {
    TImpFabrica f;
    for (int i = 0; i < 2; ++i) {
        auto& u = f.Novo<TUnidMedidaNome>();
        u.CodigoEmpresa = 1;
        u.CodigoUN = "CX";
        u.NomeUN = i == 0 ? "CAIXA" : "OUTRA";
    }
    auto& o = f.Novo<TSPEDFIS0460>();
    o.CodigoEmpresa = 1;
    o.CodigoObs = "OBS1";
    o.DescrObs = "Observação";
    Gravar(f);
    EXPECT_EQ(Contar("UNIDMEDIDANOME"), 1);
    auto c = Conn().Abrir("SELECT NOMEUN FROM UNIDMEDIDANOME");
    ASSERT_TRUE(c->Proximo());
    EXPECT_EQ(c->Valor(0).AsString(), "CAIXA");
    EXPECT_EQ(Contar("SPEDFIS0460"), 1);
}

TEST_P(CadastrosImportTest, AlteracaoComValoresLigados) {
    Conn().Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, CODBARRA) VALUES "
                    "(1, 5, 'A', '111')");
    TImpFabrica f;
    f.LstLctosCriados().push_back(std::make_unique<TUpdateProduto>(
        "PRODUTO", std::vector<std::pair<std::string, Variant>>{{"CODBARRA", Variant("'; DROP TABLE PRODUTO; --")}},
        std::vector<std::pair<std::string, Variant>>{{"CODIGOEMPRESA", Variant(int64_t{1})},
                                                     {"CODIGOPRODUTO", Variant(int64_t{5})}}));
    Gravar(f);
    auto c = Conn().Abrir("SELECT CODBARRA FROM PRODUTO");
    ASSERT_TRUE(c->Proximo());
    EXPECT_EQ(c->Valor(0).AsString(), "'; DROP TABLE PRODUTO; --");
}

TEST_P(CadastrosImportTest, AlteracaoComIdentificadorInvalidoRecusada) {
    TImpFabrica f;
    f.LstLctosCriados().push_back(std::make_unique<TUpdateProduto>(
        "PRODUTO", std::vector<std::pair<std::string, Variant>>{{"CODBARRA = 1 --", Variant("x")}},
        std::vector<std::pair<std::string, Variant>>{{"CODIGOEMPRESA", Variant(int64_t{1})}}));
    EXPECT_THROW(Gravar(f), Exception);
    Conn().RollBack(1);
}

TEST_P(CadastrosImportTest, PessoaInseridaEncontradaEAtualizada) {
    TnUtilPessoaSPED p(Conn());
    TPessoaRecord r;
    r.Set("NOMEPESSOA", Variant("FORNECEDOR"));
    r.Set("INSCRFEDERAL", Variant("11.222.333/0001-81"));
    r.Set("LOGRADPESSOA", Variant("AVENIDA MUITO LONGA DEMAIS PARA A COLUNA"));
    r.Set("SIGLAESTADO", Variant("SP"));
    Conn().StartTransaction(1);
    const int64_t codigo = p.InserirPessoaSped(r);
    EXPECT_EQ(p.EncontrarPessoaPorInscrFed(r).ValueOr(-1), codigo);
    TPessoaRecord vazio;
    EXPECT_TRUE(p.EncontrarPessoaPorInscrFed(vazio).IsNull());
    r.Set("NOMEPESSOA", Variant("NOVO NOME"));
    p.SetAlterarPessoaCampos({"NOMEPESSOA"});
    p.EncontrarPessoaPorInscrFed(r); // not allowed to change yet
    p.SetPodeAlterarPessoa(true);
    EXPECT_EQ(p.InserirPessoaSped(r), codigo + 1);
    Conn().Executar("DELETE FROM PESSOA WHERE CODIGOPESSOA = :c", {codigo + 1});
    p.EncontrarPessoaPorInscrFed(r);
    Conn().Commit(1);
    auto c = Conn().Abrir("SELECT NOMEPESSOA, LOGRADPESSOA FROM PESSOA");
    ASSERT_TRUE(c->Proximo());
    EXPECT_EQ(c->Valor(0).AsString(), "NOVO NOME");
    EXPECT_EQ(c->Valor(1).AsString(), "AVENIDA MUITO LONGA ");
}

INSTANTIATE_TEST_SUITE_P(Drivers, CadastrosImportTest, KDOX_DB_DRIVERS);

TEST(ImpFabricaCancelamento, LancamentoCanceladoSaiDaListaEDasReferencias) {
    TImpFabrica f;
    auto& a = f.NovoLctoFisEnt();
    a.NumeroNF = 1;
    auto& b = f.NovoLctoFisEnt();
    f.NovoLctoFisEntProduto();
    f.CancelarImportacaoLancamento(b);
    EXPECT_EQ(f.LstLctosCriados().size(), 1u);
    EXPECT_EQ(f.LctoFis(), nullptr);
    EXPECT_EQ(f.LctoFisProduto(), nullptr);
    EXPECT_THROW(f.NovoLctoFisEntProduto(), Exception);
    auto clone = f.ClonarObjeto(a);
    EXPECT_EQ(clone->NumeroNF.Value(), 1);
    EXPECT_TRUE(clone->LctoFisProdutoList.empty());
    EXPECT_EQ(clone->Lado(), TLado::Ent);
}

} // namespace
} // namespace ks
