#include <gtest/gtest.h>

#include "sped/importspedfiscal/kDoxImpSpedFisD350.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// Transport tickets' fiscal printers and reductions Z (D350 to D390) imported end to end.
class ProcessoImportarD350Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS) VALUES (1, 1, 5357, '1')");
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 903, 'BILHETE', 'PASSAGEM', 'UN')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOD350 = 903");
        // A printer with an earlier reduction: its last coupon 500, step 1.
        c.Executar("INSERT INTO IMPRESSORAFISCAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOIMPRESSORAFISCAL, NUMEROSERIE, "
                   "INCREMENTOREDUCAOZ) VALUES (1, 1, 4, 'BE0001', 1)");
        c.Executar(
            "INSERT INTO LCTOFISSAIREDUCAOZ (CODIGOEMPRESA, CODIGOESTAB, CODIGOREDUCAOZ, CODIGOIMPRESSORAFISCAL, "
            "DATALCTOFIS, CONTADORREDUCAOZ, CUPOMFINAL) VALUES (1, 1, 70, 4, :d, 9, 500)",
            {ks::TDateTime::EncodeDate(2024, 2, 29)});
    }
};

TEST_P(ProcessoImportarD350Test, ImpressorasEReducoes) {
    const std::string arquivo =
        ArquivoEfd({}, {// The stored printer: continues from its coupon 500.
                        "|D350|2E|MODELO X|BE0001|1|", "|D355|05032024|1|10|600|10000,00|1000,00|", "|D360|6,50|30,00|",
                        "|D365|01T1700|100,00|1||", "|D365|02T1700|50,00|2||", "|D365|F1|20,00|||", "|D365|F1|5,00|||",
                        "|D365|Can-T|10,00|||", "|D365|DT|5,00|||", "|D390|000|5357|17,00|150,00|0|0|0|150,00|25,50||",
                        // The same reduction again in the file: refused.
                        "|D355|05032024|1|10|600|10000,00|1000,00|",
                        // A new printer (registered with the next code); a day outside the period.
                        "|D350|2E|MODELO Y|ZZ9999|2|", "|D355|01042024|1|1|50|100,00|100,00|",
                        "|D390|000|5357|17,00|1,00|0|0|0|1,00|0,17||"});
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT CODIGOIMPRESSORAFISCAL, NUMEROSERIE, TIPOIMPRESSORAFISCAL, NRCAIXA FROM IMPRESSORAFISCAL "
                     "ORDER BY CODIGOIMPRESSORAFISCAL"),
              (std::vector<std::string>{"4|BE0001||", "5|ZZ9999|2E|2"}));
    EXPECT_EQ(
        Linhas("SELECT CODIGOIMPRESSORAFISCAL, DATALCTOFIS, CUPOMINICIAL, CUPOMFINAL, CONTADORREDUCAOZ, TOTALBRUTO, "
               "VALORSUBTRIBUTICMS, VALORCANCELADOICMS, VALORDESCONTOICMS, VENDALIQUIDA, ORIGEMDADO FROM "
               "LCTOFISSAIREDUCAOZ WHERE CODIGOREDUCAOZ <> 70"),
        (std::vector<std::string>{"4|05/03/2024|501|600|10|1000|25|10|5|985|3"}))
        << ::testing::PrintToString(Mensagens());
    // Two codes of one rate add up in the rate's row.
    EXPECT_EQ(Linhas("SELECT ALIQICMS, BASECALCULOICMS, VALORICMS FROM LCTOFISSAIREDUCAOZICMS"),
              (std::vector<std::string>{"17|150|25,5"}));
    EXPECT_EQ(Linhas("SELECT L.NUMERONF, L.NUMERONFFINAL, L.ESPECIENF, L.SERIENF, L.VALORCONTABIL, C.CODIGOCFOP, "
                     "C.VALORCONTABILIMPOSTO, C.VALORIMPOSTO FROM LCTOFISSAI L JOIN LCTOFISSAICFOP C ON "
                     "C.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI JOIN LCTOFISSAIREDUCAOZ R ON R.CODIGOREDUCAOZ = "
                     "L.CODIGOREDUCAOZ"),
              (std::vector<std::string>{"501|600|CF|ECF|1000|5357|150|25,5"}));
    EXPECT_EQ(Linhas("SELECT VALORPIS, ALIQPIS, VALORCOFINS, ALIQCOFINS FROM LCTOFISSAIPISCOFINS"),
              (std::vector<std::string>{"6,5|4,33|30|20"}));
    // Under "Excluir e Importar Novamente" the second copy in the file is refused without a warning.
    EXPECT_FALSE(TemMensagem("1:Lançamento Redução Z, Equipamento: 4 Data Emissão: 05/03/2024 Digitado ou Importado "
                             "Anteriormente."));
    EXPECT_TRUE(TemMensagem("1:Linha: 14. Lançamento Redução Z, Equipamento: 5 Data Emissão: 01/04/2024 Encontra-se "
                            "fora do período selecionado."));

    // Importing only what was not imported: the stored reduction is a warning.
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    EXPECT_TRUE(TemMensagem("1:Lançamento Redução Z, Equipamento: 4 Data Emissão: 05/03/2024 Digitado ou Importado "
                            "Anteriormente."))
        << ::testing::PrintToString(Mensagens());
    // Imported again: the reduction and its entry replace the stored ones.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIREDUCAOZ"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (std::vector<std::string>{"1"}));
}

TEST(D350Regras, ChaveDeOrigemPeloCrc16) {
    EXPECT_EQ(TImpSpedFisD350::Crc16("123456789"), 0xBB3D); // the check value of CRC-16/ARC
    EXPECT_EQ(TImpSpedFisD350::ChaveOrigem(1, 1, 4, ks::TDateTime::EncodeDate(2024, 3, 5)),
              "CF " + std::to_string(TImpSpedFisD350::Crc16("114CF05/03/2024")));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarD350Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
