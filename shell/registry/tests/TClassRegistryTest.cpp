#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/process/Session.h"
#include "shell/process/TnDataModule.h"
#include "shell/registry/TClassRegistry.h"

namespace ks {
namespace {

class TkTesteSemMenu : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

class TkTesteComMenu : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
    static void GerarPrincAction(TnActionList& l, const TnPerModulos& m) {
        if (TnAction* a = ks::GerarPrincAction(l, m, {kTal, kDox}, "Arquivos \\ Federais", "Processos",
                                               "TkTesteComMenu", -1, PegarVerificaSelecao()))
            a->DadoAdicional = "ICMS/RS";
    }
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa;CodigoEstab"; }
};

TEST(RegistryLookup, FindsIgnoringCaseAndReturnsNullForUnknown) {
    TClassRegistry r;
    nRegisterClass<TkTesteSemMenu>(r, "TkTesteSemMenu");
    for (const char* nome : {"TkTesteSemMenu", "tktestesemmenu", "TKTESTESEMMENU", "tKtEsTeSeMmEnU"}) {
        const TClassInfo* info = r.Encontrar(nome);
        ASSERT_NE(info, nullptr) << nome;
        EXPECT_EQ(info->nome, "TkTesteSemMenu") << "the registered spelling is kept";
    }
    for (const char* nome : {"", "TkTeste", "TkTesteSemMenuX", "kTesteSemMenu"})
        EXPECT_EQ(r.Encontrar(nome), nullptr) << nome;
}

TEST(RegistryLookup, DuplicateNamesRaiseWhateverTheirCase) {
    TClassRegistry r;
    nRegisterClass<TkTesteSemMenu>(r, "TkTesteSemMenu");
    EXPECT_THROW(nRegisterClass<TkTesteSemMenu>(r, "TkTesteSemMenu"), Exception);
    EXPECT_THROW(nRegisterClass<TkTesteComMenu>(r, "TKTESTESEMMENU"), Exception);
    EXPECT_THROW(r.Registrar(TClassInfo{.nome = "", .criar = [](Session&) { return nullptr; }}), Exception);
    EXPECT_THROW(r.Registrar(TClassInfo{.nome = "TkSemFabrica"}), Exception);
    // The first registration survives the failed ones.
    EXPECT_FALSE(r.Encontrar("TkTesteSemMenu")->gerarPrincAction);
}

TEST(RegistryLookup, RemovedClassesAreGoneAndTheirNameIsFreeAgain) {
    TClassRegistry r;
    nRegisterClass<TkTesteSemMenu>(r, "TkTesteSemMenu");
    nUnRegisterClass(r, "TKTESTESEMMENU");
    EXPECT_EQ(r.Encontrar("TkTesteSemMenu"), nullptr);
    nUnRegisterClass(r, "TkNuncaRegistrada");
    EXPECT_NO_THROW(nRegisterClass<TkTesteComMenu>(r, "TkTesteSemMenu"));
}

TEST(RegistryLookup, ListsEveryClassSortedIgnoringCase) {
    TClassRegistry r;
    for (const char* nome : {"TkB", "tka", "TkC", "TKAA"})
        nRegisterClass<TkTesteSemMenu>(r, nome);
    std::vector<std::string> nomes;
    for (const TClassInfo* i : r.Todas())
        nomes.push_back(i->nome);
    EXPECT_EQ(nomes, (std::vector<std::string>{"tka", "TKAA", "TkB", "TkC"}));
}

TEST(RegistryLookup, GlobalIsOneInstance) {
    EXPECT_EQ(&TClassRegistry::Global(), &TClassRegistry::Global());
}

TEST(RegistryClassMethods, RecordedOnlyWhenTheClassDeclaresThem) {
    TClassRegistry r;
    nRegisterClass<TkTesteSemMenu>(r, "TkTesteSemMenu");
    nRegisterClass<TkTesteComMenu>(r, "TkTesteComMenu");
    const TClassInfo* sem = r.Encontrar("TkTesteSemMenu");
    EXPECT_FALSE(sem->gerarPrincAction);
    EXPECT_FALSE(sem->pegarVerificaSelecao);

    const TClassInfo* com = r.Encontrar("TkTesteComMenu");
    ASSERT_TRUE(com->gerarPrincAction);
    ASSERT_TRUE(com->pegarVerificaSelecao);
    EXPECT_EQ(com->pegarVerificaSelecao(), "CodigoEmpresa;CodigoEstab");

    TnActionList l;
    com->gerarPrincAction(l, PerModulos({kDox}));
    ASSERT_EQ(l.Count(), 1u);
    EXPECT_EQ(l[0].Name, "actTkTesteComMenu");
    EXPECT_EQ(l[0].ClassName, "TkTesteComMenu");
    EXPECT_EQ(l[0].Category, "Arquivos \\ Federais");
    EXPECT_EQ(l[0].Caption, "Processos");
    EXPECT_EQ(l[0].VerificaSelecao, "CodigoEmpresa;CodigoEstab");
    EXPECT_EQ(l[0].DadoAdicional, "ICMS/RS");
    EXPECT_EQ(l[0].MenuIndex, -1);
    EXPECT_FALSE(l[0].ControlaDireito);
    EXPECT_EQ(l.Find("ACTTKTESTECOMMENU"), &l[0]);
    EXPECT_EQ(l.Find("actOutra"), nullptr);
}

TEST(RegistryMenu, OneEntryWhenAnyOfTheMenuModulesIsInTheSet) {
    struct Caso {
        TnPerModulos modulos;
        size_t entradas;
    };
    const Caso casos[] = {
        {PerModulos({}), 0},         {PerModulos({kOrn, kLed, kVor}), 0}, {PerModulos({kTal}), 1},
        {PerModulos({kDox}), 1},     {PerModulos({kTal, kDox}), 1},       {PerModulos({kOrn, kDox, 191}), 1},
        {PerModulos({5, 8, 10}), 0}, // neighbours of 4 and 9
    };
    for (const auto& c : casos) {
        TnActionList l;
        TkTesteComMenu::GerarPrincAction(l, c.modulos);
        EXPECT_EQ(l.Count(), c.entradas) << c.modulos.to_string().substr(150);
    }
}

TEST(RegistryMenu, ModuleOrdinalsAreBitsOfTheSet) {
    EXPECT_EQ(PerModulos({kTal}).to_ulong(), 16u);
    EXPECT_EQ(PerModulos({kDox}).to_ulong(), 512u);
    EXPECT_THROW(PerModulos({192}), Exception);
    EXPECT_THROW(PerModulos({-1}), Exception);
}

} // namespace
} // namespace ks
