// Block E, obligations to pay (E116) of the states whose apuração records its debits: which debits each state
// lists, their obligation code, revenue code and complementary text, and RJ's rows per other operation. Run end
// to end by name on every driver; E990 is checked against the lines written.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

struct TDebito {
    int imposto;
    int variacao;
    double valor;
    std::string tag{};
    std::string observacao{};
    std::optional<int> codObrigacao{};
};

struct TImpostoNomeado {
    const char* nome;
    int codigo;
    int variacao;
};

class BlocoEObrigacoesEstado : public BlocoETeste {
protected:
    // The establishment in `uf`, its ICMS option (ICMS 46/1, ST 63/2, DIFAL 47/0) and the further taxes `nomeados`.
    void Estado(const std::string& uf, const std::vector<TImpostoNomeado>& nomeados) {
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(uf)});
        F().Linha("OPCAOICMS", {{"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 1},
                                {"SIGLAESTADO", uf},
                                {"DATAOPCAO", Data(1, 1, 2010)},
                                {"CODIGOIMPOSTO", 46},
                                {"VARIACAOIMPOSTO", 1},
                                {"CODIGOIMPOSTOSUBTRIBUT", 63},
                                {"VARIACAOIMPOSTOSUBTRIBUT", 2},
                                {"CODIGOIMPOSTODIFA", 47},
                                {"VARIACAOIMPOSTODIFA", 0}});
        for (const auto& n : nomeados)
            F().Linha("OPCAOICMSIMPOSTOESTADO", {{"CODIGOEMPRESA", 1},
                                                 {"CODIGOESTAB", 1},
                                                 {"SIGLAESTADO", uf},
                                                 {"DATAOPCAO", Data(1, 1, 2010)},
                                                 {"NOMEIMPOSTO", std::string(n.nome)},
                                                 {"CODIGOIMPOSTO", n.codigo},
                                                 {"VARIACAOIMPOSTO", n.variacao}});
    }

    // The debits of the apuração `origem` booked on the last day of the month of `inicio`, due on the 9th of the
    // next month.
    void Debitos(ks::TDateTime inicio, const std::string& origem, const std::vector<TDebito>& debitos) {
        const ks::TDateTime seguinte = inicio.StartOfMonth().IncMonth(1);
        const ks::TDateTime vencimento = ks::TDateTime::EncodeDate(seguinte.Year(), seguinte.Month(), 9);
        int seq = 0;
        for (const auto& d : debitos)
            F().Linha("DEBITOESTADUAL",
                      {{"CODIGOEMPRESA", 1},
                       {"CODIGOESTAB", 1},
                       {"DATALCTOCTR", inicio.EndOfMonth().DateOf()},
                       {"SEQ", ++seq},
                       {"CODIGOIMPOSTO", d.imposto},
                       {"VARIACAOIMPOSTO", d.variacao},
                       {"VALORDEBITO", Num(d.valor)},
                       {"DATAVENCIMENTO", vencimento},
                       {"CHAVEORIGEM", origem},
                       {"TAG", d.tag},
                       {"OBSERVDEBITO", d.observacao},
                       {"CODOBRIGACAO", d.codObrigacao ? ks::Variant(*d.codObrigacao) : ks::Variant()}});
    }

    std::vector<std::string> E116(ks::TDateTime inicio) {
        auto e = RodarE(inicio);
        return LinhasDe(Linhas(*e, inicio), "E116");
    }
};

// Each state lists the debits of its own apuração (never another apuração's), leaves out the taxes it reports
// elsewhere and codes each obligation by the tax of its option.
TEST_P(BlocoEObrigacoesEstado, DebitosDaApuracaoDoEstado) {
    const auto jan = Data(1, 1, 2024);
    struct Caso {
        const char* uf;
        const char* origem;
        std::vector<TImpostoNomeado> nomeados;
        std::vector<TDebito> debitos;
        std::vector<std::string> e116;
    };
    const Caso casos[] = {
        {"BA",
         "FI-ICMSBADMA",
         {{"Desenv", 80, 1}, {"FundoPob", 81, 0}},
         {{80, 1, 10}, {81, 0, 11}, {759, 0, 12}, {2175, 0, 13}, {99, 0, 14}, {63, 2, 15}, {63, 0, 16}, {80, 2, 17}},
         {"|E116|003|16|09022024|0063|||||012024|", "|E116|090|10|09022024|0080|||||012024|",
          "|E116|003|17|09022024|0080|||||012024|", "|E116|090|11|09022024|0081|||||012024|",
          "|E116|003|14|09022024|0099|||||012024|", "|E116|000|12|09022024|0759|||||012024|",
          "|E116|005|13|09022024|2175|||||012024|"}},
        {"MG",
         "FI-ICMSMGDAPI",
         {{"Fem", 70, 0}, {"RecEfetivo", 71, 0}},
         {{46, 1, 10},
          {47, 0, 11},
          {70, 0, 12},
          {71, 0, 13},
          {63, 2, 14},
          {313, 7, 15},
          {220, 4, 16},
          {220, 1, 17},
          {313, 1, 18},
          {46, 1, 19, "", "", 5}},
         {"|E116|000|10|09022024|461|||||012024|", "|E116|003|11|09022024|470|||||012024|",
          "|E116|006|12|09022024|700|||||012024|", "|E116|003|17|09022024|2201|||||012024|",
          "|E116|090|18|09022024|3131|||||012024|"}},
        {"MS",
         "FI-ICMSMSGIA",
         {{"FECOMP", 72, 0}},
         {{46, 1, 10}, {47, 0, 11}, {1234, 0, 12}, {72, 0, 13}, {63, 2, 14}},
         {"|E116|000|10|09022024|46|||||012024|", "|E116|003|11|09022024|47|||||012024|",
          "|E116|090|12|09022024|123|||||012024|"}},
        {"MT",
         "FI-ICMSMTGIA",
         {{"FUNDESTEC", 64, 5}, {"DEC7512016", 91, 0}, {"FDR", 92, 0}, {"FECEP", 90, 0}},
         {{46, 1, 10}, {63, 5, 11}, {64, 2, 12}, {90, 0, 100}, {91, 0, 13}, {92, 0, 14}, {99, 0, 0}, {64, 0, 15}},
         {"|E116|000|10|09022024|46|||||012024|", "|E116|000|15|09022024|64|||||012024|",
          "|E116|090|70|09022024|90|||||012024|", "|E116|090|13|09022024|91|||||012024|",
          "|E116|090|14|09022024|92|||||012024|"}},
        {"RN",
         "FI-ICMSRNGIM",
         {},
         {{46, 1, 0}, {5410, 0, 11}, {5430, 0, 12}, {1220, 0, 13}, {1225, 0, 14}, {5415, 0, 15}, {5420, 0, 16}},
         {"|E116|000|0|09022024|46|||||012024|", "|E116|090|11|09022024|5410|||||012024|",
          "|E116|090|12|09022024|5430|||||012024|"}},
        {"SE",
         "FI-ICMSSE2016",
         {},
         {{46, 1, 10}, {1112, 0, 11}, {63, 2, 12}},
         {"|E116|000|10|09022024|0000|||||012024|", "|E116|000|12|09022024|0000|||||012024|",
          "|E116|000|11|09022024|0001|||||012024|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        for (const char* tabela : {"DEBITOESTADUAL", "OPCAOICMS", "OPCAOICMSIMPOSTOESTADO", "TOTALICMS", "TOTALICMSMS",
                                   "TOTALSUBTRIBUT", "OUTRAOPERACAOICMSMGOBRIAREC"})
            Conn().Executar(std::string("delete from ") + tabela);
        Estado(c.uf, c.nomeados);
        // BA and MT list nothing for a month without apuração; MS's apuração runs from its totals.
        E().Total(std::string(c.uf) == "MS" ? "TOTALICMSMS" : "TOTALICMS", jan, 1598, 1);
        F().Linha("TOTALSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATAINICIAL", jan},
                                     {"SIGLAESTADO", std::string("MT")},
                                     {"CODIGOOPERACAOFIS", 36671},
                                     {"VALORTOTAL", Num(30)}});
        F().Linha("OUTRAOPERACAOICMSMGOBRIAREC", {{"CODIGOEMPRESA", 1},
                                                  {"CODIGOESTAB", 1},
                                                  {"DATAVENCIMENTO", Data(9, 2, 2024)},
                                                  {"CODIGOIMPOSTO", 220},
                                                  {"VARIACAOIMPOSTO", 1}});
        Debitos(jan, c.origem, c.debitos);
        Debitos(Data(1, 12, 2023), c.origem, {{46, 1, 500}}); // the month before
        F().Linha("DEBITOESTADUAL", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATALCTOCTR", Data(15, 1, 2024)},
                                     {"SEQ", 99},
                                     {"CODIGOIMPOSTO", 46},
                                     {"VARIACAOIMPOSTO", 1},
                                     {"VALORDEBITO", Num(70)},
                                     {"CHAVEORIGEM", std::string("FI-OUTRA")}});
        EXPECT_EQ(E116(jan), c.e116);
    }
}

// BA and MT report no obligation for a month their apuração has no total for; an MT FECEP debit fully paid as ST
// leaves no row.
TEST_P(BlocoEObrigacoesEstado, SemApuracaoOuValorNaoListam) {
    const auto jan = Data(1, 1, 2024);
    for (const auto& [uf, origem] : {std::pair{"BA", "FI-ICMSBADMA"}, std::pair{"MT", "FI-ICMSMTGIA"}}) {
        SCOPED_TRACE(uf);
        Conn().Executar("delete from DEBITOESTADUAL");
        Conn().Executar("delete from OPCAOICMS");
        Conn().Executar("delete from OPCAOICMSIMPOSTOESTADO");
        Estado(uf, {{"FECEP", 90, 0}});
        Debitos(jan, origem, {{46, 1, 10}});
        EXPECT_TRUE(E116(jan).empty());
    }
    E().Total("TOTALICMS", jan, 1598, 1);
    Conn().Executar("delete from DEBITOESTADUAL");
    Debitos(jan, "FI-ICMSMTGIA", {{90, 0, 100}});
    F().Linha("TOTALSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                 {"CODIGOESTAB", 1},
                                 {"DATAINICIAL", jan},
                                 {"SIGLAESTADO", std::string("MT")},
                                 {"CODIGOOPERACAOFIS", 36671},
                                 {"VALORTOTAL", Num(100)}});
    EXPECT_TRUE(E116(jan).empty());
}

// RJ writes the tax's DCTF code, or its own revenue code of the tax, seven digits wide before 2019 and four from
// then on (a tax it does not know is seven zeros before 2019 and its code and variation after); its observation
// goes to TXT_COMPL.
TEST_P(BlocoEObrigacoesEstado, RJCodigoDeReceitaPorPeriodo) {
    Estado("RJ", {{"ICMSImp", 48, 0}, {"Importacao", 50, 0}, {"VariaAliq", 51, 0}, {"FECP", 49, 0}});
    F().Linha("IMPOSTO", {{"CODIGOIMPOSTO", 46},
                          {"VARIACAOIMPOSTO", 1},
                          {"DESCRIMPOSTO", std::string("ICMS")},
                          {"CODIGOIMPOSTODCTF", std::string("1234")}});
    const std::vector<TDebito> debitos = {{21, 3, 10, "", "ICMS normal"},
                                          {40, 1, 11},
                                          {46, 1, 12},
                                          {47, 0, 13},
                                          {48, 0, 14},
                                          {49, 0, 15},
                                          {50, 0, 16},
                                          {51, 0, 17},
                                          {63, 2, 18},
                                          {37, 0, 19}};
    struct Caso {
        ks::TDateTime inicio;
        std::vector<std::string> e116;
    };
    const Caso casos[] = {
        {Data(1, 12, 2018),
         {"|E116|090|10|09012019|0010213||||ICMS normal|122018|", "|E116|090|19|09012019|0980370|||||122018|",
          "|E116|090|11|09012019|0000000|||||122018|", "|E116|000|12|09012019|0001234|||||122018|",
          "|E116|000|13|09012019|0000000|||||122018|", "|E116|004|14|09012019|0000000|||||122018|",
          "|E116|006|15|09012019|0000000|||||122018|", "|E116|006|16|09012019|0000000|||||122018|",
          "|E116|006|17|09012019|0000000|||||122018|"}},
        {Data(1, 1, 2019),
         {"|E116|090|10|09022019|10213||||ICMS normal|012019|", "|E116|090|19|09022019|980370|||||012019|",
          "|E116|090|11|09022019|0401|||||012019|", "|E116|000|12|09022019|1234|||||012019|",
          "|E116|000|13|09022019|0470|||||012019|", "|E116|004|14|09022019|0480|||||012019|",
          "|E116|006|15|09022019|0490|||||012019|", "|E116|006|16|09022019|0500|||||012019|",
          "|E116|006|17|09022019|0510|||||012019|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.Format("mmyyyy"));
        Conn().Executar("delete from DEBITOESTADUAL");
        Debitos(c.inicio, "FI-ICMSRJGIA", debitos);
        EXPECT_EQ(E116(c.inicio), c.e116);
    }
}

// With the per-document option RJ writes one row per other operation behind a debit (named by its TAG), with the
// debit's due date, codes and observation; a debit without TAG or without operations of the month keeps its own
// value. Without the option the TAG is ignored.
TEST_P(BlocoEObrigacoesEstado, RJUmaLinhaPorOutraOperacao) {
    const auto jan = Data(1, 1, 2024);
    Estado("RJ", {});
    for (const auto& [data, seq, valor] : std::vector<std::tuple<ks::TDateTime, int, double>>{
             {Data(5, 1, 2024), 1, 3}, {Data(20, 1, 2024), 2, 4.5}, {Data(8, 1, 2024), 3, 0}, {Data(5, 2, 2024), 4, 9}})
        F().Linha("OUTRAOPERACAOICMSRJ", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"DATALCTOFIS", data},
                                          {"SEQ", seq},
                                          {"CODIGOOPERACAOFIS", 5000},
                                          {"ORIGEMDADO", 1},
                                          {"VALOROUTRAOPERACAOFIS", Num(valor)}});
    Debitos(jan, "FI-ICMSRJGIA", {{46, 1, 7.5, " 5000 ", "Obs"}, {46, 1, 8, " "}, {47, 0, 9, "6000"}});
    EXPECT_EQ(E116(jan), (std::vector<std::string>{
                             "|E116|000|7,5|09022024|0461||||Obs|012024|",
                             "|E116|000|8|09022024|0461|||||012024|",
                             "|E116|000|9|09022024|0470|||||012024|",
                         }));
    F().Linha("OPCAOICMSIMPOSTOESTADO", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"SIGLAESTADO", std::string("RJ")},
                                         {"DATAOPCAO", Data(1, 1, 2010)},
                                         {"NOMEIMPOSTO", std::string("DetRegE116PorNF")},
                                         {"CODIGOIMPOSTO", 1}});
    EXPECT_EQ(E116(jan), (std::vector<std::string>{
                             "|E116|000|3|09022024|0461||||Obs|012024|",
                             "|E116|000|0|09022024|0461||||Obs|012024|",
                             "|E116|000|4,5|09022024|0461||||Obs|012024|",
                             "|E116|000|8|09022024|0461|||||012024|",
                             "|E116|000|9|09022024|0470|||||012024|",
                         }));
}

// GO, MA, PE and PA read their obligations from their apuração totals and complementary values: each line of the
// form gives its obligation code and tax, due by the tax's rule; PA lists the state debits first.
TEST_P(BlocoEObrigacoesEstado, TotaisEComplementaresDoEstado) {
    const auto jan = Data(1, 1, 2024);
    struct Caso {
        const char* uf;
        std::vector<TImpostoNomeado> nomeados;
        std::vector<std::pair<int, double>> totais;
        std::vector<std::pair<int, double>> entradas, saidas;
        std::vector<std::string> e116;
    };
    const Caso casos[] = {
        {"GO",
         {{"AdicProtege", 30, 0}, {"Antecipacao", 31, 0}, {"MediaFomentar", 1234, 0}, {"ICMSFomentar", 33, 0}},
         {{39783, 10},
          {39789, -5},
          {39792, 11},
          {40519, 12},
          {40565, 13},
          {40904, 14},
          {41510, 15},
          {41570, 0},
          {41366, 7}},
         {},
         {},
         {"|E116|000|10|09022024|030|||||012024|", "|E116|005|11|09022024|031|||||012024|",
          "|E116|090|12|09022024|046|||||012024|", "|E116|000|13|09022024|046|||||012024|",
          "|E116|003|14|09022024|046|||||012024|", "|E116|000|15|09022024|1234|||||012024|"}},
        {"MA",
         {{"FUMACOP", 60, 0}},
         {{26300, 10}, {26315, 11}, {26320, 12}, {26325, 0}},
         {{26360, 4}},
         {{26365, 5.5}, {26370, 50}},
         {"|E116|000|10|09022024|46|||||012024|", "|E116|003|11|09022024|47|||||012024|",
          "|E116|004|12|09022024|47|||||012024|", "|E116|006|0|09022024|60|||||012024|",
          "|E116|003|9,5|09022024|109|||||012024|"}},
        {"PE",
         {},
         {{35565, 10}, {35485, 11}, {35490, 0}, {35495, 12}, {35500, 9}},
         {},
         {},
         {"|E116|003|11|09022024|0046|||||012024|", "|E116|090|12|09022024|0046|||||012024|",
          "|E116|000|10|09022024|0046|||||012024|"}},
        {"ES",
         {{"FUNDAP", 71, 2}},
         {{47075, 10}, {47100, 11}, {47110, 12}, {47120, 13}},
         {},
         {},
         {"|E116|000|10|09022024|46-1|||||012024|", "|E116|003|11|09022024|47-0|||||012024|",
          "|E116|006|12|09022024|71-2|||||012024|"}},
        {"PA",
         {{"ICMSAntecipado", 70, 0}},
         {{4325, 1}},
         {{105470, 3}, {105255, 8}},
         {{105475, 0}},
         {"|E116|000|20|09022024|46|||||012024|", "|E116|090|3|09022024|46|||||012024|",
          "|E116|090|0|09022024|46|||||012024|", "|E116|005|8|09022024|70|||||012024|"}},
    };
    for (const auto& [codigo, variacao] : std::vector<std::pair<int, int>>{
             {46, 1}, {47, 0}, {30, 0}, {31, 0}, {1234, 0}, {33, 0}, {60, 0}, {70, 0}, {71, 2}})
        E().Imposto(codigo, variacao, 9, 1);
    F().Linha("IMPOSTO", {{"CODIGOIMPOSTO", 109},
                          {"VARIACAOIMPOSTO", 2},
                          {"CODIGOGRUPOIMPOSTO", std::string("2.13")},
                          {"DIAVENCIMENTO", 9},
                          {"MESESVENCIMENTO", 1}});
    F().Lancamento({.chave = 1, .data = Data(5, 1, 2024)});
    F().Lancamento({.saida = true, .chave = 2, .data = Data(6, 1, 2024), .modelo = "1", .numero = 12});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        for (const char* tabela : {"DEBITOESTADUAL", "OPCAOICMS", "OPCAOICMSIMPOSTOESTADO", "TOTALICMS",
                                   "LCTOFISENTCOMPL", "LCTOFISSAICOMPL"})
            Conn().Executar(std::string("delete from ") + tabela);
        Estado(c.uf, c.nomeados);
        int seq = 0;
        for (const auto& [op, valor] : c.totais)
            E().Total("TOTALICMS", jan, op, valor, ++seq);
        for (const auto& [op, valor] : c.entradas)
            E().Complemento(false, 1, ++seq, Data(5, 1, 2024), op, valor);
        for (const auto& [op, valor] : c.saidas)
            E().Complemento(true, 2, ++seq, Data(6, 1, 2024), op, valor);
        Debitos(jan, "FI-ICMSPA", {{46, 1, 20}});
        EXPECT_EQ(E116(jan), c.e116);
    }
}

// AL writes one obligation per SEQ group of its form's lines (tax, due date, value; a line the group lacks keeps the
// previous group's, a value of 0 writes nothing), then the other apurações of its DAC form.
TEST_P(BlocoEObrigacoesEstado, ALPorGrupoDoFormulario) {
    const auto jan = Data(1, 1, 2024);
    Estado("AL", {});
    struct Linha {
        int seq, operacao;
        const char* texto;
        double valor;
    };
    for (const auto& l : std::vector<Linha>{{1, 5606, "", 999},
                                            {1, 5607, "46/1", 0},
                                            {1, 5608, "15/02/2024", 0},
                                            {1, 5609, "", 100},
                                            {2, 5607, "99/0", 0},
                                            {2, 5608, "20/02/2024", 0},
                                            {2, 5609, "", 0},
                                            {3, 5609, "", 30}})
        F().Linha("TOTALICMS", {{"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 1},
                                {"DATATOTAL", jan},
                                {"CODIGOOPERACAOFIS", l.operacao},
                                {"SEQ", l.seq},
                                {"VALORTOTAL", Num(l.valor)},
                                {"VALORTEXTO", std::string(l.texto)}});
    for (const auto& [seq, imposto, vencimento, valor] : std::vector<std::tuple<int, int, ks::TDateTime, double>>{
             {1, 46, Data(25, 2, 2024), 7}, {2, 88, Data(26, 2, 2024), 0}})
        F().Linha("DACOUTRASAPURACOES", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"DATALCTOFIS", Data(20, 1, 2024)},
                                         {"SEQ", seq},
                                         {"CODIGOIMPOSTO", imposto},
                                         {"DATAVENCIMENTO", vencimento},
                                         {"VALOROUTRA", Num(valor)}});
    EXPECT_EQ(E116(jan), (std::vector<std::string>{
                             "|E116|000|100|15022024|46|||||012024|",
                             "|E116|090|30|20022024|99|||||012024|",
                             "|E116|000|7|25022024|46|||||012024|",
                         }));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEObrigacoesEstado, KDOX_DB_DRIVERS);

// ST apurações of establishments of PE, BA and ES: their own state and SP.
struct TValorST {
    bool saida;
    int operacao;
    const char* uf;
    double valor;
};

class BlocoEObrigacoesST : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "PE", .nomeEstado = "PERNAMBUCO"});
        f.Estado("BA", "BAHIA").Estado("ES", "ESPIRITO SANTO").Estado("SP", "SAO PAULO");
        f.Estado("RO", "RONDONIA").Estado("MG", "MINAS GERAIS").Estado("MT", "MATO GROSSO");
        f.Estado("MS", "MATO GROSSO DO SUL").Estado("GO", "GOIAS").Estado("RJ", "RIO DE JANEIRO");
        f.Estado("DF", "DISTRITO FEDERAL").Estado("RR", "RORAIMA");
        f.Pessoa({.codigo = 100, .uf = "SP"}).Produto({.codigo = 10, .referencia = "P10"});
    }

    // Clears the ST data of the previous case and puts the establishment in `uf` with its ST tax, due on the 9th
    // of the next month.
    void NovoEstado(const std::string& uf, int st, int variacaoST) {
        for (const char* tabela :
             {"OPCAOICMS", "OPCAOICMSIMPOSTOESTADO", "LCTOFISENTSUBTRIBUT", "LCTOFISSAISUBTRIBUT", "TOTALSUBTRIBUT",
              "OUTRAOPERACAOSUBTRIBUT", "LCTOFISENTCOMPL", "IMPOSTO", "DEBITOESTADUAL", "TOTALICMS", "TOTALICMSMS"})
            Conn().Executar(std::string("delete from ") + tabela);
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(uf)});
        F().Linha("OPCAOICMS", {{"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 1},
                                {"SIGLAESTADO", uf},
                                {"DATAOPCAO", Data(1, 1, 2020)},
                                {"CODIGOIMPOSTOSUBTRIBUT", st},
                                {"VARIACAOIMPOSTOSUBTRIBUT", variacaoST}});
        E().Imposto(st, variacaoST, 9, 1);
    }

    void ValoresST(const std::vector<TValorST>& valores) {
        int seq = 0;
        for (const auto& v : valores) {
            const std::string lado = v.saida ? "SAI" : "ENT";
            F().Linha("LCTOFIS" + lado + "SUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                                       {"CODIGOESTAB", 1},
                                                       {"CHAVELCTOFIS" + lado, v.saida ? 1 : 2},
                                                       {"SEQ", ++seq},
                                                       {"CODIGOPRODUTO", 10},
                                                       {"DATALCTOFIS", Data(15, 1, 2024)},
                                                       {"VALORSUBTRIBUT", Num(v.valor)},
                                                       {"CODIGOOPERACAOFIS", v.operacao},
                                                       {"SIGLAESTADO", std::string(v.uf)}});
        }
    }

    void TotalST(int operacao, const std::string& uf, double valor) {
        F().Linha("TOTALSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATAINICIAL", Data(1, 1, 2024)},
                                     {"DATAFINAL", Data(31, 1, 2024)},
                                     {"SIGLAESTADO", uf},
                                     {"CODIGOOPERACAOFIS", operacao},
                                     {"SEQ", 1},
                                     {"VALORTOTAL", Num(valor)}});
    }

    void OutraST(int operacao, const std::string& uf, double valor) {
        F().Linha("OUTRAOPERACAOSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"DATALCTOFIS", Data(20, 1, 2024)},
                                             {"SEQ", 1},
                                             {"SIGLAESTADO", uf},
                                             {"CODIGOOPERACAOFIS", operacao},
                                             {"VALOROUTRAOPERACAOFIS", Num(valor)}});
    }

    // The E200 and E250 lines of January 2024 (and E210 with `comE210`), in file order.
    std::vector<std::string> E200E250(bool comE210 = false) {
        const auto jan = Data(1, 1, 2024);
        auto e = RodarE(jan);
        std::vector<std::string> r;
        for (const auto& l : Linhas(*e, jan))
            if (l.rfind("|E200|", 0) == 0 || l.rfind("|E250|", 0) == 0 || (comE210 && l.rfind("|E210|", 0) == 0))
                r.push_back(l);
        return r;
    }
};

// Each state's E250 rows from its ST values by operation: PE nets its own ST of operation 11456 and drops another
// state's 11430; BA adds its stored ST obligation, takes its devolutions from 11402 and spreads operation 1075 over
// the rows, refusing a row of 0; ES takes the last side's value of an operation, adds its complementary debits and
// orders the rows by code. The "999" rows belong to the own state only.
TEST_P(BlocoEObrigacoesST, E250PorOperacaoST) {
    struct Caso {
        const char* uf;
        int st, variacaoST;
        std::vector<TValorST> valores;
        std::vector<std::tuple<int, const char*, double>> totais; // TOTALSUBTRIBUT: operation, state, value
        std::vector<std::pair<int, double>> complementos;         // of the entry
        std::vector<std::string> e2;
    };
    const Caso casos[] = {
        {"PE",
         60,
         0,
         {{false, 11402, "PE", 20},
          {true, 11402, "PE", 100},
          {true, 11403, "PE", 7},
          {true, 11456, "PE", 2},
          {true, 11402, "SP", 40},
          {true, 11403, "SP", 5},
          {true, 11430, "SP", 15}},
         {},
         {},
         {"|E200|PE|01012024|31012024|", "|E250|002|15|09022024|0060|||||012024|",
          "|E250|002|95|09022024|0060|||||012024|", "|E250|999|7|09022024|0060|||||012024|",
          "|E200|SP|01012024|31012024|", "|E250|002|40|09022024|0060|||||012024|",
          "|E250|999|5|15012024|100099|||||012024|"}},
        {"BA",
         61,
         0,
         {{true, 11402, "BA", 50},
          {true, 11403, "BA", 9},
          {true, 11476, "BA", 3},
          {true, 11402, "SP", 30},
          {true, 11403, "SP", 5}},
         {{65095, "BA", 12}, {1075, "BA", 9}, {1007, "BA", 4}},
         {},
         {"|E200|BA|01012024|31012024|", "|E250|002|12|09022024|61|||||012024|", "|E250|002|43|09022024|61|||||012024|",
          "|E250|999|6|09022024|61|||||012024|", "|E200|SP|01012024|31012024|",
          "|E250|002|26|09022024|61|||||012024|", "|E250|999|5|15012024|100099|||||012024|"}},
        {"ES",
         62,
         3,
         {{false, 11402, "ES", 10},
          {true, 11402, "ES", 70},
          {true, 11403, "ES", 8},
          {true, 11402, "SP", 25},
          {true, 11403, "SP", 3}},
         {},
         {{48270, 4}, {48290, 1}, {48300, 50}},
         {"|E200|ES|01012024|31012024|", "|E250|001|5|09022024|62-3|||||012024|",
          "|E250|002|70|09022024|62-3|||||012024|", "|E250|999|8|09022024|62-3|||||012024|",
          "|E200|SP|01012024|31012024|", "|E250|002|25|09022024|62-3|||||012024|",
          "|E250|999|3|15012024|100099|||||012024|"}},
    };
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024)});
    F().Lancamento({.chave = 2, .data = Data(15, 1, 2024)});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        NovoEstado(c.uf, c.st, c.variacaoST);
        ValoresST(c.valores);
        for (const auto& [op, uf, valor] : c.totais)
            TotalST(op, uf, valor);
        int seq = 0;
        for (const auto& [op, valor] : c.complementos)
            E().Complemento(false, 2, ++seq, Data(15, 1, 2024), op, valor);
        if (std::string(c.uf) == "PE")
            OutraST(11456, "PE", 3);
        EXPECT_EQ(E200E250(), c.e2);
    }
}

// RO and MG add the ST debits of their apuração (due on the period's first day; RO's month of reference follows
// the debits' due dates) and their complementary values; MT nets its 1013 total and adds its FCP; MS reads its
// ICMS apuração totals after its FCP; GO reads its ICMS totals for its own apuração only.
TEST_P(BlocoEObrigacoesST, E250DosDebitosETotaisDoEstado) {
    const auto jan = Data(1, 1, 2024);
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024)});
    F().Lancamento({.chave = 2, .data = Data(15, 1, 2024)});
    auto debito = [&](int seq, int imposto, int variacao, double valor, ks::TDateTime vencimento, const char* origem) {
        F().Linha("DEBITOESTADUAL", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATALCTOCTR", Data(31, 1, 2024)},
                                     {"SEQ", seq},
                                     {"CODIGOIMPOSTO", imposto},
                                     {"VARIACAOIMPOSTO", variacao},
                                     {"VALORDEBITO", Num(valor)},
                                     {"DATAVENCIMENTO", vencimento},
                                     {"CHAVEORIGEM", std::string(origem)}});
    };
    auto nomeado = [&](const char* uf, const char* nome, int codigo) {
        F().Linha("OPCAOICMSIMPOSTOESTADO", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"SIGLAESTADO", std::string(uf)},
                                             {"DATAOPCAO", Data(1, 1, 2020)},
                                             {"NOMEIMPOSTO", std::string(nome)},
                                             {"CODIGOIMPOSTO", codigo},
                                             {"VARIACAOIMPOSTO", 0}});
        E().Imposto(codigo, 0, 9, 1);
    };
    {
        SCOPED_TRACE("RO");
        NovoEstado("RO", 65, 1);
        ValoresST({{true, 11469, "RO", 10}, {true, 11403, "RO", 4}, {true, 11469, "SP", 6}, {true, 11403, "SP", 2}});
        debito(1, 65, 1, 20, Data(9, 2, 2024), "FI-ICMSROSITAFE");
        debito(2, 65, 1, 0, Data(9, 3, 2024), "FI-ICMSROSITAFE");
        debito(3, 46, 1, 99, Data(9, 2, 2024), "FI-ICMSROSITAFE");
        debito(4, 65, 1, 77, Data(9, 2, 2024), "FI-OUTRA");
        E().Complemento(false, 2, 1, Data(15, 1, 2024), 28406, 5);
        // The complementary values of 28406 are MG's E210 adjustment too, whatever the establishment's state.
        EXPECT_EQ(E200E250(), (std::vector<std::string>{
                                  "|E200|MG|01012024|31012024|",
                                  "|E200|RO|01012024|31012024|",
                                  "|E250|002|20|01012024|65|||||022024|",
                                  "|E250|005|15|01012024|3152|||||032024|",
                                  "|E250|999|4|01012024|65|||||032024|",
                                  "|E200|SP|01012024|31012024|",
                                  "|E250|005|6|01012024|3152|||||012024|",
                                  "|E250|999|2|15012024|100099|||||012024|",
                              }));
    }
    {
        SCOPED_TRACE("MG");
        NovoEstado("MG", 66, 2);
        ValoresST({{true, 11469, "MG", 10}, {true, 11403, "MG", 4}, {true, 11469, "SP", 6}, {true, 11403, "SP", 2}});
        debito(1, 313, 7, 30, Data(9, 2, 2024), "FI-ICMSMGDAPI");
        debito(2, 220, 4, -5, Data(9, 2, 2024), "FI-ICMSMGDAPI");
        debito(3, 66, 2, 50, Data(9, 2, 2024), "FI-ICMSMGDAPI");
        debito(4, 46, 1, 99, Data(9, 2, 2024), "FI-ICMSMGDAPI");
        TotalST(1011, "MG", 8);
        E().Complemento(false, 2, 1, Data(15, 1, 2024), 28406, 2);
        OutraST(28427, "MG", 3);
        EXPECT_EQ(E200E250(), (std::vector<std::string>{
                                  "|E200|MG|01012024|31012024|",
                                  "|E250|001|30|01012024|3137|||||012024|",
                                  // The file has no signed values: the debit of -5 less the 1011 total.
                                  "|E250|002|13|01012024|662|||||012024|",
                                  "|E250|002|42|01012024|662|||||012024|",
                                  "|E250|001|3|01012024|2154|||||012024|",
                                  "|E250|001|12|01012024|3152|||||012024|",
                                  "|E250|999|4|15012024|100099|||||012024|",
                                  "|E200|SP|01012024|31012024|",
                                  "|E250|001|6|01012024|3152|||||012024|",
                                  "|E250|999|2|15012024|100099|||||012024|",
                              }));
    }
    {
        SCOPED_TRACE("MT");
        NovoEstado("MT", 67, 0);
        nomeado("MT", "FECEP", 68);
        ValoresST({{true, 11402, "MT", 100},
                   {true, 11404, "MT", 10},
                   {true, 11403, "MT", 7},
                   {true, 11474, "MT", 4},
                   {true, 11402, "SP", 20}});
        TotalST(1013, "MT", 30);
        TotalST(36671, "MT", 5);
        TotalST(1075, "MT", 2);
        TotalST(65095, "MT", 9);
        EXPECT_EQ(E200E250(), (std::vector<std::string>{
                                  "|E200|MT|01012024|31012024|",
                                  "|E250|001|4|09022024|67|||||012024|",
                                  "|E250|002|60|09022024|67|||||012024|",
                                  "|E250|999|7|09022024|67|||||012024|",
                                  "|E250|999|9|09022024|67|||||012024|",
                                  "|E250|002|23|09022024|67|||||012024|",
                                  "|E250|006|5|09022024|68|||||012024|",
                                  "|E200|SP|01012024|31012024|",
                                  "|E250|002|20|09022024|67|||||012024|",
                              }));
    }
    {
        SCOPED_TRACE("MS");
        NovoEstado("MS", 1234, 0);
        nomeado("MS", "FECOMP", 69);
        ValoresST({{true, 11403, "MS", 7}, {true, 11402, "GO", 3}});
        for (const auto& [op, valor] :
             std::vector<std::pair<int, double>>{{50840, 11}, {50842, 12}, {50843, 13}, {50845, 1}})
            E().Total("TOTALICMSMS", jan, op, valor);
        TotalST(1013, "MS", 30);
        TotalST(36671, "MS", 5);
        EXPECT_EQ(E200E250(), (std::vector<std::string>{
                                  "|E200|GO|01012024|31012024|",
                                  "|E200|MS|01012024|31012024|",
                                  "|E250|002|25|09022024|123|||||012024|",
                                  "|E250|006|5|09022024|069|||||012024|",
                                  "|E250|001|14|09022024|123|||||012024|",
                                  "|E250|003|12|09022024|123|||||012024|",
                                  "|E250|002|11|09022024|123|||||012024|",
                                  "|E250|999|7|09022024|1414|||||012024|",
                              }));
    }
    {
        SCOPED_TRACE("GO");
        NovoEstado("GO", 70, 0);
        ValoresST({{true, 11402, "GO", 1}, {true, 11402, "SP", 5}});
        for (const auto& [op, valor] : std::vector<std::pair<int, double>>{
                 {40580, 20}, {40585, 5}, {40595, 7}, {40600, 3}, {40575, 99}, {40590, 98}})
            E().Total("TOTALICMS", jan, op, valor);
        EXPECT_EQ(E200E250(), (std::vector<std::string>{
                                  "|E200|GO|01012024|31012024|",
                                  "|E250|001|15|09022024|70|||||012024|",
                                  "|E250|002|10|09022024|70|||||012024|",
                                  "|E200|SP|01012024|31012024|",
                              }));
    }
    {
        SCOPED_TRACE("RJ");
        NovoEstado("RJ", 72, 0);
        F().Linha("IMPOSTO", {{"CODIGOIMPOSTO", 73},
                              {"VARIACAOIMPOSTO", 0},
                              {"DESCRIMPOSTO", std::string("ST")},
                              {"CODIGOIMPOSTODCTF", std::string("1234")}});
        Conn().Executar("update OPCAOICMS set CODIGOIMPOSTOSUBTRIBUT = 73");
        ValoresST({{true, 11402, "RJ", 50}, {true, 11403, "RJ", 7}, {true, 11403, "SP", 3}});
        EXPECT_EQ(E200E250(true), (std::vector<std::string>{
                                      "|E200|RJ|01012024|31012024|",
                                      "|E210|1|0|0|0|0|0|57|0|0|57|0|57|0|0|",
                                      "|E250|002|57|10012024|001234|||||012024|",
                                      "|E250|999|7|10012024|001234|||||012024|",
                                      "|E200|SP|01012024|31012024|",
                                      "|E210|1|0|0|0|0|0|3|0|0|3|0|3|0|0|",
                                      "|E250|999|3|15012024|100099|||||012024|",
                                  }));
    }
    {
        SCOPED_TRACE("RR");
        NovoEstado("RR", 76, 0);
        Conn().Executar("update OPCAOICMS set CODIGOIMPOSTO = 75, VARIACAOIMPOSTO = 0");
        for (int imposto : {75, 4025, 5025, 3025})
            E().Imposto(imposto, 0, 9, 1);
        ValoresST({{true, 11701, "RR", 50},
                   {false, 11700, "RR", 10},
                   {true, 11702, "SP", 4},
                   {true, 11403, "SP", 1},
                   {true, 11403, "RR", 2}}); // the 11403 values give each state its E210
        OutraST(11700, "RR", 5);
        TotalST(1013, "RR", 30);
        EXPECT_EQ(E200E250(), (std::vector<std::string>{
                                  "|E200|RR|01012024|31012024|",
                                  "|E250|001|15|09022024|4025|||||012024|",
                                  "|E250|001|50|09022024|5025|||||012024|",
                                  "|E250|002|30|09022024|75|||||012024|",
                                  "|E200|SP|01012024|31012024|",
                                  "|E250|001|4|09022024|3025|||||012024|",
                              }));
    }
    {
        SCOPED_TRACE("DF");
        NovoEstado("DF", 74, 0);
        ValoresST({{true, 11402, "DF", 50}, {true, 11402, "SP", 5}});
        TotalST(1013, "DF", 20);
        TotalST(1013, "SP", 99);
        E().Operacao(11910, "OUTRA ST").Ajuste(11910, 3, "DF", "020001").Ajuste(11910, 3, "SP", "020001");
        OutraST(11910, "SP", 6);
        E().Complemento(false, 2, 1, Data(15, 1, 2024), 102410, 4);
        // DF's complements of 102410 are débitos especiais of its E210: its rows take "001".
        EXPECT_EQ(E200E250(), (std::vector<std::string>{
                                  "|E200|DF|01012024|31012024|",
                                  "|E250|001|20|09022024|74|||||012024|",
                                  "|E250|001|4|09022024|74|||||012024|",
                                  "|E200|SP|01012024|31012024|",
                                  "|E250|002|6|09022024|1558|||||012024|",
                                  "|E250|002|4|09022024|74|||||012024|",
                              }));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEObrigacoesST, KDOX_DB_DRIVERS);

} // namespace
