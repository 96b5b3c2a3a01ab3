// Block E, IPI apuração: E500 only with an IPI option, E510 per CFOP and IPI situation, E520 from the IPI totals,
// E530 adjustments with their E531 documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class BlocoEIPI : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
        f.Cfop(5101, "VENDA").Cfop(5102, "REVENDA").Cfop(5949, "OUTRA").Cfop(1201, "DEVOLUCAO");
        f.Conn().Executar("update CFOP set APURAIPI = '1', APURAICMS = '1' where CODIGOCFOP in (5101, 5102, 1201)");
        f.Conn().Executar("update CFOP set APURAIPI = '0', APURAICMS = '0' where CODIGOCFOP = 5949");
    }
    void OpcaoIPI(const std::string& periodo, ks::TDateTime data = Data(1, 1, 2020)) {
        F().Linha("OPCAOIPI",
                  {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAIPI", data}, {"PERIODOAPUIPI", periodo}});
    }
};

// Without an IPI option dated by the start of the period there is no IPI apuração at all; "3" is a monthly one.
TEST_P(BlocoEIPI, SemOpcaoSemE500) {
    const auto marco = Data(1, 3, 2024);
    OpcaoIPI("3", Data(1, 4, 2024));
    auto e = RodarE(marco);
    auto linhas = Linhas(*e, marco);
    EXPECT_TRUE(LinhasDe(linhas, "E500").empty());
    EXPECT_TRUE(LinhasDe(linhas, "E520").empty());

    OpcaoIPI("3");
    e = RodarE(marco);
    linhas = Linhas(*e, marco);
    EXPECT_EQ(LinhasDe(linhas, "E500"), std::vector<std::string>{"|E500|0|01032024|31032024|"});
    // No IPI total: E520 of zeros and no adjustment.
    EXPECT_EQ(LinhasDe(linhas, "E520"), std::vector<std::string>{"|E520|0|0|0|0|0|0|0|"});
    EXPECT_TRUE(LinhasDe(linhas, "E530").empty());

    Conn().Executar("update OPCAOIPI set PERIODOAPUIPI = '1'");
    e = RodarE(marco);
    EXPECT_EQ(LinhasDe(Linhas(*e, marco), "E500"), std::vector<std::string>{"|E500|1|01032024|31032024|"});
}

// E510 sums the items of one CFOP and situation (both sides), leaving out the CFOPs outside the IPI apuração; E520
// distributes the totals; E530 lists the adjustments, the E531 documents under those with document type 3.
TEST_P(BlocoEIPI, ApuracaoCompleta) {
    OpcaoIPI("3");
    const auto marco = Data(1, 3, 2024);
    F().Lancamento({.saida = true,
                    .chave = 1,
                    .data = Data(5, 3, 2024),
                    .itens = {TItemEFD{.valorTotal = 100, .cfop = 5101, .baseIpi = 100, .ipi = 10},
                              TItemEFD{.valorTotal = 50, .cfop = 5101, .baseIpi = 50, .ipi = 5},
                              TItemEFD{.valorTotal = 70, .cfop = 5949, .baseIpi = 70, .ipi = 7}}});
    F().Lancamento({.chave = 2,
                    .data = Data(6, 3, 2024),
                    .numero = 555,
                    .itens = {TItemEFD{.valorTotal = 30, .cfop = 1201, .baseIpi = 30, .ipi = 3}}});
    Conn().Executar("update LCTOFISSAIPRODUTO set CSTIPI = 50");
    Conn().Executar("update LCTOFISENTPRODUTO set CSTIPI = 0");
    for (const auto& [op, valor] : std::vector<std::pair<int, double>>{
             {420, 15}, {424, 3}, {421, 2}, {425, 1}, {430, 9}, {429, 4}, {432, 20}, {434, 6}, {999, 77}})
        E().Total("TOTALIPI", Data(31, 3, 2024), op, valor);
    E().Operacao(421, "ESTORNO DE CREDITO").Operacao(8219, "CREDITO PRESUMIDO").Operacao(440, "FORA");
    for (int op : {421, 8219, 440})
        E().Ajuste(op, 4, "SP", std::to_string(op % 1000));
    const TOutraOperacaoE ajuste{.data = Data(10, 3, 2024),
                                 .seq = 1,
                                 .operacao = 421,
                                 .valor = 12.5,
                                 .observacao = "AJUSTE",
                                 .tipoDocumento = "3"};
    E().Outra(ajuste).Outra({.seq = 2, .operacao = 440, .valor = 1}); // outside the IPI adjustment operations
    E().Documento("INFADICAPURACAOIPI", ajuste, 1, "55", 123, 12.5, 10, 100, "35");
    // Complements of the entry: 8219 (document type 3, no number) and 421 (the entry's number; a return CFOP).
    E().Complemento(false, 2, 1, Data(6, 3, 2024), 8219, 4);
    E().Complemento(false, 2, 2, Data(6, 3, 2024), 421, 2);
    Conn().Executar("update LCTOFISENTCOMPL set CODIGOCFOP = 1201 where SEQ = 2");

    auto e = RodarE(marco);
    const auto linhas = Linhas(*e, marco);
    EXPECT_EQ(LinhasDe(linhas, "E510"),
              (std::vector<std::string>{"|E510|1201|00|33|30|3|", "|E510|5101|50|165|150|15|"}));
    EXPECT_EQ(LinhasDe(linhas, "E520"), std::vector<std::string>{"|E520|9|15|3|2|1|6|16|"});
    const std::string chave44 = std::string(42, '0') + "35";
    std::vector<std::string> ajustes;
    for (const auto& l : linhas)
        if (l.rfind("|E53", 0) == 0)
            ajustes.push_back(l);
    EXPECT_EQ(ajustes, (std::vector<std::string>{
                           "|E530|0|2|421|3|555|Devolução - ESTORNO DE CREDITO|",
                           "|E531|100|55|1||555|06032024|P10|2||",
                           "|E530|0|12,5|421|3||AJUSTE|",
                           "|E531|100|55|1||123|10032024|P10|12,5|" + chave44 + "|",
                           "|E530|1|4|219|3||CREDITO PRESUMIDO|",
                           "|E531|100|55|1||555|06032024|P10|4||",
                       }));

    // Before 2018 the adjustments have no E531.
    OpcaoIPI("3", Data(1, 1, 2010));
    E().Total("TOTALIPI", Data(31, 3, 2017), 420, 1);
    TOutraOperacaoE a2017 = ajuste;
    a2017.data = Data(10, 3, 2017);
    E().Outra(a2017).Documento("INFADICAPURACAOIPI", a2017, 1, "55", 123, 12.5);
    auto velho = RodarE(Data(1, 3, 2017));
    const auto linhas2017 = Linhas(*velho, Data(1, 3, 2017));
    EXPECT_EQ(LinhasDe(linhas2017, "E530").size(), 1u);
    EXPECT_TRUE(LinhasDe(linhas2017, "E531").empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEIPI, KDOX_DB_DRIVERS);

} // namespace
