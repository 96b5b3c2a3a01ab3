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

// Consumer-note summaries imported end to end: a run of notes 1 to 50 with two cancelled notes and two analytic
// lines (taxed, and exempt by its CST), one item each.
class ProcessoImportarC300Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        for (int cfop : {5101, 5102})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS, DETALHARITEMNF) VALUES "
                       "(1, 1, :c, '1', '1')",
                       {cfop});
        for (auto [cst, classe] : {std::pair{"000", 1}, {"040", 2}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSSAI', "
                       ":c, :k)",
                       {cst, classe});
    }
    std::string ArquivoC300(const std::string& c321 = Registro({"C321", "A-1", "2,000", "UN", "200,00", "5,00",
                                                                "200,00", "36,00", "1,30", "6,00"})) {
        return ArquivoEfd({"|0200|A-1|PARAFUSO|7890000000017||UN|00|73181500||||18,00||"},
                          {Registro({"C300", "02", "1", "", "1", "50", "05032024", "300,00", "0", "0", ""}),
                           Registro({"C310", "7"}), Registro({"C310", "9"}),
                           Registro({"C320", "000", "5102", "18,00", "200,00", "200,00", "36,00", "0", ""}), c321,
                           Registro({"C320", "040", "5102", "0", "100,00", "0", "0", "0", ""}),
                           Registro({"C321", "A-1", "1,000", "UN", "100,00", "0", "0", "0", "0", "0"})});
    }
    Linhas_ Entradas() {
        return Linhas("SELECT NUMERONF, NUMERONFFINAL, ESPECIENF, SERIENF, CDMODELO, DATALCTOFIS, CODIGOPESSOA, "
                      "VALORCONTABIL, VLRDESC, CANCELADA, CDSITUACAO, INDPAGTO, CODIGOTIPODCTOSINTEGRA FROM LCTOFISSAI "
                      "ORDER BY NUMERONF");
    }
    Linhas_ CFOPs() {
        return Linhas("SELECT S.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO, C.VALORCONTABILIMPOSTO, C.BASECALCULOIMPOSTO, "
                      "C.VALORIMPOSTO, C.ISENTASIMPOSTO, C.OUTRASIMPOSTO FROM LCTOFISSAICFOP C JOIN LCTOFISSAI S ON "
                      "S.CODIGOEMPRESA = C.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI ORDER BY "
                      "S.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO");
    }
};

TEST_P(ProcessoImportarC300Test, ResumoCompletoComCanceladasItensEPisCofins) {
    Rodar(ArquivoC300(), {{"pImportaRegC300", "4"}});
    EXPECT_EQ(Entradas(), (Linhas_{"1|50|NF|1|2|05/03/2024|1|300|5|0|0|2|2", "7|7|NF|1|2|05/03/2024|1|0|0|1|2|9|2",
                                   "9|9|NF|1|2|05/03/2024|1|0|0|1|2|9|2"}));
    // The analytic lines' rate-0 row takes the exempt item; the taxed one has its own rate.
    EXPECT_EQ(CFOPs(), (Linhas_{"1|5102|0|100|0|0|100|0", "1|5102|18|200|200|36|0|0", "7|5101|0|0|0|0|0|0",
                                "9|5101|0|0|0|0|0|0"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOCFOP, CODIGOSITUACAOTRIBUT, QUANTIDADE, VALORUNITARIO, VALORTOTAL, "
                     "BASECALCULOICMS, ALIQICMS, VALORICMS, ISENTASICMS, VALORDESCONTO FROM LCTOFISSAIPRODUTO ORDER BY "
                     "SEQ"),
              (Linhas_{"1|5102|0|2|100|200|200|18|36|0|5", "2|5102|40|1|100|100|0|0|0|100|0"}));
    // An item without PIS nor COFINS gets no row.
    EXPECT_EQ(Linhas("SELECT SEQ, RECEITAPISCOFINS, VALORPIS, ALIQPIS, VALORCOFINS, ALIQCOFINS FROM "
                     "LCTOFISSAIPISCOFINS"),
              (Linhas_{"1|200|1,3|0,65|6|3"}));
}

TEST_P(ProcessoImportarC300Test, NotaFiscalSomaOsItensSemGuardarItens) {
    Rodar(ArquivoC300(), {{"pImportaRegC300", "1"}});
    EXPECT_EQ(CFOPs(), (Linhas_{"1|5102|0|100|0|0|100|0", "1|5102|18|200|200|36|0|0", "7|5101|0|0|0|0|0|0",
                                "9|5101|0|0|0|0|0|0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPRODUTO"), (Linhas_{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPISCOFINS"), (Linhas_{"0"}));
}

TEST_P(ProcessoImportarC300Test, ItemSemCadastroNosDoisModosDeErro) {
    const std::string arquivo =
        ArquivoC300(Registro({"C321", "NAO-EXISTE", "1,000", "UN", "200,00", "0", "200,00", "36,00", "0", "0"}));
    EXPECT_THROW(Rodar(arquivo, {{"pImportaRegC300", "4"}, {"pPermitirErros", "2"}}), ks::Exception);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (Linhas_{"0"}));

    // Permitting errors, the summary of the bad item is lost; its cancelled notes, entries of their own, stay.
    Rodar(arquivo, {{"pImportaRegC300", "4"}, {"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI ORDER BY NUMERONF"), (Linhas_{"7", "9"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarC300Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
