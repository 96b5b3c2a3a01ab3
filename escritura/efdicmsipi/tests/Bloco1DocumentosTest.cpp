// Block 1 payment intermediaries (1600 up to 2021, 1601 from 2022) and printed forms (1700 with 1710) on every
// driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1Documentos : public Bloco1Teste {};

TEST_P(Bloco1Documentos, IntermediariosDePagamentoPorPeriodo) {
    F().Linha("LCTOFISSPED1600", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"DATALCTOFIS", Data(15, 12, 2021)},
                                  {"CODIGOPESSOA", 100},
                                  {"CREDITO", Num(10.5)},
                                  {"DEBITO", Num(2)}});
    for (const auto& dia : {Data(15, 12, 2021), Data(10, 1, 2022)})
        F().Linha("LCTOFISSPED1601", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"DATALCTOFIS", dia},
                                      {"CODPARTIP", "IP1"},
                                      {"CODPARTIT", "IT1"},
                                      {"TOTALBRUTO", Num(100)},
                                      {"TOTALISS", Num(5)},
                                      {"TOTALOUTROS", Num(1.2345, 4)}});
    struct Caso {
        ks::TDateTime inicio;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {Data(1, 12, 2021), {"|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|", "|1600|100|10,5|2|"}},
        {Data(1, 1, 2022), {"|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|", "|1601|IP1|IT1|100|5|1,2345|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        auto m = Rodar(c.inicio);
        EXPECT_EQ(Registros(Linhas(*m, c.inicio), {"1010", "1600", "1601"}), c.linhas);
    }
}

// One 1700 per authorisation with own documents in the period (first to last number); its cancelled (2, 3),
// voided (5) and lost (99) numbers as ranges in 1710. Model 99 and authorisations without documents give nothing;
// a denied document (4) counts for neither.
TEST_P(Bloco1Documentos, FormulariosAutorizados) {
    auto aidf = [&](const std::string& numero, const std::string& modelo, const std::string& serie) {
        F().Linha("AIDF", {{"CODIGOEMPRESA", 1},
                           {"CODIGOESTAB", 1},
                           {"NUMEROAIDF", numero},
                           {"CODIGODISPOSITIVO", "00"},
                           {"CDMODELO", modelo},
                           {"SERIEDOCFISCAL", serie},
                           {"SUBSERIEINTERNO", ""},
                           {"NUMEROINICIALDOCFISCAL", int64_t{1}},
                           {"NUMEROFINALDOCFISCAL", int64_t{500}}});
    };
    aidf("AIDF1", "1", "1");
    aidf("AIDF2", "99", "1");
    aidf("AIDF3", "1", "2");
    struct TNota {
        int64_t numero;
        int situacao;
        int64_t final_;
    };
    const TNota notas[] = {{101, 0, 101}, {102, 0, 102}, {103, 2, 103},  {104, 6, 104}, {105, 5, 107},
                           {108, 4, 108}, {109, 0, 109}, {110, 99, 110}, {111, 0, 111}};
    int64_t chave = 9000;
    for (const auto& n : notas)
        F().Lancamento({.saida = true,
                        .chave = ++chave,
                        .data = n.numero == 111 ? Data(1, 4, 2024) : Data(4, 3, 2024),
                        .modelo = "1",
                        .serie = "1",
                        .numero = n.numero,
                        .numeroFinal = n.final_,
                        .emitente = "P",
                        .situacao = n.situacao,
                        .itens = {{}}});
    // A third party's note in the same series is no own form.
    F().Lancamento({.chave = 9100, .data = Data(4, 3, 2024), .modelo = "1", .serie = "1", .numero = 120});

    auto m = Rodar(Data(1, 3, 2024));
    const std::vector<std::string> esperado = {"|1700|00|01|1||101|110|AIDF1|", "|1710|103|103|", "|1710|105|107|",
                                               "|1710|110|110|"};
    EXPECT_EQ(Registros(Linhas(*m, Data(1, 3, 2024)), {"1700", "1710"}), esperado);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1Documentos, KDOX_DB_DRIVERS);

} // namespace
