// The last CIAP instalment of a good brought forward, as block G reads it from the credit-total process: whatever
// the ledger's last credit row holds (already the rest of the credit), G125 passes the rest the regular instalments
// leave, and G110 sums and appropriates that same amount.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bG.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/EFDFixtureGB.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "shell/siblings/TkTalDPGerarLctoBemCretidoTotal.h"

namespace {

using namespace kdox::teste;
using ::testing::ElementsAre;

class BlocoGParcelaFinal : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        TFixtureEFD(Conn()).Esquema().Empresa();
        kdox::RegistrarkDoxDPGerarSPEDFisV1bG(sessao_.registry);
        ks::RegistrarTkTalDPGerarLctoBemCretidoTotal(sessao_.registry);
        sessao_.S().SetConexao(ks::AbrirConexao(Url()));
    }
    // Good 502: credit 1000.00 in 48 instalments of 20.83 (rounded), the 47th taken in February 2024 and the 48th,
    // 1000.00 - 47 x 20.83 = 20.99, booked for March with exits of 10000.00 of which 2000.00 exempt.
    void BemNaUltimaParcela() {
        TFixtureGB(Conn())
            .Bem({.chave = 502, .entrada = Data(15, 3, 2020), .limite = Data(1, 3, 2024), .pessoa = {}})
            .Credito({.chave = 502, .mes = Data(1, 2, 2024), .seq = 47, .valor = 20.83, .vendas = 0, .isentas = 0})
            .Credito(
                {.chave = 502, .mes = Data(1, 3, 2024), .seq = 48, .valor = 20.99, .vendas = 10000, .isentas = 2000});
    }
    ks::teste::SessaoTeste sessao_;
};

// The 48th instalment of good 502 in March 2024.
TEST_P(BlocoGParcelaFinal, FortyEighthInstalmentIsWhatTheRegularOnesLeave) {
    BemNaUltimaParcela();
    ASSERT_DOUBLE_EQ(kdox::TkDoxDPGerarSPEDFisV1bG::ValorParcela(2, 1000, 48), 20.99);

    auto g = RodarModulo<kdox::TkDoxDPGerarSPEDFisV1bG>(sessao_.S(), "TkDoxDPGerarSPEDFisV1bG",
                                                        {{"pCodigoEmpresa", "1"},
                                                         {"pCodigoEstab", "1"},
                                                         {"pDataInicial", "01/03/2024"},
                                                         {"pDataFinal", "31/03/2024"},
                                                         {"pGerarBlocoG", "1"}});
    const auto linhas = LinhasDoModulo(sessao_.S(), *g, Data(1, 3, 2024), Data(31, 3, 2024));
    // Appropriated: 20.99 x 8000 / 10000 = 16.79.
    EXPECT_THAT(LinhasDe(linhas, "G110"), ElementsAre("|G110|01032024|31032024|1000|20,99|8000|10000|0,8|16,79|0|"));
    // Its appropriation ends this month: the balance line, then the end of appropriation.
    EXPECT_THAT(LinhasDe(linhas, "G125"),
                ElementsAre("|G125|502|01032024|SI|1000|0|0|0|48|20,99|", "|G125|502|01032024|BA|||||||"));
}

// What the credit-total process reports for that good: the instalment the period reaches from the ledger, and the
// regular instalment value (not the ledger's last row) beside the whole credit.
TEST_P(BlocoGParcelaFinal, CreditTotalReportsTheRegularInstalmentBesideTheLedgerCount) {
    BemNaUltimaParcela();
    auto dm = std::dynamic_pointer_cast<ks::TkTalDPGerarLctoBemCretidoTotal>(
        sessao_.S().DMs().CriarDM("TkTalDPGerarLctoBemCretidoTotal"));
    ASSERT_TRUE(dm);
    auto& p = dm->PowerParam();
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pDataInicialPer").SetValue("01/03/2024");
    p.Param("pDataFinalPer").SetValue("31/03/2024");
    dm->Executar();
    auto& r = *dm->Resultado();
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.FieldByName("NRPARCELACRED").AsString(), "48");
    EXPECT_EQ(r.FieldByName("VALORCREDITO").AsString(), "20,83");
    EXPECT_EQ(r.FieldByName("TOTALCREDITO").AsString(), "1000");
    EXPECT_EQ(r.FieldByName("VALORCREDITOCRED").AsString(), "20,83");
    EXPECT_EQ(r.FieldByName("QTDEPARCELA").AsString(), "2");
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoGParcelaFinal, KDOX_DB_DRIVERS);

} // namespace
