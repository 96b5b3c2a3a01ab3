// Block 0 CIAP goods (0300, 0305), accounts (0500), cost centres (0600), natures (0400), complementary information
// (0450) and observations (0460), on every driver.
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco0TestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixtureGB.h"

namespace {

using namespace kdox::teste;
using ks::TFieldType;
using ks::Variant;

class Bloco0Referencias : public Bloco0Teste {
protected:
    TFixtureGB G() { return TFixtureGB(Conn()); }

    // A good with a credit appropriated in the month of `mes`, and the columns 0300/0305 read.
    void BemComCredito(int64_t chave, ks::TDateTime mes, int regra = 2, std::optional<int64_t> principal = {}) {
        G().Bem({.chave = chave, .principal = principal, .entrada = Data(10, 1, 2024), .regra = regra});
        G().Credito({.chave = chave, .mes = mes});
    }
    void DadosDoBem(int64_t chave, const char* colunas, const std::vector<Variant>& valores) {
        std::vector<Variant> params = valores;
        params.emplace_back(chave);
        Conn().Executar(std::string("update LCTOBEM set ") + colunas + " where CHAVELCTOBEM = :pChave", params);
    }
    void Conta(int64_t conta, const char* classificacao, int tipo, const char* nome) {
        F().Linha("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                                 {"CONTACTB", conta},
                                 {"TIPOCONTA", tipo},
                                 {"CLASSIFCONTA", classificacao},
                                 {"DESCRCONTA", nome},
                                 {"DATAHORACADAST", ks::TDateTime::EncodeDateTime(2020, 5, 10, 10, 30, 0)}});
    }
    static std::vector<std::string> Referencias(const std::vector<std::string>& linhas) {
        std::vector<std::string> r;
        for (const auto& l : linhas)
            for (const char* reg : {"|0300|", "|0305|", "|0400|", "|0450|", "|0460|", "|0500|", "|0600|"})
                if (l.rfind(reg, 0) == 0)
                    r.push_back(l);
        return r;
    }
};

// The goods of the period with their use, account and cost centre; none when the goods registers are not wanted or
// the period is before 2011.
TEST_P(Bloco0Referencias, BensDoPeriodo) {
    BemComCredito(500, Data(1, 3, 2024));
    DadosDoBem(500, "CONTACTB = :pConta, UTILIZACAOBEM = :pUso, DESCRISAOFUNCAOBEM = :pFunc, VIDAUTIL = :pVida",
               {Variant(int64_t(11101001)), Variant(3), Variant("MAQUINA"), Variant(60)});
    Conta(11101001, "1.1.01.001", 2, "MAQUINAS");
    G().Bem({.chave = 400, .entrada = Data(10, 1, 2009), .limite = Data(1, 12, 2012)});
    G().Credito({.chave = 400, .mes = Data(1, 12, 2010)});

    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        const char* gerar;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"2024",
         Data(1, 3, 2024),
         "1",
         {"|0300|500|1|BEM 500||11101001|48|", "|0305|3|MAQUINA|60|", "|0500|10052020|01|A|4|11101001|MAQUINAS|",
          "|0600|01032024|3|Área produtiva|"}},
        {"bens nao pedidos", Data(1, 3, 2024), "0", {}},
        {"2010", Data(1, 12, 2010), "1", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto b0 = CriarEExecutar(c.inicio, {{"pGerarReg0300", c.gerar}});
        EXPECT_EQ(Referencias(Linhas(*b0)), c.linhas);
        EXPECT_EQ(b0->Registro("Cds0500")->RecordCount(), c.linhas.empty() ? 0 : 1);
    }
}

// With cost centres in use, a good's centre comes from the asset module (by good, or by patrimony object) at the
// period end; a good without one gets the centre of its use, and the user is told.
TEST_P(Bloco0Referencias, CentrosDeCusto) {
    F().Linha("CFGEMPRESAPAT",
              {{"CODIGOEMPRESA", 1}, {"UTILCENTROCUSTO", 1}, {"INICIOUTILCENTROCUSTO", Data(1, 1, 2020)}});
    F().Linha("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 77}, {"DESCRCENTROCUSTO", "PRODUCAO"}});
    F().Linha("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 78}, {"DESCRCENTROCUSTO", "ADMINISTRACAO"}});
    F().Linha("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 79}, {"DESCRCENTROCUSTO", "ANTIGO"}});
    F().Linha("PATBEM", {{"CODIGOBEM", 9}, {"CODIGOEMPRESA", 1}});
    F().Linha("PATBEMCONTACONTABIL",
              {{"CODIGOBEM", 9}, {"DATAINICIAL", Data(1, 1, 2022)}, {"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 79}});
    F().Linha("PATBEMCONTACONTABIL",
              {{"CODIGOBEM", 9}, {"DATAINICIAL", Data(1, 1, 2023)}, {"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 77}});
    F().Linha("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOPATRIMONIOOBJCTB", 4},
                                      {"DATALCTOPAT", Data(1, 6, 2022)},
                                      {"CODIGOCENTROCUSTO", 78}});
    BemComCredito(500, Data(1, 3, 2024));
    DadosDoBem(500, "CODIGOBEM = :pBem", {Variant(9)});
    BemComCredito(501, Data(1, 3, 2024));
    DadosDoBem(501, "CODIGOBEM = :pBem, UTILIZACAOBEM = :pUso", {Variant(8), Variant(2)});
    BemComCredito(502, Data(1, 3, 2024));
    DadosDoBem(502, "CODIGOPATRIMONIOOBJCTB = :pObj", {Variant(4)});

    auto b0 = CriarEExecutar(Data(1, 3, 2024), {{"pGerarReg0300", "1"}});
    EXPECT_EQ(
        Referencias(Linhas(*b0)),
        (std::vector<std::string>{"|0300|500|1|BEM 500|||48|", "|0305|77|||", "|0300|501|1|BEM 501|||48|", "|0305|2|||",
                                  "|0300|502|1|BEM 502|||48|", "|0305|78|||", "|0600|01032024|2|Área administrativa|",
                                  "|0600|01032024|77|PRODUCAO|", "|0600|01032024|78|ADMINISTRACAO|"}));
    EXPECT_EQ(Mensagens(ks::kMsgAviso), std::vector<std::string>{"Existem Bens Relacionados ao Patrimonial sem a "
                                                                 "Configuração do Centro de Custo. Execute Auditoria "
                                                                 "no Módulo Patrimonial."});
}

// Goods cited by block G are added once; in SC from October 2024, without the component credit, a component gets
// no instalments.
TEST_P(Bloco0Referencias, BensCitadosPeloBlocoG) {
    BemComCredito(500, Data(1, 10, 2024), 3);
    G().Bem({.chave = 601, .entrada = Data(10, 1, 2024), .credito = 0, .regra = 3});
    G().Bem({.chave = 600, .principal = 601, .entrada = Data(10, 1, 2024), .regra = 3, .identificacao = 2});
    struct Caso {
        const char* uf;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"SC",
         {"|0300|500|1|BEM 500|||12|", "|0305|1|||", "|0300|600|2|BEM 600|601||0|", "|0305|1|||",
          "|0300|601|1|BEM 601|||12|", "|0305|1|||", "|0600|01102024|1|Área operacional|"}},
        {"SP",
         {"|0300|500|1|BEM 500|||12|", "|0305|1|||", "|0300|600|2|BEM 600|601||12|", "|0305|1|||",
          "|0300|601|1|BEM 601|||12|", "|0305|1|||", "|0600|01102024|1|Área operacional|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        auto b0 = CriarEExecutar(Data(1, 10, 2024), {{"pGerarReg0300", "1"}});
        b0->SetUF(c.uf);
        auto g125 = DatasetBloco("CdsG125", {{"COD_IND_BEM"}}, {{"500"}, {"600"}, {"601"}, {"600"}, {"999"}});
        b0->PopularCds0300(*g125, "COD_IND_BEM");
        EXPECT_EQ(Referencias(Linhas(*b0)), c.linhas);
    }
    auto b0 = CriarEExecutar(Data(1, 10, 2024), {{"pGerarReg0300", "0"}});
    auto g125 = DatasetBloco("CdsG125", {{"COD_IND_BEM"}}, {{"600"}});
    b0->PopularCds0300(*g125, "COD_IND_BEM");
    EXPECT_EQ(b0->Registro("Cds0300")->RecordCount(), 0);
}

// Accounts cited by the inventory: one 0500 per account; an account the chart does not hold gets no 0500 and one
// error node.
TEST_P(Bloco0Referencias, ContasDoInventario) {
    Conta(11101001, "1.1.01.001", 2, "ESTOQUE");
    Conta(3, "2", 1, "PASSIVO");
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto h010 =
        DatasetBloco("CdsH010", {{"COD_CTA"}}, {{"11101001"}, {"999"}, {Variant()}, {"999"}, {"3"}, {"11101001"}});
    b0->PopularCds0500(*h010, "COD_CTA");
    EXPECT_EQ(Linhas(*b0, "0500"), (std::vector<std::string>{"|0500|10052020|01|A|4|11101001|ESTOQUE|",
                                                             "|0500|10052020|02|S|1|3|PASSIVO|"}));
    EXPECT_EQ(Mensagens(ks::kMsgErro),
              std::vector<std::string>{"A conta contábil 999 não foi encontrada no plano de contas da empresa; o "
                                       "registro 0500 dela não foi gerado."});
}

// Natures of operation of C170: its COD_NAT when the CFOP table has it, else its CFOP; other datasets by CFOP.
TEST_P(Bloco0Referencias, NaturezasDaOperacao) {
    F().Cfop(1102, "COMPRA PARA COMERCIALIZACAO");
    F().Cfop(5102, "VENDA DE MERCADORIA");
    F().Cfop(5405, "VENDA COM ST");
    struct Caso {
        const char* nome;
        const char* dataset;
        std::vector<std::vector<Variant>> linhas; // COD_NAT, CFOP
        std::vector<std::string> naturezas;
    };
    const Caso casos[] = {
        {"natureza do C170", "CdsC170", {{"5102", "1102"}}, {"|0400|5102|VENDA DE MERCADORIA|"}},
        {"natureza desconhecida",
         "CdsC170",
         {{"NAT9", "1102"}, {"", "1102"}},
         {"|0400|1102|COMPRA PARA COMERCIALIZACAO|"}},
        {"outro registro pelo CFOP", "CdsD100", {{"5102", "5405"}}, {"|0400|5405|VENDA COM ST|"}},
        {"CFOP fora da tabela", "CdsC170", {{"", "6102"}}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto b0 = CriarEExecutar(Data(1, 3, 2024));
        auto ds = DatasetBloco(c.dataset, {{"COD_NAT"}, {"CFOP"}}, c.linhas);
        b0->PopularCds0400(*ds);
        EXPECT_EQ(Linhas(*b0, "0400"), c.naturezas);
    }
}

// Complementary information of the period's documents: every one of the company when the establishment moved
// anything; with automatic numbering, the stored codes of entries' referred documents without complement text (of
// the run's company only); and the numbered list of block C, never two rows under one code.
TEST_P(Bloco0Referencias, InformacoesComplementares) {
    for (auto [empresa, codigo, texto] : {std::tuple{1, 1, "INFO A"}, {1, 2, "INFO B"}, {2, 2, "OUTRA EMPRESA"}})
        F().Linha("SPEDFIS0450", {{"CODIGOEMPRESA", empresa}, {"CODIGOINFCOMPL", codigo}, {"DESCRINFCOMPL", texto}});
    auto c113 = [&](int seq, int codigo, const char* complemento) {
        F().Linha("LCTOFISENTSPEDC113", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"CHAVELCTOFISENT", 1},
                                         {"SEQ", seq},
                                         {"DATALCTOFIS", Data(5, 3, 2024)},
                                         {"CODIGOINFCOMPL", codigo},
                                         {"COMPLINFCOMPL", complemento}});
    };
    c113(1, 2, "");
    c113(2, 1, "COM TEXTO");

    // No document in the period: nothing.
    EXPECT_TRUE(Linhas(*CriarEExecutar(Data(1, 3, 2024)), "0450").empty());

    F().Lancamento({.saida = true, .chave = 1, .data = Data(5, 3, 2024)});
    EXPECT_EQ(Linhas(*CriarEExecutar(Data(1, 3, 2024)), "0450"),
              (std::vector<std::string>{"|0450|1|INFO A|", "|0450|2|INFO B|"}));

    F().Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NUMERACAOAUTO0450", 1}});
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    EXPECT_EQ(Linhas(*b0, "0450"), std::vector<std::string>{"|0450|2|INFO B|"});
    b0->PopularCds0450Lista({{"A", {3, "TEXTO A"}}, {"B", {2, "TEXTO B"}}, {"C", {4, "TEXTO C"}}});
    EXPECT_EQ(Linhas(*b0, "0450"),
              (std::vector<std::string>{"|0450|2|INFO B|", "|0450|3|TEXTO A|", "|0450|4|TEXTO C|"}));
    EXPECT_EQ(Mensagens(ks::kMsgErro),
              std::vector<std::string>{"A informação complementar 2 foi numerada com dois textos: \"INFO B\" e "
                                       "\"TEXTO B\"; o registro 0450 traz o primeiro."});
}

// Observations: those the period's documents use, those attached to entries (once however many entries carry
// them), and those of other blocks' datasets, where FORCAR0460 other than 1 keeps a row out and an observation
// listed without text takes the first text cited.
TEST_P(Bloco0Referencias, Observacoes) {
    for (auto [codigo, texto] : {std::pair<const char*, Variant>{"OB1", "OBSERVACAO 1"},
                                 {"OB2", "OBSERVACAO 2"},
                                 {"OB5", Variant()},
                                 {"OB9", "NAO USADA"}})
        F().Linha("SPEDFIS0460", {{"CODIGOEMPRESA", 1}, {"CODIGOOBS", codigo}, {"DESCROBS", texto}});
    int seq = 0;
    for (const char* codigo : {"OB1", "OB5"})
        F().Linha("LCTOFISENTCOMPL", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CHAVELCTOFISENT", 1},
                                      {"SEQ", ++seq},
                                      {"DATALCTOFIS", Data(5, 3, 2024)},
                                      {"CODIGOOBS", codigo}});
    for (int chave : {1, 2})
        F().Linha("LCTOFISENTANEXORS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"CHAVELCTOFISENT", chave},
                                        {"SEQ", 1},
                                        {"DATALCTOFIS", Data(6, 3, 2024)},
                                        {"CODIGOANEXO", 1},
                                        {"TIPOANEXO", 14},
                                        {"CODIGOOBS", "OB2"}});
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    EXPECT_EQ(Linhas(*b0, "0460"),
              (std::vector<std::string>{"|0460|OB1|OBSERVACAO 1|", "|0460|OB2|OBSERVACAO 2|", "|0460|OB5||"}));

    auto c195 = DatasetBloco("CdsC195", {{"COD_OBS"}, {"TXT_COMPL"}, {"FORCAR0460", TFieldType::ftInteger}},
                             {{"OB3", "TEXTO 3", 0},
                              {"OB4", "TEXTO 4", 1},
                              {"OB1", "OUTRO TEXTO", 1},
                              {"OB5", "TEXTO 5", 1},
                              {"", "SEM CODIGO", 1}});
    b0->PopularCds0460(*c195, "COD_OBS", "TXT_COMPL");
    auto b460 = DatasetBloco("CdsB460", {{"COD_OBS"}, {"PROC"}}, {{"OB6", "PROCESSO 6"}});
    b0->PopularCds0460(*b460, "COD_OBS", "PROC");
    EXPECT_EQ(Linhas(*b0, "0460"),
              (std::vector<std::string>{"|0460|OB1|OBSERVACAO 1|", "|0460|OB2|OBSERVACAO 2|", "|0460|OB4|TEXTO 4|",
                                        "|0460|OB5|TEXTO 5|", "|0460|OB6|PROCESSO 6|"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco0Referencias, KDOX_DB_DRIVERS);

} // namespace
