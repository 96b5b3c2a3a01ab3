#include <gtest/gtest.h>

#include "sped/importspedfiscal/kDoxImpSpedFisD160.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD195.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

std::string Registro(const std::vector<std::string>& campos) {
    std::string l = "|";
    for (const auto& c : campos)
        l += c + "|";
    return l;
}

// The children of a transport document imported end to end: an outgoing bill of lading (model 07) of a participant
// of Paraná with its DIFAL shares, complements, a cargo consignment of two documents, an analytic line and an
// observation with its adjustments.
class ProcessoImportarD1xxTest : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS, DETALHARITEMNF) VALUES "
                   "(1, 1, 5353, '1', '1')");
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 901, 'FRETE', 'SERVICO DE TRANSPORTE', 'SV')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOD190 = 901");
    }

    std::string Arquivo(const std::vector<std::string>& filhos) {
        std::vector<std::string> corpo{Registro(
            {"D100", "1",      "0", "F1", "07",     "00",     "1",     "",  "301", "", "05032024", "05032024", "",
             "",     "100,00", "0", "0",  "100,00", "100,00", "12,00", "0", "",    "", "",         ""})};
        corpo.insert(corpo.end(), filhos.begin(), filhos.end());
        corpo.push_back(Registro({"D190", "000", "5353", "12,00", "100,00", "100,00", "12,00", "0", "", ""}));
        return ArquivoEfd({"|0150|F1|TRANSPORTADORA LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||"
                           "CENTRO|"},
                          corpo);
    }
    int64_t Contar(const std::string& tabela) { return std::stoll(Linhas("SELECT COUNT(*) FROM " + tabela).at(0)); }
};

const std::vector<std::string> kComplementos{"|D101|1,00|2,00|3,00|",
                                             "|D110|1|ITEM|100,00|0|",
                                             "|D120|4106902|3550308|ABC1234|41|",
                                             "|D160|DESP1|11222333000181|123456789|4106902|12345678909|ISENTO|4106902|",
                                             "|D161|1|44555666000177|1234567890|4106902|12345678909||4106902|",
                                             "|D162|55|1|501|04032024|60,00|55,00|3|10,50|10,00|",
                                             "|D162|01|A|502|04032024|40,00|35,00|2|5,00|4,00|",
                                             "|D195|OBS1|TEXTO DA OBSERVACAO|",
                                             "|D197|SP10000001|AJUSTE 1||100,00|12,00|12,00|0|",
                                             "|D197|SP10000002|AJUSTE 2||50,00|12,00|6,00|0|",
                                             "|D197|SP99999999|SEM OPERACAO||0|0|0|0|"};

TEST_P(ProcessoImportarD1xxTest, ComplementosDoConhecimentoDeSaida) {
    const std::string arquivo = Arquivo(kComplementos);
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT NUMERONF, CDMODELO, ESPECIENF FROM LCTOFISSAI"), (std::vector<std::string>{"301|7|CT"}));
    // DIFAL of an outgoing document: the participant's state.
    EXPECT_EQ(Linhas("SELECT SEQ, SIGLAESTADODEST, VLRICMSFCPUFDEST, VLRICMSINTUFDEST, VLRICMSINTUFREM FROM "
                     "LCTOFISSAIDIFAL"),
              (std::vector<std::string>{"1|PR|1|2|3"}));
    EXPECT_EQ(Linhas("SELECT TIPOTRANSPORTE, INDTPFRETE, CDRAISORIG, CDRAISDEST, VEICID, UFID FROM "
                     "LCTOFISSAISPEDD130"),
              (std::vector<std::string>{"1|9|4106902|3550308|ABC1234|41"}));
    // Two copies of the consignment's template, numbered on, with the sender's registration masked by its state.
    EXPECT_EQ(Linhas("SELECT SEQ, DESPACHO, TIPOINSCR, INSCRFEDERAL, INSCRESTAD, SIGLAESTADO, TIPOINSCRDEST, "
                     "INSCRFEDERALDEST, INSCRESTADDEST, SIGLAESTADODEST, CODIGOMUNICIPIODEST, TIPOINSCRCOL, "
                     "INSCRFEDERALCOL, IECOL, SIGLAESTCOL, CODMUNICOL, TIPOINSCRENTG, INSCRFEDERALENTG, CDMODELO, "
                     "CODIGOTIPODCTOSINTEGRA, ESPECIENF, SERIENF, NUMERONF, DATAEMISSAONF, VALORTOTALNF, VLRMERC, "
                     "QTDVOLUME, PESOBRT, PESOLIQ FROM LCTOFISSAICONFRETE ORDER BY SEQ"),
              (std::vector<std::string>{"1|DESP1|2|11.222.333/0001-81|01234567-89|PR|1|123.456.789-09||PR|200|2|"
                                        "44.555.666/0001-77|12345678-90|PR|200|1|123.456.789-09|55|55|NFe|1|501|"
                                        "04/03/2024|60|55|3|10,5|10",
                                        "2|DESP1|2|11.222.333/0001-81|01234567-89|PR|1|123.456.789-09||PR|200|2|"
                                        "44.555.666/0001-77|12345678-90|PR|200|1|123.456.789-09|1|1|NF|A|502|"
                                        "04/03/2024|40|35|2|5|4"}));
    // The observation's row completed by the first adjustment; the second adds its own; the code without an
    // operation of an SP company without the D197 option is skipped silently.
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOOPERACAOFIS, BASECALCULOCOMPL, ALIQCOMPL, VALORCOMPL, CODIGOOBS, COMPLOBS "
                     "FROM LCTOFISSAICOMPL ORDER BY SEQ"),
              (std::vector<std::string>{"1|1965|100|12|12|OBS1|TEXTO DA OBSERVACAO",
                                        "2|1977|50|12|6|OBS1|TEXTO DA OBSERVACAO"}));
    for (const auto& m : Mensagens())
        EXPECT_EQ(m.find("Registro D197"), std::string::npos) << m;

    // With the D197 option, the code without an operation is an inconsistency.
    Rodar(arquivo, {{"pImportaD197", "1"}, {"pDeletarAnteriores", "2"}});
    bool achou = false;
    for (const auto& m : Mensagens())
        achou |= m.find("Registro D197: O ajuste SP99999999 ainda não possui tratamento no Torvane ou é inválido, o "
                        "mesmo será ignorado.") != std::string::npos;
    EXPECT_TRUE(achou);
    // The replaced document took its rows with it.
    EXPECT_EQ(Contar("LCTOFISSAI"), 1);
    EXPECT_EQ(Contar("LCTOFISSAICONFRETE"), 2);
}

TEST_P(ProcessoImportarD1xxTest, SoNotaFiscalEFretePassaOsComplementos) {
    Rodar(Arquivo(kComplementos), {{"pImportaRegD100", "1"}});
    EXPECT_EQ(Contar("LCTOFISSAI"), 1);
    EXPECT_EQ(Contar("LCTOFISSAIDIFAL"), 1);
    EXPECT_EQ(Contar("LCTOFISSAISPEDD130"), 0);
    EXPECT_EQ(Contar("LCTOFISSAICONFRETE"), 0);
    EXPECT_EQ(Contar("LCTOFISSAICOMPL"), 2);
}

// The lines that add nothing or fail, each on a document of its own.
TEST_P(ProcessoImportarD1xxTest, CasosQueNaoAcrescentam) {
    struct Caso {
        std::string nome;
        std::vector<std::string> filhos;
        int64_t lctos, d130, conFrete;
        std::string erro;
    };
    const std::vector<Caso> casos{
        // A sender municipality the database lacks fails the D160 line, and the failed line's document is dropped
        // whole.
        {"D160 sem município",
         {"|D160|DESP1|11222333000181|123|9999998|12345678909||4106902|", "|D162|55|1|501|04032024|60,00|55,00|3|1|1|"},
         0,
         0,
         0,
         "Erro ao processar D160: Município com código RAIS 9999998 não cadastrado"},
        // A D130 whose municipality the database lacks still adds its row.
        {"D130", {"|D130|F1||1|9999998|3550308|XYZ9876|10,00|1,00|2,00|3,00|4,00|20,00|35|"}, 1, 1, 0, ""},
        // A D160 without D162 adds no row (and the document replaced takes its D130 row with it).
        {"D160 sem D162", {"|D160|DESP1|11222333000181|123|4106902|12345678909||4106902|"}, 1, 0, 0, ""}};
    for (const auto& c : casos) {
        Rodar(Arquivo(c.filhos), {{"pPermitirErros", "1"}, {"pDeletarAnteriores", "2"}});
        EXPECT_EQ(Contar("LCTOFISSAI"), c.lctos) << c.nome;
        EXPECT_EQ(Contar("LCTOFISSAISPEDD130"), c.d130) << c.nome;
        EXPECT_EQ(Contar("LCTOFISSAICONFRETE"), c.conFrete) << c.nome;
        bool achou = c.erro.empty();
        for (const auto& m : Mensagens())
            achou |= m.find(c.erro) != std::string::npos && m.rfind("0:", 0) == 0;
        EXPECT_TRUE(achou) << c.nome;
    }
}

TEST(D1xxRegras, InscricoesETabelaFixaDosAjustes) {
    EXPECT_EQ(TImpSpedFisD160::Inscricao("11222333000181"), (std::pair<int64_t, std::string>{2, "11.222.333/0001-81"}));
    EXPECT_EQ(TImpSpedFisD160::Inscricao("12345678909"), (std::pair<int64_t, std::string>{1, "123.456.789-09"}));
    EXPECT_EQ(TImpSpedFisD160::Inscricao(""), (std::pair<int64_t, std::string>{1, ""}));
    for (auto [c, automatizado, op] : std::vector<std::tuple<int64_t, bool, int64_t>>{{10, false, 20010},
                                                                                      {20001003, false, 1725},
                                                                                      {20001003, true, 410009},
                                                                                      {10000020, false, 0},
                                                                                      {91000999, false, 11396}})
        EXPECT_EQ(TImpSpedFisD197::OperacaoTabelaFixa(c, automatizado), op) << c;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarD1xxTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
