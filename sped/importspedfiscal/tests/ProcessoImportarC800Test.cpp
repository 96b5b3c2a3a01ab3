#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

using Linhas_ = std::vector<std::string>;

constexpr const char* kChave101 = "35240311222333000181599000012340001011234568";
constexpr const char* kChave103 = "35240311222333000181599000012340001031234563";
constexpr const char* kChaveAbril = "35240411222333000181599000099990002011234568";
// A key whose check digit is wrong.
constexpr const char* kChaveRuim = "35240311222333000181599000012340001021234561";

std::string Registro(const std::vector<std::string>& campos) {
    std::string l = "|";
    for (const auto& c : campos)
        l += c + "|";
    return l;
}

std::string C800(const std::string& sit, const std::string& num, const std::string& data, const std::string& valor,
                 const std::string& sat, const std::string& chave) {
    return Registro({"C800", "59", sit, num, data, valor, "0", "0", "", sat, chave, "0", valor, "0", "0", "0", "0"});
}

// CF-e SAT coupons imported end to end: two analytic lines of one coupon, a cancelled coupon without date or values,
// a coupon of a new equipment outside the period (rejected, with the lines that follow it) and an exempt coupon.
class ProcessoImportarC800Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS) VALUES (1, 1, 5102, '1')");
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 900, 'GENERICO', 'PRODUTO GENERICO', 'UN')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOC100 = 900");
        for (auto [cst, classe] : {std::pair{"000", 1}, {"040", 2}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSSAI', "
                       ":c, :k)",
                       {cst, classe});
    }
    std::string
    ArquivoC800(const std::string& c850 = Registro({"C850", "000", "5102", "18,00", "60,00", "60,00", "10,80", ""})) {
        return ArquivoEfd({}, {C800("00", "101", "05032024", "100,00", "900001234", kChave101), c850,
                               Registro({"C850", "000", "5102", "18,00", "40,00", "40,00", "7,20", ""}),
                               C800("02", "102", "", "", "900001234", kChaveRuim),
                               C800("00", "201", "05042024", "50,00", "900009999", kChaveAbril),
                               Registro({"C850", "000", "5102", "18,00", "50,00", "50,00", "9,00", ""}),
                               C800("01", "103", "06032024", "30,00", "900001234", kChave103),
                               Registro({"C850", "040", "5102", "0", "30,00", "0", "0", ""})});
    }
};

TEST_P(ProcessoImportarC800Test, CuponsComEquipamentoLinhasECancelado) {
    const std::string arquivo = ArquivoC800();
    Rodar(arquivo);
    // The new equipment of the rejected coupon is registered all the same.
    EXPECT_EQ(Linhas("SELECT CODIGOSAT, NUMEROSERIESAT FROM EQUIPAMENTOSAT ORDER BY CODIGOSAT"),
              (Linhas_{"1|900001234", "2|900009999"}));
    EXPECT_EQ(Linhas("SELECT NUMERONF, NUMERONFFINAL, ESPECIENF, SERIENF, CDMODELO, DATALCTOFIS, CODIGOPESSOA, "
                     "VALORCONTABIL, CANCELADA, CDSITUACAO, EMITENTENF, CODIGOTIPODCTOSINTEGRA, CODIGOSAT, "
                     "CHAVENFESAI FROM LCTOFISSAI ORDER BY NUMERONF"),
              (Linhas_{std::string("101|101|CFE|1|59|05/03/2024|1|100|0|0|T|99|1|") + kChave101,
                       std::string("102|102|CFE|1|59|01/03/2024|1|0|1|2|T|99|1|") + kChaveRuim,
                       std::string("103|103|CFE|1|59|06/03/2024|1|30|0|1|T|99|1|") + kChave103}));
    EXPECT_EQ(Linhas("SELECT S.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO, C.VALORCONTABILIMPOSTO, C.BASECALCULOIMPOSTO, "
                     "C.VALORIMPOSTO, C.ISENTASIMPOSTO, C.OUTRASIMPOSTO FROM LCTOFISSAICFOP C JOIN LCTOFISSAI S ON "
                     "S.CODIGOEMPRESA = C.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI ORDER BY "
                     "S.NUMERONF"),
              (Linhas_{"101|5102|18|100|100|18|0|0", "102|5102|0|0|0|0|0|0", "103|5102|0|30|0|0|30|0"}));
    EXPECT_EQ(Linhas("SELECT S.NUMERONF, P.SEQ, P.CODIGOPRODUTO, P.QUANTIDADE, P.VALORTOTAL, P.BASECALCULOICMS, "
                     "P.VALORICMS, P.ISENTASICMS FROM LCTOFISSAIPRODUTO P JOIN LCTOFISSAI S ON S.CODIGOEMPRESA = "
                     "P.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI ORDER BY S.NUMERONF, P.SEQ"),
              (Linhas_{"101|1|900|1|60|60|10,8|0", "101|2|900|1|40|40|7,2|0", "103|1|900|1|30|0|0|30"}));
    int chaveInvalida = 0, fora = 0;
    for (const auto& t : NoDoArquivo(arquivo)) {
        chaveInvalida += t.find("Campo CHV_CFE com chave eletrônica inválida") != std::string::npos;
        fora += t.find("Encontra-se fora do período selecionado.") != std::string::npos;
    }
    EXPECT_EQ(chaveInvalida, 1);
    EXPECT_EQ(fora, 1);

    // Imported again: the coupons replace themselves by their keys and the equipment is found.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (Linhas_{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM EQUIPAMENTOSAT"), (Linhas_{"2"}));
}

TEST_P(ProcessoImportarC800Test, LinhaAnaliticaRuimNosDoisModosDeErro) {
    const std::string arquivo = ArquivoC800(Registro({"C850", "000", "51X2", "18,00", "60,00", "60,00", "10,80", ""}));
    EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
    for (const char* t : {"LCTOFISSAI", "EQUIPAMENTOSAT"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (Linhas_{"0"})) << t;

    // Permitting errors, the coupon of the bad line is lost whole, although the line lies in the file's top level.
    Rodar(arquivo, {{"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI ORDER BY NUMERONF"), (Linhas_{"102", "103"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPRODUTO"), (Linhas_{"1"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarC800Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
