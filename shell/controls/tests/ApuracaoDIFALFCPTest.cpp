#include "shell/controls/ApuracaoDIFALFCP.h"

#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using ks::TDateTime;

TDateTime D(int d, int m, int a) {
    return TDateTime::EncodeDate(a, m, d);
}

class ApuracaoDIFALFCP : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        ks::teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
    }
};

// The newest configured start not after the period decides; before the first one the earlier tables hold.
TEST_P(ApuracaoDIFALFCP, RegimeDoPeriodo) {
    Conn().Executar("delete from CFGAPURACAODIFALFCP");
    Conn().Executar("insert into CFGAPURACAODIFALFCP (DATAINICIAL, NOVAAPURACAO) values (:a, 0), (:b, 1), (:c, 0)",
                    {D(1, 1, 2016), D(1, 1, 2019), D(1, 6, 2020)});
    const std::pair<TDateTime, bool> casos[] = {{D(1, 12, 2015), false},  {D(1, 3, 2016), false},
                                                {D(31, 12, 2018), false}, {D(1, 1, 2019), true},
                                                {D(31, 5, 2020), true},   {D(1, 6, 2020), false}};
    for (auto [inicio, nova] : casos)
        EXPECT_EQ(ks::EhPeriodoNovaApuracaoDIFALFCP(Conn(), inicio), nova) << inicio.ToString();
}

// A state without a configured table uses the common one; a configured suffix is spliced into a table name, so
// anything but capital letters is refused.
TEST_P(ApuracaoDIFALFCP, SufixoDaTabelaDeOpcoes) {
    Conn().Executar("insert into SUFIXOOPCAOICMS (SIGLAESTADO, SUFIXO) values ('SC', 'SC'), ('XX', 'A; --')");
    EXPECT_EQ(ks::PegarSufixoTabelaOpcaoICMS(Conn(), "SC", 1, 1, D(1, 3, 2024)), "SC");
    EXPECT_EQ(ks::PegarSufixoTabelaOpcaoICMS(Conn(), "BA", 1, 1, D(1, 3, 2024)), "OUTROS");
    EXPECT_THROW(ks::PegarSufixoTabelaOpcaoICMS(Conn(), "XX", 1, 1, D(1, 3, 2024)), ks::Exception);
}

// The due day of the month after the reference (or as many months as the tax says), clipped to the month's end and
// moved off weekends and holidays of the establishment's table, forward or backward.
TEST_P(ApuracaoDIFALFCP, DataDeVencimento) {
    Conn().Executar("insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, DIAVENCIMENTO, MESESVENCIMENTO) values "
                    "(1, 0, 9, null), (2, 0, 20, null), (3, 0, 31, null), (4, 0, 10, 2), (5, 0, null, null)");
    Conn().Executar("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (7, :a), (8, :b)",
                    {D(22, 4, 2024), D(19, 4, 2024)});
    struct Caso {
        int tabela, imposto;
        bool antecipar;
        TDateTime esperado;
    };
    const Caso casos[] = {
        {7, 1, false, D(9, 4, 2024)},  // a Tuesday
        {7, 2, false, D(23, 4, 2024)}, // Saturday 20, Monday 22 a holiday of table 7
        {8, 2, false, D(22, 4, 2024)}, // table 8 keeps Monday 22
        {8, 2, true, D(18, 4, 2024)},  // backward: Friday 19 is table 8's holiday
        {7, 3, false, D(30, 4, 2024)}, // day 31 of April is its last day, a Tuesday
        {7, 4, false, D(10, 5, 2024)}, // two months after March
        {7, 5, false, TDateTime()},    // no due day
        {7, 6, false, TDateTime()},    // unknown tax
    };
    for (const auto& c : casos)
        EXPECT_EQ(ks::CalcularDataVencimento(Conn(), c.tabela, c.imposto, 0, D(31, 3, 2024), c.antecipar, 1),
                  c.esperado)
            << c.imposto << " " << c.tabela;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ApuracaoDIFALFCP, KDOX_DB_DRIVERS);

} // namespace
