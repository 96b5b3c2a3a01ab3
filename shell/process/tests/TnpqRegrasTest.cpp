// The rules of panel items (required, shown, enabled, value, clear) over the panel's current values, and how a run
// applies and checks them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "shell/core/Errors.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

std::pair<std::string, std::string> RecusaDe(const TnpqPowerParam& p) {
    try {
        p.Validar();
    } catch (const EnParam& e) {
        return {e.Alias(), e.what()};
    }
    return {};
}

TEST(PanelRules, RequiredEnabledAndShownFollowTheValues) {
    TnpqPowerParam p;
    p.Add({.alias = "pTipoEscrit", .valores = "Original=0;Retificadora=1", .padrao = "0"});
    p.Add({.alias = "pNumRecAnterior",
           .caption = "Recibo Escrituração Anterior",
           .expressoes = {.ExpressaoRequired = "IGUAL(PTIPOESCRIT, 1)", .ExpressaoEnabled = "IGUAL(PTIPOESCRIT, 1)"}});
    // Required by its flag, but only while enabled; shown only for one type.
    p.Add({.alias = "pConta",
           .caption = "Conta",
           .obrigatorio = true,
           .expressoes = {.ExpressaoEnabled = "IGUAL(PTIPO, 2)"}});
    p.Add({.alias = "pTipo", .padrao = "1"});
    p.Add({.alias = "pPasta",
           .caption = "Pasta",
           .expressoes = {.ExpressaoRequired = "true", .ExpressaoVisible = "IN(PTIPO, [1, 3])"}});
    struct Caso {
        std::map<std::string, std::string> valores;
        bool recibo, conta, pasta; // required
        std::pair<std::string, std::string> recusa;
    } casos[] = {
        {{}, false, false, true, {"pPasta", "Pasta deve ser informado(a)."}},
        {{{"pTipoEscrit", "1"}},
         true,
         false,
         true,
         {"pNumRecAnterior", "Recibo Escrituração Anterior deve ser informado(a)."}},
        {{{"pTipoEscrit", "1"}, {"pNumRecAnterior", "12.34"}, {"pPasta", "/x"}}, true, false, true, {}},
        {{{"pTipo", "2"}}, false, true, false, {"pConta", "Conta deve ser informado(a)."}},
        {{{"pTipo", "2"}, {"pConta", "1.1"}}, false, true, false, {}},
        {{{"pTipo", "3"}, {"pPasta", "/x"}}, false, false, true, {}},
        // A blank value is empty.
        {{{"pTipo", "3"}, {"pPasta", "  "}}, false, false, true, {"pPasta", "Pasta deve ser informado(a)."}},
    };
    for (const auto& c : casos) {
        for (const char* a : {"pTipoEscrit", "pNumRecAnterior", "pConta", "pTipo", "pPasta"})
            p.Param(a).SetValue(p.Param(a).Padrao());
        for (const auto& [alias, valor] : c.valores)
            p.Param(alias).SetValue(valor);
        EXPECT_EQ(p.Requerido(p.Param("pNumRecAnterior")), c.recibo);
        EXPECT_EQ(p.Habilitado(p.Param("pNumRecAnterior")), c.recibo);
        EXPECT_EQ(p.Requerido(p.Param("pConta")), c.conta);
        EXPECT_EQ(p.Requerido(p.Param("pPasta")), c.pasta);
        EXPECT_EQ(p.Visivel(p.Param("pPasta")), c.pasta);
        EXPECT_EQ(RecusaDe(p), c.recusa);
    }
}

TEST(PanelRules, ValueAndClearRulesSettleInPanelOrder) {
    TnpqPowerParam p;
    // The first item reads one declared after it: a second round brings it up to date.
    p.Add({.alias = "pEco", .expressoes = {.ExpressaoValue = "PORIGEM", .forcarValor = true}});
    p.Add({.alias = "pOrigem", .padrao = "7"});
    p.Add({.alias = "pSugestao", .expressoes = {.ExpressaoValue = "IF(IGUAL(PORIGEM, 7), \"sete\", \"outro\")"}});
    p.Add({.alias = "pSoDezembro",
           .padrao = "1",
           .expressoes = {.ExpressaoValue = "IF(IGUAL(PORIGEM, 12), 0)", .forcarValor = true}});
    p.Add({.alias = "pConta", .padrao = "1.1", .expressoes = {.ExpressaoClear = "DIFERENTE(PORIGEM, 7)"}});
    p.Add({.alias = "pLogico", .expressoes = {.ExpressaoValue = "IGUAL(PORIGEM, 7)", .forcarValor = true}});

    p.AplicarExpressoes();
    EXPECT_EQ(p.Param("pEco").AsString(), "7");
    EXPECT_EQ(p.Param("pSugestao").AsString(), "sete");
    EXPECT_EQ(p.Param("pSoDezembro").AsString(), "1") << "a null result leaves the value";
    EXPECT_EQ(p.Param("pConta").AsString(), "1.1");
    EXPECT_EQ(p.Param("pLogico").AsString(), "1");

    p.Param("pOrigem").SetValue("12");
    p.AplicarExpressoes();
    EXPECT_EQ(p.Param("pEco").AsString(), "12");
    EXPECT_EQ(p.Param("pSugestao").AsString(), "sete") << "an unforced value only fills an empty item";
    EXPECT_EQ(p.Param("pSoDezembro").AsString(), "0");
    EXPECT_EQ(p.Param("pConta").AsString(), "");
    EXPECT_EQ(p.Param("pLogico").AsString(), "0");

    p.Param("pSugestao").SetValue("");
    p.AplicarExpressoes();
    EXPECT_EQ(p.Param("pSugestao").AsString(), "outro");
}

TEST(PanelRules, FaultsOfARuleNameTheItem) {
    struct Caso {
        TnExpressoes regras;
        const char* trecho;
    } casos[] = {
        {{.ExpressaoRequired = "IGUAL(PNAOEXISTE, 1)"}, "parâmetro não encontrado: PNAOEXISTE"},
        {{.ExpressaoEnabled = "IGUAL(PA, 1"}, "esperado ')'"},
        {{.ExpressaoValue = "EXTERNO(\"OPCAOEFD\", [PA])", .forcarValor = true}, "função não registrada: OPCAOEFD"},
        {{.ExpressaoClear = "PA"}, "o valor \"x\" não é lógico"},
        {{.ExpressaoValue = "[PA, 1]"}, "uma lista não é valor de parâmetro"},
    };
    for (const auto& c : casos) {
        TnpqPowerParam p;
        p.Add({.alias = "pA", .padrao = "x"});
        p.Add({.alias = "pB", .caption = "Item B", .expressoes = c.regras});
        try {
            p.AplicarExpressoes();
            p.Validar();
            ADD_FAILURE() << c.trecho;
        } catch (const EnParam& e) {
            EXPECT_EQ(e.Alias(), "pB");
            EXPECT_NE(std::string(e.what()).find("Item B: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Expressão"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
    }
    // Two rules that feed each other in a circle never settle.
    TnpqPowerParam p;
    p.Add({.alias = "pA",
           .padrao = "0",
           .expressoes = {.ExpressaoValue = "IF(IGUAL(PB, 0), 1, 0)", .forcarValor = true}});
    p.Add({.alias = "pB", .padrao = "0", .expressoes = {.ExpressaoValue = "PA", .forcarValor = true}});
    EXPECT_THROW(p.AplicarExpressoes(), EnParam);
}

// A process whose rules call a function registered by name, as the plug-ins register theirs.
class TkProcessoRegras : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    void DataModuleCreate() override {
        auto& p = PowerParam();
        p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa", .obrigatorio = true});
        p.Add({.alias = "pOpcao",
               .caption = "Opção",
               .padrao = "0",
               .expressoes = {.ExpressaoValue = "IF(EXTERNO(\"OPTANTE\", [PCODIGOEMPRESA]), \"2\", POPCAO)",
                              .forcarValor = true}});
        p.Add({.alias = "pConta",
               .caption = "Conta Contábil",
               .expressoes = {.ExpressaoRequired = "IGUAL(POPCAO, 2)", .ExpressaoEnabled = "IGUAL(POPCAO, 2)"}});
    }
    std::string opcaoLida;
    void ValidarDado() override { opcaoLida = Param("pOpcao"); }
};

TEST(PanelRules, ARunAppliesTheRulesBeforeItsChecks) {
    teste::SessaoTeste t;
    nRegisterClass<TkProcessoRegras>(t.registry, "TkProcessoRegras");
    t.registry.RegistrarFuncao(
        "OPTANTE", [](Session&, const VariantArray& args) { return Variant(args.at(0).AsString() == "1"); });
    EXPECT_THROW(t.registry.RegistrarFuncao("optante", [](Session&, const VariantArray&) { return Variant(); }),
                 Exception);
    TnDataModulePtr dm = t.S().DMs().CriarDM("TkProcessoRegras");
    auto p = std::dynamic_pointer_cast<TkProcessoRegras>(dm);
    p->PowerParam().Param("pCodigoEmpresa").SetValue("2");
    p->Validar();
    EXPECT_EQ(p->opcaoLida, "0");

    p->PowerParam().Param("pCodigoEmpresa").SetValue("1");
    try {
        p->Validar();
        ADD_FAILURE() << "a conta exigida passou";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.Alias(), "pConta");
        EXPECT_STREQ(e.what(), "Conta Contábil deve ser informado(a).");
    }
    EXPECT_EQ(p->Param("pOpcao"), "2") << "the forced value is written to the panel";
    p->PowerParam().Param("pConta").SetValue("1.01");
    p->Validar();
    EXPECT_EQ(p->opcaoLida, "2");
    p.reset();
    t.S().DMs().Liberar(dm);
}

} // namespace
} // namespace ks
