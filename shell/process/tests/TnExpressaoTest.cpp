// The panel's formula language: parsing, comparisons, logic, lists, registered functions and the faults.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/core/Text.h"
#include "shell/process/TnExpressao.h"

namespace ks {
namespace {

// The panel's values by alias (ignoring case) and two functions; every call is recorded.
class ContextoMapa : public TnContextoExpressao {
public:
    explicit ContextoMapa(std::map<std::string, std::string, CaseInsensitiveLess> valores)
        : valores_(std::move(valores)) {}
    Variant Valor(std::string_view alias) const override {
        auto it = valores_.find(alias);
        if (it == valores_.end())
            throw EExpressao("parâmetro não encontrado: " + std::string(alias));
        return Variant(it->second);
    }
    Variant Externo(std::string_view nome, const VariantArray& args) const override {
        chamadas.push_back(std::string(nome));
        if (SameText(nome, "DOBRO"))
            return Variant(StrToIntDef(args.at(0).AsString(), 0) * 2);
        if (SameText(nome, "OPTANTE"))
            return Variant(true);
        throw EExpressao("função não registrada: " + std::string(nome));
    }
    mutable std::vector<std::string> chamadas;

private:
    std::map<std::string, std::string, CaseInsensitiveLess> valores_;
};

std::string Texto(const Variant& v) {
    return ValorTextoPainel(v);
}

TEST(Expressao, FormulasOverThePanelValues) {
    const ContextoMapa ctx({{"pTipoEscrit", "1"},
                            {"PTIPOIMPORTARCAO", "15"},
                            {"pCodigo", "01"},
                            {"pDataFinal", "31/12/2024"},
                            {"pNome", "Ana"},
                            {"pVazio", "  "},
                            {"pValor", "2,5"}});
    struct Caso {
        const char* formula;
        const char* resultado; // as a panel item's text: logical values are "1" or "0"
    } casos[] = {
        {"true", "1"},
        {"FALSE", "0"},
        {"IGUAL(PTIPOESCRIT, 1)", "1"},
        {"IGUAL( ptipoescrit , 0)", "0"},
        {"IGUAL(PCODIGO, 1)", "1"}, // "01" is the number 1
        {"IGUAL(PNOME, \"Ana\")", "1"},
        {"IGUAL(PNOME, \"ana\")", "0"}, // text compares exactly
        {"DIFERENTE(PTIPOESCRIT, 1)", "0"},
        {"IN(PTIPOIMPORTARCAO, [9,15] )", "1"},
        {"IN(PTIPOIMPORTARCAO,[2,7,9])", "0"},
        {"IN(PTIPOIMPORTARCAO, [])", "0"},
        // Dates compare as dates, not as text ("31/12/2024" sorts before "01/07/2025" as text).
        {"MAIORIGUAL(PDATAFINAL, \"01/07/2012\")", "1"},
        {"MENORQUE(PDATAFINAL, \"01/07/2025\")", "1"},
        {"MAIORQUE(PDATAFINAL, \"31/12/2024\")", "0"},
        {"MENORIGUAL(PDATAFINAL, \"31/12/2024\")", "1"},
        {"ENTRE(PDATAFINAL, \"01/01/2025\", \"31/12/2100\")", "0"},
        {"MAIORQUE(PVALOR, 2)", "1"},
        {"MENORQUE(-1, 0)", "1"},
        {"MAIORQUE(10, 9)", "1"}, // numbers, not text
        {"AND([IGUAL(PTIPOESCRIT, 1), IN(PTIPOIMPORTARCAO, [15])])", "1"},
        {"AND([ IGUAL(PTIPOESCRIT, 1), false])", "0"},
        {"OR([false, IGUAL(PNOME, \"Ana\")])", "1"},
        {"AND([])", "1"},
        {"OR([])", "0"},
        {"NOT(IGUAL(PTIPOESCRIT, 1))", "0"},
        {"IF(IGUAL(PTIPOESCRIT, 1), \"9\", PNOME)", "9"},
        {"IF(IGUAL(PTIPOESCRIT, 0), \"9\", PNOME)", "Ana"},
        {"IF(false, 1)", ""}, // no value: the item keeps its own
        {"VAZIO(PVAZIO)", "1"},
        {"VAZIO(PNOME)", "0"},
        {"EXTERNO(\"DOBRO\", [PTIPOIMPORTARCAO])", "30"},
        {"IGUAL(DOBRO(PTIPOESCRIT), 2)", "1"}, // a registered function called by its own name
        {"EXTERNO(\"OPTANTE\")", "1"},
        {"1.5", "1,5"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Texto(TnExpressao(c.formula).Avaliar(ctx)), c.resultado) << c.formula;
}

TEST(Expressao, OnlyTheBranchesThatDecideAreEvaluated) {
    struct Caso {
        const char* formula;
        bool resultado;
    } casos[] = {
        {"IF(IGUAL(PA, 1), true, EXTERNO(\"OPTANTE\"))", true},
        {"AND([IGUAL(PA, 0), EXTERNO(\"OPTANTE\")])", false},
        {"OR([IGUAL(PA, 1), EXTERNO(\"OPTANTE\")])", true},
        // An unknown alias in a branch that is not taken is never read.
        {"IF(IGUAL(PA, 1), true, PNAOEXISTE)", true},
    };
    for (const auto& c : casos) {
        const ContextoMapa local({{"pA", "1"}, {"pB", "0"}});
        EXPECT_EQ(TnExpressao(c.formula).AvaliarLogico(local), c.resultado) << c.formula;
        EXPECT_TRUE(local.chamadas.empty()) << c.formula;
    }
}

TEST(Expressao, MalformedFormulasRaiseNamingTheText) {
    struct Caso {
        const char* formula;
        const char* trecho; // part of the message
    } casos[] = {
        {"", "fim inesperado"},
        {"   ", "fim inesperado"},
        {"IGUAL(PA, 1", "esperado ')'"},
        {"IGUAL(PA 1)", "esperado ')'"},
        {"IN(PA, [1, 2)", "esperado ']'"},
        {"IGUAL(PA, \"1)", "texto sem aspas de fechamento"},
        {"IGUAL(PA, 1))", "texto após o fim da expressão"},
        {"IGUAL(PA, 1) OR true", "texto após o fim da expressão"},
        {"PA = 1", "texto após o fim da expressão"},
        {"IGUAL(PA; 1)", "esperado ')' na posição 9"},
        {"IGUAL(PA, ;)", "caractere inesperado ';'"},
        {"12abc", "número malformado"},
        {"99999999999999999999", "número fora do alcance"},
        {"select * from EMPRESA", "texto após o fim da expressão"},
        {"--1", "caractere inesperado '-'"},
    };
    for (const auto& c : casos) {
        try {
            TnExpressao e(c.formula);
            ADD_FAILURE() << "aceitou: " << c.formula;
        } catch (const EExpressao& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.trecho), std::string::npos) << c.formula << " -> " << msg;
            EXPECT_NE(msg.find(std::string("\"") + c.formula + "\""), std::string::npos) << msg;
        }
    }
    // A decimal beyond the range of a double.
    EXPECT_THROW(TnExpressao(std::string(400, '9') + ".5"), EExpressao);
}

TEST(Expressao, FaultsOfEvaluationRaiseNamingTheFormula) {
    const ContextoMapa ctx({{"pA", "1"}, {"pNome", "Ana"}});
    struct Caso {
        const char* formula;
        const char* trecho;
    } casos[] = {
        {"IGUAL(PNAOEXISTE, 1)", "parâmetro não encontrado: PNAOEXISTE"},
        {"IGUAL(PA)", "IGUAL espera 2 argumento(s)"},
        {"IF(true)", "IF espera de 2 a 3 argumentos"},
        {"IN(PA, 1)", "IN espera uma lista"},
        {"EXTERNO(NENHUMA, [1])", "parâmetro não encontrado: NENHUMA"},
        {"EXTERNO(1, [1])", "EXTERNO espera o nome da função entre aspas"},
        {"EXTERNO(\"DOBRO\", 1)", "EXTERNO espera os argumentos em uma lista"},
        {"EXTERNO(\"NENHUMA\", [1])", "função não registrada: NENHUMA"},
        {"SOMAR(1, 2)", "função não registrada: SOMAR"},
        {"NOT(PNOME)", "o valor \"Ana\" não é lógico"},
        {"IGUAL([1], 1)", "Uma lista não pode ser comparada"},
        {"[1, 2]", "o valor não é lógico"},
        // A registered function that fails on its arguments in its own way.
        {"IGUAL(DOBRO(), 0)", "DOBRO"},
    };
    for (const auto& c : casos) {
        try {
            TnExpressao(c.formula).AvaliarLogico(ctx);
            ADD_FAILURE() << "avaliou: " << c.formula;
        } catch (const EExpressao& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.trecho), std::string::npos) << c.formula << " -> " << msg;
            // The formula is named once, at the start.
            const std::string prefixo = std::string("Expressão \"") + c.formula + "\": ";
            EXPECT_EQ(msg.rfind(prefixo, 0), 0u) << msg;
            EXPECT_EQ(msg.find(prefixo, 1), std::string::npos) << msg;
        }
    }
}

// Whatever a formula holds, it is parsed and evaluated or refused with EExpressao: never a crash, another exception
// or a loop. Every cut of a real formula, and nestings deeper than any panel needs.
TEST(Expressao, BadTextIsRefusedNeverCrashes) {
    const std::string formula =
        "IF(EXTERNO(\"OPTANTE\",[PA, \"x\"]), AND([ IGUAL(PA,2), IN( PB, [1, -2, 3.5]), NOT(VAZIO(PB))]), "
        "OR([MAIORIGUAL( PC, \"01/07/2012\"), ENTRE(PA, 1, 3)]))";
    const ContextoMapa ctx({{"pA", "2"}, {"pB", "1"}, {"pC", "31/12/2024"}});
    EXPECT_TRUE(TnExpressao(formula).AvaliarLogico(ctx));
    for (size_t n = 0; n < formula.size(); ++n) {
        for (const std::string& texto : {formula.substr(0, n), formula.substr(n), formula.substr(0, n) + ")"}) {
            try {
                TnExpressao(texto).Avaliar(ctx);
            } catch (const EExpressao& e) {
                EXPECT_NE(std::string(e.what()).find(texto), std::string::npos) << e.what();
            }
        }
    }
    struct Caso {
        std::string texto;
        bool aceito;
    } casos[] = {
        {std::string(50, '[') + std::string(50, ']'), true},
        {std::string(100000, '['), false},
        {std::string(100000, '[') + std::string(100000, ']'), false},
        {[] {
             std::string t;
             for (int i = 0; i < 100000; ++i)
                 t += "NOT(";
             return t + "true" + std::string(100000, ')');
         }(),
         false},
    };
    for (const auto& c : casos) {
        try {
            TnExpressao(c.texto).Avaliar(ctx);
            EXPECT_TRUE(c.aceito) << c.texto.size();
        } catch (const EExpressao& e) {
            EXPECT_FALSE(c.aceito) << e.what();
            EXPECT_NE(std::string(e.what()).find("aninhamento acima do limite"), std::string::npos);
        }
    }
}

TEST(Expressao, ConditionsReadLogicalNumbersAndTexts) {
    EXPECT_FALSE(ValorLogico(Variant()));
    EXPECT_FALSE(ValorLogico(Variant("")));
    EXPECT_FALSE(ValorLogico(Variant("0")));
    EXPECT_TRUE(ValorLogico(Variant("1")));
    EXPECT_TRUE(ValorLogico(Variant("True")));
    EXPECT_FALSE(ValorLogico(Variant("false")));
    EXPECT_TRUE(ValorLogico(Variant(int64_t{2})));
    EXPECT_THROW(ValorLogico(Variant("talvez")), EExpressao);
    EXPECT_THROW(ValorLogico(Variant(VariantArray{Variant(1)})), EExpressao);
}

} // namespace
} // namespace ks
