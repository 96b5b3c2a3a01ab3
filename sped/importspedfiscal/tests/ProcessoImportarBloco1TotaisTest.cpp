#include <gtest/gtest.h>

#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// Payment-instrument totals (1600, 1601) and extra-apuração ICMS credits (1200, 1210) imported end to end.
class ProcessoImportarBloco1TotaisTest : public teste::ProcessoBlocosTeste {
protected:
    static std::string Participante(const std::string& cod, const std::string& cnpj) {
        return "|0150|" + cod + "|INSTITUICAO " + cod + "|1058|" + cnpj + "||123456|4106902||R. DAS FLORES|12||CENTRO|";
    }
    std::string Pessoa(const std::string& cnpj) {
        return Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '" + cnpj + "'").at(0);
    }
};

TEST_P(ProcessoImportarBloco1TotaisTest, TotaisDe1601) {
    const std::string arquivo = ArquivoEfd({Participante("IP", "44555666000177"), Participante("IT", "11444777000161")},
                                           {"|1001|0|", "|1601|IP|IT|100,00|5,00|1,50|", "|1601|IP||200,00|0|0|",
                                            "|1601|IP|XX|1,00|0|0|", "|1601|IT||300,00|0|0|"});
    Rodar(arquivo);
    const std::string ip = Pessoa("44.555.666/0001-77"), it = Pessoa("11.444.777/0001-61");
    // The intermediary the file lacks is an inconsistency and uses up its number.
    EXPECT_EQ(Linhas("SELECT IDLCTOFISSPED1601, DATALCTOFIS, CODPARTIP, CODPARTIT, TOTALBRUTO, TOTALISS, TOTALOUTROS "
                     "FROM LCTOFISSPED1601 ORDER BY IDLCTOFISSPED1601"),
              (std::vector<std::string>{"1|31/03/2024|" + ip + "|" + it + "|100|5|1,5",
                                        "2|31/03/2024|" + ip + "||200|0|0", "4|31/03/2024|" + it + "||300|0|0"}))
        << ::testing::PrintToString(Mensagens());
    EXPECT_TRUE(TemMensagem("2:Linha 7. Pessoa informada no registro 1601 não foi encontrada no registro 0150, o "
                            "registro foi ignorado."));
    // Equal to the stored rows: skipped with a warning.
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    EXPECT_TRUE(TemMensagem("1:Linha 5. Registro 1601 data Emissão: 31/03/2024 Importado Anteriormente."));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSPED1601"), (std::vector<std::string>{"3"}));
}

TEST_P(ProcessoImportarBloco1TotaisTest, TotaisDe1600AntesDe2022) {
    const std::string arquivo =
        Arquivo("efd.txt", {"|0000|015|0|01122021|31122021|EMPRESA TESTE|" + std::string(kCnpj) +
                                "||SP|111111111111|3550308|||A|1|",
                            Participante("IP", "44555666000177"), "|1001|0|", "|1600|IP|10,50|2,00|", "|9999|5|"});
    Rodar(arquivo, {{"pDataInicial", "01/12/2021"}, {"pDataFinal", "31/12/2021"}});
    EXPECT_EQ(Linhas("SELECT DATALCTOFIS, CODIGOPESSOA, CREDITO, DEBITO FROM LCTOFISSPED1600"),
              (std::vector<std::string>{"31/12/2021|" + Pessoa("44.555.666/0001-77") + "|10,5|2"}))
        << ::testing::PrintToString(Mensagens());
    Rodar(arquivo, {{"pDataInicial", "01/12/2021"}, {"pDataFinal", "31/12/2021"}, {"pDeletarAnteriores", "1"}});
    EXPECT_TRUE(TemMensagem("1:Linha 4. Registro 1600 data Emissão: 31/12/2021 Importado Anteriormente."));
    Rodar(arquivo, {{"pDataInicial", "01/12/2021"}, {"pDataFinal", "31/12/2021"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSPED1600"), (std::vector<std::string>{"1"}));
}

TEST_P(ProcessoImportarBloco1TotaisTest, CreditosEUsos) {
    for (auto [op, tipo, codigo] : {std::tuple{80001, 5, "010001"}, {80002, 10, "01"}})
        Conn().Executar("INSERT INTO OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SIGLAESTADO, TIPOAJUSTE, DATAINICIAL, "
                        "CODIGOAJUSTE) VALUES (:o, 'SP', :t, :d, :c)",
                        {op, tipo, ks::TDateTime::EncodeDate(2020, 1, 1), codigo});
    const std::string arquivo =
        ArquivoEfd({}, {"|1001|0|", "|1200|SP010001|100,00|50,00|0|30,00|120,00|", "|1210|SP01|123|10,00||",
                        "|1210|SPXX|124|5,00||", "|1210|SP01|0|20,00|" + std::string(44, '3') + "|",
                        "|1200|SP999999|1,00|0|0|0|1,00|", "|1210|SP01|9|1,00||"});
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT CODIGOOPERACAOFIS, DATALCTOFIS, SEQCREDFIS, SALDOCREDANT, VALORCREDUTIL, SALDOCREDATUAL, "
                     "ORIGEMDADO FROM CREDITOFISCALICMS"),
              (std::vector<std::string>{"80001|31/03/2024|1|100|30|120|3"}));
    // A use without operation is skipped; the use under the credit without operation goes nowhere.
    EXPECT_EQ(Linhas("SELECT SEQCREDFIS, SEQ, CODIGOOPERACAOFISAJUS, NUMERODOCUMENTO, VALORCREDUTILIZADO FROM "
                     "CREDITOFISCALUTILICMS ORDER BY SEQ"),
              (std::vector<std::string>{"1|1|80002|123|10", "1|2|80002||20"}));
    EXPECT_TRUE(TemMensagem("2:Linha 7. Registro 1200: O Ajuste SP999999 ainda não possui tratamento no Torvane ou é "
                            "inválido, o mesmo será ignorado."))
        << ::testing::PrintToString(Mensagens());
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    EXPECT_TRUE(TemMensagem("1:Linha 3. Registro 1200: O Ajuste SP010001 importado anteriormente."));
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM CREDITOFISCALUTILICMS"), (std::vector<std::string>{"2"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarBloco1TotaisTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
