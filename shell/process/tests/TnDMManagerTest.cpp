#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

// Counts constructions, set-ups and destructions so tests can see when an instance really goes.
struct Contadores {
    int criados = 0, configurados = 0, destruidos = 0;
    std::string nomeNaConfiguracao;
};

class TkTesteModulo : public TnDataModule {
public:
    static inline Contadores* contadores = nullptr;
    explicit TkTesteModulo(Session& s) : TnDataModule(s) {
        if (contadores)
            ++contadores->criados;
    }
    ~TkTesteModulo() override {
        if (contadores)
            ++contadores->destruidos;
    }
    void DataModuleCreate() override {
        if (contadores) {
            ++contadores->configurados;
            contadores->nomeNaConfiguracao = Name();
        }
    }
};

class TkTesteFalhaAoCriar : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
    void DataModuleCreate() override { throw Exception("falhou"); }
};

class ProcessManager : public ::testing::Test {
protected:
    void SetUp() override {
        TkTesteModulo::contadores = &cont;
        nRegisterClass<TkTesteModulo>(t.registry, "TkTesteModulo");
        nRegisterClass<TkTesteFalhaAoCriar>(t.registry, "TkTesteFalhaAoCriar");
    }
    void TearDown() override {
        t.session.reset();
        TkTesteModulo::contadores = nullptr;
    }
    TnDMManager& M() { return t.S().DMs(); }
    Contadores cont;
    teste::SessaoTeste t;
};

TEST_F(ProcessManager, NamesInstancesAfterClassWithoutLeadingTPlusSuffix) {
    struct Caso {
        const char* classe;
        const char* sufixo;
        const char* nome;
    };
    const Caso casos[] = {
        {"TkTesteModulo", "", "kTesteModulo"},
        {"tktestemodulo", "X1", "kTesteModuloX1"}, // the registered spelling names the instance
        {"TKTESTEMODULO", "_2", "kTesteModulo_2"},
    };
    for (const auto& c : casos) {
        auto dm = M().CriarDM(c.classe, nullptr, c.sufixo);
        ASSERT_NE(dm, nullptr) << c.classe;
        EXPECT_EQ(dm->Name(), c.nome);
        EXPECT_EQ(dm->ClassName(), "TkTesteModulo");
        EXPECT_EQ(M().FindDM(UpperCase(c.nome)), dm) << "lookup by name ignores case";
    }
    EXPECT_EQ(M().Nomes(), (std::vector<std::string>{"kTesteModulo", "kTesteModulo_2", "kTesteModuloX1"}));
    EXPECT_EQ(cont.configurados, 3);
    EXPECT_EQ(cont.nomeNaConfiguracao, "kTesteModulo_2") << "named before DataModuleCreate";
}

TEST_F(ProcessManager, UnknownClassGivesNullAndADebugLine) {
    EXPECT_EQ(M().CriarDM("TkNaoRegistrada"), nullptr);
    EXPECT_EQ(M().Count(), 0u);
    std::ifstream f(t.S().Logs().Caminho("debug"));
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_NE(ss.str().find("TkNaoRegistrada"), std::string::npos);
}

TEST_F(ProcessManager, SecondLiveInstanceOfTheSameNameRaises) {
    auto a = M().CriarDM("TkTesteModulo", nullptr, "A");
    EXPECT_THROW(M().CriarDM("tktestemodulo", nullptr, "a"), Exception);
    EXPECT_EQ(cont.criados, 1) << "nothing is built for a clashing name";
    EXPECT_NE(M().CriarDM("TkTesteModulo", nullptr, "B"), nullptr);
    EXPECT_EQ(M().FindDM("kTesteModuloA"), a);
}

TEST_F(ProcessManager, DestruirDMFreesTheInstanceAndTheName) {
    M().CriarDM("TkTesteModulo", nullptr, "S");
    M().DestruirDM("TKTESTEMODULO", "S");
    EXPECT_EQ(cont.destruidos, 1);
    EXPECT_EQ(M().FindDM("kTesteModuloS"), nullptr);
    EXPECT_NO_THROW(M().DestruirDM("TkTesteModulo", "S")); // none left: no-op
    EXPECT_NO_THROW(M().DestruirDM("TkNaoRegistrada"));
    EXPECT_NE(M().CriarDM("TkTesteModulo", nullptr, "S"), nullptr) << "the name is free again";
}

TEST_F(ProcessManager, AHolderKeepsTheObjectAliveAfterItIsLetGo) {
    auto dm = M().CriarDM("TkTesteModulo");
    M().DestruirDM("TkTesteModulo");
    EXPECT_EQ(cont.destruidos, 0);
    EXPECT_EQ(M().FindDM("kTesteModulo"), nullptr);
    dm.reset();
    EXPECT_EQ(cont.destruidos, 1);

    auto outro = M().CriarDM("TkTesteModulo");
    M().Liberar(outro);
    EXPECT_EQ(outro, nullptr);
    EXPECT_EQ(cont.destruidos, 2);
    EXPECT_EQ(M().Count(), 0u);
}

TEST_F(ProcessManager, FailedSetUpKeepsNothing) {
    EXPECT_THROW(M().CriarDM("TkTesteFalhaAoCriar"), Exception);
    EXPECT_EQ(M().FindDM("kTesteFalhaAoCriar"), nullptr);
    EXPECT_EQ(M().Count(), 0u);
}

TEST_F(ProcessManager, ModulesCreateOthersThroughTheirSessionAndGoWithIt) {
    auto pai = M().CriarDM("TkTesteModulo", nullptr, "Pai");
    TnAction acao{.Caption = "Processos", .Name = "actTkTesteModulo", .ClassName = "TkTesteModulo"};
    auto filho = pai->CriarDM("TkTesteModulo", &acao, "Filho");
    ASSERT_NE(filho, nullptr);
    ASSERT_NE(filho->Action(), nullptr);
    EXPECT_EQ(filho->Action()->Caption, "Processos");
    EXPECT_EQ(pai->Action(), nullptr);
    EXPECT_EQ(filho->FindDM("kTesteModuloPai"), pai);
    EXPECT_EQ(pai->CriarDM("TkNaoRegistrada"), nullptr);
    pai.reset();
    filho.reset();
    t.session.reset();
    EXPECT_EQ(cont.destruidos, 2) << "the Session lets go of every live module";
}

TEST(ProcessComponents, FoundByNameIgnoringCase) {
    teste::SessaoTeste t;
    TnDataModule dm(t.S());
    auto a = std::make_shared<TObject>();
    dm.RegistrarComponente("CdsC100", a);
    EXPECT_EQ(dm.FindComponent("cdsc100"), a);
    EXPECT_EQ(dm.FindComponent("CdsC170"), nullptr);
    EXPECT_THROW(dm.RegistrarComponente("CDSC100", std::make_shared<TObject>()), Exception);
    EXPECT_THROW(dm.RegistrarComponente("CdsNulo", nullptr), Exception);
    dm.RemoverComponente("CDSc100");
    EXPECT_EQ(dm.FindComponent("CdsC100"), nullptr);
}

} // namespace
} // namespace ks
