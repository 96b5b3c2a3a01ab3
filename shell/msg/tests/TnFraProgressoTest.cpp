#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

#include "shell/msg/TnFraProgresso.h"

namespace ks {
namespace {

TEST(ProgressLines, OneLinePerTotalStepAndNothingPerPartialStep) {
    std::ostringstream out;
    TnFraProgresso p(TnFraProgresso::Modo::Linhas, out);
    p.IncProgressoTotal("antes de mostrar");
    p.MostrarSimples();
    p.ConfigurarProgressoTotal(1, 8);
    p.IncProgressoTotal("B  -  Escrituração e Apuração do ISS", 0);
    for (int i = 0; i < 5000; ++i)
        p.IncProgressoParcial("linhas", 1000);
    p.IncProgressoTotal("C  -  Notas/Documentos Fiscais", 0);
    p.IncProgressoTotal("D  -  Documentos de Fretes");
    p.Esconder();
    p.IncProgressoTotal("depois de esconder");

    const std::string s = out.str();
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 3) << s;
    EXPECT_EQ(s.find('\r'), std::string::npos);
    EXPECT_NE(s.find("C  -  Notas/Documentos Fiscais"), std::string::npos);
    EXPECT_EQ(s.find("antes de mostrar"), std::string::npos);
}

TEST(ProgressCounts, TotalAndPartialPositions) {
    std::ostringstream out;
    TnFraProgresso p(TnFraProgresso::Modo::Silencioso, out);
    p.ConfigurarProgressoTotal(1, 8, "SPED");
    p.IncProgressoTotal("a", 0);
    p.IncProgressoTotal("b");
    p.IncProgressoTotal("c", 3);
    EXPECT_EQ(p.PosicaoTotal(), 5);
    EXPECT_EQ(p.MaximoTotal(), 8);
    EXPECT_EQ(p.TextoTotal(), "c");
    for (int i = 0; i < 3000; ++i)
        p.IncProgressoParcial("x");
    p.IncProgressoParcial("x", 1000);
    EXPECT_EQ(p.ContadorParcial(), 4000);
    p.LimparExibirCountParcial();
    EXPECT_EQ(p.ContadorParcial(), 0);
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace ks
