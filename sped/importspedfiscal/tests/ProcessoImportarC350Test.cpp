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

// Consumer notes imported end to end: a taxed note of two items whose PIS is spread over them (its second analytic
// line is ignored) and an exempt note with a discount.
class ProcessoImportarC350Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        for (int cfop : {5102, 5405})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS, DETALHARITEMNF) VALUES "
                       "(1, 1, :c, '1', '1')",
                       {cfop});
        for (auto [cst, classe] : {std::pair{"000", 1}, {"040", 2}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSSAI', "
                       ":c, :k)",
                       {cst, classe});
    }
    std::string ArquivoC350(const std::string& numDoc = "10") {
        return ArquivoEfd(
            {"|0200|A-1|PARAFUSO|7890000000017||UN|00|73181500||||18,00||"},
            {Registro({"C350", "1", "", numDoc, "05032024", "", "100,00", "100,00", "0", "10,00", "0", ""}),
             Registro({"C370", "1", "A-1", "3,000", "UN", "30,00", "0"}),
             Registro({"C370", "2", "A-1", "7,000", "UN", "70,00", "0"}),
             Registro({"C390", "000", "5102", "18,00", "100,00", "100,00", "18,00", "0", ""}),
             Registro({"C390", "000", "5405", "0", "0", "0", "0", "0", ""}),
             Registro({"C350", "1", "", "11", "06032024", "", "50,00", "45,00", "5,00", "0", "0", ""}),
             Registro({"C370", "1", "A-1", "1,000", "UN", "50,00", "5,00"}),
             Registro({"C390", "040", "5102", "0", "45,00", "0", "0", "0", ""})});
    }
    Linhas_ CFOPs() {
        return Linhas("SELECT S.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO, C.VALORCONTABILIMPOSTO, C.BASECALCULOIMPOSTO, "
                      "C.VALORIMPOSTO, C.ISENTASIMPOSTO FROM LCTOFISSAICFOP C JOIN LCTOFISSAI S ON S.CODIGOEMPRESA = "
                      "C.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI ORDER BY S.NUMERONF");
    }
};

TEST_P(ProcessoImportarC350Test, NotasCompletasComPrimeiraLinhaAnaliticaEPisRateado) {
    Rodar(ArquivoC350(), {{"pImportaRegC350", "4"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF, NUMERONFFINAL, ESPECIENF, SERIENF, CDMODELO, DATALCTOFIS, CODIGOPESSOA, "
                     "VALORCONTABIL, VLRDESC, CODIGOTIPODCTOSINTEGRA FROM LCTOFISSAI ORDER BY NUMERONF"),
              (Linhas_{"10|10|NF|1|2|05/03/2024|1|100|0|2", "11|11|NF|1|2|06/03/2024|1|45|5|2"}));
    EXPECT_EQ(CFOPs(), (Linhas_{"10|5102|18|100|100|18|0", "11|5102|0|45|0|0|45"}));
    EXPECT_EQ(
        Linhas("SELECT S.NUMERONF, P.SEQ, P.CODIGOCFOP, P.QUANTIDADE, P.VALORUNITARIO, P.VALORTOTAL, "
               "P.BASECALCULOICMS, P.ALIQICMS, P.VALORICMS, P.ISENTASICMS FROM LCTOFISSAIPRODUTO P JOIN "
               "LCTOFISSAI S ON S.CODIGOEMPRESA = P.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI "
               "ORDER BY S.NUMERONF, P.SEQ"),
        (Linhas_{"10|1|5102|3|10|30|30|18|5,4|0", "10|2|5102|7|10|70|70|18|12,6|0", "11|1|5102|1|50|50|0|0|0|45"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOCFOP, RECEITAPISCOFINS, VALORPIS, ALIQPIS FROM LCTOFISSAIPISCOFINS ORDER BY "
                     "SEQ"),
              (Linhas_{"1|5102|30|3|10", "2|5102|70|7|10"}));
}

TEST_P(ProcessoImportarC350Test, NotaFiscalGuardaSoAsCFOPs) {
    Rodar(ArquivoC350(), {{"pImportaRegC350", "1"}});
    EXPECT_EQ(CFOPs(), (Linhas_{"10|5102|18|100|100|18|0", "11|5102|0|45|0|0|45"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPRODUTO"), (Linhas_{"0"}));
}

TEST_P(ProcessoImportarC350Test, CampoObrigatorioNosDoisModosDeErro) {
    const std::string arquivo = ArquivoC350("");
    EXPECT_THROW(Rodar(arquivo, {{"pImportaRegC350", "4"}, {"pPermitirErros", "2"}}), ks::Exception);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (Linhas_{"0"}));

    // Permitting errors, the note without number is lost with its items; the next note stays.
    Rodar(arquivo, {{"pImportaRegC350", "4"}, {"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI"), (Linhas_{"11"}));
    bool erro = false;
    for (const auto& t : Mensagens())
        erro |= t.find("Erro ao processar C350: Campos obrigatórios ('NUM_DOC') não preenchidos, consulte Guia "
                       "Prático EFD-ICMS/IPI.") != std::string::npos;
    EXPECT_TRUE(erro);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarC350Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
