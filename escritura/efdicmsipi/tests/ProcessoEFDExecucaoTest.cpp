// The EFD process's run over stand-in block modules: which blocks it creates and in what order, what it hands each
// one, the apuração test, the transactions, the release of the modules on failure, the collection calls on block 0
// and the pruning. Block 9's stand-in stops the run (it fails on purpose) where the file would be written, so these
// tests see the state right before the counts and the writer.
#include <algorithm>
#include <fstream>
#include <set>

#include "shell/process/TnAction.h"

#include "escritura/efdicmsipi/tests/ProcessoEFDTestSupport.h"

namespace {

using namespace kdox::teste;
using ks::TDateTime;

// Stand-ins for blocks 0, B, G, H, K and 9; no module for C, D, E and 1 unless a test registers one.
class ProcessoEFDExecucao : public ProcessoEFDTeste {
protected:
    void SetUp() override {
        ProcessoEFDTeste::SetUp();
        if (IsSkipped())
            return;
        TFixtureEFD(Conn()).Esquema().Empresa();
    }
    void Apuracao(TDateTime inicio) {
        if (!ExisteLinha(Conn(), "select 1 from PERIODOAPURADOFIS where DATAINICIAL = :pInicio", {inicio}))
            TFixtureEFD(Conn()).Apuracao(inicio, inicio.EndOfMonth());
    }

    // Runs and expects block 9's stand-in to stop the run.
    void RodarAteBloco9(const std::map<std::string, std::string>& painel) {
        falsos_.falharEm = "9";
        try {
            Rodar(painel);
            ADD_FAILURE() << "a execução devia parar no bloco 9";
        } catch (const ks::Exception& e) {
            EXPECT_STREQ(e.what(), "falha no bloco 9");
        }
    }

    // The collection calls on block 0 whose text starts with `prefixo`, without the values seen.
    std::vector<std::string> Chamadas(const std::string& prefixo) const {
        std::vector<std::string> r;
        for (const auto& c : falsos_.chamadasBloco0)
            if (c.rfind(prefixo, 0) == 0)
                r.push_back(c.substr(0, c.find(" [")));
        return r;
    }
};

TEST_P(ProcessoEFDExecucao, BlocksRunInOrderBehindTheirHeadings) {
    Falsos("0BGHK9");
    Apuracao(Data(1, 1, 2016));
    RodarAteBloco9(Painel(Data(1, 1, 2016)));

    EXPECT_EQ(falsos_.criados, (std::vector<std::string>{"0", "B", "G", "H", "K", "9"}));
    // Blocks B, G and 0 write to the process's tree; E, H, K and 9 keep their own. A block without a module says
    // so, so that nobody takes the file for a complete one.
    const std::vector<std::string> esperado = {
        "4:0  -  Produtos que não possui NCM informada.",
        "1:Bloco E não gerado: módulo TkDoxDPGerarSPEDFisV1bE não disponível",
        "4:B  -  Escrituração e Apuração do ISS",
        "1:executou B",
        "4:C  -  Notas/Documentos Fiscais",
        "1:Bloco C não gerado: módulo TkDoxDPGerarSPEDFisV1bC não disponível",
        "4:D  -  Documentos de Fretes",
        "1:Bloco D não gerado: módulo TkDoxDPGerarSPEDFisV1bD não disponível",
        "4:G  -  CIAP - Crédito de ICMS do Ativo Permanente",
        "1:executou G",
        "4:H  -  Inventário / Estoques",
        "4:K  -  Controle da Produção e Estoque",
        "4:1  -  Exportações",
        "1:Bloco 1 não gerado: módulo TkDoxDPGerarSPEDFisV1b1 não disponível",
        "4:0  -  Dados Inciais / Auxiliares",
        "1:executou 0",
        "4:9  -  Totalizações / Controles",
    };
    EXPECT_EQ(Raizes(), esperado);
    // Block 0 builds 0000 outside any transaction, and runs the rest of its registers inside one.
    ASSERT_GE(falsos_.chamadasBloco0.size(), 2u);
    EXPECT_EQ(falsos_.chamadasBloco0[0], "0000");
    EXPECT_EQ(falsos_.chamadasBloco0[1], "Executar RO");
}

TEST_P(ProcessoEFDExecucao, DateGatesChooseBlocksGAndK) {
    Falsos("0BGHK9");
    struct Caso {
        TDateTime inicio;
        std::vector<std::string> criados;
    };
    const Caso casos[] = {
        {Data(31, 12, 2010), {"0", "B", "H", "9"}},
        {Data(1, 1, 2011), {"0", "B", "G", "H", "9"}},
        {Data(31, 12, 2015), {"0", "B", "G", "H", "9"}},
        {Data(1, 1, 2016), {"0", "B", "G", "H", "K", "9"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        Apuracao(c.inicio);
        falsos_.criados.clear();
        RodarAteBloco9(Painel(c.inicio));
        EXPECT_EQ(falsos_.criados, c.criados);
    }
}

TEST_P(ProcessoEFDExecucao, MissingApuracaoEndsWithTheMessageAndNoFile) {
    Falsos("0BGHK9");
    auto& p = Rodar(Painel(Data(1, 3, 2024))); // no apuração row for March: the run ends normally

    EXPECT_EQ(Raizes(), (std::vector<std::string>{
                            "4:0  -  Produtos que não possui NCM informada.",
                            "1:Bloco E não gerado: módulo TkDoxDPGerarSPEDFisV1bE não disponível",
                            "0:Processamento cancelado, é necessário efetuar a apuração estadual!",
                        }));
    EXPECT_TRUE(p.GetMsgTreeLista()->TemErro());
    EXPECT_EQ(falsos_.criados, std::vector<std::string>{"0"});
    EXPECT_TRUE(Arquivos().empty());
    EXPECT_EQ(p.PowerParam().Param("pNomeArquivo").AsString(), "");
    EXPECT_EQ(p.GetNomeArquivo(), "");
    // Every block module is let go; only the process itself is still alive.
    EXPECT_EQ(S().DMs().Count(), 1u);
    EXPECT_TRUE(p.Datasets().Todos().empty());
}

TEST_P(ProcessoEFDExecucao, BlocksReceiveTheRunValues) {
    Falsos("0BGHK9");
    Apuracao(Data(1, 3, 2024));
    auto painel = Painel(Data(1, 3, 2024));
    painel.insert_or_assign("pIndPerfil", "B");
    painel.insert_or_assign("pGerarBlocoG", "1");
    painel.insert_or_assign("pGerarBlocoB", "1");
    painel.insert_or_assign("pGerarBlocoK", "2");
    painel.insert_or_assign("pGerarBlocoH", "1");
    painel.insert_or_assign("pPeriodoH005", "29/02/2024");
    painel.insert_or_assign("pTipoDeclaracao", "1");
    painel.insert_or_assign("pCodigoContador", "7");
    painel.insert_or_assign("pGerarReg0210", "1");
    painel.insert_or_assign("pGerarReg0221", "1");
    painel.insert_or_assign("pSomenteBlocoE", "1");
    RodarAteBloco9(painel);

    struct Caso {
        std::string bloco;
        std::map<std::string, std::string> painel;
        bool ro, arvoreCompartilhada;
    };
    const std::map<std::string, std::string> comum = {
        {"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}};
    const Caso casos[] = {
        {"0",
         {{"pTipoDeclaracao", "1"},
          {"pIndPerfil", "B"},
          {"pCodigoContador", "7"},
          {"pGerarReg0300", "1"},
          {"pGerarReg0210", "1"},
          {"pGerarReg0221", "1"}},
         true,
         true},
        {"B", {{"pGerarBlocoBCompleto", "1"}}, true, true},
        {"G", {{"pGerarBlocoG", "1"}}, true, true},
        {"H", {{"pGerarBlocoH", "1"}, {"pPeriodoH005", "29/02/2024"}}, true, false},
        {"K", {{"pGerarBlocoKCompleto", "2"}}, true, false},
        {"9", {}, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("bloco " + c.bloco);
        ASSERT_TRUE(falsos_.vistos.count(c.bloco));
        const TVisto& v = falsos_.vistos.at(c.bloco);
        auto esperado = comum;
        esperado.insert(c.painel.begin(), c.painel.end());
        EXPECT_EQ(v.painel, esperado);
        EXPECT_EQ(v.emTransacaoRO, c.ro);
        EXPECT_EQ(v.arvoreCompartilhada, c.arvoreCompartilhada);
    }
    // Properties: the profile everywhere; the establishment's state and municipality as block 0 found them.
    for (const char* b : {"B", "G", "H", "K"}) {
        SCOPED_TRACE(b);
        EXPECT_EQ(falsos_.vistos.at(b).perfil, "B");
        EXPECT_EQ(falsos_.vistos.at(b).municPadrao, "3550308");
        EXPECT_EQ(falsos_.vistos.at(b).uf, "SP");
    }
}

TEST_P(ProcessoEFDExecucao, FailureInABlockRollsBackAndLetsEverythingGo) {
    Falsos("0BGHK9");
    Apuracao(Data(1, 3, 2024));
    for (const std::string bloco : {"B", "H", "0"}) {
        SCOPED_TRACE(bloco);
        falsos_.falharEm = bloco;
        EXPECT_THROW(
            {
                try {
                    Rodar(Painel(Data(1, 3, 2024)));
                } catch (const ks::Exception& e) {
                    EXPECT_EQ(std::string(e.what()), "falha no bloco " + bloco);
                    throw;
                }
            },
            ks::Exception);
        EXPECT_FALSE(S().Conexao().InTransactionRO(1));
        EXPECT_EQ(S().DMs().Count(), 1u);
        EXPECT_TRUE(Processo().Datasets().Todos().empty());
        EXPECT_TRUE(Arquivos().empty());
        for (const auto& r : Raizes())
            EXPECT_EQ(r.find("Tempo decorrido"), std::string::npos) << r;
    }
}

TEST_P(ProcessoEFDExecucao, MissingBlockZeroFailsTheRun) {
    Falsos("BGHK9");
    Apuracao(Data(1, 3, 2024));
    try {
        Rodar(Painel(Data(1, 3, 2024)));
        ADD_FAILURE() << "sem o bloco 0 não há arquivo";
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Bloco 0 não gerado: módulo TkDoxDPGerarSPEDFisV1b0 não disponível");
    }
    EXPECT_TRUE(falsos_.criados.empty());
}

// One row per dataset, the value in every field after REG.
TCdsFalso Cds(const std::string& nome, std::vector<std::string> campos, const std::string& valor = "v") {
    TCdsFalso c{nome, {"REG"}};
    c.campos.insert(c.campos.end(), campos.begin(), campos.end());
    std::vector<std::string> linha = {nome.substr(3, 4)};
    for (size_t i = 0; i < campos.size(); ++i)
        linha.push_back(valor);
    c.linhas.push_back(linha);
    return c;
}

TEST_P(ProcessoEFDExecucao, BlockKModeChoosesWhatBlockZeroCollects) {
    std::vector<TCdsFalso> k = {
        Cds("CdsK200", {"COD_ITEM", "COD_PART"}),
        Cds("CdsK210", {"COD_ITEM_ORI"}),
        Cds("CdsK215", {"COD_ITEM_DES"}),
        Cds("CdsK220", {"COD_ITEM_ORI", "COD_ITEM_DEST"}),
        Cds("CdsK230", {"COD_ITEM"}),
        Cds("CdsK235", {"COD_ITEM", "COD_COMPONENTE", "COD_INS_SUBST"}),
        Cds("CdsK250", {"COD_ITEM"}),
        Cds("CdsK255", {"COD_ITEM", "COD_INSUMO", "COD_INS_SUBST"}),
        Cds("CdsK260", {"COD_ITEM"}),
        Cds("CdsK265", {"COD_ITEM"}),
        Cds("CdsK270", {"COD_ITEM"}),
        Cds("CdsK275", {"COD_ITEM"}),
        Cds("CdsK280", {"COD_ITEM", "COD_PART"}),
        Cds("CdsK291", {"COD_ITEM"}),
        Cds("CdsK292", {"COD_ITEM"}),
        Cds("CdsK301", {"COD_ITEM"}),
        Cds("CdsK302", {"COD_ITEM"}),
    };
    Falsos("0BGHK9", {{"K", k}});
    Apuracao(Data(1, 3, 2024));

    const std::vector<std::string> sempre = {"0150 CdsK200.COD_PART", "0150 CdsK280.COD_PART", "0200 CdsK200.COD_ITEM"};
    const std::vector<std::string> completo = {
        "0200 CdsK210.COD_ITEM_ORI",   "0200 CdsK215.COD_ITEM_DES",  "0200 CdsK235.COD_ITEM",
        "0200 CdsK235.COD_COMPONENTE", "0200 CdsK235.COD_INS_SUBST", "0200 CdsK255.COD_ITEM",
        "0200 CdsK255.COD_INSUMO",     "0200 CdsK255.COD_INS_SUBST", "0200 CdsK260.COD_ITEM",
        "0200 CdsK265.COD_ITEM",       "0200 CdsK275.COD_ITEM",      "0200 CdsK292.COD_ITEM",
        "0200 CdsK302.COD_ITEM"};
    const std::vector<std::string> simplificado = {
        "0200 CdsK220.COD_ITEM_ORI", "0200 CdsK220.COD_ITEM_DEST", "0200 CdsK230.COD_ITEM", "0200 CdsK250.COD_ITEM",
        "0200 CdsK270.COD_ITEM",     "0200 CdsK291.COD_ITEM",      "0200 CdsK301.COD_ITEM"};
    auto juntar = [](std::initializer_list<const std::vector<std::string>*> partes) {
        std::vector<std::string> r;
        for (auto* p : partes)
            r.insert(r.end(), p->begin(), p->end());
        r.push_back("0200 CdsK280.COD_ITEM");
        return r;
    };
    struct Caso {
        const char* modo;
        std::vector<std::string> esperado;
    };
    const Caso casos[] = {
        {"0", juntar({&sempre})},
        {"1", juntar({&sempre, &completo, &simplificado})},
        {"2", juntar({&sempre, &simplificado})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("pGerarBlocoK ") + c.modo);
        falsos_.chamadasBloco0.clear();
        auto painel = Painel(Data(1, 3, 2024));
        painel.insert_or_assign("pGerarBlocoK", c.modo);
        RodarAteBloco9(painel);
        std::vector<std::string> k;
        for (const auto& ch : Chamadas("0"))
            if (ch.find("CdsK") != std::string::npos)
                k.push_back(ch);
        EXPECT_EQ(k, c.esperado);
    }
}

TEST_P(ProcessoEFDExecucao, PeriodGatesOfTheCollection) {
    Falsos(
        "0BGHK9",
        {{"B",
          {Cds("CdsB020", {"COD_PART", "COD_OBS"}), Cds("CdsB440", {"COD_PART"}), Cds("CdsB460", {"COD_OBS", "PROC"})}},
         {"G", {Cds("CdsG130", {"COD_PART"}), Cds("CdsG140", {"COD_ITEM"}), Cds("CdsG125", {"COD_IND_BEM"})}}});
    struct Caso {
        TDateTime inicio;
        const char* blocoB;
        std::vector<std::string> esperado;
    };
    const std::vector<std::string> g = {"0150 CdsG130.COD_PART", "0200 CdsG140.COD_ITEM", "0300 CdsG125.COD_IND_BEM"};
    auto com = [&](std::vector<std::string> antes, bool anterior2024 = false) {
        // Block B's participants and observations come right before G's participant; G's items come later.
        antes.insert(antes.end(), {g[0], g[1], g[2]});
        if (anterior2024)
            antes.push_back("0200Anterior2024");
        return antes;
    };
    const std::vector<std::string> b = {"0150 CdsB020.COD_PART", "0150 CdsB440.COD_PART", "0460 CdsB460.COD_OBS/PROC"};
    const Caso casos[] = {
        {Data(1, 1, 2019), "1", com(b)},        {Data(1, 12, 2018), "1", com({})}, {Data(1, 1, 2019), "0", com({})},
        {Data(1, 1, 2024), "0", com({}, true)}, {Data(2, 1, 2024), "0", com({})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString() + " B=" + c.blocoB);
        Apuracao(c.inicio);
        falsos_.chamadasBloco0.clear();
        auto painel = Painel(c.inicio);
        painel.insert_or_assign("pGerarBlocoB", c.blocoB);
        RodarAteBloco9(painel);
        std::vector<std::string> vistas;
        for (const auto& ch : Chamadas("0"))
            if (ch.find("CdsB") != std::string::npos || ch.find("CdsG") != std::string::npos ||
                ch == "0200Anterior2024")
                vistas.push_back(ch);
        EXPECT_EQ(vistas, c.esperado);
    }
}

TEST_P(ProcessoEFDExecucao, CollectionReadsEveryPartFile) {
    TCdsFalso c100{"CdsC100", {"REG", "COD_PART"}};
    c100.partes = {{{"C100", "100"}, {"C100", "101"}}, {{"C100", "102"}}};
    TCdsFalso c170{"CdsC170", {"REG", "COD_ITEM_BUSCA_HIST"}};
    c170.partes = {{{"C170", "P1"}}, {{"C170", "P2"}}, {{"C170", "P3"}}};
    TCdsFalso c195{"CdsC195", {"REG", "COD_OBS", "TXT_COMPL"}};
    c195.linhas = {{"C195", "OBS1", "texto"}};      // rows never paged are read as they are
    TCdsFalso c113{"CdsC113", {"REG", "COD_PART"}}; // paged dataset with no part and no row: no call
    Falsos("0BGHK9");
    RegistrarFalso(Registro(), falsos_, "C", {}, {c100, c170, c195, c113});
    Apuracao(Data(1, 3, 2024));
    RodarAteBloco9(Painel(Data(1, 3, 2024)));

    std::vector<std::string> c;
    for (const auto& ch : falsos_.chamadasBloco0)
        if (ch.find("CdsC") != std::string::npos)
            c.push_back(ch);
    EXPECT_EQ(c, (std::vector<std::string>{
                     "0150 CdsC100.COD_PART [100,101]",
                     "0150 CdsC100.COD_PART [102]",
                     "0460 CdsC195.COD_OBS/TXT_COMPL [OBS1]",
                     "0200 CdsC170.COD_ITEM_BUSCA_HIST [P1]",
                     "0200 CdsC170.COD_ITEM_BUSCA_HIST [P2]",
                     "0200 CdsC170.COD_ITEM_BUSCA_HIST [P3]",
                     "0400 CdsC170. [P1]",
                     "0400 CdsC170. [P2]",
                     "0400 CdsC170. [P3]",
                 }));
}

// The values of the first field after REG of a dataset as it was when the run stopped.
std::vector<std::string> Valores(TRegistroFalsos& f, const std::string& nome) {
    std::vector<std::string> r;
    auto& ds = *f.copias.at(nome);
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back(ds.Fields(1).AsString());
    return r;
}

TEST_P(ProcessoEFDExecucao, RowsNobodyRefersToArePruned) {
    auto linhas = [](const char* reg, std::vector<std::string> valores) {
        std::vector<std::vector<std::string>> r;
        for (auto& v : valores)
            r.push_back({reg, v});
        return r;
    };
    std::vector<TCdsFalso> bloco0 = {
        {"Cds0450", {"REG", "COD_INF"}, linhas("0450", {"1", "2", "3"})},
        {"Cds0460", {"REG", "COD_OBS"}, linhas("0460", {"A", "B", "C", "D"})},
        {"Cds0200", {"REG", "COD_ITEM"}, linhas("0200", {"P1"})},
        {"Cds0205", {"REG", "COD_ITEM"}, linhas("0205", {"P0", "P1", "P9"})},
    };
    TCdsFalso c110{"CdsC110", {"REG", "COD_INF"}};
    c110.partes = {linhas("C110", {"1"}), linhas("C110", {"3"})};
    TCdsFalso c190{"CdsC190", {"REG", "COD_OBS"}, linhas("C190", {"A"})};
    TCdsFalso c195{"CdsC195", {"REG", "COD_OBS", "TXT_COMPL"}};
    c195.partes = {{{"C195", "X", "t"}}, {{"C195", "B", "t"}}};
    // C176 complements: kept when their document and side have a C170 item in some part, or when not marked.
    TCdsFalso c170{"CdsC170", {"REG", "CHAVELCTOFIS", "IND_OPER", "NUM_ITEM"}};
    c170.partes = {{{"C170", "10", "0", "1"}}, {{"C170", "20", "1", "1"}}};
    TCdsFalso c176{"CdsC176",
                   {"REG", "CHAVELCTOFIS", "IND_OPER", "Remover"},
                   {{"C176", "10", "0", "True"},
                    {"C176", "20", "0", "True"},
                    {"C176", "20", "1", "True"},
                    {"C176", "30", "1", "True"},
                    {"C176", "40", "1", "False"}}};
    Falsos("0BGHK9", {{"0", bloco0}});
    RegistrarFalso(Registro(), falsos_, "C", {}, {c110, c190, c195, c170, c176});

    struct Caso {
        TDateTime inicio;
        std::vector<std::string> obs; // 0460 that stays
    };
    // C190 refers to 0460 only in periods starting after 2009.
    const Caso casos[] = {{Data(1, 1, 2010), {"A", "B"}}, {Data(31, 12, 2009), {"B"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        Apuracao(c.inicio);
        RodarAteBloco9(Painel(c.inicio));
        EXPECT_EQ(Valores(falsos_, "Cds0450"), (std::vector<std::string>{"1", "3"}));
        EXPECT_EQ(Valores(falsos_, "Cds0460"), c.obs);
        EXPECT_EQ(Valores(falsos_, "Cds0205"), std::vector<std::string>{"P1"});
        std::vector<std::string> c176;
        auto& ds = *falsos_.copias.at("CdsC176");
        for (ds.First(); !ds.Eof(); ds.Next())
            c176.push_back(ds.FieldByName("CHAVELCTOFIS").AsString() + "/" + ds.FieldByName("IND_OPER").AsString());
        EXPECT_EQ(c176, (std::vector<std::string>{"10/0", "20/1", "40/1"}));
        // The referring datasets get their index back.
        EXPECT_EQ(falsos_.copias.at("CdsC190")->IndexFieldNames(), "");
    }
}

TEST_P(ProcessoEFDExecucao, WithoutReferringDatasetsEveryPrunedRowGoes) {
    std::vector<TCdsFalso> bloco0 = {
        {"Cds0450", {"REG", "COD_INF"}, {{"0450", "1"}}},
        {"Cds0460", {"REG", "COD_OBS"}, {{"0460", "A"}}},
        {"Cds0205", {"REG", "COD_ITEM"}, {{"0205", "P1"}}},
    };
    Falsos("0BGHK9", {{"0", bloco0}});
    Apuracao(Data(1, 3, 2024));
    RodarAteBloco9(Painel(Data(1, 3, 2024)));
    for (const char* nome : {"Cds0450", "Cds0460", "Cds0205"})
        EXPECT_TRUE(Valores(falsos_, nome).empty()) << nome;
}

TEST_P(ProcessoEFDExecucao, RequiredPanelItemsAreCheckedBeforeAnyBlock) {
    Falsos("0BGHK9");
    Apuracao(Data(1, 3, 2024));
    for (const char* alias : {"pArquivo", "pGerarPISCOFINS", "pPeriodoH005", "pIndPerfil"}) {
        SCOPED_TRACE(alias);
        auto painel = Painel(Data(1, 3, 2024));
        painel.insert_or_assign(alias, "");
        falsos_.criados.clear();
        try {
            Rodar(painel);
            ADD_FAILURE() << "faltou o parâmetro obrigatório";
        } catch (const ks::EnParam& e) {
            EXPECT_EQ(e.Alias(), alias);
        }
        EXPECT_TRUE(falsos_.criados.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoEFDExecucao, KDOX_DB_DRIVERS);

TEST(ProcessoEFDMenu, EntryOnlyForModulesFourAndNine) {
    struct Caso {
        std::initializer_list<int> modulos;
        bool entrada;
    };
    const Caso casos[] = {{{ks::kTal}, true}, {{ks::kDox}, true}, {{ks::kOrn, ks::kLed, ks::kVor}, false}};
    for (const auto& c : casos) {
        ks::TnActionList lista;
        kdox::TkDoxDPGerarSPEDFisv1::GerarPrincAction(lista, ks::PerModulos(c.modulos));
        ASSERT_EQ(lista.Count(), c.entrada ? 1u : 0u);
        if (!c.entrada)
            continue;
        EXPECT_EQ(lista[0].Category, "Arquivos \\ Federais");
        EXPECT_EQ(lista[0].Caption, "Processos");
        EXPECT_EQ(lista[0].Name, "actTkDoxDPGerarSPEDFisv1");
        EXPECT_EQ(lista[0].ClassName, "TkDoxDPGerarSPEDFisv1");
        EXPECT_FALSE(lista[0].ControlaDireito);
    }
}

TEST(ProcessoEFDDestino, PreparesTheFolderAndRefusesReadOnlyFiles) {
    namespace fs = std::filesystem;
    ks::teste::PastaTemp pasta;
    const fs::path base = pasta.Path();
    std::ofstream(base / "somente.SPED") << "x";
    fs::permissions(base / "somente.SPED", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::ofstream(base / "arquivo") << "x";
    std::ofstream(base / "existente.SPED") << "x";

    struct Caso {
        fs::path nome;
        std::string esperado; // the path returned, or the message raised
        bool falha;
    };
    const Caso casos[] = {
        {base / "nova" / "sub" / "SPED_1", (base / "nova" / "sub" / "SPED_1.SPED").string(), false},
        {base / "com.extensao", (base / "com.extensao").string(), false},
        {base / "existente.SPED", (base / "existente.SPED").string(), false},
        {base / "somente.SPED", "Arquivo de destino somente leitura: " + (base / "somente.SPED").string(), true},
        {base / "arquivo" / "dentro", "Diretório de destino inválido: " + (base / "arquivo").string(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.string());
        try {
            const auto r = kdox::TkDoxDPGerarSPEDFisv1::PrepararArquivoDestino(c.nome, ".SPED");
            EXPECT_FALSE(c.falha);
            EXPECT_EQ(r.string(), c.esperado);
            EXPECT_TRUE(fs::is_directory(r.parent_path()));
        } catch (const ks::Exception& e) {
            EXPECT_TRUE(c.falha);
            EXPECT_EQ(e.what(), c.esperado);
        }
    }
    // An existing file is left as it is: the writer replaces it only once its run completes.
    std::ifstream in(base / "existente.SPED");
    std::string conteudo;
    in >> conteudo;
    EXPECT_EQ(conteudo, "x");
}

} // namespace
