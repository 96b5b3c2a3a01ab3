#include <gtest/gtest.h>

#include <map>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

using Linhas_ = std::vector<std::string>;

constexpr const char* kChaveNF3e = "35240311222333000181660010000070011000070013";
constexpr const char* kChaveRef = "35240211222333000181660010000069991000069992";
constexpr const char* kChaveSubst = "41240344555666000177660010000050021000050024";

std::string Registro(const std::vector<std::string>& campos) {
    std::string l = "|";
    for (const auto& c : campos)
        l += c + "|";
    return l;
}

// A C500 line from the values given by field name (the others empty).
std::string C500(std::map<std::string, std::string> v) {
    static const std::vector<std::string> nomes{
        "IND_OPER",     "IND_EMIT",    "COD_PART",     "COD_MOD",    "COD_SIT",          "SER",           "SUB",
        "COD_CONS",     "NUM_DOC",     "DT_DOC",       "DT_E_S",     "VL_DOC",           "VL_DESC",       "VL_FORN",
        "VL_SERV_NT",   "VL_TERC",     "VL_DA",        "VL_BC_ICMS", "VL_ICMS",          "VL_BC_ICMS_ST", "VL_ICMS_ST",
        "COD_INF",      "VL_PIS",      "VL_COFINS",    "TP_LIGACAO", "COD_GRUPO_TENSAO", "CHV_DOCe",      "FIN_DOCe",
        "CHV_DOCe_REF", "IND_DEST",    "COD_MUN_DEST", "COD_CTA",    "COD_MOD_DOC_REF",  "HASH_DOC_REF",  "SER_DOC_REF",
        "NUM_DOC_REF",  "MES_DOC_REF", "ENER_INJET",   "OUTRAS_DED"};
    std::vector<std::string> c{"C500"};
    for (const auto& n : nomes)
        c.push_back(v[n]);
    return Registro(c);
}

// Utility documents imported end to end: an incoming electricity bill of two analytic lines, an outgoing bill of
// model 06 (not imported), an outgoing NF3e replacing a bill the books lack, and an incoming NF3e replacing the
// first bill.
class ProcessoImportarC500Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        for (int cfop : {1253, 5253})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS) VALUES (1, 1, :c, '1')",
                       {cfop});
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 900, 'ENERGIA', 'ENERGIA ELETRICA', 'KWH')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOC500 = 900");
        for (auto [tipo, cst, classe] : {std::tuple{"ICMSENT", "020", 0}, {"ICMSSAI", "000", 1}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, :t, :c, :k)",
                       {tipo, cst, classe});
    }
    std::string ArquivoC500(const std::string& c590 = Registro({"C590", "020", "1253", "18,00", "100,00", "80,00",
                                                                "14,40", "0", "0", "0", "OBS1"})) {
        return ArquivoEfd({"|0150|F1|DISTRIBUIDORA LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
                           "|0460|OBS1|ENERGIA|"},
                          {C500({{"IND_OPER", "0"},
                                 {"IND_EMIT", "1"},
                                 {"COD_PART", "F1"},
                                 {"COD_MOD", "06"},
                                 {"COD_SIT", "00"},
                                 {"SER", "1"},
                                 {"NUM_DOC", "5001"},
                                 {"DT_DOC", "01032024"},
                                 {"DT_E_S", "05032024"},
                                 {"VL_DOC", "150,00"},
                                 {"VL_FORN", "150,00"},
                                 {"TP_LIGACAO", "1"},
                                 {"COD_GRUPO_TENSAO", "01"}}),
                           c590, Registro({"C591", "2,00", "0"}),
                           Registro({"C590", "090", "1253", "0", "50,00", "0", "0", "0", "0", "0", ""}),
                           C500({{"IND_OPER", "1"},
                                 {"IND_EMIT", "0"},
                                 {"COD_PART", "F1"},
                                 {"COD_MOD", "06"},
                                 {"COD_SIT", "00"},
                                 {"SER", "1"},
                                 {"NUM_DOC", "6001"},
                                 {"DT_DOC", "01032024"},
                                 {"DT_E_S", "01032024"},
                                 {"VL_DOC", "10,00"}}),
                           Registro({"C590", "000", "5253", "18,00", "10,00", "10,00", "1,80", "0", "0", "0", ""}),
                           C500({{"IND_OPER", "1"},
                                 {"IND_EMIT", "0"},
                                 {"COD_PART", "F1"},
                                 {"COD_MOD", "66"},
                                 {"COD_SIT", "00"},
                                 {"SER", "1"},
                                 {"NUM_DOC", "7001"},
                                 {"DT_DOC", "10032024"},
                                 {"DT_E_S", "10032024"},
                                 {"VL_DOC", "200,00"},
                                 {"CHV_DOCe", kChaveNF3e},
                                 {"FIN_DOCe", "2"},
                                 {"CHV_DOCe_REF", kChaveRef},
                                 {"IND_DEST", "1"},
                                 {"COD_MUN_DEST", "4106902"},
                                 {"SER_DOC_REF", "1"},
                                 {"NUM_DOC_REF", "6999"},
                                 {"MES_DOC_REF", "022024"}}),
                           Registro({"C590", "000", "5253", "18,00", "200,00", "200,00", "36,00", "0", "0", "0", ""}),
                           C500({{"IND_OPER", "0"},
                                 {"IND_EMIT", "1"},
                                 {"COD_PART", "F1"},
                                 {"COD_MOD", "66"},
                                 {"COD_SIT", "00"},
                                 {"SER", "1"},
                                 {"NUM_DOC", "5002"},
                                 {"DT_DOC", "20032024"},
                                 {"DT_E_S", "20032024"},
                                 {"VL_DOC", "10,00"},
                                 {"CHV_DOCe", kChaveSubst},
                                 {"FIN_DOCe", "2"},
                                 {"IND_DEST", "9"},
                                 {"HASH_DOC_REF", "ABC"},
                                 {"SER_DOC_REF", "1"},
                                 {"NUM_DOC_REF", "5001"},
                                 {"MES_DOC_REF", "032024"}})});
    }
};

TEST_P(ProcessoImportarC500Test, ContasDeConsumoComDocumentoSubstituido) {
    const std::string arquivo = ArquivoC500();
    Rodar(arquivo);
    const std::string f1 = Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '44.555.666/0001-77'").at(0);
    EXPECT_EQ(Linhas("SELECT NUMERONF, ESPECIENF, SERIENF, CDMODELO, DATALCTOFIS, DATAENTRADA, DATAEMISSAO, "
                     "CODIGOPESSOA, VALORCONTABIL, EMITENTENF, CODIGOTIPODCTOSINTEGRA, CHAVENFEENT FROM LCTOFISENT "
                     "ORDER BY NUMERONF"),
              (Linhas_{"5001|NF|1|6|05/03/2024|05/03/2024|01/03/2024|" + f1 + "|150|T|6|",
                       "5002|NF|1|66|20/03/2024|20/03/2024|20/03/2024|" + f1 + "|10|T|66|" + kChaveSubst}));
    // The outgoing bill of model 06 is not imported; the NF3e is, with its recipient and origin.
    EXPECT_EQ(Linhas("SELECT NUMERONF, NUMERONFFINAL, CDMODELO, DATALCTOFIS, DATAPRESTACAOSERVICO, CHAVENFESAI, "
                     "CHAVENFESAIREF, CONTRIBUINTE, SIGLAESTADODESTINO, CODIGOMUNICDESTINO, SIGLAESTADOORIGEM, "
                     "CODIGOMUNICORIGEM FROM LCTOFISSAI"),
              (Linhas_{std::string("7001|7001|66|10/03/2024|10/03/2024|") + kChaveNF3e + "|" + kChaveRef +
                       "|1|PR|200|SP|100"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOPRODUTO, CODIGOCFOP, QUANTIDADE, UNIDADEMEDIDA, VALORTOTAL, "
                     "BASECALCULOICMS, VALORICMS, ISENTASICMS FROM LCTOFISENTPRODUTO ORDER BY SEQ"),
              (Linhas_{"1|900|1253|1|UN|100|80|14,4|20", "2|900|1253|1|UN|50|0|0|0"}));
    EXPECT_EQ(Linhas("SELECT CODIGOCFOP, ALIQIMPOSTO, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO, "
                     "ISENTASIMPOSTO FROM LCTOFISENTCFOP ORDER BY ALIQIMPOSTO"),
              (Linhas_{"1253|0|50|0|0|0", "1253|18|100|80|14,4|20"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOOPERACAOFIS, CODIGOOBS FROM LCTOFISENTCOMPL"), (Linhas_{"1|1788|OBS1"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CST, CODIGOCFOP, ALIQIMPOSTO, VALORFCPICMS, VALORFCPST FROM LCTOFISENTSPEDC191"),
              (Linhas_{"1|20|1253|18|2|0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTPISCOFINS"), (Linhas_{"2"}));
    // The bills' details: the first bill's replacement is found in the books, the outgoing NF3e's is not.
    const std::string k5001 = Linhas("SELECT CHAVELCTOFISENT FROM LCTOFISENT WHERE NUMERONF = 5001").at(0);
    EXPECT_EQ(
        Linhas("SELECT E.NUMERONF, C.CODIGOCONSUMO, C.TIPOLIGACAO, C.CODIGOGRUPTENSAO, C.VALORFORNECIMENTO, "
               "C.FINALIDADEEMISSAO, C.CHAVELCTOFISREF, C.ESPECIENFREF, C.VALORCONTABILREF, C.EMITENTENFREF, "
               "C.CODMODDOCREF, C.SERIEDOCREF, C.NUMDOCREF, C.MESDOCREF, C.CODAUTENTICACAO FROM "
               "LCTOFISENTSPEDC500 C JOIN LCTOFISENT E ON E.CODIGOEMPRESA = C.CODIGOEMPRESA AND "
               "E.CHAVELCTOFISENT = C.CHAVELCTOFISENT ORDER BY E.NUMERONF"),
        (Linhas_{"5001|01|1|01|150||0||||||||", "5002|01|0||0|2|" + k5001 + "|NF|150|T|6|1|5001|01/03/2024|ABC"}));
    EXPECT_EQ(Linhas("SELECT FINALIDADEEMISSAO, CHAVELCTOFISREF, NUMDOCREF, CHAVENFREF FROM LCTOFISSAISPEDC500"),
              (Linhas_{"2|0||"}));
    bool aviso = false;
    for (const auto& t : NoDoArquivo(arquivo))
        aviso |=
            t.find("Informações da nota de substituição não foi importada, pois o documento referenciado no "
                   "Registro C500 não foi encontrado. Número do Documento Referenciado: 6999") != std::string::npos;
    EXPECT_TRUE(aviso);

    // Imported again, every bill replaces its earlier import with its details.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTSPEDC500"), (Linhas_{"2"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAISPEDC500"), (Linhas_{"1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENT"), (Linhas_{"2"}));
    // PIS/COFINS from the file: the default credit and debit types.
    EXPECT_EQ(Linhas("SELECT DISTINCT TIPOCREDITOPIS, TIPOCREDITO FROM LCTOFISENTPISCOFINS"),
              (Linhas_{"4.3.07.00|4.3.07.00"}));
    EXPECT_EQ(Linhas("SELECT TIPODEBITOPIS, TIPODEBITO FROM LCTOFISSAIPISCOFINS"), (Linhas_{"4.3.07.00|4.3.07.00"}));
    // By the products' setup: the configured product's types, where it has them.
    Conn().Executar("UPDATE PRODUTO SET TIPOCREDITO = '4.3.01.00', TIPODEBITOCOFINS = '4.3.05.54' WHERE "
                    "CODIGOPRODUTO = 900");
    Rodar(arquivo, {{"pImportarPISeCOFINS", "2"}});
    EXPECT_EQ(Linhas("SELECT DISTINCT TIPOCREDITOPIS, TIPOCREDITO FROM LCTOFISENTPISCOFINS"),
              (Linhas_{"4.3.01.00|4.3.07.00"}));
    EXPECT_EQ(Linhas("SELECT TIPODEBITOPIS, TIPODEBITO FROM LCTOFISSAIPISCOFINS"), (Linhas_{"4.3.07.00|4.3.05.54"}));
}

TEST_P(ProcessoImportarC500Test, LinhaAnaliticaRuimNosDoisModosDeErro) {
    const std::string arquivo =
        ArquivoC500(Registro({"C590", "020", "12X3", "18,00", "100,00", "80,00", "14,40", "0", "0", "0", ""}));
    EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
    for (const char* t : {"LCTOFISENT", "LCTOFISSAI", "LCTOFISENTSPEDC500", "LCTOFISSAISPEDC500"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (Linhas_{"0"})) << t;

    // Permitting errors, the bill of the bad line is lost with its detail; the others stay.
    Rodar(arquivo, {{"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISENT"), (Linhas_{"5002"}));
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI"), (Linhas_{"7001"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTSPEDC500"), (Linhas_{"1"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarC500Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
