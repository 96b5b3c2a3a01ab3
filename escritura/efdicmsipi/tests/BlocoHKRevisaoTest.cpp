// Blocks H and K where the order of the file differs from the order of the source rows, and where several
// inventories, motives or establishments share the tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bK.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/EFDFixtureHK.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bH;
using kdox::TkDoxDPGerarSPEDFisV1bK;

class BlocoHKRevisao : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override {
        kdox::RegistrarkDoxDPGerarSPEDFisV1bH(r);
        kdox::RegistrarkDoxDPGerarSPEDFisV1bK(r);
    }

    TFixtureHK HK() { return TFixtureHK(*fixture_); }

    std::vector<std::string> LinhasH(ks::TDateTime inicio, const std::string& periodo) {
        auto h = Rodar<TkDoxDPGerarSPEDFisV1bH>("TkDoxDPGerarSPEDFisV1bH", inicio,
                                                {{"pGerarBlocoH", "1"}, {"pPeriodoH005", periodo}});
        return LinhasDoModulo(S(), *h, inicio, inicio.EndOfMonth());
    }
};

// The file orders the items by reference, the source by internal code: each item's ICMS and average ST rows must
// still follow the item they belong to, in every inventory of the month.
TEST_P(BlocoHKRevisao, RegistrosFilhosSeguemOSeuItem) {
    F().Produto({.codigo = 10, .referencia = "Z10"});
    F().Produto({.codigo = 20, .referencia = "A20"});
    for (int motivo : {1, 2}) {
        HK().Inventario({.data = Data(1, 1, 2024),
                         .motivo = motivo,
                         .produto = 10,
                         .itens = {{.seq = 1, .cst = 10 * motivo, .base = 1, .icms = 0.1},
                                   {.seq = 2, .cst = 10 * motivo + 1, .base = 2, .icms = 0.2}}});
        HK().Inventario({.data = Data(1, 1, 2024),
                         .motivo = motivo,
                         .produto = 20,
                         .itens = {{.seq = 1, .cst = 10 * motivo + 2, .base = 3, .icms = 0.3}}});
    }
    HK().Inventario({.data = Data(1, 1, 2024), .motivo = 6, .produto = 10, .medioIcms = 1});
    HK().Inventario({.data = Data(1, 1, 2024), .motivo = 6, .produto = 20, .medioIcms = 2});
    // Another establishment's inventory of the same month: never reported here.
    HK().Inventario({.estab = 2, .data = Data(1, 1, 2024), .motivo = 1, .produto = 20, .itens = {{.seq = 9}}});

    const std::vector<std::string> esperado = {
        "|H001|0|",
        "|H005|31012024|3|01|",
        "|H010|A20|UN|1|1|1|0|||||",
        "|H020|012|3|0,3|",
        "|H010|Z10|UN|1|1|1|0|||||",
        "|H020|010|1|0,1|",
        "|H010|Z10|UN|1|1|1|0|||||",
        "|H020|011|2|0,2|",
        "|H005|31012024|3|02|",
        "|H010|A20|UN|1|1|1|0|||||",
        "|H020|022|3|0,3|",
        "|H010|Z10|UN|1|1|1|0|||||",
        "|H020|020|1|0,1|",
        "|H010|Z10|UN|1|1|1|0|||||",
        "|H020|021|2|0,2|",
        "|H005|31012024|2|06|",
        "|H010|A20|UN|1|1|1|0|||||",
        "|H030|2||||",
        "|H010|Z10|UN|1|1|1|0|||||",
        "|H030|1||||",
        "|H990|21|",
    };
    EXPECT_EQ(LinhasH(Data(1, 2, 2024), "31/01/2024"), esperado);
}

// Items without ICMS rows sit between items with them, an item has rows for only some of its sequences, and a
// second inventory of the month has rows for an item the first one left without: each H020 goes under its own item
// and sequence, and none is lost or repeated.
TEST_P(BlocoHKRevisao, ICMSDoItemSoNaSuaSequenciaEInventario) {
    F().Produto({.codigo = 10, .referencia = "A10"});
    F().Produto({.codigo = 20, .referencia = "B20"});
    F().Produto({.codigo = 30, .referencia = "C30"});
    const auto dia = Data(1, 1, 2024);
    HK().Inventario({.data = dia, .motivo = 1, .produto = 10, .itens = {{.seq = 1}, {.seq = 2, .cst = 20, .base = 2}}});
    HK().Inventario({.data = dia, .motivo = 1, .produto = 20, .itens = {{.seq = 1}}});
    HK().Inventario(
        {.data = dia, .motivo = 1, .produto = 30, .itens = {{.seq = 1, .cst = 60, .base = 6}, {.seq = 3, .cst = 61}}});
    HK().Inventario({.data = dia, .motivo = 2, .produto = 10, .itens = {{.seq = 1}}});
    HK().Inventario({.data = dia, .motivo = 2, .produto = 20, .itens = {{.seq = 1, .cst = 40, .base = 4}}});

    const std::vector<std::string> esperado = {
        "|H001|0|",
        "|H005|31012024|5|01|",
        "|H010|A10|UN|1|1|1|0|||||",
        "|H010|A10|UN|1|1|1|0|||||",
        "|H020|020|2|0|",
        "|H010|B20|UN|1|1|1|0|||||",
        "|H010|C30|UN|1|1|1|0|||||",
        "|H020|060|6|0|",
        "|H010|C30|UN|1|1|1|0|||||",
        "|H020|061|0|0|",
        "|H005|31012024|2|02|",
        "|H010|A10|UN|1|1|1|0|||||",
        "|H010|B20|UN|1|1|1|0|||||",
        "|H020|040|4|0|",
        "|H990|15|",
    };
    EXPECT_EQ(LinhasH(Data(1, 2, 2024), "31/01/2024"), esperado);
}

// Each register takes only the rows of the run's company, establishment and period, by the period column of its
// table, with the references of the run's company's products.
TEST_P(BlocoHKRevisao, BlocoKSoDoEstabelecimentoEPeriodo) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Produto({.empresa = 2, .codigo = 10, .referencia = "OUTRA"});
    const auto d = Data(31, 3, 2024);
    auto estoque = [&](int empresa, int estab, ks::TDateTime data, double qtd) {
        HK().K("SPEDFISK200",
               {{"DATALCTOFIS", data}, {"CODIGOPRODUTO", 10}, {"QUANTIDADE", Num(qtd, 6)}, {"INDICADORESTOQUE", 0}},
               empresa, estab);
    };
    estoque(1, 1, d, -2.25);
    estoque(1, 1, Data(1, 3, 2024), 1234567.000001);
    estoque(1, 2, d, 3);
    estoque(2, 1, d, 4);
    estoque(1, 1, Data(1, 4, 2024), 5);
    // Booked in the period but produced in the next month: not in this period's production.
    HK().K("SPEDFISK250",
           {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 10}, {"DATAPRODUCAO", Data(1, 4, 2024)}, {"QUANTIDADE", Num(3, 6)}});
    HK().K("SPEDFISK250",
           {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 10}, {"DATAPRODUCAO", Data(30, 3, 2024)}, {"QUANTIDADE", Num(4, 6)}},
           1, 2);

    auto k =
        Rodar<TkDoxDPGerarSPEDFisV1bK>("TkDoxDPGerarSPEDFisV1bK", Data(1, 3, 2024), {{"pGerarBlocoKCompleto", "1"}});
    const std::vector<std::string> esperado = {
        "|K001|0|",
        "|K010|1|",
        "|K100|01032024|31032024|",
        "|K200|01032024|P10|1234567,000001|0||",
        "|K200|31032024|P10|-2,25|0||",
        "|K990|6|",
    };
    EXPECT_EQ(LinhasDoModulo(S(), *k, Data(1, 3, 2024), Data(31, 3, 2024),
                             [](kdox::TParametrosGravadorSPEDFis& p) { p.FGerarBlocoK = 1; }),
              esperado);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoHKRevisao, KDOX_DB_DRIVERS);

} // namespace
