// Block C, CF-e SAT coupons (C800-C857 for profile A, C860-C897 for profile B) on every driver: coupons are built
// with the fixture, block C is run as the EFD process runs it and the lines the writer writes are compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoCUtilidadesSATTestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using TLinhas = std::vector<std::string>;

class BlocoCSAT : public BlocoCUtilidadesSAT {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        BlocoCUtilidadesSAT::PrepararDados(f);
        for (auto [codigo, serie] : {std::pair{1, "900001234"}, {2, "900005678"}})
            f.Linha("EQUIPAMENTOSAT",
                    {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOSAT", codigo}, {"NUMEROSERIESAT", serie}});
    }

    static std::string ChaveCfe(int sat, int64_t numero) {
        std::string chave =
            "3524031122233300018159" + std::to_string(900000000 + sat) + std::to_string(100000 + numero);
        chave.resize(44, '0');
        return chave;
    }
    // A coupon of SAT equipment `sat` (model 59), own issue, to no participant.
    void Cupom(int64_t chave, int64_t numero, ks::TDateTime data, int sat, std::vector<TItemEFD> itens,
               const std::string& cancelada = "0", std::optional<int64_t> numeroFinal = {}) {
        const std::string chaveCfe = ChaveCfe(sat, numero);
        F().Lancamento({.saida = true,
                        .chave = chave,
                        .data = data,
                        .pessoa = {},
                        .modelo = "59",
                        .especie = "CFE",
                        .serie = "",
                        .numero = numero,
                        .numeroFinal = numeroFinal ? numeroFinal : std::optional<int64_t>(numero),
                        .chaveNfe = chaveCfe,
                        .emitente = "P",
                        .cancelada = cancelada,
                        .itens = std::move(itens)});
        Conn().Executar("update LCTOFISSAI set CODIGOSAT = :pSat where CHAVELCTOFISSAI = :pChave", {sat, chave});
    }
    // The coupon's observation `codigo` with the values of its adjustment, booked under operation `operacao`.
    void ObservacaoCupom(int64_t chave, int seq, ks::TDateTime data, const std::string& codigo, int operacao,
                         double base, double aliquota, double icms, double outros = 0,
                         std::optional<std::string> complemento = "ICMS DEVIDO", const std::string& ajuste = "",
                         std::optional<int> produto = {}) {
        Observacao({.saida = true,
                    .chave = chave,
                    .seq = seq,
                    .data = data,
                    .codigo = codigo,
                    .complemento = complemento,
                    .operacao = operacao,
                    .produto = produto,
                    .base = base,
                    .aliquota = aliquota,
                    .valor = icms,
                    .outros = outros,
                    .codigoAjuste = ajuste});
    }
    std::string SubApuracao(kdox::TkDoxDPGerarSPEDFisV1bC& c) {
        auto ds = c.Registro("CdsSubApuracao");
        std::string r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r += ds->FieldByName("COD_AJUSTE_POS3").AsString() + ds->FieldByName("COD_AJUSTE_POS4").AsString() + "=" +
                 ds->FieldByName("VL_ICMS").AsString() + ";";
        return r;
    }
};

const TItemEFD kItemTributado{.produto = 20,
                              .quantidade = 2,
                              .valorTotal = 30,
                              .desconto = 1,
                              .cst = 0,
                              .cfop = 5102,
                              .baseIcms = 29,
                              .aliqIcms = 18,
                              .icms = 5.22};

// Profile A in 2022: one C800 per coupon with the buyer's document, one C850 per CST, CFOP (its first four digits)
// and rate with VL_OPR = total - discount + expenses; a cancelled coupon keeps only its identification but its
// analytical rows are still written; no observations before 2023.
TEST_P(BlocoCSAT, CuponsDoPerfilA) {
    Cupom(1, 101, Data(3, 3, 2022), 1,
          {kItemTributado,
           {.produto = 20,
            .quantidade = 1,
            .valorTotal = 20,
            .desconto = 3,
            .cst = 0,
            .cfop = 5102,
            .baseIcms = 17,
            .aliqIcms = 18,
            .icms = 3.06},
           {.produto = 10, .valorTotal = 10, .cst = 60, .cfop = 5405}});
    Conn().Executar("update LCTOFISSAIPRODUTO set VALORDESPESA = 2, CODIGOCFOP = 5405001 where CHAVELCTOFISSAI = 1 "
                    "and SEQ = 3");
    Conn().Executar("update LCTOFISSAI set VLRDESC = 4, VLROUTRDESP = 2 where CHAVELCTOFISSAI = 1");
    F().Linha("LCTOFISSAIDETPESSOACUPOM",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", 1}, {"INSCRFEDERAL", "123.456.789-09"}});
    F().Linha("LCTOFISSAIPISCOFINS", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CHAVELCTOFISSAI", 1},
                                      {"SEQ", 1},
                                      {"CODIGOPRODUTO", 20},
                                      {"VALORPIS", Num(0.5)},
                                      {"VALORCOFINS", Num(2.28)}});
    Cupom(2, 102, Data(4, 3, 2022), 2, {kItemTributado}, "1");
    ObservacaoCupom(1, 1, Data(3, 3, 2022), "10", 9001, 29, 18, 5.22);

    auto c = RodarC(Data(1, 3, 2022));
    const auto linhas = Linhas(*c);
    const auto c8 = Filtrar(linhas, {"C8"});
    EXPECT_EQ(
        c8,
        (TLinhas{"|C800|59|00|101|03032022|60|0,5|2,28|12345678909|900001234|" + ChaveCfe(1, 101) + "|4|60|2|8,28|0|0|",
                 "|C850|000|5102|18|46|46|8,28||", "|C850|060|5405|0|12|0|0||",
                 "|C800|59|00|102||||||900005678|" + ChaveCfe(2, 102) + "|||||||", "|C850|000|5102|18|29|29|5,22||"}));
    EXPECT_EQ(QtdLinC990(linhas), LinhasBlocoC(linhas));
}

// From 2023: no buyer's document; each observation of a coupon becomes a C855 (one sequence over the period),
// followed by the adjustments of its operation for the state (code: the state and the operation's code) in C857,
// their ICMS added to the sub-apuração totals. Two adjustment rows of one observation make one C857 (values summed, the
// later rate); a code that is not a number tells its observation apart.
TEST_P(BlocoCSAT, ObservacoesEAjustesDe2023) {
    const auto dia = Data(3, 3, 2023);
    Cupom(1, 101, dia, 1, {kItemTributado});
    Cupom(2, 102, dia, 1, {kItemTributado});
    F().Linha("LCTOFISSAIDETPESSOACUPOM",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", 1}, {"INSCRFEDERAL", "123.456.789-09"}});
    AjusteOperacao(9001, 8, "90090001", "SP;RJ");
    AjusteOperacao(9002, 8, "10000002");
    ObservacaoCupom(1, 1, dia, "AB", 9001, 100, 18, 18);
    ObservacaoCupom(1, 2, dia, "AB", 9001, 50, 12, 6, 1);
    ObservacaoCupom(1, 3, dia, "CD", 9002, 10, 7, 0.7);
    ObservacaoCupom(2, 1, dia, "1.0", 9001, 0, 0, 0, 5, "  ");
    // An operation left out of the observations.
    ObservacaoCupom(2, 2, dia, "99", 1779, 1, 1, 1);

    auto c = RodarC(Data(1, 3, 2023));
    const auto c8 = Filtrar(Linhas(*c), {"C8"});
    EXPECT_EQ(c8, (TLinhas{"|C800|59|00|101|03032023|30||||900001234|" + ChaveCfe(1, 101) + "||30||5,22|0|0|",
                           "|C850|000|5102|18|29|29|5,22||", "|C855|AB|ICMS DEVIDO|",
                           "|C857|SP90090001|ICMS DEVIDO||150|12|24|1|", "|C855|AB|ICMS DEVIDO|",
                           "|C857|SP90090001|ICMS DEVIDO||150|12|24|1|", "|C855|CD|ICMS DEVIDO|",
                           "|C857|SP10000002|ICMS DEVIDO||10|7|0,7|0|",
                           "|C800|59|00|102|03032023|30||||900001234|" + ChaveCfe(1, 102) + "||30||5,22|0|0|",
                           "|C850|000|5102|18|29|29|5,22||", "|C855|10||", "|C857|SP90090001|||0|0|0|5|"}));
    EXPECT_EQ(SubApuracao(*c), "90=48;10=0,7;");
}

// The general loader of AL counts only the operations 5795 to 5870 in steps of 5; elsewhere (SC) every operation.
TEST_P(BlocoCSAT, OperacoesDoAjustePorEstado) {
    const auto dia = Data(3, 3, 2023);
    Cupom(1, 101, dia, 1, {kItemTributado});
    for (int op : {5800, 5801})
        AjusteOperacao(op, 8, std::to_string(op * 10000), "AL;SC");
    ObservacaoCupom(1, 1, dia, "1", 5800, 10, 1, 1);
    ObservacaoCupom(1, 2, dia, "2", 5801, 20, 2, 2);
    struct Caso {
        std::string uf;
        TLinhas esperado;
    } casos[] = {
        {"AL", {"|C857|AL58000000|ICMS DEVIDO||10|1|1|0|"}},
        {"SC", {"|C857|SC58000000|ICMS DEVIDO||10|1|1|0|", "|C857|SC58010000|ICMS DEVIDO||20|2|2|0|"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.uf);
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUf", {caso.uf});
        auto c = RodarC(Data(1, 3, 2023));
        EXPECT_EQ(LinhasDe(Linhas(*c), "C857"), caso.esperado);
    }
}

// With the structured adjustment codes the observation's own code is the adjustment's, whatever its operation.
TEST_P(BlocoCSAT, AjustesPelaEstruturaDeCodigos) {
    const auto dia = Data(3, 3, 2023);
    EstruturaCodigoAjuste();
    Cupom(1, 101, dia, 1, {kItemTributado});
    AjusteOperacao(9001, 8, "90090001");
    ObservacaoCupom(1, 1, dia, "AB", 9001, 100, 18, 18, 0, "ICMS DEVIDO", "SP50000001", 20);
    ObservacaoCupom(1, 2, dia, "CD", 9001, 100, 18, 18);
    auto c = RodarC(Data(1, 3, 2023));
    EXPECT_EQ(
        Filtrar(Linhas(*c), {"C855", "C857"}),
        (TLinhas{"|C855|AB|ICMS DEVIDO|", "|C857|SP50000001|ICMS DEVIDO|P20|100|18|18|0|", "|C855|CD|ICMS DEVIDO|"}));
    EXPECT_EQ(SubApuracao(*c), "50=18;");
}

// Profile B: one C860 per SAT serial and day (serial, then day), from the smallest first number to the largest last
// number of the day; C890 per CST, CFOP and rate of the day; from 2023 the observations C895 with their C897 under
// the summary of their serial and day.
TEST_P(BlocoCSAT, ResumoDiarioDoPerfilB) {
    Cupom(1, 101, Data(3, 3, 2023), 2, {kItemTributado});
    Cupom(2, 103, Data(3, 3, 2023), 2, {kItemTributado}, "0", 105);
    Cupom(3, 201, Data(3, 3, 2023), 1, {kItemTributado});
    Cupom(4, 202, Data(4, 3, 2023), 1, {kItemTributado, {.produto = 10, .valorTotal = 10, .cst = 60, .cfop = 5405}});
    AjusteOperacao(9001, 8, "90090001");
    ObservacaoCupom(4, 1, Data(4, 3, 2023), "10", 9001, 10, 18, 1.8);
    ObservacaoCupom(4, 2, Data(4, 3, 2023), "10", 9001, 20, 12, 2.4);
    auto c = RodarC(Data(1, 3, 2023), "B");
    EXPECT_EQ(
        Filtrar(Linhas(*c), {"C8"}),
        (TLinhas{"|C860|59|900001234|03032023|201|201|", "|C890|000|5102|18|29|29|5,22||",
                 "|C860|59|900001234|04032023|202|202|", "|C890|000|5102|18|29|29|5,22||", "|C890|060|5405|0|10|0|0||",
                 "|C895|10|ICMS DEVIDO|", "|C897|SP90090001|ICMS DEVIDO||30|12|4,2|0|", "|C895|10|ICMS DEVIDO|",
                 "|C897|SP90090001|ICMS DEVIDO||30|12|4,2|0|", "|C860|59|900005678|03032023|101|105|",
                 "|C890|000|5102|18|58|58|10,44||"}));
    EXPECT_TRUE(LinhasDe(Linhas(*RodarC(Data(1, 3, 2023), "A")), "C860").empty());
    EXPECT_TRUE(LinhasDe(Linhas(*RodarC(Data(1, 3, 2023), "C")), "C800").empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCSAT, KDOX_DB_DRIVERS);

} // namespace
