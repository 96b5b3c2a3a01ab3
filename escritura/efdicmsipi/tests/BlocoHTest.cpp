// Block H (inventory) on every driver: the module is created by name and run as the EFD process runs it, and its
// registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/EFDFixtureHK.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bH;

class BlocoH : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bH(r); }

    TFixtureHK HK() { return TFixtureHK(*fixture_); }

    // A run for the month starting on `inicio`.
    std::shared_ptr<TkDoxDPGerarSPEDFisV1bH> Rodar(ks::TDateTime inicio, const std::string& periodo,
                                                   const std::string& gerar = "1") {
        return BlocoEFDTeste::Rodar<TkDoxDPGerarSPEDFisV1bH>("TkDoxDPGerarSPEDFisV1bH", inicio,
                                                             {{"pGerarBlocoH", gerar}, {"pPeriodoH005", periodo}});
    }

    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1bH& h, ks::TDateTime inicio) {
        return LinhasDoModulo(S(), h, inicio, inicio.EndOfMonth());
    }

    // The inventories reported: "ddmmyyyy/motive" of each H005 row.
    static std::vector<std::string> Inventarios(TkDoxDPGerarSPEDFisV1bH& h) {
        std::vector<std::string> r;
        auto ds = h.Registro("CdsH005");
        for (ds->First(); !ds->Eof(); ds->Next())
            r.push_back(ds->FieldByName("DT_INV").AsDateTime().Format("ddmmyyyy") + "/" +
                        ds->FieldByName("MOT_INV").AsString());
        return r;
    }
};

// The inventory taken at the end of the previous year, reported in a January file; and what the file says when the
// inventory date cannot be reported.
TEST_P(BlocoH, InventarioDoPeriodoOuH005SemMovimento) {
    F().Produto({.codigo = 10, .referencia = "P10", .unidade = "UN"});
    HK().Inventario({.data = Data(1, 12, 2023),
                     .motivo = 1,
                     .produto = 10,
                     .itens = {{.seq = 1, .quantidade = 10, .preco = 2.555, .cst = 0, .base = 25.55, .icms = 4.60}}});

    struct Caso {
        const char* nome;
        const char* gerar;
        const char* periodo;
        std::vector<std::string> linhas;
        const char* aviso; // "" when none
    };
    const Caso casos[] = {
        {"inventario de dezembro",
         "1",
         "31/12/2023",
         {"|H001|0|", "|H005|31122023|25,55|01|", "|H010|P10|UN|10|2,555|25,55|0|||||", "|H020|000|25,55|4,6|",
          "|H990|5|"},
         ""},
        {"periodo posterior ao arquivo",
         "1",
         "29/02/2024",
         {"|H001|0|", "|H005|29022024|0|01|", "|H990|3|"},
         "não pode ser superior ao período da data inicial: 29/02/2024"},
        {"periodo sem inventario",
         "1",
         "31/10/2023",
         {"|H001|0|", "|H005|31102023|0|01|", "|H990|3|"},
         "nenhum inventário encontrado para o período 31/10/2023"},
        {"bloco H nao pedido", "0", "31/12/2023", {"|H001|1|", "|H990|2|"}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto h = Rodar(Data(1, 1, 2024), c.periodo, c.gerar);
        EXPECT_EQ(Linhas(*h, Data(1, 1, 2024)), c.linhas);
        if (*c.aviso) {
            ASSERT_EQ(h->Avisos().size(), 1u);
            EXPECT_NE(h->Avisos()[0].find(c.aviso), std::string::npos) << h->Avisos()[0];
        } else {
            EXPECT_TRUE(h->Avisos().empty());
        }
    }
}

// Which inventories the inventory date selects for the file's month: the month before the file with every motive,
// the file's own or an earlier month without the ST-control inventories (motive 6), and the February rules that
// also take December of the previous year.
TEST_P(BlocoH, DataDoInventarioSelecionaMesesEMotivos) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    for (auto mes : {Data(1, 12, 2023), Data(1, 1, 2024), Data(1, 2, 2024), Data(1, 3, 2024)})
        for (int motivo : {1, 6})
            HK().Inventario({.data = mes, .motivo = motivo});

    struct Caso {
        ks::TDateTime inicio;
        const char* periodo;
        std::vector<std::string> inventarios;
        const char* aviso;
    };
    const Caso casos[] = {
        {Data(1, 3, 2024), "29/02/2024", {"29022024/01", "29022024/06"}, ""},
        {Data(1, 3, 2024), "31/03/2024", {"31032024/01"}, ""},
        {Data(1, 3, 2024), "31/01/2024", {"31012024/01"}, ""},
        {Data(1, 3, 2024), "30/04/2024", {"30042024/01"}, "não pode ser superior"},
        {Data(1, 2, 2024), "31/01/2024", {"31122023/01", "31012024/01", "31012024/06"}, ""},
        {Data(1, 2, 2024), "29/02/2024", {"31122023/01", "29022024/01"}, ""},
        {Data(1, 2, 2024), "31/12/2023", {"31122023/01"}, ""},
        {Data(1, 2, 2024), "31/03/2024", {"31032024/01"}, "\"Período Registro Inventário\" inválido: 31/03/2024"},
        {Data(1, 2, 2024), "30/11/2023", {"30112023/01"}, "inválido: 30/11/2023"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString() + " " + c.periodo);
        auto h = Rodar(c.inicio, c.periodo);
        EXPECT_EQ(Inventarios(*h), c.inventarios);
        if (*c.aviso) {
            ASSERT_EQ(h->Avisos().size(), 1u);
            EXPECT_NE(h->Avisos()[0].find(c.aviso), std::string::npos) << h->Avisos()[0];
            EXPECT_EQ(h->Registro("CdsH010")->RecordCount(), 0);
        } else {
            EXPECT_TRUE(h->Avisos().empty());
        }
    }
}

// Item rows: the item value is rounded per row and the inventory value is the sum of the rounded values; third-party
// rows name their participant; the unit is upper-cased; the account code is kept whole; the income-tax value is
// empty when zero.
TEST_P(BlocoH, ItensDoInventario) {
    F().Produto({.codigo = 10, .referencia = "P10", .unidade = "un", .contaContabil = 1234567890123});
    F().Produto({.codigo = 20, .referencia = "P20", .unidade = "CX"});
    HK().Inventario({.data = Data(1, 2, 2024),
                     .produto = 10,
                     .itens = {{.seq = 1, .quantidade = 3, .preco = 0.3333, .valorIR = 0}}});
    HK().Inventario(
        {.data = Data(1, 2, 2024),
         .produto = 20,
         .itens = {{.seq = 1, .quantidade = 1, .preco = 1.005, .valorIR = 1.5, .propriedade = 2, .pessoa = 100},
                   {.seq = 2, .quantidade = 2, .preco = 0.5, .propriedade = 1, .pessoa = 200}}});

    auto h = Rodar(Data(1, 3, 2024), "29/02/2024");
    const std::vector<std::string> esperado = {
        "|H001|0|",
        "|H005|29022024|3,01|01|",
        "|H010|P10|UN|3|0,3333|1|0|||1234567890123||",
        "|H010|P20|CX|1|1,005|1,01|2|100|||1,5|",
        "|H010|P20|CX|2|0,5|1|1|200||||",
        "|H990|6|",
    };
    EXPECT_EQ(Linhas(*h, Data(1, 3, 2024)), esperado);
}

// The layout of the period: no motive and no ICMS rows before July 2012; the average ST values of motive 06 items
// from 2020 on, never their ICMS rows.
TEST_P(BlocoH, RegistrosConformeOPeriodo) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    const TItemInventarioHK item{.quantidade = 2, .preco = 5, .cst = 0, .base = 10, .icms = 1.8};
    HK().Inventario({.data = Data(1, 5, 2012), .motivo = 1, .itens = {item}});
    HK().Inventario({.data = Data(1, 6, 2012), .motivo = 1, .itens = {item}});
    HK().Inventario({.data = Data(1, 12, 2019),
                     .motivo = 6,
                     .itens = {item},
                     .medioIcms = 1.5,
                     .medioIcmsSt = 0.123456,
                     .medioBcIcmsSt = 2.25,
                     .medioFcp = 0.1});
    HK().Inventario({.data = Data(1, 11, 2019), .motivo = 6, .itens = {item}, .medioIcms = 1.5});

    struct Caso {
        ks::TDateTime inicio;
        const char* periodo;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {Data(1, 6, 2012), "31/05/2012", {"|H001|0|", "|H005|31052012|10|", "|H010|P10|UN|2|5|10|0||||", "|H990|4|"}},
        {Data(1, 7, 2012),
         "30/06/2012",
         {"|H001|0|", "|H005|30062012|10|01|", "|H010|P10|UN|2|5|10|0||||", "|H020|000|10|1,8|", "|H990|5|"}},
        {Data(1, 1, 2020),
         "31/12/2019",
         {"|H001|0|", "|H005|31122019|10|06|", "|H010|P10|UN|2|5|10|0|||||", "|H030|1,5|2,25|0,123456|0,1|",
          "|H990|5|"}},
        {Data(1, 12, 2019),
         "30/11/2019",
         {"|H001|0|", "|H005|30112019|10|06|", "|H010|P10|UN|2|5|10|0|||||", "|H990|4|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        auto h = Rodar(c.inicio, c.periodo);
        EXPECT_EQ(Linhas(*h, c.inicio), c.linhas);
    }
}

// The ICMS rows of each item come from its own inventory month, also when one run reports two months (a February
// file with the January inventory and the December one).
TEST_P(BlocoH, ICMSDeCadaItemVemDoSeuMes) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Produto({.codigo = 20, .referencia = "P20"});
    HK().Inventario({.data = Data(1, 12, 2023), .produto = 10, .itens = {{.cst = 0, .base = 1, .icms = 0.18}}});
    HK().Inventario({.data = Data(1, 12, 2023), .produto = 20, .itens = {{.cst = 20, .base = 0.5, .icms = 0.09}}});
    HK().Inventario({.data = Data(1, 1, 2024), .produto = 10, .itens = {{.cst = 60}}});

    auto h = Rodar(Data(1, 2, 2024), "31/01/2024");
    const std::vector<std::string> esperado = {
        "|H001|0|",
        "|H005|31122023|2|01|",
        "|H010|P10|UN|1|1|1|0|||||",
        "|H020|000|1|0,18|",
        "|H010|P20|UN|1|1|1|0|||||",
        "|H020|020|0,5|0,09|",
        "|H005|31012024|1|01|",
        "|H010|P10|UN|1|1|1|0|||||",
        "|H020|060|0|0|",
        "|H990|10|",
    };
    EXPECT_EQ(Linhas(*h, Data(1, 2, 2024)), esperado);
}

// An inventory asked for without its date cannot be written: the panel is refused before anything runs.
TEST_P(BlocoH, InventarioPedidoSemData) {
    try {
        Rodar(Data(1, 1, 2024), "");
        FAIL() << "EnParam expected";
    } catch (const ks::EnParam& e) {
        EXPECT_EQ(e.Alias(), "pPeriodoH005");
    }
    auto h = Rodar(Data(1, 1, 2024), "", "0");
    EXPECT_EQ(Linhas(*h, Data(1, 1, 2024)), (std::vector<std::string>{"|H001|1|", "|H990|2|"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoH, KDOX_DB_DRIVERS);

} // namespace
