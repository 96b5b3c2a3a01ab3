#include <gtest/gtest.h>

#include "shell/db/FilterInterval.h"

namespace ks {
namespace {

TEST(FilterInterval, CondicoesDasSelecoes) {
    struct Caso {
        const char* selecao;
        int tipo;
        bool comAnd;
        const char* condicao;
        std::vector<std::string> valores;
    };
    const Caso casos[] = {
        {"", 1, true, "", {}},
        {"  ", 2, false, "", {}},
        {"7", 1, false, "(C = :pSel1)", {"7"}},
        {"1;3-5", 1, true, " AND (C = :pSel1 or C between :pSel2 and :pSel3)", {"1", "3", "5"}},
        {"2..4, 9", 1, false, "(C between :pSel1 and :pSel2 or C = :pSel3)", {"2", "4", "9"}},
        // Text codes keep their dashes; only ".." makes a range.
        {"01.01;17-01;02.01..02.09",
         2,
         false,
         "(C = :pSel1 or C = :pSel2 or C between :pSel3 and :pSel4)",
         {"01.01", "17-01", "02.01", "02.09"}},
        // A part that is not a code chooses nothing; a selection of nothing but such parts chooses no row.
        {"x;8", 1, false, "(C = :pSel1)", {"8"}},
        {"x;y-z", 1, true, " AND 1 = 0", {}},
    };
    for (const auto& c : casos) {
        TParametrosSQL p;
        EXPECT_EQ(FilterInterval("C", c.selecao, c.tipo, c.comAnd, p), c.condicao) << c.selecao;
        std::vector<std::string> valores;
        for (const auto& v : p.Valores())
            valores.push_back(v.AsString());
        EXPECT_EQ(valores, c.valores) << c.selecao;
    }
}

TEST(FilterInterval, ParametrosSeguemDeUmaCondicaoParaAOutra) {
    TParametrosSQL p;
    FilterInterval("A", "1", 1, false, p);
    EXPECT_EQ(FilterInterval("B", "2;3", 1, true, p), " AND (B = :pSel2 or B = :pSel3)");
    EXPECT_EQ(p.Valores().size(), 3u);
}

} // namespace
} // namespace ks
