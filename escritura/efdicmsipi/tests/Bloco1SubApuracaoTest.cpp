// Block 1 sub-apurações on every driver: one group 1900 / 1910 / 1920 per indicator that blocks C and D accumulated,
// the transferred debits and credits from their rows, and the adjustments of complementary lines (1921) with their
// documents (1923) written back from the part files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1SubApuracao : public Bloco1Teste {
protected:
    static std::vector<std::string> Grupo(const std::vector<std::string>& linhas) {
        return Registros(linhas, {"1900", "1910", "1920", "1921", "1922", "1923", "1925", "1926"});
    }
    void Ajuste(int operacao, const std::string& uf, const std::string& codigo) {
        F().Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", operacao},
                                        {"SIGLAESTADO", uf},
                                        {"TIPOAJUSTE", 15},
                                        {"DATAINICIAL", Data(1, 1, 2024)},
                                        {"DATAFINAL", Data(31, 12, 2030)},
                                        {"CODIGOAJUSTE", codigo}});
    }
    void Complementar(bool saida, int64_t chave, int seq, ks::TDateTime data, int operacao, double valor,
                      const std::string& obs) {
        const std::string lado = saida ? "SAI" : "ENT";
        F().Linha("LCTOFIS" + lado + "COMPL", {{"CODIGOEMPRESA", 1},
                                               {"CODIGOESTAB", 1},
                                               {"CHAVELCTOFIS" + lado, chave},
                                               {"SEQ", seq},
                                               {"DATALCTOFIS", data},
                                               {"COMPLOBS", obs},
                                               {"CODIGOOPERACAOFIS", operacao},
                                               {"CODIGOPRODUTO", 10},
                                               {"VALORCOMPL", Num(valor)}});
    }
};

// Each indicator 3 to 8 found in block C's or block D's rows is a group, in indicator order; kind 2 rows are
// transferred debits and kind 5 rows transferred credits of their indicator only.
TEST_P(Bloco1SubApuracao, GruposDasAcumulacoesDosBlocosCeD) {
    // The ICMS tax option gives the obligations their revenue code and due date (day 10 of the next month).
    F().Linha("OPCAOICMSOUTROS", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"DATAICMSOUTROS", Data(1, 1, 2024)},
                                  {"CODIGOIMPOSTOICMS", 46},
                                  {"VARIACAOIMPOSTOICMS", 1}});
    F().Linha("IMPOSTO", {{"CODIGOIMPOSTO", 46},
                          {"VARIACAOIMPOSTO", 1},
                          {"DESCRIMPOSTO", "ICMS"},
                          {"DIAVENCIMENTO", 10},
                          {"MESESVENCIMENTO", 1}});
    auto c = SubApuracaoBlocoC({{2, 5, 100}, {0, 5, 7}, {2, 1, 500}});
    auto d = SubApuracaoBlocoD({{5, 5, 30}, {2, 3, 40}, {5, 7, 10}});
    auto m = Rodar(Data(1, 3, 2024), {.subApuracaoC = c, .subApuracaoD = d});
    const std::vector<std::string> esperado = {
        "|1900|3|APURAÇÃO 1|",
        "|1910|01032024|31032024|",
        "|1920|40|0|0|0|0|0|0|40|0|40|0|0|",
        "|1926|000|40|10042024|46|||||032024|",
        "|1900|5|APURAÇÃO 3|",
        "|1910|01032024|31032024|",
        "|1920|100|0|0|30|0|0|0|70|0|70|0|0|",
        "|1926|000|70|10042024|46|||||032024|",
        "|1900|7|APURAÇÃO 5|",
        "|1910|01032024|31032024|",
        "|1920|0|0|0|10|0|0|0|0|0|0|10|0|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);

    // A credit balance leaves nothing to pay: group 7 has no 1926. Without accumulations (or without the datasets)
    // there is no sub-apuração.
    m = Rodar(Data(1, 3, 2024), {.subApuracaoC = SubApuracaoBlocoC({{2, 1, 5}})});
    EXPECT_TRUE(Grupo(Linhas(*m, Data(1, 3, 2024))).empty());
}

// The complementary lines of kind-15 adjustments of the establishment's state make one 1921 per full code (the
// amounts added, the last line's text), raise the total their code's characters 3 and 4 choose, and list their
// documents in 1923 lines, saved to part files per code and written under their own 1921.
TEST_P(Bloco1SubApuracao, AjustesComplementaresComDocumentos) {
    F().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
    F().Lancamento({.chave = 6001, .data = Data(5, 3, 2024), .numero = 10, .itens = {{.produto = 10}}});
    F().Lancamento(
        {.saida = true, .chave = 6002, .data = Data(6, 3, 2024), .modelo = "65", .numero = 11, .itens = {{}}});
    Ajuste(900, "SP", "050001");
    Ajuste(901, "SP", "023001");
    Ajuste(902, "RJ", "059999"); // another state's code: not this establishment's adjustment
    Complementar(false, 6001, 1, Data(5, 3, 2024), 900, 100, "PRIMEIRO");
    Complementar(false, 6001, 2, Data(5, 3, 2024), 901, 20, "CREDITO");
    Complementar(true, 6002, 1, Data(6, 3, 2024), 900, 50, "SEGUNDO");
    Complementar(true, 6002, 2, Data(6, 3, 2024), 902, 9, "OUTRO ESTADO");
    Complementar(true, 6002, 3, Data(6, 4, 2024), 900, 70, "FORA DO PERIODO");

    auto m = Rodar(Data(1, 3, 2024), {.subApuracaoC = SubApuracaoBlocoC({{2, 5, 200}})});
    const std::vector<std::string> esperado = {
        "|1900|5|APURAÇÃO 3|",
        "|1910|01032024|31032024|",
        // 200 transferred, 20 credited: 180 to pay; 150 of special debits.
        "|1920|200|0|0|0|20|0|0|180|0|180|0|150|",
        "|1921|SP023001|CREDITO|20|",
        "|1923|100|55|1||10|05032024|P10|20||",
        "|1921|SP050001|SEGUNDO|150|",
        "|1923|100|55|1||10|05032024|P10|100||",
        "|1923||65|1||11|06032024|P10|50||",
        // Without a tax option the obligation names no revenue code nor due date.
        "|1926|000|330|||||||032024|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);

    // The 1923 lines live in part files only, one per code, deleted with the module.
    auto d1923 = m->Registro("Cds1923");
    ASSERT_EQ(d1923->Parts().size(), 2u);
    const auto pasta = d1923->PartFolder();
    EXPECT_TRUE(std::filesystem::exists(pasta));
    m.reset();
    S().DMs().DestruirDM("TkDoxDPGerarSPEDFisV1b1");
    EXPECT_FALSE(std::filesystem::exists(pasta));
}

TEST(Bloco1Saldo1920, SaldoApuradoARecolherOuCredor) {
    using kdox::TkDoxDPGerarSPEDFisV1b1;
    struct Caso {
        double saldo, deducoes, apurado, recolher, credor;
    };
    const Caso casos[] = {
        {500, 100, 500, 400, 0}, {50, 80, 50, 0, 30}, {-120, 0, 0, 0, 120}, {-120, 30, 0, 0, 150}, {0, 0, 0, 0, 0},
    };
    auto dec = [](double v) { return ks::Decimal::FromDouble(v, 2); };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.saldo);
        const auto r = TkDoxDPGerarSPEDFisV1b1::CalcularSaldo1920(dec(c.saldo), dec(c.deducoes));
        EXPECT_EQ(r.apurado, dec(c.apurado));
        EXPECT_EQ(r.recolher, dec(c.recolher));
        EXPECT_EQ(r.credorTransportar, dec(c.credor));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1SubApuracao, KDOX_DB_DRIVERS);

} // namespace
