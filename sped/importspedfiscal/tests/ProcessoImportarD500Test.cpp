#include <gtest/gtest.h>

#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// Communication documents (D500 with D510, D530 and D590) and NFCom (D700 with D730 and D731) imported end to end.
class ProcessoImportarD500Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 902, 'COMUNIC', 'SERVICO DE COMUNICACAO', 'SV')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOD500 = 902");
        c.Executar("UPDATE CFGESTABFIS SET IMPORTARFCPC191 = '1'");
        for (auto [tipo, cst, classe] : {std::tuple{"ICMSSAI", "000", 0}, {"ICMSSAI", "040", 2}, {"ICMSENT", "000", 0}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, :t, :c, :k)",
                       {tipo, cst, classe});
    }
    std::string Arquivo(const std::vector<std::string>& corpo) {
        return ArquivoEfd({"|0150|F1|TELEFONICA LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
                           "|0200|A-1|PLANO|||UN|09|00000000|||||"},
                          corpo);
    }
};

TEST_P(ProcessoImportarD500Test, DocumentosDeComunicacao) {
    Rodar(Arquivo(
        {// Outgoing, with an item of 2 x 50, its terminal and two analytic lines of one CFOP and rate.
         "|D500|1|0|F1|22|00|U|1|10|05032024|05032024|100,00|0|100,00|0|5,00|0|100,00|25,00||1,65|7,60||3|",
         "|D510|1|A-1|0101|2|UN|50,00|0|000|5301|80,00|25,00|20,00|0|0|0|F1|0|0||",
         "|D530|0|01032024|31032024|032024|11|987654321|", "|D590|000|5301|25,00|60,00|50,00|12,50|0|0|0|OBS1|",
         "|D590|040|5301|25,00|40,00|40,00|10,00|0|0|0|OBS2|",
         // Incoming with a discount of 100 on 1000: the line takes 40 of it.
         "|D500|0|1|F1|21|00|1||11|05032024|06032024|1000,00|100,00|1000,00|0|0|0|400,00|48,00||0|0||1|",
         "|D590|000|1301|12,00|400,00|400,00|48,00|0|0|0||",
         // Cancelled: the configured person, the end of the period, one empty CFOP row.
         "|D500|1|0||22|02|U|1|12|||0|0|0|0|0|0|0|0||0|0||1|",
         // NFCom: only model 62 is imported.
         "|D700|1|0|F1|62|00|1|500|10032024||200,00|10,00|200,00|0|0|5,00|200,00|36,00|0|0|0|" + std::string(44, '1') +
             "|0|1|0||0|0|0|0|4106902|0|",
         "|D730|000|5301|18,00|120,00|120,00|21,60|0|", "|D731|2,40|", "|D730|000|5301|18,00|80,00|80,00|14,40|0|",
         "|D700|1|0|F1|21|00|1|501|10032024||200,00|0|200,00|0|0|0|200,00|36,00|0|0|0||0|1|0||0|0|0|0|4106902|0|",
         "|D730|000|5301|18,00|120,00|120,00|21,60|0|"}));
    const std::string a1 = Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'A-1'").at(0);
    struct Caso {
        std::string sql;
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos{
        {"SELECT NUMERONF, ESPECIENF, CDMODELO, SUBSERIENF, DATALCTOFIS, CODIGOPESSOA, CANCELADA, EMITENTENF, "
         "VALORCONTABIL, MODALIDADEFRETE FROM LCTOFISSAI ORDER BY NUMERONF",
         {"10|NF|22|1|05/03/2024|1|0|T|100|9", "12|NF|22|1|31/03/2024|1|1|T|0|9",
          "500|NFCOM|62||10/03/2024|1|0|P|200|"}},
        {"SELECT L.NUMERONF, D.VALORTERCEIRO, D.TIPOASSINANTE, D.FINALIDADEEMISSAO, D.TIPOFATURAMENTO FROM "
         "LCTOFISSAISPEDD500 D JOIN LCTOFISSAI L ON L.CHAVELCTOFISSAI = D.CHAVELCTOFISSAI ORDER BY L.NUMERONF",
         {"10|5|3||", "500||1|0|1"}},
        // The item's total is 2 x 50; the D500's analytic lines make no item of an outgoing document. Each NFCom
        // line carries the document's whole expense, which the writer makes add up to the document's.
        {"SELECT L.NUMERONF, P.SEQ, P.CODIGOPRODUTO, P.QUANTIDADE, P.VALORUNITARIO, P.VALORTOTAL, P.ISENTASICMS, "
         "P.VALORDESCONTO, P.VALORDESPESA, D.CODIGOCLASS FROM LCTOFISSAIPRODUTO P JOIN LCTOFISSAI L ON "
         "L.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI LEFT JOIN LCTOFISSAIPRODUTOSPEDD510 D ON D.CHAVELCTOFISSAI = "
         "P.CHAVELCTOFISSAI AND D.SEQ = P.SEQ ORDER BY L.NUMERONF, P.SEQ",
         {"10|1|" + a1 + "|2|50|100|20|0|0|0101", "500|1|902|1|120|120|0|10|5|", "500|2|902|1|85|85|0|10|0|"}},
        {"SELECT SEQ, INDSERV, DATAINISERV, PERFISCAL, CODIGOAREA, TERMINAL FROM LCTOFISSAISPEDD530",
         {"1|0|01/03/2024|01/03/2024|11|987654321"}},
        // The second analytic line of one CFOP and rate replaces the amounts of the first; NFCom lines add up.
        {"SELECT L.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO, C.VALORCONTABILIMPOSTO, C.BASECALCULOIMPOSTO, "
         "C.VALORIMPOSTO, C.ISENTASIMPOSTO FROM LCTOFISSAICFOP C JOIN LCTOFISSAI L ON L.CHAVELCTOFISSAI = "
         "C.CHAVELCTOFISSAI ORDER BY L.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO",
         {"10|5301|0|40|0|0|40", "10|5301|25|60|50|12,5|10", "12|5303|0|0|0|0|0", "500|5301|18|200|200|36|0"}},
        {"SELECT SEQ, CODIGOOPERACAOFIS, CODIGOOBS FROM LCTOFISSAICOMPL", {"1|1788|OBS1"}},
        {"SELECT SEQ, CODIGOPRODUTO, BASECALCULOPISCOFINS, VALORPIS, VALORCOFINS FROM LCTOFISSAIPISCOFINS ORDER BY "
         "SEQ",
         {"1|902|60|1,65|7,6", "2|902|40|1,65|7,6"}},
        {"SELECT SEQ, CST, CODIGOCFOP, ALIQIMPOSTO, VALORFCPICMS FROM LCTOFISSAISPEDC191", {"1|0|5301|18|2,4"}},
        {"SELECT NUMERONF, DATALCTOFIS, DATAEMISSAO, VALORCONTABIL FROM LCTOFISENT", {"11|06/03/2024|05/03/2024|1000"}},
        {"SELECT SEQ, CODIGOPRODUTO, VALORTOTAL, VALORDESCONTO, BASECALCULOSUBTRIBUT FROM LCTOFISENTPRODUTO",
         {"1|902|440|40|0"}},
        {"SELECT COUNT(*) FROM LCTOFISENTSPEDD500", {"1"}}};
    for (const auto& c : casos)
        EXPECT_EQ(Linhas(c.sql), c.linhas) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarD500Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
