#include "shell/controls/ExisteApuracaoPeriodo.h"

#include <gtest/gtest.h>

#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using ks::TDateTime;

TDateTime D(int d, int m, int a) {
    return TDateTime::EncodeDate(a, m, d);
}

class ApuracaoPeriodo : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        ks::teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
        // Company 1 / establishment 1: ICMS assessed for March 2024, ISS for February, an open-ended ICMS row for
        // 01/05/2024. Establishment 2 assessed for March 2024 too, to show the establishment is part of the key.
        Periodo(1, 1, 13, D(1, 3, 2024), D(31, 3, 2024));
        Periodo(1, 1, 2, D(1, 2, 2024), D(29, 2, 2024));
        Periodo(1, 1, 13, D(1, 5, 2024), std::nullopt);
        Periodo(1, 2, 13, D(1, 4, 2024), D(30, 4, 2024));
    }
    void Periodo(int emp, int estab, int tipo, TDateTime ini, std::optional<TDateTime> fim) {
        Conn().Executar("insert into PERIODOAPURADOFIS (CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, DATAINICIAL, "
                        "DATAFINAL) values (:pE, :pS, :pT, :pI, :pF)",
                        {emp, estab, tipo, ini, fim ? ks::Variant(*fim) : ks::Variant()});
    }
};

TEST_P(ApuracaoPeriodo, CoversTheAskedDaysOfItsKindAndEstablishment) {
    struct Caso {
        const char* nome;
        int estab, tipo;
        TDateTime inicio;
        std::optional<TDateTime> fim;
        bool existe;
    };
    const Caso casos[] = {
        {"first day", 1, 13, D(1, 3, 2024), std::nullopt, true},
        {"last day", 1, 13, D(31, 3, 2024), std::nullopt, true},
        {"whole month", 1, 13, D(1, 3, 2024), D(31, 3, 2024), true},
        {"day before", 1, 13, D(29, 2, 2024), std::nullopt, false},
        {"day after", 1, 13, D(1, 4, 2024), std::nullopt, false},
        {"end past the row", 1, 13, D(1, 3, 2024), D(1, 4, 2024), false},
        {"other kind", 1, 2, D(1, 3, 2024), std::nullopt, false},
        {"ISS with start and end", 1, 2, D(1, 2, 2024), D(29, 2, 2024), true},
        {"other establishment", 1, 13, D(1, 4, 2024), std::nullopt, false},
        {"establishment 2", 2, 13, D(1, 4, 2024), D(30, 4, 2024), true},
        {"open row covers its first day", 1, 13, D(1, 5, 2024), std::nullopt, true},
        {"open row does not cover later days", 1, 13, D(2, 5, 2024), std::nullopt, false},
        {"time of day ignored", 1, 13, TDateTime(D(31, 3, 2024).Value() + 0.75), std::nullopt, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ks::ExisteApuracaoPeriodo(Conn(), 1, c.estab, c.tipo, c.inicio, c.fim), c.existe);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ApuracaoPeriodo, KDOX_DB_DRIVERS);

} // namespace
