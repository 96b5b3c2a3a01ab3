// Block E of the states whose E110 or E111 reads sources of its own besides the totals (RJ, MG, RN, SC, PB, RO,
// SP, DF): the state's totals codes, its complements by field, its E111 rows and the E110 totals they feed.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/SQLRotinas.h"

namespace kdox::teste {
namespace {

class BlocoEEstadosE110 : public BlocoETeste {
protected:
    void Estado(const std::string& uf) { Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(uf)}); }

    // Runs the block for March 2024 in state `uf` and compares its E110, E111 and E112 lines.
    void Conferir(const std::string& uf, const std::vector<std::string>& e110, const std::vector<std::string>& e111,
                  const std::vector<std::string>& e112) {
        Estado(uf);
        auto e = RodarE(Data(1, 3, 2024));
        const auto linhas = Linhas(*e, Data(1, 3, 2024));
        EXPECT_EQ(LinhasDe(linhas, "E110"), e110);
        EXPECT_EQ(LinhasDe(linhas, "E111"), e111);
        EXPECT_EQ(LinhasDe(linhas, "E112"), e112);
    }

    // An other ICMS operation of establishment 1 reported under the SPED operation `sped`.
    void OutraICMS(ks::TDateTime data, int seq, int operacao, int sped, double valor, const std::string& processo,
                   const std::string& observacao = "OBS") {
        F().Linha("OUTRAOPERACAOICMS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATALCTOFIS", data},
                                        {"SEQ", seq},
                                        {"CODIGOOPERACAOFIS", operacao},
                                        {"CODIGOOPERACAOFISSPED", sped},
                                        {"OBSERVOUTRAOPERACAOFIS", observacao},
                                        {"VALOROUTRAOPERACAOFIS", Num(valor)},
                                        {"NUMEROPROCESSO", processo}});
    }
};

// Each state's totals feed its own fields and its complements are summed by field over entries and exits; the
// generic codes of other states count for nothing here.
TEST_P(BlocoEEstadosE110, E110DosTotaisEComplementos) {
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    F().Lancamento({.saida = true, .chave = 2, .data = Data(6, 3, 2024)});
    // RJ reads a complement only when its operation has an adjustment row in force on the entry's date; two rows
    // in force still count the complement once.
    E().Ajuste(31600, 1, "RJ", "000001")
        .Ajuste(31600, 7, "RJ", "000002")
        .Ajuste(31900, 1, "RJ", "000003")
        .Ajuste(79555, 1, "RJ", "000004")
        .Ajuste(31905, 1, "RJ", "000005", Data(1, 1, 2000), Data(31, 12, 2023));
    struct Complemento {
        bool saida;
        int operacao;
        double valor;
    };
    struct Caso {
        const char* uf;
        std::vector<std::pair<int, double>> totais;
        std::vector<Complemento> complementos;
        const char* e110;
    };
    const Caso casos[] = {
        {"RJ",
         {{31750, 1000}, {31754, 300}, {31758, 100}, {31015, 10}, {31882, 20}, {31628, 5}, {1598, 999}},
         {{false, 31600, 3}, {true, 31900, 7}, {false, 79555, 4}, {false, 31905, 50}},
         "|E110|1000|14|0|0|300|27|0|0|100|587|0|587|0|8|"},
        {"MG",
         {{23265, 500}, {23235, 200}, {23230, 50}, {1598, 999}},
         {{false, 28225, 6}, {true, 28150, 9}, {true, 28084, 2}, {false, 28415, 3}, {true, 99999, 70}},
         "|E110|500|6|0|0|200|9|0|0|50|247|3|244|0|2|"},
        {"RN",
         {{19210, 400}, {19230, 100}},
         {{false, 20050, 5}, {true, 20050, 5}, {true, 20000, 4}, {false, 20130, 1}},
         "|E110|400|10|0|0|100|4|0|0|0|306|0|306|0|1|"},
        // More credits than debits: the balance is carried over and nothing is due.
        {"RN",
         {{19210, 400}, {19230, 500}},
         {{false, 20050, 10}, {true, 20000, 4}},
         "|E110|400|10|0|0|500|4|0|0|0|0|0|0|94|0|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        Estado(c.uf);
        Conn().Executar("delete from TOTALICMS");
        Conn().Executar("delete from LCTOFISENTCOMPL");
        Conn().Executar("delete from LCTOFISSAICOMPL");
        int seq = 0;
        for (const auto& [op, valor] : c.totais)
            E().Total("TOTALICMS", Data(1, 3, 2024), op, valor, ++seq);
        for (const auto& k : c.complementos)
            E().Complemento(k.saida, k.saida ? 2 : 1, ++seq, Data(k.saida ? 6 : 5, 3, 2024), k.operacao, k.valor);
        auto e = RodarE(Data(1, 3, 2024));
        const auto linhas = Linhas(*e, Data(1, 3, 2024));
        EXPECT_EQ(LinhasDe(linhas, "E110"), std::vector<std::string>{c.e110});
        EXPECT_TRUE(LinhasDe(linhas, "E111").empty());
    }
}

// RJ's entries are written one by one with their E112; up to March 2026 the FOT is reported from its total and an
// entry coded RJ050019 is left out, from April 2026 the entry is written and the total is not.
TEST_P(BlocoEEstadosE110, E111DoRJ) {
    Estado("RJ");
    E().Operacao(910, "DEBITO").Operacao(911, "FOT");
    E().Ajuste(910, 2, "RJ", "000001").Ajuste(911, 2, "RJ", "050019");
    struct Caso {
        ks::TDateTime inicio;
        double fot;
        std::vector<std::string> e110, e111, e112;
    };
    const Caso casos[] = {
        {Data(1, 3, 2026),
         150,
         {"|E110|0|0|20|0|0|0|0|0|0|20|0|20|0|150|"},
         {"|E111|RJ000001|OBS|20|", "|E111|RJ050019|FOT a Recolher 03/2026|150|"},
         {"|E112||55||||"}},
        {Data(1, 3, 2026), 0, {"|E110|0|0|20|0|0|0|0|0|0|20|0|20|0|0|"}, {"|E111|RJ000001|OBS|20|"}, {"|E112||55||||"}},
        {Data(1, 4, 2026),
         150,
         {"|E110|0|0|20|0|0|0|0|0|0|20|0|20|0|30|"},
         {"|E111|RJ000001|OBS|20|", "|E111|RJ050019|OBS|30|"},
         {"|E112||55||||"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString() + " " + std::to_string(c.fot));
        Conn().Executar("delete from TOTALICMS");
        Conn().Executar("delete from OUTRAOPERACAOICMS");
        E().Total("TOTALICMS", c.inicio, 79549, c.fot);
        OutraICMS(c.inicio.IncDay(4), 1, 900, 910, 20, "55");
        OutraICMS(c.inicio.IncDay(5), 2, 901, 911, 30, "");
        OutraICMS(c.inicio.IncDay(6), 3, 900, 910, -5, "66"); // not above zero: neither E111 nor E112
        auto e = RodarE(c.inicio);
        const auto linhas = Linhas(*e, c.inicio);
        EXPECT_EQ(LinhasDe(linhas, "E110"), c.e110);
        EXPECT_EQ(LinhasDe(linhas, "E111"), c.e111);
        EXPECT_EQ(LinhasDe(linhas, "E112"), c.e112);
    }
}

// MG writes E112 only for the SPED operations of its list, then its E111 totals coded by their adjustment; RN
// writes E112 for every entry with process data. The E111 codes feed the E110 totals they name.
TEST_P(BlocoEEstadosE110, E111DeMGERN) {
    E().Operacao(920, "CREDITO").Operacao(921, "DEBITO").Operacao(930, "ESTORNO");
    E().Ajuste(920, 2, "MG", "020001").Ajuste(921, 2, "MG", "000002").Ajuste(930, 2, "RN", "030001");
    E().Ajuste(23147, 2, "MG", "010003");
    F().Linha("LISTAOPERACAOFIS", {{"NOMELISTA", "LstOperE112MG"}, {"CODIGOOPERACAOFIS", 920}});
    OutraICMS(Data(10, 3, 2024), 1, 800, 920, 12, "77");
    OutraICMS(Data(10, 3, 2024), 2, 801, 921, 8, "88");
    OutraICMS(Data(11, 3, 2024), 3, 802, 930, 5, "9");
    E().Total("TOTALICMS", Data(1, 3, 2024), 23147, 40, 1).Total("TOTALICMS", Data(1, 3, 2024), 23163, 0, 2);
    struct Caso {
        const char* uf;
        std::vector<std::string> e110, e111, e112;
    };
    const Caso casos[] = {
        {"MG",
         {"|E110|0|0|8|40|0|0|12|0|0|36|0|36|0|0|"},
         {"|E111|MG020001|OBS|12|", "|E111|MG000002|OBS|8|", "|E111|MG010003||40|"},
         {"|E112||77||||"}},
        {"RN", {"|E110|0|0|0|0|0|0|0|5|0|0|0|0|5|0|"}, {"|E111|RN030001|OBS|5|"}, {"|E112||9||||"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        Conferir(c.uf, c.e110, c.e111, c.e112);
    }
}

// SC's ICMS option in force from 2020: its apuração regime and the taxes of the ICMS and the DIFAL.
void OpcaoSC(TFixtureEFD& f, int regime, int difal, int tipoEstabelecimento = 0) {
    f.Linha("OPCAOICMSSC", {{"CODIGOEMPRESA", 1},
                            {"CODIGOESTAB", 1},
                            {"DATAOPCAO", Data(1, 1, 2020)},
                            {"CODIGOIMPOSTOICMS", 46},
                            {"CODIGOIMPOSTODIFA", difal},
                            {"REGIMEAPURACAO", regime},
                            {"CONSOLIDACAOAUTOMATICA", 0},
                            {"TIPOESTABELECIMENTO", tipoEstabelecimento}});
}

// SC takes its debits and credits from the totals of its regime and its complements by adjustment type: 571 is an
// adjustment of debits when the DIFAL is booked under the ICMS tax, a débito especial otherwise; the codes of the
// fiscal module's lists count as the lists say. Without totals the row stays as loaded.
TEST_P(BlocoEEstadosE110, E110DeSC) {
    Estado("SC");
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    for (const auto& [op, tipo] : std::vector<std::pair<int, int>>{
             {571, 1}, {574, 1}, {660, 1}, {15195, 1}, {140050, 1}, {57360, 6}, {122610, 13}, {99999, 1}})
        E().Operacao(op, "OP").Ajuste(op, tipo, "SC", "000001");
    for (int op : {57360, 122610})
        F().Linha("LISTAOPERACAOFIS", {{"NOMELISTA", "LstSPED_FIS_SC_E111_5_3"}, {"CODIGOOPERACAOFIS", op}});
    int seq = 0;
    for (const auto& [op, valor] : std::vector<std::pair<int, double>>{
             {571, 5}, {574, 6}, {660, 2}, {15195, 3}, {140050, 7}, {57360, 4}, {122610, 1}, {99999, 50}})
        E().Complemento(false, 1, ++seq, Data(5, 3, 2024), op, valor);
    struct Caso {
        int regime, difal;
        bool comTotais;
        const char* e110;
    };
    const Caso casos[] = {
        {0, 47, true, "|E110|1000|6|0|0|300|12|0|0|100|594|3|591|0|7|"},
        {3, 46, true, "|E110|800|11|0|0|200|12|0|0|0|599|3|596|0|2|"},
        {0, 47, false, "|E110|0|6|0|0|0|12|0|0|0|0|3|0|0|7|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.regime) + (c.comTotais ? " com totais" : " sem totais"));
        Conn().Executar("delete from OPCAOICMSSC");
        Conn().Executar("delete from TOTALICMS");
        OpcaoSC(F(), c.regime, c.difal);
        int s = 0;
        if (c.comTotais)
            for (const auto& [op, valor] :
                 std::vector<std::pair<int, double>>{{570, 1000}, {581, 300}, {580, 100}, {877, 800}, {872, 200}})
                E().Total("TOTALICMS", Data(1, 3, 2024), op, valor, ++s);
        auto e = RodarE(Data(1, 3, 2024));
        const auto linhas = Linhas(*e, Data(1, 3, 2024));
        EXPECT_EQ(LinhasDe(linhas, "E110"), std::vector<std::string>{c.e110});
    }
}

// SC's E111 rows in their order: other debits marked for the EFD (660 recoded), the confrontation of values of
// regime 3, the totals its option reports, and the other operations with the description and code their
// operation and origin give; each feeds the E110 total its code names.
TEST_P(BlocoEEstadosE110, E111DeSC) {
    Estado("SC");
    OpcaoSC(F(), 3, 47, 2);
    E().Operacao(660, "OUTRO DEBITO").Operacao(57040, "TOTAL 57040").Operacao(650, "TOTAL 650");
    E().Operacao(632, "TOTAL 632").Operacao(574, "OP 574").Operacao(770, "FUNDOS").Operacao(15014, "DEB ESP");
    E().Ajuste(660, 2, "SC", "000001")
        .Ajuste(57040, 2, "SC", "020003")
        .Ajuste(650, 2, "SC", "000004")
        .Ajuste(632, 2, "SC", "000005")
        .Ajuste(574, 2, "SC", "000010")
        .Ajuste(770, 2, "SC", "000009")
        .Ajuste(15014, 2, "SC", "050001");
    int seq = 0;
    for (const auto& [valor, sped] : std::vector<std::pair<double, const char*>>{{10, "1"}, {99, "0"}})
        F().Linha("TOTALICMSSCOUTRODEB", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"DATALCTOFIS", Data(10, 3, 2024)},
                                          {"SEQ", ++seq},
                                          {"CODIGOOPERACAOFIS", 660},
                                          {"VALORDEBITO", Num(valor)},
                                          {"AJUSTESPED", std::string(sped)}});
    seq = 0;
    for (const auto& [op, valor] : std::vector<std::pair<int, double>>{
             {877, 100}, {648, 1}, {621, 20}, {624, 3}, {625, 4}, {57040, 15}, {650, 8}, {632, 50}})
        E().Total("TOTALICMS", Data(1, 3, 2024), op, valor, ++seq);
    struct Outra {
        int operacao;
        int origem;
        ks::Variant observacao;
        double valor;
        std::string processo;
    };
    const Outra outras[] = {
        {574, 0, ks::Variant(std::string("  ")), 6, ""},
        {770, 2, ks::Variant(std::string("X")), 9, ""},
        {770, 0, ks::Variant(std::string("Y")), 30, ""},
        {15014, 0, ks::Variant(), 11, "P1"},
    };
    seq = 0;
    for (const auto& o : outras)
        F().Linha("OUTRAOPERACAOICMS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATALCTOFIS", Data(12, 3, 2024)},
                                        {"SEQ", ++seq},
                                        {"CODIGOOPERACAOFIS", o.operacao},
                                        {"ORIGEMOPERACAOFIS", o.origem},
                                        {"OBSERVOUTRAOPERACAOFIS", o.observacao},
                                        {"VALOROUTRAOPERACAOFIS", Num(o.valor)},
                                        {"NUMEROPROCESSO", o.processo}});
    auto e = RodarE(Data(1, 3, 2024));
    const auto linhas = Linhas(*e, Data(1, 3, 2024));
    EXPECT_EQ(LinhasDe(linhas, "E111"),
              (std::vector<std::string>{"|E111|SC050002|OUTRO DEBITO|10|", "|E111|SC009999||20|", "|E111|SC029999||7|",
                                        "|E111|SC000004|TOTAL 650|8|", "|E111|SC020003|TOTAL 57040|15|",
                                        "|E111|SC000010|OP 574|6|", "|E111|SC020025|Aplicações ao FUNCULTURAL X|9|",
                                        "|E111|SC050001|Ajuste|11|"}));
    EXPECT_EQ(LinhasDe(linhas, "E112"), std::vector<std::string>{"|E112||P1||||"});
    EXPECT_EQ(LinhasDe(linhas, "E110"), std::vector<std::string>{"|E110|100|0|34|0|0|0|31|0|0|103|0|103|0|21|"});
}

// SC's ICMS due on imports (15241) keeps its adjustment's code unless the ICMS and the DIFAL share one tax; then it
// takes the code the office keeps for it (seeded with the state's published one).
TEST_P(BlocoEEstadosE110, E111DeSC15241) {
    Estado("SC");
    E().Operacao(15241, "ICMS IMPORTACAO").Ajuste(15241, 2, "SC", "050007");
    // Its other operations reach E111 through the fiscal module's SC list.
    F().Linha("LISTAOPERACAOFIS", {{"NOMELISTA", "LstSPED_FIS_SC_E111_5_1_1"}, {"CODIGOOPERACAOFIS", 15241}});
    E().Total("TOTALICMS", Data(1, 3, 2024), 877, 100);
    E().OutraICMS(Data(12, 3, 2024), 1, 15241, 0, 5, "IMP");
    const auto semeado = ks::PegarValorCampo(Conn(), "AJUSTEE111DIFALESTADO", "CODIGOAJUSTE",
                                             "SIGLAESTADO = 'SC' and CODIGOOPERACAOFIS = 15241", {});
    EXPECT_EQ(semeado.AsString(), "70000999");
    auto e111 = [&](int difal) {
        Conn().Executar("delete from OPCAOICMSSC");
        OpcaoSC(F(), 1, difal);
        auto e = RodarE(Data(1, 3, 2024));
        return LinhasDe(Linhas(*e, Data(1, 3, 2024)), "E111");
    };
    // The seeded code makes ten characters with the state, more than COD_AJ_APUR holds: the adjustment keeps its own.
    EXPECT_EQ(e111(46), std::vector<std::string>{"|E111|SC050007|IMP|5|"});
    Conn().Executar("update AJUSTEE111DIFALESTADO set CODIGOAJUSTE = '050099' where CODIGOOPERACAOFIS = 15241");
    for (const auto& [difal, linha] :
         {std::pair{46, "|E111|SC050099|IMP|5|"}, std::pair{47, "|E111|SC050007|IMP|5|"}}) {
        SCOPED_TRACE(difal);
        EXPECT_EQ(e111(difal), std::vector<std::string>{linha});
    }
}

// PB writes an entry once per operation of it that carries a PB code (its own and its SPED operation); RO writes
// its entries by SPED operation with their E112 rows.
TEST_P(BlocoEEstadosE110, E111DePBERO) {
    E().Operacao(940, "PROPRIA").Operacao(941, "SPED").Operacao(950, "RO SPED");
    E().Ajuste(940, 2, "PB", "000001").Ajuste(941, 2, "PB", "020002").Ajuste(950, 2, "RO", "000003");
    F().Linha("OUTRAOPERACAOICMS", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"DATALCTOFIS", Data(10, 3, 2024)},
                                    {"SEQ", 1},
                                    {"CODIGOOPERACAOFIS", 940},
                                    {"CODIGOOPERACAOFISSPED", 941},
                                    {"OBSERVOUTRAOPERACAOFIS", "OBS"},
                                    {"VALOROUTRAOPERACAOFIS", Num(10)}});
    OutraICMS(Data(11, 3, 2024), 2, 800, 950, 7, "P");
    Conn().Executar("update OUTRAOPERACAOICMS set NUMERODOCUMENTO = 'D1' where SEQ = 2");
    OutraICMS(Data(12, 3, 2024), 3, 800, 950, 0, "Q"); // a zero value writes nothing
    struct Caso {
        const char* uf;
        std::vector<std::string> e110, e111, e112;
    };
    const Caso casos[] = {
        {"PB", {"|E110|0|0|10|0|0|0|10|0|0|0|0|0|0|0|"}, {"|E111|PB000001|OBS|10|", "|E111|PB020002|OBS|10|"}, {}},
        {"RO", {"|E110|0|0|7|0|0|0|0|0|0|7|0|7|0|0|"}, {"|E111|RO000003|OBS|7|"}, {"|E112|D1|P||||"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        Conferir(c.uf, c.e110, c.e111, c.e112);
    }
}

// After its entries SP writes its complements merged per code, then its total 17223; DF its totals of Lei 5005
// (described only in the Lei 5005 range of operations) when its option says so, none under regime 1.
TEST_P(BlocoEEstadosE110, E111DosComplementosETotaisDeSPEDF) {
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    F().Lancamento({.saida = true, .chave = 2, .data = Data(6, 3, 2024)});
    E().Operacao(17135, "SP A").Operacao(17140, "SP B").Operacao(17223, "SP T");
    E().Operacao(104325, "LEI 5005").Operacao(38412, "DF A");
    E().Ajuste(17135, 2, "SP", "020007").Ajuste(17140, 2, "SP", "000008").Ajuste(17223, 2, "SP", "010009");
    E().Ajuste(104325, 2, "DF", "000011").Ajuste(38412, 2, "DF", "020012");
    E().Complemento(false, 1, 1, Data(5, 3, 2024), 17135, 3)
        .Complemento(true, 2, 2, Data(6, 3, 2024), 17135, 4)
        .Complemento(false, 1, 3, Data(5, 3, 2024), 17140, 2);
    E().Total("TOTALICMS", Data(1, 3, 2024), 17223, 9, 1)
        .Total("TOTALICMS", Data(1, 3, 2024), 104325, 5, 2)
        .Total("TOTALICMS", Data(1, 3, 2024), 38412, 6, 3);
    struct Caso {
        const char* uf;
        int lei5005, regime;
        std::vector<std::string> e110, e111;
    };
    const Caso casos[] = {
        {"SP",
         0,
         0,
         {"|E110|0|0|2|9|0|0|7|0|0|4|0|4|0|0|"},
         {"|E111|SP000008||2|", "|E111|SP020007||7|", "|E111|SP010009||9|"}},
        {"DF", 1, 0, {"|E110|0|0|5|0|0|0|6|0|0|0|0|0|1|0|"}, {"|E111|DF020012||6|", "|E111|DF000011|LEI 5005|5|"}},
        {"DF", 0, 1, {"|E110|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.lei5005));
        Estado(c.uf);
        Conn().Executar("delete from OPCAOICMSDF");
        F().Linha("OPCAOICMSDF", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"DATAOPCAO", Data(1, 1, 2020)},
                                  {"REGIMEAPURACAO", c.regime},
                                  {"LEI5005", c.lei5005}});
        auto e = RodarE(Data(1, 3, 2024));
        const auto linhas = Linhas(*e, Data(1, 3, 2024));
        EXPECT_EQ(LinhasDe(linhas, "E110"), c.e110);
        EXPECT_EQ(LinhasDe(linhas, "E111"), c.e111);
    }
}

// MA merges its entries per code and observation and its complements per code (with the entries of an empty
// observation); BA merges its totals and entries per code, and an entry of 30410 repeating its code's total is
// that total again while another value is a row of its own.
TEST_P(BlocoEEstadosE110, E111AgrupadoDeMAEBA) {
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    E().Operacao(960, "MA").Operacao(26330, "MA COMPL").Operacao(30410, "BA T").Operacao(970, "BA");
    E().Ajuste(960, 2, "MA", "020001").Ajuste(26330, 2, "MA", "020001");
    E().Ajuste(30410, 2, "BA", "000005").Ajuste(970, 2, "BA", "020006");
    E().Complemento(false, 1, 1, Data(5, 3, 2024), 26330, 4);
    struct Outra {
        int sped;
        double valor;
        const char* obs;
    };
    const Outra outras[] = {{960, 5, "A"},    {960, 3, "A"},   {960, 2, ""},
                            {30410, 20, "X"}, {30410, 7, "Y"}, {970, 3, "Z"}};
    int seq = 0;
    for (const auto& o : outras)
        OutraICMS(Data(10, 3, 2024), ++seq, 800, o.sped, o.valor, "", o.obs);
    E().Total("TOTALICMS", Data(1, 3, 2024), 30050, 100, 1).Total("TOTALICMS", Data(1, 3, 2024), 30410, 20, 2);
    struct Caso {
        const char* uf;
        std::vector<std::string> e110, e111;
    };
    const Caso casos[] = {
        {"MA", {"|E110|0|0|0|0|0|0|14|0|0|0|0|0|14|0|"}, {"|E111|MA020001||6|", "|E111|MA020001|A|8|"}},
        {"BA",
         {"|E110|100|0|27|0|0|0|3|0|0|124|0|124|0|0|"},
         {"|E111|BA000005|BA T|20|", "|E111|BA000005|Y|7|", "|E111|BA020006|Z|3|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        Conferir(c.uf, c.e110, c.e111, {});
    }
}

// MT's adjustments of debits leave out, total by total, its other operations of 29788 reported under 34143; SE
// reports its balances as its apuração computed them, its E111 rows adding only to the totals.
TEST_P(BlocoEEstadosE110, E110DeMTESE) {
    E().Operacao(980, "SE").Ajuste(980, 2, "SE", "000001");
    OutraICMS(Data(10, 3, 2024), 1, 29788, 34143, 20, "");
    OutraICMS(Data(10, 3, 2024), 2, 980, 980, 9, "");
    struct Caso {
        const char* uf;
        std::vector<std::pair<int, double>> totais;
        std::vector<std::string> e110, e111;
    };
    const Caso casos[] = {
        {"MT",
         {{29700, 500}, {29715, 100}, {29450, 100}, {29788, 50}},
         {"|E110|500|110|0|0|100|0|0|0|0|510|0|510|0|0|"},
         {}},
        {"MT", {}, {"|E110|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"}, {}},
        {"SE",
         {{61700, 300}, {61740, 100}, {61800, 200}, {61815, 150}, {61820, 7}, {61595, 4}},
         {"|E110|300|0|9|0|100|0|0|0|0|200|0|150|7|4|"},
         {"|E111|SE000001|OBS|9|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        Conn().Executar("delete from TOTALICMS");
        int seq = 0;
        for (const auto& [op, valor] : c.totais)
            E().Total("TOTALICMS", Data(1, 3, 2024), op, valor, ++seq);
        Conferir(c.uf, c.e110, c.e111, {});
    }
}

// GO merges its entries and complements per code, each date of operation 39792 apart, and writes them in the order
// their codes appeared, with the E112 of the operations its list names.
TEST_P(BlocoEEstadosE110, E111DeGO) {
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    E().Operacao(990, "GO").Operacao(39792, "GO DATA").Operacao(39063, "GO COMPL");
    E().Ajuste(990, 2, "GO", "020001").Ajuste(39792, 2, "GO", "000002").Ajuste(39063, 2, "GO", "020001");
    F().Linha("LISTAOPERACAOFIS", {{"NOMELISTA", "LstOperE112GO"}, {"CODIGOOPERACAOFIS", 990}});
    OutraICMS(Data(10, 3, 2024), 1, 990, 990, 5, "P", "A");
    OutraICMS(Data(11, 3, 2024), 2, 990, 990, 3, "", "A2");
    OutraICMS(Data(10, 3, 2024), 3, 39792, 39792, 4, "", "B");
    OutraICMS(Data(10, 3, 2024), 4, 39792, 39792, 3, "", "B");
    OutraICMS(Data(12, 3, 2024), 5, 39792, 39792, 6, "", "B");
    E().Complemento(false, 1, 1, Data(5, 3, 2024), 39063, 2);
    Conferir("GO", {"|E110|0|0|13|0|0|0|10|0|0|3|0|3|0|0|"},
             {"|E111|GO020001|A|10|", "|E111|GO000002|B|7|", "|E111|GO000002|B|6|"}, {"|E112||P||||"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEEstadosE110, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
