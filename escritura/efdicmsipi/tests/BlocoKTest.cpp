// Block K (production and stock) on every driver: the module is created by name and run as the EFD process runs
// it, and its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bK.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/EFDFixtureHK.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bK;

const std::vector<std::string> kRegistrosK = {"K001", "K010", "K100", "K200", "K210", "K215", "K220", "K230",
                                              "K235", "K250", "K255", "K260", "K265", "K270", "K275", "K280",
                                              "K290", "K291", "K292", "K300", "K301", "K302", "K990"};

class BlocoK : public BlocoEFDTeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa().Pessoa({.codigo = 100});
        f.Produto({.codigo = 10, .referencia = "P10"});
        f.Produto({.codigo = 20, .referencia = "P20"});
        f.Produto({.codigo = 30, .referencia = "P30"});
    }
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bK(r); }

    TFixtureHK HK() { return TFixtureHK(*fixture_); }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bK> Rodar(ks::TDateTime inicio, const std::string& leiaute,
                                                   const std::string& dataInicial = "") {
        TValoresPainel valores = {{"pGerarBlocoKCompleto", leiaute}};
        if (!dataInicial.empty())
            valores.emplace_back("pDataInicial", dataInicial);
        return BlocoEFDTeste::Rodar<TkDoxDPGerarSPEDFisV1bK>("TkDoxDPGerarSPEDFisV1bK", inicio, valores);
    }

    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1bK& k, ks::TDateTime inicio) {
        return LinhasDoModulo(S(), k, inicio, inicio.EndOfMonth(),
                              [&](kdox::TParametrosGravadorSPEDFis& p) { p.FGerarBlocoK = k.GetGerarBlocoK(); });
    }
};

// Stock balances only: K010 from 2023 on, K100 with the period, the stock line with its quantity as the file wants
// it, and K990 counting the block's lines.
TEST_P(BlocoK, EstoqueFinalLeiauteZero) {
    for (auto data : {Data(31, 3, 2024), Data(31, 3, 2022)})
        HK().K("SPEDFISK200",
               {{"DATALCTOFIS", data}, {"CODIGOPRODUTO", 10}, {"QUANTIDADE", Num(5.5, 6)}, {"INDICADORESTOQUE", 0}});
    struct Caso {
        ks::TDateTime inicio;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {Data(1, 3, 2024),
         {"|K001|0|", "|K010|2|", "|K100|01032024|31032024|", "|K200|31032024|P10|5,5|0||", "|K990|5|"}},
        {Data(1, 3, 2022), {"|K001|0|", "|K100|01032022|31032022|", "|K200|31032022|P10|5,5|0||", "|K990|4|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        auto k = Rodar(c.inicio, "0");
        EXPECT_EQ(Linhas(*k, c.inicio), c.linhas);
    }
}

// The rows of every table of the period, for the registers of the complete layout.
void SemearTodasAsTabelas(TFixtureHK hk) {
    const auto d = Data(31, 3, 2024);
    hk.K("SPEDFISK200",
         {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 10}, {"QUANTIDADE", Num(1234.5, 6)}, {"INDICADORESTOQUE", 0}})
        .K("SPEDFISK200", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 20},
                           {"QUANTIDADE", Num(0.125, 6)},
                           {"INDICADORESTOQUE", 1},
                           {"CODIGOPESSOA", 100}})
        // Outside the period, and a product that does not exist: no line.
        .K("SPEDFISK200", {{"DATALCTOFIS", Data(29, 2, 2024)},
                           {"CODIGOPRODUTO", 10},
                           {"QUANTIDADE", Num(7, 6)},
                           {"INDICADORESTOQUE", 0}})
        .K("SPEDFISK200",
           {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 99}, {"QUANTIDADE", Num(7, 6)}, {"INDICADORESTOQUE", 0}})
        .K("SPEDFISK210", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 10},
                           {"DATAINICIALOS", Data(1, 3, 2024)},
                           {"DATAFINALOS", Data(2, 3, 2024)},
                           {"CODIGODOCOS", "OS7"},
                           {"QUANTIDADE", Num(8, 6)},
                           {"SEQK210", 5}})
        .K("SPEDFISK215", {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 20}, {"QUANTIDADE", Num(8, 6)}, {"SEQK210", 5}})
        .K("SPEDFISK220", {{"DATALCTOFIS", Data(12, 3, 2024)},
                           {"CODIGOPRODUTOORI", 10},
                           {"CODIGOPRODUTODEST", 20},
                           {"QUANTIDADE", Num(1, 6)},
                           {"QUANTIDADEDEST", Num(1, 6)}})
        // Production without an order ("0") and without dates; its inputs, one with a substitute.
        .K("SPEDFISK230",
           {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 10}, {"CODIGOORDEMPRODUCAO", "0"}, {"QUANTIDADE", Num(10, 6)}})
        .K("SPEDFISK235", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 10},
                           {"CODIGOORDEMPRODUCAO", "0"},
                           {"DATASAIDA", Data(5, 3, 2024)},
                           {"CODIGOINSUMO", 20},
                           {"QUANTIDADE", Num(2, 6)},
                           {"CODIGOINSUMOSUBSTITUIDO", 30}})
        .K("SPEDFISK235", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 10},
                           {"CODIGOORDEMPRODUCAO", "0"},
                           {"CODIGOINSUMO", 30},
                           {"QUANTIDADE", Num(1, 6)}})
        // Produced in the period, booked in the previous month: selected by the production date.
        .K("SPEDFISK250", {{"DATALCTOFIS", Data(28, 2, 2024)},
                           {"CODIGOPRODUTO", 10},
                           {"DATAPRODUCAO", Data(10, 3, 2024)},
                           {"QUANTIDADE", Num(3, 6)}})
        .K("SPEDFISK255", {{"DATALCTOFIS", Data(28, 2, 2024)},
                           {"CODIGOPRODUTO", 10},
                           {"DATAPRODUCAO", Data(10, 3, 2024)},
                           {"DATACONSUMO", Data(9, 3, 2024)},
                           {"CODIGOINSUMO", 20},
                           {"QUANTIDADE", Num(1.5, 6)}})
        // Sent for repair, not back yet.
        .K("SPEDFISK260", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 10},
                           {"CODIGOOPOS", "OS1"},
                           {"DATASAIDA", Data(2, 3, 2024)},
                           {"QUANTIDADESAI", Num(4, 6)},
                           {"SEQK260", 1}})
        .K("SPEDFISK265", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 20},
                           {"QTDCONSUMIDA", Num(1, 6)},
                           {"QTDRETORNADA", Num(0, 6)},
                           {"SEQK260", 1}})
        .K("SPEDFISK270", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 10},
                           {"DATAINIAPURACAO", Data(1, 1, 2024)},
                           {"DATAFIMAPURACAO", Data(31, 1, 2024)},
                           {"CODIGOOPOS", "OP9"},
                           {"QTDCORRECAOPOS", Num(1, 6)},
                           {"QTDCORRECAONEG", Num(0, 6)},
                           {"ORIGEM", 1},
                           {"SEQK270", 7}})
        .K("SPEDFISK275", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 20},
                           {"QTDCORRECAOPOS", Num(0.5, 6)},
                           {"QTDCORRECAONEG", Num(0, 6)},
                           {"CODINSUMOSUBST", 30},
                           {"SEQK270", 7}})
        .K("SPEDFISK280", {{"DATALCTOFIS", d},
                           {"CODIGOPRODUTO", 10},
                           {"DATAESTOQUE", Data(31, 1, 2024)},
                           {"QTDCORRECAOPOS", Num(2, 6)},
                           {"QTDCORRECAONEG", Num(0, 6)},
                           {"INDICADORESTOQUE", 2},
                           {"CODIGOPESSOA", 100}})
        // An open production order.
        .K("SPEDFISK290",
           {{"DATALCTOFIS", d}, {"SEQK290", 3}, {"CODIGOOPOS", "OP3"}, {"DATAINICIALORDEMPRODUCAO", Data(1, 3, 2024)}})
        .K("SPEDFISK291",
           {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 10}, {"SEQK290", 3}, {"QTDPRODUCAOACABADA", Num(5, 6)}})
        .K("SPEDFISK292", {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 20}, {"SEQK290", 3}, {"QTDCONSUMIDA", Num(2, 6)}})
        .K("SPEDFISK300", {{"DATALCTOFIS", d}, {"DATARECONHECPROD", Data(15, 3, 2024)}})
        .K("SPEDFISK301",
           {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 10}, {"DATARECONHECPROD", Data(15, 3, 2024)}, {"QTDE", Num(1, 6)}})
        .K("SPEDFISK302",
           {{"DATALCTOFIS", d}, {"CODIGOPRODUTO", 20}, {"DATARECONHECPROD", Data(15, 3, 2024)}, {"QTDE", Num(2, 6)}});
}

// The complete layout as the file carries it: every register under its parent, codes replaced by references,
// quantities with a decimal comma, empty dates and order codes where the source has none.
TEST_P(BlocoK, LeiauteCompletoNoArquivo) {
    SemearTodasAsTabelas(HK());
    auto k = Rodar(Data(1, 3, 2024), "1");
    std::vector<std::string> esperado = {
        "|K001|0|",
        "|K010|1|",
        "|K100|01032024|31032024|",
        "|K200|31032024|P10|1234,5|0||",
        "|K200|31032024|P20|0,125|1|100|",
        "|K210|01032024|02032024|OS7|P10|8|",
        "|K215|P20|8|",
        "|K220|12032024|P10|P20|1|1|",
        "|K230||||P10|10|",
        "|K235|05032024|P20|2|P30|",
        "|K235||P30|1||",
        "|K250|10032024|P10|3|",
        "|K255|09032024|P20|1,5||",
        "|K260|OS1|P10|02032024|4|||",
        "|K265|P20|1|0|",
        "|K270|01012024|31012024|OP9|P10|1|0|1|",
        "|K275|P20|0,5|0|P30|",
        "|K280|31012024|P10|2|0|2|100|",
        "|K290|01032024||OP3|",
        "|K291|P10|5|",
        "|K292|P20|2|",
        "|K300|15032024|",
        "|K301|P10|1|",
        "|K302|P20|2|",
    };
    esperado.push_back("|K990|" + std::to_string(esperado.size() + 1) + "|");
    EXPECT_EQ(Linhas(*k, Data(1, 3, 2024)), esperado);
}

// Which registers each layout fills, from the same data, and K990 counting exactly the rows filled.
TEST_P(BlocoK, RegistrosDeCadaLeiaute) {
    SemearTodasAsTabelas(HK());
    const std::set<std::string> sempre = {"K001", "K010", "K100", "K200", "K280", "K990"};
    const std::set<std::string> simplificado = {"K220", "K230", "K250", "K270", "K290", "K291", "K300", "K301"};
    const std::set<std::string> soCompleto = {"K210", "K215", "K235", "K255", "K260", "K265", "K275", "K292", "K302"};
    auto uniao = [](std::set<std::string> a, const std::set<std::string>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    struct Caso {
        const char* leiaute;
        const char* indicador;
        std::set<std::string> preenchidos;
    };
    const Caso casos[] = {
        {"0", "2", sempre},
        {"1", "1", uniao(uniao(sempre, simplificado), soCompleto)},
        {"2", "0", uniao(sempre, simplificado)},
        {"abc", "2", sempre}, // not a number: layout 0
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.leiaute);
        auto k = Rodar(Data(1, 3, 2024), c.leiaute);
        int linhas = 0;
        for (const auto& r : kRegistrosK) {
            const int n = k->Registro("Cds" + r)->RecordCount();
            EXPECT_EQ(n > 0, c.preenchidos.count(r) > 0) << r;
            if (r != "K990")
                linhas += n;
        }
        EXPECT_EQ(k->Registro("CdsK010")->FieldByName("IND_TP_LEIAUTE").AsString(), c.indicador);
        EXPECT_EQ(k->Registro("CdsK990")->FieldByName("QTD_LIN_K").AsString(), std::to_string(linhas + 1));
    }
}

// Without stock at the end of the period the block has no movement, whatever else the tables hold.
TEST_P(BlocoK, SemEstoqueFinalNaoHaMovimento) {
    HK().K("SPEDFISK280", {{"DATALCTOFIS", Data(31, 3, 2024)},
                           {"CODIGOPRODUTO", 10},
                           {"QTDCORRECAOPOS", Num(2, 6)},
                           {"INDICADORESTOQUE", 0}})
        .K("SPEDFISK230", {{"DATALCTOFIS", Data(31, 3, 2024)},
                           {"CODIGOPRODUTO", 10},
                           {"CODIGOORDEMPRODUCAO", "OP1"},
                           {"QUANTIDADE", Num(1, 6)}});
    auto k = Rodar(Data(1, 3, 2024), "1");
    EXPECT_EQ(Linhas(*k, Data(1, 3, 2024)), (std::vector<std::string>{"|K001|1|", "|K990|2|"}));
}

// Panel values the block cannot honour stop the run instead of writing an invalid block.
TEST_P(BlocoK, ParametrosInvalidos) {
    HK().K("SPEDFISK200", {{"DATALCTOFIS", Data(31, 3, 2024)},
                           {"CODIGOPRODUTO", 10},
                           {"QUANTIDADE", Num(1, 6)},
                           {"INDICADORESTOQUE", 0}});
    for (const char* leiaute : {"3", "-1"}) {
        SCOPED_TRACE(leiaute);
        try {
            Rodar(Data(1, 3, 2024), leiaute);
            FAIL() << "EnParam expected";
        } catch (const ks::EnParam& e) {
            EXPECT_EQ(e.Alias(), "pGerarBlocoKCompleto");
        }
    }
    EXPECT_THROW(Rodar(Data(1, 3, 2024), "0", "32/03/2024"), ks::EnParam);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoK, KDOX_DB_DRIVERS);

} // namespace
