// Block 0 items (0200 and its children 0205, 0206, 0210, 0220, 0221, and the previous-layout pair of January
// 2024), collected from other blocks' datasets, on every driver.
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco0TestSupport.h"

namespace {

using namespace kdox::teste;
using ks::TFieldType;
using ks::Variant;

class Bloco0Itens : public Bloco0Teste {
protected:
    // A dataset of another block whose field `campo` holds the item codes.
    static std::shared_ptr<ks::TnClientDataSet> Itens(const std::string& nome, const std::vector<Variant>& codigos,
                                                      const std::string& campo = "COD_ITEM") {
        std::vector<std::vector<Variant>> linhas;
        for (const auto& c : codigos)
            linhas.push_back({c});
        return DatasetBloco(nome, {{campo}}, linhas);
    }

    void Aliquota(int produto, double aliquota) {
        F().Linha(
            "PRODUTOALIQICMS",
            {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", produto}, {"SIGLAESTADO", "SP"}, {"ALIQICMS", Num(aliquota)}});
    }

    // Lines of the 0200 family, in file order.
    std::vector<std::string> Familia0200(kdox::TkDoxDPGerarSPEDFisV1b0& b0) {
        std::vector<std::string> r;
        for (const auto& l : Linhas(b0))
            if (l.rfind("|02", 0) == 0)
                r.push_back(l);
        return r;
    }
};

// How a product becomes its 0200 line, its fuel code (0206), and the notice for goods without NCM.
TEST_P(Bloco0Itens, LinhaDoItem) {
    F().Linha("CEST", {{"CODIGOCEST", 5}, {"NUMEROCEST", "1234"}});
    F().Produto({.codigo = 10, .referencia = "P10", .ncm = "1234.56.78", .codBarra = "789-1", .codLst = 14.01});
    Conn().Executar("update PRODUTO set CODIGOCEST = 5, EXIPI = '01', CODGEN = '1', CODCOMB = '320101001' "
                    "where CODIGOPRODUTO = 10");
    Aliquota(10, 18);
    F().Produto({.codigo = 20, .referencia = "P20", .unidade = "kg", .ncm = ""});
    F().Produto({.codigo = 90, .referencia = "S90", .tipo = 9, .ncm = ""});

    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"layout com CEST",
         Data(1, 3, 2024),
         {"|0200|P10|PRODUTO TESTE|7891||UN|00|12345678|01|01|14.01|18|0001234|", "|0206|320101001|",
          "|0200|P20|PRODUTO TESTE|||KG|00|||||||", "|0200|S90|PRODUTO TESTE|||UN|09|||||||"}},
        {"layout sem CEST",
         Data(1, 3, 2015),
         {"|0200|P10|PRODUTO TESTE|7891||UN|00|12345678|01|01|14.01|18|", "|0206|320101001|",
          "|0200|P20|PRODUTO TESTE|||KG|00||||||", "|0200|S90|PRODUTO TESTE|||UN|09||||||"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto b0 = CriarEExecutar(c.inicio);
        auto c170 = Itens("CdsC170", {"P10", "S90", "P20", "P10", "NAO EXISTE"}, "COD_ITEM_BUSCA_HIST");
        b0->PopularCds0200(*c170, "COD_ITEM_BUSCA_HIST");
        EXPECT_EQ(Familia0200(*b0), c.linhas);
        EXPECT_EQ(MensagensDoItem(), std::vector<std::string>{"Produto 20 não possui NCM informada. Favor verificar "
                                                              "cadastro de produtos. "});
        EXPECT_EQ(Linhas(*b0, "0190"), (std::vector<std::string>{"|0190|KG|KG|", "|0190|UN|UN|"}));
        EXPECT_EQ(*b0->AliquotaICMSProduto("P10"), ks::Decimal::FromInt(18));
        EXPECT_FALSE(b0->AliquotaICMSProduto("P20").has_value());
    }
}

// Conversions of the units an item moved in during the period (0220, with the bar code from 2022 on), and their
// units in 0190; an item of use and consumption gets no conversion from 2023 on, but its units still reach 0190.
TEST_P(Bloco0Itens, ConversoesDeUnidade) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Produto({.codigo = 70, .referencia = "P70", .tipo = 7});
    F().Linha("SPEDFIS0220", {{"CODIGOEMPRESA", 1},
                              {"CODIGOPRODUTO", 10},
                              {"CODIGOUN", "CX"},
                              {"FATOR", Num(12, 6)},
                              {"CODIGOBARRAS", "7890000000017"}});
    F().Linha("SPEDFIS0220", {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 10}, {"CODIGOUN", "PT"}, {"FATOR", Num(6, 6)}});
    F().Linha("SPEDFIS0220", {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 70}, {"CODIGOUN", "FD"}, {"FATOR", Num(10, 6)}});

    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        std::vector<std::string> familia;
        std::vector<std::string> unidades;
    };
    const Caso casos[] = {
        {"2024",
         Data(1, 3, 2024),
         {"|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||", "|0220|CX|12|7890000000017|",
          "|0200|P70|PRODUTO TESTE|||UN|07|12345678||||||"},
         {"|0190|CX|CX|", "|0190|FD|FD|", "|0190|UN|UN|"}},
        {"dezembro de 2022",
         Data(1, 12, 2022),
         {"|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||", "|0220|CX|12|7890000000017|",
          "|0200|P70|PRODUTO TESTE|||UN|07|12345678||||||", "|0220|FD|10||"},
         {"|0190|CX|CX|", "|0190|FD|FD|", "|0190|UN|UN|"}},
        {"2021 sem codigo de barras",
         Data(1, 3, 2021),
         {"|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||", "|0220|CX|12|",
          "|0200|P70|PRODUTO TESTE|||UN|07|12345678||||||", "|0220|FD|10|"},
         {"|0190|CX|CX|", "|0190|FD|FD|", "|0190|UN|UN|"}},
    };
    int64_t chave = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        F().Lancamento({.chave = ++chave,
                        .data = c.inicio.IncDay(4),
                        .itens = {{.produto = 10, .unidade = "CX", .valorTotal = 10},
                                  {.produto = 70, .unidade = "FD", .valorTotal = 10}}});
        auto b0 = CriarEExecutar(c.inicio);
        auto h010 = Itens("CdsH010", {"P10", "P70"});
        b0->PopularCds0200(*h010, "COD_ITEM");
        EXPECT_EQ(Familia0200(*b0), c.familia);
        EXPECT_EQ(Linhas(*b0, "0190"), c.unidades);
    }
}

// The latest change of the item's code (with COD_ANT_ITEM) and of its description in the period.
TEST_P(Bloco0Itens, AlteracoesDoItemEm0205) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    auto alteracao = [&](ks::TDateTime data, int campo, const char* anterior) {
        F().Linha("SPEDFIS0205", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOPRODUTO", 10},
                                  {"DATAALTER", data},
                                  {"NUMCAMPO", campo},
                                  {"VLRANTERIOR", anterior}});
    };
    alteracao(Data(10, 3, 2024), 2, "P10-ANTIGO");
    alteracao(Data(15, 3, 2024), 3, "DESCRICAO ANTIGA");
    alteracao(Data(5, 3, 2024), 3, "DESCRICAO MAIS ANTIGA");
    alteracao(Data(20, 2, 2024), 2, "FORA DO PERIODO");
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto c170 = Itens("CdsC170", {"P10"});
    b0->PopularCds0200(*c170, "COD_ITEM");
    EXPECT_EQ(Familia0200(*b0), (std::vector<std::string>{"|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||",
                                                          "|0205||01032024|10032024|P10-ANTIGO|",
                                                          "|0205|DESCRICAO ANTIGA|01032024|15032024||"}));
}

// From 2024 on, with 0221 asked for, a resale item lists its atomic items, or itself with quantity 1.
TEST_P(Bloco0Itens, ItensAtomicosEm0221) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Produto({.codigo = 11, .referencia = "P11"});
    F().Produto({.codigo = 12, .referencia = "P12"});
    F().Produto({.codigo = 90, .referencia = "S90", .tipo = 9});
    F().Linha("SPEDFIS0221",
              {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 11}, {"CODIGOPRODUTOATOMICO", 12}, {"QTDCONTIDA", Num(6, 6)}});
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        const char* gerar;
        std::vector<std::string> l0221;
    };
    const Caso casos[] = {
        {"2024", Data(1, 3, 2024), "1", {"|0221|P10|1|", "|0221|P12|6|"}},
        {"2024 sem pedir", Data(1, 3, 2024), "0", {}},
        {"2023", Data(1, 3, 2023), "1", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto b0 = CriarEExecutar(c.inicio, {{"pGerarReg0221", c.gerar}});
        auto c170 = Itens("CdsC170", {"P10", "P11", "S90"});
        b0->PopularCds0200(*c170, "COD_ITEM");
        EXPECT_EQ(Linhas(*b0, "0221"), c.l0221);
    }
}

// Which rows of which datasets give an item: fixed rules by dataset and state.
TEST_P(Bloco0Itens, LinhasQueNaoGeramItem) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Produto({.codigo = 20, .referencia = "P20"});
    struct Caso {
        const char* nome;
        const char* dataset;
        const char* uf;
        std::vector<TCampoTeste> campos;
        std::vector<std::vector<Variant>> linhas;
        const char* campo;
        std::vector<std::string> itens; // COD_ITEM of 0200, in order
    };
    const Caso casos[] = {
        {"C170 que nao gera 0200",
         "CdsC170",
         "SP",
         {{"COD_ITEM"}, {"GERARREG"}},
         {{"P10", " NAOGERA0200 "}, {"P20", ""}},
         "COD_ITEM",
         {"P20"}},
        {"1400 do RS sem COD_ITEM",
         "Cds1400",
         "RS",
         {{"COD_ITEM"}, {"REFERENPRODUTO"}},
         {{"", "P10"}, {"P20", "P20"}},
         "REFERENPRODUTO",
         {"P20"}},
        {"1400 de SP sem COD_ITEM",
         "Cds1400",
         "SP",
         {{"COD_ITEM"}, {"REFERENPRODUTO"}},
         {{"", "P10"}, {"P20", "P20"}},
         "REFERENPRODUTO",
         {"P10", "P20"}},
        {"transporte em MG",
         "CdsD110",
         "MG",
         {{"COD_ITEM"}, {"MODELONFTRANSPORTE", TFieldType::ftBoolean}},
         {{"P10", true}, {"P20", false}},
         "COD_ITEM",
         {"P20"}},
        {"transporte em SP",
         "CdsD110",
         "SP",
         {{"COD_ITEM"}, {"MODELONFTRANSPORTE", TFieldType::ftBoolean}},
         {{"P10", true}, {"P20", false}},
         "COD_ITEM",
         {"P10", "P20"}},
        {"produto primario proprio",
         "CdsC170",
         "SP",
         {{"COD_ITEM"}},
         {{"EPPP"}, {"EPPP"}, {"P10"}},
         "COD_ITEM",
         {"EPPP", "P10"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto b0 = CriarEExecutar(Data(1, 3, 2024));
        b0->SetUF(c.uf);
        auto ds = DatasetBloco(c.dataset, c.campos, c.linhas);
        b0->PopularCds0200(*ds, c.campo);
        std::vector<std::string> itens;
        auto d200 = b0->Registro("Cds0200");
        for (d200->First(); !d200->Eof(); d200->Next())
            itens.push_back(d200->FieldByName("COD_ITEM").AsString());
        EXPECT_EQ(itens, c.itens);
    }
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto c170 = Itens("CdsC170", {"EPPP"});
    b0->PopularCds0200(*c170, "COD_ITEM");
    EXPECT_EQ(Linhas(*b0, "0200"), std::vector<std::string>{"|0200|EPPP|ENTRADA DE PRODUTO PRIMÁRIO PRÓPRIO|||UN|99||||"
                                                            "|0||"});
    EXPECT_EQ(Linhas(*b0, "0190"), std::vector<std::string>{"|0190|UN|UN|"});
}

// Item codes reach the database as values: a quote is part of the code. Several products with one reference give
// one 0200 (the lowest code) and a notice. A code in two pages of C170 gives one 0200; a code written in C170
// under another text (COD_ITEM against COD_ITEM_BUSCA_HIST) is written as C170 writes it.
TEST_P(Bloco0Itens, CodigosDeItem) {
    F().Produto({.codigo = 40, .referencia = "P'Q", .descricao = "COM ASPAS"});
    F().Produto({.codigo = 51, .referencia = "DUP", .descricao = "SEGUNDO"});
    F().Produto({.codigo = 50, .referencia = "DUP", .descricao = "PRIMEIRO"});
    F().Produto({.codigo = 10, .referencia = "P10"});
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto pagina1 = DatasetBloco("CdsC170", {{"COD_ITEM"}, {"COD_ITEM_BUSCA_HIST"}},
                                {{"P'Q", "P'Q"}, {"DUP", "DUP"}, {"ANTIGO10", "P10"}});
    auto pagina2 = DatasetBloco("CdsC170", {{"COD_ITEM"}, {"COD_ITEM_BUSCA_HIST"}}, {{"P10", "P10"}, {"DUP", "DUP"}});
    b0->PopularCds0200(*pagina1, "COD_ITEM_BUSCA_HIST");
    b0->PopularCds0200(*pagina2, "COD_ITEM_BUSCA_HIST");
    EXPECT_EQ(Linhas(*b0, "0200"), (std::vector<std::string>{"|0200|ANTIGO10|PRODUTO TESTE|||UN|00|12345678||||||",
                                                             "|0200|DUP|PRIMEIRO|||UN|00|12345678||||||",
                                                             "|0200|P'Q|COM ASPAS|||UN|00|12345678||||||"}));
    EXPECT_EQ(MensagensDoItem(),
              std::vector<std::string>{"A referência \"DUP\" pertence a mais de um produto (códigos 50, 51); o "
                                       "registro 0200 foi gerado com o produto 50."});
}

// A dataset longer than the rows whose products are read at once: items at either side of where one read ends and
// the next begins each give their 0200 once, and a shared reference first met on a row that gives no 0200 is still
// reported once.
TEST_P(Bloco0Itens, DatasetLongoLidoAosPoucos) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Produto({.codigo = 20, .referencia = "P20"});
    F().Produto({.codigo = 51, .referencia = "DUP", .descricao = "SEGUNDO"});
    F().Produto({.codigo = 50, .referencia = "DUP", .descricao = "PRIMEIRO"});
    std::vector<std::vector<Variant>> linhas;
    for (int i = 0; i < 4500; ++i)
        linhas.push_back({Variant("SEM" + std::to_string(i)), Variant("")});
    linhas[0] = {Variant("DUP"), Variant("NAOGERA0200")};
    linhas[1999] = {Variant("P10"), Variant("")};
    linhas[2000] = {Variant("P20"), Variant("")};
    linhas[2001] = {Variant("P10"), Variant("")};
    linhas[4499] = {Variant("DUP"), Variant("")};
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    b0->PopularCds0200(*DatasetBloco("CdsC170", {{"COD_ITEM"}, {"GERARREG"}}, linhas), "COD_ITEM");
    EXPECT_EQ(Linhas(*b0, "0200"), (std::vector<std::string>{"|0200|DUP|PRIMEIRO|||UN|00|12345678||||||",
                                                             "|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||",
                                                             "|0200|P20|PRODUTO TESTE|||UN|00|12345678||||||"}));
    EXPECT_EQ(MensagensDoItem(),
              std::vector<std::string>{"A referência \"DUP\" pertence a mais de um produto (códigos 50, 51); o "
                                       "registro 0200 foi gerado com o produto 50."});
}

// The references of a dataset reach the database in one value: quotes, backslashes, accents and references that
// differ only in case each find their own product, whatever order the database sorts them in; a reference no
// product has gives nothing.
TEST_P(Bloco0Itens, ReferenciasNumSoValor) {
    const std::vector<std::string> referencias = {"P\"Q", "A\\B", "ÇÃO", "b1", "B1", "[1,2]", "Z"};
    for (size_t i = 0; i < referencias.size(); ++i)
        F().Produto(
            {.codigo = static_cast<int>(i) + 1, .referencia = referencias[i], .descricao = "D" + std::to_string(i)});
    std::vector<Variant> codigos(referencias.begin(), referencias.end());
    codigos.push_back(Variant("SEMPRODUTO"));
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    b0->PopularCds0200(*Itens("CdsH010", codigos), "COD_ITEM");
    EXPECT_EQ(Linhas(*b0, "0200"), (std::vector<std::string>{
                                       "|0200|A\\B|D1|||UN|00|12345678||||||",
                                       "|0200|B1|D4|||UN|00|12345678||||||",
                                       "|0200|P\"Q|D0|||UN|00|12345678||||||",
                                       "|0200|Z|D6|||UN|00|12345678||||||",
                                       "|0200|[1,2]|D5|||UN|00|12345678||||||",
                                       "|0200|b1|D3|||UN|00|12345678||||||",
                                       "|0200|ÇÃO|D2|||UN|00|12345678||||||",
                                   }));
}

// An establishment that distinguishes head-office and branch items looks a "CFGFL0..." code up without its first
// zero when the code's prefix is longer than seven characters.
TEST_P(Bloco0Itens, CodigoDeFilialDistinguido) {
    F().Produto({.codigo = 1, .referencia = "CFGFL12#X"});
    F().Produto({.codigo = 2, .referencia = "CFGFL01#X"});
    F().Produto({.codigo = 3, .referencia = "CFGFL012#X"});
    struct Caso {
        const char* opcao;
        std::vector<std::string> itens;
    };
    const Caso casos[] = {
        {"1", {"CFGFL01#X", "CFGFL12#X"}},
        {"0", {"CFGFL01#X", "CFGFL012#X"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcao);
        Conn().Executar("delete from OPCAOESTAB");
        F().Linha(
            "OPCAOESTAB",
            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEOPCAO", "DISTINGUIRITENSMTZFL"}, {"VALOROPCAO", c.opcao}});
        auto b0 = CriarEExecutar(Data(1, 3, 2024));
        auto c170 = Itens("CdsC170", {"CFGFL012#X", "CFGFL01#X"});
        b0->PopularCds0200(*c170, "COD_ITEM");
        std::vector<std::string> itens;
        auto d200 = b0->Registro("Cds0200");
        for (d200->First(); !d200->Eof(); d200->Next())
            itens.push_back(d200->FieldByName("COD_ITEM").AsString());
        EXPECT_EQ(itens, c.itens);
    }
}

// Compositions of produced items (0210) up to 2021, and their components listed as items of their own.
TEST_P(Bloco0Itens, ComposicaoEm0210) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Produto({.codigo = 20, .referencia = "P20", .descricao = "INSUMO"});
    F().Linha("SPEDFIS0210", {{"CODIGOEMPRESA", 1},
                              {"CODIGOESTAB", 1},
                              {"CODIGOPRODUTO", 10},
                              {"CODIGOINSUMO", 20},
                              {"QUANTIDADE", Num(2.5, 6)},
                              {"PERDA", Num(1.25, 4)}});
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        std::vector<std::string> familia;
    };
    const Caso casos[] = {
        {"2021",
         Data(1, 3, 2021),
         {"|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||", "|0210|P20|2,500000|1,2500|",
          "|0200|P20|INSUMO|||UN|00|12345678||||||"}},
        {"2022", Data(1, 3, 2022), {"|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto b0 = CriarEExecutar(c.inicio, {{"pGerarReg0210", "1"}});
        auto k200 = Itens("CdsK200", {"P10"});
        b0->PopularCds0200(*k200, "COD_ITEM");
        b0->PopularCds0200(*b0->Registro("Cds0210"), "COD_ITEM_COMP");
        EXPECT_EQ(Familia0200(*b0), c.familia);
    }
}

// January 2024 lists the resale items sold in 2023 that the file does not list otherwise, with their atomic items,
// after the 0200 family; other periods have none.
TEST_P(Bloco0Itens, ItensDe2023NoArquivoDeJaneiroDe2024) {
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Produto({.codigo = 20, .referencia = "P20"});
    F().Produto({.codigo = 30, .referencia = "P30"});
    F().Produto({.codigo = 31, .referencia = "P31"});
    F().Produto({.codigo = 32, .referencia = "P32"});
    F().Produto({.codigo = 70, .referencia = "P70", .tipo = 7});
    for (int atomico : {31, 32})
        F().Linha("SPEDFIS0221", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOPRODUTO", 30},
                                  {"CODIGOPRODUTOATOMICO", atomico},
                                  {"QTDCONTIDA", Num(atomico - 29, 6)}});
    F().Lancamento({.saida = true,
                    .chave = 1,
                    .data = Data(10, 6, 2023),
                    .itens = {{.produto = 10, .valorTotal = 1},
                              {.produto = 20, .valorTotal = 1},
                              {.produto = 30, .valorTotal = 1},
                              {.produto = 70, .valorTotal = 1}}});
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        std::vector<std::string> familia;
    };
    const Caso casos[] = {
        {"1 de janeiro",
         Data(1, 1, 2024),
         {"|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||", "|0221|P10|1|",
          "|0200|P20|PRODUTO TESTE|||UN|00|12345678||||||", "|0221|P20|1|",
          "|0200|P30|PRODUTO TESTE|||UN|00|12345678||||||", "|0221|P31|2|", "|0221|P32|3|"}},
        {"2 de janeiro", Data(2, 1, 2024), {"|0200|P10|PRODUTO TESTE|||UN|00|12345678||||||", "|0221|P10|1|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto b0 = Criar(c.inicio, {{"pGerarReg0221", "1"}}, Data(31, 1, 2024));
        Executar(*b0);
        auto c170 = Itens("CdsC170", {"P10"});
        b0->PopularCds0200(*c170, "COD_ITEM");
        b0->PopularCds0200Anterior2024();
        EXPECT_EQ(Familia0200(*b0), c.familia);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco0Itens, KDOX_DB_DRIVERS);

} // namespace
