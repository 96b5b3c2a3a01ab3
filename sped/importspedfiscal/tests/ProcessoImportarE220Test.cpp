#include <gtest/gtest.h>

#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// Adjustments of the ICMS ST apuração (E220 to E240), taken for RS and SC companies after an E111 that made a row.
class ProcessoImportarE220Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        for (auto [op, uf, tipo, codigo] : {std::tuple{50001, "SC", 2, "020001"},
                                            {70001, "SC", 3, "220001"},
                                            {60001, "MG", 2, "020010"},
                                            {70002, "MG", 3, "220001"}})
            Conn().Executar("INSERT INTO OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SIGLAESTADO, TIPOAJUSTE, DATAINICIAL, "
                            "CODIGOAJUSTE) VALUES (:o, :u, :t, :d, :c)",
                            {op, uf, tipo, ks::TDateTime::EncodeDate(2020, 1, 1), codigo});
    }
    std::string Arquivo(const std::string& uf, const std::vector<std::string>& corpo) {
        Conn().Executar("UPDATE ESTAB SET SIGLAESTADO = :u", {uf});
        return ArquivoEfd({"|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
                           "|0200|A-1|PARAFUSO|||UN|00|73181500|||||"},
                          corpo);
    }
    std::vector<std::string> Ajustes() {
        return Linhas("SELECT CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, SIGLAESTADO, CODIGOOPERACAOFISSPED, "
                      "VALOROUTRAOPERACAOFIS, OBSERVOUTRAOPERACAOFIS, NUMERODOCUMENTO, ORIGEMDADO FROM "
                      "OUTRAOPERACAOSUBTRIBUT ORDER BY SEQ");
    }
};

const std::vector<std::string> kCorpo{
    "|E111|SC020001|AJUSTE|1,00|",          "|E220|SC220001|PRIMEIRO|10,00|",
    "|E230|DA1|PROC1|1|PROCESSO|COMPL|",    "|E240|F1|55|1||123|05032024|A-1|5,00||",
    "|E240|F1|01|A||124|06032024||15,00||", "|E220|SC999999|SEM OPERACAO|1,00|",
    "|E240|F1|55|1||125|05032024||1,00||",  "|E220|SC220001|SEGUNDO|20,00|",
    "|E111|SC999998|SEM OPERACAO|1,00|",    "|E220|SC220001|DEPOIS DE E111 SEM LINHA|30,00|"};

TEST_P(ProcessoImportarE220Test, AjustesSTDeSantaCatarina) {
    const std::string arquivo = Arquivo("SC", kCorpo);
    Rodar(arquivo);
    EXPECT_EQ(Ajustes(), (std::vector<std::string>{"70001|31/03/2024|1|SC|SC220001|10|PRIMEIRO|DA1|3",
                                                   "70001|31/03/2024|2|SC|SC220001|20|SEGUNDO||3"}));
    const std::string produto = Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'A-1'").at(0);
    // The E240 of the code without operation goes nowhere (not to the previous adjustment).
    EXPECT_EQ(Linhas("SELECT SEQ, SEQINFADIC, CODIGOMODELO, SERIE, NUMERONF, CODIGOPRODUTO, VALORAJUSTE, ORIGEMDADO "
                     "FROM INFADICAPURACAOICMSST ORDER BY SEQINFADIC"),
              (std::vector<std::string>{"1|1|55|1|123|" + produto + "|5|3", "1|2|1|A|124||15|3"}));
    // The line prefix ends with a blank, and the text begins with one.
    EXPECT_TRUE(TemMensagem("2:Linha 9.  Registro E220, ajuste SC999999 ainda não possui tratamento no Torvane ou é "
                            "inválido, o mesmo será ignorado."))
        << ::testing::PrintToString(Mensagens());

    // Importing only what was not imported: the E111 is refused, so its E220 lines are passed over.
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    EXPECT_EQ(Ajustes().size(), 2u);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM INFADICAPURACAOICMSST"), (std::vector<std::string>{"2"}));
    // Importing again replaces them.
    Rodar(arquivo);
    EXPECT_EQ(Ajustes().size(), 2u);
}

TEST_P(ProcessoImportarE220Test, AjusteJaGuardadoSoAvisa) {
    Conn().Executar("INSERT INTO OUTRAOPERACAOSUBTRIBUT (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, SEQ, SIGLAESTADO, "
                    "CODIGOOPERACAOFIS) VALUES (1, 1, :d, 1, 'SC', 70001)",
                    {ks::TDateTime::EncodeDate(2024, 3, 31)});
    Rodar(Arquivo("SC", {"|E111|SC020001|AJUSTE|1,00|", "|E220|SC220001|ST|10,00|"}), {{"pDeletarAnteriores", "1"}});
    EXPECT_TRUE(TemMensagem("1:Linha 5.  Registro E220, importado anteriormente."))
        << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Ajustes().size(), 1u);
}

TEST_P(ProcessoImportarE220Test, OutroEstadoNaoImporta) {
    Rodar(Arquivo("MG", {"|E111|MG020010|AJUSTE|1,00|", "|E220|MG220001|ST|10,00|"}));
    EXPECT_TRUE(Ajustes().empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarE220Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
