// Block E, ICMS apuração of the establishments without a routine of their own: E100, E110 from the stored totals,
// E111/E112/E113 of PI, E116 from the state debits with their due dates, and E990. The module is created by name
// and run as the EFD process runs it; its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bE;

// An establishment of a state without a routine of its own.
class BlocoEGenerico : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override { f.Esquema().Empresa({.uf = "AC", .nomeEstado = "ACRE"}); }
};

// An empty month still has its E100 and an E110 of zeros; real totals are distributed by operation code and the
// balances are computed from them.
TEST_P(BlocoEGenerico, E110DosTotaisDaApuracao) {
    const auto marco = Data(1, 3, 2024);
    {
        auto e = RodarE(marco);
        EXPECT_EQ(Linhas(*e, marco), (std::vector<std::string>{"|E001|0|", "|E100|01032024|31032024|",
                                                               "|E110|0|0|0|0|0|0|0|0|0|0|0|0|0|0|", "|E990|4|"}));
    }
    struct Caso {
        const char* nome;
        std::vector<std::pair<int, double>> totais;
        const char* e110;
        double recolher;
    };
    const Caso casos[] = {
        {"saldo credor transportado", {{1598, 1000}, {1604, 1200}}, "|E110|1000|0|0|0|1200|0|0|0|0|0|0|0|200|0|", 0},
        {"deducoes maiores que o saldo",
         {{1598, 1000}, {1604, 400}, {1611, 700}},
         "|E110|1000|0|0|0|400|0|0|0|0|600|700|100|0|0|",
         -100},
        {"debitos iguais aos creditos", {{1598, 500}, {1604, 500}}, "|E110|500|0|0|0|500|0|0|0|0|0|0|0|0|0|", 0},
        {"cada codigo no seu campo",
         {{1598, 100},
          {1598, 50.5},
          {1599, 1},
          {1600, 2},
          {1601, 3},
          {1602, 4},
          {1605, 5},
          {1606, 6},
          {1610, 7},
          {1614, 8},
          {1615, 9},
          {1700, 999}},
         "|E110|150,5|0|6|4|0|0|5|6|7|142,5|0|142,5|0|17|",
         142.5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Conn().Executar("delete from TOTALICMS");
        int seq = 0;
        for (const auto& [op, valor] : c.totais)
            E().Total("TOTALICMS", Data(31, 3, 2024), op, valor, ++seq);
        auto e = RodarE(marco);
        const auto linhas = Linhas(*e, marco);
        EXPECT_EQ(LinhasDe(linhas, "E110"), std::vector<std::string>{c.e110});
        EXPECT_TRUE(LinhasDe(linhas, "E111").empty()) << "a state of the common routine other than PI has no E111";
        // The ICMS to pay is not limited at 0 (the line engine writes numbers without their sign).
        auto e110 = e->Registro("CdsE110");
        e110->First();
        EXPECT_EQ(e110->FieldByName("VL_ICMS_RECOLHER").AsFloat(), c.recolher);
    }
}

// One E116 per state debit of the month, whatever its origin: the due date is the tax's rule from the end of the
// period, moved over weekends and the establishment's holidays; MES_REF only from 2011 on.
TEST_P(BlocoEGenerico, E116DosDebitosComVencimento) {
    F().OpcaoEstab("CodigoTabFeriado", "5");
    E().Imposto(46, 1, 9, 1)           // the 9th of the next month
        .Imposto(63, 0, 20, 1, 1)      // the 20th, anticipated
        .Feriado(5, Data(9, 4, 2024))  // a Tuesday
        .Feriado(6, Data(10, 4, 2024)) // another table's holiday
        .Debito(Data(31, 3, 2024), 1, 46, 1, 300.25)
        .Debito(Data(31, 3, 2024), 2, 63, 0, 0, "FI-OUTRA")
        .Debito(Data(1, 4, 2024), 1, 46, 1, 99); // another month
    auto e = RodarE(Data(1, 3, 2024));
    // 09/04/2024 is a holiday of table 5: the 10th. 20/04/2024 is a Saturday: anticipated to the 19th.
    EXPECT_EQ(
        LinhasDe(Linhas(*e, Data(1, 3, 2024)), "E116"),
        (std::vector<std::string>{"|E116|000|300,25|10042024|46|||||032024|", "|E116|000|0|19042024|63|||||032024|"}));

    E().Debito(Data(1, 12, 2010), 1, 46, 1, 10);
    auto antigo = RodarE(Data(1, 12, 2010));
    EXPECT_EQ(LinhasDe(Linhas(*antigo, Data(1, 12, 2010)), "E116"),
              (std::vector<std::string>{"|E116|000|10|10012011|46|||||"}));
}

// The due date of a tax without a rule is empty; code 0 with variation 0 repeats the last date computed.
TEST_P(BlocoEGenerico, VencimentoSemRegraERepetido) {
    E().Imposto(46, 1, 9, 1);
    auto e = RodarE(Data(1, 3, 2024));
    EXPECT_TRUE(e->GetDataVencimento(77, 0).IsEmpty());
    EXPECT_EQ(e->GetDataVencimento(46, 1), Data(9, 4, 2024));
    EXPECT_EQ(e->GetDataVencimento(0, 0), Data(9, 4, 2024));
    EXPECT_FALSE(e->ProximaMsg());
    EXPECT_EQ(e->GetMsgBlocoE(), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEGenerico, KDOX_DB_DRIVERS);

class BlocoEPI : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "PI", .nomeEstado = "PIAUI"});
        f.Produto({.codigo = 10, .referencia = "P10"}).Produto({.codigo = 11, .referencia = " "});
    }
};

// Every E111 of PI (its other operations, coded by their EFD operation) whose code has "0" as third character is
// summed into the E110 field its fourth character names; other codes are written but change no total.
TEST_P(BlocoEPI, E111SomadoNoCampoDoE110) {
    E().Operacao(1601, "OUTROS").Operacao(1700, "ESTORNO");
    // The PI totals never carry 1599-1602, 1605, 1606, 1610; the complements do.
    E().Total("TOTALICMS", Data(31, 3, 2024), 1598, 1000)
        .Total("TOTALICMS", Data(31, 3, 2024), 1602, 777, 2)
        .Total("TOTALICMS", Data(31, 3, 2024), 1610, 777, 3);
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024), .itens = {TItemEFD{.valorTotal = 10}}});
    E().Complemento(false, 1, 1, Data(5, 3, 2024), 1602, 40).Complemento(false, 1, 2, Data(5, 3, 2024), 1610, 60);
    E().Complemento(false, 1, 3, Data(5, 3, 2024), 1599, 11);
    int seq = 0;
    for (const auto& [codigo, valor] : std::vector<std::pair<std::string, double>>{{"PI000001", 10},
                                                                                   {"PI010001", 20},
                                                                                   {"PI020001", 30},
                                                                                   {"PI030001", 40},
                                                                                   {"PI040001", 50},
                                                                                   {"PI050001", 60},
                                                                                   {"PI100001", 70},
                                                                                   {"PI000002", 0},
                                                                                   {"PI000003", -5}})
        E().Outra({.seq = ++seq, .codigoSped = codigo, .valor = valor, .observacao = "OBS " + codigo});
    auto e = RodarE(Data(1, 3, 2024));
    const auto linhas = Linhas(*e, Data(1, 3, 2024));
    // Debits 1000 + 10 (adjustments) + 60 (reversed credits: 20 of E111, 40 of the complements) = 1070; credits 30 +
    // 40 + 60 (previous balance, from the complements) = 130; to pay 940 - 50. The complement of 1599 is dropped
    // with the other VL_AJ_DEBITOS.
    EXPECT_EQ(LinhasDe(linhas, "E110"), std::vector<std::string>{"|E110|1000|0|10|60|0|0|30|40|60|940|50|890|0|60|"});
    EXPECT_EQ(LinhasDe(linhas, "E111"),
              (std::vector<std::string>{"|E111|PI000001|OBS PI000001|10|", "|E111|PI010001|OBS PI010001|20|",
                                        "|E111|PI020001|OBS PI020001|30|", "|E111|PI030001|OBS PI030001|40|",
                                        "|E111|PI040001|OBS PI040001|50|", "|E111|PI050001|OBS PI050001|60|",
                                        "|E111|PI100001|OBS PI100001|70|"}));
}

// The process of an other operation becomes its E112 and its documents its E113 rows, right under its E111.
TEST_P(BlocoEPI, E112EE113SobOSeuE111) {
    E().Operacao(1601, "OUTROS");
    const TOutraOperacaoE comProcesso{.seq = 1,
                                      .codigoSped = "PI000001",
                                      .valor = 100,
                                      .observacao = "A",
                                      .numeroProcesso = "123",
                                      .origemProcesso = "1",
                                      .descrProcesso = "PROC"};
    const TOutraOperacaoE semProcesso{.seq = 2, .codigoSped = "PI020001", .valor = 50, .observacao = "B"};
    E().Outra(comProcesso).Outra(semProcesso);
    E().Documento("INFADICAPURACAOICMSOUTROS", comProcesso, 1, "55", 10, 60, 10, 100, std::string(44, '1'))
        .Documento("INFADICAPURACAOICMSOUTROS", comProcesso, 2, "65", 11, 40, 11)
        .Documento("INFADICAPURACAOICMSOUTROS", semProcesso, 1, "1", 12, 50);
    const auto marco = Data(1, 3, 2024);
    auto e = RodarE(marco);
    const auto chave = std::string(44, '1');
    EXPECT_EQ(Linhas(*e, marco),
              (std::vector<std::string>{"|E001|0|", "|E100|01032024|31032024|",
                                        "|E110|0|0|100|0|0|0|50|0|0|50|0|50|0|0|", "|E111|PI000001|A|100|",
                                        "|E112||123|1|PROC||", "|E113|100|55|1||10|10032024|P10|60|" + chave + "|",
                                        "|E113||65|1||11|10032024|11|40||", "|E111|PI020001|B|50|",
                                        "|E113|100|01|1||12|10032024|P10|50||", "|E990|10|"}));

    // A 2016 period writes E113 without the document key.
    for (auto& o : {comProcesso, semProcesso}) {
        TOutraOperacaoE velho = o;
        velho.data = Data(10, 3, 2016);
        E().Outra(velho);
    }
    E().Documento("INFADICAPURACAOICMSOUTROS", TOutraOperacaoE{.data = Data(10, 3, 2016), .seq = 1}, 1, "55", 10, 60,
                  10, 100, chave);
    auto e2016 = RodarE(Data(1, 3, 2016));
    EXPECT_EQ(LinhasDe(Linhas(*e2016, Data(1, 3, 2016)), "E113"),
              std::vector<std::string>{"|E113|100|55|1||10|10032016|P10|60|"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEPI, KDOX_DB_DRIVERS);

} // namespace

namespace {

class BlocoEEstados : public BlocoETeste {};

// The states whose apuração is read by operation code: each state's codes feed its own fields; GO and PR keep the
// credit carried as loaded; some states write an E110 as loaded and nothing more when the month has no totals.
TEST_P(BlocoEEstados, E110PorCodigoDoEstado) {
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    // The RS complements count for operations that take them and have an RS E110 adjustment.
    for (int op : {74300, 90000, 90001}) {
        F().Linha("OPERACAOFIS", {{"CODIGOOPERACAOFIS", op}, {"DESCROPERACAOFIS", "RS"}, {"LANCAOPECOMPL", "1"}});
        E().Ajuste(op, 1, "RS", "000001");
    }
    E().Imposto(46, 1, 9, 1).Debito(Data(31, 3, 2024), 1, 46, 1, 10);
    struct Caso {
        const char* uf;
        std::vector<std::pair<int, double>> totais, complementares;
        std::vector<int> lista; // the state's list of the fiscal module (RO: LstAjusteRO; RS: codes left out)
        const char* e110;
        bool comE116;
    };
    const Caso casos[] = {
        // GO takes its obligations from its own totals (none here), not from the debits.
        {"GO", {{40500, 1000}, {40520, 400}, {40550, 50}}, {}, {}, "|E110|1000|0|0|0|400|0|0|0|0|600|0|0|50|0|", false},
        {"GO", {{40500, 1000}, {40520, 400}}, {{40300, 5}}, {}, "|E110|1000|5|0|0|400|0|0|0|0|605|0|605|0|0|", false},
        {"PR", {{1680, 100}, {1701, 30}}, {{1723, 4}}, {}, "|E110|100|0|0|0|0|4|0|0|0|96|0|96|0|0|", true},
        {"PR", {{1680, 100}, {1700, 10}, {1701, 30}}, {}, {}, "|E110|100|0|0|0|0|0|0|0|0|100|0|30|10|0|", true},
        {"BA", {}, {}, {}, "|E110|0|0|0|0|0|0|0|0|0|0|0|0|0|0|", false},
        {"AL", {}, {{5830, 7}}, {}, "|E110|0|7|0|0|0|0|0|0|0|0|0|0|0|0|", false},
        // SP and RO list only the debits of their own apuração (none here).
        {"SP", {{17005, 100}, {49555, 3}}, {{49555, 2}}, {}, "|E110|100|2|3|0|0|0|0|0|0|105|0|105|0|0|", false},
        {"RO",
         {{27030, 100}, {122780, 4}},
         {{122780, 6}, {68015, 9}},
         {122780},
         "|E110|100|0|4|0|0|0|0|0|0|104|0|104|0|6|",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(std::string(c.uf))});
        Conn().Executar("delete from TOTALICMS");
        Conn().Executar("delete from TOTALICMSRS");
        Conn().Executar("delete from TOTALICMSMS");
        const std::string uf = c.uf;
        const std::string tabela = uf == "RS" || uf == "MS" ? "TOTALICMS" + uf : "TOTALICMS";
        Conn().Executar("delete from LCTOFISENTCOMPL");
        Conn().Executar("delete from LISTAOPERACAOFIS");
        int seq = 0;
        for (const auto& [op, valor] : c.totais)
            E().Total(tabela, Data(1, 3, 2024), op, valor, ++seq);
        for (const auto& [op, valor] : c.complementares)
            E().Complemento(false, 1, ++seq, Data(5, 3, 2024), op, valor);
        for (int op : c.lista)
            F().Linha("LISTAOPERACAOFIS", {{"NOMELISTA", uf == "RS" ? "_ALstOperacoes_Fiscais_Inf_RS" : "LstAjusteRO"},
                                           {"CODIGOOPERACAOFIS", op}});
        auto e = RodarE(Data(1, 3, 2024));
        const auto linhas = Linhas(*e, Data(1, 3, 2024));
        EXPECT_EQ(LinhasDe(linhas, "E110"), std::vector<std::string>{c.e110});
        EXPECT_EQ(LinhasDe(linhas, "E116").size(), c.comE116 ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEEstados, KDOX_DB_DRIVERS);

} // namespace

namespace {

class BlocoEE116Estado : public BlocoETeste {};

// DF and SP list the debits of their own apuração: DF the ICMS, DIFAL and 1557/1 debits with their obligation codes;
// SP every debit but its ST tax, summed per due date and tax, with the code and variation as revenue code.
TEST_P(BlocoEE116Estado, E116DosDebitosDoEstado) {
    for (const char* uf : {"DF", "SP"})
        F().Linha("OPCAOICMS", {{"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 1},
                                {"SIGLAESTADO", std::string(uf)},
                                {"DATAOPCAO", Data(1, 1, 2020)},
                                {"CODIGOIMPOSTO", 46},
                                {"VARIACAOIMPOSTO", 1},
                                {"CODIGOIMPOSTOSUBTRIBUT", 63},
                                {"VARIACAOIMPOSTOSUBTRIBUT", 2},
                                {"CODIGOIMPOSTODIFA", 47},
                                {"VARIACAOIMPOSTODIFA", 0}});
    struct Caso {
        const char* uf;
        const char* origem;
        std::vector<std::string> e116;
    };
    const Caso casos[] = {
        {"DF",
         "FI-ICMSDFSEF",
         {"|E116|000|10|09022024|46|||||012024|", "|E116|000|5|09022024|46|||||012024|",
          "|E116|003|20|09022024|47|||||012024|", "|E116|006|40|09022024|1557|||||012024|"}},
        {"SP",
         "FI-ICMSSP",
         {"|E116|000|15|09022024|046-1|||||012024|", "|E116|000|20|09022024|047-0|||||012024|",
          "|E116|000|30|09022024|099-0|||||012024|", "|E116|000|40|09022024|1557-1|||||012024|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(std::string(c.uf))});
        Conn().Executar("delete from DEBITOESTADUAL");
        int seq = 0;
        for (const auto& [imposto, variacao, valor] : std::vector<std::tuple<int, int, double>>{
                 {46, 1, 10}, {46, 1, 5}, {47, 0, 20}, {99, 0, 30}, {1557, 1, 40}, {63, 2, 50}}) {
            E().Debito(Data(31, 1, 2024), ++seq, imposto, variacao, valor, c.origem);
            Conn().Executar("update DEBITOESTADUAL set DATAVENCIMENTO = :pData where SEQ = :pSeq",
                            {ks::Variant(Data(9, 2, 2024)), ks::Variant(seq)});
        }
        E().Debito(Data(31, 1, 2024), ++seq, 46, 1, 70, "FI-OUTRA"); // another apuração's debit
        auto e = RodarE(Data(1, 1, 2024));
        EXPECT_EQ(LinhasDe(Linhas(*e, Data(1, 1, 2024)), "E116"), c.e116);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEE116Estado, KDOX_DB_DRIVERS);

} // namespace

namespace {

class BlocoEE111Estado : public BlocoETeste {};

// The states that write their other ICMS operations entry by entry: the adjustment code of the operation the entry
// is reported under, its E112 and its value in the E110 total the code names; AP's rows leave its E110 alone.
TEST_P(BlocoEE111Estado, E111DasOutrasOperacoes) {
    E().Operacao(901, "CREDITO").Operacao(903, "ZERO").Operacao(905, "OUTRO ESTADO");
    for (const char* uf : {"CE", "AP"})
        E().Ajuste(901, 2, uf, "020001").Ajuste(903, 2, uf, "000002");
    E().Ajuste(905, 2, "MG", "000003");
    int seq = 0;
    for (const auto& [op, sped, valor] :
         std::vector<std::tuple<int, int, double>>{{900, 901, 12}, {902, 903, 0}, {904, 905, 9}})
        F().Linha("OUTRAOPERACAOICMS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATALCTOFIS", Data(10, 3, 2024)},
                                        {"SEQ", ++seq},
                                        {"CODIGOOPERACAOFIS", op},
                                        {"CODIGOOPERACAOFISSPED", sped},
                                        {"OBSERVOUTRAOPERACAOFIS", "OBS"},
                                        {"VALOROUTRAOPERACAOFIS", Num(valor)},
                                        {"NUMEROPROCESSO", "77"}});
    // AP reads its entries by their own operation: these are under 900, 902 and 904. Without totals AP would stop
    // at its E110.
    E().Total("TOTALICMS", Data(31, 3, 2024), 12000, 50);
    for (int op : {900, 902})
        E().Operacao(op, "AP").Ajuste(op, 2, "AP", op == 900 ? "020001" : "000002");
    struct Caso {
        const char* uf;
        std::vector<std::string> e110, e111, e112;
    };
    const Caso casos[] = {
        {"CE", {"|E110|0|0|0|0|0|0|12|0|0|0|0|0|12|0|"}, {"|E111|CE020001|OBS|12|"}, {"|E112||77||||"}},
        {"AP", {"|E110|50|0|0|0|0|0|0|0|0|50|0|50|0|0|"}, {"|E111|AP020001|OBS|12|"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(std::string(c.uf))});
        auto e = RodarE(Data(1, 3, 2024));
        const auto linhas = Linhas(*e, Data(1, 3, 2024));
        EXPECT_EQ(LinhasDe(linhas, "E110"), c.e110);
        EXPECT_EQ(LinhasDe(linhas, "E111"), c.e111);
        EXPECT_EQ(LinhasDe(linhas, "E112"), c.e112);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEE111Estado, KDOX_DB_DRIVERS);

} // namespace
