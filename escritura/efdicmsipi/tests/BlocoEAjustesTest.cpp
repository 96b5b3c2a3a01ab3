// Block E builders shared by the state routines: E115 declaratory rows summed per code and description (with the
// DF VTB total), and E111/E113 rows made from the complements of the fiscal entries.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TDadoE111;
using kdox::TnValoresE110;

// The other operations of the period as an E115 source: code from CODIGOOPERACAOFISSPED, the observation and the
// value.
constexpr const char* kFonteE115 =
    "select CODIGOOPERACAOFISSPED CODIGOAJUSTE, OBSERVOUTRAOPERACAOFIS OBSERVACAO, VALOROUTRAOPERACAOFIS VALOR from "
    "OUTRAOPERACAOFIS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between "
    ":pDataInicial and :pDataFinal order by SEQ";

class BlocoEDF : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override { f.Esquema().Empresa({.uf = "DF", .nomeEstado = "DISTRITO FEDERAL"}); }
};

// Rows of one code and description add up, in the same or in another source; DF000036-DF000040 also add into
// DF000041; an observation shaped as a code declares that code with value 0.
TEST_P(BlocoEDF, E115SomadoPorCodigoEDescricao) {
    struct Linha {
        const char* codigo;
        const char* obs;
        double valor;
    };
    const Linha linhas[] = {{"DF000036", "X", 10}, {"DF000036", "X", 5},         {"DF000038", "Y", 7},
                            {"DF000036", "Z", 1},  {"DF000099", "DF123456", 50}, {"DF000010", "A", 3}};
    int seq = 0;
    for (const auto& l : linhas)
        E().Outra({.seq = ++seq, .codigoSped = l.codigo, .valor = l.valor, .observacao = l.obs});
    const auto marco = Data(1, 3, 2024);
    auto e = RodarE(marco);
    e->PopulaE115(kFonteE115);
    EXPECT_EQ(LinhasDe(LinhasDoModulo(S(), *e, marco, marco.EndOfMonth()), "E115"),
              (std::vector<std::string>{
                  "|E115|DF000010|3|A|", "|E115|DF000036|15|X|", "|E115|DF000036|1|Z|", "|E115|DF000038|7|Y|",
                  "|E115|DF000041|23|Valor de VTB = (VTB1 + VTB2 + VTB3 + VTB4 + VTB5)|", "|E115|DF123456|0||"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEDF, KDOX_DB_DRIVERS);

class BlocoEComplementos : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
    }
};

// Complements with one new code become one E111 with the sum and an E113 per complement; a code an E111 entry of
// the state already holds keeps that entry's value and takes the E113 rows under its key; a code whose complements
// add up to 0 leaves no row at all.
TEST_P(BlocoEComplementos, E113DosComplementos) {
    E().Operacao(700, "CREDITO").Operacao(701, "ESTORNO").Operacao(702, "ZERO").Operacao(703, "JA LANCADO");
    E().Ajuste(700, 2, "SP", "020001").Ajuste(701, 2, "SP", "010001").Ajuste(702, 2, "SP", "000009");
    E().Ajuste(703, 2, "SP", "020002").Ajuste(700, 2, "SP", "029999", Data(1, 1, 1990), Data(29, 2, 2024));
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024), .modelo = "65", .numero = 11});
    F().Lancamento({.saida = true, .chave = 2, .data = Data(6, 3, 2024), .modelo = "1", .numero = 12});
    E().Complemento(false, 1, 1, Data(5, 3, 2024), 700, 30, "CRED")
        .Complemento(true, 2, 1, Data(6, 3, 2024), 700, 20, "CRED")
        .Complemento(true, 2, 2, Data(6, 3, 2024), 702, 5)
        .Complemento(false, 1, 2, Data(5, 3, 2024), 702, -5)
        .Complemento(false, 1, 3, Data(5, 3, 2024), 703, 8)
        .Complemento(false, 1, 4, Data(5, 3, 2024), 704, 99); // no adjustment code: not listed
    const auto marco = Data(1, 3, 2024);
    auto e = RodarE(marco);
    std::map<std::string, TDadoE111> dados;
    dados["SP020002"] = TDadoE111{.Chave = 2, .CodigoAJuste = "SP020002", .Valor = 500};
    TnValoresE110 v;
    const int operacoes[] = {700, 701, 702, 703, 704};
    EXPECT_EQ(e->PopulaE113(v, 2, operacoes, &dados), 4);
    EXPECT_EQ(v.ValorTotAjusteCreditos, 50) << "the new E111 feeds its E110 total";
    EXPECT_EQ(dados["SP020002"].Valor, 500) << "an entry of the state routine keeps its value";
    // The key-2 E111 of the state routine is not written here, so only the new code's E111 and E113 rows and the
    // E113 rows of key 2 are in the datasets.
    auto e111 = e->Registro("CdsE111");
    ASSERT_EQ(e111->RecordCount(), 1);
    e111->First();
    EXPECT_EQ(e111->FieldByName("COD_AJ_APUR").AsString(), "SP020001");
    // In code order the zero code took key 3 and left no row.
    EXPECT_EQ(e111->FieldByName("CHAVE").AsInteger(), 4);
    EXPECT_EQ(e111->FieldByName("VL_AJ_APUR").AsFloat(), 50);
    std::vector<std::string> e113;
    auto ds = e->Registro("CdsE113");
    for (ds->First(); !ds->Eof(); ds->Next())
        e113.push_back(ds->FieldByName("CHAVE").AsString() + ":" + ds->FieldByName("COD_PART").AsString() + ":" +
                       ds->FieldByName("COD_MOD").AsString() + ":" + ds->FieldByName("NUM_DOC").AsString() + ":" +
                       ds->FieldByName("VL_AJ_ITEM").AsString() + ":" + ds->FieldByName("COD_ITEM").AsString());
    EXPECT_EQ(e113, (std::vector<std::string>{"2::65:11:8:P10", "4::65:11:30:P10", "4:100:01:12:20:P10"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEComplementos, KDOX_DB_DRIVERS);

} // namespace

namespace {

class BlocoEAutoCod : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Linha("CFGCODAJUSTEICMS",
                {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", Data(1, 1, 2020)}, {"UTILIZAESTRUTURA", 1}});
        for (const auto& [pos, op] : std::vector<std::pair<int, int>>{
                 {1, 5001}, {2, 5002}, {3, 5003}, {4, 5004}, {5, 5005}, {7, 5007}, {10, 5010}, {11, 5011}, {12, 5012}})
            f.Linha("CFGCODAJUSTEICMSOPERACAO",
                    {{"SIGLAESTADO", "SP"}, {"REGISTRO", "E110"}, {"POSICAO", pos}, {"CODIGOOPERACAOFIS", op}});
        f.Linha("CFGCODAJUSTEICMSOPERACAO",
                {{"SIGLAESTADO", "SP"}, {"REGISTRO", "E111"}, {"POSICAO", 3}, {"CODIGOOPERACAOFIS", 7001}});
        f.Linha("LISTAOPERACAOFIS",
                {{"NOMELISTA", "REG_E110_AUTOCOD_LISTA_OPERACOES_DEB_ESPECIAIS"}, {"CODIGOOPERACAOFIS", 5010}});
    }
};

// An establishment on the structured codes takes its E110 from the configured operations, the documents'
// adjustments and the other operations' adjustment totals (once per totals row of the configured operation); its
// E111 rows list only the configured operations and leave the E110 row as written.
TEST_P(BlocoEAutoCod, E110EE111DosCodigosEstruturados) {
    const auto marco = Data(1, 3, 2024);
    int seq = 0;
    for (const auto& [op, valor] : std::vector<std::pair<int, double>>{
             {5001, 1000}, {5003, 300}, {5010, 20}, {5011, 0}, {5011, 0}, {5012, 0}, {5999, 77}})
        E().Total("TOTALICMS", Data(31, 3, 2024), op, valor, ++seq);
    E().Operacao(6001, "DOC DEB").Operacao(6002, "DOC CRED").Operacao(7001, "OUTRO CRED").Operacao(7002, "OUTRO DEB");
    E().Ajuste(6001, 1, "SP", "30000001").Ajuste(6002, 1, "SP", "20000001");
    E().Ajuste(7001, 2, "SP", "020001").Ajuste(7002, 2, "SP", "000001");
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    E().Complemento(false, 1, 1, Data(5, 3, 2024), 6001, 7).Complemento(false, 1, 2, Data(5, 3, 2024), 6002, 4);
    E().Outra({.seq = 1, .operacao = 7001, .valor = 15, .observacao = "CRED", .numeroProcesso = "9"})
        .Outra({.seq = 2, .operacao = 7002, .valor = 8, .observacao = "DEB"});
    auto e = RodarE(marco);
    const auto linhas = Linhas(*e, marco);
    // Debits 1000 + 7 + 8; credits 300 + 4 + 30 (15 for each of the two rows of 5011); special debits 20 of the
    // configured total plus 20 of the special-debit list.
    EXPECT_EQ(LinhasDe(linhas, "E110"), std::vector<std::string>{"|E110|1000|7|8|0|300|4|30|0|0|681|0|681|0|40|"});
    EXPECT_EQ(LinhasDe(linhas, "E111"), std::vector<std::string>{"|E111|SP020001|CRED|15|"});
    EXPECT_EQ(LinhasDe(linhas, "E112"), std::vector<std::string>{"|E112||9||||"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEAutoCod, KDOX_DB_DRIVERS);

} // namespace
