#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/kDoxImpSpedFisE111.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// Adjustments of the ICMS apuração (E111 to E113, 1921 to 1923) of companies of two states whose operations come
// from different places: SC from the adjustment table, MG from the code's prefix with the table's operation beside.
class ProcessoImportarE111Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        for (auto [op, uf, tipo, codigo] :
             {std::tuple{50001, "SC", 2, "020001"}, {50002, "SC", 15, "030001"}, {60001, "MG", 2, "020010"}})
            Conn().Executar("INSERT INTO OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SIGLAESTADO, TIPOAJUSTE, DATAINICIAL, "
                            "CODIGOAJUSTE) VALUES (:o, :u, :t, :d, :c)",
                            {op, uf, tipo, ks::TDateTime::EncodeDate(2020, 1, 1), codigo});
    }
    void Estado(const std::string& uf) { Conn().Executar("UPDATE ESTAB SET SIGLAESTADO = :u", {uf}); }
    std::string ArquivoE(const std::vector<std::string>& corpo) {
        return ArquivoEfd({"|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
                           "|0200|A-1|PARAFUSO|||UN|00|73181500|||||"},
                          corpo);
    }
    static std::vector<std::string> CorpoSC() {
        return {"|E111|SC020001|PRIMEIRO|10,00|",       "|E112|DA1|PROC1|1|PROCESSO|COMPL|",
                "|E111|SC020001|SEGUNDO|20,00|",        "|E113|F1|55|1||123|05032024|A-1|5,00||",
                "|E113|F1|01|A||124|06032024||15,00||", "|E111|SC999999|SEM OPERACAO|1,00|",
                "|E113|F1|55|1||125|05032024||1,00||",  "|1921|SC030001|SUBAPURACAO|7,00|"};
    }
};

TEST_P(ProcessoImportarE111Test, SantaCatarinaPelaTabelaDeAjustes) {
    Estado("SC");
    const std::string arquivo = ArquivoE(CorpoSC());
    Rodar(arquivo);
    // One operation in the file: its rows numbered on; the 1921 importer writes into the same table.
    EXPECT_EQ(
        Linhas("SELECT CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS, OBSERVOUTRAOPERACAOFIS, "
               "ORIGEMDADO, NUMERODA, NUMEROPROCESSO, INDPROCESSO, DESCRPROCESSO, TXTCOMPL FROM "
               "OUTRAOPERACAOICMSSC ORDER BY CODIGOOPERACAOFIS, SEQ"),
        (std::vector<std::string>{"50001|31/03/2024|1|10|PRIMEIRO|3|DA1|PROC1|1|PROCESSO|COMPL",
                                  "50001|31/03/2024|2|20|SEGUNDO|3|||||", "50002|31/03/2024|1|7|SUBAPURACAO|3|||||"}));
    const std::string produto = Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'A-1'").at(0);
    const std::string f1 = Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '44.555.666/0001-77'").at(0);
    // The documents of the code without operation go nowhere.
    EXPECT_EQ(Linhas("SELECT SEQ, SEQINFADIC, CODIGOPESSOA, CODIGOMODELO, SERIE, NUMERONF, DATADOCUMENTO, "
                     "CODIGOPRODUTO, VALORAJUSTE FROM INFADICAPURACAOICMSSC ORDER BY SEQINFADIC"),
              (std::vector<std::string>{"2|1|" + f1 + "|55|1|123|05/03/2024|" + produto + "|5",
                                        "2|2|" + f1 + "|1|A|124|06/03/2024||15"}));
    EXPECT_TRUE(TemMensagem("2:Linha 9. Registro E111: O Ajuste SC999999 ainda não possui tratamento no Torvane ou é "
                            "inválido, o mesmo será ignorado."));

    // Importing only what was not imported: every adjustment is refused.
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OUTRAOPERACAOICMSSC"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM INFADICAPURACAOICMSSC"), (std::vector<std::string>{"2"}));
    EXPECT_TRUE(TemMensagem("1:Linha 4. Registro E111: O Ajuste SC020001 importado anteriormente."));
    // Replacing them: the same rows once.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OUTRAOPERACAOICMSSC"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM INFADICAPURACAOICMSSC"), (std::vector<std::string>{"2"}));
}

TEST_P(ProcessoImportarE111Test, MinasGeraisPeloPrefixoDoCodigo) {
    Estado("MG");
    Rodar(ArquivoE({"|E111|MG020010|AJUSTE MG|10,00|", "|E111|MG040005|SEM OPERACAO|1,00|",
                    "|E111|MG000099|" + std::string(250, 'X') + "|2,00|", "|1921|MG020010|NAO LIDO|7,00|"}));
    // The prefix gives the operation; the table's own operation beside it, 0 when it has none; 200 characters kept.
    EXPECT_EQ(Linhas("SELECT CODIGOOPERACAOFIS, SEQ, VALOROUTRAOPERACAOFIS, CODIGOOPERACAOFISSPED, "
                     "LENGTH(OBSERVOUTRAOPERACAOFIS) FROM OUTRAOPERACAOICMSMG ORDER BY CODIGOOPERACAOFIS"),
              (std::vector<std::string>{"23145|1|10|60001|9", "23160|1|2|0|200"}));
    EXPECT_TRUE(TemMensagem("2:Linha 5. Registro E111: O Ajuste MG040005 ainda não possui tratamento no Torvane ou é "
                            "inválido, o mesmo será ignorado."));
}

TEST_P(ProcessoImportarE111Test, EstadoSemImportadorPassaAsLinhas) {
    Rodar(ArquivoE(CorpoSC())); // SP
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OUTRAOPERACAOICMSSC"), (std::vector<std::string>{"0"}));
}

TEST_P(ProcessoImportarE111Test, LinhaRuimNosDoisModosDeErro) {
    Estado("SC");
    const std::string arquivo =
        ArquivoE({"|E111|SC020001|PRIMEIRO|10,00|", "|E113|F1|55|1||1X|05032024||5,00||", "|1921|SC030001|SUB|7,00|"});
    EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OUTRAOPERACAOICMSSC"), (std::vector<std::string>{"0"}));
    Rodar(arquivo, {{"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT CODIGOOPERACAOFIS FROM OUTRAOPERACAOICMSSC ORDER BY CODIGOOPERACAOFIS"),
              (std::vector<std::string>{"50001", "50002"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM INFADICAPURACAOICMSSC"), (std::vector<std::string>{"0"}));
}

TEST(E111Prefixos, OperacaoDeMinasEDoRio) {
    for (auto [codigo, op] : std::vector<std::pair<std::string, int64_t>>{{"MG020010", 23145},
                                                                          {"MG040001", 23325},
                                                                          {"MG040006", 23330},
                                                                          {"MG040005", 0},
                                                                          {"RJ050001", 31010},
                                                                          {"RJ000001", 31010},
                                                                          {"RJ990001", 0},
                                                                          {"SC020001", 0}})
        EXPECT_EQ(TImpSpedFisE111::OperacaoPorPrefixo(codigo), op) << codigo;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarE111Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
