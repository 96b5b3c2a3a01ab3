#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/msg/TnCancelamento.h"
#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "sped/importspedfiscal/kDoxDPImportarArqSPED.h"
#include "sped/importspedfiscal/kDoxDPImportarArqSPEDVesk.h"
#include "sped/importspedfiscal/kDoxImportadorSpedFiscal.h"
#include "sped/importspedfiscal/tests/ImportacaoSpedTestSupport.h"

namespace kdox {
namespace {

// The import run as the launcher runs it: the process created by name, its panel written, ExecutarProcesso.
class ProcessoImportarSPEDTest : public teste::ProcessoSpedTeste {
protected:
    // "kind:text" of every node, depth first, children indented by two blanks.
    std::vector<std::string> Arvore() {
        std::vector<std::string> r;
        std::function<void(const ks::TnMsgTreeNode&, int)> visitar = [&](const ks::TnMsgTreeNode& n, int nivel) {
            r.push_back(std::string(static_cast<size_t>(nivel * 2), ' ') + std::to_string(n.Tipo()) + ":" + n.Texto());
            for (const auto& f : n.Filhos())
                visitar(*f, nivel + 1);
        };
        for (const auto& n : Processo().GetMsgTreeLista()->Raizes())
            visitar(*n, 0);
        return r;
    }
};

TEST_P(ProcessoImportarSPEDTest, ArquivosDaPastaVaoParaOEstabelecimentoDo0000) {
    const std::string nosso = Arquivo("a.txt", {Linha0000(), "|0190|UN|UNIDADE|", "|9999|3|"});
    const std::string outro = Arquivo("b.SPED", {Linha0000("99888777000166"), "|9999|2|"});
    Arquivo("c.csv", {Linha0000()});
    const std::string vazio = Arquivo("d.txt", {"", Linha0000()});
    std::map<std::string, std::string> painel;
    painel["pTipoLocal"] = "2";
    painel["pDiretorio"] = Pasta().string();
    Rodar(painel);
    EXPECT_EQ(Processo().ArquivosImportados(), (std::vector<std::string>{nosso}));
    EXPECT_EQ(Arvore(), (std::vector<std::string>{
                            "0:" + outro + ": Empresa/Filial do arquivo digital não selecionada!",
                            "0:Arquivo \"" + vazio +
                                "\", linha 1: não é um arquivo da EFD ICMS/IPI (a primeira linha não é o registro "
                                "0000).",
                            "77:Empresa 1 - Estabelecimento 1",
                            "  1:Empresa/Filial não optante pelo SPED!",
                            "  5:" + nosso,
                            "    4:Movimento do arquivo",
                            "    5:Arquivo processado com sucesso!",
                        }));
}

TEST_P(ProcessoImportarSPEDTest, ConfiguracaoDeImportacaoAusente) {
    Conn().Executar("DELETE FROM CFGESTABFIS");
    std::map<std::string, std::string> painel;
    painel["pCaminhoArquivo"] = Arquivo("a.txt", {Linha0000(), "|9999|2|"});
    try {
        Rodar(painel);
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(
            "Configuração para importação do SPED Fiscal não cadastrada! Cadastrar em \"\"Configurações/Importações\""))
            << e.what();
    }
}

TEST_P(ProcessoImportarSPEDTest, PainelRecusado) {
    struct Caso {
        std::map<std::string, std::string> valores;
        std::string alias;
    };
    const std::string arquivo = Arquivo("a.txt", {Linha0000()});
    for (const auto& c : std::vector<Caso>{
             {{{"pCaminhoArquivo", (Pasta() / "falta.txt").string()}}, "pCaminhoArquivo"},
             {{{"pTipoLocal", "2"}, {"pDiretorio", (Pasta() / "falta").string()}}, "pDiretorio"},
             {{{"pCaminhoArquivo", arquivo}, {"pDataInicial", "01/04/2024"}}, "pDataInicial"},
         }) {
        std::map<std::string, std::string> painel;
        for (const auto& [a, v] : c.valores)
            painel[a] = v;
        try {
            Rodar(painel);
            ADD_FAILURE() << c.alias;
        } catch (const ks::EnParam& e) {
            EXPECT_EQ(e.Alias(), c.alias);
        }
        sessao_->S().DMs().Liberar(processo_);
        processo_.reset();
    }
}

// The driver alone, for what the process never lets happen: a 0000 of another establishment and a cancel.
class ImportadorSpedFiscalTest : public teste::ImportacaoSpedTeste {
protected:
    void SetUp() override {
        ImportacaoSpedTeste::SetUp();
        if (IsSkipped())
            return;
        arvore_ = std::make_shared<ks::TnMsgTreeLista>();
        msg_.SetFraListaMensagemTree(arvore_);
    }
    TResultadoImportacao Importar(const std::string& caminho, const std::string& inscricao,
                                  ks::TnFraProgresso* progresso = nullptr) {
        msg_.Add(5, caminho, {}, caminho);
        cfg_.SetCodigoEmpresa(1);
        cfg_.SetCodigoEstab(1);
        cfg_.InscrFedEmpresa = inscricao;
        cfg_.CaminhoArquivo = caminho;
        cfg_.PermitirErros = true;
        cfg_.Progresso = progresso;
        cfg_.DataInicial = ks::TDateTime::EncodeDate(2024, 3, 1);
        cfg_.DataFinal = ks::TDateTime::EncodeDate(2024, 3, 31);
        TImportadorSpedFiscal d(Conn(), cfg_, msg_);
        return d.Importar();
    }
    std::vector<std::string> Filhos(const std::string& chave) {
        std::vector<std::string> r;
        for (const auto& f : msg_.No(chave)->Filhos())
            r.push_back(std::to_string(f->Tipo()) + ":" + f->Texto());
        return r;
    }

    TConfigImpSpedFis cfg_;
    ks::TnMsgTreeListaPtr arvore_;
    ks::TnControleMensagem msg_;
};

TEST_P(ImportadorSpedFiscalTest, ArquivoDeOutroEstabelecimentoRecusado) {
    const std::string a = Arquivo("a.txt", {Linha0000(), "|9999|2|"});
    EXPECT_EQ(Importar(a, "99888777000166"), TResultadoImportacao::Recusado);
    EXPECT_EQ(Filhos(a), (std::vector<std::string>{"0:Empresa/Filial selecionada difere do arquivo digital"}));
    EXPECT_EQ(cfg_.DataFinalArquivo, ks::TDateTime::EncodeDate(2024, 3, 31));
    EXPECT_FALSE(Conn().InTransaction(1));
}

TEST_P(ImportadorSpedFiscalTest, CanceladoNaoGravaNada) {
    ks::TnCancelamento cancelamento;
    auto progresso = ks::TnFraProgresso::CriarSilencioso();
    progresso->SetCancelamento(&cancelamento);
    cancelamento.Cancelar();
    const std::string a = Arquivo("a.txt", {Linha0000(), "|9999|2|"});
    EXPECT_EQ(Importar(a, kCnpj, progresso.get()), TResultadoImportacao::Cancelado);
    EXPECT_EQ(Filhos(a), (std::vector<std::string>{}));
    ASSERT_EQ(arvore_->Raizes().size(), 2u);
    EXPECT_EQ(arvore_->Raizes()[1]->Texto(), "Cancelado pelo usuário!");
    EXPECT_FALSE(Conn().InTransaction(1));
}

TEST_P(ProcessoImportarSPEDTest, VarianteDoRoboFixaOPainel) {
    RegistrarkDoxDPImportarArqSPEDVesk(sessao_->registry);
    auto& s = sessao_->S();
    s.SetConexao(ks::AbrirConexao(Url()));
    processo_ = s.DMs().CriarDM(TkDoxDPImportarArqSPEDVesk::kNomeClasseVesk);
    auto& p = Processo().PowerParam();
    const auto opcoes = p.Param("pTipoLocal").Opcoes();
    ASSERT_EQ(opcoes.size(), 1u);
    EXPECT_EQ(opcoes[0].codigo, "2");
    for (auto [alias, valor] : {std::pair{"pTipoLocal", "2"},
                                {"pPermitirErros", "2"},
                                {"pAlterarProdutos", "0"},
                                {"pAlterarPessoas", "0"},
                                {"pImportaRegK", "0"},
                                {"pImportaD700", "1"}}) {
        EXPECT_EQ(p.Param(alias).AsString(), valor) << alias;
    }
    EXPECT_TRUE(p.Param("pImportaRegC300").Obrigatorio());
    EXPECT_TRUE(p.Param("pDiretorio").Caption().starts_with("Nome da Pasta no Servidor "));

    // A run imports the server folder as the base process does.
    const std::string nosso = Arquivo("a.txt", {Linha0000(), "|9999|2|"});
    for (const auto& [alias, valor] : std::map<std::string, std::string>{{"pCodigoEmpresa", "1"},
                                                                         {"pCodigoEstab", "1"},
                                                                         {"pDataInicial", "01/03/2024"},
                                                                         {"pDataFinal", "31/03/2024"},
                                                                         {"pDiretorio", Pasta().string()}})
        p.Param(alias).SetValue(valor);
    ks::ExecutarProcesso(Processo());
    EXPECT_EQ(Processo().ArquivosImportados(), (std::vector<std::string>{nosso}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarSPEDTest, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, ImportadorSpedFiscalTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
