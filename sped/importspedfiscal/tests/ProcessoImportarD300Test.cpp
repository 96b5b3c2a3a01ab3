#include <gtest/gtest.h>

#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// Passenger tickets: the consolidation by number range (D300 with D301 and D310) and the daily movement summary
// (D400 with D410 and D420), imported end to end.
class ProcessoImportarD300Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 901, 'PASSAGEM', 'SERVICO DE TRANSPORTE', 'SV')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOD190 = 901");
        for (auto [cst, classe] : {std::pair{"000", 0}, {"040", 2}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSSAI', "
                       ":c, :k)",
                       {cst, classe});
    }
    std::string Arquivo(const std::vector<std::string>& corpo) {
        return ArquivoEfd({"|0150|F1|AGENCIA LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|"},
                          corpo);
    }
};

TEST_P(ProcessoImportarD300Test, BilhetesPorFaixaEResumoDiario) {
    Rodar(
        Arquivo({// Numbers 100 to 150, exempt (class 2), with one cancelled ticket and two municipalities, one unknown.
                 "|D300|13|1|0012|100|150|040|5357|12,00|05032024|500,00|0|500,00|0|0|500,00|60,00|0|OBS1||",
                 "|D301|120|", "|D310|4106902|300,00|300,00|36,00|", "|D310|9999998|200,00|200,00|24,00|",
                 // An RMD of 10/03 with two ticket ranges of one CFOP and rate; another model is only a warning.
                 "|D400|F1|18|00|A|1|7|10032024|300,00|0|300,00|300,00|36,00|0|0||",
                 "|D410|13|A|1|1|50|10032024|000|5357|12,00|100,00|0|100,00|100,00|12,00|",
                 "|D410|15|A|1|51|90|10032024|000|5357|12,00|200,00|0|200,00|200,00|24,00|",
                 "|D410|99|A|1|91|95|10032024|000|5357|12,00|1,00|0|1,00|1,00|0|", "|D420|4106902|300,00|300,00|36,00|",
                 "|D400|F1|02|00|A|1|8|10032024|1,00|0|1,00|0|0|0|0||"}));
    struct Caso {
        std::string sql;
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos{
        {"SELECT NUMERONF, NUMERONFFINAL, ESPECIENF, SUBSERIENF, DATALCTOFIS, CANCELADA, CDSITUACAO, VALORCONTABIL "
         "FROM LCTOFISSAI ORDER BY NUMERONF",
         {"7|7|RMD|1|10/03/2024|0|0|300", "100|150|BP|012|05/03/2024|0|0|500", "120|120|BP|012|05/03/2024|1|2|0"}},
        {"SELECT L.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO, C.VALORCONTABILIMPOSTO, C.BASECALCULOIMPOSTO, "
         "C.ISENTASIMPOSTO FROM LCTOFISSAICFOP C JOIN LCTOFISSAI L ON L.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI ORDER BY "
         "L.NUMERONF",
         {"7|5357|12|300|300|0", "100|5357|0|500|0|500", "120|5101|0|0|0|0"}},
        {"SELECT L.NUMERONF, P.SEQ, P.CODIGOPRODUTO, P.VALORTOTAL, P.BASECALCULOICMS, P.ISENTASICMS FROM "
         "LCTOFISSAIPRODUTO P JOIN LCTOFISSAI L ON L.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI ORDER BY L.NUMERONF, P.SEQ",
         {"7|1|901|100|100|0", "7|2|901|200|200|0", "100|1|901|500|0|500"}},
        {"SELECT SEQ, CODIGOOPERACAOFIS, CODIGOOBS FROM LCTOFISSAICOMPL", {"1|1788|OBS1"}},
        {"SELECT L.NUMERONF, M.SEQ, M.SIGLAESTADO, M.CODIGOMUNIC, M.VALORTOTAL FROM LCTOFISSAIDETMUNICIPIOORIGEM M "
         "JOIN LCTOFISSAI L ON L.CHAVELCTOFISSAI = M.CHAVELCTOFISSAI ORDER BY L.NUMERONF",
         {"7|1|PR|200|300", "100|1|PR|200|300"}},
        {"SELECT SEQ, ESPECIENF, CDMODELO, NUMERONF, NUMERONFFINAL, SIGLAESTADO, INSCRFEDERAL, VALORTOTALNF FROM "
         "LCTOFISSAICONFRETE ORDER BY SEQ",
         {"1|BPR|13|1|50|SP|11.222.333/0001-81|100", "2|NB|15|51|90|SP|11.222.333/0001-81|200"}}};
    for (const auto& c : casos)
        EXPECT_EQ(Linhas(c.sql), c.linhas) << c.sql;
    int avisosModelo = 0;
    for (const auto& m : Mensagens())
        avisosModelo +=
            m.find("Modelo do documento fiscal inválido ou diferente do esperado, registro não importado") !=
            std::string::npos;
    // The D410 of model 99 and the D400 of model 02.
    EXPECT_EQ(avisosModelo, 2) << ::testing::PrintToString(Mensagens());
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarD300Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
