// Block E declaratory values (E115) of each state: which sources a state declares, how rows of one code and
// description add up, and the fixed rows of RJ and RS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace kdox::teste {
namespace {

class BlocoEDeclaratorios : public BlocoETeste {
protected:
    void OutraICMS(ks::TDateTime data, int seq, int operacao, int sped, double valor, const std::string& observacao,
                   int anexo = 0) {
        E().OutraICMS(data, seq, operacao, sped, valor, observacao, "", anexo);
    }

    // A complement whose observation is the declaratory code, with its value in VALOROUTROS.
    void ComplementoCodigo(bool saida, int64_t chave, int seq, ks::TDateTime data, int operacao,
                           const std::string& codigo, double valor) {
        const std::string lado = saida ? "SAI" : "ENT";
        F().Linha("LCTOFIS" + lado + "COMPL", {{"CODIGOEMPRESA", 1},
                                               {"CODIGOESTAB", 1},
                                               {"CHAVELCTOFIS" + lado, chave},
                                               {"SEQ", seq},
                                               {"DATALCTOFIS", data},
                                               {"CODIGOOPERACAOFIS", operacao},
                                               {"COMPLOBS", codigo},
                                               {"VALOROUTROS", Num(valor)}});
    }

    std::vector<std::string> E115(const std::string& uf, ks::TDateTime inicio, const TValoresPainel& valores = {}) {
        Estado(uf);
        auto e = Rodar<TkDoxDPGerarSPEDFisV1bE>("TkDoxDPGerarSPEDFisV1bE", inicio, valores);
        return LinhasDe(Linhas(*e, inicio), "E115");
    }
};

const ks::TDateTime kMarco = Data(1, 3, 2024);

// DF: its other operations by SPED operation, its totals and the complements that hold the code; rows of one code
// and description add up across sources, DF000036-DF000040 also into DF000041; an adjustment of another type never
// declares.
TEST_P(BlocoEDeclaratorios, DFSomaAsFontes) {
    E().Ajuste(7001, 7, "DF", "000036")
        .Ajuste(7002, 7, "DF", "000038")
        .Ajuste(7003, 2, "DF", "000039")
        .Ajuste(38400, 7, "DF", "000036")
        .Ajuste(38401, 7, "DF", "000042")
        .Operacao(38400, "DEBITOS")
        .Operacao(38401, "VCV");
    OutraICMS(Data(5, 3, 2024), 1, 1, 7001, 10, "X");
    OutraICMS(Data(6, 3, 2024), 2, 1, 7002, 7, "Y");
    OutraICMS(Data(6, 3, 2024), 3, 1, 7003, 99, "Z");
    // A total declares its operation's description; DF000036 then has a second description.
    E().Total("TOTALICMS", Data(31, 3, 2024), 38400, 5).Total("TOTALICMS", Data(31, 3, 2024), 38401, 8);
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    ComplementoCodigo(false, 1, 1, Data(5, 3, 2024), 38560, "DF000050", 4);
    ComplementoCodigo(false, 1, 2, Data(5, 3, 2024), 38560, "DF000050", 2);
    EXPECT_EQ(E115("DF", kMarco),
              (std::vector<std::string>{"|E115|DF000036|5|DEBITOS|", "|E115|DF000036|10|X|", "|E115|DF000038|7|Y|",
                                        "|E115|DF000041|22|Valor de VTB = (VTB1 + VTB2 + VTB3 + VTB4 + VTB5)|",
                                        "|E115|DF000042|8|Valor Total VCv|", "|E115|DF000050|6||"}));
}

// RS: an operation with a positive total is declared from the total, except 74730, declared from its rows; the
// annex describes RS030001, RS030003 and RS030010; a total of RS050999 is described "007".
TEST_P(BlocoEDeclaratorios, RSTotaisERegistrosDoAnexo) {
    E().Ajuste(74730, 7, "RS", "030001")
        .Ajuste(5000, 7, "RS", "030002")
        .Ajuste(5001, 7, "RS", "030003")
        .Ajuste(5002, 7, "RS", "030010")
        .Ajuste(5003, 7, "RS", "050999")
        .Operacao(74730, "OP 74730")
        .Operacao(5000, "OP 5000")
        .Operacao(5003, "OP 5003");
    Conn().Executar("update ESTAB set INSCRESTAD = '096/1234567'");
    E().Total("TOTALICMSRS", Data(1, 3, 2024), 74730, 50)
        .Total("TOTALICMSRS", Data(1, 3, 2024), 5000, 30)
        .Total("TOTALICMSRS", Data(1, 3, 2024), 5003, 15);
    OutraICMS(Data(5, 3, 2024), 1, 74730, 0, 11, "A");
    OutraICMS(Data(5, 3, 2024), 2, 5000, 0, 12, "B");
    OutraICMS(Data(5, 3, 2024), 3, 5001, 0, 13, "C", 5);
    OutraICMS(Data(5, 3, 2024), 4, 5002, 0, 14, "D", 2);
    OutraICMS(Data(6, 3, 2024), 5, 5002, 0, 1, "E");
    EXPECT_EQ(E115("RS", kMarco),
              (std::vector<std::string>{"|E115|RS030001|11|000-0961234567|", "|E115|RS030002|30|OP 5000|",
                                        "|E115|RS030003|13|005-032024|", "|E115|RS030010|14|002|",
                                        "|E115|RS030010|1|E|", "|E115|RS050999|15|007|"}));
}

// RS: the automatic GIA is declared from February 2025, by the kind of declaration.
TEST_P(BlocoEDeclaratorios, RSGIAAutomatica) {
    F().Linha("OPCAOICMSRS",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2020)}, {"OPTANTEGIAAUTOMATICA", 1}});
    struct Caso {
        ks::TDateTime inicio;
        const char* tipo;
        std::vector<std::string> e115;
    };
    const Caso casos[] = {
        {Data(1, 1, 2025), "0", {}},
        {Data(1, 2, 2025), "0", {"|E115|RS999999|0|GIA Automatica|"}},
        {Data(1, 2, 2025), "1", {"|E115|RS999990|0|GIA Automatica|"}},
    };
    for (const auto& c : casos) {
        Conn().Executar("delete from TOTALICMSRS");
        E().Total("TOTALICMSRS", c.inicio, 1508, 100);
        EXPECT_EQ(E115("RS", c.inicio, {{"pTipoDeclaracao", c.tipo}}), c.e115) << c.inicio.ToString() << c.tipo;
    }
}

// RJ: a FOT of 0 declares that nothing is to be deposited; complements of an operation with an RJ code are declared
// one by one with their observation, also when the code has expired.
TEST_P(BlocoEDeclaratorios, RJFOTEComplementos) {
    E().Ajuste(31000, 7, "RJ", "000010", Data(1, 1, 2000), Data(31, 12, 2020)).Ajuste(31001, 7, "RJ", "000011");
    E().Total("TOTALICMS", Data(31, 3, 2024), 79549, 0);
    F().Lancamento({.saida = true, .chave = 2, .data = Data(6, 3, 2024)});
    E().Complemento(true, 2, 1, Data(6, 3, 2024), 31000, 3, "OBS A")
        .Complemento(true, 2, 2, Data(6, 3, 2024), 31000, 4, "OBS A");
    OutraICMS(Data(6, 3, 2024), 1, 31001, 0, 9, "OUTRA");
    EXPECT_EQ(E115("RJ", kMarco),
              (std::vector<std::string>{"|E115|RJ000005|0|Informativo - Não foi apurado valor a ser depositado no FOT "
                                        "no período|",
                                        "|E115|RJ000010|7|OBS A|", "|E115|RJ000011|9|OUTRA|"}));
}

// The states by their sources: MT declares also without apuração, PB by its own and its SPED operation, SC only
// from April 2024 and its rows from 10/12/2024, PR describes by operation, GO its PROTEGE total; SP declares none.
TEST_P(BlocoEDeclaratorios, FontesPorEstado) {
    E().Ajuste(8001, 7, "MT;PB;PR;SP;GO", "000001")
        .Ajuste(8002, 7, "PB", "000002")
        .Ajuste(8002, 7, "PR", "000003")
        .Operacao(8001, "OP 8001")
        .Operacao(8002, "OP 8002");
    OutraICMS(Data(5, 3, 2024), 1, 8001, 8002, 10, "A");
    OutraICMS(Data(6, 3, 2024), 2, 8001, 0, 5, "A");
    F().Lancamento({.chave = 1, .data = Data(5, 12, 2024)});
    ComplementoCodigo(false, 1, 1, Data(5, 12, 2024), 15248, "SC000001", 4);
    ComplementoCodigo(false, 1, 2, Data(15, 12, 2024), 15248, "SC000001", 6);
    F().Linha("OPCAOICMSGO", {{"CODIGOEMPRESA", 1},
                              {"CODIGOESTAB", 1},
                              {"DATAICMSGO", Data(1, 1, 2020)},
                              {"PROTEGE", 1},
                              {"AJUSTEE115PROTEGE", "GO000077"}});
    E().Total("TOTALICMS", Data(31, 3, 2024), 41875, 12);
    struct Caso {
        const char* uf;
        ks::TDateTime inicio;
        std::vector<std::string> e115;
    };
    const Caso casos[] = {
        {"MT", kMarco, {"|E115|MT000001|15|A|"}},
        {"PB", kMarco, {"|E115|PB000001|15|A|", "|E115|PB000002|10|A|"}},
        {"PR", kMarco, {"|E115|PR000003|10|OP 8002|"}},
        {"SC", kMarco, {}},
        {"SC", Data(1, 12, 2024), {"|E115|SC000001|6||"}},
        {"GO", kMarco, {"|E115|GO000001|15|A|", "|E115|GO000077|12||"}},
        {"SP", kMarco, {}},
    };
    for (const auto& c : casos) {
        // PR and SC declare only with an apuração of the period.
        Conn().Executar("delete from TOTALICMS where CODIGOOPERACAOFIS <> 41875");
        E().Total("TOTALICMS", c.inicio, 1, 1, 2);
        EXPECT_EQ(E115(c.uf, c.inicio), c.e115) << c.uf;
    }
}

// GO with Fomentar/Produzir: each listed operation with a declaratory code is declared, with 0 when the period has
// no total of it; a listed operation without a code declares nothing.
TEST_P(BlocoEDeclaratorios, GOFomentarProduzir) {
    E().Ajuste(41460, 7, "GO", "000041").Operacao(41460, "FOMENTAR 1").Operacao(41465, "FOMENTAR 2");
    E().Ajuste(41470, 7, "GO", "000043").Operacao(41470, "FOMENTAR 3");
    E().Total("TOTALICMS", Data(31, 3, 2024), 41470, 25).Total("TOTALICMS", Data(31, 3, 2024), 40500, 100);
    Conn().Executar("update TOTALICMS set OBSERVACAO = 'PARCELA' where CODIGOOPERACAOFIS = 41470");
    F().Linha("OPCAOICMSGO",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAICMSGO", Data(1, 1, 2020)}, {"INCENTIVOSFISCAIS", 2}});
    EXPECT_EQ(E115("GO", kMarco), (std::vector<std::string>{"|E115|GO000041|0||", "|E115|GO000043|25|PARCELA|"}));
}

// With the structured codes, the other operations of the configured E115 operations declare their codes.
TEST_P(BlocoEDeclaratorios, CodigosEstruturados) {
    F().Linha("CFGCODAJUSTEICMS",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", Data(1, 1, 2020)}, {"UTILIZAESTRUTURA", 1}});
    F().Linha("LISTAOPERACAOFIS", {{"NOMELISTA", "REG_E115_AUTOCOD_LST_OPERACOES"}, {"CODIGOOPERACAOFIS", 7101}});
    E().Ajuste(7101, 7, "SP", "000011").Ajuste(7102, 7, "SP", "000012");
    E().Outra({.seq = 1, .operacao = 7101, .valor = 5, .observacao = "X"})
        .Outra({.seq = 2, .operacao = 7101, .valor = 2, .observacao = "X"})
        .Outra({.seq = 3, .operacao = 7102, .valor = 9, .observacao = "Y"});
    EXPECT_EQ(E115("SP", kMarco), (std::vector<std::string>{"|E115|SP000011|7|X|"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEDeclaratorios, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
