// Block E sub-periods: RS and MS write one E100 per date of their ICMS totals, each with its E110 under it; and the
// end of a sub-period by the state's apuração kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class BlocoERS : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "RS", .nomeEstado = "RIO GRANDE DO SUL"});
    }
};

// Totals on three dates of a ten-day apuração give three E100 rows, each with its own E110 of its own days' totals;
// without totals the month keeps its single E100 with an E110 of zeros.
TEST_P(BlocoERS, UmE100PorSubPeriodo) {
    const auto jan = Data(1, 1, 2024);
    {
        auto e = RodarE(jan);
        const auto linhas = Linhas(*e, jan);
        EXPECT_EQ(LinhasDe(linhas, "E100"), std::vector<std::string>{"|E100|01012024|31012024|"});
        EXPECT_EQ(LinhasDe(linhas, "E110"), std::vector<std::string>{"|E110|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"});
    }
    F().Linha("OPCAOICMSRS",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2020)}, {"PERIODOAPURACAO", 1}});
    for (const auto dia : {Data(21, 1, 2024), Data(1, 1, 2024), Data(11, 1, 2024)})
        E().Total("TOTALICMSRS", dia, 1508, dia.Day());
    E().Total("TOTALICMSRS", Data(11, 1, 2024), 9998, 1); // a second total of the same date
    auto e = RodarE(jan);
    EXPECT_EQ(Linhas(*e, jan), (std::vector<std::string>{
                                   "|E001|0|", "|E100|01012024|10012024|", "|E110|1|0|0|0|0|0|0|0|0|1|0|1|0|0|",
                                   "|E100|11012024|20012024|", "|E110|11|0|0|0|0|0|0|0|0|11|0|11|0|0|",
                                   "|E100|21012024|31012024|", "|E110|21|0|0|0|0|0|0|0|0|21|0|21|0|0|", "|E990|8|"}));
    // The period is given back after the sub-periods.
    EXPECT_EQ(e->GetDataInicial(), jan);
    EXPECT_EQ(e->GetDataFinal(), Data(31, 1, 2024));
}

// The end of a sub-period by apuração kind: never past its month, the last day of the month past the 28th.
TEST_P(BlocoERS, FimDoSubPeriodo) {
    auto e = RodarE(Data(1, 2, 2024));
    struct Caso {
        ks::TDateTime inicio;
        int tipo;
        ks::TDateTime fim;
    };
    const Caso casos[] = {
        {Data(1, 1, 2024), 1, Data(10, 1, 2024)},  {Data(21, 1, 2024), 1, Data(31, 1, 2024)},
        {Data(16, 4, 2024), 2, Data(30, 4, 2024)}, {Data(16, 2, 2024), 2, Data(29, 2, 2024)},
        {Data(16, 2, 2023), 2, Data(28, 2, 2023)}, {Data(21, 2, 2023), 1, Data(28, 2, 2023)},
        {Data(8, 5, 2024), 7, Data(14, 5, 2024)},  {Data(29, 5, 2024), 7, Data(31, 5, 2024)},
        {Data(1, 5, 2024), 0, Data(29, 2, 2024)}, // any other kind: the parameter's end
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString() + " tipo " + std::to_string(c.tipo));
        e->SetDataInicial(c.inicio);
        EXPECT_EQ(e->GetDataFinalBlocoE100(c.tipo), c.fim);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoERS, KDOX_DB_DRIVERS);

} // namespace
