// Block E, ST adjustments (E220) besides those of the ST documents and the other ST operations: the other ICMS
// operations a state reports as ST adjustments (SC's totals under automatic consolidation), the ST of SC's incoming
// entries from other states, the RS annexes and the FCP-ST totals. Run end to end by name on every driver; E990
// is checked against the lines written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class BlocoEAjustesST : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa({.uf = "TO", .nomeEstado = "TOCANTINS"});
        for (const char* uf : {"GO", "MG", "MT", "RN", "RS", "SC"})
            f.Estado(uf, uf);
        f.Pessoa({.codigo = 100, .uf = "MG"}).Pessoa({.codigo = 101, .uf = "SC"});
        f.Produto({.codigo = 10, .referencia = "P10"});
    }

    void OutraICMS(int operacao, int seq, double valor, const std::string& obs) {
        F().Linha("OUTRAOPERACAOICMS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATALCTOFIS", Data(20, 1, 2024)},
                                        {"SEQ", seq},
                                        {"CODIGOOPERACAOFIS", operacao},
                                        {"OBSERVOUTRAOPERACAOFIS", obs},
                                        {"VALOROUTRAOPERACAOFIS", Num(valor)}});
    }

    // The E200, E210 and E220 lines of January 2024.
    std::vector<std::string> E2(bool comE210 = false) {
        const auto jan = Data(1, 1, 2024);
        auto e = RodarE(jan);
        std::vector<std::string> r;
        for (const auto& l : Linhas(*e, jan))
            if (l.rfind("|E200|", 0) == 0 || l.rfind("|E220|", 0) == 0 || (comE210 && l.rfind("|E210|", 0) == 0))
                r.push_back(l);
        return r;
    }
};

// SC reports its other ICMS operations with ST codes summed per code (the first description stays), and the ST of
// its incoming entries of 11412 from other states without an observation code as SC159999 (one with a code is an
// adjustment of debits of E210); under automatic
// consolidation its totals of 912-917 take the place of the other operations.
TEST_P(BlocoEAjustesST, SCOutrasOperacoesETotais) {
    Conn().Executar("update ESTAB set SIGLAESTADO = 'SC'");
    E().Operacao(912, "TOTAL 912").Operacao(1836, "OUTRA 1836").Operacao(1900, "FORA DA LISTA");
    E().Ajuste(912, 3, "SC", "100010").Ajuste(1836, 3, "SC", "100010").Ajuste(1900, 3, "SC", "100030");
    OutraICMS(912, 1, 10, "PRIMEIRA");
    OutraICMS(1836, 2, 5, "SEGUNDA");
    OutraICMS(1900, 3, 99, "NAO");
    E().Total("TOTALICMS", Data(1, 1, 2024), 912, 7);
    F().Lancamento({.chave = 1, .data = Data(15, 1, 2024)});
    F().Lancamento({.chave = 2, .data = Data(15, 1, 2024), .pessoa = 101});
    auto st = [&](int64_t chave, int seq, double valor, const std::string& obs, const ks::Variant& codigoObs) {
        F().Linha("LCTOFISENTSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISENT", chave},
                                          {"SEQ", seq},
                                          {"CODIGOPRODUTO", 10},
                                          {"DATALCTOFIS", Data(15, 1, 2024)},
                                          {"COMPLOBS", obs},
                                          {"CODIGOOBS", codigoObs},
                                          {"VALORSUBTRIBUT", Num(valor)},
                                          {"CODIGOOPERACAOFIS", 11412},
                                          {"SIGLAESTADO", "SC"}});
    };
    st(1, 1, 4, "DE MG", ks::Variant());
    st(1, 2, 3, "OUTRA", ks::Variant());
    st(1, 3, 50, "COM OBS", ks::Variant("O1"));
    st(2, 1, 60, "DE SC", ks::Variant());
    F().Linha(
        "OPCAOICMSSC",
        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2010)}, {"CONSOLIDACAOAUTOMATICA", 0}});
    EXPECT_EQ(E2(true), (std::vector<std::string>{
                            "|E200|SC|01012024|31012024|",
                            "|E210|1|0|0|0|0|0|0|15|50|65|0|65|0|7|",
                            "|E220|SC100010|PRIMEIRA|15|",
                            "|E220|SC159999|DE MG|7|",
                        }));
    Conn().Executar("update OPCAOICMSSC set CONSOLIDACAOAUTOMATICA = 1");
    EXPECT_EQ(E2(), (std::vector<std::string>{
                        "|E200|SC|01012024|31012024|",
                        "|E220|SC100010|TOTAL 912|7|",
                        "|E220|SC159999|DE MG|7|",
                    }));
}

// RS reports line 8 of annex 15 as RS151508 only while annexes 8 and 9 carry no AMPARA ST; that ST is reported as
// RS150808 (annex 8 of kind 4 due in its month) and RS210087 (annex 9). RS gets a row per source, even for one code.
TEST_P(BlocoEAjustesST, RSAnexos) {
    auto anexo = [&](int tipo, int codigo, int seq, double debito, double ampara, int tipoApuracao,
                     const std::string& descricao) {
        F().Linha("TOTALICMSRSANEXOS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"TIPOANEXO", tipo},
                                        {"CODIGOANEXO", codigo},
                                        {"DATALCTOFIS", Data(10, 1, 2024)},
                                        {"SEQ", seq},
                                        {"DATAINICIAL", Data(1, 1, 2024)},
                                        {"DATAVENCIMENTO", Data(25, 1, 2024)},
                                        {"DESCRICAO", descricao},
                                        {"VALORDEBITO", Num(debito)},
                                        {"ICMSSUBTRIBUTAMPARA", Num(ampara)},
                                        {"TIPOAPURACAO", tipoApuracao},
                                        {"AJUSTESPED", std::string("1")}});
    };
    anexo(15, 8, 1, 12, 0, 0, "LINHA 8");
    anexo(15, 8, 2, 3, 0, 0, "LINHA 8");
    anexo(15, 7, 1, 40, 0, 0, "LINHA 7");
    EXPECT_EQ(E2(), (std::vector<std::string>{"|E200|RS|01012024|31012024|", "|E220|RS151508|LINHA 8|15|"}));
    anexo(8, 1, 1, 0, 6, 4, "AMPARA 8");
    anexo(9, 1, 1, 0, 2, 0, "AMPARA 9");
    anexo(9, 1, 2, 0, 1, 0, "AMPARA 9");
    EXPECT_EQ(E2(), (std::vector<std::string>{"|E200|RS|01012024|31012024|", "|E220|RS150808|AMPARA 8|6|",
                                              "|E220|RS210087|AMPARA 9|3|"}));
}

// The FCP-ST totals (36671) become E220 rows under the state's code: MG and RS only where the establishment is
// registered as substitute, MT and MS whether or not; other states never.
TEST_P(BlocoEAjustesST, FCPST) {
    const auto jan = Data(1, 1, 2024);
    E().Ajuste(36671, 3, "MG;MT;RS;SC", "100001");
    for (const auto& [uf, valor] :
         std::vector<std::pair<const char*, double>>{{"MG", 9}, {"MT", 4}, {"RS", 5}, {"SC", 8}})
        F().Linha("TOTALSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATAINICIAL", jan},
                                     {"DATAFINAL", Data(31, 1, 2024)},
                                     {"SIGLAESTADO", std::string(uf)},
                                     {"CODIGOOPERACAOFIS", 36671},
                                     {"VALORTOTAL", Num(valor)}});
    F().Linha("SUBTRIBUTINSCRESTAD", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"SIGLAESTADO", "MG"}});
    EXPECT_EQ(E2(), (std::vector<std::string>{
                        "|E200|MG|01012024|31012024|",
                        "|E220|MG100001||9|",
                        "|E200|MT|01012024|31012024|",
                        "|E220|MT100001||4|",
                    }));
}

// The ST documents' adjustments: 47570 is the débito especial de ST whatever its observation; RN's 11446 and 11447 are
// one RN159999 and RS's 11413 is RS159999; 11474 is written but feeds no E210 total. RS's value to complement is an
// adjustment only before May 2021, its value to restore always.
TEST_P(BlocoEAjustesST, DocumentosST) {
    F().Lancamento({.saida = true, .chave = 1, .data = Data(15, 1, 2024)});
    struct Valor {
        int operacao;
        const char* uf;
        double valor;
        const char* obs;
        const char* codigo;
    };
    const Valor valores[] = {{47570, "GO", 8, "OBS GO", "150001"},
                             {11446, "RN", 3, "PRIMEIRA RN", "100001"},
                             {11447, "RN", 4, "SEGUNDA RN", "100002"},
                             {11474, "MT", 6, "SEM TOTAL", "100003"},
                             {11413, "RS", 5, "DO RS", "100004"}};
    int seq = 0;
    for (const auto& v : valores) {
        E().Ajuste(v.operacao, 3, v.uf, v.codigo);
        F().Linha("LCTOFISSAISUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISSAI", 1},
                                          {"SEQ", ++seq},
                                          {"CODIGOPRODUTO", 10},
                                          {"DATALCTOFIS", Data(15, 1, 2024)},
                                          {"COMPLOBS", std::string(v.obs)},
                                          {"VALORSUBTRIBUT", Num(v.valor)},
                                          {"CODIGOOPERACAOFIS", v.operacao},
                                          {"SIGLAESTADO", std::string(v.uf)}});
    }
    F().Linha("SUBTRIBUTINSCRESTAD", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"SIGLAESTADO", "MT"}});
    E().Total("TOTALICMSRS", Data(1, 1, 2024), 101008, 50).Total("TOTALICMSRS", Data(1, 1, 2024), 101010, 20);
    EXPECT_EQ(E2(true), (std::vector<std::string>{
                            "|E200|GO|01012024|31012024|",
                            "|E210|1|0|0|0|0|0|0|0|0|0|0|0|0|8|",
                            "|E220|GO150001|DÉBITO ESPECIAL ST|8|",
                            "|E200|MT|01012024|31012024|",
                            "|E210|1|0|0|0|0|0|0|0|0|0|0|0|0|0|",
                            "|E220|MT100003|SEM TOTAL|6|",
                            "|E200|RN|01012024|31012024|",
                            "|E210|1|0|0|0|0|0|0|0|0|0|0|0|0|7|",
                            "|E220|RN159999|PRIMEIRA RN|7|",
                            "|E200|RS|01012024|31012024|",
                            "|E210|1|0|0|0|20|0|0|0|0|0|0|0|20|5|",
                            "|E220|RS121921|Apropriação do valor a restituir|20|",
                            "|E220|RS159999|DO RS|5|",
                        }));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEAjustesST, KDOX_DB_DRIVERS);

} // namespace
