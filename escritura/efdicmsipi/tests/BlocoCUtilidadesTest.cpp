// Block C, utility documents (C500, C510, C590, C591, C595, C597) on every driver: bills are built with the fixture,
// block C is run as the EFD process runs it and the lines the writer writes are compared.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoCUtilidadesSATTestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using TLinhas = std::vector<std::string>;

class BlocoCUtilidades : public BlocoCUtilidadesSAT {
protected:
    // An electricity bill received in March 2024: two items of one CST, CFOP and rate.
    TLancamentoEFD ContaDeEnergia(int64_t chave = 1, int64_t numero = 5001, int mes = 3, int ano = 2024) {
        return {
            .chave = chave,
            .data = Data(10, mes, ano),
            .dataEmissao = Data(5, mes, ano),
            .pessoa = 100,
            .modelo = "6",
            .especie = "NFCEE",
            .serie = "1",
            .numero = numero,
            .valorContabil = 150,
            .itens = {
                {.produto = 10, .valorTotal = 100, .cst = 0, .cfop = 1252, .baseIcms = 100, .aliqIcms = 18, .icms = 18},
                {.produto = 10, .valorTotal = 50, .cst = 0, .cfop = 1252, .baseIcms = 50, .aliqIcms = 18, .icms = 9}}};
    }
    // An NF3e issued in March 2024 to person 200, with one taxed item and one exempt item.
    TLancamentoEFD NF3eEmitida(int64_t chave = 50) {
        return {
            .saida = true,
            .chave = chave,
            .data = Data(12, 3, 2024),
            .pessoa = 200,
            .modelo = "66",
            .especie = "NF3E",
            .serie = "1",
            .numero = 900,
            .chaveNfe = "35240311222333000181660010000009001000009001",
            .emitente = "P",
            .valorContabil = 300,
            .itens = {
                {.produto = 10, .valorTotal = 200, .cst = 0, .cfop = 5253, .baseIcms = 200, .aliqIcms = 18, .icms = 36},
                {.produto = 10, .valorTotal = 100, .cst = 40, .cfop = 5253}}};
    }
    // An electricity bill issued in March 2024 (model 06) to person 200, two items with their C510 detail.
    TLancamentoEFD ContaEmitida(int64_t chave = 60, const std::string& modelo = "6") {
        return {.saida = true,
                .chave = chave,
                .data = Data(15, 3, 2024),
                .pessoa = 200,
                .modelo = modelo,
                .especie = "NFCEE",
                .serie = "2",
                .numero = 77,
                .emitente = "P",
                .valorContabil = 80,
                .itens = {{.produto = 10,
                           .quantidade = 150.5,
                           .unidade = "KWH",
                           .valorTotal = 60,
                           .cst = 0,
                           .cfop = 5253,
                           .baseIcms = 60,
                           .aliqIcms = 18,
                           .icms = 10.80},
                          {.produto = 20, .quantidade = 1, .valorTotal = 20, .cst = 40, .cfop = 5253}}};
    }
    void SaidaDestinatario(int64_t chave, int contribuinte) {
        Conn().Executar("update LCTOFISSAI set CONTRIBUINTE = :pContrib, SIGLAESTADODESTINO = 'SP', "
                        "CODIGOMUNICDESTINO = 1 where CHAVELCTOFISSAI = :pChave",
                        {contribuinte, chave});
    }
};

// A received electricity bill: one C500 with its values from the bill and the items, one C590 for the two items of
// one CST, CFOP and rate, and a C990 that counts every line of the block.
TEST_P(BlocoCUtilidades, ContaDeEnergiaRecebida) {
    Utilidade(ContaDeEnergia(), {.fornecimento = 150});
    F().Linha("LCTOFISENTPISCOFINS", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CHAVELCTOFISENT", 1},
                                      {"SEQ", 1},
                                      {"CODIGOPRODUTO", 10},
                                      {"VALORPIS", Num(0.99)},
                                      {"VALORCOFINS", Num(4.56)}});
    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = Linhas(*c);
    const auto c5 = Filtrar(linhas, {"C5"});
    // VL_DESC and VL_DA are empty: the bill has neither (null in the books); VL_DOC is the supply itself.
    EXPECT_EQ(c5, (TLinhas{"|C500|0|1|100|06|00|1||01|5001|05032024|10032024|150||150|0|0||150|27|0|0||0,99|4,56|1|03|"
                           "|||||||||||||",
                           "|C590|000|1252|18|150|150|27|0|0|0||"}));
    EXPECT_EQ(QtdLinC990(linhas), LinhasBlocoC(linhas));
}

// The passes by profile: profile A reports the bills received and issued, profiles B and C only those received;
// with only the opening and closing registers there is no C500 at all.
TEST_P(BlocoCUtilidades, PassosPorPerfil) {
    Utilidade(ContaDeEnergia(), {.fornecimento = 150});
    Utilidade(ContaEmitida(), {.fornecimento = 80});
    struct Caso {
        std::string perfil;
        bool somenteAberEncer;
        TLinhas esperado; // IND_OPER and NUM_DOC of each C500
    } casos[] = {
        {"A", false, {"0/5001", "1/77"}},
        {"B", false, {"0/5001"}},
        {"C", false, {"0/5001"}},
        {"A", true, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.perfil + (caso.somenteAberEncer ? " aber/encer" : ""));
        auto c = RodarC(Data(1, 3, 2024), caso.perfil, true, caso.somenteAberEncer);
        const auto linhas = Linhas(*c);
        TLinhas obtido;
        for (const auto& l : LinhasDe(linhas, "C500")) {
            const auto campos = ks::Split(l, '|');
            obtido.push_back(campos.at(2) + "/" + campos.at(10));
        }
        EXPECT_EQ(obtido, caso.esperado);
        EXPECT_EQ(QtdLinC990(linhas), LinhasBlocoC(linhas));
    }
}

// An issued bill: C510 per item (the quantity keeps its fraction, the product's account is the item's and, for the
// smallest product, the bill's), C590 per CST; models 28 and 29 have no classification code.
TEST_P(BlocoCUtilidades, ContaEmitidaComItens) {
    Conn().Executar("update PRODUTO set CONTACTB = 3101 where CODIGOPRODUTO = 10");
    for (auto [chave, modelo] : {std::pair<int64_t, const char*>{61, "6"}, {62, "28"}}) {
        auto l = ContaEmitida(chave, modelo);
        l.numero = chave;
        Utilidade(l, {.consumo = "2", .fornecimento = 80});
        DetalheItemC510(chave, 1, 200, "0101", 0);
        DetalheItemC510(chave, 2, 200, "0101", 1);
    }
    auto c = RodarC(Data(1, 3, 2024));
    const auto c5 = Filtrar(Linhas(*c), {"C5"});
    TLinhas esperado;
    for (auto [num, modelo, classe] :
         {std::tuple<std::string, std::string, std::string>{"61", "06", "0101"}, {"62", "28", ""}}) {
        const TLinhas doc = {"|C500|1|0|200|" + modelo + "|00|2||02|" + num +
                                 "|15032024|15032024|80||80|0|0||60|10,8|0|0||0|0|1|03||||9||3101||||||||",
                             "|C510|1|KWH|" + classe + "|150,5|KWH|60|0|000|5253|60|18|10,8|0||0|0|200|||3101|",
                             "|C510|2|P20|" + classe + "|1|UN|20|0|040|5253|0|0|0|0||0|1|200||||",
                             "|C590|000|5253|18|60|60|10,8|0|0|0||", "|C590|040|5253|0|20|0|0|0|0|0||"};
        esperado.insert(esperado.end(), doc.begin(), doc.end());
    }
    EXPECT_EQ(c5, esperado);
}

// The NF3e issued to a contributor names it (IND_DEST 1); to anyone else neither the participant nor (from 2020) a
// contributor's indicator (IND_DEST 9). Either way: no C510, the key and purpose of the NF3e, the municipality of
// the recipient, and the FCP of its taxed CST in C591 (the exempt one has none and is left out).
TEST_P(BlocoCUtilidades, NF3eEmitidaPorDestinatario) {
    DetalheUtilidades();
    Utilidade(NF3eEmitida(),
              {.consumo = "", .tipoLigacao = {}, .grupoTensao = "", .finalidade = 1, .fornecimento = 300});
    for (int seq : {1, 2})
        F().Linha("LCTOFISSAISPEDC191", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"CHAVELCTOFISSAI", 50},
                                         {"SEQ", seq},
                                         {"DATALCTOFIS", Data(12, 3, 2024)},
                                         {"CODIGOCFOP", 5253},
                                         {"CST", seq == 1 ? 0 : 40},
                                         {"ALIQIMPOSTO", Num(seq == 1 ? 18 : 0)},
                                         {"VALORFCPICMS", Num(seq == 1 ? 4 : 0)},
                                         {"VALORFCPST", Num(0)}});
    struct Caso {
        int contribuinte;
        std::string participante;
        std::string indDest;
    } casos[] = {{1, "200", "1"}, {0, "", "9"}, {2, "", "9"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.contribuinte);
        SaidaDestinatario(50, caso.contribuinte);
        auto c = RodarC(Data(1, 3, 2024));
        const auto c5 = Filtrar(Linhas(*c), {"C5"});
        EXPECT_EQ(c5,
                  (TLinhas{"|C500|1|0|" + caso.participante +
                               "|66|00|1|||900|12032024|12032024|300||300|0|0||200|36|0|0||0|0|||"
                               "35240311222333000181660010000009001000009001|1||" +
                               caso.indDest + "|3550308|||||||||",
                           "|C590|000|5253|18|200|200|36|0|0|0||", "|C591|4|0|", "|C590|040|5253|0|100|0|0|0|0|0||"}));
    }
}

// Without the establishment's utility-document detail, or before 2020, no C591.
TEST_P(BlocoCUtilidades, C591SoComODetalheDe2020) {
    struct Caso {
        bool detalhe;
        int ano;
        size_t c591;
    } casos[] = {{true, 2024, 1}, {false, 2024, 0}, {true, 2019, 0}};
    int64_t chave = 50;
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.ano) + (caso.detalhe ? " com detalhe" : " sem detalhe"));
        Conn().Executar("delete from CFGSPEDFIS");
        DetalheUtilidades(caso.detalhe);
        auto l = NF3eEmitida(++chave);
        l.data = Data(12, 3, caso.ano);
        l.numero = chave;
        Utilidade(l, {.finalidade = 1});
        F().Linha("LCTOFISSAISPEDC191", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"CHAVELCTOFISSAI", chave},
                                         {"SEQ", 1},
                                         {"DATALCTOFIS", l.data},
                                         {"CODIGOCFOP", 5253},
                                         {"CST", 0},
                                         {"ALIQIMPOSTO", Num(18)},
                                         {"VALORFCPICMS", Num(4)},
                                         {"VALORFCPST", Num(0)}});
        auto c = RodarC(Data(1, 3, caso.ano));
        EXPECT_EQ(LinhasDe(Linhas(*c), "C591").size(), caso.c591);
    }
}

// A cancelled bill keeps its identification only; its analytical rows still come from the items.
TEST_P(BlocoCUtilidades, ContaCanceladaSoIdentificacao) {
    auto l = ContaDeEnergia();
    l.situacao = 2;
    Utilidade(l, {.fornecimento = 150});
    auto c = RodarC(Data(1, 3, 2024));
    const auto c5 = Filtrar(Linhas(*c), {"C5"});
    EXPECT_EQ(c5, (TLinhas{"|C500|0|1||06|02|1||01|5001||||||||||||||||1|03||||||||||||||",
                           "|C590|000|1252|18|150|150|27|0|0|0||"}));
}

// From 2022 the referenced bill: a model 6 with an authentication code gives only the code; without one its series,
// number and month; any other model gives no detail. VL_DOC is the supply less the injected energy and deductions.
TEST_P(BlocoCUtilidades, DocumentoReferenciadoDe2022) {
    struct Caso {
        TDetalheC500 detalhe;
        std::string esperado; // COD_MOD_DOC_REF ... OUTRAS_DED, and VL_DOC
    } casos[] = {
        {{.modeloRef = "6",
          .autenticacao = "ABCDEF0123456789ABCDEF0123456789",
          .serieRef = "A",
          .numeroRef = "12",
          .mesRef = Data(1, 2, 2024),
          .fornecimento = 150},
         "06|ABCDEF0123456789ABCDEF0123456789|||||/150"},
        {{.modeloRef = "6",
          .serieRef = "A",
          .numeroRef = "12",
          .mesRef = Data(1, 2, 2024),
          .energiaInjetada = 10.5,
          .outrasDeducoes = 2,
          .fornecimento = 150},
         "06||A|12|022024|10,5|2/137,5"},
        {{.modeloRef = "06", .autenticacao = "XYZ", .serieRef = "A", .fornecimento = 150, .servicoNaoTributado = 5},
         "06||||||/155"},
    };
    int64_t chave = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.esperado);
        ++chave;
        Utilidade(ContaDeEnergia(chave, chave), caso.detalhe);
        auto c = RodarC(Data(1, 3, 2024));
        const auto c500 = LinhasDe(Linhas(*c), "C500");
        ASSERT_EQ(c500.size(), static_cast<size_t>(chave));
        const auto campos = ks::Split(c500.back(), '|');
        std::string obtido;
        for (size_t i = 34; i <= 40; ++i)
            obtido += (i > 34 ? "|" : "") + campos.at(i);
        EXPECT_EQ(obtido + "/" + campos.at(13), caso.esperado);
    }
}

// The C500 counter restarts with each pass: the first bill received and the first issued both carry 1, and their
// analytical rows of one CST, CFOP and rate stay apart.
TEST_P(BlocoCUtilidades, PassosNaoMisturamResumos) {
    Utilidade(ContaDeEnergia(), {.fornecimento = 150});
    auto l = ContaEmitida();
    l.itens = {
        {.produto = 10, .valorTotal = 80, .cst = 0, .cfop = 1252, .baseIcms = 80, .aliqIcms = 18, .icms = 14.40}};
    Utilidade(l, {.fornecimento = 80});
    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = Linhas(*c);
    TLinhas obtido;
    for (const auto& x : Filtrar(linhas, {"C500", "C590"}))
        obtido.push_back(x.substr(0, 16));
    EXPECT_EQ(obtido, (TLinhas{"|C500|0|1|100|06", "|C590|000|1252|1", "|C500|1|0|200|06", "|C590|000|1252|1"}));
    const auto c590 = LinhasDe(linhas, "C590");
    ASSERT_EQ(c590.size(), 2u);
    EXPECT_EQ(c590[0], "|C590|000|1252|18|150|150|27|0|0|0||");
    EXPECT_EQ(c590[1], "|C590|000|1252|18|80|80|14,4|0|0|0||");
}

// Two received bills with the same identification (number, species, series, subseries and supplier) booked on two
// days: each C500 carries the sums of both.
TEST_P(BlocoCUtilidades, MesmaIdentificacaoSomaAmbos) {
    Utilidade(ContaDeEnergia(1, 5001), {.fornecimento = 150});
    auto segunda = ContaDeEnergia(2, 5001);
    segunda.data = Data(20, 3, 2024);
    segunda.itens = {
        {.produto = 10, .valorTotal = 10, .cst = 0, .cfop = 1252, .baseIcms = 10, .aliqIcms = 18, .icms = 1.80}};
    Utilidade(segunda, {.fornecimento = 10});
    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = Linhas(*c);
    TLinhas obtido;
    for (const auto& l : LinhasDe(linhas, "C500")) {
        const auto campos = ks::Split(l, '|');
        obtido.push_back(campos.at(12) + "/" + campos.at(19) + "/" + campos.at(20));
    }
    EXPECT_EQ(obtido, (TLinhas{"10032024/160/28,8", "20032024/160/28,8"}));
    EXPECT_EQ(LinhasDe(linhas, "C590"),
              (TLinhas{"|C590|000|1252|18|160|160|28,8|0|0|0||", "|C590|000|1252|18|160|160|28,8|0|0|0||"}));
}

// The layout by the period's start: before 2010 no connection type or voltage group; before 2020 none of the NF3e
// fields; before 2022 none of the referenced document.
TEST_P(BlocoCUtilidades, LeiautePorPeriodo) {
    struct Caso {
        int ano;
        std::string esperado;
    } casos[] = {
        {2009, "|C500|0|1|100|06|00|1||01|5001|05032009|10032009|150||150|0|0||150|27|0|0||0|0|"},
        {2019, "|C500|0|1|100|06|00|1||01|5001|05032019|10032019|150||150|0|0||150|27|0|0||0|0|1|03|"},
        {2021, "|C500|0|1|100|06|00|1||01|5001|05032021|10032021|150||150|0|0||150|27|0|0||0|0|1|03|||||||"},
    };
    int64_t chave = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ano);
        Utilidade(ContaDeEnergia(++chave, 5001, 3, caso.ano), {.fornecimento = 150});
        auto c = RodarC(Data(1, 3, caso.ano));
        EXPECT_EQ(LinhasDe(Linhas(*c), "C500"), TLinhas{caso.esperado});
    }
}

// Two source rows of one CST, CFOP and rate (observation codes of their substitution rows differ) make one C590:
// values summed, the observation and, for CST 20, the reduced base of the later row.
TEST_P(BlocoCUtilidades, C590JuntaLinhasDoMesmoGrupo) {
    auto l = ContaDeEnergia();
    l.itens = {{.produto = 10,
                .valorTotal = 100,
                .cst = 20,
                .cfop = 1252,
                .baseIcms = 90,
                .aliqIcms = 18,
                .icms = 16.20,
                .isentas = 4,
                .outras = 6},
               {.produto = 10,
                .valorTotal = 50,
                .cst = 20,
                .cfop = 1252,
                .baseIcms = 45,
                .aliqIcms = 18,
                .icms = 8.10,
                .isentas = 1,
                .outras = 2}};
    Utilidade(l, {.fornecimento = 150});
    for (auto [seq, obs] : {std::pair{1, "O1"}, {2, "O2"}})
        F().Linha("LCTOFISENTSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISENT", 1},
                                          {"SEQ", seq},
                                          {"CODIGOPRODUTO", 10},
                                          {"DATALCTOFIS", Data(10, 3, 2024)},
                                          {"CODIGOOBS", obs}});
    auto c = RodarC(Data(1, 3, 2024));
    EXPECT_EQ(LinhasDe(Linhas(*c), "C590"), (TLinhas{"|C590|020|1252|18|150|135|24,3|0|0|3|O2|"}));
}

// The observations of a bill (C595) with their adjustment (C597): the code is the state and the operation's code
// (kind 12); an observation without one has an empty code; operation 122600 describes itself. Each pass's rows go to
// a part file at its end, and C990 counts them there.
TEST_P(BlocoCUtilidades, ObservacoesDaConta) {
    DetalheUtilidades();
    AjusteOperacao(5000, 12, "40000001");
    Utilidade(ContaDeEnergia(), {.fornecimento = 150});
    Observacao({.chave = 1,
                .seq = 1,
                .data = Data(10, 3, 2024),
                .codigo = "OB1",
                .operacao = 5000,
                .produto = 10,
                .base = 100,
                .aliquota = 18,
                .valor = 18});
    Observacao({.chave = 1,
                .seq = 2,
                .data = Data(10, 3, 2024),
                .codigo = "OB2",
                .complemento = "OUTRO",
                .operacao = 122600,
                .outros = 3,
                .descricao = "DESCRICAO PROPRIA"});
    Utilidade(ContaEmitida(), {.fornecimento = 80});
    Observacao({.saida = true, .chave = 60, .seq = 1, .data = Data(15, 3, 2024), .codigo = "OB3", .operacao = 5000});
    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = Linhas(*c);
    EXPECT_EQ(
        Filtrar(linhas, {"C500", "C595", "C597"}),
        (TLinhas{"|C500|0|1|100|06|00|1||01|5001|05032024|10032024|150||150|0|0||150|27|0|0||0|0|1|03|||||||||||||"
                 "|",
                 "|C595|OB1|TEXTO|", "|C597|SP40000001|TEXTO|KWH|100|18|18|0|", "|C595|OB2|OUTRO|",
                 "|C597||DESCRICAO PROPRIA||0|0|0|3|",
                 "|C500|1|0|200|06|00|2||01|77|15032024|15032024|80||80|0|0||60|10,8|0|0||0|0|1|03||||9||||||||||",
                 "|C595|OB3|TEXTO|", "|C597|SP40000001|TEXTO||0|0|0|0|"}));
    EXPECT_EQ(c->QtdEmPartes("C595"), 3);
    EXPECT_EQ(c->QtdEmPartes("C597"), 3);
    EXPECT_EQ(QtdLinC990(linhas), LinhasBlocoC(linhas));
}

// No observation register before 2020, nor without the establishment's utility-document detail; with the structured
// adjustment codes the observation's own code is the adjustment's.
TEST_P(BlocoCUtilidades, ObservacoesPorPeriodoEOpcao) {
    F().Linha("CODIGOAJUSTE",
              {{"CODIGOAJUSTE", "SP10000009"}, {"DATAINICIAL", Data(1, 1, 2019)}, {"DESCRAJUSTE", "AJUSTE"}});
    AjusteOperacao(5000, 12, "40000001");
    struct Caso {
        int ano;
        int mes;
        bool detalhe;
        bool estrutura;
        TLinhas esperado;
    } casos[] = {
        {2019, 3, true, false, {}},
        {2024, 4, false, false, {}},
        {2024, 5, true, false, {"|C595|OB1|TEXTO|", "|C597|SP40000001|TEXTO|KWH|100|18|18|0|"}},
        {2024, 6, true, true, {"|C595|OB1|TEXTO|", "|C597|SP10000009|TEXTO|KWH|100|18|18|0|"}},
    };
    int64_t chave = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.ano) + (caso.detalhe ? " detalhe" : "") +
                     (caso.estrutura ? " estrutura" : ""));
        Conn().Executar("delete from CFGSPEDFIS");
        Conn().Executar("delete from CFGCODAJUSTEICMS");
        DetalheUtilidades(caso.detalhe);
        if (caso.estrutura)
            EstruturaCodigoAjuste();
        ++chave;
        Utilidade(ContaDeEnergia(chave, chave, caso.mes, caso.ano), {.fornecimento = 150});
        Observacao({.chave = chave,
                    .seq = 1,
                    .data = Data(10, 3, caso.ano),
                    .codigo = "OB1",
                    .operacao = 5000,
                    .produto = 10,
                    .base = 100,
                    .aliquota = 18,
                    .valor = 18,
                    .codigoAjuste = "SP10000009"});
        auto c = RodarC(Data(1, caso.mes, caso.ano));
        EXPECT_EQ(Filtrar(Linhas(*c), {"C595", "C597"}), caso.esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCUtilidades, KDOX_DB_DRIVERS);

} // namespace
