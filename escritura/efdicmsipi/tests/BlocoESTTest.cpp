// Block E, ST apuração: one E200 group per state with ST values, adjustments or a registration; E210 balances from
// the ST values of the documents, E220 adjustments with their E230 and E240 rows, E250 obligations with due dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class BlocoEST : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "TO", .nomeEstado = "TOCANTINS"});
        f.Estado("GO", "GOIAS").Estado("BA", "BAHIA").Estado("MG", "MINAS GERAIS");
        f.Pessoa({.codigo = 100, .uf = "GO"}).Produto({.codigo = 10, .referencia = "P10"});
    }

    // The lines of `linhas` whose register starts with one of `prefixos` ("E2", "E250"), in file order.
    static std::vector<std::string> Filtrar(const std::vector<std::string>& linhas,
                                            std::initializer_list<const char*> prefixos) {
        std::vector<std::string> r;
        for (const auto& l : linhas)
            for (const char* p : prefixos)
                if (l.rfind(std::string("|") + p, 0) == 0) {
                    r.push_back(l);
                    break;
                }
        return r;
    }

    // An ST value of entry `chave` (an exit when `saida`), owed to `uf` (null when empty).
    void ValorST(bool saida, int64_t chave, int seq, int operacao, const std::string& uf, double valor,
                 const std::string& obs = "") {
        const std::string lado = saida ? "SAI" : "ENT";
        F().Linha("LCTOFIS" + lado + "SUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                                   {"CODIGOESTAB", 1},
                                                   {"CHAVELCTOFIS" + lado, chave},
                                                   {"SEQ", seq},
                                                   {"CODIGOPRODUTO", 10},
                                                   {"DATALCTOFIS", Data(15, 1, 2024)},
                                                   {"COMPLOBS", obs},
                                                   {"VALORSUBTRIBUT", Num(valor)},
                                                   {"CODIGOOPERACAOFIS", operacao},
                                                   {"SIGLAESTADO", uf.empty() ? ks::Variant() : ks::Variant(uf)}});
    }
};

// ST to the establishment's own state and to another one, a registered state without values and a state without
// anything: E200 groups in state order, E220 summed per code with the E230/E240 of the other ST operation under
// it, and the E250 rows of each state with their due dates.
TEST_P(BlocoEST, ApuracaoPorEstado) {
    const auto jan = Data(1, 1, 2024);
    F().Linha("OPCAOICMS", {{"CODIGOEMPRESA", 1},
                            {"CODIGOESTAB", 1},
                            {"SIGLAESTADO", "TO"},
                            {"DATAOPCAO", Data(1, 1, 2020)},
                            {"CODIGOIMPOSTO", 46},
                            {"VARIACAOIMPOSTO", 1}});
    E().Imposto(46, 1, 9, 1);
    F().Linha("SUBTRIBUTINSCRESTAD", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"SIGLAESTADO", "BA"}});
    F().Linha("SUBTRIBUTSEMINSCRESTAD", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"SIGLAESTADO", "GO"},
                                         {"DIAVENCIMENTO", 31},
                                         {"CODIGORECEITA", "0001234-5"}});
    E().Operacao(11411, "AJUSTE ST").Operacao(11500, "OUTRA ST");
    E().Ajuste(11411, 3, "TO;GO", "100001").Ajuste(11500, 3, "TO", "120002");
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024), .numero = 77});
    F().Lancamento({.chave = 2, .data = Data(15, 1, 2024), .numero = 78});
    ValorST(true, 1, 1, 11402, "TO", 300);
    ValorST(true, 1, 2, 11411, "TO", 25, "AJ TO");
    ValorST(true, 1, 3, 11411, "TO", 15, "OUTRA DESCRICAO");
    ValorST(true, 1, 4, 11403, "GO", 100);
    ValorST(true, 1, 5, 11411, "GO", 10, "AJ GO");
    ValorST(false, 2, 1, 11408, "", 50); // owed to the participant's state: GO
    ValorST(true, 1, 6, 11402, "MG", 0); // nothing for MG
    F().Linha("OUTRAOPERACAOSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"DATALCTOFIS", Data(20, 1, 2024)},
                                         {"SEQ", 1},
                                         {"SIGLAESTADO", "TO"},
                                         {"CODIGOOPERACAOFIS", 11500},
                                         {"VALOROUTRAOPERACAOFIS", Num(15)},
                                         {"OBSERVOUTRAOPERACAOFIS", "OUTRA"},
                                         {"NUMERODOCUMENTO", "DA1"},
                                         {"NUMEROPROCESSO", "123"},
                                         {"ORIGEMPROCESSO", "1"},
                                         {"DESCRPROCESSO", "PROC"}});
    E().Documento("INFADICAPURACAOICMSST", {.data = Data(20, 1, 2024), .seq = 1, .operacao = 11500}, 1, "55", 77, 15,
                  10, 100, std::string(44, '7'));

    auto e = RodarE(jan);
    const auto linhas = Linhas(*e, jan);
    EXPECT_EQ(Filtrar(linhas, {"E2"}), (std::vector<std::string>{
                                           "|E200|BA|01012024|31012024|",
                                           "|E210|1|0|0|0|0|0|0|0|0|0|0|0|0|0|",
                                           "|E200|GO|01012024|31012024|",
                                           "|E210|1|0|0|0|0|50|100|10|0|60|0|60|0|0|",
                                           "|E220|GO100001|AJ GO|10|",
                                           "|E250|999|60|29022024|12345|||||012024|",
                                           "|E250|999|100|15012024|0001234-5|||||012024|",
                                           "|E200|TO|01012024|31012024|",
                                           "|E210|1|0|0|0|15|0|300|40|0|325|0|325|0|0|",
                                           "|E220|TO100001|AJ TO|40|",
                                           "|E220|TO120002|OUTRA|15|",
                                           "|E230|DA1|123|1|PROC||",
                                           "|E240|100|55|1||77|20012024|P10|15|" + std::string(44, '7') + "|",
                                           "|E250|002|325|09022024|46|||||012024|",
                                       }));
}

// The E210 balance: a credit balance carries the deductions along; a debtor balance smaller than the deductions
// pays nothing; débitos especiais alone keep the E210.
TEST_P(BlocoEST, SaldoDoE210) {
    const auto jan = Data(1, 1, 2024);
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024)});
    F().Lancamento({.chave = 2, .data = Data(15, 1, 2024)});
    struct Caso {
        const char* nome;
        std::vector<std::tuple<bool, int, double>> valores; // exit?, operation, value
        const char* e210;
    };
    const Caso casos[] = {
        {"credor com deducoes",
         {{true, 11403, 100}, {false, 11408, 150}, {true, 11407, 30}},
         "|E210|1|0|0|0|0|150|100|0|0|0|30|0|80|0|"},
        {"devedor menor que as deducoes",
         {{true, 11403, 100}, {true, 11407, 130}},
         "|E210|1|0|0|0|0|0|100|0|0|100|130|0|0|0|"},
        {"so debitos especiais", {{false, 11405, 70}}, "|E210|1|0|0|0|0|0|0|0|0|0|0|0|0|70|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Conn().Executar("delete from LCTOFISSAISUBTRIBUT");
        Conn().Executar("delete from LCTOFISENTSUBTRIBUT");
        int seq = 0;
        for (const auto& [saida, op, valor] : c.valores)
            ValorST(saida, saida ? 1 : 2, ++seq, op, "GO", valor, "");
        // 11405 counts only with an observation code.
        Conn().Executar("update LCTOFISENTSUBTRIBUT set CODIGOOBS = '1' where CODIGOOPERACAOFIS = 11405");
        auto e = RodarE(jan);
        EXPECT_EQ(LinhasDe(Linhas(*e, jan), "E210"), std::vector<std::string>{c.e210});
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEST, KDOX_DB_DRIVERS);

} // namespace

#include "shell/siblings/TkTalDeclaracoesICMS.h"

namespace {

// A DIME that reports a table 12 of its own.
class DIMEDeTeste : public ks::TkTalDPGerarDIME {
public:
    using ks::TkTalDPGerarDIME::TkTalDPGerarDIME;
    void Executar() override {
        ks::TkTalDPGerarDIME::Executar();
        auto& d = *Dados();
        d.AppendRecord({ks::Variant(2), ks::Variant(1473), ks::Variant("10049"), ks::Variant(Data(10, 2, 2024)),
                        ks::Variant(1000.0)});
        d.AppendRecord({ks::Variant(1), ks::Variant(1473), ks::Variant("10049"), ks::Variant(Data(10, 2, 2024)),
                        ks::Variant(999.0)});
    }
};

class BlocoESTSC : public BlocoEST {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "SC", .nomeEstado = "SANTA CATARINA"});
        f.Estado("PR", "PARANA");
        f.Pessoa({.codigo = 100, .uf = "SC"}).Produto({.codigo = 10, .referencia = "P10"});
    }
    void Registrar(ks::TClassRegistry& r) override {
        BlocoETeste::Registrar(r);
        ks::nRegisterClass<DIMEDeTeste>(r, "TkTalDPGerarDIME");
        ks::RegistrarDeclaracoesICMSSeAusentes(r); // the DIME above stays
    }
};

// SC's own apuração takes its obligations from the DIME (the ST on freight apart) and from the ST totals; another
// state's apuração takes the GNRE in its favour.
TEST_P(BlocoESTSC, E250DaDIMEEDaGNRE) {
    const auto jan = Data(1, 1, 2024);
    F().Linha("OPCAOICMS", {{"CODIGOEMPRESA", 1},
                            {"CODIGOESTAB", 1},
                            {"SIGLAESTADO", "SC"},
                            {"DATAOPCAO", Data(1, 1, 2020)},
                            {"CODIGOIMPOSTOSUBTRIBUT", 50},
                            {"VARIACAOIMPOSTOSUBTRIBUT", 0}});
    E().Imposto(50, 0, 10, 1); // 10/02/2024 is a Saturday
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024)});
    ValorST(true, 1, 1, 11402, "SC", 1000);
    ValorST(true, 1, 2, 11484, "SC", 150);
    ValorST(true, 1, 3, 11403, "PR", 45);
    F().Linha("TOTALSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                 {"CODIGOESTAB", 1},
                                 {"DATAINICIAL", jan},
                                 {"DATAFINAL", Data(31, 1, 2024)},
                                 {"SIGLAESTADO", "SC"},
                                 {"CODIGOOPERACAOFIS", 65095},
                                 {"SEQ", 1},
                                 {"VALORTOTAL", Num(30)}});
    F().Linha("OUTRAOPERACAOSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"DATALCTOFIS", Data(20, 1, 2024)},
                                         {"SEQ", 1},
                                         {"SIGLAESTADO", "SC"},
                                         {"CODIGOOPERACAOFIS", 122320},
                                         {"VALOROUTRAOPERACAOFIS", Num(10)}});
    F().Linha("GNRESTADUAL", {{"CODIGOEMPRESA", 1},
                              {"CODIGOESTAB", 1},
                              {"DATALCTOFIS", Data(25, 1, 2024)},
                              {"SEQ", 1},
                              {"SIGLAESTADOFAVORECIDO", "PR"},
                              {"VALORGNRE", Num(45)},
                              {"DATAVENCIMENTO", Data(15, 2, 2024)},
                              {"CODIGOIMPOSTO", 100}});
    auto e = RodarE(jan);
    const auto linhas = Linhas(*e, jan);
    EXPECT_EQ(Filtrar(linhas, {"E200", "E250"}), (std::vector<std::string>{
                                                     "|E200|PR|01012024|31012024|",
                                                     "|E250|999|45|15022024|100|||||012024|",
                                                     "|E250|999|45|15012024|100099|||||012024|",
                                                     "|E200|SC|01012024|31012024|",
                                                     "|E250|001|20|12022024|1449|||||012024|",
                                                     "|E250|005|150|10022024|147310049|||||012024|",
                                                     "|E250|002|850|10022024|147310049|||||012024|",
                                                 }));
    // The DIME ran for the period and was let go.
    EXPECT_EQ(S().DMs().FindDM(ks::TnDMManager::NomeInstancia("TkTalDPGerarDIME", "E250")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoESTSC, KDOX_DB_DRIVERS);

} // namespace

namespace {

class BlocoESTPB : public BlocoEST {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "PB", .nomeEstado = "PARAIBA"});
        f.Estado("BA", "BAHIA");
        f.Pessoa({.codigo = 100, .uf = "PB"}).Produto({.codigo = 10, .referencia = "P10"});
    }
};

// PB sums its ST values by obligation: retained and anticipated ST ("000"), the "005" operations, and the "999" of
// its own apuração only.
TEST_P(BlocoESTPB, E250PorOperacao) {
    const auto jan = Data(1, 1, 2024);
    F().Linha("OPCAOICMS", {{"CODIGOEMPRESA", 1},
                            {"CODIGOESTAB", 1},
                            {"SIGLAESTADO", "PB"},
                            {"DATAOPCAO", Data(1, 1, 2020)},
                            {"CODIGOIMPOSTOSUBTRIBUT", 77}});
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024)});
    F().Lancamento({.chave = 2, .data = Data(15, 1, 2024)});
    ValorST(true, 1, 1, 11402, "PB", 100);
    ValorST(true, 1, 2, 11403, "PB", 7);
    ValorST(false, 2, 1, 11450, "PB", 30);
    ValorST(true, 1, 3, 11402, "BA", 9);
    ValorST(true, 1, 4, 11403, "BA", 5);
    auto e = RodarE(jan);
    const auto linhas = Linhas(*e, jan);
    EXPECT_EQ(Filtrar(linhas, {"E200", "E250"}), (std::vector<std::string>{
                                                     "|E200|BA|01012024|31012024|",
                                                     "|E250|000|9|01012024|77|||||012024|",
                                                     "|E250|999|5|15012024|100099|||||012024|",
                                                     "|E200|PB|01012024|31012024|",
                                                     "|E250|000|100|01012024|77|||||012024|",
                                                     "|E250|005|30|01012024|77|||||012024|",
                                                     "|E250|999|7|01012024|77|||||012024|",
                                                 }));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoESTPB, KDOX_DB_DRIVERS);

} // namespace
