// What block G reads of the CIAP: the credit-total process of the goods (the fiscal module's, here its stand-in) and
// the CIAP options, on every driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/EFDFixtureGB.h"
#include "shell/controls/ControleCIAP.h"
#include "shell/core/Errors.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "shell/siblings/TkTalDPGerarLctoBemCretidoTotal.h"

namespace {

using namespace kdox::teste;
using ::testing::ElementsAre;

class BlocoGCreditoTotal : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { ks::RegistrarTkTalDPGerarLctoBemCretidoTotal(r); }

    TFixtureGB G() { return TFixtureGB(Conn()); }

    // Runs the process for March 2024 with the panel values block G gives, changed by `trocas`; returns one text per
    // result row: "key|entry|exit|total|instalment/limit|value|taken|to take|exits|exempt|count".
    std::vector<std::string> Calcular(const std::vector<std::pair<std::string, std::string>>& trocas = {}) {
        sessao_.S().DMs().DestruirDM("TkTalDPGerarLctoBemCretidoTotal", "SpedFisG125");
        auto dm = std::dynamic_pointer_cast<ks::TkTalDPGerarLctoBemCretidoTotal>(
            sessao_.S().DMs().CriarDM("TkTalDPGerarLctoBemCretidoTotal", nullptr, "SpedFisG125"));
        auto& p = dm->PowerParam();
        const std::vector<std::pair<std::string, std::string>> padrao = {
            {"pCodigoEmpresa", "1"},         {"pCodigoEstab", "1"},          {"pDataInicialPer", "01/03/2024"},
            {"pDataFinalPer", "31/03/2024"}, {"pUsaFiltroDataEntrada", "1"}, {"pUsaFiltroDataLimite", "1"},
            {"pPeriodoCalculo", "3"},        {"pAtualizaValorMoeda", "1"},   {"pConsiderarFichaCreditoCIAP", "1"}};
        for (const auto& lista : {padrao, trocas})
            for (const auto& [alias, valor] : lista)
                p.Param(alias).SetValue(valor);
        dm->Executar();
        auto ds = dm->FindComponentAs<ks::TnClientDataSet>("nClientDataSet");
        std::vector<std::string> r;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            auto t = [&](const char* c) { return ds->FieldByName(c).AsString(); };
            r.push_back(t("CHAVELCTOBEM") + "|" + t("DATAENTRADA") + "|" + t("DATAVENDA") + "|" + t("TOTALCREDITO") +
                        "|" + t("NRPARCELACRED") + "/" + t("NRPARCELALIMITE") + "|" + t("VALORCREDITO") + "|" +
                        t("VALORCREDITOCRED") + "|" + t("VALORCREDITOACRED") + "|" + t("VALORTOTALVENDAS") + "|" +
                        t("VALORTOTALISENTAS") + "|" + t("QTDEPARCELA"));
        }
        return r;
    }
};

// The goods of the period with their instalment: from the credit rows when there are (the instalment of the period,
// what was taken before it), else counted in months from the entry; the filters on entry and limit dates.
TEST_P(BlocoGCreditoTotal, InstalmentOfThePeriodPerGood) {
    // 1: credit rows before and in the period. 2: no credit row, rule 3 (12 instalments), entered in January.
    // 3: entered after the period. 4: appropriation ended before the period. 5: no credit. 6: older than its rule.
    G().Bem({.chave = 1, .entrada = Data(15, 6, 2023), .saida = Data(20, 3, 2024), .pessoa = {}})
        .Credito({.chave = 1, .mes = Data(1, 7, 2023), .seq = 1, .vendas = 0, .isentas = 0})
        .Credito({.chave = 1, .mes = Data(1, 8, 2023), .seq = 2, .vendas = 0, .isentas = 0})
        .Credito({.chave = 1, .mes = Data(1, 3, 2024), .seq = 10, .vendas = 5000, .isentas = 1000})
        .Credito({.chave = 1, .mes = Data(1, 4, 2024), .seq = 11});
    G().Bem({.chave = 2, .entrada = Data(20, 1, 2024), .credito = 120, .regra = 3, .pessoa = {}});
    G().Bem({.chave = 3, .entrada = Data(10, 4, 2024), .pessoa = {}});
    G().Bem({.chave = 4, .entrada = Data(10, 1, 2020), .limite = Data(1, 2, 2024), .pessoa = {}});
    G().Bem({.chave = 5, .entrada = Data(10, 1, 2024), .credito = 0, .pessoa = {}});
    G().Bem({.chave = 6, .entrada = Data(10, 1, 2015), .limite = Data(1, 1, 2030), .pessoa = {}});

    EXPECT_THAT(Calcular(),
                ElementsAre("1|15/06/2023|20/03/2024|1000|10/48|20,83|41,66|958,34|5000|1000|3",
                            "2|20/01/2024||120|3/12|10|0|120|0|0|3", "6|10/01/2015||1000|48/48|20,83|0|1000|0|0|48"));
    // Without the credit rows every instalment is counted from the entry month.
    EXPECT_THAT(Calcular({{"pConsiderarFichaCreditoCIAP", "0"}}),
                ElementsAre("1|15/06/2023|20/03/2024|1000|10/48|20,83|0|1000|0|0|10",
                            "2|20/01/2024||120|3/12|10|0|120|0|0|3", "6|10/01/2015||1000|48/48|20,83|0|1000|0|0|48"));
    // Without the date filters the goods entered later and the ended ones come in as well.
    const auto todos = Calcular({{"pUsaFiltroDataEntrada", "0"}, {"pUsaFiltroDataLimite", "0"}});
    ASSERT_EQ(todos.size(), 5u);
    EXPECT_EQ(todos[2].substr(0, 2), "3|");
    EXPECT_EQ(todos[3].substr(0, 2), "4|");
}

// A calculation period other than the one block G asks for is refused, naming the parameter.
TEST_P(BlocoGCreditoTotal, OtherCalculationPeriodsAreRefused) {
    try {
        Calcular({{"pPeriodoCalculo", "1"}});
        FAIL() << "esperava EnParam";
    } catch (const ks::EnParam& e) {
        EXPECT_EQ(e.Alias(), "pPeriodoCalculo");
    }
}

// The CIAP options in force on a date, read again when the control is moved to another date or establishment.
TEST_P(BlocoGCreditoTotal, CiapOptionsInForceOnTheDate) {
    G().OpcaoCIAP(Data(1, 1, 2020), true, false).OpcaoCIAP(Data(1, 6, 2024), true, true);
    G().OpcaoCIAP(Data(1, 1, 2020), false, true, 1, 2);
    ks::ControleCIAP c(Conn());
    struct Caso {
        int estab;
        ks::TDateTime data;
        bool optante, componente;
    };
    const Caso casos[] = {
        {1, Data(31, 12, 2019), false, false}, {1, Data(1, 3, 2024), true, false}, {1, Data(1, 6, 2024), true, true},
        {1, Data(1, 3, 2024), true, false},    {2, Data(1, 3, 2024), false, true}, {3, Data(1, 3, 2024), false, false},
    };
    c.SetCodigoEmpresa(1);
    for (const auto& k : casos) {
        c.SetCodigoEstab(k.estab);
        c.SetDataInicial(k.data);
        EXPECT_EQ(c.EhOptanteCIAP(), k.optante) << k.estab << " " << k.data.ToString();
        EXPECT_EQ(c.GetGeraCreditoCiapComponente(), k.componente) << k.estab << " " << k.data.ToString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoGCreditoTotal, KDOX_DB_DRIVERS);

} // namespace
