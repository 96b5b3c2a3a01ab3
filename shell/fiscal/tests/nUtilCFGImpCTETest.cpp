#include <gtest/gtest.h>

#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/fiscal/nUtilCFGImpCTE.h"

namespace ks {
namespace {

class CFGImpCTETest : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
    }
};

TEST_P(CFGImpCTETest, LeAConfiguracaoDoEstabelecimentoEscolhido) {
    Conn().StartTransaction(1);
    // Establishment 1 has a CT-e (type 2) and an NF-e (type 1) configuration; only the first counts.
    Conn().Executar("INSERT INTO CFGNFE (CODIGOEMPRESA, CODIGOESTAB, TIPOCONFIGURACAO, DETALHARPRODUTO, "
                    "EXTNATUREZAAVISTA, EXTNATUREZAAPRAZO, EXTNATUREZAAOUTRAS, CSTICMS00ENTRADAS, CSTICMS60ENTRADAS, "
                    "CSTICMS00NACIONAL) VALUES (1, 1, 2, '1', 1, 2, 3, 0, 3, 1)");
    Conn().Executar("INSERT INTO CFGNFE (CODIGOEMPRESA, CODIGOESTAB, TIPOCONFIGURACAO, EXTNATUREZAAVISTA) "
                    "VALUES (1, 1, 1, 9)");
    Conn().Executar("INSERT INTO CFGCTECFOPRELAC VALUES (1, 1, '2353', '2353001', '2352')");
    Conn().Executar("INSERT INTO CFGCTECFOPST VALUES (1, 1, '2353')");
    Conn().Executar("INSERT INTO CFGCTEICMSRELAC VALUES (1, 1, '6353', '00', '90')");
    Conn().Commit(1);

    nUtilCFGImpCTE cfg(Conn());
    cfg.SetCODIGOEMPRESA(1);
    cfg.SetCodigoestab(1);
    EXPECT_TRUE(cfg.GetDETALHARPRODUTO());
    EXPECT_EQ(cfg.GetEXTNATUREZAAVISTA(), 1);
    EXPECT_EQ(cfg.GetEXTNATUREZAAPRAZO(), 2);
    EXPECT_EQ(cfg.GetEXTNATUREZAAOUTRAS(), 3);
    EXPECT_EQ(cfg.GetCFOPRelac("2353", "2353001"), "2352");
    EXPECT_EQ(cfg.GetCFOPRelac("2353", "2353002"), "");
    EXPECT_TRUE(cfg.GetCFOP(2353));
    EXPECT_FALSE(cfg.GetCFOP(1353));
    EXPECT_EQ(cfg.GetCstICMSEnt("00"), 0);
    EXPECT_EQ(cfg.GetCstICMSEnt("060"), 3); // a three-digit CST is judged by its last two digits
    EXPECT_EQ(cfg.GetCstICMSEnt("20"), -1);
    EXPECT_EQ(cfg.GetCstICMSSai("00"), 1);
    EXPECT_EQ(cfg.GetIcmsTabelaRelac("6353", "00"), "90");
    EXPECT_EQ(cfg.GetIcmsTabelaRelac("6353", "20"), "20");

    // Another establishment without configuration answers as an empty one.
    cfg.SetCodigoestab(2);
    EXPECT_FALSE(cfg.GetDETALHARPRODUTO());
    EXPECT_EQ(cfg.GetEXTNATUREZAAVISTA(), 0);
    EXPECT_EQ(cfg.GetCFOPRelac("2353", "2353001"), "");
    EXPECT_EQ(cfg.GetCstICMSEnt("00"), -1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CFGImpCTETest, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
