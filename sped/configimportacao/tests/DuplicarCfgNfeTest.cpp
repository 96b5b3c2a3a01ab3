#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/configimportacao/tests/ConfigImportacaoTestSupport.h"

namespace kdox {
namespace {

// Company 1 with establishments 1 to 3, company 2 with 1 and 2. The NF-e configuration of 1/1 details products in
// group 7, which only company 1 has; 1/2 already has one; 1/1 also has a CT-e configuration.
class DuplicarCfgNfeTest : public teste::ConfigImportacaoTeste {
protected:
    void Preparar() override {
        ConfigImportacaoTeste::Preparar();
        Estab(1, 1, "MATRIZ", "SEDE");
        Estab(1, 2, "FILIAL DOIS", "F2");
        Estab(1, 3, "FILIAL TRES", "F3");
        Estab(2, 1, "OUTRA", "O1");
        Estab(2, 2, "OUTRA FILIAL", "O2");
        Conn().Executar(
            "INSERT INTO GRUPOPRODUTO (CODIGOEMPRESA, CODIGOGRUPOPRODUTO, TIPOGRUPOPRODUTO) VALUES (1, 7, 2)");
        Conn().Executar("INSERT INTO CFGNFE (CODIGOEMPRESA, CODIGOESTAB, TIPOCONFIGURACAO, DETALHARPRODUTO, "
                        "CODIGOGRUPOPRODUTO, PESSOASPED, TABELAIMPORTACAO, CODIGOPRODUTOC100) VALUES (1, 1, 1, '1', 7, "
                        "10, 3, NULL)");
        Conn().Executar("INSERT INTO CFGNFE (CODIGOEMPRESA, CODIGOESTAB, TIPOCONFIGURACAO, DETALHARPRODUTO, "
                        "PESSOASPED) VALUES (1, 1, 2, '0', 55)");
        Conn().Executar("INSERT INTO CFGNFE (CODIGOEMPRESA, CODIGOESTAB, TIPOCONFIGURACAO, DETALHARPRODUTO, "
                        "PESSOASPED, CODIGOPRODUTOC100) VALUES (1, 2, 1, '0', 99, 4)");
    }
    std::map<std::string, std::string> Painel(const std::string& grupo, const std::string& alterar) {
        return {{"pEmpresaOrigem", "1"},  {"pEstabOrigem", "1"},   {"pEmpresaDestino", "1-2"},
                {"pEstabDestino", "1-3"}, {"pDuplicGrupo", grupo}, {"pAlterarConfig", alterar}};
    }
    // The tree without the last node (the elapsed time), whose text is checked apart.
    std::vector<std::string> ArvoreSemFinal() {
        auto a = Arvore();
        EXPECT_FALSE(a.empty());
        if (a.empty())
            return a;
        EXPECT_EQ(a.back().rfind("5:Operação concluída! Tempo decorrido: ", 0), 0u) << a.back();
        a.pop_back();
        return a;
    }
    std::vector<std::string> Configs() {
        return Linhas("select CODIGOEMPRESA, CODIGOESTAB, TIPOCONFIGURACAO, DETALHARPRODUTO, CODIGOGRUPOPRODUTO, "
                      "PESSOASPED, TABELAIMPORTACAO, CODIGOPRODUTOC100 from CFGNFE order by 1, 2, 3");
    }
};

TEST_P(DuplicarCfgNfeTest, CriaOsQueFaltamEGrupoSoOndeExiste) {
    Rodar(TkDoxDPDuplicarCfgNfeSPED::kNomeClasse, Painel("1", "0"));
    EXPECT_EQ(ArvoreSemFinal(), (std::vector<std::string>{
                                    "5:0001 FILIAL TRES - Estab. 3 - F3 .",
                                    "  4:Configuração de NFe duplicada com sucesso!",
                                    "5:0002 OUTRA - Estab. 1 - O1 .",
                                    "  1:Conta \\ Grupo Informado na Origem não existe no Destino.",
                                    "5:0002 OUTRA FILIAL - Estab. 2 - O2 .",
                                    "  1:Conta \\ Grupo Informado na Origem não existe no Destino.",
                                }));
    EXPECT_EQ(Configs(), (std::vector<std::string>{
                             "1|1|1|1|7|10|3|",
                             "1|1|2|0||55||",
                             "1|2|1|0||99||4",
                             "1|3|1|1|7|10|3|",
                             "2|1|1|0||10|3|",
                             "2|2|1|0||10|3|",
                         }));
    EXPECT_FALSE(Processo().GetMsgTreeLista()->TemErro());
}

TEST_P(DuplicarCfgNfeTest, SobrescreveSemGrupoQuandoPedido) {
    Rodar(TkDoxDPDuplicarCfgNfeSPED::kNomeClasse, Painel("0", "1"));
    const auto a = ArvoreSemFinal();
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a[0], "5:0001 FILIAL DOIS - Estab. 2 - F2 .");
    EXPECT_EQ(a[1], "  4:A Configuração de NFe anterior, foi substituida!");
    EXPECT_EQ(a[3], "  4:Configuração de NFe duplicada com sucesso!");
    // Every column after the key is the origin's, nulls included; no group, no detail.
    EXPECT_EQ(Configs(), (std::vector<std::string>{
                             "1|1|1|1|7|10|3|",
                             "1|1|2|0||55||",
                             "1|2|1|0||10|3|",
                             "1|3|1|0||10|3|",
                             "2|1|1|0||10|3|",
                             "2|2|1|0||10|3|",
                         }));
}

TEST_P(DuplicarCfgNfeTest, SegundaDuplicacaoNaoAlteraOsJaConfigurados) {
    Rodar(TkDoxDPDuplicarCfgNfeSPED::kNomeClasse, Painel("1", "0"));
    const auto depoisDaPrimeira = Configs();
    Rodar(TkDoxDPDuplicarCfgNfeSPED::kNomeClasse, Painel("1", "0"));
    EXPECT_EQ(ArvoreSemFinal(), std::vector<std::string>{});
    EXPECT_EQ(Configs(), depoisDaPrimeira);
}

TEST_P(DuplicarCfgNfeTest, OrigemOuDestinoAusentesNaoGravamNada) {
    struct Caso {
        const char* classe;
        std::map<std::string, std::string> mudar;
        const char* erro;
    };
    const Caso casos[] = {
        {TkDoxDPDuplicarCfgNfeCTE::kNomeClasse,
         {{"pEstabOrigem", "3"}},
         "0:Não há configurações de CT-e para Empresa e Filial informado."},
        {TkDoxDPDuplicarCfgNfeSPED::kNomeClasse,
         {{"pEmpresaOrigem", "2"}},
         "0:Não há configurações de NFe para Empresa e Filial informado."},
        {TkDoxDPDuplicarCfgNfeSPED::kNomeClasse,
         {{"pEstabDestino", "9"}},
         "0:Empresa/Filial destino informada não existe. Processo cancelado."},
        // The origin is never its own destination.
        {TkDoxDPDuplicarCfgNfeSPED::kNomeClasse,
         {{"pEmpresaDestino", "1"}, {"pEstabDestino", "1"}},
         "0:Empresa/Filial destino informada não existe. Processo cancelado."},
    };
    const auto antes = Configs();
    for (const auto& c : casos) {
        auto painel = Painel("1", "1");
        for (const auto& [a, v] : c.mudar)
            painel[a] = v;
        Rodar(c.classe, painel);
        EXPECT_EQ(Arvore(), std::vector<std::string>{c.erro});
        EXPECT_EQ(Configs(), antes);
    }
}

TEST_P(DuplicarCfgNfeTest, CTeCopiaSoOSeuTipo) {
    Rodar(TkDoxDPDuplicarCfgNfeCTE::kNomeClasse, Painel("1", "0"));
    EXPECT_EQ(
        Linhas("select CODIGOEMPRESA, CODIGOESTAB, PESSOASPED from CFGNFE where TIPOCONFIGURACAO = 2 order by 1, 2"),
        (std::vector<std::string>{"1|1|55", "1|2|55", "1|3|55", "2|1|55", "2|2|55"}));
    EXPECT_EQ(Linhas("select PESSOASPED from CFGNFE where CODIGOEMPRESA = 1 and CODIGOESTAB = 2 and TIPOCONFIGURACAO = "
                     "1"),
              std::vector<std::string>{"99"});
}

TEST_P(DuplicarCfgNfeTest, BaseSemTipoNaoRoda) {
    EXPECT_THROW(Rodar(TkDoxDPDuplicarCfgNfe::kNomeClasse, {}), ks::Exception);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DuplicarCfgNfeTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
