#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "sped/importspedfiscal/kDoxDPImportarArqSPED.h"
#include "sped/importspedfiscal/kDoxImportadorSpedFiscal.h"
#include "sped/importspedfiscal/tests/ImportacaoSpedTestSupport.h"

namespace kdox {
namespace {

constexpr const char* kChave101 = "35240311222333000181550010000001011000001009";
constexpr const char* kChave102 = "35240311222333000181550010000001021000002002";

// Documents of block C imported end to end: one exit NF-e, one incoming NF without items and one cancelled NF-e
// without dates, with the participant of 0150 resolved when the documents name it.
class ProcessoImportarC100Test : public teste::ProcessoSpedTeste {
protected:
    void Preparar() override {
        ProcessoSpedTeste::Preparar();
        auto& c = Conn();
        for (int cfop : {5102, 1102, 6102})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS) VALUES (1, 1, :c, '1')",
                       {cfop});
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 900, 'GENERICO', 'PRODUTO GENERICO', 'UN')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOC100 = 900");
        for (auto [tipo, cst, classe] : {std::tuple{"ICMSSAI", "000", 1}, {"ICMSENT", "040", 2}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, :t, :c, :k)",
                       {tipo, cst, classe});
    }

    // The file, with `c190Saida` as the analytic line of the exit document.
    std::string ArquivoC100(const std::string& c190Saida = "|C190|000|5102|18,00|1000,00|800,00|144,00|0|0|0|0||") {
        return Arquivo(
            "efd.txt",
            {Linha0000(), "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
             std::string("|C100|1|0|F1|55|00|1|101|") + kChave101 +
                 "|05032024|05032024|1000,00|0|0|0|1000,00|0|0|0|0|800,00|144,00|0|0|0|0|0|0|0|",
             c190Saida, "|C100|0|1|F1|01|00|2|55||10032024|12032024|500,00|1|0|0|500,00|9|0|0|0|0|0|0|0|0|0|0|0|0|",
             "|C190|040|1102|0|500,00|0|0|0|0|0|0||",
             std::string("|C100|1|0||55|02|1|102|") + kChave102 + "||||||||||||||||||||", "|9999|8|"});
    }
    void Rodar(const std::string& arquivo, std::map<std::string, std::string> extra = {}) {
        extra["pCaminhoArquivo"] = arquivo;
        ProcessoSpedTeste::Rodar(extra);
    }
    std::vector<std::string> Saidas() {
        return Linhas("SELECT NUMERONF, ESPECIENF, SERIENF, CDMODELO, DATALCTOFIS, CODIGOPESSOA, VALORCONTABIL, "
                      "CANCELADA, CDSITUACAO, EMITENTENF, CHAVENFESAI, MODALIDADEFRETE, ORIGEMDADO FROM LCTOFISSAI "
                      "ORDER BY NUMERONF");
    }
};

TEST_P(ProcessoImportarC100Test, DocumentosGravadosComLinhasDeCFOPEItens) {
    const std::string arquivo = ArquivoC100();
    Rodar(arquivo);
    const std::string f1 = Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '44.555.666/0001-77'").at(0);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PESSOA"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Saidas(), (std::vector<std::string>{
                            "101|NFE|1|55|05/03/2024|" + f1 + "|1000|0|0|P|" + kChave101 + "|0|3",
                            // Cancelled without dates nor participant: the key's month, the configured person.
                            std::string("102|NFE|1|55|31/03/2024|1|0|1|2|P|") + kChave102 + "|9|3"}));
    EXPECT_EQ(Linhas("SELECT NUMERONF, ESPECIENF, DATALCTOFIS, DATAENTRADA, DATAEMISSAO, CODIGOPESSOA, VALORCONTABIL, "
                     "EMITENTENF FROM LCTOFISENT"),
              (std::vector<std::string>{"55|NF|12/03/2024|12/03/2024|10/03/2024|" + f1 + "|500|T"}));
    EXPECT_EQ(Linhas("SELECT S.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO, C.TIPOIMPOSTO, C.VALORCONTABILIMPOSTO, "
                     "C.BASECALCULOIMPOSTO, C.VALORIMPOSTO, C.ISENTASIMPOSTO, C.OUTRASIMPOSTO FROM LCTOFISSAICFOP C "
                     "JOIN LCTOFISSAI S ON S.CODIGOEMPRESA = C.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = "
                     "C.CHAVELCTOFISSAI ORDER BY S.NUMERONF"),
              (std::vector<std::string>{"101|5102|18|1|1000|800|144|0|200", "102|5102|0|1|0|0|0|0|0"}));
    EXPECT_EQ(Linhas("SELECT CODIGOCFOP, ALIQIMPOSTO, VALORCONTABILIMPOSTO, ISENTASIMPOSTO FROM LCTOFISENTCFOP"),
              (std::vector<std::string>{"1102|0|500|500"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOPRODUTO, CODIGOCFOP, QUANTIDADE, UNIDADEMEDIDA, VALORTOTAL, BASECALCULOICMS, "
                     "VALORICMS, OUTRASICMS FROM LCTOFISSAIPRODUTO"),
              (std::vector<std::string>{"1|900|5102|1|UN|1000|800|144|200"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOPRODUTO, VALORTOTAL, ISENTASICMS FROM LCTOFISENTPRODUTO"),
              (std::vector<std::string>{"1|900|500|500"}));
    const auto no = NoDoArquivo(arquivo);
    ASSERT_FALSE(no.empty());
    EXPECT_EQ(no.back(), "5:Arquivo processado com sucesso!");
}

TEST_P(ProcessoImportarC100Test, ReimportacaoSubstituiAAnterior) {
    const std::string arquivo = ArquivoC100();
    Rodar(arquivo);
    const auto chaves = Linhas("SELECT CHAVELCTOFISSAI FROM LCTOFISSAI ORDER BY NUMERONF");
    const auto antes = Saidas();
    Rodar(arquivo); // "Excluir e Importar Novamente" is the default
    EXPECT_EQ(Saidas(), antes);
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISSAI FROM LCTOFISSAI ORDER BY NUMERONF"), chaves);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAICFOP"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENT"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PESSOA"), (std::vector<std::string>{"1"}));
    bool substituido = false;
    for (const auto& t : NoDoArquivo(arquivo))
        substituido |= t == "4:Movimento do arquivo";
    EXPECT_TRUE(substituido);

    // Importing only what was not imported: every document is refused as imported before.
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    EXPECT_EQ(Saidas(), antes);
    int recusados = 0;
    for (const auto& t : NoDoArquivo(arquivo))
        recusados += t.ends_with(" Importada Anteriormente.");
    EXPECT_EQ(recusados, 3);
}

TEST_P(ProcessoImportarC100Test, LinhaRuimPermitindoErrosPerdeSoSeuDocumento) {
    const std::string arquivo = ArquivoC100("|C190|000|51X2|18,00|1000,00|800,00|144,00|0|0|0|0||");
    Rodar(arquivo, {{"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI ORDER BY NUMERONF"), (std::vector<std::string>{"102"}));
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISENT"), (std::vector<std::string>{"55"}));
    const auto no = NoDoArquivo(arquivo);
    ASSERT_GE(no.size(), 1u);
    EXPECT_TRUE(no[0].starts_with("0:Arquivo \"" + arquivo + "\", linha 4: Campo CFOP")) << no[0];
    EXPECT_EQ(no.back(), "5:Arquivo processado com sucesso!");
}

TEST_P(ProcessoImportarC100Test, LinhaRuimSemPermitirErrosNaoDeixaNadaDoArquivo) {
    const std::string arquivo = ArquivoC100("|C190|000|51X2|18,00|1000,00|800,00|144,00|0|0|0|0||");
    EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
    for (const char* t : {"LCTOFISSAI", "LCTOFISENT", "LCTOFISSAICFOP", "LCTOFISSAIPRODUTO", "PESSOA"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (std::vector<std::string>{"0"})) << t;
    const auto no = NoDoArquivo(arquivo);
    ASSERT_EQ(no.size(), 2u);
    EXPECT_EQ(no[1], "4:Arquivo processado com sucesso! Porem ocorreram erros e todos os registros foram cancelados "
                     "devido ao parâmetro \"Tratamento de Erros\" estar para \"Não Permitir Erros\".");
}

TEST_P(ProcessoImportarC100Test, SoEntradasIgnoraSaidasEParticipanteDesconhecidoDescartaDocumento) {
    const std::string arquivo =
        Arquivo("efd.txt",
                {Linha0000(), "|C100|1|0||55|00|1|101||05032024|05032024|10,00|0|0|0|10,00|0|0|0|0|0|0|0|0|0|0|0|0|0|",
                 "|C190|000|5102|0|10,00|0|0|0|0|0|0||",
                 "|C100|0|1|ZZ|01|00|2|56||10032024|12032024|500,00|1|0|0|500,00|9|0|0|0|0|0|0|0|0|0|0|0|0|",
                 "|C190|040|1102|0|500,00|0|0|0|0|0|0||", "|9999|6|"});
    Rodar(arquivo, {{"pMovimento", "1"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENT"), (std::vector<std::string>{"0"}));
    const auto no = NoDoArquivo(arquivo);
    ASSERT_FALSE(no.empty());
    EXPECT_EQ(no[0], "2:Linha 4. Pessoa informada no registro C100 não foi encontrada no registro 0150, o registro foi "
                     "ignorado.");
}

TEST_P(ProcessoImportarC100Test, ItensDoC170ComFreteRateadoEPisCofins) {
    const std::string arquivo = Arquivo(
        "efd.txt",
        {Linha0000(), "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
         "|0190|UN|UNIDADE|", "|0200|A-1|ITEM A|||UN|00|73181500||||18,00||", "|0200|B-2|ITEM B|||UN|00|73181500|||||",
         "|C100|1|0|F1|01|00|1|201||15032024|15032024|330,00|0|0|0|300,00|0|30,00|0|0|300,00|54,00|0|0|0|0|0|0|0|",
         "|C170|1|A-1|ITEM A|2,00000|UN|100,00|0|0|000|5102||100,00|18,00|18,00|0|0|0|0|||0|0|0|01|100,00|1,6500|0|0|"
         "1,65|01|100,00|7,6000|0|0|7,60|3.01|0|",
         "|C170|2|B-2|ITEM B|1,00000||50,00|0|0|000|5102||50,00|18,00|9,00|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|0|0|0|0|0|"
         "|0|",
         "|C170|3|B-2|ITEM B|1,00000|UN|200,00|0|0|000|5102||200,00|18,00|36,00|0|0|0|0|||0|0|0|01|200,00|1,6500|0|0|"
         "3,30|01|200,00|7,6000|0|0|15,20|3.01|0|",
         "|C190|000|5102|18,00|330,00|300,00|54,00|0|0|0|0||",
         "|C100|1|0|F1|01|00|1|202||15032024|15032024|10,00|0|0|0|10,00|0|0|0|0|0|0|0|0|0|0|0|0|0|",
         "|C170|1|A-1|ITEM A|1,00000|UN|10,00|0|0|000|5949||0|0|0|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|0|0|0|0|0||0|",
         "|C190|000|5949|0|10,00|0|0|0|0|0|0||", "|9999|14|"});
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT NUMERONF, VALORCONTABIL, VLRFRETE, OUTRASIPI FROM LCTOFISSAI"),
              (std::vector<std::string>{"201|330|30|30"}));
    EXPECT_EQ(Linhas("SELECT P.SEQ, R.REFERENPRODUTO, P.QUANTIDADE, P.UNIDADEMEDIDA, P.VALORUNITARIO, P.VALORTOTAL, "
                     "P.VLRFRETE, P.BASECALCULOICMS, P.VALORICMS, P.INDMOV FROM LCTOFISSAIPRODUTO P JOIN PRODUTO R ON "
                     "R.CODIGOEMPRESA = P.CODIGOEMPRESA AND R.CODIGOPRODUTO = P.CODIGOPRODUTO ORDER BY P.SEQ"),
              (std::vector<std::string>{"1|A-1|2|UN|50|100|10|100|18|1", "2|B-2|1|UN|200|200|20|200|36|1"}));
    EXPECT_EQ(Linhas("SELECT CODIGOCFOP, ALIQIMPOSTO, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO, "
                     "ISENTASIMPOSTO, OUTRASIMPOSTO FROM LCTOFISSAICFOP"),
              (std::vector<std::string>{"5102|18|330|300|54|0|30"}));
    EXPECT_EQ(
        Linhas("SELECT SEQ, CDSITUATRIBUTPIS, BASECALCULOPISCOFINS, RECEITAPISCOFINS, ALIQPIS, VALORPIS, ALIQCOFINS, "
               "VALORCOFINS FROM LCTOFISSAIPISCOFINS ORDER BY SEQ"),
        (std::vector<std::string>{"1|1|100|100|1,65|1,65|7,6|7,6", "2|1|200|200|1,65|3,3|7,6|15,2"}));
    const auto no = NoDoArquivo(arquivo);
    EXPECT_NE(std::find(no.begin(), no.end(),
                        "1:Linha 8. Unidade de medida não informada no registro C170, o registro foi ignorado."),
              no.end());
}

TEST_P(ProcessoImportarC100Test, ArquivoTruncadoNaoEImportado) {
    struct Caso {
        const char* nome;
        std::vector<std::string> fim; // what replaces the closing 9999 of an 8-line file
    };
    for (const auto& c : std::vector<Caso>{{"sem9999.txt", {}}, {"contagem.txt", {"|9999|9|"}}}) {
        auto linhas = std::vector<std::string>{Linha0000(),
                                               "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|"
                                               "4106902||R. DAS FLORES|12||CENTRO|",
                                               "|C100|0|1|F1|01|00|2|55||10032024|12032024|500,00|1|0|0|500,00|9|0|0|"
                                               "0|0|0|0|0|0|0|0|0|0|",
                                               "|C190|040|1102|0|500,00|0|0|0|0|0|0||"};
        linhas.insert(linhas.end(), c.fim.begin(), c.fim.end());
        const std::string arquivo = Arquivo(c.nome, linhas);
        Rodar(arquivo);
        EXPECT_TRUE(Processo().ArquivosImportados().empty()) << c.nome;
        EXPECT_EQ(NoDoArquivo(arquivo),
                  (std::vector<std::string>{"0:Arquivo incompleto ou truncado: o registro 9999 não confere com a "
                                            "quantidade de linhas do arquivo. Nada foi importado."}))
            << c.nome;
    }
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENT"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PESSOA"), (std::vector<std::string>{"0"}));
}

// A transmitted file carries its signature after 9999: the file's content ends at 9999, whose count holds.
TEST_P(ProcessoImportarC100Test, ArquivoAssinadoEImportado) {
    const std::string arquivo =
        Arquivo("assinado.txt",
                {Linha0000(),
                 "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||"
                 "CENTRO|",
                 "|C100|0|1|F1|01|00|2|55||10032024|12032024|500,00|1|0|0|500,00|9|0|0|0|0|0|0|0|0|0|0|"
                 "0|0|",
                 "|C190|040|1102|0|500,00|0|0|0|0|0|0||", "|9999|5|", "SBRCAAEPDR0000000000000000000000ASSINATURA"});
    Rodar(arquivo);
    EXPECT_EQ(Processo().ArquivosImportados(), std::vector<std::string>{arquivo});
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISENT"), (std::vector<std::string>{"55"}));
}

TEST_P(ProcessoImportarC100Test, LotesGravadosNoMeioDoArquivoSaemComOArquivoQueFalha) {
    // Batches of one entry: the first two documents are written before the third one's bad line.
    std::vector<std::string> linhas{Linha0000(), "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. "
                                                 "DAS FLORES|12||CENTRO|"};
    for (const char* numero : {"301", "302", "303"}) {
        linhas.push_back(std::string("|C100|1|0|F1|01|00|1|") + numero +
                         "||15032024|15032024|10,00|0|0|0|10,00|0|0|0|0|0|0|0|0|0|0|0|0|0|");
        linhas.push_back(std::string(numero) == "303" ? "|C190|000|5102|0|1O,00|0|0|0|0|0|0||"
                                                      : "|C190|000|5102|0|10,00|0|0|0|0|0|0||");
    }
    linhas.push_back("|9999|" + std::to_string(linhas.size() + 1) + "|");
    const std::string arquivo = Arquivo("lotes.txt", linhas);
    for (bool permitir : {false, true}) {
        ks::TnMsgTreeListaPtr arvore = std::make_shared<ks::TnMsgTreeLista>();
        ks::TnControleMensagem msg(arvore);
        msg.Add(5, arquivo, {}, arquivo);
        TConfigImpSpedFis cfg;
        cfg.SetCodigoEmpresa(1);
        cfg.SetCodigoEstab(1);
        cfg.InscrFedEmpresa = kCnpj;
        cfg.CaminhoArquivo = arquivo;
        cfg.PermitirErros = permitir;
        cfg.TipoMovimento = 3;
        cfg.ImportaRegC100 = 4;
        cfg.LimiteBD = 1;
        cfg.SetDeletarAnteriores(true);
        cfg.DataInicial = ks::TDateTime::EncodeDate(2024, 3, 1);
        cfg.DataFinal = ks::TDateTime::EncodeDate(2024, 3, 31);
        TImportadorSpedFiscal driver(Conn(), cfg, msg);
        if (!permitir) {
            EXPECT_THROW(driver.Importar(), ks::Exception);
            EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (std::vector<std::string>{"0"}));
            EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PESSOA"), (std::vector<std::string>{"0"}));
        } else {
            EXPECT_EQ(driver.Importar(), TResultadoImportacao::Importado);
            EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI ORDER BY NUMERONF"),
                      (std::vector<std::string>{"301", "302"}));
        }
        EXPECT_FALSE(Conn().InTransaction(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarC100Test, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
