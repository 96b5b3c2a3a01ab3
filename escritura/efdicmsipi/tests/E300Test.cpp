// Registers E300 to E316 (the DIFAL/FCP apuração per state) on every driver: the block E step is run for one state
// and month, and the registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxSPEDFisV1bE300Estados.h"
#include "escritura/efdicmsipi/tests/E300TestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TDatasetsE300;

const std::string kZeros10 = "0|0|0|0|0|0|0|0|0|0|";

class E300 : public E300Teste {};

// The registers exist from 2016; the E310 of 2016 carries 12 values from the earlier tables, from 2017 it carries
// DIFAL and FCP apart (20 values), here from the new tables. The own state always closes the list when the first
// totals row has a value.
TEST_P(E300, LeiautePorData) {
    Total("TOTALSUBTRIBUT", "BA", 65020, 100, Data(1, 12, 2015));
    for (int mes : {3})
        for (auto [op, v] : {std::pair{65020, 100.0}, {65050, 30.0}, {65055, 70.0}})
            Total("TOTALSUBTRIBUT", "BA", op, v, Data(1, mes, 2016));
    for (auto [op, v] : {std::pair{100005, 100.0}, {100030, 30.0}, {100035, 70.0}})
        Total("TOTALDIFALFCP", "BA", op, v, Data(1, 3, 2017));

    struct Caso {
        ks::TDateTime inicio;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {Data(1, 12, 2015), {}},
        {Data(1, 3, 2016),
         {"|E300|BA|01032016|31032016|", "|E310|1|0|100|0|0|0|0|0|0|30|70|0|0|", "|E300|SP|01032016|31032016|",
          "|E310|0|0|0|0|0|0|0|0|0|0|0|0|0|"}},
        {Data(1, 3, 2017),
         {"|E300|BA|01032017|31032017|", "|E310|1|0|100|0|0|0|0|30|70|0|0|" + kZeros10, "|E300|SP|01032017|31032017|",
          "|E310|0|0|0|0|0|0|0|0|0|0|0|" + kZeros10}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        EXPECT_EQ(Gerar("SP", c.inicio), c.linhas);
    }
}

// Before 2016 the step leaves the datasets as they are (E310 keeps the layout it had).
TEST_P(E300, AntesDe2016NadaMuda) {
    Total("TOTALSUBTRIBUT", "BA", 65020, 100, Data(1, 12, 2015));
    TDatasetsE300 ds = kdox::CriarDatasetsE300(11);
    kdox::PopularCdsE300(Conn(), "SP", kdox::TParamsE300::Create(1, 1, Data(31, 12, 2015), Data(31, 12, 2015), 10), ds);
    EXPECT_EQ(ds.E300->RecordCount(), 0);
    EXPECT_NE(ds.E310->FindField("VL_RECOL_FCP"), nullptr);
}

// The module keeps its datasets between runs: each run rebuilds them for its own layout and starts them empty.
TEST_P(E300, MesmosDatasetsACadaLeiaute) {
    Total("TOTALSUBTRIBUT", "BA", 65020, 100, Data(1, 3, 2016));
    Total("TOTALDIFALFCP", "BA", 100005, 100, Data(1, 3, 2017));
    TDatasetsE300 ds = kdox::CriarDatasetsE300(11);
    const std::pair<ks::TDateTime, std::string> casos[] = {
        {Data(1, 3, 2016), "|E310|1|0|100|0|0|0|0|0|0|0|0|0|0|"},
        {Data(1, 3, 2017), "|E310|1|0|100|0|0|0|0|0|0|0|0|" + kZeros10},
        {Data(1, 3, 2016), "|E310|1|0|100|0|0|0|0|0|0|0|0|0|0|"},
    };
    for (const auto& [inicio, e310] : casos) {
        SCOPED_TRACE(inicio.ToString());
        const int32_t versao = kdox::VersaoSPEDPorData(inicio);
        kdox::PopularCdsE300(Conn(), "SP", kdox::TParamsE300::Create(1, 1, inicio, inicio.EndOfMonth(), versao), ds);
        const auto linhas = LinhasDe(Linhas(ds, inicio), "E310");
        ASSERT_EQ(linhas.size(), 2u);
        EXPECT_EQ(linhas[0], e310);
        EXPECT_EQ(ds.E300->RecordCount(), 2);
    }
}

// Nothing to report: no totals, no other operation, no registration.
TEST_P(E300, PeriodoSemDados) {
    auto ds = Rodar("SP", Data(1, 3, 2024));
    for (const auto& d : {ds.E300, ds.E310, ds.E311, ds.E312, ds.E313, ds.E316})
        EXPECT_EQ(d->RecordCount(), 0) << d->Name();
}

// A first totals row of value 0 does not bring in the own state; a registered state without totals gets an E310
// without movement and nothing to pay.
TEST_P(E300, UFPropriaEInscritaSemTotais) {
    Total("TOTALDIFALFCP", "BA", 100000, 0, Data(1, 3, 2024));
    Inscricao("PE");
    EXPECT_EQ(Gerar("SP", Data(1, 3, 2024)),
              (std::vector<std::string>{"|E300|BA|01032024|31032024|", "|E310|1|0|0|0|0|0|0|0|0|0|0|" + kZeros10,
                                        "|E300|PE|01032024|31032024|", "|E310|0|0|0|0|0|0|0|0|0|0|0|" + kZeros10}));
}

// The earlier apuração in the E310 of 2017: the amounts to pay follow from the state's balances once all its rows
// are in, whatever their order; an FCP debit reaches the FCP to pay. 65075 counts only in the 2016 layout.
TEST_P(E300, SaldosApuracaoAnterior) {
    NovaApuracaoDesde(Data(1, 1, 2030));
    struct Caso {
        ks::TDateTime inicio;
        std::vector<std::pair<int, double>> totais;
        std::string e310;
    };
    const Caso casos[] = {
        {Data(1, 3, 2017), {{65020, 100}, {65050, 30}, {65045, 80}}, "|E310|1|0|100|0|0|0|80|30|50|0|0|" + kZeros10},
        {Data(1, 3, 2018), {{65005, 40}, {65010, 10}}, "|E310|1|0|0|0|0|0|0|0|0|0|0|0|40|0|10|0|30|0|30|0|0|"},
        {Data(1, 3, 2019), {{65075, 25}, {65020, 5}}, "|E310|1|0|5|0|0|0|0|0|0|0|0|" + kZeros10},
        {Data(1, 3, 2016), {{65075, 25}, {65020, 5}}, "|E310|1|0|5|0|0|0|0|0|25|0|0|0|0|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        for (auto [op, v] : c.totais)
            Total("TOTALSUBTRIBUT", "AL", op, v, c.inicio);
        const auto linhas = Gerar("SP", c.inicio);
        ASSERT_GE(linhas.size(), 2u);
        EXPECT_EQ(linhas[1], c.e310);
    }
}

// Adjustments of the new apuração: one E311 per other operation, keyed to its E312 (process) and E313 (documents);
// a blank origin still makes an E312, a blank complement does not; the own state's totals with an adjustment code
// give E311 rows without children. A code of another state for the same operation does not repeat the adjustment.
TEST_P(E300, AjustesNovaApuracao) {
    const auto ini = Data(1, 3, 2024);
    Total("TOTALDIFALFCP", "BA", 100005, 100, ini);
    Total("TOTALDIFALFCP", "SP", 100010, 20, ini);
    OperacaoFis(100010, "Outros débitos");
    Ajuste(100010, "SP", "020005");
    Ajuste(100110, "BA;PE", "020001");
    Ajuste(100110, "MG", "029999");
    OutraOpe({.seq = 1, .valor = 15.5, .numProc = "123", .origem = "1", .descr = "Proc"});
    OutraOpe({.seq = 2, .sped = "BA120002", .valor = 4, .origem = " "});
    OutraOpe({.seq = 3, .valor = 1, .complemento = " "});
    F().Produto({.codigo = 10, .referencia = "P10"});
    InserirLinha(Conn(), "INFADICDIFALFCP",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CODIGOOPERACAOFIS", 100110},
                  {"DATALCTOFIS", Data(10, 3, 2024)},
                  {"SEQ", 1},
                  {"SEQINFADIC", 1},
                  {"CODIGOPESSOA", 100},
                  {"CODIGOMODELO", "55"},
                  {"SERIE", "1"},
                  {"NUMERONF", 123},
                  {"DATADOCUMENTO", Data(5, 3, 2024)},
                  {"CODIGOPRODUTO", 10},
                  {"VALORAJUSTE", Num(15.5)},
                  {"CHAVENFE", "35240311222333000181550010000001231000001230"}});

    EXPECT_EQ(Gerar("SP", ini),
              (std::vector<std::string>{
                  "|E300|BA|01032024|31032024|",
                  "|E310|1|0|100|0|0|0|0|0|0|0|0|" + kZeros10,
                  "|E311|BA020001||15,5|",
                  "|E312||123|1|Proc||",
                  "|E313|100|55|1||123|35240311222333000181550010000001231000001230|05032024|P10|15,5|",
                  "|E311|BA020001||1|",
                  "|E311|BA120002||4|",
                  "|E312||||||",
                  "|E300|SP|01032024|31032024|",
                  "|E310|1|0|0|20|0|0|0|0|0|0|0|" + kZeros10,
                  "|E311|SP020005|Outros débitos|20|",
              }));
}

// The earlier apuração has no E312 or E313; its E311 key has no sequence and its code falls back to state and
// adjustment code when the operation names no SPED code.
TEST_P(E300, AjustesApuracaoAnterior) {
    NovaApuracaoDesde(Data(1, 1, 2030));
    const auto ini = Data(1, 3, 2018);
    Total("TOTALSUBTRIBUT", "BA", 65020, 100, ini);
    Ajuste(65110, "BA", "020001");
    OutraOpeST(65110, Data(10, 3, 2018), 1, "BA", 6, "Obs A");
    OutraOpeST(65110, Data(11, 3, 2018), 2, "BA", 4, "Obs A");
    OutraOpeST(65110, Data(12, 3, 2018), 3, "BA", 2, "Obs B", "BA120002");
    auto ds = Rodar("SP", ini);
    EXPECT_EQ(Linhas(ds, ini),
              (std::vector<std::string>{"|E300|BA|01032018|31032018|", "|E310|1|0|100|0|0|0|0|0|0|0|0|" + kZeros10,
                                        "|E311|BA020001|Obs A|10|", "|E311|BA120002|Obs B|2|",
                                        "|E300|SP|01032018|31032018|", "|E310|0|0|0|0|0|0|0|0|0|0|0|" + kZeros10}));
    std::vector<std::string> chaves;
    for (ds.E311->First(); !ds.E311->Eof(); ds.E311->Next())
        chaves.push_back(ds.E311->FieldByName("CHAVE").AsString());
    EXPECT_EQ(chaves, (std::vector<std::string>{"65110", "65110BA120002"}));
}

// What to pay: a registered state by its registration (revenue code and day), falling back to the own tax options
// for the FCP when the registration names only the DIFAL; the own state by the tax options, due on the next working
// day; a state without registration per document, DIFAL before FCP.
TEST_P(E300, ObrigacoesE316) {
    const auto ini = Data(1, 3, 2024);
    Imposto(100099, 3, "2.30");
    Imposto(200, 1, "1.10", std::nullopt, 20);
    Imposto(300, 2, "1.10", std::nullopt, 9);
    OpcaoICMS(Data(1, 1, 2024), 200, 1, 300, 2);
    F().OpcaoEstab("CODIGOTABFERIADO", "7");
    InserirLinha(Conn(), "FERIADO", {{"CODIGOTABFERIADO", 7}, {"DATAFERIADO", Data(22, 4, 2024)}});
    Inscricao("BA", "123", 100099, std::nullopt, 10);
    for (auto [op, v] : {std::pair{100005, 100.0}, {100030, 30.0}, {100035, 70.0}, {100085, 5.0}})
        Total("TOTALDIFALFCP", "BA", op, v, ini);
    Total("TOTALDIFALFCP", "MG", 100035, 40, ini);
    Total("TOTALDIFALFCP", "MG", 100085, 10, ini);
    Total("TOTALDIFALFCP", "SP", 100035, 12, ini);
    SaidaDifal(9001, Data(15, 3, 2024), "MG", 40, 10);

    EXPECT_EQ(Linhas(Rodar("SP", ini), ini), (std::vector<std::string>{
                                                 "|E300|BA|01032024|31032024|",
                                                 "|E310|1|0|100|0|0|0|0|30|70|0|0|0|0|0|0|0|0|0|5|0|0|",
                                                 "|E316|000|70|10042024|1000993|||||032024|",
                                                 "|E316|000|5|09042024|3002|||||032024|",
                                                 "|E300|MG|01032024|31032024|",
                                                 "|E310|1|0|0|0|0|0|0|0|40|0|0|0|0|0|0|0|0|0|10|0|0|",
                                                 "|E316|003|40|15032024|100102|||||032024|",
                                                 "|E316|006|10|15032024|100129|||||032024|",
                                                 "|E300|SP|01032024|31032024|",
                                                 "|E310|1|0|0|0|0|0|0|0|12|0|0|" + kZeros10,
                                                 "|E316|000|12|23042024|2001|||||032024|",
                                             }));
}

// The earlier apuração pays the registered states' 65045 (DIFAL) and 65070 (FCP) by the registration's codes; in
// the 2016 layout a deduction alone makes a state pay.
TEST_P(E300, ObrigacoesE316ApuracaoAnterior) {
    const auto ini = Data(1, 3, 2016);
    Imposto(100099, 3, "2.30");
    Imposto(100088, 1, "2.30");
    Inscricao("BA", "123", 100099, 100088, 99);
    for (auto [op, v] : {std::pair{65050, 5.0}, {65045, 20.0}, {65070, 3.0}})
        Total("TOTALSUBTRIBUT", "BA", op, v, ini);
    EXPECT_EQ(Gerar("SP", ini),
              (std::vector<std::string>{"|E300|BA|01032016|31032016|", "|E310|1|0|0|0|0|0|0|0|0|5|0|0|0|",
                                        "|E316|000|20|30042016|1000993|||||032016|",
                                        "|E316|000|3|30042016|1000881|||||032016|", "|E300|SP|01032016|31032016|",
                                        "|E310|0|0|0|0|0|0|0|0|0|0|0|0|0|"}));
}

// The due day of a registration: 99 and days past a short month's end are its last day.
TEST_P(E300, VencimentoDaInscricao) {
    Inscricao("BA", "123", 100099);
    Imposto(100099, 3, "2.30");
    struct Caso {
        int dia;
        ks::TDateTime inicio;
        std::string vencimento;
    };
    const Caso casos[] = {{31, Data(1, 3, 2024), "30042024"}, {30, Data(1, 1, 2024), "29022024"},
                          {30, Data(1, 1, 2023), "28022023"}, {99, Data(1, 3, 2024), "30042024"},
                          {10, Data(1, 5, 2024), "10062024"}, {0, Data(1, 5, 2024), "01062024"}};
    std::set<double> meses;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.dia) + " " + c.inicio.ToString());
        Conn().Executar("update SUBTRIBUTINSCRESTAD set DIAVENCIMENTODIFAL = :pDia", {c.dia});
        if (meses.insert(c.inicio.Value()).second)
            Total("TOTALDIFALFCP", "BA", 100035, 1, c.inicio);
        const auto linhas = LinhasDe(Gerar("SP", c.inicio), "E316");
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0], "|E316|000|1|" + c.vencimento + "|1000993|||||" + c.inicio.Format("mmyyyy") + "|");
    }
}

// Documents to unregistered states dated before July 2018 pay in proportion to the state's balance.
TEST_P(E300, ProporcaoDoSaldoAte2018) {
    const auto ini = Data(1, 6, 2018);
    for (auto [op, v] : {std::pair{100005, 100.0}, {100010, 10.0}, {100035, 50.0}})
        Total("TOTALDIFALFCP", "MG", op, v, ini);
    SaidaDifal(1, Data(30, 6, 2018), "MG", 40, 0);
    const auto linhas = LinhasDe(Gerar("SP", ini), "E316");
    EXPECT_EQ(linhas, (std::vector<std::string>{"|E316|003|44|30062018|100102|||||062018|"}));

    const auto jul = Data(1, 7, 2018);
    for (auto [op, v] : {std::pair{100005, 100.0}, {100010, 10.0}, {100035, 50.0}})
        Total("TOTALDIFALFCP", "MG", op, v, jul);
    SaidaDifal(2, Data(1, 7, 2018), "MG", 40, 0);
    EXPECT_EQ(LinhasDe(Gerar("SP", jul), "E316"),
              (std::vector<std::string>{"|E316|003|40|01072018|100102|||||072018|"}));
}

// A register without a dataset or a dataset without a method is left out and said; the others are generated.
TEST_P(E300, RegistrosSemMetodoOuSemCursor) {
    Total("TOTALDIFALFCP", "BA", 100005, 100, Data(1, 3, 2024));
    TDatasetsE300 ds = kdox::CriarDatasetsE300(12);
    ks::TnClientDataSet outro("CdsE399");
    auto g = kdox::TkDoxSPEDFisV1bE300Factory::CriarGerador(Conn(), "SP");
    g->SetParams(kdox::TParamsE300::Create(1, 1, Data(1, 3, 2024), Data(31, 3, 2024), 12));
    g->AdicionarRegistro("E300", *ds.E300);
    g->AdicionarRegistro("E310", *ds.E310);
    g->AdicionarRegistro("E399", outro);
    g->GerarDados();
    EXPECT_EQ(ds.E300->RecordCount(), 2);
    EXPECT_EQ(ds.E310->RecordCount(), 2);
    const auto& ignorados = g->RegistrosIgnorados();
    ASSERT_EQ(ignorados.size(), 5u);
    EXPECT_EQ(ignorados[0], "Registro E311 incluído na lista de métodos FLstMetodos porém sem cursor incluído na lista "
                            "de cursores FLstCursores. Esse registro não será gerado");
    EXPECT_EQ(ignorados[4], "Registro E399 incluído na lista de cursores FLstCursores porém sem cursor incluído na "
                            "lista de métodos FLstMetodos. Esse registro não será gerado");
}

// A query that fails (here: the option table the configuration names does not exist) stops the run with the
// database's error; what was generated before stays.
TEST_P(E300, FalhaDeConsultaPassaAdiante) {
    InserirLinha(Conn(), "SUFIXOOPCAOICMS", {{"SIGLAESTADO", "SP"}, {"SUFIXO", "ZZ"}});
    Total("TOTALDIFALFCP", "BA", 100035, 10, Data(1, 3, 2024));
    TDatasetsE300 ds = kdox::CriarDatasetsE300(12);
    EXPECT_THROW(kdox::PopularCdsE300(Conn(), "SP",
                                      kdox::TParamsE300::Create(1, 1, Data(1, 3, 2024), Data(31, 3, 2024), 12), ds),
                 ks::EDatabaseError);
    EXPECT_EQ(ds.E310->RecordCount(), 2);
    EXPECT_EQ(ds.E316->RecordCount(), 0);
    // The next run on the same connection works.
    Conn().Executar("delete from SUFIXOOPCAOICMS");
    EXPECT_EQ(LinhasDe(Gerar("SP", Data(1, 3, 2024)), "E316").size(), 0u);
}

// ---- State variants ----

TEST_P(E300, FabricaPorEstado) {
    const std::pair<std::string, std::string> casos[] = {
        {"SC", "TkDoxSPEDFisV1bE300SC"},  {"MG", "TkDoxSPEDFisV1bE300MG"},   {"RS", "TkDoxSPEDFisV1bE300RS"},
        {"PR", "TkDoxSPEDFisV1bE300PR"},  {"GO", "TkDoxSPEDFisV1bE300GO"},   {"RJ", "TkDoxSPEDFisV1bE300RJ"},
        {"RN", "TkDoxSPEDFisV1bE300RN"},  {"sc", "TkDoxSPEDFisV1bE300Base"}, {"", "TkDoxSPEDFisV1bE300Base"},
        {"SP", "TkDoxSPEDFisV1bE300Base"}};
    for (const auto& [uf, classe] : casos) {
        auto g = kdox::TkDoxSPEDFisV1bE300Factory::CriarGerador(Conn(), uf);
        EXPECT_EQ(g->NomeClasse(), classe) << uf;
        EXPECT_EQ(g->UF(), uf);
    }
}

// SC and MG book the own state's earlier rows by their own table and work out no balance for it; another state's
// rows follow the common rules, balance included.
TEST_P(E300, SCMGApuracaoAnteriorUFPropria) {
    NovaApuracaoDesde(Data(1, 1, 2030));
    const auto ini = Data(1, 3, 2018);
    for (auto [op, v] : {std::pair{65055, 10.0}, {65060, 4.0}, {65045, 9.0}})
        Total("TOTALSUBTRIBUT", "SC", op, v, ini);
    for (auto [op, v] : {std::pair{65055, 10.0}, {65060, 4.0}}) {
        Total("TOTALSUBTRIBUT", "AL", op, v, ini);
        Total("TOTALSUBTRIBUT", "MG", op, v, ini);
    }
    struct Caso {
        std::string estado, uf, campo, valor;
    };
    const Caso casos[] = {
        {"SC", "SC", "VL_OUT_CRED_DIFAL", "10"},   {"SC", "SC", "VL_OUT_DEB_DIFAL", "4"},
        {"SC", "SC", "VL_SLD_DEV_ANT_DIFAL", "0"}, {"SC", "SC", "VL_RECOL_DIFAL", "0"},
        {"SC", "AL", "VL_RECOL_DIFAL", "10"},      {"SC", "AL", "VL_SLD_CRED_TRANSPORTAR_DIFAL", "4"},
        {"MG", "MG", "VL_OUT_CRED_DIFAL", "10"},   {"MG", "MG", "VL_RECOL_DIFAL", "0"},
        {"MG", "SC", "VL_SLD_DEV_ANT_DIFAL", "9"}, {"MG", "SC", "VL_RECOL_DIFAL", "9"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorE310(Rodar(c.estado, ini), c.uf, c.campo), c.valor) << c.estado << " " << c.uf << " " << c.campo;
}

// SC in the new apuração: the own state's amount to pay is an other credit that settles its balance, and the own
// state pays nothing in E316 unless registered; the base class lists its own state.
TEST_P(E300, SCNovaApuracaoSemE316Proprio) {
    const auto ini = Data(1, 3, 2024);
    for (const std::string uf : {"SC", "SP"})
        for (auto [op, v] : {std::pair{100025, 50.0}, {100035, 20.0}, {100045, 6.0}})
            Total("TOTALDIFALFCP", uf, op, v, ini);
    const auto sc = Gerar("SC", ini);
    EXPECT_EQ(LinhasDe(sc, "E310")[0], "|E310|1|0|0|0|0|20|0|0|0|0|6|" + kZeros10);
    EXPECT_EQ(LinhasDe(sc, "E316").size(), 0u);
    EXPECT_EQ(LinhasDe(Gerar("SP", ini), "E316"),
              (std::vector<std::string>{"|E316|000|20|||||||032024|", "|E316|000|6|||||||032024|"}));

    Inscricao("SC");
    EXPECT_EQ(LinhasDe(Gerar("SC", ini), "E316").size(), 2u);
}

// SC, MG and RS: the earlier own-state totals give no E316; the base class pays the own state's 65045.
TEST_P(E300, SCMGRSSemE316DaUFPropriaAnterior) {
    NovaApuracaoDesde(Data(1, 1, 2030));
    const auto ini = Data(1, 3, 2016);
    for (const std::string uf : {"SC", "MG", "RS", "SP"}) {
        Total("TOTALSUBTRIBUT", uf, 65050, 10, ini);
        Total("TOTALSUBTRIBUT", uf, 65045, 10, ini);
    }
    for (const std::string estado : {"SC", "MG", "RS"}) {
        SCOPED_TRACE(estado);
        auto ds = Rodar(estado, ini);
        EXPECT_EQ(ds.E316->RecordCount(), 0);
        EXPECT_EQ(ValorE310(ds, estado, "VL_DEDUCOES_DIFAL"), "10");
    }
    auto sp = Rodar("SP", ini);
    ASSERT_EQ(sp.E316->RecordCount(), 1);
    sp.E316->First();
    EXPECT_EQ(sp.E316->FieldByName("UF").AsString(), "SP");
}

// RS: 65005 of the own state reduces the deductions; the E311 of 65055 from the totals is net of the FCP (65070).
TEST_P(E300, RSApuracaoAnterior) {
    NovaApuracaoDesde(Data(1, 1, 2030));
    const auto ini = Data(1, 3, 2018);
    Total("TOTALSUBTRIBUT", "RS", 65005, 3, ini);
    Total("TOTALSUBTRIBUT", "RS", 65055, 100, ini);
    Total("TOTALSUBTRIBUT", "RS", 65070, 15, ini);
    OperacaoFis(65055, "ICMS a recolher");
    Ajuste(65055, "RS", "020001");
    auto ds = Rodar("RS", ini);
    EXPECT_EQ(ValorE310(ds, "RS", "VL_DEDUCOES_DIFAL"), "97");
    EXPECT_EQ(ValorE310(ds, "RS", "VL_TOT_DEB_FCP"), "0");
    const auto linhas = LinhasDe(Linhas(ds, ini), "E311");
    EXPECT_EQ(linhas, (std::vector<std::string>{"|E311|RS020001|ICMS a recolher|85|"}));

    // 65005 alone: the deduction goes below zero (the line shows the figure without its sign).
    const auto abr = Data(1, 4, 2018);
    Total("TOTALSUBTRIBUT", "RS", 65005, 3, abr);
    EXPECT_EQ(ValorE310(Rodar("RS", abr), "RS", "VL_DEDUCOES_DIFAL"), "-3");
}

// PR: an FCP other operation edits the posted PR row of E310 after its E311; operation 1011 lists PR but adds
// nothing. Without a PR row nothing changes.
TEST_P(E300, PRAjustesFCP) {
    NovaApuracaoDesde(Data(1, 1, 2030));
    const auto ini = Data(1, 3, 2018);
    Total("TOTALSUBTRIBUT", "PR", 1011, 50, ini);
    Ajuste(11745, "PR", "020001");
    Ajuste(11760, "PR;AL", "020002");
    OutraOpeST(11745, Data(10, 3, 2018), 1, "PR", 7);
    OutraOpeST(11760, Data(10, 3, 2018), 1, "AL", 2);
    auto ds = Rodar("PR", ini);
    EXPECT_EQ(ValorE310(ds, "PR", "VL_OUT_DEB_FCP"), "7");
    EXPECT_EQ(ValorE310(ds, "PR", "IND_MOV_FCP_DIFAL"), "1");
    EXPECT_EQ(ValorE310(ds, "PR", "VL_DEDUCOES_FCP"), "0");
    EXPECT_EQ(ds.E310->IndexFieldNames(), "UF");

    // Another state's generator leaves PR's row alone; the 2016 layout has no FCP field to edit.
    EXPECT_EQ(ValorE310(Rodar("SP", ini), "PR", "VL_OUT_DEB_FCP"), "?");
    const auto ant = Data(1, 3, 2016);
    Total("TOTALSUBTRIBUT", "PR", 65020, 5, ant);
    OutraOpeST(11745, Data(10, 3, 2016), 1, "PR", 7);
    EXPECT_EQ(ValorE310(Rodar("PR", ant), "PR", "VL_TOT_DEBITOS_DIFAL"), "5");
}

// GO: the period's benefit operations open the GO row as a special debit, before its totals are added.
TEST_P(E300, GOBeneficio) {
    const auto ini = Data(1, 3, 2024);
    Total("TOTALDIFALFCP", "GO", 100010, 100, ini);
    Total("TOTALDIFALFCP", "GO", 100025, 30, ini);
    OutraOpe({.operacao = 78010, .seq = 1, .uf = "GO", .valor = 5});
    OutraOpe({.operacao = 78015, .seq = 2, .uf = "GO", .valor = 7});
    auto ds = Rodar("GO", ini);
    EXPECT_EQ(ValorE310(ds, "GO", "VL_OUT_DEB_DIFAL"), "88");
    EXPECT_EQ(ValorE310(ds, "GO", "DEB_ESP_DIFAL"), "12");
    EXPECT_EQ(ValorE310(ds, "GO", "VL_SLD_DEV_ANT_DIFAL"), "18");
    EXPECT_EQ(ValorE310(ds, "GO", "VL_RECOL_DIFAL"), "-12");
    // The base class has no benefit rule.
    EXPECT_EQ(ValorE310(Rodar("SP", ini), "GO", "VL_OUT_DEB_DIFAL"), "100");
}

// RJ: the revenue code is the tax's file code when it has one, else its code, seven digits, no variation.
TEST_P(E300, RJCodigoReceita) {
    const auto ini = Data(1, 3, 2024);
    Imposto(200, 1, "1.10", "12345678");
    Imposto(300, 2, "1.10");
    OpcaoICMS(Data(1, 1, 2024), 200, 1, 300, 2);
    Total("TOTALDIFALFCP", "RJ", 100035, 8, ini);
    Total("TOTALDIFALFCP", "RJ", 100085, 2, ini);
    std::vector<std::string> codigos;
    auto ds = Rodar("RJ", ini);
    for (ds.E316->First(); !ds.E316->Eof(); ds.E316->Next())
        codigos.push_back(ds.E316->FieldByName("COD_REC").AsString());
    EXPECT_EQ(codigos, (std::vector<std::string>{"12345678", "0000300"}));
}

// RN: other operation 60600 is an other credit of the RN row, added once (not again for its E312 row).
TEST_P(E300, RNOutroCredito) {
    const auto ini = Data(1, 3, 2024);
    Total("TOTALDIFALFCP", "RN", 100020, 1, ini);
    Ajuste(60600, "RN", "020001");
    OutraOpe({.operacao = 60600, .seq = 1, .uf = "RN", .valor = 5, .numProc = "77", .origem = "1"});
    auto ds = Rodar("RN", ini);
    EXPECT_EQ(ValorE310(ds, "RN", "VL_OUT_CRED_DIFAL"), "6");
    EXPECT_EQ(ds.E312->RecordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, E300, KDOX_DB_DRIVERS);

} // namespace
