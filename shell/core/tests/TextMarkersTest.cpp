#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/core/TextMarkers.h"

namespace ks {
namespace {

TEST(TextMarkers, RecortarEntreCutsTheFirstElementAndLeavesTheRest) {
    struct Case {
        std::string texto, inicio, fim, pedaco, resto;
    };
    const Case cases[] = {
        // The end marker is the first one after the start, not the first in the text.
        {"</b>x<b>1</b><b>2</b>", "<b", "</b>", "<b>1</b>", "</b>x<b>2</b>"},
        // Case is ignored by default: one file spells "procNFe", another "procNFE".
        {"a<procNFE>n</PROCNFE>z", "<procNFe", "</procNFe>", "<procNFE>n</PROCNFE>", "az"},
        // Nothing is cut when either marker is missing.
        {"<b>1", "<b", "</b>", "", "<b>1"},
        {"x</b>", "<b", "</b>", "", "x</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        std::string resto = c.texto;
        EXPECT_EQ(RecortarEntre(resto, c.inicio, c.fim), c.pedaco);
        EXPECT_EQ(resto, c.resto);
    }
    std::string exato = "<Eventos>a</Eventos><eventos>b</eventos>";
    EXPECT_EQ(RecortarEntre(exato, "<eventos>", "</eventos>", false), "<eventos>b</eventos>");
}

TEST(TextMarkers, PegarEntreAndPegarProximoToken) {
    EXPECT_EQ(PegarEntre("<cStat>100</cStat><cStat>135</cStat>", "<cstat>", "</cstat>"), "100");
    EXPECT_EQ(PegarEntre("<cStat>100", "<cStat>", "</cStat>"), "");
    EXPECT_EQ(PegarEntre("</cStat><cStat>7</cStat>", "<cStat>", "</cStat>"), "7");

    std::string resto = "12;34;;56";
    EXPECT_EQ(PegarProximoToken(resto, ";"), "12");
    EXPECT_EQ(resto, "34;;56");
    EXPECT_EQ(PegarProximoToken(resto, ";"), "34");
    EXPECT_EQ(PegarProximoToken(resto, ";"), "");
    // The last token has no marker after it: it is taken whole and the rest is emptied.
    EXPECT_EQ(PegarProximoToken(resto, ";"), "56");
    EXPECT_EQ(resto, "");

    std::string doc = "<inutNFe>a</INUTNFE>depois";
    EXPECT_EQ(PegarProximoToken(doc, "</inutNFe>"), "<inutNFe>a");
    EXPECT_EQ(doc, "depois");
}

TEST(TextMarkers, GetOcorrenciasCountsWithoutOverlap) {
    EXPECT_EQ(GetOcorrencias("aaaa", "aa"), 2u);
    EXPECT_EQ(GetOcorrencias("<procNFe><PROCNFE>", "<procnfe"), 2u);
    EXPECT_EQ(GetOcorrencias("<procNFe><PROCNFE>", "<procNFe", false), 1u);
    EXPECT_EQ(GetOcorrencias("abc", ""), 0u);
    // Only ASCII letters fold: "Ç" and "ç" are different characters.
    EXPECT_EQ(GetOcorrencias("AÇÃO ação", "ação"), 1u);
}

TEST(TextMarkers, ReplaceComRegexJoinsDoubledWrappersEvenInLargeTexts) {
    EXPECT_EQ(ReplaceComRegex("<procNFe versao=\"4.00\">\r\n  <procNFe><NFe/></procNFe>\n</procNFe>",
                              "<procNFe([\\s\\S]*)>\\s*<procNFe", "<procNFe"),
              "<procNFe><NFe/></procNFe>\n</procNFe>");
    EXPECT_EQ(ReplaceComRegex("a1b22c", "([0-9]+)", "<$1>"), "a<1>b<22>c");
    EXPECT_EQ(ReplaceComRegex("ação", "[çã]", "c"), "acco"); // characters, not bytes
    EXPECT_EQ(ReplaceComRegex("sem nada", "x+", "y"), "sem nada");
    // A greedy any-character run over a text of megabytes: a recursive matcher would overflow the stack here.
    const std::string grande = "<procNFe a=\"" + std::string(4'000'000, 'x') + "\">\r\n<procNFe><NFe/>";
    EXPECT_EQ(ReplaceComRegex(grande, "<procNFe([\\s\\S]*)>\\s*<procNFe", "<procNFe"), "<procNFe><NFe/>");
    EXPECT_THROW(ReplaceComRegex("a", "([", "b"), Exception);
}

} // namespace
} // namespace ks
