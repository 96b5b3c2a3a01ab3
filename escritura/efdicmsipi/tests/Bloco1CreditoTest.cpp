// Block 1 credit controls on every driver: one 1200 per fiscal operation with the sums of its days, under it the
// uses of the credit (1210).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1Credito : public Bloco1Teste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "MG", .nomeEstado = "MINAS GERAIS", .codigoRais = 3106200, .nomeMunicipio = "BH"});
    }
    void Ajuste(int operacao, const std::string& uf, int tipo, const std::string& codigo) {
        F().Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", operacao},
                                        {"SIGLAESTADO", uf},
                                        {"TIPOAJUSTE", tipo},
                                        {"DATAINICIAL", Data(1, 1, 2024)},
                                        {"DATAFINAL", Data(31, 12, 2030)},
                                        {"CODIGOAJUSTE", codigo}});
    }
    void Credito(int operacao, ks::TDateTime dia, double anterior, double apropriado, double utilizado, double atual) {
        F().Linha("CREDITOFISCALICMS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"CODIGOOPERACAOFIS", operacao},
                                        {"DATALCTOFIS", dia},
                                        {"SALDOCREDANT", Num(anterior)},
                                        {"VALORCREDAPR", Num(apropriado)},
                                        {"VALORCREDREC", Num(0)},
                                        {"VALORCREDUTIL", Num(utilizado)},
                                        {"SALDOCREDATUAL", Num(atual)}});
    }
    void Uso(int operacao, int seq, int operacaoAjuste, const std::string& documento, double valor) {
        F().Linha("CREDITOFISCALUTILICMS", {{"CODIGOEMPRESA", 1},
                                            {"CODIGOESTAB", 1},
                                            {"CODIGOOPERACAOFIS", operacao},
                                            {"DATALCTOFIS", Data(20, 3, 2024)},
                                            {"SEQ", seq},
                                            {"CODIGOOPERACAOFISAJUS", operacaoAjuste},
                                            {"NUMERODOCUMENTO", documento},
                                            {"VALORCREDUTILIZADO", Num(valor)},
                                            {"CHAVEDOCE", "CHAVE1"}});
    }
};

TEST_P(Bloco1Credito, CreditoPorOperacaoComUtilizacoes) {
    Ajuste(500, "MG", 5, "000001");
    // Codes of other kinds or states of the same operation do not count its amounts again.
    Ajuste(500, "MG", 1, "999999");
    Ajuste(500, "SP", 5, "888888");
    Ajuste(600, "MG", 10, "01"); // a kind of use: the state and two digits
    Credito(500, Data(1, 3, 2024), 100, 20, 10, 110);
    Credito(500, Data(31, 3, 2024), 0, 30, 20, 10);
    Credito(500, Data(1, 4, 2024), 999, 999, 999, 999);
    Uso(500, 1, 600, "DOC1", 30);
    // A use of a credit that no 1200 controls has no line to hang under.
    Uso(501, 1, 600, "DOC2", 5);

    auto m = Rodar(Data(1, 3, 2024));
    const auto linhas = Linhas(*m, Data(1, 3, 2024));
    const std::vector<std::string> esperado = {"|1200|MG000001|100|50|0|30|120|", "|1210|MG01|DOC1|30|CHAVE1|"};
    EXPECT_EQ(Registros(linhas, {"1200", "1210"}), esperado);
    EXPECT_EQ(LinhasDe(linhas, "1010"), std::vector<std::string>{"|1010|N|S|N|N|N|N|N|N|N|N|N|N|N|"});
}

// Mato Grosso keeps the credit control in its apuração totals of the first day, one field per SEQ (a later row of
// a SEQ replacing the value), and the uses in its other operations.
class Bloco1CreditoMT : public Bloco1Credito {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "MT", .nomeEstado = "MATO GROSSO", .codigoRais = 5103403, .nomeMunicipio = "CBA"});
    }
    void Total(ks::TDateTime dia, int seq, double valor) {
        F().Linha("TOTALICMSMT", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"CODIGOOPERACAOFIS", 29400},
                                  {"DATATOTAL", dia},
                                  {"SEQ", seq},
                                  {"VALORTOTAL", Num(valor)}});
    }
};

TEST_P(Bloco1CreditoMT, CreditoDosTotaisDoPrimeiroDia) {
    Ajuste(29400, "MT;RO", 5, "000007");
    Ajuste(700, "MT", 10, "03");
    Total(Data(1, 3, 2024), 0, 40);
    Total(Data(1, 3, 2024), 1, 100);
    Total(Data(1, 3, 2024), 2, 15);
    Total(Data(1, 3, 2024), 3, 5);
    Total(Data(1, 3, 2024), 4, 130);
    Total(Data(1, 3, 2024), 9, 999);
    Total(Data(2, 3, 2024), 0, 999); // not the first day
    F().Linha("OUTRAOPERACAOICMSMT", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CODIGOOPERACAOFIS", 29400},
                                      {"DATALCTOFIS", Data(15, 3, 2024)},
                                      {"SEQ", 1},
                                      {"CODIGOOPERACAOFISCRED", 700},
                                      {"VALORCREDUTILPERIODO", Num(15)},
                                      {"OBSERVOUTRAOPERACAOFIS", "NF 10"}});
    auto m = Rodar(Data(1, 3, 2024));
    const std::vector<std::string> esperado = {"|1200|MT000007|100|40|5|15|130|", "|1210|MT03|NF 10|15||"};
    EXPECT_EQ(Registros(Linhas(*m, Data(1, 3, 2024)), {"1200", "1210"}), esperado);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1Credito, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1CreditoMT, KDOX_DB_DRIVERS);

} // namespace
