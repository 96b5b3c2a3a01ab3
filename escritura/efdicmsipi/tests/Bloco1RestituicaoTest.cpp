// Block 1 restitution, refund and complement of ICMS ST on every driver: when the establishment reports the ST refund
// registers, 1255 per reason with the month's values and 1250 with their totals, and IND_REST_RESSARC_COMPL_ICMS of
// 1010 follows them; a run of block E only builds neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1Restituicao : public Bloco1Teste {
protected:
    void Valores(ks::TDateTime data, const std::string& motivo, double credito, double rest, double compl_) {
        F().Linha("RESSARCCOMPLEMICMS", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"DATAAPURACAO", data},
                                         {"CODMOTIVO", motivo},
                                         {"VALORCREDITOICMSOP", Num(credito)},
                                         {"VALORICMSSTREST", Num(rest)},
                                         {"VALORFCPSTREST", Num(0)},
                                         {"VALORICMSSTCOMPL", Num(compl_)},
                                         {"VALORFCPSTCOMPL", Num(1.25)}});
    }
};

TEST_P(Bloco1Restituicao, TotaisEMotivos) {
    Valores(Data(1, 3, 2024), "SP100", 10, 20, 0);
    Valores(Data(15, 3, 2024), "SP100", 5, 0, 0);
    Valores(Data(1, 3, 2024), "SP001", 0, 0, 7.5);
    Valores(Data(1, 4, 2024), "SP001", 99, 99, 99); // another month

    // Without the switch of the ST refund registers: none.
    auto m = Rodar(Data(1, 3, 2024));
    auto linhas = Linhas(*m, Data(1, 3, 2024));
    EXPECT_TRUE(Registros(linhas, {"1250", "1255"}).empty());
    EXPECT_EQ(Registros(linhas, {"1010"}), (std::vector<std::string>{"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"}));

    Conn().Executar("delete from CFGSPEDFIS where CODIGOEMPRESA = 1 and CODIGOESTAB = 1");
    F().Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"GERARC18X", 1}});
    m = Rodar(Data(1, 3, 2024));
    linhas = Linhas(*m, Data(1, 3, 2024));
    const std::vector<std::string> esperado = {
        "|1010|N|N|N|N|N|N|N|N|N|N|N|N|S|",
        "|1250|15|20|0|7,5|3,75|",
        "|1255|SP001|0|0|0|7,5|1,25|",
        "|1255|SP100|15|20|0|0|2,5|",
    };
    EXPECT_EQ(Registros(linhas, {"1010", "1250", "1255"}), esperado);

    m = Rodar(Data(1, 3, 2024), {}, true);
    EXPECT_TRUE(Registros(Linhas(*m, Data(1, 3, 2024)), {"1250", "1255"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1Restituicao, KDOX_DB_DRIVERS);

} // namespace
