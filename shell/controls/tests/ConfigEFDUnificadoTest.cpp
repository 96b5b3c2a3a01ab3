// The option services of the EFD Contribuições file over their tables, on both drivers.
#include <gtest/gtest.h>

#include "shell/controls/ConfigEFDUnificado.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

class ConfigEFDUnificadoTeste : public teste::DbTeste {
protected:
    void SetUp() override {
        teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
    }
};

TEST_P(ConfigEFDUnificadoTeste, ConfiguracaoEmVigorNaData) {
    for (const auto& [inicio, natPJ, ativ] : std::vector<std::tuple<TDateTime, int, int>>{
             {TDateTime::EncodeDate(2020, 1, 1), 1, 2}, {TDateTime::EncodeDate(2024, 4, 1), 3, 3}})
        Conn().Executar("insert into CFGEFDUNIFICADO (CODIGOEMPRESA, DATAINICIO, INDNATPESSOAJURID, INDATIVPREPOND, "
                        "EMPRESASOCIAOSTENSIVA) values (1, :pIni, :pNat, :pAtiv, 1)",
                        {Variant(inicio), Variant(int64_t{natPJ}), Variant(int64_t{ativ})});
    struct Caso {
        int64_t empresa;
        TDateTime data;
        bool possui;
        int natPJ, ativ;
    } casos[] = {{1, TDateTime::EncodeDate(2019, 12, 31), false, 0, 0},
                 {1, TDateTime::EncodeDate(2024, 3, 31), true, 1, 2},
                 {1, TDateTime::EncodeDate(2024, 4, 1), true, 3, 3},
                 {2, TDateTime::EncodeDate(2024, 4, 1), false, 0, 0}};
    ConfigEFDUnificado c;
    for (const auto& k : casos) {
        c.Carregar(Conn(), k.empresa, k.data);
        EXPECT_EQ(c.PossuiConfigEFD(), k.possui) << k.data.ToString();
        EXPECT_EQ(c.GetIndNatPessoaJurid(), k.natPJ) << k.data.ToString();
        EXPECT_EQ(c.GetIndAtivPrepond(), k.ativ) << k.data.ToString();
        EXPECT_EQ(c.GetEmpresaSociaOstensiva(), k.possui) << k.data.ToString();
    }
}

TEST_P(ConfigEFDUnificadoTeste, CSTsQueCompoemAReceita) {
    TotalizaRegistroEFD0900 t;
    t.Carregar(Conn());
    for (const char* cst : {"01", "05", "09", "49", " 02 "})
        EXPECT_TRUE(t(cst)) << cst;
    for (const char* cst : {"50", "70", "99", "", "1"})
        EXPECT_FALSE(t(cst)) << cst;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConfigEFDUnificadoTeste, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
