#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "sped/relacoes/RegistrarRelacoes.h"
#include "sped/relacoes/TkDoxDPRelacProdutoFornec.h"
#include "sped/relacoes/tests/RelacoesTestSupport.h"

namespace kdox {
namespace {

class ProcessoRelacProdutoFornecTest : public teste::RelacoesTeste {
protected:
    void Preparar() override {
        RelacoesTeste::Preparar();
        for (auto [pessoa, ref, seq, origem] :
             {std::tuple{10, "X1", 1, 5102}, {10, "X1", 2, 6102}, {10, "X1", 3, 5405}})
            Conn().Executar(
                "INSERT INTO RELACPRODUTOFORNEC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, REFERITEMFORNEC, "
                "SEQ, CODIGOPRODUTO, CODIGOCFOP, CODIGOCFOPORIGEM, CSTICMS, CSTIPI, STATUS) VALUES "
                "(1, 1, :p, :r, :s, 100, 1102, :o, 60, 0, 0)",
                {pessoa, ref, seq, origem});
        Conn().Executar("INSERT INTO RELACSERVICONATUREZA (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOCFOPRET, "
                        "TIPOMOV, IDSERVICOMUNICIPAL, TIPOSERVICOMUNICIPAL, SEQ, CODIGOPESSOA) VALUES "
                        "(1, 1, 1933, 1949, 0, 5, 0, 1, 10)");
        Conn().Executar("INSERT INTO RELACPESSOAPRODSERVICO (CODIGOEMPRESA, CODIGOESTAB, SEQ, TIPOMOV, CODIGOCFOP, "
                        "NBS, CODIGOCFOPRET, CODIGOPESSOA, CODIGOPRODUTO) VALUES (1, 1, 1, 0, 1933, '115011000', "
                        "1949, 10, 100)");
        sessao_ = std::make_unique<ks::teste::SessaoTeste>();
        RegistrarRelacoes(sessao_->registry);
        sessao_->S().SetConexao(ks::AbrirConexao(Url()));
    }
    void TearDown() override {
        processo_.reset();
        sessao_.reset();
        RelacoesTeste::TearDown();
    }
    // Creates the process by class name and runs it for an operation.
    TkDoxDPRelacProdutoFornec& Rodar(int operacao, std::map<std::string, std::string> extra = {}) {
        if (processo_)
            sessao_->S().DMs().DestruirDM(TkDoxDPRelacProdutoFornec::kNomeClasse);
        processo_ = std::dynamic_pointer_cast<TkDoxDPRelacProdutoFornec>(
            sessao_->S().DMs().CriarDM(TkDoxDPRelacProdutoFornec::kNomeClasse));
        auto& p = *processo_;
        p.Perguntar = [this](const std::string& q) {
            perguntas_.push_back(q);
            return resposta_;
        };
        extra.emplace("pTipoOperacao", std::to_string(operacao));
        extra.emplace("pCodigoEmpresa", "1");
        extra.emplace("pCodigoEstab", "1");
        for (const auto& [a, v] : extra)
            p.PowerParam().Param(a).SetValue(v);
        ks::ExecutarProcesso(p);
        return p;
    }
    std::string Arvore() { return processo_->GetMsgTreeLista()->ComoTexto(); }
    std::vector<std::string> Relacoes() {
        return Linhas("SELECT SEQ, CODIGOCFOP, CODIGOCFOPORIGEM, CSTICMS, STATUS FROM RELACPRODUTOFORNEC");
    }

    std::unique_ptr<ks::teste::SessaoTeste> sessao_;
    std::shared_ptr<TkDoxDPRelacProdutoFornec> processo_;
    std::vector<std::string> perguntas_;
    bool resposta_ = true;
};

TEST_P(ProcessoRelacProdutoFornecTest, CarregaEGravaAsRelacoesDeProduto) {
    auto& p = Rodar(0);
    EXPECT_EQ(Arvore(), "cdsRelacProdutoFornec: 3 registro(s)\n");
    auto& g = p.GradeProduto();
    Ir(g, "SEQ", "2");
    p.EditarCampo(g, "CODIGOCFOP", 2102);
    EXPECT_EQ(Grade(g, {"SEQ", "TIPOALTERACAO", "STATUS"}), (std::vector<std::string>{"1|0|0", "2|2|1", "3|0|0"}));
    p.actAtualizarDados();
    EXPECT_EQ(Arvore(), "");
    EXPECT_EQ(Relacoes(), (std::vector<std::string>{"1|1102|5102|60|0", "2|2102|6102|60|2", "3|1102|5405|60|0"}));
    // After the save the grid is tidied, not read again: the saved row shows unchanged and audited.
    EXPECT_EQ(Grade(g, {"SEQ", "TIPOALTERACAO", "STATUS"}), (std::vector<std::string>{"1|0|0", "2|0|2", "3|0|0"}));
}

TEST_P(ProcessoRelacProdutoFornecTest, MesmaNaturezaDeOrigemEmItensSemelhantesImpedeAGravacao) {
    auto& p = Rodar(0);
    auto& g = p.GradeProduto();
    Ir(g, "SEQ", "3");
    p.EditarCampo(g, "CODIGOCFOPORIGEM", 6102);
    p.actAtualizarDados();
    EXPECT_EQ(Arvore(), "Erro: Não é permitido informar a mesma natureza de origem para dois itens semelhantes\n");
    EXPECT_EQ(Relacoes(), (std::vector<std::string>{"1|1102|5102|60|0", "2|1102|6102|60|0", "3|1102|5405|60|0"}));
    // The grid keeps its edits.
    Ir(g, "SEQ", "3");
    EXPECT_EQ(g.FieldByName("CODIGOCFOPORIGEM").AsInteger(), 6102);
}

TEST_P(ProcessoRelacProdutoFornecTest, DadosDoProdutoPerguntamUmaVezEConferemAReferencia) {
    auto& p = Rodar(0);
    auto& g = p.GradeProduto();
    // A reference of another product is refused at once, and the row stays as it was.
    Ir(g, "SEQ", "1");
    try {
        p.EditarCampo(g, "REFERITEMINTERNA", "P200");
        FAIL() << "aceitou";
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Código de referência P200 já existe para o produto 200");
    }
    EXPECT_EQ(g.FieldByName("REFERITEMINTERNA").AsString(), "P100");
    p.EditarCampo(g, "CODIGONCM", "11111111");
    Ir(g, "SEQ", "2");
    p.EditarCampo(g, "CODIGONCM", "22222222");
    // "Não" stops the save without a message.
    resposta_ = false;
    p.actAtualizarDados();
    EXPECT_EQ(Arvore(), "");
    EXPECT_EQ(Linhas("SELECT CODIGONCM FROM PRODUTO WHERE CODIGOPRODUTO = 100"),
              (std::vector<std::string>{"73181500"}));
    // "Sim" is asked once for the whole walk.
    resposta_ = true;
    perguntas_.clear();
    p.actAtualizarDados();
    EXPECT_EQ(perguntas_, (std::vector<std::string>{"Deseja atualizar dados dos produtos (Referência Interna/NCM)?"}));
    EXPECT_EQ(Linhas("SELECT CODIGONCM FROM PRODUTO WHERE CODIGOPRODUTO = 100"),
              (std::vector<std::string>{"22222222"}));
}

TEST_P(ProcessoRelacProdutoFornecTest, ReplicarCSTDeixaQuemJaTinhaOValorGuardado) {
    Conn().Executar("UPDATE RELACPRODUTOFORNEC SET CSTICMS = 10 WHERE SEQ = 3");
    auto& p = Rodar(0);
    auto& g = p.GradeProduto();
    // Row 2 edited to 20 but stored as 60, the value replicated: it is left as edited.
    Ir(g, "SEQ", "2");
    p.EditarCampo(g, "CSTICMS", 20);
    Ir(g, "SEQ", "1");
    p.ReplicarProduto("CSTICMS");
    EXPECT_EQ(g.FieldByName("SEQ").AsInteger(), 1);
    EXPECT_EQ(Grade(g, {"SEQ", "CSTICMS", "TIPOALTERACAO"}), (std::vector<std::string>{"1|60|0", "2|20|2", "3|60|2"}));
}

TEST_P(ProcessoRelacProdutoFornecTest, ExclusoesPerguntamERecarregam) {
    auto& p = Rodar(0);
    auto& g = p.GradeProduto();
    Ir(g, "SEQ", "2");
    p.EditarCampo(g, "CODIGOCFOP", 2102);
    Ir(g, "SEQ", "1");
    // "Não" still reloads: the unsaved edit is gone.
    resposta_ = false;
    p.nActExcluirRegistroProduto();
    EXPECT_EQ(perguntas_, (std::vector<std::string>{"Deseja excluir o Produto: 100 - PARAFUSO ?"}));
    EXPECT_EQ(Grade(g, {"SEQ", "CODIGOCFOP"}), (std::vector<std::string>{"1|1102", "2|1102", "3|1102"}));
    resposta_ = true;
    Ir(g, "SEQ", "1");
    p.nActExcluirRegistroProduto();
    EXPECT_EQ(Relacoes().size(), 2u);
    EXPECT_EQ(g.RecordCount(), 2);

    // In the configuration, the candidates (mark 4) are never deleted.
    auto& c = Rodar(1, {{"pPessoa", "10"}, {"pProduto", "100;200"}});
    EXPECT_EQ(c.GradeProduto().RecordCount(), 3);
    c.nActExcluirTodosProduto();
    EXPECT_EQ(Relacoes().size(), 0u);
    EXPECT_EQ(Grade(c.GradeProduto(), {"CODIGOPRODUTO", "TIPOALTERACAO"}),
              (std::vector<std::string>{"100|4", "200|4"}));
}

TEST_P(ProcessoRelacProdutoFornecTest, ServicosENBS) {
    auto& p = Rodar(2);
    EXPECT_EQ(Arvore(), "cdsRelacServicos: 1 registro(s)\n");
    auto& g = p.GradeServicos();
    p.EditarCampo(g, "CODIGOCFOP", 1949);
    EXPECT_EQ(g.FieldByName("DESCRCFOP").AsString(), "SERVICO RETIDO");
    p.actAtualizarDados();
    EXPECT_EQ(Arvore(), "");
    EXPECT_TRUE(perguntas_.empty());
    EXPECT_EQ(Linhas("SELECT CODIGOCFOP FROM RELACSERVICONATUREZA"), (std::vector<std::string>{"1949"}));
    // A failing check of the saver reaches the tree.
    p.EditarCampo(g, "CODIGOCFOPRET", 1933);
    p.actAtualizarDados();
    EXPECT_EQ(Arvore(),
              "Erro: O CFOP informado na coluna 'Natureza Retidos' não apura Impostos Retidos. Favor alterar a "
              "informação do mesmo.\n");

    // NBS: unchanged products ask nothing; a changed product answered "Não" goes back to its stored value.
    auto& n = Rodar(5);
    auto& gn = n.GradeServicosNBS();
    n.EditarCampo(gn, "CODIGOCFOP", 1949);
    n.actAtualizarDados();
    EXPECT_TRUE(perguntas_.empty());
    n.EditarCampo(gn, "CODIGOPRODUTO", 200);
    EXPECT_EQ(gn.FieldByName("DESCRPRODUTO").AsString(), "PORCA");
    resposta_ = false;
    n.actAtualizarDados();
    EXPECT_EQ(perguntas_, (std::vector<std::string>{"Deseja inserir/alterar no Cadastro do Produto com esse NBS?"}));
    EXPECT_EQ(Linhas("SELECT CODIGOCFOP, CODIGOPRODUTO FROM RELACPESSOAPRODSERVICO"),
              (std::vector<std::string>{"1949|100"}));
    EXPECT_EQ(Linhas("SELECT CODIGONBS FROM PRODUTO WHERE CODIGOPRODUTO = 100"), (std::vector<std::string>{""}));
}

TEST_P(ProcessoRelacProdutoFornecTest, ReplicarCamposDosServicos) {
    Conn().Executar("INSERT INTO RELACSERVICONATUREZA (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOCFOPRET, "
                    "TIPOMOV, IDSERVICOMUNICIPAL, TIPOSERVICOMUNICIPAL, SEQ, CODIGOPESSOA) VALUES "
                    "(1, 1, 1102, 1949, 0, 9, 0, 1, 20)");
    auto& p = Rodar(2);
    auto& g = p.GradeServicos();
    Ir(g, "CODIGOPESSOA", "10");
    p.EditarCampo(g, "CODIGOPRODUTO", 100);
    p.EditarCampo(g, "CODIGOIMPOSTOIRRF", 1708);
    // The current row's CFOPs, product and taxes go to every row; the person and service stay.
    p.ReplicarCampos(false);
    EXPECT_EQ(g.FieldByName("CODIGOPESSOA").AsInteger(), 10);
    EXPECT_EQ(Grade(g, {"IDSERVICOMUNICIPAL", "CODIGOPESSOA", "CODIGOCFOP", "CODIGOPRODUTO", "CODIGOIMPOSTOIRRF",
                        "TIPOALTERACAO"}),
              (std::vector<std::string>{"5|10|1933|100|1708|2", "9|20|1933|100|1708|2"}));
    p.actAtualizarDados();
    EXPECT_EQ(Arvore(), "");
    EXPECT_EQ(Linhas("SELECT IDSERVICOMUNICIPAL, CODIGOPESSOA, CODIGOCFOP, CODIGOPRODUTO FROM RELACSERVICONATUREZA"),
              (std::vector<std::string>{"5|10|1933|100", "9|20|1933|100"}));
    // Without the duplication process in this build, its action opens nothing.
    EXPECT_EQ(p.nActDuplicarRelac(), nullptr);
}

TEST_P(ProcessoRelacProdutoFornecTest, ItensExigidosPelaOperacao) {
    for (auto [op, alias] : {std::pair{1, "pPessoa"}, {3, "pPessoa"}, {4, "pNBS"}}) {
        try {
            Rodar(op, {{"pPessoa", op == 4 ? "10" : ""}, {"pProduto", "100"}, {"pServicoMunicipal", "01.01"}});
            FAIL() << op;
        } catch (const ks::EnParam& e) {
            EXPECT_EQ(e.Alias(), alias) << op;
        }
    }
    EXPECT_NO_THROW(Rodar(2));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoRelacProdutoFornecTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
