#include <gtest/gtest.h>

#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// The production and movement registers of block K (K210 to K302) imported end to end: each parent line makes its
// row, its child lines the rows beside it, the period-based rows dated the first day of the K100 month.
class ProcessoImportarBlocoKProducaoTest : public teste::ProcessoBlocosTeste {
protected:
    std::string Arquivo(const std::vector<std::string>& corpo) {
        std::vector<std::string> l{"|K001|0|", "|K100|01032024|31032024|"};
        l.insert(l.end(), corpo.begin(), corpo.end());
        return ArquivoEfd({"|0200|A-1|PARAFUSO|||UN|00|73181500|||||", "|0200|B-2|PORCA|||UN|00|73181500|||||"}, l);
    }
    std::string P(const std::string& ref) {
        return Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = '" + ref + "'").at(0);
    }
    int64_t Contar(const std::string& tabela) { return std::stoll(Linhas("SELECT COUNT(*) FROM " + tabela).at(0)); }
};

const std::vector<std::string> kCorpo{"|K210|01032024|31032024|OS1|A-1|10|",
                                      "|K215|B-2|4|",
                                      "|K250|15032024|A-1|5|",
                                      "|K255|14032024|B-2|2||",
                                      "|K260|OP1|A-1|05032024|3|20032024||",
                                      "|K265|B-2|1||",
                                      "|K270|01022024|29022024|OP2|A-1|2||1|",
                                      "|K275|B-2|1||A-1|",
                                      "|K270|01022024|29022024|OP3|A-1||1|2|",
                                      "|K290|01032024||OP4|",
                                      "|K291|A-1|7|",
                                      "|K292|B-2|3|",
                                      "|K300|10032024|",
                                      "|K301|A-1|4|",
                                      "|K302|B-2|2|"};

TEST_P(ProcessoImportarBlocoKProducaoTest, CadaRegistroNaSuaTabela) {
    const std::string arquivo = Arquivo(kCorpo);
    Rodar(arquivo);
    const std::string a = P("A-1"), b = P("B-2");
    struct Caso {
        std::string sql;
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos{
        {"SELECT DATALCTOFIS, SEQK210, CODIGOPRODUTO, QUANTIDADE, CODIGODOCOS, DATAINICIALOS, DATAFINALOS FROM "
         "SPEDFISK210",
         {"01/03/2024|1|" + a + "|10|OS1|01/03/2024|31/03/2024"}},
        {"SELECT DATALCTOFIS, SEQK210, CODIGOPRODUTO, QUANTIDADE FROM SPEDFISK215", {"01/03/2024|1|" + b + "|4"}},
        {"SELECT DATALCTOFIS, DATAPRODUCAO, CODIGOPRODUTO, QUANTIDADE FROM SPEDFISK250",
         {"15/03/2024|15/03/2024|" + a + "|5"}},
        {"SELECT CODIGOPRODUTO, DATAPRODUCAO, DATACONSUMO, CODIGOINSUMO, QUANTIDADE, CODIGOINSUMOSUBSTITUIDO FROM "
         "SPEDFISK255",
         {a + "|15/03/2024|14/03/2024|" + b + "|2|"}},
        // An empty return date and quantity stay empty.
        {"SELECT DATALCTOFIS, SEQK260, CODIGOPRODUTO, CODIGOOPOS, DATASAIDA, QUANTIDADESAI, DATARETORNO, "
         "QUANTIDADERET FROM SPEDFISK260",
         {"01/03/2024|1|" + a + "|OP1|05/03/2024|3|20/03/2024|"}},
        {"SELECT SEQK260, CODIGOPRODUTO, QTDCONSUMIDA, QTDRETORNADA FROM SPEDFISK265", {"1|" + b + "|1|"}},
        {"SELECT SEQK270, ORIGEM, CODIGOOPOS, QTDCORRECAOPOS, QTDCORRECAONEG, DATAINIAPURACAO, DATAFIMAPURACAO FROM "
         "SPEDFISK270 ORDER BY SEQK270",
         {"1|1|OP2|2||01/02/2024|29/02/2024", "2|2|OP3||1|01/02/2024|29/02/2024"}},
        {"SELECT SEQK270, CODIGOPRODUTO, QTDCORRECAOPOS, QTDCORRECAONEG, CODINSUMOSUBST FROM SPEDFISK275",
         {"1|" + b + "|1||" + a}},
        {"SELECT DATALCTOFIS, SEQK290, CODIGOOPOS, DATAINICIALORDEMPRODUCAO, DATAFINALORDEMPRODUCAO FROM SPEDFISK290",
         {"01/03/2024|1|OP4|01/03/2024|"}},
        {"SELECT SEQK290, CODIGOPRODUTO, QTDPRODUCAOACABADA FROM SPEDFISK291", {"1|" + a + "|7"}},
        {"SELECT SEQK290, CODIGOPRODUTO, QTDCONSUMIDA FROM SPEDFISK292", {"1|" + b + "|3"}},
        {"SELECT DATALCTOFIS, DATARECONHECPROD FROM SPEDFISK300", {"01/03/2024|10/03/2024"}},
        {"SELECT CODIGOPRODUTO, DATARECONHECPROD, QTDE FROM SPEDFISK301", {a + "|10/03/2024|4"}},
        {"SELECT CODIGOPRODUTO, DATARECONHECPROD, QTDE FROM SPEDFISK302", {b + "|10/03/2024|2"}}};
    for (const auto& c : casos)
        EXPECT_EQ(Linhas(c.sql), c.linhas) << c.sql;

    // "Importar Somente não Importados" over the imported period: every parent is a warning, no row is added and
    // the children are passed over.
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    for (const auto& [linha, reg] : std::vector<std::pair<std::string, std::string>>{
             {"6", "K210"}, {"8", "K250"}, {"10", "K260"}, {"12", "K270"}, {"15", "K290"}, {"18", "K300"}})
        EXPECT_TRUE(TemMensagem("1:Linha " + linha + ". SpedFis" + reg + ": Registro importado anteriormente"))
            << reg << ::testing::PrintToString(Mensagens());
    for (const char* t : {"SPEDFISK210", "SPEDFISK215", "SPEDFISK255", "SPEDFISK275", "SPEDFISK291", "SPEDFISK302"})
        EXPECT_EQ(Contar(t), 1) << t;
    EXPECT_EQ(Contar("SPEDFISK270"), 2);
}

TEST_P(ProcessoImportarBlocoKProducaoTest, SequenciaSegueAsDoPeriodoESemProdutoNaoHaPai) {
    // Rows of an earlier import of the month numbered up to 7 (of another order).
    Conn().Executar("INSERT INTO SPEDFISK270 (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOPRODUTO, SEQK270, "
                    "CODIGOOPOS) VALUES (1, 1, :d, 999, 7, 'X')",
                    {ks::TDateTime::EncodeDate(2024, 3, 1)});
    Rodar(Arquivo({"|K270|01022024|29022024|OP2|A-1|2||1|", "|K270|01022024|29022024|OP3|A-1|1||1|",
                   // A parent whose item resolves to nothing: its child is passed over, the next parent's child kept.
                   "|K210|01032024|31032024|OS1|C-3|10|", "|K215|B-2|4|", "|K210|01032024|31032024|OS2|A-1|10|",
                   "|K215|A-1|5|"}),
          {{"pDeletarAnteriores", "1"}, {"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT SEQK270 FROM SPEDFISK270 WHERE CODIGOPRODUTO <> 999 ORDER BY SEQK270"),
              (std::vector<std::string>{"8", "9"}));
    EXPECT_EQ(Linhas("SELECT S.CODIGODOCOS, P.REFERENPRODUTO FROM SPEDFISK210 S JOIN SPEDFISK215 F ON F.SEQK210 = "
                     "S.SEQK210 JOIN PRODUTO P ON P.CODIGOPRODUTO = F.CODIGOPRODUTO"),
              (std::vector<std::string>{"OS2|A-1"}));
    EXPECT_TRUE(TemMensagem("0:Linha 8. Erro ao processar K210: Erro ao processar 0200: Produto C-3 não encontrado no "
                            "registro 0200."))
        << ::testing::PrintToString(Mensagens());
}

TEST_P(ProcessoImportarBlocoKProducaoTest, SoEstoqueOuPeriodoForaNaoImportaProducao) {
    const std::string arquivo = Arquivo(kCorpo);
    // "K200/K280": the production and movement lines are passed over.
    Rodar(arquivo, {{"pImportaRegK", "1"}});
    for (const char* t : {"SPEDFISK210", "SPEDFISK215", "SPEDFISK250", "SPEDFISK270", "SPEDFISK291", "SPEDFISK301"})
        EXPECT_EQ(Contar(t), 0) << t;
    // A period outside the import's: nothing either.
    Rodar(arquivo, {{"pDataFinal", "15/03/2024"}});
    for (const char* t : {"SPEDFISK210", "SPEDFISK260", "SPEDFISK290", "SPEDFISK300"})
        EXPECT_EQ(Contar(t), 0) << t;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarBlocoKProducaoTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
