#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/relacoes/RegistrarRelacoes.h"
#include "sped/relacoes/TkDoxDCNaturezaRendEntSaiCloud.h"
#include "sped/relacoes/TkDoxDMRelacProdutoFornec.h"
#include "sped/relacoes/tests/RelacoesTestSupport.h"

namespace kdox {
namespace {

class EditoresRelacoesTest : public teste::RelacoesTeste {
protected:
    void Preparar() override {
        RelacoesTeste::Preparar();
        sessao_ = std::make_unique<ks::teste::SessaoTeste>();
        RegistrarRelacoes(sessao_->registry);
        sessao_->S().SetConexao(ks::AbrirConexao(Url()));
    }
    void TearDown() override {
        sessao_.reset();
        RelacoesTeste::TearDown();
    }
    template <class T> std::shared_ptr<T> Criar(const std::string& classe, const std::string& sufixo = {}) {
        auto dm = std::dynamic_pointer_cast<T>(sessao_->S().DMs().CriarDM(classe, nullptr, sufixo));
        if (auto* e = dm->PowerParam().Encontrar("pCodigoEmpresa"))
            e->SetValue("1");
        if (auto* e = dm->PowerParam().Encontrar("pCodigoEstab"))
            e->SetValue("1");
        return dm;
    }
    static std::string Erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const ks::Exception& e) {
            return e.what();
        }
        return "";
    }
    std::unique_ptr<ks::teste::SessaoTeste> sessao_;
};

using Valores = std::map<std::string, ks::Variant, ks::CaseInsensitiveLess>;

TEST_P(EditoresRelacoesTest, EditorDeRelacoesDeProdutoRegistroARegistro) {
    auto ed = Criar<TkDoxDMRelacProdutoFornec>("TkDoxDMRelacProdutoFornec");
    ed->AbrirDados();
    // The company and establishment come from the selections.
    const Valores linha{
        {"CODIGOPESSOA", 10}, {"REFERITEMFORNEC", "X1"}, {"CODIGOPRODUTO", 100}, {"SEQ", 1}, {"STATUS", 0}};
    ed->Inserir(linha);
    auto v2 = linha;
    v2["SEQ"] = 2;
    ed->Inserir(v2);
    EXPECT_EQ(ed->Dados().RecordCount(), 2);
    EXPECT_EQ(Erro([&] { ed->Inserir(linha); }), "Registro já existe!");
    auto sem = linha;
    sem.erase("REFERITEMFORNEC");
    EXPECT_EQ(Erro([&] { ed->Inserir(sem); }), "Campo obrigatório Referência não preenchido!");
    const std::vector<ks::Variant> chave{1, 1, 10, "X1", 2};
    EXPECT_EQ(Erro([&] { ed->Alterar(chave, {{"SEQ", 3}}); }), "A chave do registro não pode ser alterada.");
    ed->Alterar(chave, {{"CODIGOCFOP", 1102}});
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOCFOP FROM RELACPRODUTOFORNEC"), (std::vector<std::string>{"1|", "2|1102"}));

    // The consult shows the same rows under a key without SEQ, and refuses changes.
    auto dc = Criar<TkDoxDCRelacProdutoFornec>("TkDoxDCRelacProdutoFornec");
    EXPECT_EQ(dc->ChavePrimaria(), "CODIGOEMPRESA;CODIGOESTAB;CODIGOPESSOA;REFERITEMFORNEC");
    EXPECT_EQ(dc->AbrirDados().RecordCount(), 2);
    EXPECT_EQ(Erro([&] { dc->Excluir({1, 1, 10, "X1"}); }), "Operação não permitida em consulta.");
    ed->Excluir(chave);
    EXPECT_EQ(Erro([&] { ed->Excluir(chave); }), "Registro não encontrado!");
}

TEST_P(EditoresRelacoesTest, AtualizacaoPorNomeDeClasse) {
    auto& s = sessao_->S();
    // With no editor open nothing happens.
    EXPECT_EQ(ks::TnDMClientDataSet::AtualizarDM(s, "TkDoxDMRelacProdutoFornec", 1), 0);
    auto ed = Criar<TkDoxDMRelacProdutoFornec>("TkDoxDMRelacProdutoFornec");
    ed->AbrirDados();
    Conn().Executar("INSERT INTO RELACPRODUTOFORNEC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, REFERITEMFORNEC, SEQ, "
                    "CODIGOPRODUTO, STATUS) VALUES (1, 1, 10, 'IMPORTADO', 1, 100, 0)");
    EXPECT_EQ(ks::TnDMClientDataSet::AtualizarDM(s, "TkDoxDMRelacProdutoFornec", 2), 0);
    EXPECT_EQ(ed->Dados().RecordCount(), 0);
    EXPECT_EQ(ks::TnDMClientDataSet::AtualizarDM(s, "TkDoxDMRelacProdutoFornec", 1), 1);
    EXPECT_EQ(ed->Dados().RecordCount(), 1);
    // Without the duplication process registered, its button only refreshes the editor.
    Conn().Executar("DELETE FROM RELACPRODUTOFORNEC");
    ed->DuplicarRelacionamento();
    EXPECT_EQ(ed->Dados().RecordCount(), 0);
}

TEST_P(EditoresRelacoesTest, EditorDeRelacoesDeServicoExigeMovimentoENatureza) {
    auto ed = Criar<TkDoxDMRelacServicoNatureza>("TkDoxDMRelacServicoNatureza");
    const Valores linha{{"IDSERVICOMUNICIPAL", 5},
                        {"TIPOSERVICOMUNICIPAL", 0},
                        {"SEQ", 1},
                        {"TIPOMOV", 0},
                        {"CODIGONATUREZARENDIMENTO", 15001}};
    for (const char* campo : {"TIPOMOV", "CODIGONATUREZARENDIMENTO"}) {
        auto sem = linha;
        sem.erase(campo);
        EXPECT_EQ(Erro([&] { ed->Inserir(sem); }), std::string("Campo obrigatório ") + campo + " não preenchido!");
    }
    ed->Inserir(linha);
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, CODIGOESTAB, IDSERVICOMUNICIPAL, TIPOMOV FROM RELACSERVICONATUREZA"),
              (std::vector<std::string>{"1|1|5|0"}));
}

TEST_P(EditoresRelacoesTest, ListaDeNaturezasPorMovimento) {
    struct Caso {
        std::vector<std::vector<std::pair<std::string, std::string>>> buscas; // fetches on one module, in order
        std::vector<std::string> lista;                                       // of the last fetch
    };
    const std::vector<std::string> saida{"20001|1|20"};
    const std::vector<std::string> entrada{"13002|0|13", "15001|0|15", "20001|0|20", "20010|0|20"};
    const Caso casos[] = {
        {{{{" tipomov ", "1"}}}, saida},
        {{{{"TIPOMOV", "1"}}, {{"TIPOMOV", "1"}}}, entrada},
        {{{{"TIPOMOV", "1"}, {"DESCRCFOP", "X"}}}, entrada},
        {{{{"TIPOMOV", "X"}}}, entrada},
        {{{{"TIPOMOV", "0"}}}, entrada},
    };
    int n = 0;
    for (const auto& c : casos) {
        auto dc = Criar<TkDoxDCNaturezaRendEntSaiCloud>("TkDoxDCNaturezaRendEntSaiCloud", std::to_string(++n));
        for (const auto& b : c.buscas)
            dc->FetchRegistros(b);
        EXPECT_EQ(Grade(dc->Dados(), {"CODIGONATUREZARENDIMENTO", "TIPOMOV", "GRUPONATUREZA"}), c.lista) << n;
    }
}

TEST_P(EditoresRelacoesTest, EntradasDeMenu) {
    ks::TClassRegistry& r = sessao_->registry;
    ks::TnActionList l;
    const auto modulos = ks::PerModulos({ks::kTal, ks::kDox});
    for (const char* c : {"TkDoxDMRelacProdutoFornec", "TkDoxDMClassifEstabIndustrial", "TkDoxDMRelacServicoNatureza"})
        r.Encontrar(c)->gerarPrincAction(l, modulos);
    // Product relations: one entry per module; the classification: one entry for both; services: kDox only.
    ASSERT_EQ(l.Count(), 4u);
    EXPECT_EQ(l[0].Category, "Cadastros\\Produtos e Serviços");
    EXPECT_TRUE(l[0].MenuSeparador);
    EXPECT_EQ(l[0].VerificaSelecao, "CODIGOEMPRESA;CODIGOESTAB");
    EXPECT_EQ(l[2].Caption, "Classificação do estabelecimento Industrial");
    EXPECT_EQ(l[3].Caption, "Relacionamento Serviço/Natureza");
    ks::TnActionList soTal;
    r.Encontrar("TkDoxDMRelacServicoNatureza")->gerarPrincAction(soTal, ks::PerModulos({ks::kTal}));
    EXPECT_EQ(soTal.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, EditoresRelacoesTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
