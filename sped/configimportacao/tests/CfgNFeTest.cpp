#include <gtest/gtest.h>

#include <algorithm>

#include "shell/core/Errors.h"
#include "sped/configimportacao/tests/ConfigImportacaoTestSupport.h"

namespace kdox {
namespace {

// Company 1 has the analytic product group 7 and the synthetic group 8; company 2 opted for the Simples.
class CfgNFeTest : public teste::ConfigImportacaoTeste {
protected:
    void Preparar() override {
        ConfigImportacaoTeste::Preparar();
        Estab(1, 1, "MATRIZ", "SEDE");
        Conn().Executar(
            "INSERT INTO GRUPOPRODUTO (CODIGOEMPRESA, CODIGOGRUPOPRODUTO, TIPOGRUPOPRODUTO) VALUES (1, 7, 2)");
        Conn().Executar(
            "INSERT INTO GRUPOPRODUTO (CODIGOEMPRESA, CODIGOGRUPOPRODUTO, TIPOGRUPOPRODUTO) VALUES (1, 8, 1)");
        Conn().Executar("INSERT INTO OPCAOSSIMPLESFEDERAL (CODIGOEMPRESA, DATAOPCAO, OPTANTE) VALUES (2, "
                        "'2020-01-01', 1)");
    }
    std::string Um(const std::string& sql) {
        const auto l = Linhas(sql);
        return l.empty() ? "<nada>" : l.front();
    }
};

TEST_P(CfgNFeTest, LinhaNovaRecebeOsPadroesDoSeuTipo) {
    Rodar(TkDoxDMCfgNFe::kNomeClasse, {{"pCODIGOEMPRESA", "1"},
                                       {"pCODIGOESTAB", "1"},
                                       {"pOperacao", "1"},
                                       {"pCODIGOGRUPOPRODUTO", "7"},
                                       {"pPESSOASPED", "10"},
                                       {"pCST", "CSTICMS41ESTRMERCINT=3; CSTIPI99SAIDAS=1"}});
    Rodar(TkDoxDMCfgCTe::kNomeClasse,
          {{"pCODIGOEMPRESA", "1"}, {"pCODIGOESTAB", "1"}, {"pOperacao", "1"}, {"pDETALHARPRODUTO", "0"}});
    const char* colunas = "CSTICMS10NACIONAL, CSTICMS60NACIONAL, CSTICMS00ENTRADAS, CSTICMS41ENTRADAS, "
                          "CSTIPI50ENTRADAS, CSTIPI02SAIDAS, CSTICMS60IMPGERA, CSTICMS10IMPGERA, CSTICMS10IMPGERAENT, "
                          "CSTICMS90OPEREST, CSTICMS90OPERINTEREST, STIMPORTARPAGAMENTOANT, ANEXOVA, DETALHARPRODUTO, "
                          "CODIGOGRUPOPRODUTO, CSTICMS41ESTRMERCINT, CSTIPI99SAIDAS";
    EXPECT_EQ(Linhas(std::string("select TIPOCONFIGURACAO, ") + colunas + " from CFGNFE order by 1"),
              (std::vector<std::string>{"1|3|2|4|3|4|1|0|1||11402|11403|0|1|1|7|3|1", "2||3|4|3|||||||||1|0|||"}));

    // The listing shows the grids row by row, the columns of a row joined by ";".
    Rodar(TkDoxDMCfgNFe::kNomeClasse, {{"pCODIGOEMPRESA", "1"}, {"pCODIGOESTAB", "1"}});
    const auto a = Arvore();
    EXPECT_NE(std::find(a.begin(), a.end(), "    4:Tributada Integralmente - 00: 3;3;3"), a.end());
    EXPECT_NE(std::find(a.begin(), a.end(), "    4:ICMS Cobrado Anteriormente por Subst. Tribut. - 60: ;0;11402;11403"),
              a.end());
}

TEST_P(CfgNFeTest, GravarAlteraSoOQueOPainelTraz) {
    Rodar(TkDoxDMCfgNFe::kNomeClasse, {{"pCODIGOEMPRESA", "1"},
                                       {"pCODIGOESTAB", "1"},
                                       {"pOperacao", "1"},
                                       {"pDETALHARPRODUTO", "0"},
                                       {"pPESSOASPED", "10"},
                                       {"pCST", "CSTICMS00NACIONAL=1"}});
    Rodar(TkDoxDMCfgNFe::kNomeClasse,
          {{"pCODIGOEMPRESA", "1"}, {"pCODIGOESTAB", "1"}, {"pOperacao", "1"}, {"pTABELAIMPORTACAO", "3"}});
    EXPECT_EQ(Um("select DETALHARPRODUTO, PESSOASPED, TABELAIMPORTACAO, CSTICMS00NACIONAL, CSTICMS10NACIONAL from "
                 "CFGNFE"),
              "0|10|3|1|3");
}

TEST_P(CfgNFeTest, GrupoDeProdutosEObrigatoriasRecusamANovaLinha) {
    struct Caso {
        std::map<std::string, std::string> painel;
        const char* campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {{{"pDETALHARPRODUTO", "1"}, {"pPESSOASPED", "10"}},
         "DETALHARPRODUTO",
         "Informar o Grupo de Produtos para Cadastro."},
        // A synthetic group is refused even without product detail, as is a group the company lacks.
        {{{"pDETALHARPRODUTO", "0"}, {"pCODIGOGRUPOPRODUTO", "8"}, {"pPESSOASPED", "10"}},
         "CODIGOGRUPOPRODUTO",
         "O Grupo de Produtos deve ser do tipo Analítico."},
        {{{"pCODIGOGRUPOPRODUTO", "9"}, {"pPESSOASPED", "10"}},
         "CODIGOGRUPOPRODUTO",
         "O Grupo de Produtos deve ser do tipo Analítico."},
        {{{"pCODIGOGRUPOPRODUTO", "7"}}, "PESSOASPED", "Destinatário deve ser informado(a)."},
    };
    for (const auto& c : casos) {
        auto painel = c.painel;
        painel.insert({{"pCODIGOEMPRESA", "1"}, {"pCODIGOESTAB", "1"}, {"pOperacao", "1"}});
        try {
            Rodar(TkDoxDMCfgNFe::kNomeClasse, painel);
            ADD_FAILURE() << c.mensagem;
        } catch (const ks::EnField& e) {
            EXPECT_EQ(e.FieldName(), c.campo);
            EXPECT_STREQ(e.what(), c.mensagem);
        }
    }
    EXPECT_EQ(Um("select count(*) from CFGNFE"), "0");
}

TEST_P(CfgNFeTest, CelulaDeCSTSoDaListaDoEditor) {
    // A column outside the editor's grids never reaches the statement; CT-e has no IPI grid.
    const std::pair<const char*, const char*> casos[] = {
        {TkDoxDMCfgNFe::kNomeClasse, "CSTICMS00NACIONAL=1; PESSOASPED=2"},
        {TkDoxDMCfgNFe::kNomeClasse, "CSTICMS00NACIONAL = 1, DETALHARPRODUTO = 0"},
        {TkDoxDMCfgCTe::kNomeClasse, "CSTIPI50ENTRADAS=4"},
        {TkDoxDMCfgCTe::kNomeClasse, "CSTICMS10NACIONAL=4"},
        {TkDoxDMCfgNFe::kNomeClasse, "CSTICMS00NACIONAL=x"},
    };
    for (const auto& [classe, cst] : casos) {
        try {
            std::map<std::string, std::string> painel = {{"pCODIGOEMPRESA", "1"},
                                                         {"pCODIGOESTAB", "1"},
                                                         {"pOperacao", "1"},
                                                         {"pDETALHARPRODUTO", "0"},
                                                         {"pCST", cst}};
            if (std::string_view(classe) == TkDoxDMCfgNFe::kNomeClasse)
                painel["pPESSOASPED"] = "1";
            Rodar(classe, painel);
            ADD_FAILURE() << cst;
        } catch (const ks::EnParam& e) {
            EXPECT_EQ(e.Alias(), "pCST") << cst;
        }
    }
    EXPECT_EQ(Um("select count(*) from CFGNFE"), "0");
}

TEST_P(CfgNFeTest, CAT52SemOpcaoSimplesImportaComoIsentas) {
    const std::map<std::string, std::string> base = {
        {"pOperacao", "1"},         {"pCODIGOESTAB", "1"},        {"pCODIGOCFOPICMS", "5102"},
        {"pCODIGOCFOPISS", "5933"}, {"pCODIGOCFOPST", "5405"},    {"pCODIGOCFOPCOMB", "5656"},
        {"pCODIGOPESSOA", "10"},    {"pCODIGOGRUPOPRODUTO", "7"}, {"pVALORTRIBSSIMPLES", "2"}};
    for (const char* empresa : {"1", "2"}) {
        auto painel = base;
        painel["pCODIGOEMPRESA"] = empresa;
        Rodar(TkDoxDMCfgCAT52::kNomeClasse, painel);
    }
    EXPECT_EQ(Linhas("select CODIGOEMPRESA, VALORTRIBSSIMPLES, CODIGOCFOPICMS from CFGCAT52 order by 1"),
              (std::vector<std::string>{"1|1|5102", "2|2|5102"}));

    // Every column is required; the CAT 102 editor is found by the name the hub asks for, whatever its case.
    try {
        Rodar("TkDoxDMCfgCAT102", {{"pOperacao", "1"},
                                   {"pCODIGOEMPRESA", "1"},
                                   {"pCODIGOESTAB", "1"},
                                   {"pDETALHARPRODUTO", "1"},
                                   {"pCODIGOGRUPOPRODUTO", "7"}});
        ADD_FAILURE();
    } catch (const ks::EnField& e) {
        EXPECT_EQ(e.FieldName(), "IMPORTARVALORES");
        EXPECT_STREQ(e.what(), "Importação deve ser informado(a).");
    }
    Rodar("TkDoxDMCfgCAT102", {{"pOperacao", "1"},
                               {"pCODIGOEMPRESA", "1"},
                               {"pCODIGOESTAB", "1"},
                               {"pDETALHARPRODUTO", "1"},
                               {"pCODIGOGRUPOPRODUTO", "7"},
                               {"pIMPORTARVALORES", "2"}});
    Rodar("TkDoxDMCfgCAT102",
          {{"pOperacao", "1"}, {"pCODIGOEMPRESA", "1"}, {"pCODIGOESTAB", "1"}, {"pIMPORTARVALORES", "1"}});
    EXPECT_EQ(Linhas("select DETALHARPRODUTO, CODIGOGRUPOPRODUTO, IMPORTARVALORES from CFGCAT102"),
              std::vector<std::string>{"1|7|1"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, CfgNFeTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
