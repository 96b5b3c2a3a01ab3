// Block 1 exports on every driver: each export record endorsed in the period gives a 1100, under it the exit's items
// exported through it (1105) and under each 1105 the incoming documents whose goods left in it (1110).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1Exportacao : public Bloco1Teste {
protected:
    struct TExport {
        int64_t saida;
        int seq;
        ks::TDateTime averbacao;
        int modelo = 4;
        int natureza = 2;
        std::string declaracao = "2024000000012345";
        std::string conhecimento = "XY-98.765/4";
        std::string memorando = "MEMO1";
    };
    void Export(const TExport& e) {
        F().Linha("LCTOFISSAIEXPORT", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"CHAVELCTOFISSAI", e.saida},
                                       {"SEQEXPORT", e.seq},
                                       {"MODELONF", e.modelo},
                                       {"NUMERODECLAEXPORT", e.declaracao},
                                       {"DATADECLAEXPORT", Data(1, 3, 2024)},
                                       {"NATUREZAEXPORT", e.natureza},
                                       {"NUMEROREGEXPORT", int64_t{555}},
                                       {"NUMEROCONHECEMBARQUE", e.conhecimento},
                                       {"DATAAVERBACAOEXPORT", e.averbacao},
                                       {"TIPOCONHECEMBARQUE", "1"},
                                       {"NUMEROMEMORANDO", e.memorando}});
    }
    // Entry item (entrada, seq) left through exit item (saida, seqExport, seqSai).
    void Vinculo(int64_t saida, int seqExport, int seqSai, int64_t entrada, int seq, double quantidade) {
        F().Linha("LCTOFISSAIEXPENT", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"CHAVELCTOFISSAI", saida},
                                       {"SEQEXPORT", seqExport},
                                       {"SEQSAI", seqSai},
                                       {"CHAVELCTOFISENT", entrada},
                                       {"SEQ", seq},
                                       {"QUANTIDADE", Num(quantidade, 3)}});
    }
};

TEST_P(Bloco1Exportacao, CadeiaDeExportacao) {
    F().Estado("EX", "EXTERIOR", 1589, 0);
    F().Pessoa({.codigo = 200, .uf = "EX"}).Pessoa({.codigo = 300});
    F().Produto({.codigo = 10, .referencia = "P10"}).Produto({.codigo = 11, .referencia = "P11"});
    F().Lancamento({.chave = 4001,
                    .data = Data(2, 3, 2024),
                    .pessoa = 300,
                    .numero = 88,
                    .chaveNfe = "CHAVEENTRADA",
                    .itens = {{.produto = 10, .unidade = "kg"},
                              {.produto = 11, .unidade = "cx"},
                              {.produto = 11, .unidade = "cx"}}});
    auto saida = [&](int64_t chave, const std::string& modelo, int64_t numero) {
        F().Lancamento({.saida = true,
                        .chave = chave,
                        .data = Data(3, 3, 2024),
                        .pessoa = 200,
                        .modelo = modelo,
                        .serie = "1",
                        .numero = numero,
                        .itens = {{.produto = 10, .cfop = 7102}, {.produto = 11, .cfop = 7102}}});
    };
    saida(5001, "55", 77);
    saida(5002, "55", 78);
    saida(5003, "65", 79);
    saida(5004, "55", 80);
    Export({.saida = 5001, .seq = 1, .averbacao = Data(10, 3, 2024)});
    // Endorsed late on the last day of the period: still in it.
    Export({.saida = 5001, .seq = 2, .averbacao = ks::TDateTime::EncodeDateTime(2024, 3, 31, 18, 0, 0)});
    Export({.saida = 5002, .seq = 1, .averbacao = Data(11, 3, 2024), .modelo = 5, .natureza = 0});
    Export({.saida = 5003, .seq = 1, .averbacao = Data(12, 3, 2024), .modelo = 3, .natureza = 3});
    Export({.saida = 5004, .seq = 1, .averbacao = Data(1, 4, 2024)});
    Vinculo(5001, 1, 1, 4001, 1, 5);
    Vinculo(5001, 2, 2, 4001, 2, 3);
    Vinculo(5001, 2, 2, 4001, 3, 0); // nothing left through it: no 1110

    auto m = Rodar(Data(1, 3, 2024));
    const auto linhas = Registros(Linhas(*m, Data(1, 3, 2024)), {"1100", "1105", "1110"});
    const std::vector<std::string> esperado = {
        "|1100|2|20240000000123|01032024|1|555||XY987654||10032024|01|158|",
        "|1105|55|1|77||03032024|P10|",
        "|1110|300|55|1|88|02032024|CHAVEENTRADA|MEMO1|5|KG|",
        "|1100|2|20240000000123|01032024|1|555||XY987654||31032024|01|158|",
        "|1105|55|1|77||03032024|P11|",
        "|1110|300|55|1|88|02032024|CHAVEENTRADA|MEMO1|3|CX|",
        // Without links every item of the exit is a document of the export, with no incoming document.
        "|1100|0|20240000000123|01032024|0|555||XY987654||11032024|01|158|",
        "|1105|55|1|78||03032024|P10|",
        "|1105|55|1|78||03032024|P11|",
        // A consumer invoice is no document of an export.
        "|1100|1|20240000000123|01032024|0|555||XY987654||12032024|01|158|",
    };
    EXPECT_EQ(linhas, esperado);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1Exportacao, KDOX_DB_DRIVERS);

} // namespace
