#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

// A process with a small panel in the manner of the real ones, counting its checks.
class TkTesteProcesso : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    int validacoes = 0, execucoes = 0;

    void DataModuleCreate() override {
        TnDMPowerParam::DataModuleCreate();
        SetMsgTreeExibir(true);
        auto& p = PowerParam();
        p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa", .obrigatorio = true});
        p.Add({.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .obrigatorio = true});
        p.Add({.alias = "pGerarBlocoH",
               .caption = "Gera Registro de Inventário",
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .obrigatorio = true});
        p.Add({.alias = "pVersaoLayout",
               .caption = "Versão do Layout",
               .valores = "Versão 1=1",
               .obrigatorio = true,
               .oculto = true});
        p.Add({.alias = "pSenha", .caption = "Senha", .secreto = true});
    }
    void ValidarDado() override {
        ++validacoes;
        TnDMPowerParam::ValidarDado();
    }
    void Executar() override {
        TnDMPowerParam::Executar();
        ++execucoes;
    }
};

class ProcessRun : public ::testing::Test {
protected:
    void SetUp() override { nRegisterClass<TkTesteProcesso>(t.registry, "TkTesteProcesso"); }
    std::shared_ptr<TkTesteProcesso> Criar(std::string_view sufixo = {}) {
        return std::dynamic_pointer_cast<TkTesteProcesso>(t.S().DMs().CriarDM("TkTesteProcesso", nullptr, sufixo));
    }
    teste::SessaoTeste t;
};

TEST_F(ProcessRun, MissingRequiredItemRaisesEnParamNamingIt) {
    struct Caso {
        const char* empresa;
        const char* data;
        const char* aliasEsperado; // empty: passes
        const char* texto;
    };
    const Caso casos[] = {
        {"", "01/01/2024", "pCodigoEmpresa", "Código da Empresa deve ser informado(a)."},
        {"1", "", "pDataInicial", "Data Inicial deve ser informado(a)."},
        {"  ", "", "pCodigoEmpresa", "Código da Empresa deve ser informado(a)."}, // first in panel order
        {"1", "01/01/2024", "", ""}, // the hidden required pVersaoLayout is not checked
    };
    for (const auto& c : casos) {
        auto p = Criar();
        p->PowerParam().Param("pCodigoEmpresa").SetValue(c.empresa);
        p->PowerParam().Param("pDataInicial").SetValue(c.data);
        if (*c.aliasEsperado == '\0') {
            EXPECT_NO_THROW(p->Executar());
        } else {
            try {
                p->Executar();
                ADD_FAILURE() << "no exception for " << c.aliasEsperado;
            } catch (const EnParam& e) {
                EXPECT_EQ(e.Alias(), c.aliasEsperado);
                EXPECT_STREQ(e.what(), c.texto);
            }
        }
        t.S().DMs().DestruirDM("TkTesteProcesso");
    }
}

TEST_F(ProcessRun, EachExecutarChecksThePanelOnce) {
    auto p = Criar();
    p->PowerParam().Param("pCodigoEmpresa").SetAsInteger(1);
    p->PowerParam().Param("pDataInicial").SetAsDate(TDateTime::EncodeDate(2024, 1, 1));

    p->Executar();
    EXPECT_EQ(p->validacoes, 1) << "Executar alone checks";

    p->Validar();
    p->Executar();
    EXPECT_EQ(p->validacoes, 2) << "the shell's check is not repeated by Executar";

    p->Executar();
    EXPECT_EQ(p->validacoes, 3) << "a second run of the same instance checks again";

    p->Validar();
    p->PowerParam().Param("pCodigoEmpresa").SetValue("");
    EXPECT_THROW(p->Executar(), EnParam) << "a value written after the check is checked";
    EXPECT_EQ(p->validacoes, 4) << "the panel's own checks refuse it before the process's";
    EXPECT_EQ(p->execucoes, 3);
}

// A process that overrides ValidarDado without calling its parent still gets the panel's checks, before its own,
// whether the run goes through the shell's check or straight to Executar.
class TkProcessoSemHeranca : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    int validacoes = 0;
    void DataModuleCreate() override {
        PowerParam().Add({.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA"});
    }
    void ValidarDado() override { ++validacoes; }
};

TEST_F(ProcessRun, PanelChecksDoNotDependOnTheOverrideCallingItsParent) {
    nRegisterClass<TkProcessoSemHeranca>(t.registry, "TkProcessoSemHeranca");
    auto p = std::dynamic_pointer_cast<TkProcessoSemHeranca>(t.S().DMs().CriarDM("TkProcessoSemHeranca"));
    ASSERT_TRUE(p);
    p->PowerParam().Param("pDataFinal").SetValue("2024-03-31");
    for (const auto& rodar : std::vector<std::function<void()>>{[&] { p->Validar(); }, [&] { p->Executar(); }}) {
        try {
            rodar();
            ADD_FAILURE() << "accepted";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.Alias(), "pDataFinal");
        }
    }
    EXPECT_EQ(p->validacoes, 0) << "the process's own checks never see a malformed value";
    p->PowerParam().Param("pDataFinal").SetValue("31/03/2024");
    EXPECT_NO_THROW(p->Executar());
    EXPECT_EQ(p->validacoes, 1);
}

TEST_F(ProcessRun, ParamReadsTheItemText) {
    auto p = Criar();
    EXPECT_EQ(p->Param("pgerarblocoh"), "0");
    EXPECT_THROW(p->Param("pNaoExiste"), EnParam);
    EXPECT_TRUE(p->GetMsgTreeExibir());
}

TEST_F(ProcessRun, ModulesShareOneMessageTree) {
    auto processo = Criar("Processo");
    auto bloco = Criar("Bloco");
    ASSERT_NE(processo->GetMsgTreeLista(), bloco->GetMsgTreeLista()) << "each starts with its own tree";

    TnMsgTreeNode* grupo = processo->MsgTree(nullptr, "C  -  Notas/Documentos Fiscais", kMsgGrupo);
    bloco->GuardarMsgTreeLista(processo->GetMsgTreeLista());
    bloco->MsgTree(grupo, "Documento sem itens", kMsgErro);
    bloco->ControleMensagem().AddAviso("Aviso do bloco");

    const auto& tree = *processo->GetMsgTreeLista();
    ASSERT_EQ(tree.Raizes().size(), 2u);
    ASSERT_EQ(tree.Raizes()[0]->Filhos().size(), 1u);
    EXPECT_EQ(tree.Raizes()[0]->Filhos()[0]->Texto(), "Documento sem itens");
    EXPECT_EQ(tree.Raizes()[1]->Tipo(), kMsgAviso);
    EXPECT_TRUE(tree.TemErro());

    bloco->GuardarMsgTreeLista(nullptr);
    bloco->MsgTree(nullptr, "separado", kMsgErro);
    EXPECT_EQ(tree.Count(), 3u) << "a fresh tree no longer feeds the shared one";
    EXPECT_EQ(bloco->GetMsgTreeLista()->Count(), 1u);
}

TEST_F(ProcessRun, SecretValuesNeverReachTheTreeOrTheLogs) {
    auto p = Criar();
    p->PowerParam().Param("pSenha").SetValue("Tr0ub4dor");
    auto* no = p->MsgTree(nullptr, "Falha de login com Tr0ub4dor", kMsgErro);
    EXPECT_EQ(no->Texto(), "Falha de login com ****");
    p->LogarTempo("senha Tr0ub4dor");
    t.S().Logs().GravarLog("layout", "x Tr0ub4dor y");
    for (const char* log : {"tempo", "layout"}) {
        std::ifstream f(t.S().Logs().Caminho(log));
        std::stringstream ss;
        ss << f.rdbuf();
        EXPECT_EQ(ss.str().find("Tr0ub4dor"), std::string::npos) << log;
        EXPECT_NE(ss.str().find("****"), std::string::npos) << log;
    }
}

TEST(ProcessTime, ElapsedTextIsHoursMinutesSeconds) {
    using std::chrono::milliseconds;
    const std::pair<int64_t, const char*> casos[] = {{0, "00:00:00"},          {999, "00:00:00"},
                                                     {65'000, "00:01:05"},     {3'661'999, "01:01:01"},
                                                     {90'000'000, "25:00:00"}, {-5, "00:00:00"}};
    for (const auto& [ms, texto] : casos)
        EXPECT_EQ(TnDMPowerParam::FormatarTempo(milliseconds(ms)), texto) << ms;
}

} // namespace
} // namespace ks
