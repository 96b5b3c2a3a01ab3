#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD100.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

constexpr const char* kChave201 = "35240311222333000181570010000002011000002013";
constexpr const char* kChave202 = "35240311222333000181570010000002021000002028";

std::string Registro(const std::vector<std::string>& campos) {
    std::string l = "|";
    for (const auto& c : campos)
        l += c + "|";
    return l;
}

// Transport documents (D100 with their D190 lines) imported end to end: an incoming CT-e of two CFOPs whose value
// exceeds its lines, and an outgoing cancelled one.
class ProcessoImportarD100Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        for (int cfop : {1352, 1353, 5350})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS, DETALHARITEMNF) VALUES "
                       "(1, 1, :c, '1', '1')",
                       {cfop});
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 901, 'FRETE', 'SERVICO DE TRANSPORTE', 'SV')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOD190 = 901");
        c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSENT', '090', "
                   "1)");
    }

    std::string ArquivoD100(const std::string& d190 = Registro({"D190", "090", "1352", "12,00", "40,00", "30,00",
                                                                "3,60", "0", "", ""})) {
        return ArquivoEfd(
            {}, {"|0150|F1|TRANSPORTADORA LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
                 Registro({"D100",    "0",        "1", "F1", "57", "00",      "1",      "",  "201",
                           kChave201, "05032024", "",  "0",  "",   "110,00",  "0",      "1", "110,00",
                           "90,00",   "10,80",    "0", "",   "",   "3550308", "4106902"}),
                 Registro({"D190", "000", "1353", "12,00", "60,00", "60,00", "7,20", "0", "", ""}), d190,
                 Registro({"D100", "1", "0", "", "57", "02", "1", "001", "202", kChave202, "", "", "0",
                           "",     "",  "",  "", "",   "",   "",  "",    "",    "",        "", ""}),
                 Registro({"D190", "000", "1353", "12,00", "60,00", "60,00", "7,20", "0", "", ""})});
    }
    std::vector<std::string> CFOPsDaEntrada() {
        return Linhas("SELECT CODIGOCFOP, ALIQIMPOSTO, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO, "
                      "ISENTASIMPOSTO, OUTRASIMPOSTO FROM LCTOFISENTCFOP ORDER BY CODIGOCFOP");
    }
};

TEST_P(ProcessoImportarD100Test, ConhecimentoDeEntradaECanceladoDeSaida) {
    Rodar(ArquivoD100());
    const std::string f1 = Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '44.555.666/0001-77'").at(0);
    // No date of acquisition: the last day of the key's month.
    EXPECT_EQ(Linhas("SELECT NUMERONF, ESPECIENF, SERIENF, CDMODELO, DATALCTOFIS, DATAENTRADA, DATAEMISSAO, "
                     "CODIGOPESSOA, VALORCONTABIL, EMITENTENF, CANCELADA, CHAVENFEENT, ORIGEMDADO FROM LCTOFISENT"),
              (std::vector<std::string>{"201|CTE|1|57|31/03/2024|31/03/2024|05/03/2024|" + f1 + "|110|T|0|" +
                                        kChave201 + "|3"}));
    // The first CFOP row takes what the lines leave of the document's 110; the second line is exempt beyond its
    // base (class 1 of CST 090: others).
    EXPECT_EQ(CFOPsDaEntrada(), (std::vector<std::string>{"1352|12|40|30|3,6|0|10", "1353|12|70|60|7,2|0|0"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOPRODUTO, CODIGOCFOP, QUANTIDADE, UNIDADEMEDIDA, VALORTOTAL FROM "
                     "LCTOFISENTPRODUTO ORDER BY SEQ"),
              (std::vector<std::string>{"1|901|1353|1|SV|60", "2|901|1352|1|SV|40"}));
    // Cancelled: the end of the period, the SPED person, one empty CFOP row and nothing from its D190.
    EXPECT_EQ(Linhas("SELECT NUMERONF, SUBSERIENF, DATALCTOFIS, CODIGOPESSOA, CANCELADA, CDSITUACAO FROM LCTOFISSAI"),
              (std::vector<std::string>{"202|01|31/03/2024|1|1|2"}));
    EXPECT_EQ(Linhas("SELECT CODIGOCFOP, VALORCONTABILIMPOSTO FROM LCTOFISSAICFOP"),
              (std::vector<std::string>{"5350|0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPRODUTO"), (std::vector<std::string>{"0"}));
}

TEST_P(ProcessoImportarD100Test, SoNotaEFreteGuardaOsCFOPsSemItens) {
    Rodar(ArquivoD100(), {{"pImportaRegD100", "1"}});
    EXPECT_EQ(CFOPsDaEntrada(), (std::vector<std::string>{"1352|12|40|30|3,6|0|10", "1353|12|70|60|7,2|0|0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTPRODUTO"), (std::vector<std::string>{"0"}));
}

TEST_P(ProcessoImportarD100Test, LinhaRuimNosDoisModosDeErro) {
    const std::string arquivo =
        ArquivoD100(Registro({"D190", "090", "13X2", "12,00", "40,00", "30,00", "3,60", "0", "", ""}));
    EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
    for (const char* t : {"LCTOFISENT", "LCTOFISENTCFOP", "LCTOFISSAI", "PESSOA"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (std::vector<std::string>{"0"})) << t;

    // Permitting errors, the document of the bad line is lost whole; the cancelled one stays.
    Rodar(arquivo, {{"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENT"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTCFOP"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI"), (std::vector<std::string>{"202"}));
}

TEST(D100Regras, EspecieEDataDaChave) {
    for (auto [modelo, especie] : std::vector<std::pair<std::string, std::string>>{
             {"57", "CTE"}, {"67", "CTEOS"}, {"63", "BPE"}, {"7", "CT"}, {"27", "CT"}, {"12", "NF"}, {"55", "NFE"}})
        EXPECT_EQ(TImpSpedFisD100::EspecieDoModelo(modelo), especie) << modelo;
    const auto fim = ks::TDateTime::EncodeDate(2024, 3, 31);
    EXPECT_EQ(TImpSpedFisD100::PegarDataCHVCTE("", fim), fim);
    EXPECT_EQ(TImpSpedFisD100::PegarDataCHVCTE(kChave201, ks::TDateTime()), fim);
    EXPECT_EQ(TImpSpedFisD100::PegarDataCHVCTE("35231211222333000181570010000002011000002013", ks::TDateTime()),
              ks::TDateTime::EncodeDate(2023, 12, 31));
    EXPECT_EQ(TImpSpedFisD100::PegarDataCHVCTE("351399", ks::TDateTime()), ks::TDateTime::EncodeDate(1899, 12, 31));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarD100Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
