// Block 1 incentive statements of Pernambuco's PRODEPE on every driver: 1960 per sub-apuração code of GIAF 1 (not
// code 1) with the presumed credit of the exits out of the Northeast limited to 5 percent of them, and 1980 of GIAF
// 4's code 2; only for establishments of PE with the benefit, from 2019 on, and 1010 follows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1Prodepe : public Bloco1Teste {
protected:
    void Configuracao(int produto, int tipoIncentivo, int movimento, int codigo, double percentual) {
        F().Linha("CFGPRODUTOPRODEPESEFII", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"CODIGOPRODUTO", produto},
                                             {"PERIODO", Data(1, 1, 2024)},
                                             {"TIPOINCENTIVO", tipoIncentivo},
                                             {"SUBAPURACAOBENEFICIO", codigo},
                                             {"TIPOMOVIMENTO", movimento},
                                             {"PERCENTUAL", Num(percentual)}});
    }
    // A document of one item with ICMS at 12%.
    void Documento(bool saida, int64_t chave, int pessoa, int produto, int cfop, double total) {
        F().Lancamento({.saida = saida,
                        .chave = chave,
                        .data = Data(10, 3, 2024),
                        .pessoa = pessoa,
                        .numero = chave,
                        .itens = {{.produto = produto,
                                   .valorTotal = total,
                                   .cfop = cfop,
                                   .baseIcms = total,
                                   .aliqIcms = 12,
                                   .icms = total * 0.12}}});
    }
};

TEST_P(Bloco1Prodepe, Giaf1EGiaf4) {
    Conn().Executar("update ESTAB set SIGLAESTADO = 'PE'");
    F().Linha("OPCAOICMSPE",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2019)}, {"BENEFPRODEPE", 1}});
    F().Pessoa({.codigo = 200, .uf = "SP"}).Pessoa({.codigo = 300, .uf = "BA"}).Pessoa({.codigo = 400, .uf = "PE"});
    Conn().Executar("update PESSOA set CODIGOATIVFEDERAL = '4639701' where CODIGOPESSOA = 400");
    for (int p : {10, 12, 13, 20})
        F().Produto({.codigo = p, .referencia = "P" + std::to_string(p)});
    for (int cfop : {2101, 6101, 5101, 2152, 5102, 6102})
        F().Linha("CFOPIMPOSTOPRODEPSEFII", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", cfop}});
    F().Linha(
        "ICMSPEPRODEPSEFIISUBAPURACAO",
        {{"SUBAPURACAOBENEFICIO", 2}, {"DATAINICIALVIGENCIA", Data(1, 1, 2019)}, {"PERMITECREDITOPRESUMIDO", "1"}});
    F().Linha(
        "ICMSPEPRODEPSEFIISUBAPURACAO",
        {{"SUBAPURACAOBENEFICIO", 3}, {"DATAINICIALVIGENCIA", Data(1, 1, 2019)}, {"PERMITECREDITOPRESUMIDO", "0"}});
    F().Linha("ICMSPEPRODEPSEFII", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"DATALCTOFIS", Data(1, 1, 2024)},
                                    {"TIPOINCENTIVO", 4},
                                    {"INDICERECOLHIMENTO", Num(1.5)}});
    // GIAF 1: code 2 (product 10, both directions), code 3 (product 12); product 13 has no configuration.
    Configuracao(10, 1, 2, 2, 75);
    Configuracao(10, 1, 1, 2, 75);
    Configuracao(12, 1, 2, 3, 50);
    Configuracao(13, 1, 2, 1, 10);              // code 1 has no 1960
    Documento(true, 8001, 200, 10, 6101, 1000); // out of the Northeast: presumed credit 90, limited to 50
    Documento(true, 8002, 300, 10, 6101, 500);  // to BA
    Documento(false, 8003, 300, 10, 2101, 200);
    Documento(true, 8004, 200, 12, 5101, 300);
    Documento(true, 8005, 200, 13, 5101, 100);
    // GIAF 4: product 20, code 2; entries of CFOP 2152 from a wholesaler are not incentivised.
    Configuracao(20, 4, 1, 2, 3);
    Configuracao(20, 4, 2, 2, 5);
    Documento(false, 8101, 400, 20, 2152, 1000);
    Documento(false, 8102, 300, 20, 2152, 400);
    Documento(true, 8103, 200, 20, 6102, 2000);
    Documento(true, 8104, 200, 20, 5102, 500);

    auto m = Rodar(Data(1, 3, 2024));
    const std::vector<std::string> esperado = {
        "|1010|N|N|N|N|N|N|N|N|N|S|N|S|N|",
        "|1960|02|75|0|1500|1000|156|156|50|106|79,5|129,5|26,5|",
        "|1960|03|50|0|300|0|36|36|0|36|18|18|18|",
        "|1980|02|3|1000|400|5|500|2000|132|12|100|112|20|1,5|",
    };
    EXPECT_EQ(Registros(Linhas(*m, Data(1, 3, 2024)), {"1010", "1960", "1980"}), esperado);

    // Before 2019, or without the benefit: neither.
    m = Rodar(Data(1, 12, 2018));
    EXPECT_TRUE(Registros(Linhas(*m, Data(1, 12, 2018)), {"1960", "1980"}).empty());
    Conn().Executar("update OPCAOICMSPE set BENEFPRODEPE = 0");
    m = Rodar(Data(1, 3, 2024));
    EXPECT_TRUE(Registros(Linhas(*m, Data(1, 3, 2024)), {"1960", "1980"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1Prodepe, KDOX_DB_DRIVERS);

} // namespace
