// Block 1 fuel movements on every driver: 1300 per fuel and day with the sums of its tanks, 1310 per tank ending
// with the tank's capacity, 1320 per nozzle, and the pumps of those nozzles (1350) with seals (1360) and nozzles
// (1370).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1Combustivel : public Bloco1Teste {
protected:
    void Movimento(int64_t id, int produto, ks::TDateTime data, const std::string& tanque, double abertura,
                   double entrada, double saida, int capacidade) {
        F().Linha("LCTOFISSPED1310MOVCOMBUST", {{"IDMOVCOMBUST", id},
                                                {"CODIGOEMPRESA", 1},
                                                {"CODIGOESTAB", 1},
                                                {"CODIGOPRODUTO", produto},
                                                {"DATALCTOFIS", data},
                                                {"NUMTANQUE", tanque},
                                                {"ESTQABERT", Num(abertura, 3)},
                                                {"VOLENTR", Num(entrada, 3)},
                                                {"VOLDISP", Num(abertura + entrada, 3)},
                                                {"VOLSAIDA", Num(saida, 3)},
                                                {"ESTQESCR", Num(abertura + entrada - saida, 3)},
                                                {"VLAJPERDA", Num(0, 3)},
                                                {"VLAJGANHO", Num(0.5, 3)},
                                                {"FECHFISICO", Num(abertura + entrada - saida + 0.5, 3)},
                                                {"CAPARMAZ", capacidade}});
    }
    void Venda(int64_t id, int bico, double fecha, double abre, const std::string& cnpj = "", ks::Variant nr = {}) {
        F().Linha("LCTOFISSPED1320VOLVENDA", {{"IDMOVCOMBUST", id},
                                              {"NUMBICO", bico},
                                              {"SEQ", 1},
                                              {"CODIGOEMPRESA", 1},
                                              {"CODIGOESTAB", 1},
                                              {"NRINTERV", nr},
                                              {"CNPJINTERV", cnpj},
                                              {"VALFECHA", Num(fecha, 3)},
                                              {"VALABERT", Num(abre, 3)},
                                              {"VOLAFERI", Num(0, 3)},
                                              {"VOLVENDAS", Num(fecha - abre, 3)}});
    }
    void Bico(int bomba, int bico, int produto, const std::string& tanque) {
        F().Linha("SPEDFIS1370BICOBOMBA", {{"CODIGOEMPRESA", 1},
                                           {"CODIGOESTAB", 1},
                                           {"SEQBOMBA", bomba},
                                           {"NUMBICO", bico},
                                           {"CODIGOPRODUTO", produto},
                                           {"NUMTANQUE", tanque}});
    }
    void Bomba(int seq, const std::string& serie) {
        F().Linha("SPEDFIS1350BOMBA", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"SEQ", seq},
                                       {"SERIE", serie},
                                       {"FABRICANTE", "FAB"},
                                       {"MODELO", "M1"},
                                       {"TIPO", "1"}});
    }
};

TEST_P(Bloco1Combustivel, MovimentoPorTanqueEBico) {
    F().Produto({.codigo = 10, .referencia = "GASOLINA"}).Produto({.codigo = 11, .referencia = "DIESEL"});
    // Two tanks of the same fuel on the same day, and a day of another fuel.
    Movimento(1, 10, Data(5, 3, 2024), "1", 1000, 500, 300, 15000);
    Movimento(2, 10, Data(5, 3, 2024), "2", 200, 0, 100, 10000);
    Movimento(3, 11, Data(6, 3, 2024), "3", 50, 0, 10, 5000);
    // Outside the period.
    Movimento(4, 11, Data(1, 4, 2024), "3", 40, 0, 10, 5000);
    Venda(1, 1, 1300, 1000, "12.345.678/0001-95", 7);
    Venda(2, 2, 600, 500);
    Venda(3, 3, 110, 100);
    // Nozzle 1 is registered in two pumps: one 1320, both pumps reported; pump 9 sells nothing in the period.
    Bico(1, 1, 10, "1");
    Bico(2, 1, 10, "1");
    Bico(2, 2, 10, "2");
    Bico(3, 3, 11, "3");
    Bico(9, 9, 11, "3");
    Bomba(1, "S1");
    Bomba(2, "S2");
    Bomba(3, "S3");
    Bomba(9, "S9");
    F().Linha("SPEDFIS1360LACREBOMBA", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"SEQBOMBA", 1},
                                        {"NUMLACRE", "L1"},
                                        {"DTAPLICACAO", Data(1, 1, 2024)}});

    auto m = Rodar(Data(1, 3, 2024));
    const auto linhas = Registros(Linhas(*m, Data(1, 3, 2024)), {"1300", "1310", "1320", "1350", "1360", "1370"});
    const std::vector<std::string> esperado = {
        "|1300|GASOLINA|05032024|1200|500|1700|400|1300|0|1|1301|",
        "|1310|1|1000|500|1500|300|1200|0|0,5|1200,5|15000|",
        "|1320|1|7|||12345678000195||1300|1000|0|300|",
        "|1310|2|200|0|200|100|100|0|0,5|100,5|10000|",
        "|1320|2||||||600|500|0|100|",
        "|1300|DIESEL|06032024|50|0|50|10|40|0|0,5|40,5|",
        "|1310|3|50|0|50|10|40|0|0,5|40,5|5000|",
        "|1320|3||||||110|100|0|10|",
        "|1350|S1|FAB|M1|1|",
        "|1360|L1|01012024|",
        "|1370|1|GASOLINA|1|",
        "|1350|S2|FAB|M1|1|",
        "|1370|1|GASOLINA|1|",
        "|1370|2|GASOLINA|2|",
        "|1350|S3|FAB|M1|1|",
        "|1370|3|DIESEL|3|",
    };
    EXPECT_EQ(linhas, esperado);
}

// Pumps are reported only for nozzles that sold in the period.
TEST_P(Bloco1Combustivel, SemVendaSemBomba) {
    F().Produto({.codigo = 10, .referencia = "GASOLINA"});
    Movimento(1, 10, Data(5, 3, 2024), "1", 100, 0, 0, 1000);
    Bico(1, 1, 10, "1");
    Bomba(1, "S1");
    auto m = Rodar(Data(1, 3, 2024));
    const auto linhas = Registros(Linhas(*m, Data(1, 3, 2024)), {"1300", "1310", "1320", "1350", "1360", "1370"});
    EXPECT_EQ(linhas.size(), 2u);
    EXPECT_TRUE(Registros(linhas, {"1350", "1370"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1Combustivel, KDOX_DB_DRIVERS);

} // namespace
