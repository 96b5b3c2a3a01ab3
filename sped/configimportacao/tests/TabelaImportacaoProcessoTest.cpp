#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/configimportacao/tests/ConfigImportacaoTestSupport.h"

namespace kdox {
namespace {

class TabelaImportacaoProcessoTest : public teste::ConfigImportacaoTeste {};

TEST_P(TabelaImportacaoProcessoTest, IncluiDuplicaEEditaRegras) {
    Rodar(TkDoxDMTabelaImportacao::kNomeClasse,
          {{"pOperacao", "1"}, {"pSEQTABIMPORT", "3"}, {"pDESCRTABIMPORT", "LUCRO REAL"}});
    Rodar(TkDoxDMTabelaImportacaoRegra::kNomeClasse, {{"pSEQTABIMPORT", "3"},
                                                      {"pSEQTABIMPORTREGRA", "11"},
                                                      {"pREGRARECEITA", "vlrProduto * 0,5"},
                                                      {"pREGRABASECALCULO", "vlrProduto"},
                                                      {"pReplicar", "3"}});
    Rodar(TkDoxDMTabelaImportacao::kNomeClasse, {{"pOperacao", "2"}, {"pSEQTABIMPORT", "3"}});
    EXPECT_EQ(Linhas("select SEQTABIMPORT, DESCRTABIMPORT from TABELAIMPORTACAO order by 1"),
              (std::vector<std::string>{"3|LUCRO REAL", "4|LUCRO REAL - Duplicada"}));
    EXPECT_EQ(Linhas("select SEQTABIMPORT, count(*) from TABELAIMPORTACAOREGRA where REGRARECEITA = 'vlrProduto * 0,5' "
                     "group by SEQTABIMPORT order by 1"),
              (std::vector<std::string>{"3|33", "4|33"}));

    Rodar(TkDoxDMTabelaImportacao::kNomeClasse, {{"pOperacao", "4"}, {"pSEQTABIMPORT", "4"}});
    const auto a = Arvore();
    ASSERT_EQ(a.size(), 34u);
    EXPECT_EQ(a[0], "4:4 - LUCRO REAL - Duplicada");
    EXPECT_EQ(a[11], "  4:Regra 11 - CST 50 - Regra Receita: vlrProduto * 0,5 - Regra Base Cálculo: vlrProduto");
}

TEST_P(TabelaImportacaoProcessoTest, RecusasNomeiamOParametro) {
    Rodar(TkDoxDMTabelaImportacao::kNomeClasse,
          {{"pOperacao", "1"}, {"pSEQTABIMPORT", "3"}, {"pDESCRTABIMPORT", "LUCRO REAL"}});
    struct Caso {
        const char* classe;
        std::map<std::string, std::string> painel;
        const char* alias;
        const char* mensagem;
    };
    const Caso casos[] = {
        {TkDoxDMTabelaImportacaoRegra::kNomeClasse,
         {{"pSEQTABIMPORT", "3"}, {"pSEQTABIMPORTREGRA", "1"}, {"pREGRARECEITA", "vlrProduto *"}},
         "pREGRARECEITA",
         "Regra Receita inválida !"},
        {TkDoxDMTabelaImportacaoRegra::kNomeClasse,
         {{"pSEQTABIMPORT", "3"}, {"pSEQTABIMPORTREGRA", "1"}, {"pREGRABASECALCULO", "vlrFrete"}},
         "pREGRABASECALCULO",
         "Regra Base Cálculo inválida !"},
        {TkDoxDMTabelaImportacao::kNomeClasse,
         {{"pOperacao", "3"}, {"pSEQTABIMPORT", "8"}},
         "pSEQTABIMPORT",
         "Código da Configuração Receita e Base de Cálculo de Pis Cofins Inválido"},
        {TkDoxDMTabelaImportacao::kNomeClasse,
         {{"pOperacao", "1"}, {"pSEQTABIMPORT", "8"}, {"pDESCRTABIMPORT", " "}},
         "pDESCRTABIMPORT",
         "Informe uma descrição para a tabela de importação"},
    };
    for (const auto& c : casos) {
        try {
            Rodar(c.classe, c.painel);
            ADD_FAILURE() << c.mensagem;
        } catch (const ks::EnParam& e) {
            EXPECT_EQ(e.Alias(), c.alias);
            EXPECT_STREQ(e.what(), c.mensagem);
        }
    }
    EXPECT_EQ(Linhas("select count(*) from TABELAIMPORTACAOREGRA where REGRARECEITA = 'vlrProduto' and "
                     "REGRABASECALCULO = 'vlrProduto'"),
              std::vector<std::string>{"33"});
}

TEST_P(TabelaImportacaoProcessoTest, ConsultasFiltramPorDescricaoEPorTabela) {
    Rodar(TkDoxDMTabelaImportacao::kNomeClasse,
          {{"pOperacao", "1"}, {"pSEQTABIMPORT", "3"}, {"pDESCRTABIMPORT", "LUCRO REAL"}});
    Rodar(TkDoxDMTabelaImportacao::kNomeClasse,
          {{"pOperacao", "1"}, {"pSEQTABIMPORT", "5"}, {"pDESCRTABIMPORT", "Lucro Presumido"}});
    Rodar(TkDoxDCTabelaImportacaoEFD::kNomeClasse, {{"pDESCRTABIMPORT", "lucro"}});
    EXPECT_EQ(Arvore(), (std::vector<std::string>{"4:3 - LUCRO REAL", "4:5 - Lucro Presumido"}));
    Rodar(TkDoxDCTabelaImportacao::kNomeClasse, {{"pDESCRTABIMPORT", "presum"}});
    EXPECT_EQ(Arvore(), std::vector<std::string>{"4:5 - Lucro Presumido"});

    Rodar(TkDoxDCTabelaImportacaoRegra::kNomeClasse, {{"pSEQTABIMPORT", "5"}});
    auto a = Arvore();
    ASSERT_EQ(a.size(), 33u);
    EXPECT_EQ(a[0], "4:5 - Regra 1 - CST 1 - Regra Receita: vlrProduto - Regra Base Calculo: vlrProduto");
    Rodar(TkDoxDCTabelaImportacaoRegra::kNomeClasse, {});
    EXPECT_EQ(Arvore().size(), 66u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TabelaImportacaoProcessoTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
