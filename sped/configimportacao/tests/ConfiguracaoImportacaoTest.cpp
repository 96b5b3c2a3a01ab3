#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/registry/TClassRegistry.h"
#include "shell/siblings/TkTalConfiguracoesImportacao.h"
#include "sped/configimportacao/tests/ConfigImportacaoTestSupport.h"

namespace kdox {
namespace {

class ConfiguracaoImportacaoTest : public teste::ConfigImportacaoTeste {
protected:
    void Preparar() override {
        ConfigImportacaoTeste::Preparar();
        ks::RegistrarConfiguracoesImportacaoSeAusentes(Registro());
    }
    TkDoxDPConfiguracaoImportacao& Hub() { return dynamic_cast<TkDoxDPConfiguracaoImportacao&>(Processo()); }
    // Each visible page's caption followed by the classes on it.
    std::vector<std::string> Paginas() {
        std::vector<std::string> r;
        for (const auto* p : Hub().PaginasVisiveis()) {
            std::string l = p->caption + ":";
            for (const auto& m : p->modulos)
                l += " " + m->ClassName();
            r.push_back(l);
        }
        return r;
    }
    // Runs the hub again with another code, as a change of the combo followed by Executar does.
    void Trocar(const std::string& codigo) {
        Hub().PowerParam().Param("pTipoImportacao").SetValue(codigo);
        Hub().ParamChange("pTipoImportacao");
    }
};

TEST_P(ConfiguracaoImportacaoTest, CadaTipoMontaSuasPaginas) {
    struct Caso {
        const char* codigo;
        std::vector<std::string> paginas;
    };
    const Caso casos[] = {
        {"5",
         {"Configuração Importação: TkTalDMCFGImpSPEDFis", "Duplicar Configuração: TkTalDPDuplicarCFGImpSPEDFis",
          "Relacionamento Pis/Cofins - Configuração: TkTalDPConfigRelacPisCofinsTabSPED",
          "Relacionamento Pis/Cofins - Duplicar Configuração: TkTalDPDuplicarCfgRelacPisCofinsTabSPED"}},
        {"4", {"Configuração Importação: TkTalDMCFGImpCTE", "Duplicar Configuração: TkTalDPDuplicarCfgImpCTE"}},
        {"8", {"Configuração Importação: TkDoxDMCFGCat102"}},
        {"2", {"Configuração Importação: TkDoxDMCfgCAT52"}},
        {"3",
         {"Configuração Importação: TkTalDMCFGImpNFE", "Duplicar Configuração: TkTalDPDuplicarCfgImpNfe",
          "Configurador por Naturezas - Configuração: TkTalDPCFGImpNFeRegraCFOP",
          "Configurador por Naturezas - Duplicar Configuração: TkTalDPDuplicarCfgImpNFeRegraCFOP",
          "Relacionamento Pis/Cofins - Configuração: TkTalDPConfigRelacPisCofinsTabSPED",
          "Relacionamento Pis/Cofins - Duplicar Configuração: TkTalDPDuplicarCfgRelacPisCofinsTabSPED"}},
        {"9", {"Configuração Importação:"}},
        {"x", {"Configuração Importação:"}},
    };
    for (const auto& c : casos) {
        Rodar(TkDoxDPConfiguracaoImportacao::kNomeClasse, {{"pTipoImportacao", c.codigo}});
        EXPECT_EQ(Paginas(), c.paginas) << c.codigo;
        EXPECT_FALSE(Processo().GetMsgTreeLista()->TemErro()) << c.codigo;
    }
}

TEST_P(ConfiguracaoImportacaoTest, MesmoCodigoNaoRecriaOutroLiberaOsAnteriores) {
    Rodar(TkDoxDPConfiguracaoImportacao::kNomeClasse, {{"pTipoImportacao", "5"}});
    const auto antes = Hub().GetLstDM();
    ASSERT_EQ(antes.size(), 4u);
    Trocar("5");
    EXPECT_EQ(Hub().GetLstDM(), antes);
    ks::ExecutarProcesso(Hub());
    EXPECT_EQ(Hub().GetLstDM(), antes);

    Trocar("4");
    EXPECT_EQ(Hub().GetTipoConfiguracao(), 4);
    EXPECT_EQ(S().DMs().FindDM("kTalDMCFGImpSPEDFis"), nullptr);
    EXPECT_EQ(S().DMs().FindDM("kTalDPConfigRelacPisCofinsTabSPED"), nullptr);
    EXPECT_NE(S().DMs().FindDM("kTalDMCFGImpCTE"), nullptr);
    EXPECT_EQ(Hub().GetLstDM().size(), 2u);

    // Letting go of the hub lets go of what it created.
    S().DMs().Liberar(processo_);
    EXPECT_EQ(S().DMs().FindDM("kTalDMCFGImpCTE"), nullptr);
}

TEST_P(ConfiguracaoImportacaoTest, ClasseDesconhecidaParaOTipoEMantemOsCriados) {
    // SINTEGRA's editor and SEF PE's are not in this registry; NF-e's nature rules are taken out of it.
    ks::nUnRegisterClass(Registro(), "TkTalDPCFGImpNFeRegraCFOP");
    struct Caso {
        const char* codigo;
        const char* erro;
        size_t criados;
    };
    const Caso casos[] = {
        {"1", "0:Classe TkDoxDMCfgSINTEGRA não registrada.", 0},
        {"6", "0:Classe TkDoxDMCfgSefPE não registrada.", 0},
        {"3", "0:Classe TkTalDPCFGImpNFeRegraCFOP não registrada.", 2},
    };
    for (const auto& c : casos) {
        Rodar(TkDoxDPConfiguracaoImportacao::kNomeClasse, {{"pTipoImportacao", c.codigo}});
        ASSERT_FALSE(Arvore().empty());
        EXPECT_EQ(Arvore().front(), c.erro);
        EXPECT_EQ(Hub().GetLstDM().size(), c.criados) << c.codigo;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConfiguracaoImportacaoTest, ::testing::Values(ks::teste::TDriverTeste::SQLite),
                         ks::teste::NomeDriver);

} // namespace
} // namespace kdox
