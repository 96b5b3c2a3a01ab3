// The ADRC-ST decision for PR's other operations: a row of 1692 or 1681 reported under an ADRC-ST total, or under an
// other operation of one, is rejected when that total exists in PR's ICMS totals of the period; each pair of codes
// is read once.
#include <gtest/gtest.h>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE_Adrcst.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class AdrcstOperacaoHandler : public ks::teste::DbTeste {};

TEST_P(AdrcstOperacaoHandler, RejeitaOQueOsTotaisJaTrazem) {
    TFixtureEFD f(Conn());
    f.Esquema().Empresa({.uf = "PR", .nomeEstado = "PARANA"});
    auto total = [&](ks::TDateTime data, int operacao) {
        f.Linha("TOTALICMS", {{"CODIGOEMPRESA", 1},
                              {"CODIGOESTAB", 1},
                              {"DATATOTAL", data},
                              {"CODIGOOPERACAOFIS", operacao},
                              {"SEQ", 1},
                              {"VALORTOTAL", Num(10)}});
    };
    total(Data(31, 1, 2024), 66102);
    total(Data(1, 2, 2024), 66103); // another period
    kdox::TnAdrcstOperacaoHandler h(Conn(), 1, 1, Data(1, 1, 2024), Data(31, 1, 2024));
    struct Caso {
        int operacao, sped;
        bool valida;
    };
    const Caso casos[] = {
        {1692, 66102, false},                      // the total itself
        {1681, 66580, false},                      // an other operation of 66102
        {1692, 66103, true},  {1681, 66585, true}, // their total is of another period
        {1500, 66102, true},                       // an operation the test does not apply to
        {1692, 0, true},      {1692, 12345, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.operacao) + "|" + std::to_string(c.sped));
        EXPECT_EQ(h.EhOutraOperacaoICMSValida(c.operacao, c.sped), c.valida);
    }
    // The decisions stay with the handler; a new one reads the totals again.
    Conn().Executar("delete from TOTALICMS");
    EXPECT_FALSE(h.EhOutraOperacaoICMSValida(1692, 66102));
    kdox::TnAdrcstOperacaoHandler novo(Conn(), 1, 1, Data(1, 1, 2024), Data(31, 1, 2024));
    EXPECT_TRUE(novo.EhOutraOperacaoICMSValida(1692, 66102));
}

INSTANTIATE_TEST_SUITE_P(Drivers, AdrcstOperacaoHandler, KDOX_DB_DRIVERS);

} // namespace
