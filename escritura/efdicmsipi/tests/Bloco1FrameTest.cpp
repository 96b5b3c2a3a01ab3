// Block 1's frame on every driver: 1001, the indicators of 1010 by period and by what the block holds, and 1990.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1Frame : public Bloco1Teste {};

// The 1010 layout follows the period: none before July 2012, without the GIAF indicators before 2019 and without
// the restitution indicator before 2020.
TEST_P(Bloco1Frame, BlocoVazioPorPeriodo) {
    struct Caso {
        ks::TDateTime inicio;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {Data(1, 6, 2012), {"|1001|1|", "|1990|2|"}},
        {Data(1, 7, 2012), {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|", "|1990|3|"}},
        {Data(1, 12, 2018), {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|", "|1990|3|"}},
        {Data(1, 1, 2019), {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|N|N|N|", "|1990|3|"}},
        {Data(1, 1, 2020), {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|", "|1990|3|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        auto m = Rodar(c.inicio);
        EXPECT_EQ(Linhas(*m, c.inicio), c.linhas);
    }
}

// An indicator says "S" only for a register that has lines: exports and fuel here.
TEST_P(Bloco1Frame, IndicadoresSeguemOsRegistros) {
    F().Produto({.codigo = 10, .referencia = "GASOLINA"});
    F().Lancamento({.saida = true, .chave = 5001, .data = Data(3, 3, 2024), .itens = {{.produto = 10}}});
    F().Linha("LCTOFISSAIEXPORT", {{"CODIGOEMPRESA", 1},
                                   {"CODIGOESTAB", 1},
                                   {"CHAVELCTOFISSAI", 5001},
                                   {"SEQEXPORT", 1},
                                   {"NUMERODECLAEXPORT", "123"},
                                   {"DATAAVERBACAOEXPORT", Data(10, 3, 2024)}});
    auto m = Rodar(Data(1, 3, 2024));
    EXPECT_EQ(LinhasDe(Linhas(*m, Data(1, 3, 2024)), "1010"),
              std::vector<std::string>{"|1010|S|N|N|N|N|N|N|N|N|N|N|N|N|"});

    F().Linha("LCTOFISSPED1310MOVCOMBUST", {{"IDMOVCOMBUST", 1},
                                            {"CODIGOEMPRESA", 1},
                                            {"CODIGOESTAB", 1},
                                            {"CODIGOPRODUTO", 10},
                                            {"DATALCTOFIS", Data(5, 3, 2024)},
                                            {"NUMTANQUE", "1"}});
    m = Rodar(Data(1, 3, 2024));
    EXPECT_EQ(LinhasDe(Linhas(*m, Data(1, 3, 2024)), "1010"),
              std::vector<std::string>{"|1010|S|N|S|N|N|N|N|N|N|N|N|N|N|"});
}

// The datasets blocks C and D hand over stay as they were: block 1 only reads them.
TEST_P(Bloco1Frame, DatasetsEmprestadosFicamIntactos) {
    auto c = SubApuracaoBlocoC({{2, 5, 10}});
    auto d = SubApuracaoBlocoD({{5, 3, 4}, {2, 3, 9}});
    d->Last();
    auto m = Rodar(Data(1, 3, 2024), {.subApuracaoC = c, .subApuracaoD = d});
    EXPECT_EQ(m->CdsSubApuracaoC(), c.get());
    EXPECT_EQ(d->IndexFieldNames(), "COD_AJUSTE_POS3;COD_AJUSTE_POS4");
    EXPECT_TRUE(d->Eof() || d->RecNo() == 2);
    EXPECT_EQ(c->RecordCount(), 1);
    EXPECT_EQ(d->RecordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1Frame, KDOX_DB_DRIVERS);

} // namespace
