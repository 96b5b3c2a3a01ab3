#include <gtest/gtest.h>

#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// Exports (1100 with 1105 and 1110) linked, after the parse, to exit and entry notes already in the books.
class ProcessoImportarExportacaoTest : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 50, 'SOJA', 'SOJA EM GRAOS', 'KG')");
        const auto d = ks::TDateTime::EncodeDate(2024, 3, 10);
        for (auto [chave, numero] : {std::pair{900, 10}, {901, 11}}) {
            c.Executar("INSERT INTO LCTOFISSAI (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, DATALCTOFIS, NUMERONF, "
                       "ESPECIENF, SERIENF) VALUES (1, 1, :k, :d, :n, 'NFE', '1')",
                       {chave, d, numero});
            c.Executar("INSERT INTO LCTOFISSAIPRODUTO (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, SEQ, "
                       "CODIGOPRODUTO) VALUES (1, 1, :k, 3, 50)",
                       {chave});
        }
    }
    std::string Arquivo(const std::vector<std::string>& corpo) {
        return ArquivoEfd({"|0150|F1|PRODUTOR|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|"}, corpo);
    }
    void NotaDeEntrada() {
        Conn().Executar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, TIPOINSCR) VALUES (300, "
                        "'PRODUTOR', '44.555.666/0001-77', 2)");
        Conn().Executar("INSERT INTO LCTOFISENT (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, DATALCTOFIS, "
                        "CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF) VALUES (1, 1, 700, :d, 300, 77, 'NF', '2')",
                        {ks::TDateTime::EncodeDate(2024, 3, 1)});
        for (auto [seq, unid, produto] : {std::tuple{1, "UN", 50}, {2, "KG", 99}, {3, "KG", 50}})
            Conn().Executar("INSERT INTO LCTOFISENTPRODUTO (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, SEQ, "
                            "UNIDADEMEDIDA, CODIGOPRODUTO) VALUES (1, 1, 700, :s, :u, :p)",
                            {seq, unid, produto});
    }
};

TEST_P(ProcessoImportarExportacaoTest, ExportacoesDasNotasDeSaida) {
    const std::string arquivo =
        Arquivo({"|1001|0|",
                 // Two exit notes: MODELONF 1; the same note twice in one export gives one row.
                 "|1100|0|DE1|01032024|0|123|02032024|CE1|03032024|04032024|01|105|", "|1105|55|001|10||10032024|SOJA|",
                 "|1105|55|001|11||10032024|SOJA|", "|1105|55|1|11||10032024|SOJA|",
                 // A second export of note 10: SEQEXPORT 2; its 1110 links the entry note 77.
                 "|1100|2|DE2|01032024|1|124||CE2||04032024|01|105|", "|1105|55|001|10||10032024|SOJA|",
                 "|1110|F1|01|002|77|01032024||MEMO|10,5|KG|",
                 // A note the books lack is passed over.
                 "|1100|0|DE3|01032024|0|125||CE3||04032024|01|105|", "|1105|55|001|99||10032024|SOJA|"});
    NotaDeEntrada();
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISSAI, SEQEXPORT, MODELONF, NUMERODECLAEXPORT, NATUREZAEXPORT, "
                     "NUMEROREGEXPORT, DATAREGEXPORT, NUMEROCONHECEMBARQUE FROM LCTOFISSAIEXPORT ORDER BY "
                     "CHAVELCTOFISSAI, SEQEXPORT"),
              (std::vector<std::string>{"900|1|1|DE1|1|123|02/03/2024|CE1", "900|2|4|DE2|2|124||CE2",
                                        "901|1|1|DE1|1|123|02/03/2024|CE1"}))
        << ::testing::PrintToString(Mensagens());
    // The entry product of the unit and product (SEQ 3), the exit product's SEQ 3.
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISSAI, SEQEXPORT, SEQSAI, CHAVELCTOFISENT, SEQ, QUANTIDADE FROM "
                     "LCTOFISSAIEXPENT"),
              (std::vector<std::string>{"900|2|3|700|3|10,5"}));
    // Imported again, the exports of the same notes replace the stored ones.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIEXPORT"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIEXPENT"), (std::vector<std::string>{"1"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarExportacaoTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
