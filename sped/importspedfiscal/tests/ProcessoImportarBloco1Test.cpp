#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// The fuel movement of block 1 (1300, 1310, 1320) imported end to end.
class ProcessoImportarBloco1Test : public teste::ProcessoBlocosTeste {
protected:
    std::string ArquivoCombustivel(const std::string& ultimaLeitura = "|1320|6||||||100,000|90,000|0|10,000|") {
        return ArquivoEfd({"|0200|GAS|GASOLINA COMUM|||L|00|27101259|||||"},
                          {"|1001|0|", "|1300|GAS|15032024|1000|500|1500|300|1200|0|0|1200|",
                           "|1310|001|1000|500|1500|300|1200|0|0|1200|15000|",
                           "|1320|5|12|AFERICAO|JOSE|11222333000181||50,000|40,000|0|10,000|",
                           "|1320|5||||||60,000|50,000|0|10,000|", ultimaLeitura, "|1990|7|"});
    }
    std::vector<std::string> Leituras() {
        return Linhas("SELECT V.NUMBICO, V.SEQ, V.NRINTERV, V.MOTINTERV, V.CNPJINTERV, V.CPFINTERV, V.VALFECHA, "
                      "V.VOLVENDAS FROM LCTOFISSPED1320VOLVENDA V JOIN LCTOFISSPED1310MOVCOMBUST T ON T.IDMOVCOMBUST "
                      "= V.IDMOVCOMBUST ORDER BY V.NUMBICO, V.SEQ");
    }
};

TEST_P(ProcessoImportarBloco1Test, TanqueComAsLeiturasDosBicos) {
    Conn().Executar("INSERT INTO LCTOFISSPED1310MOVCOMBUST (IDMOVCOMBUST, CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, "
                    "CODIGOPRODUTO) VALUES (41, 2, 1, :d, 1)",
                    {ks::TDateTime::EncodeDate(2024, 1, 1)});
    const std::string arquivo = ArquivoCombustivel();
    Rodar(arquivo);
    const std::string produto = Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'GAS'").at(0);
    // The next free number of the table; the volumes of the tank line, not of its 1300.
    EXPECT_EQ(Linhas("SELECT IDMOVCOMBUST, DATALCTOFIS, CODIGOPRODUTO, NUMTANQUE, ESTQABERT, VOLSAIDA, FECHFISICO, "
                     "CAPARMAZ FROM LCTOFISSPED1310MOVCOMBUST WHERE CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"42|15/03/2024|" + produto + "|001|1000|300|1200|15000"}));
    EXPECT_EQ(Leituras(), (std::vector<std::string>{"5|1|12|AFERICAO|11.222.333/0001-81||50|10", "5|2|||||60|10",
                                                    "6|1|||||100|10"}));

    // Importing only what was not imported: the tank is refused with its readings.
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    EXPECT_TRUE(TemMensagem("1:Linha 5. Registro 1310 data Fechamento: 15/03/2024 Importado Anteriormente."));
    EXPECT_EQ(Leituras().size(), 3u);
    // Replacing it: the same rows once.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSPED1310MOVCOMBUST WHERE CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"1"}));
    EXPECT_EQ(Leituras().size(), 3u);
}

TEST_P(ProcessoImportarBloco1Test, LinhaRuimNosDoisModosDeErro) {
    const std::string arquivo = ArquivoCombustivel("|1320|6||||||1X0,000|90,000|0|10,000|");
    EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSPED1310MOVCOMBUST"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSPED1320VOLVENDA"), (std::vector<std::string>{"0"}));
    Rodar(arquivo, {{"pPermitirErros", "1"}});
    EXPECT_EQ(Leituras().size(), 2u);
}

TEST_P(ProcessoImportarBloco1Test, ProdutoNaoDeclaradoFalhaOTanque) {
    Rodar(ArquivoEfd({}, {"|1300|DIESEL|15032024|0|0|0|0|0|0|0|0|", "|1310|002|0|0|0|0|0|0|0|0|100|",
                          "|1320|9||||||1|1|0|0|"}),
          {{"pPermitirErros", "1"}});
    EXPECT_TRUE(TemMensagem("0:Linha 3. Produto DIESEL não cadastrado, cadastre o mesmo para efetuar a importação."));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSPED1320VOLVENDA"), (std::vector<std::string>{"0"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarBloco1Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
