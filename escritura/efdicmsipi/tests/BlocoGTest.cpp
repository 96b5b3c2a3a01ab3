// Block G (CIAP) on every driver: the module is created by name and run as the EFD process runs it, with the
// credit-total process registered beside it, and its registers are read back as the writer writes them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bG.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/EFDFixtureGB.h"
#include "shell/core/Errors.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "shell/siblings/TkTalDPGerarLctoBemCretidoTotal.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bG;
using ::testing::ElementsAre;

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1bG";
const char* const kChaveNfe = "35240311222333000181550010000001231000001235";

class BlocoG : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override {
        kdox::RegistrarkDoxDPGerarSPEDFisV1bG(r);
        ks::RegistrarTkTalDPGerarLctoBemCretidoTotal(r);
    }

    TFixtureGB G() { return TFixtureGB(Conn()); }

    // A run for the month starting on `inicio`.
    std::shared_ptr<TkDoxDPGerarSPEDFisV1bG> Rodar(ks::TDateTime inicio, const std::string& gerar = "1", int estab = 1,
                                                   const std::string& perfil = "A") {
        sessao_.S().DMs().DestruirDM(kClasse);
        return RodarModulo<TkDoxDPGerarSPEDFisV1bG>(sessao_.S(), kClasse,
                                                    {{"pCodigoEmpresa", "1"},
                                                     {"pCodigoEstab", std::to_string(estab)},
                                                     {"pDataInicial", inicio.ToString()},
                                                     {"pDataFinal", inicio.EndOfMonth().ToString()},
                                                     {"pGerarBlocoG", gerar}},
                                                    perfil);
    }

    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1bG& g, ks::TDateTime inicio) {
        return LinhasDoModulo(sessao_.S(), g, inicio, inicio.EndOfMonth());
    }

    // The entry note 7001 (booked 06/03/2024, issued 05/03/2024) of participant 100 with two units of product P10,
    // and the good 500 it brought in on 10/03/2024: credit 1000.00 under rule 2 (48 instalments), own ICMS 1000.00,
    // and its March credit row (instalment 1; exits 10000.00 of which 2000.00 exempt).
    void GoodEnteredInMarch() {
        F().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
        F().Lancamento({.chave = 7001,
                        .data = Data(6, 3, 2024),
                        .dataEmissao = Data(5, 3, 2024),
                        .numero = 123,
                        .chaveNfe = kChaveNfe,
                        .itens = {{.produto = 10, .quantidade = 2, .unidade = "UN", .valorTotal = 10000}}});
        G().Bem({.chave = 500, .entrada = Data(10, 3, 2024), .lctoEntrada = 7001})
            .Credito(
                {.chave = 500, .mes = Data(1, 3, 2024), .seq = 1, .valor = 20.83, .vendas = 10000, .isentas = 2000});
    }
};

// A good bought within the period: its entry movement with the first instalment, the entry note and its item, and
// the period totals (exits 10000.00, of which 8000.00 taxed: 80% of the instalment is appropriated).
TEST_P(BlocoG, GoodEnteredInThePeriodGivesItsMovementDocumentItemAndTotals) {
    GoodEnteredInMarch();
    auto g = Rodar(Data(1, 3, 2024));
    EXPECT_THAT(Linhas(*g, Data(1, 3, 2024)),
                ElementsAre("|G001|0|", "|G110|01032024|31032024|0|20,83|8000|10000|0,8|16,66|0|",
                            "|G125|500|10032024|IM|1000|0|0|0|1|20,83|",
                            std::string("|G130|1|100|55|1|123|") + kChaveNfe + "|05032024||",
                            "|G140|1|P10|2|UN|1000|0|0|0|", "|G990|6|"));
    EXPECT_TRUE(g->GetMsgTreeLista()->Vazia());
}

// The instalment of a credit: the credit divided by the rule's instalments, the last one taking the rounding.
TEST(BlocoGParcela, LastInstalmentTakesWhatTheRoundingLeft) {
    struct Caso {
        int regra;
        double credito;
        int parcela;
        double esperado;
    };
    const Caso casos[] = {
        {2, 1000, 1, 20.83}, {2, 1000, 47, 20.83}, {2, 1000, 48, 20.99}, {1, 100, 60, 1.47}, {1, 100, 59, 1.67},
        {9, 1000, 1, 1000},  {0, 250.5, 1, 250.5}, {2, 0, 1, 0},         {2, -100, 48, 0},   {3, 10, 12, 0.87},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(TkDoxDPGerarSPEDFisV1bG::ValorParcela(c.regra, c.credito, c.parcela), c.esperado)
            << "regra " << c.regra << ", crédito " << c.credito << ", parcela " << c.parcela;
}

// Block G holds only its opening and closing registers when it is not asked for, and for profile C whatever is
// asked; the name "Sim" of the yes/no list asks for it.
TEST_P(BlocoG, OnlyOpeningAndClosingWhenNotAskedOrProfileC) {
    GoodEnteredInMarch();
    struct Caso {
        const char* gerar;
        const char* perfil;
        bool completo;
    };
    const Caso casos[] = {{"0", "A", false}, {"1", "C", false}, {"Sim", "B", true}, {"1", "A", true}};
    for (const auto& c : casos) {
        auto g = Rodar(Data(1, 3, 2024), c.gerar, 1, c.perfil);
        const auto linhas = Linhas(*g, Data(1, 3, 2024));
        if (c.completo)
            EXPECT_EQ(linhas.size(), 6u) << c.gerar << "/" << c.perfil;
        else
            EXPECT_THAT(linhas, ElementsAre("|G001|1|", "|G990|2|")) << c.gerar << "/" << c.perfil;
    }
}

// Goods brought forward ("SI", from the credit-total process): the instalment passed is the smaller of the
// instalment and what is left of the credit, the last one what is left; goods of RS that entered before 2010 count
// 48 times the instalment as their credit and report the instalment's share of each ICMS value.
TEST_P(BlocoG, BalanceBroughtForwardInstalments) {
    F().Empresa({.estab = 2, .uf = "RS", .nomeEstado = "RIO GRANDE DO SUL", .municipio = 2, .codigoRais = 4314902});
    struct Caso {
        int estab;
        ks::TDateTime entrada;
        int parcela;
        const char* linha;
    };
    const Caso casos[] = {
        {1, Data(15, 6, 2023), 10, "|G125|501|01032024|SI|1000|0|0|0|10|20,83|"},
        {1, Data(15, 6, 2020), 48, "|G125|502|01032024|SI|1000|0|0|0|48|20,99|"},
        {2, Data(15, 6, 2009), 48, "|G125|503|01032024|SI|999,84|0|0|0|1|20,83|"},
    };
    int64_t chave = 501;
    for (const auto& c : casos) {
        G().Bem({.estab = c.estab, .chave = chave, .entrada = c.entrada, .limite = Data(1, 12, 2030), .pessoa = {}})
            .Credito({.estab = c.estab,
                      .chave = chave,
                      .mes = Data(1, 3, 2024),
                      .seq = c.parcela,
                      .valor = 20.83,
                      .vendas = 0,
                      .isentas = 0});
        ++chave;
    }
    for (const auto& c : casos) {
        auto g = Rodar(Data(1, 3, 2024), "1", c.estab);
        const auto g125 = LinhasDe(Linhas(*g, Data(1, 3, 2024)), "G125");
        EXPECT_NE(std::find(g125.begin(), g125.end(), c.linha), g125.end())
            << "estab " << c.estab << ": esperado " << c.linha << "\n"
            << ::testing::PrintToString(g125);
    }
}

// A good that left within the period: its balance movement passes no instalment, and its exit is reported with
// the exit document; an exit of type 2 (loss) without a participant has no document, and no item either.
TEST_P(BlocoG, ExitsAndTheirDocuments) {
    F().Pessoa({.codigo = 100}).Pessoa({.codigo = 200, .cnpj = "11.111.111/0001-91"});
    F().Produto({.codigo = 10, .referencia = "P10"}).Produto({.codigo = 20, .referencia = "P20"});
    G().Bem({.chave = 600,
             .entrada = Data(1, 6, 2023),
             .saida = Data(20, 3, 2024),
             .limite = Data(1, 5, 2027),
             .tipoVenda = 1,
             .produto = {},
             .pessoaVenda = 200,
             .numeroVenda = 77,
             .produtoVenda = 20,
             .seqProdutoVenda = 3})
        .Credito({.chave = 600, .mes = Data(1, 3, 2024), .seq = 10});
    G().Bem({.chave = 601,
             .entrada = Data(1, 6, 2023),
             .saida = Data(21, 3, 2024),
             .limite = Data(1, 5, 2027),
             .tipoVenda = 2,
             .produto = {},
             .numeroVenda = 78,
             .produtoVenda = 20})
        .Credito({.chave = 601, .mes = Data(1, 3, 2024), .seq = 10});

    auto g = Rodar(Data(1, 3, 2024));
    const auto linhas = Linhas(*g, Data(1, 3, 2024));
    EXPECT_THAT(LinhasDe(linhas, "G125"),
                ElementsAre("|G125|600|01032024|SI|1000|0|0|0|10|0|", "|G125|600|20032024|AT|||||||",
                            "|G125|601|01032024|SI|1000|0|0|0|10|0|", "|G125|601|21032024|PE|||||||"));
    EXPECT_THAT(LinhasDe(linhas, "G130"), ElementsAre("|G130|0|200|55|1|77||20032024||"));
    EXPECT_THAT(LinhasDe(linhas, "G140"), ElementsAre("|G140|3|P20|||||||"));
    EXPECT_EQ(linhas.back(), "|G990|" + std::to_string(linhas.size()) + "|");
}

// Components of goods under construction appropriate nothing without the component-credit option; in SC from
// October 2024 they also report no instalment number.
TEST_P(BlocoG, ComponentsWithoutTheComponentOption) {
    F().Empresa({.estab = 2, .uf = "SC", .nomeEstado = "SANTA CATARINA", .municipio = 3, .codigoRais = 4205407});
    struct Caso {
        int estab;
        ks::TDateTime inicio;
        const char* linha;
    };
    const Caso casos[] = {
        {1, Data(1, 10, 2024), "|G125|700|05102024|IA|1000|0|0|0|1|0|"},
        {2, Data(1, 10, 2024), "|G125|700|05102024|IA|1000|0|0|0|0|0|"},
        {2, Data(1, 9, 2024), "|G125|701|05092024|IA|1000|0|0|0|1|0|"},
    };
    for (int estab : {1, 2}) {
        G().Bem({.estab = estab, .chave = 700, .entrada = Data(5, 10, 2024), .identificacao = 2, .pessoa = {}})
            .Credito({.estab = estab, .chave = 700, .mes = Data(1, 10, 2024)});
        G().Bem({.estab = estab, .chave = 701, .entrada = Data(5, 9, 2024), .identificacao = 2, .pessoa = {}})
            .Credito({.estab = estab, .chave = 701, .mes = Data(1, 9, 2024)});
    }
    for (const auto& c : casos) {
        auto g = Rodar(c.inicio, "1", c.estab);
        EXPECT_THAT(LinhasDe(Linhas(*g, c.inicio), "G125"), ElementsAre(c.linha)) << c.estab;
    }

    // With the option the component takes its instalment.
    G().OpcaoCIAP(Data(1, 1, 2020), true, true);
    auto g = Rodar(Data(1, 10, 2024));
    // The component that came in September is now brought forward: it takes its second instalment.
    EXPECT_THAT(LinhasDe(Linhas(*g, Data(1, 10, 2024)), "G125"),
                ElementsAre("|G125|700|05102024|IA|1000|0|0|0|1|20,83|", "|G125|701|01102024|SI|1000|0|0|0|2|20,83|"));
}

// A good with an entry and an exit in the same period has two movements but its other credits once; the share of
// taxed exits of each other credit goes into the period's total.
TEST_P(BlocoG, OtherCreditsOncePerGood) {
    G().Bem({.chave = 800, .entrada = Data(2, 3, 2024), .saida = Data(25, 3, 2024), .tipoVenda = 1, .pessoa = {}})
        .Credito({.chave = 800, .mes = Data(1, 3, 2024)})
        .OutroCredito({.chave = 800, .parcela = 3, .tributadas = 8000, .geral = 10000, .valor = 100});
    auto g = Rodar(Data(1, 3, 2024));
    const auto linhas = Linhas(*g, Data(1, 3, 2024));
    EXPECT_THAT(LinhasDe(linhas, "G125"),
                ElementsAre("|G125|800|02032024|IM|1000|0|0|0|1|0|", "|G125|800|25032024|AT|||||||"));
    auto g126 = g->Registro("CdsG126");
    ASSERT_EQ(g126->RecordCount(), 1);
    EXPECT_EQ(g126->FieldByName("TIPO_MOV").AsString(), "IM") << "tied to the good's first movement";
    EXPECT_EQ(LinhasDe(linhas, "G126").front(), "|G126|01032024|31032024|3|100|8000|10000|0,8|80|");
    EXPECT_THAT(LinhasDe(linhas, "G110"), ElementsAre("|G110|01032024|31032024|0|0|8000|10000|0,8|0|80|"));
}

// Without any total there is no G110; a good whose appropriation ends in the period is reported as "BA" with no
// values.
TEST_P(BlocoG, EndOfAppropriationWithoutTotals) {
    G().Bem({.chave = 900, .entrada = Data(1, 3, 2020), .limite = Data(1, 3, 2024), .pessoa = {}})
        .Credito({.chave = 900, .mes = Data(1, 3, 2024), .seq = 48});
    auto g = Rodar(Data(1, 3, 2024));
    EXPECT_THAT(LinhasDe(Linhas(*g, Data(1, 3, 2024)), "G125"),
                ElementsAre("|G125|900|01032024|SI|1000|0|0|0|48|20,99|", "|G125|900|01032024|BA|||||||"));

    // An empty ledger gives neither totals nor movements.

    Conn().Executar("delete from LCTOBEMCREDITO");
    Conn().Executar("delete from LCTOBEM");
    g = Rodar(Data(1, 3, 2024));
    EXPECT_THAT(Linhas(*g, Data(1, 3, 2024)), ElementsAre("|G001|1|", "|G990|2|"));
}

// The layout of G130 and G140: until 2019 the lines end with DT_DOC and COD_ITEM and nothing is checked; from 2020
// on NUM_DA, the quantity, unit and applied values are written, and an item without entry item is reported once per
// run under one group node.
TEST_P(BlocoG, DocumentLayoutByYearAndMissingEntryItem) {
    F().Pessoa({.codigo = 100})
        .Produto({.codigo = 10, .referencia = "P10"})
        .Produto({.codigo = 30, .referencia = "P30"});
    // Note 7002 has no item of product 10: the goods that came with it have no quantity or unit.
    F().Lancamento(
        {.chave = 7002, .data = Data(3, 3, 2019), .numero = 55, .itens = {{.produto = 30, .valorTotal = 1}}});
    F().Lancamento(
        {.chave = 7003, .data = Data(3, 3, 2024), .numero = 56, .itens = {{.produto = 30, .valorTotal = 1}}});
    G().Dare(7003, "DARE-1");
    for (auto [chave, data, nota] : {std::tuple{1001, Data(4, 3, 2019), 7002}, std::tuple{1002, Data(4, 3, 2024), 7003},
                                     std::tuple{1003, Data(5, 3, 2024), 7003}})
        G().Bem({.chave = chave, .entrada = data, .numero = nota, .chaveNfe = "", .lctoEntrada = nota})
            .Credito({.chave = chave, .mes = data.StartOfMonth()});

    auto g2019 = Rodar(Data(1, 3, 2019));
    const auto l2019 = Linhas(*g2019, Data(1, 3, 2019));
    EXPECT_THAT(LinhasDe(l2019, "G130"), ElementsAre("|G130|1|100|55|1|7002||03032019|"));
    EXPECT_THAT(LinhasDe(l2019, "G140"), ElementsAre("|G140|1|P10|"));
    EXPECT_TRUE(g2019->GetMsgTreeLista()->Vazia());

    auto g2024 = Rodar(Data(1, 3, 2024));
    const auto l2024 = Linhas(*g2024, Data(1, 3, 2024));
    EXPECT_THAT(LinhasDe(l2024, "G130"),
                ElementsAre("|G130|1|100|55|1|7003||03032024|DARE-1|", "|G130|1|100|55|1|7003||03032024|DARE-1|"));
    EXPECT_THAT(LinhasDe(l2024, "G140"), ElementsAre("|G140|1|P10|0||1000|0|0|0|", "|G140|1|P10|0||1000|0|0|0|"));
    EXPECT_THAT(TextosArvore(*g2024->GetMsgTreeLista()),
                ElementsAre("Lançamentos apresentaram problemas ao gerar o registro G140",
                            "  Bem nº 1002 Sem lançamento de Entrada informado.",
                            "  Bem nº 1003 Sem lançamento de Entrada informado."));
}

// The document of an entry: IND_EMIT 1 only for a third party's document, the model on two digits, and the date
// of a completed good booked apart from its note (then reported as brought forward) is the good's own date.
TEST_P(BlocoG, EntryDocumentIssuerModelAndDate) {
    F().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
    F().Lancamento({.chave = 7010,
                    .data = Data(2, 3, 2024),
                    .dataEmissao = Data(28, 2, 2024),
                    .modelo = "1",
                    .numero = 10,
                    .itens = {{.produto = 10, .valorTotal = 1}}});
    struct Caso {
        int64_t chave;
        ks::TDateTime data;
        int identificacao;
        const char* emitente;
        const char* linha;
    };
    const Caso casos[] = {
        {1101, Data(15, 3, 2024), 3, "T", "|G130|1|100|01|1|10||15032024||"},
        {1102, Data(2, 3, 2024), 3, "P", "|G130|0|100|01|1|10||28022024||"},
    };
    for (const auto& c : casos)
        G().Bem({.chave = c.chave,
                 .entrada = c.data,
                 .identificacao = c.identificacao,
                 .emitente = c.emitente,
                 .modelo = "1",
                 .numero = 10,
                 .chaveNfe = "",
                 .lctoEntrada = 7010})
            .Credito({.chave = c.chave, .mes = Data(1, 3, 2024)});

    auto g = Rodar(Data(1, 3, 2024));
    const auto linhas = Linhas(*g, Data(1, 3, 2024));
    EXPECT_THAT(LinhasDe(linhas, "G125"), ElementsAre("|G125|1101|15032024|SI|1000|0|0|0|1|20,83|",
                                                      "|G125|1102|02032024|CI|1000|0|0|0|1|20,83|"));
    EXPECT_THAT(LinhasDe(linhas, "G130"), ElementsAre(casos[0].linha, casos[1].linha));
    // The balance of the good booked apart counts in the opening balance of the period.
    EXPECT_EQ(g->Totais().SALDO_IN_ICMS, ks::Decimal::FromInt(1000));
}

// The goods' further documents: a document already reported for the good adds only its item, under that document;
// another one adds its document (numbered from 1, with the good's movement code) and its item under it.
TEST_P(BlocoG, FurtherDocumentsOfTheGoods) {
    GoodEnteredInMarch();
    F().Produto({.codigo = 40, .referencia = "P40"});
    G().DocFiscal({.chave = 500, .seq = 1, .numero = 123, .produto = 40, .seqProduto = 2})
        .DocFiscal({.chave = 500,
                    .seq = 2,
                    .pessoa = 100,
                    .numero = 900,
                    .data = Data(12, 3, 2024),
                    .produto = 40,
                    .seqProduto = 1});
    auto g = Rodar(Data(1, 3, 2024));
    const auto linhas = Linhas(*g, Data(1, 3, 2024));
    EXPECT_THAT(std::vector<std::string>(linhas.begin() + 2, linhas.end() - 1),
                ElementsAre("|G125|500|10032024|IM|1000|0|0|0|1|20,83|",
                            std::string("|G130|1|100|55|1|123|") + kChaveNfe + "|05032024||",
                            "|G140|1|P10|2|UN|1000|0|0|0|", "|G140|2|P40|0||0|0|0|0|",
                            "|G130|1|100|55|1|900||12032024||", "|G140|1|P40|0||0|0|0|0|"));
    EXPECT_EQ(linhas.back(), "|G990|" + std::to_string(linhas.size()) + "|");
}

// With no document reported for any good the further documents are not read at all.
TEST_P(BlocoG, FurtherDocumentsNotReadWithoutDocuments) {
    G().Bem({.chave = 950, .entrada = Data(1, 3, 2020), .limite = Data(1, 3, 2024), .pessoa = {}})
        .Credito({.chave = 950, .mes = Data(1, 3, 2024), .seq = 48});
    Conn().Executar("drop table LCTOBEMDOCFISCAL");
    auto g = Rodar(Data(1, 3, 2024));
    EXPECT_EQ(g->Registro("CdsG130")->RecordCount(), 0);
    EXPECT_EQ(g->Registro("CdsG125")->RecordCount(), 2);
}

// Without the credit-total process the run fails instead of leaving the goods brought forward out of the file.
TEST_P(BlocoG, MissingCreditTotalProcessFailsTheRun) {
    ks::nUnRegisterClass(sessao_.registry, "TkTalDPGerarLctoBemCretidoTotal");
    EXPECT_THROW(Rodar(Data(1, 3, 2024)), ks::Exception);
    EXPECT_NO_THROW(Rodar(Data(1, 3, 2024), "0"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoG, KDOX_DB_DRIVERS);

} // namespace
