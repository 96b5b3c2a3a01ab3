// Block E, E250 after each state's own routine: the FCP-ST of RS and MG registrations with enrolment, the
// obligations of a registration (retained ST and its FCP, the remaining balance, MG's coded debits) and, without a
// registration that pays by guide, one obligation per exit document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class BlocoEFCPST : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = uf_, .nomeEstado = "ESTADO"});
        for (const char* uf : {"BA", "GO", "MG", "PE", "RS"})
            f.Estado(uf, uf);
        f.Pessoa({.codigo = 100, .uf = "GO"}).Produto({.codigo = 10, .referencia = "P10"});
        // Holiday table 5: Friday 09/02/2024.
        f.OpcaoEstab("CodigoTabFeriado", "5");
        f.Linha("FERIADO", {{"CODIGOTABFERIADO", 5}, {"DATAFERIADO", Data(9, 2, 2024)}});
    }

    // The establishment's state, read by PrepararDados.
    std::string uf_ = "AC";

    void Inscricao(const std::string& uf, int dia, const std::string& receita, const std::string& receitaFCP = "") {
        F().Linha("SUBTRIBUTINSCRESTAD", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"SIGLAESTADO", uf},
                                          {"DIAVENCIMENTO", dia},
                                          {"CODIGORECEITA", receita},
                                          {"CODIGORECEITAFCP", receitaFCP}});
    }

    void SemInscricao(const std::string& uf, int dia, const std::string& receita, const std::string& consolidado) {
        F().Linha("SUBTRIBUTSEMINSCRESTAD", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"SIGLAESTADO", uf},
                                             {"DIAVENCIMENTO", dia},
                                             {"CODIGORECEITA", receita},
                                             {"GUIACONSOLIDADO", consolidado}});
    }

    void TotalST(ks::TDateTime inicio, const std::string& uf, int operacao, double valor) {
        F().Linha("TOTALSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATAINICIAL", inicio},
                                     {"DATAFINAL", inicio.EndOfMonth()},
                                     {"SIGLAESTADO", uf},
                                     {"CODIGOOPERACAOFIS", operacao},
                                     {"SEQ", 1},
                                     {"VALORTOTAL", Num(valor)}});
    }

    // An exit of the 15th (or `dia`) with one ST value of operation 11403 owed to `uf`.
    void SaidaRetida(int64_t chave, const std::string& uf, double valor, int dia = 15) {
        F().Lancamento({.saida = true, .chave = chave, .data = Data(dia, 1, 2024)});
        F().Linha("LCTOFISSAISUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISSAI", chave},
                                          {"SEQ", 1},
                                          {"CODIGOPRODUTO", 10},
                                          {"DATALCTOFIS", Data(dia, 1, 2024)},
                                          {"VALORSUBTRIBUT", Num(valor)},
                                          {"CODIGOOPERACAOFIS", 11403},
                                          {"SIGLAESTADO", uf}});
    }

    std::vector<std::string> E200E250(ks::TDateTime inicio = Data(1, 1, 2024)) {
        auto e = RodarE(inicio);
        std::vector<std::string> r;
        for (const auto& l : Linhas(*e, inicio))
            if (l.rfind("|E200|", 0) == 0 || l.rfind("|E250|", 0) == 0)
                r.push_back(l);
        return r;
    }
};

// An establishment of a state outside the list (AC) with enrolments in RS and MG: the ST less the FCP under 100048
// and the FCP under RS's or MG's code, due on the registration's day of the next month moved to a working day
// (09/02 is a holiday, 10/02 a Saturday); a value of 0 gives no row. A period before 2011 has no MES_REF.
TEST_P(BlocoEFCPST, InscricaoRSMG) {
    Inscricao("RS", 9, "R1");
    Inscricao("MG", 10, "M1");
    for (const auto inicio : {Data(1, 1, 2024), Data(1, 12, 2010)}) {
        TotalST(inicio, "RS", 1013, 100);
        TotalST(inicio, "RS", 36671, 30);
        TotalST(inicio, "MG", 1013, 50);
    }
    EXPECT_EQ(E200E250(), (std::vector<std::string>{
                              "|E200|MG|01012024|31012024|",
                              "|E250|999|50|12022024|100048|||||012024|",
                              "|E200|RS|01012024|31012024|",
                              "|E250|999|70|12022024|100048|||||012024|",
                              "|E250|006|30|12022024|1514|||||012024|",
                          }));
    EXPECT_EQ(E200E250(Data(1, 12, 2010)), (std::vector<std::string>{
                                               "|E200|MG|01122010|31122010|",
                                               "|E250|999|50|10012011|100048|||||",
                                               "|E200|RS|01122010|31122010|",
                                               "|E250|999|70|10012011|100048|||||",
                                               "|E250|006|30|10012011|1514|||||",
                                           }));
}

// The states an office lists in E250_Estados.txt of the data folder take the registration's routine: the retained
// ST (1080) less its FCP and the FCP under the registration's codes. States on separate lines are not read as a
// list.
TEST_P(BlocoEFCPST, EstadosDoArquivo) {
    Inscricao("MG", 10, "M1", " 9999 ");
    TotalST(Data(1, 1, 2024), "MG", 1013, 100);
    TotalST(Data(1, 1, 2024), "MG", 1080, 80);
    TotalST(Data(1, 1, 2024), "MG", 36671, 30);
    struct Caso {
        const char* conteudo;
        std::vector<std::string> e250;
    };
    const Caso casos[] = {
        {"AC;RR\r\n", {"|E250|999|50|12022024|M1|||||012024|", "|E250|006|30|12022024|9999|||||012024|"}},
        {"AC\r\nRR", {"|E250|999|70|12022024|100048|||||012024|", "|E250|006|30|12022024|3053|||||012024|"}},
    };
    const auto arquivo = S().DataDir() / "E250_Estados.txt";
    std::filesystem::create_directories(S().DataDir());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conteudo);
        std::ofstream(arquivo, std::ios::binary) << c.conteudo;
        std::vector<std::string> esperado = {"|E200|MG|01012024|31012024|"};
        esperado.insert(esperado.end(), c.e250.begin(), c.e250.end());
        EXPECT_EQ(E200E250(), esperado);
    }
}

class BlocoEFCPSTPB : public BlocoEFCPST {
protected:
    void SetUp() override {
        uf_ = "PB";
        BlocoEFCPST::SetUp();
    }
};

// An establishment of a listed state (PB). Without a registration (GO), or registered without enrolment and without
// a consolidated guide (RS): one "999" per exit document of the retained ST, due on its date, each less an equal
// share of the 1075 total, under the registration's revenue code or 100099. Enrolled without an FCP code (BA): the
// remaining balance (65095), then the whole 1080 total. Registered with a consolidated guide (PE): the 1080 total.
TEST_P(BlocoEFCPSTPB, ObrigacoesDaInscricao) {
    const auto jan = Data(1, 1, 2024);
    SaidaRetida(1, "GO", 100);
    SaidaRetida(2, "GO", 50, 20);
    TotalST(jan, "GO", 1075, 30);
    SaidaRetida(3, "RS", 40);
    SemInscricao("RS", 5, "R9", "0");
    Inscricao("BA", 31, "B1", "  ");
    TotalST(jan, "BA", 65095, 5);
    TotalST(jan, "BA", 1080, 40);
    SaidaRetida(4, "PE", 8);
    SemInscricao("PE", 5, "P1", "1");
    TotalST(jan, "PE", 1080, 25);
    TotalST(jan, "PE", 36671, 10);
    EXPECT_EQ(E200E250(), (std::vector<std::string>{
                              "|E200|BA|01012024|31012024|",
                              "|E250|999|5|29022024|B1|||||012024|",
                              "|E250|999|40|29022024|B1|||||012024|",
                              "|E200|GO|01012024|31012024|",
                              "|E250|999|85|15012024|100099|||||012024|",
                              "|E250|999|35|20012024|100099|||||012024|",
                              "|E200|PE|01012024|31012024|",
                              "|E250|999|25|05022024|P1|||||012024|",
                              "|E200|RS|01012024|31012024|",
                              "|E250|999|40|15012024|R9|||||012024|",
                          }));
}

class BlocoEFCPSTMG : public BlocoEFCPST {
protected:
    void SetUp() override {
        uf_ = "MG";
        BlocoEFCPST::SetUp();
    }
};

// An MG establishment in its own apuração: the debits its apuração gave an obligation code, each with its code,
// due date and tax; the remaining balance (65095 less those debits) carries the due date of the last of them.
TEST_P(BlocoEFCPSTMG, DebitosComCodigoDeObrigacao) {
    const auto jan = Data(1, 1, 2024);
    Inscricao("MG", 10, "M1", "M2");
    TotalST(jan, "MG", 65095, 50);
    auto debito = [&](int seq, int codObrigacao, int imposto, double valor, ks::TDateTime vencimento) {
        F().Linha("DEBITOESTADUAL", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATALCTOCTR", Data(31, 1, 2024)},
                                     {"SEQ", seq},
                                     {"CODIGOIMPOSTO", imposto},
                                     {"VARIACAOIMPOSTO", 1},
                                     {"VALORDEBITO", Num(valor)},
                                     {"DATAVENCIMENTO", vencimento},
                                     {"CHAVEORIGEM", std::string("FI-ICMSMGDAPI")},
                                     {"CODOBRIGACAO", codObrigacao}});
    };
    debito(1, 6, 500, 20, Data(20, 2, 2024));
    debito(2, 90, 501, 12, Data(25, 2, 2024));
    debito(3, 0, 502, 99, Data(9, 2, 2024)); // an E116 debit
    EXPECT_EQ(E200E250(), (std::vector<std::string>{
                              "|E200|MG|01012024|31012024|",
                              "|E250|006|20|20022024|5001|||||012024|",
                              "|E250|090|12|25022024|5011|||||012024|",
                              "|E250|999|18|25022024|M1|||||012024|",
                          }));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEFCPST, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEFCPSTPB, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEFCPSTMG, KDOX_DB_DRIVERS);

} // namespace
