#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// Inventory (block H) and production and stock control (block K) imported end to end by the import process, with
// the items of 0200 and the participant of 0150 the lines name.
class ProcessoImportarBlocoHKTest : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        Conn().Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, DESCRCONTA) VALUES (1, 1101, 'ESTOQUE')");
    }

    // Participant and items, then `corpo`.
    std::string ArquivoEfd(const std::vector<std::string>& corpo) {
        return ProcessoBlocosTeste::ArquivoEfd(
            {"|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
             "|0200|A-1|PARAFUSO|||UN|00|73181500|||||", "|0200|B-2|PORCA|||UN|00|73181500|||||"},
            corpo);
    }
    std::string Produto(const std::string& ref) {
        return Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = '" + ref + "'").at(0);
    }
    std::string Pessoa() {
        return Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '44.555.666/0001-77'").at(0);
    }
    std::vector<std::string> Inventario() {
        return Linhas("SELECT P.REFERENPRODUTO, I.DATAINVENT, I.MOTIVOINVENTARIO, I.QTDEESTOQUE, I.PRECOUNIT, "
                      "I.VALORIR, I.VALORMEDIOICMS, I.VALORMEDIOBCICMSST, I.VALORMEDIOICMSST, I.VALORMEDIOFCP, "
                      "I.ORIGEMDADO FROM LCTOINV I JOIN PRODUTO P ON P.CODIGOEMPRESA = I.CODIGOEMPRESA AND "
                      "P.CODIGOPRODUTO = I.CODIGOPRODUTO ORDER BY P.REFERENPRODUTO, I.MOTIVOINVENTARIO");
    }
    std::vector<std::string> Propriedade() {
        return Linhas("SELECT P.REFERENPRODUTO, I.SEQ, I.QUANTIDADE, I.PRECOUNIT, I.VALORIR, I.INDICADORPROPRIEDADE, "
                      "I.CODIGOPESSOAPART, I.CONTACTB FROM LCTOINVPROPRIEDADE I JOIN PRODUTO P ON P.CODIGOEMPRESA = "
                      "I.CODIGOEMPRESA AND P.CODIGOPRODUTO = I.CODIGOPRODUTO ORDER BY P.REFERENPRODUTO, I.SEQ");
    }
    static std::vector<std::string> CorpoInventario() {
        return {"|H001|0|",
                "|H005|31032024|175,00|01|",
                "|H010|A-1|UN|10|2,5|25,00|0||||25,00|",
                "|H010|A-1|UN|30|3|90,00|2|F1|CX|1101|90,00|",
                "|H020|000|90,00|16,20|",
                "|H010|B-2|UN|0|1|0|0|||999|0|",
                "|H030|1,5|12,25|2,1|0,5|",
                "|H990|7|"};
    }
};

TEST_P(ProcessoImportarBlocoHKTest, InventarioJuntaAsLinhasDeUmProdutoEmUmaEntrada) {
    const std::string arquivo = ArquivoEfd(CorpoInventario());
    Rodar(arquivo);
    // 40 units at the quantity-weighted price (10 x 2.5 + 30 x 3) / 40; B-2 sums to 0 units: price 0.
    EXPECT_EQ(Inventario(), (std::vector<std::string>{"A-1|01/03/2024|1|40|2,875|115|||||3",
                                                      "B-2|01/03/2024|1|0|0|0|1,5|12,25|2,1|0,5|3"}));
    EXPECT_EQ(Propriedade(), (std::vector<std::string>{"A-1|1|10|2,5|25|0||", "A-1|2|30|3|90|2|" + Pessoa() + "|1101",
                                                       "B-2|1|0|1|0|0||"}));
    // The H020 belongs to the item line of its own H010, the second line of A-1.
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTO, SEQ, CST, BASECALCULO, VALORIMPOSTO FROM LCTOINVCST"),
              (std::vector<std::string>{Produto("A-1") + "|2|0|90|16,2"}));
    EXPECT_TRUE(TemMensagem("2:Linha 10. Registro H010: A conta Contábil 999 informada é inválida, o registro será "
                            "importado sem a mesma."))
        << ::testing::PrintToString(Mensagens());

    // Imported again under "Excluir e Importar Novamente" (the default): the same rows, not twice.
    const auto antes = Propriedade();
    Rodar(arquivo);
    EXPECT_EQ(Propriedade(), antes);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOINV"), (std::vector<std::string>{"2"}));
}

TEST_P(ProcessoImportarBlocoHKTest, InventarioForaDoPeriodoSoAvisa) {
    const std::string arquivo = ArquivoEfd({"|H005|29022024|25,00|01|", "|H010|A-1|UN|10|2,5|25,00|0||||25,00|"});
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOINV"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOINVPROPRIEDADE"), (std::vector<std::string>{"0"}));
    EXPECT_TRUE(TemMensagem("1:Linha 5. Registro do Inventário com Data em: 01/02/2024 Encontra-se fora do período "
                            "selecionado."))
        << ::testing::PrintToString(Mensagens());
}

TEST_P(ProcessoImportarBlocoHKTest, InventarioGravadoEmLoteRecebeOsTotaisSeguintes) {
    // More item lines of one product than a batch holds: the entry is written by the batch in the middle of the
    // file, and the lines after it reach it as updates.
    std::vector<std::string> corpo{"|H005|31032024|0|01|"};
    for (int i = 0; i < 250; ++i)
        corpo.push_back("|H010|A-1|UN|1|" + std::to_string(i % 2 ? 3 : 1) + "|0|0||||1,00|");
    corpo.push_back("|H030|1|2|3|4|");
    Rodar(ArquivoEfd(corpo));
    EXPECT_EQ(Inventario(), (std::vector<std::string>{"A-1|01/03/2024|1|250|2|250|1|2|3|4|3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*), MAX(SEQ) FROM LCTOINVPROPRIEDADE"), (std::vector<std::string>{"250|250"}));
}

TEST_P(ProcessoImportarBlocoHKTest, LinhaRuimDoInventarioNosDoisModosDeErro) {
    const std::string arquivo =
        ArquivoEfd({"|H005|31032024|0|01|", "|H010|A-1|UN|10|2,5|25,00|0||||25,00|", "|H010|B-2|UN|1X|1|1|0||||1|"});
    EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
    // Nothing of the file stays: neither the inventory nor the items of 0200.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOINV"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOINVPROPRIEDADE"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PRODUTO"), (std::vector<std::string>{"0"}));

    Rodar(arquivo, {{"pPermitirErros", "1"}});
    EXPECT_EQ(Propriedade(), (std::vector<std::string>{"A-1|1|10|2,5|25|0||"}));
}

// The block K of one period: stock, a movement refused for its quantity, a production order with its input, one
// without an order number, and a stock correction.
std::vector<std::string> CorpoBlocoK(const std::string& k100 = "|K100|01032024|31032024|") {
    return {"|K001|0|",
            "|K010|0|",
            k100,
            "|K200|31032024|A-1|5|0||",
            "|K200|31032024|A-1|7|0|F1|",
            "|K200|31032024|B-2|2|1|F1|",
            "|K220|10032024|A-1|B-2|1|0|",
            "|K230|01032024|20032024|OP1|A-1|100|",
            "|K235|05032024|B-2|300||",
            "|K230|01032024|||B-2|8|",
            "|K280|31012024|A-1|2|0|0||",
            "|K990|12|"};
}

TEST_P(ProcessoImportarBlocoHKTest, BlocoKCompleto) {
    const std::string arquivo = ArquivoEfd(CorpoBlocoK());
    Rodar(arquivo);
    const std::string a = Produto("A-1"), b = Produto("B-2"), f1 = Pessoa();
    EXPECT_EQ(Linhas("SELECT DATALCTOFIS, CODIGOPRODUTO, QUANTIDADE, INDICADORESTOQUE, CODIGOPESSOA, SEQ FROM "
                     "SPEDFISK200 ORDER BY CODIGOPRODUTO, SEQ"),
              (std::vector<std::string>{"31/03/2024|" + a + "|5|0||1", "31/03/2024|" + a + "|7|0|" + f1 + "|2",
                                        "31/03/2024|" + b + "|2|1|" + f1 + "|1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFISK220"), (std::vector<std::string>{"0"}));
    EXPECT_TRUE(TemMensagem("1:K220 - Para o item A-1 a quantidade movimentada de destino deve ser maior que zero."))
        << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Linhas("SELECT DATALCTOFIS, CODIGOPRODUTO, CODIGOORDEMPRODUCAO, DATAINICIOORDEMPRODUCAO, "
                     "DATAFIMORDEMPRODUCAO, QUANTIDADE FROM SPEDFISK230 ORDER BY CODIGOORDEMPRODUCAO"),
              (std::vector<std::string>{"01/03/2024|" + b + "|0|01/03/2024||8",
                                        "01/03/2024|" + a + "|OP1|01/03/2024|20/03/2024|100"}));
    EXPECT_EQ(Linhas("SELECT DATALCTOFIS, CODIGOPRODUTO, CODIGOORDEMPRODUCAO, DATASAIDA, CODIGOINSUMO, QUANTIDADE, "
                     "CODIGOINSUMOSUBSTITUIDO FROM SPEDFISK235"),
              (std::vector<std::string>{"01/03/2024|" + a + "|OP1|05/03/2024|" + b + "|300|"}));
    EXPECT_EQ(Linhas("SELECT DATALCTOFIS, CODIGOPRODUTO, DATAESTOQUE, QTDCORRECAOPOS, QTDCORRECAONEG, "
                     "INDICADORESTOQUE, CODIGOPESSOA FROM SPEDFISK280"),
              (std::vector<std::string>{"01/03/2024|" + a + "|31/01/2024|2|0|0|"}));

    // Again, importing only what was not imported: every row is refused as imported before.
    Rodar(arquivo, {{"pDeletarAnteriores", "1"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFISK200"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFISK230"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFISK235"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(TemMensagem("1:Linha 8. SpedFisK200: Registro importado anteriormente"));
    EXPECT_TRUE(TemMensagem("1:Linha 12. SpedFisK230: Registro importado anteriormente"));

    // And replacing them: the period's rows are the file's, once.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFISK200"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFISK235"), (std::vector<std::string>{"1"}));
}

TEST_P(ProcessoImportarBlocoHKTest, OpcaoEPeriodoDoBlocoK) {
    struct Caso {
        std::string opcao, k100;
        int k200, k230;
        bool erroDePeriodo;
    };
    for (const auto& c : std::vector<Caso>{{"1", "|K100|01032024|31032024|", 3, 0, false},
                                           {"0", "|K100|01032024|31032024|", 0, 0, false},
                                           {"2", "|K100|01022024|31032024|", 0, 0, true},
                                           {"0", "|K100|01022024|31032024|", 0, 0, true}}) {
        SCOPED_TRACE(c.opcao + " " + c.k100);
        Conn().Executar("DELETE FROM SPEDFISK200");
        Rodar(ArquivoEfd(CorpoBlocoK(c.k100)), {{"pImportaRegK", c.opcao}});
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFISK200"), (std::vector<std::string>{std::to_string(c.k200)}));
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFISK230"), (std::vector<std::string>{std::to_string(c.k230)}));
        EXPECT_EQ(TemMensagem("0:Linha 7. Registro K100 fora do período sendo importado, registros serão ignorados."),
                  c.erroDePeriodo)
            << ::testing::PrintToString(Mensagens());
    }
}

TEST_P(ProcessoImportarBlocoHKTest, InsumoForaDo0210AntesDe2022) {
    // Production of 2020 for an establishment of SP: the input must be a component of the produced item.
    auto corpo = [](const std::string& saida) {
        return std::vector<std::string>{"|K100|01032024|31032024|", "|K230|01032024|20032024|OP1|A-1|100|",
                                        "|K235|" + saida + "|B-2|300||"};
    };
    Rodar(ArquivoEfd(corpo("15062020")), {{"pPermitirErros", "1"}});
    EXPECT_TRUE(TemMensagem("0:Linha 7. Erro ao processar K235: Produto e/ou Insumo não encontrado no registro 0210."))
        << ::testing::PrintToString(Mensagens());
    // The failed input stays with its order when errors are permitted.
    EXPECT_EQ(Linhas("SELECT DATASAIDA FROM SPEDFISK235"), (std::vector<std::string>{"15/06/2020"}));
    // From 2022 on no check: the period is replaced by the new file's rows.
    Rodar(ArquivoEfd(corpo("15062022")), {{"pPermitirErros", "2"}});
    EXPECT_EQ(Linhas("SELECT DATASAIDA FROM SPEDFISK235"), (std::vector<std::string>{"15/06/2022"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarBlocoHKTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
