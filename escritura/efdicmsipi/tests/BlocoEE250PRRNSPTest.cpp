// Block E, E250 of the establishments of PR, RN and SP: PR from the ST of its exits per participant state less the
// state's returned ST, RN from its GIM debits, its exits and the GNRE in its favour, SP from its 11471 ST, its
// balance, its ICMS totals and the GNRE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class BlocoEE250 : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = uf_, .nomeEstado = "ESTADO"});
        f.Pessoa({.codigo = 100, .uf = uf_}).Pessoa({.codigo = 101, .uf = outro_});
        f.Produto({.codigo = 10, .referencia = "P10"});
    }

    std::string uf_ = "PR";
    std::string outro_ = "SC";

    void Opcao(const std::string& coluna, int codigo, const std::string& colunaVariacao = "", int variacao = 0) {
        std::vector<std::pair<std::string, ks::Variant>> campos = {{"CODIGOEMPRESA", 1},
                                                                   {"CODIGOESTAB", 1},
                                                                   {"SIGLAESTADO", uf_},
                                                                   {"DATAOPCAO", Data(1, 1, 2020)},
                                                                   {coluna, codigo}};
        if (!colunaVariacao.empty())
            campos.emplace_back(colunaVariacao, variacao);
        F().Linha("OPCAOICMS", campos);
    }

    // An ST value of entry or exit `chave` of 15/01/2024 (or `dia`), owed to `uf`.
    void ValorST(bool saida, int64_t chave, int seq, int operacao, const std::string& uf, double valor, int dia = 15) {
        const std::string lado = saida ? "SAI" : "ENT";
        F().Linha("LCTOFIS" + lado + "SUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                                   {"CODIGOESTAB", 1},
                                                   {"CHAVELCTOFIS" + lado, chave},
                                                   {"SEQ", seq},
                                                   {"CODIGOPRODUTO", 10},
                                                   {"DATALCTOFIS", Data(dia, 1, 2024)},
                                                   {"VALORSUBTRIBUT", Num(valor)},
                                                   {"CODIGOOPERACAOFIS", operacao},
                                                   {"SIGLAESTADO", uf}});
    }

    void TotalST(const std::string& uf, int operacao, double valor) {
        F().Linha("TOTALSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATAINICIAL", Data(1, 1, 2024)},
                                     {"DATAFINAL", Data(31, 1, 2024)},
                                     {"SIGLAESTADO", uf},
                                     {"CODIGOOPERACAOFIS", operacao},
                                     {"SEQ", 1},
                                     {"VALORTOTAL", Num(valor)}});
    }

    // A GNRE of 25/01/2024 issued by `emitente` in favour of `favorecido`.
    void GNRE(int seq, const std::string& emitente, const std::string& favorecido, double valor,
              ks::TDateTime vencimento, int imposto) {
        F().Linha("GNRESTADUAL", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"DATALCTOFIS", Data(25, 1, 2024)},
                                  {"SEQ", seq},
                                  {"SIGLAESTADO", emitente},
                                  {"SIGLAESTADOFAVORECIDO", favorecido},
                                  {"VALORGNRE", Num(valor)},
                                  {"DATAVENCIMENTO", vencimento},
                                  {"CODIGOIMPOSTO", imposto}});
    }

    std::vector<std::string> E200E250() {
        const auto jan = Data(1, 1, 2024);
        auto e = RodarE(jan);
        std::vector<std::string> r;
        for (const auto& l : Linhas(*e, jan))
            if (l.rfind("|E200|", 0) == 0 || l.rfind("|E250|", 0) == 0)
                r.push_back(l);
        return r;
    }
};

// PR: its own apuração lists the remaining balance (65095) and the ST of its exits of 11402 ("002") and 11403
// ("999") to PR participants, each less PR's returned ST (1007 - 1019) and an equal share of its 1075 total;
// another state's apuração lists only the 11402 ST of that state's participants, less that state's returned ST
// (1011). All due on the 10th of the next month under PR's ICMS tax. The other state then gets the obligation per
// document of the registration routine.
TEST_P(BlocoEE250, PRPorEstadoDoParticipante) {
    Opcao("CODIGOIMPOSTO", 80);
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024), .pessoa = 100, .numero = 1});
    F().Lancamento({.saida = true, .chave = 2, .data = Data(16, 1, 2024), .pessoa = 101, .numero = 2});
    ValorST(true, 1, 1, 11402, "PR", 500);
    ValorST(true, 1, 2, 11403, "PR", 40);
    ValorST(true, 2, 1, 11402, "SC", 200, 16);
    ValorST(true, 2, 2, 11403, "SC", 30, 16);
    TotalST("PR", 65095, 25);
    TotalST("PR", 1075, 10);
    TotalST("PR", 1007, 20);
    TotalST("PR", 1019, 5);
    TotalST("SC", 1011, 15);
    EXPECT_EQ(E200E250(), (std::vector<std::string>{
                              "|E200|PR|01012024|31012024|",
                              "|E250|999|25|10022024|80|||||012024|",
                              "|E250|002|480|10022024|80|||||012024|",
                              "|E250|999|20|10022024|80|||||012024|",
                              "|E200|SC|01012024|31012024|",
                              "|E250|002|185|10022024|80|||||012024|",
                              "|E250|999|30|16012024|100099|||||012024|",
                          }));
    // Without exits to PR participants the balance is still listed and nothing is shared out.
    Conn().Executar("delete from LCTOFISSAISUBTRIBUT where SIGLAESTADO = 'PR'");
    F().Linha("SUBTRIBUTINSCRESTAD", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"SIGLAESTADO", "PR"}});
    EXPECT_EQ(E200E250(), (std::vector<std::string>{
                              "|E200|PR|01012024|31012024|",
                              "|E250|999|25|10022024|80|||||012024|",
                              "|E200|SC|01012024|31012024|",
                              "|E250|002|185|10022024|80|||||012024|",
                              "|E250|999|30|16012024|100099|||||012024|",
                          }));
}

class BlocoEE250RN : public BlocoEE250 {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        uf_ = "RN";
        outro_ = "PE";
        BlocoEE250::PrepararDados(f);
    }
};

// RN's own apuração: its GIM debits ("001", with their due date and tax, or the 10th of the next month and RN's ST
// tax without them), the ST of its exits of 11402 summed per day ("002", whatever the state) and the GNRE issued
// by another state in its favour ("999"); a GNRE RN issued to itself is no obligation. Another state's apuração
// takes the GNRE in its favour.
TEST_P(BlocoEE250RN, RNDaGIMDasSaidasEDaGNRE) {
    Opcao("CODIGOIMPOSTOSUBTRIBUT", 90);
    E().Debito(Data(31, 1, 2024), 1, 1234, 0, 70, "FI-ICMSRNGIM");
    E().Debito(Data(20, 1, 2024), 2, 0, 0, 12, "FI-ICMSRNGIM");
    E().Debito(Data(20, 1, 2024), 3, 555, 0, 99, "FI-ICMS");
    Conn().Executar("update DEBITOESTADUAL set DATAVENCIMENTO = :pData where SEQ = 1",
                    {ks::Variant(Data(20, 2, 2024))});
    Conn().Executar("update DEBITOESTADUAL set CODIGOIMPOSTO = null where SEQ = 2");
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024), .pessoa = 100, .numero = 1});
    F().Lancamento({.saida = true, .chave = 2, .data = Data(18, 1, 2024), .pessoa = 101, .numero = 2});
    ValorST(true, 1, 1, 11402, "RN", 100);
    ValorST(true, 1, 2, 11402, "PE", 50);
    ValorST(true, 2, 1, 11402, "RN", 8, 18);
    ValorST(true, 2, 2, 11403, "PE", 20, 18);
    GNRE(1, "PE", "RN", 45, Data(15, 2, 2024), 100);
    GNRE(2, "RN", "RN", 11, Data(15, 2, 2024), 100);
    GNRE(3, "RN", "PE", 9, Data(12, 2, 2024), 200);
    EXPECT_EQ(E200E250(), (std::vector<std::string>{
                              "|E200|PE|01012024|31012024|",
                              "|E250|999|9|12022024|200|||||012024|",
                              "|E250|999|20|18012024|100099|||||012024|",
                              "|E200|RN|01012024|31012024|",
                              "|E250|001|12|10022024|90|||||012024|",
                              "|E250|001|70|20022024|1234|||||012024|",
                              "|E250|002|150|10022024|90|||||012024|",
                              "|E250|002|8|10022024|90|||||012024|",
                              "|E250|999|45|15022024|100|||||012024|",
                          }));
}

class BlocoEE250SP : public BlocoEE250 {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        uf_ = "SP";
        outro_ = "MG";
        BlocoEE250::PrepararDados(f);
    }
};

// SP, every state: the ST of 11471 of entries and exits ("005" under tax 063-2); its own apuração adds the
// remaining balance (65095) and the ICMS totals of 17615 ("002" under its ST tax); then the GNRE in favour of the
// state.
TEST_P(BlocoEE250SP, SPDa11471DoSaldoEDaGNRE) {
    Opcao("CODIGOIMPOSTOSUBTRIBUT", 146, "VARIACAOIMPOSTOSUBTRIBUT", 1);
    E().Imposto(146, 1, 20, 1).Imposto(63, 2, 15, 1);
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024), .pessoa = 100, .numero = 1});
    F().Lancamento({.chave = 2, .data = Data(15, 1, 2024), .pessoa = 100, .numero = 2});
    ValorST(true, 1, 1, 11471, "SP", 12);
    ValorST(true, 1, 2, 11402, "SP", 300);
    ValorST(false, 2, 1, 11471, "SP", 8);
    ValorST(true, 1, 3, 11471, "MG", 5);
    ValorST(true, 1, 4, 11402, "MG", 60);
    TotalST("SP", 65095, 33);
    E().Total("TOTALICMS", Data(31, 1, 2024), 17615, 44);
    GNRE(1, "SP", "SP", 7, Data(16, 2, 2024), 100);
    GNRE(2, "SP", "MG", 9, Data(12, 2, 2024), 200);
    EXPECT_EQ(E200E250(), (std::vector<std::string>{
                              "|E200|MG|01012024|31012024|",
                              "|E250|005|5|15022024|063-2|||||012024|",
                              "|E250|999|9|12022024|200|||||012024|",
                              "|E200|SP|01012024|31012024|",
                              "|E250|005|8|15022024|063-2|||||012024|",
                              "|E250|005|12|15022024|063-2|||||012024|",
                              "|E250|002|33|20022024|146-1|||||012024|",
                              "|E250|002|44|20022024|146-1|||||012024|",
                              "|E250|999|7|16022024|100|||||012024|",
                          }));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEE250, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEE250RN, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEE250SP, KDOX_DB_DRIVERS);

} // namespace
