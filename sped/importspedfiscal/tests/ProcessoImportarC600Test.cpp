#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

using Linhas_ = std::vector<std::string>;

std::string Registro(const std::vector<std::string>& campos) {
    std::string l = "|";
    for (const auto& c : campos)
        l += c + "|";
    return l;
}

// A day's consolidation of outgoing electricity bills imported end to end: bills 1001 to 1500 of Curitiba with two
// cancelled bills and one item.
class ProcessoImportarC600Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        for (int cfop : {5101, 5253})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS) VALUES (1, 1, :c, '1')",
                       {cfop});
        c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSSAI', "
                   "'000', 1)");
    }
    std::string ArquivoC600(const std::string& municipio = "4106902") {
        return ArquivoEfd({"|0200|A-1|ENERGIA|||KWH|00|||||||"},
                          {Registro({"C600",     "06",      municipio, "1",       "",       "01",   "500",    "2",
                                     "05032024", "1000,00", "10,00",   "5000,00", "900,00", "0",    "100,00", "0",
                                     "10,00",    "1,80",    "0",       "12,34",   "0,07",   "0,30", "1001",   "1500"}),
                           Registro({"C601", "1100"}), Registro({"C601", "1200"}),
                           Registro({"C610", "1",     "A-1",   "2,500", "UN",     "10,00", "0",     "000",
                                     "5253", "18,00", "10,00", "1,80",  "0",      "12,34", "0,07",  "0,30",
                                     "",     "10,00", "10,00", "01",    "0,6500", "01",    "3,0000"})});
    }
};

TEST_P(ProcessoImportarC600Test, ConsolidacaoComCanceladasItemEConsumo) {
    Rodar(ArquivoC600());
    EXPECT_EQ(Linhas("SELECT NUMERONF, NUMERONFFINAL, ESPECIENF, SERIENF, CDMODELO, DATALCTOFIS, CODIGOPESSOA, "
                     "VALORCONTABIL, VLRDESC, CANCELADA, CDSITUACAO, SIGLAESTADOORIGEM, CODIGOMUNICORIGEM FROM "
                     "LCTOFISSAI ORDER BY NUMERONF"),
              (Linhas_{"1001|1500|NF|1|6|05/03/2024|1|1000|10|0|0|PR|200", "1100|1100|NF|1||31/03/2024|1|0|0|1|2||",
                       "1200|1200|NF|1||31/03/2024|1|0|0|1|2||"}));
    EXPECT_EQ(Linhas("SELECT S.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO, C.VALORCONTABILIMPOSTO, C.BASECALCULOIMPOSTO, "
                     "C.VALORIMPOSTO FROM LCTOFISSAICFOP C JOIN LCTOFISSAI S ON S.CODIGOEMPRESA = C.CODIGOEMPRESA "
                     "AND S.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI ORDER BY S.NUMERONF"),
              (Linhas_{"1001|5253|18|10|10|1,8", "1100|5101|0|0|0|0", "1200|5101|0|0|0|0"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOCFOP, QUANTIDADE, VALORUNITARIO, VALORTOTAL, VALORSUBTRIBUT, ALIQSUBTRIBUT "
                     "FROM LCTOFISSAIPRODUTO"),
              (Linhas_{"1|5253|2,5|4|10|12,34|0"}));
    EXPECT_EQ(Linhas("SELECT CODIGOCONSUMO, VALORTERCEIRO, VALORFORNECIMENTO, TIPOLIGACAO, CONSTOTKWH FROM "
                     "LCTOFISSAISPEDC500"),
              (Linhas_{"01|100|900|0|5000"}));
    EXPECT_EQ(Linhas("SELECT SEQ, RECEITAPISCOFINS, VALORPIS, ALIQPIS, CDSITUATRIBUTPIS, VALORCOFINS, ALIQCOFINS FROM "
                     "LCTOFISSAIPISCOFINS"),
              (Linhas_{"1|10|0,07|0,65|01|0,3|3"}));

    // Imported again, everything replaces its earlier import.
    Rodar(ArquivoC600());
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (Linhas_{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAISPEDC500"), (Linhas_{"1"}));
}

TEST_P(ProcessoImportarC600Test, MunicipioDesconhecidoNosDoisModosDeErro) {
    const std::string arquivo = ArquivoC600("9999998");
    EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (Linhas_{"0"}));

    // Permitting errors, the consolidation is lost with its cancelled bills and items.
    Rodar(arquivo, {{"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (Linhas_{"0"}));
    bool erro = false;
    for (const auto& t : Mensagens())
        erro |= t.find("Erro ao processar C600: Município de código 9999998 não cadastrado") != std::string::npos;
    EXPECT_TRUE(erro);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarC600Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
