#include <gtest/gtest.h>

#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/fiscal/nUtilCFGImpNFE.h"

namespace ks {
namespace {

class CFGImpNFETest : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
    }
};

TEST_P(CFGImpNFETest, LeOEstabelecimentoESuaSequencia) {
    Conn().Executar("insert into CFGIMPNFE (CODIGOEMPRESA, CODIGOESTAB, SEQCFGIMPNFE, IMPORTARFCPPRODUTO, RATEARFRETE, "
                    "RATEARDESCONTO, EXTENSAOFORMAPAG, EXTNATUREZAPIX) values (1, 2, 7, 1, 1, 0, 2, 5)");
    Conn().Executar(
        "insert into CFGIMPNFEDESPESA (CODIGOEMPRESA, SEQCFGIMPNFE, CSTICMS, IMPORTARFRETE, IMPORTARSEGURO, "
        "IMPORTARDESCONTO, IMPORTAROUTRASDESP) values (1, 7, '20', 2, 3, 4, 1)");
    // Another sequence's row is not this establishment's.
    Conn().Executar("insert into CFGIMPNFEDESPESA (CODIGOEMPRESA, SEQCFGIMPNFE, CSTICMS, IMPORTARFRETE) values (1, 1, "
                    "'40', 2)");
    Conn().Executar(
        "insert into CFGIMPNFEDIFERIMENTO (CODIGOEMPRESA, SEQCFGIMPNFE, CSTICMS, DIFERIMENTO) values (1, 7, "
        "'51', 1)");
    TnUtilCFGImpNFE cfg(&Conn());
    cfg.SetCODIGOEMPRESA(1);
    cfg.SetCodigoestab(2);
    EXPECT_EQ(cfg.GetSEQCFGIMPNFE(), 7);
    EXPECT_EQ(cfg.GetImportarFCPProduto(), 1);
    EXPECT_EQ(cfg.GetEXTENSAOFORMAPAG(), 2);
    EXPECT_EQ(cfg.GetExtensao("extnaturezapix"), 5);
    EXPECT_EQ(cfg.GetExtensao("EXTNATUREZADINHEIRO"), 0);
    EXPECT_TRUE(cfg.GetCfgDespesas().GetRatearFrete());
    EXPECT_FALSE(cfg.GetCfgDespesas().GetRatearDesconto());
    const auto d20 = cfg.GetCfgDespesasCST(20);
    EXPECT_EQ(d20.GetImportarFrete(), 2);
    EXPECT_EQ(d20.GetImportarSeguro(), 3);
    EXPECT_EQ(d20.GetImportarDesconto(), 4);
    EXPECT_EQ(d20.GetImportarOutrasDesp(), 1);
    EXPECT_EQ(cfg.GetCfgDespesasCST(40).GetImportarFrete(), 1);
    EXPECT_EQ(cfg.GetDiferimento("51"), 1);
    EXPECT_FALSE(cfg.GetDiferimento("00").has_value());

    // Another establishment, without configuration: the defaults.
    cfg.SetCodigoestab(3);
    EXPECT_EQ(cfg.GetSEQCFGIMPNFE(), 1);
    EXPECT_FALSE(cfg.GetCfgDespesas().GetRatearFrete());
    EXPECT_EQ(cfg.GetCfgDespesasCST(40).GetImportarFrete(), 2);
    EXPECT_EQ(cfg.GetCfgDespesasCST(20).GetImportarFrete(), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CFGImpNFETest, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
