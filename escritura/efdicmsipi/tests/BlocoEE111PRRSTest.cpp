// Block E adjustments (E111) of PR and RS: each source in its order on one counter, the E110 totals they feed, the
// ADRC-ST check of PR, the merging and pairing rules of RS and its credits carried over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace kdox::teste {
namespace {

class BlocoEE111PRRS : public BlocoETeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
    }
    void OpcaoCIAP(int modo) {
        F().Linha("OPCAOCIAP", {{"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 1},
                                {"DATAOPCAO", Data(1, 1, 2020)},
                                {"OPTANTECIAP", 1},
                                {"MODOCIAP", modo}});
    }
    void OutraICMS(ks::TDateTime data, int seq, int operacao, int sped, double valor, const std::string& observacao,
                   const std::string& processo = "", int anexo = 0) {
        E().OutraICMS(data, seq, operacao, sped, valor, observacao, processo, anexo);
    }

    void Lista(const std::string& nome, std::initializer_list<int> operacoes) {
        for (int op : operacoes)
            F().Linha("LISTAOPERACAOFIS", {{"NOMELISTA", nome}, {"CODIGOOPERACAOFIS", op}});
    }

    std::vector<std::string> Registros(const std::string& uf, const std::vector<std::string>& regs) {
        Estado(uf);
        auto e = RodarE(Data(1, 3, 2024));
        const auto linhas = Linhas(*e, Data(1, 3, 2024));
        std::vector<std::string> r;
        for (const auto& l : linhas)
            for (const auto& reg : regs)
                if (l.compare(0, reg.size() + 2, "|" + reg + "|") == 0)
                    r.push_back(l);
        return r;
    }
};

// PR: the ADRC-ST totals, the complementary debits one by one (an entry with a CFOP x929 has none), the other
// operations (one an ADRC-ST total already carries is left out; a blank observation takes the operation's
// description; a code of several states does not count), then the CIAP debits of an establishment in mode 2.
TEST_P(BlocoEE111PRRS, PR) {
    E().Total("TOTALICMS", Data(31, 3, 2024), 1680, 1000).Total("TOTALICMS", Data(31, 3, 2024), 66102, 50);
    E().Ajuste(66102, 2, "PR", "020001")
        .Operacao(66102, "ADRCST")
        .Ajuste(1700, 2, "PR", "000010")
        .Operacao(1700, "DEB")
        .Ajuste(66585, 2, "PR", "020002")
        .Operacao(66585, "OUTRA 66585")
        .Ajuste(1682, 2, "PR", "000011")
        .Operacao(1682, "OP 1682")
        .Ajuste(1685, 2, "PR;SC", "000012")
        .Operacao(1685, "OP 1685")
        .Ajuste(1695, 2, "PR", "020003")
        .Operacao(1695, "CIAP");
    F().Lancamento({.saida = true, .chave = 2, .data = Data(5, 3, 2024)});
    F().Lancamento({.saida = true,
                    .chave = 3,
                    .data = Data(5, 3, 2024),
                    .itens = {{.produto = 10, .quantidade = 1, .valorTotal = 10, .cfop = 5929}}});
    E().Complemento(true, 2, 1, Data(5, 3, 2024), 1700, 20)
        .Complemento(true, 2, 2, Data(5, 3, 2024), 1700, 5)
        .Complemento(true, 3, 1, Data(5, 3, 2024), 1700, 99);
    OutraICMS(Data(5, 3, 2024), 1, 1681, 66585, 40, " ", "P1");
    OutraICMS(Data(6, 3, 2024), 2, 1682, 0, 15, "X");
    OutraICMS(Data(6, 3, 2024), 3, 1682, 0, 0, "ZERO");
    OutraICMS(Data(7, 3, 2024), 4, 1692, 66102, 30, "CARREGADO");
    OutraICMS(Data(7, 3, 2024), 5, 1685, 0, 8, "VARIOS");
    F().Linha("OPCAOCIAP", {{"CODIGOEMPRESA", 1},
                            {"CODIGOESTAB", 1},
                            {"DATAOPCAO", Data(1, 1, 2020)},
                            {"OPTANTECIAP", 1},
                            {"MODOCIAP", 2}});
    E().Total("TOTALICMS", Data(31, 3, 2024), 1695, 7);
    EXPECT_EQ(
        Registros("PR", {"E110", "E111", "E112"}),
        (std::vector<std::string>{"|E110|1000|0|40|0|0|0|97|0|0|943|0|943|0|0|", "|E111|PR020001|ADRCST|50|",
                                  "|E111|PR000010|DEB|20|", "|E111|PR000010|DEB|5|", "|E111|PR020002|OUTRA 66585|40|",
                                  "|E112||P1||||", "|E111|PR000011|X|15|", "|E111|PR020003|CIAP|7|"}));
}

// RS: its annexes, its other operations merged per code and description (73075 with its counterpart), the pair of
// other debits per date, the reversals of 1528, its totals; the credit to carry that grew since last month raises
// the previous balance.
TEST_P(BlocoEE111PRRS, RS) {
    const auto marco = Data(1, 3, 2024);
    E().Total("TOTALICMSRS", marco, 1508, 1000)
        .Total("TOTALICMSRS", marco, 1520, 100)
        .Total("TOTALICMSRS", Data(1, 2, 2024), 1528, 40)
        .Total("TOTALICMSRS", marco, 73105, 9);
    E().Ajuste(73105, 2, "RS", "020009")
        .Operacao(73105, "OP 73105")
        .Ajuste(74612, 2, "RS", "020010")
        .Operacao(74612, "OP 74612")
        .Ajuste(73075, 2, "RS", "040021")
        .Operacao(73075, "OP 73075")
        .Operacao(73085, "OP 73085")
        .Ajuste(73020, 2, "RS", "050099")
        .Operacao(73020, "OP 73020")
        .Ajuste(1528, 2, "RS", "010001")
        .Operacao(1528, "OP 1528");
    Lista("LstOutrasOpeE111RS", {74612, 73075});
    Lista("LstOutrasOpeE111RSAgrupado", {73020});
    auto anexo = [&](int tipo, int seq, ks::TDateTime data, const std::string& descricao,
                     std::vector<std::pair<const char*, ks::Variant>> valores) {
        std::vector<std::pair<std::string, ks::Variant>> colunas = {
            {"CODIGOEMPRESA", 1},  {"CODIGOESTAB", 1}, {"TIPOANEXO", tipo},     {"CODIGOANEXO", 1},
            {"DATALCTOFIS", data}, {"SEQ", seq},       {"DESCRICAO", descricao}};
        for (const auto& [c, v] : valores)
            colunas.emplace_back(c, v);
        F().Linha("TOTALICMSRSANEXOS", colunas);
    };
    anexo(9, 1, Data(5, 3, 2024), "A9", {{"ICMSPROPRIO", Num(12)}});
    // A credit of January in three instalments gives one in March; one in two instalments ended in February.
    anexo(4, 2, Data(15, 1, 2024), "CRED", {{"VALORCREDITO", Num(300)}, {"QTDPARCCREDITO", 3}});
    anexo(4, 3, Data(15, 1, 2024), "CRED2", {{"VALORCREDITO", Num(300)}, {"QTDPARCCREDITO", 2}});
    OutraICMS(Data(5, 3, 2024), 1, 74612, 0, 4, "", "", 7);
    OutraICMS(Data(6, 3, 2024), 2, 74612, 0, 6, "", "P2", 7);
    OutraICMS(Data(6, 3, 2024), 3, 73075, 0, 100, "");
    // An entry of 0 writes nothing, not even its process under another row.
    OutraICMS(Data(7, 3, 2024), 7, 74612, 0, 0, "", "PZ", 9);
    OutraICMS(Data(10, 3, 2024), 4, 73020, 0, 10, "");
    OutraICMS(Data(10, 3, 2024), 5, 73020, 0, 20, "");
    OutraICMS(Data(12, 3, 2024), 6, 1528, 0, 5, "");
    EXPECT_EQ(
        Registros("RS", {"E110", "E111", "E112"}),
        (std::vector<std::string>{"|E110|1000|0|0|5|0|0|119|42|60|784|100|684|0|142|", "|E111|RS020005|CRED|100|",
                                  "|E111|RS030021|A9|12|", "|E111|RS050021|A9|12|", "|E111|RS050020|OP 73085|100|",
                                  "|E111|RS040021|OP 73075|100|", "|E111|RS020010|007|10|", "|E112||P2||||",
                                  "|E111|RS050021|OP 73020|30|", "|E111|RS030021|OP 73020|30|",
                                  "|E111|RS010001|ESTORNO|5|", "|E111|RS020009|OP 73105|9|"}));
}

// PE: other apurações, other operations (PRODEPE code by apuração; rows of one code, sequence and date merge),
// complements per code and CIAP debits, each written row with its E112 and the E113 rows of its entry.
TEST_P(BlocoEE111PRRS, PE) {
    E().Total("TOTALICMS", Data(31, 3, 2024), 35500, 1000);
    E().Ajuste(35565, 2, "PE", "050001")
        .Operacao(35565, "OUTRA AP")
        .Ajuste(35600, 2, "PE", "020003")
        .Operacao(35600, "OUTRA OP")
        .Ajuste(35095, 2, "PE", "000007")
        .Operacao(35095, "COMPL")
        .Ajuste(35085, 2, "PE", "020009")
        .Operacao(35085, "CIAP");
    F().Linha("OUTRAAPURACAOICMSPE", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"DATALCTOFIS", Data(5, 3, 2024)},
                                      {"SEQ", 1},
                                      {"CODIGOOPERACAOFIS", 35565},
                                      {"VALOROUTRA", Num(10)},
                                      {"OBSERVACAOOUTRA", "OA"}});
    F().Linha("OPCAOICMSPE",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2020)}, {"BENEFPRODEPE", 1}});
    OutraICMS(Data(5, 3, 2024), 1, 35600, 0, 8, "A", "P1");
    OutraICMS(Data(6, 3, 2024), 2, 35600, 0, 2, "B");
    Conn().Executar("update OUTRAOPERACAOICMS set CODIGOAPURACAO = '3' where SEQ = 2");
    E().Documento("INFADICAPURACAOICMSPE", {.data = Data(5, 3, 2024), .seq = 1, .operacao = 35600}, 1, "55", 77, 8);
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    E().Complemento(false, 1, 1, Data(5, 3, 2024), 35095, 3).Complemento(false, 1, 2, Data(5, 3, 2024), 35095, 4);
    OpcaoCIAP(2);
    E().Total("TOTALICMS", Data(31, 3, 2024), 35085, 6);
    EXPECT_EQ(
        Registros("PE", {"E111", "E112", "E113"}),
        (std::vector<std::string>{"|E111|PE050001|OUTRA AP(OA)|10|", "|E111|PE020003|OUTRA OP(A)|8|", "|E112||P1||||",
                                  "|E113|100|55|1||77|05032024|P10|8||", "|E111|PE020303|OUTRA OP(B)|2|",
                                  "|E111|PE000007||7|", "|E111|PE020009|CIAP|6|"}));
}

// MT: the PRODEIC/FETHAB totals first, then its complementary debits per code and description, its other
// operations merged per code (E112 of the first, E113 of all), its CIAP debits.
TEST_P(BlocoEE111PRRS, MT) {
    E().Total("TOTALICMS", Data(31, 3, 2024), 29700, 1000).Total("TOTALICMS", Data(31, 3, 2024), 29762, 4);
    E().Ajuste(29800, 2, "MT", "000005")
        .Operacao(29800, "OP MT")
        .Ajuste(29900, 2, "MT", "000006")
        .Operacao(29900, "DEB MT")
        .Ajuste(29762, 2, "MT", "050010")
        .Operacao(29762, "FETHAB");
    OutraICMS(Data(5, 3, 2024), 1, 1, 29800, 10, "A", "P9");
    OutraICMS(Data(6, 3, 2024), 2, 1, 29800, 5, "B");
    E().Documento("INFADICAPURACAOICMSMT", {.data = Data(5, 3, 2024), .seq = 1, .operacao = 1}, 1, "55", 71, 10)
        .Documento("INFADICAPURACAOICMSMT", {.data = Data(6, 3, 2024), .seq = 2, .operacao = 1}, 1, "55", 72, 5);
    F().Lancamento({.chave = 1, .data = Data(5, 3, 2024)});
    E().Complemento(false, 1, 1, Data(5, 3, 2024), 29900, 7, "X").Complemento(false, 1, 2, Data(5, 3, 2024), 29900, 2);
    EXPECT_EQ(Registros("MT", {"E111", "E112", "E113"}),
              (std::vector<std::string>{"|E111|MT050010|FETHAB|4|", "|E111|MT000006|DEB MT|2|", "|E111|MT000006|X|7|",
                                        "|E111|MT000005|A|15|", "|E112||P9||||", "|E113|100|55|1||71|05032024|P10|10||",
                                        "|E113|100|55|1||72|06032024|P10|5||"}));
}

// AL declares its other apurações as AL059999 before its entries; the CIAP debits come only for an establishment
// that opts for the CIAP in mode 2 (AL after its entries, MG every row after the highest key).
TEST_P(BlocoEE111PRRS, ALEMGOutrasApuracoesECIAP) {
    E().Total("TOTALICMS", Data(31, 3, 2024), 5566, 1000)
        .Total("TOTALICMS", Data(31, 3, 2024), 5890, 6)
        .Total("TOTALICMS", Data(31, 3, 2024), 28105, 9);
    E().Ajuste(5890, 2, "AL", "020001")
        .Operacao(5890, "CIAP AL")
        .Ajuste(28105, 2, "MG", "020002")
        .Operacao(28105, "CIAP MG");
    F().Linha("DACOUTRASAPURACOES", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"DATALCTOFIS", Data(10, 3, 2024)},
                                     {"SEQ", 1},
                                     {"VALOROUTRA", Num(100)}});
    struct Caso {
        const char* uf;
        int modo;
        std::vector<std::string> e111;
    };
    const Caso casos[] = {
        {"AL", 1, {"|E111|AL059999||100|"}},
        {"AL", 2, {"|E111|AL059999||100|", "|E111|AL020001|CIAP AL|6|"}},
        {"MG", 2, {"|E111|MG020002|CIAP MG|9|"}},
    };
    for (const auto& c : casos) {
        Conn().Executar("delete from OPCAOCIAP");
        OpcaoCIAP(c.modo);
        EXPECT_EQ(Registros(c.uf, {"E111"}), c.e111) << c.uf << c.modo;
    }
}

// GO adds the totals of its incentive (ProGoiás 40716 described by the total's observation; Fomentar/Produzir the
// operation its configuration for the whole period names) and its CIAP debits; no incentive adds nothing.
TEST_P(BlocoEE111PRRS, GOIncentivosECIAP) {
    E().Total("TOTALICMS", Data(31, 3, 2024), 40500, 1000)
        .Total("TOTALICMS", Data(31, 3, 2024), 40716, 30)
        .Total("TOTALICMS", Data(31, 3, 2024), 41000, 20)
        .Total("TOTALICMS", Data(31, 3, 2024), 39432, 5);
    Conn().Executar("update TOTALICMS set OBSERVACAO = 'PROGOIAS DO MES' where CODIGOOPERACAOFIS = 40716");
    E().Ajuste(40716, 2, "GO", "020005")
        .Operacao(40716, "PROGOIAS")
        .Ajuste(41000, 2, "GO", "020006")
        .Operacao(41000, "FOMENTAR")
        .Ajuste(39432, 2, "GO", "020007")
        .Operacao(39432, "CIAP GO");
    F().Linha("CFGFOMENTARPRODUZIR", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"DATAINI", Data(1, 1, 2024)},
                                      {"DATAFIN", Data(31, 12, 2024)},
                                      {"CODOPERACAOFISICMSINCENTIVO", 41000}});
    OpcaoCIAP(2);
    struct Caso {
        int incentivo;
        std::vector<std::string> e111;
    };
    const Caso casos[] = {
        {0, {"|E111|GO020007|CIAP GO|5|"}},
        {1, {"|E111|GO020005|PROGOIAS DO MES|30|", "|E111|GO020007|CIAP GO|5|"}},
        {2, {"|E111|GO020006|FOMENTAR|20|", "|E111|GO020007|CIAP GO|5|"}},
    };
    for (const auto& c : casos) {
        Conn().Executar("delete from OPCAOICMSGO");
        F().Linha("OPCAOICMSGO", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"DATAICMSGO", Data(1, 1, 2020)},
                                  {"INCENTIVOSFISCAIS", c.incentivo}});
        EXPECT_EQ(Registros("GO", {"E111"}), c.e111) << c.incentivo;
    }
}

// RS REF (only when the RS option applies it): 73050/73055 one E111 per run of a code, 73020/73070 one per code
// and date, every value with an E113 row of its exit; RS050021 also gives one E116 "005" per date.
TEST_P(BlocoEE111PRRS, RSREF) {
    E().Total("TOTALICMSRS", Data(1, 3, 2024), 1508, 1000);
    E().Ajuste(73050, 2, "RS", "020050")
        .Operacao(73050, "REF CREDITO")
        .Ajuste(73020, 2, "RS", "050021")
        .Operacao(73020, "REF DEBITO");
    for (int chave : {10, 11, 12})
        F().Lancamento({.saida = true, .chave = chave, .data = Data(10, 3, 2024), .pessoa = 100, .numero = chave});
    auto ref = [&](int chave, int operacao, double valor) {
        F().Linha("LCTOFISSAIICMSRSREF", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISSAI", chave},
                                          {"CODIGOOPERACAOFIS", operacao},
                                          {"DATALCTOFIS", Data(10, 3, 2024)},
                                          {"VALOROUTRAOPERACAOFIS", Num(valor)}});
    };
    ref(10, 73050, 10);
    ref(11, 73050, 5);
    ref(10, 73020, 7);
    ref(12, 73020, 3);
    struct Caso {
        int apuraREF;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {0, {}},
        {1,
         {"|E111|RS020050|REF CREDITO|15|", "|E113|100|55|1||10|10032024||10||", "|E113|100|55|1||11|10032024||5||",
          "|E111|RS050021|REF DEBITO|10|", "|E113|100|55|1||10|10032024||7||", "|E113|100|55|1||12|10032024||3||",
          "|E116|005|10|10032024|0211|||||032024|"}},
    };
    for (const auto& c : casos) {
        Conn().Executar("delete from OPCAOICMSRS");
        F().Linha(
            "OPCAOICMSRS",
            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2020)}, {"APURAREF", c.apuraREF}});
        EXPECT_EQ(Registros("RS", {"E111", "E113", "E116"}), c.linhas) << c.apuraREF;
    }
}

// DF reports its CIAP debits (38185) under the code and description of its CIAP adjustment operation (102065).
TEST_P(BlocoEE111PRRS, DFCIAP) {
    E().Total("TOTALICMS", Data(31, 3, 2024), 38185, 8);
    E().Ajuste(102065, 2, "DF", "020003").Operacao(102065, "CIAP DF");
    OpcaoCIAP(2);
    EXPECT_EQ(Registros("DF", {"E111"}), (std::vector<std::string>{"|E111|DF020003|CIAP DF|8|"}));
}

// MS: every entry with its E112 and the E113 rows of its documents, then the CIAP debits above 0.
TEST_P(BlocoEE111PRRS, MSE113ECIAP) {
    E().Total("TOTALICMSMS", Data(1, 3, 2024), 50700, 1000).Total("TOTALICMSMS", Data(1, 3, 2024), 50060, 4);
    E().Ajuste(53000, 2, "MS", "020001")
        .Operacao(53000, "OUTRA MS")
        .Ajuste(50060, 2, "MS", "020002")
        .Operacao(50060, "CIAP MS");
    OutraICMS(Data(5, 3, 2024), 1, 53000, 0, 12, "OBS", "P5");
    E().Documento("INFADICAPURACAOICMSMS", {.data = Data(5, 3, 2024), .seq = 1, .operacao = 53000}, 1, "55", 81, 12);
    OpcaoCIAP(2);
    EXPECT_EQ(Registros("MS", {"E111", "E112", "E113"}),
              (std::vector<std::string>{"|E111|MS020001|OBS|12|", "|E112||P5||||",
                                        "|E113|100|55|1||81|05032024|P10|12||", "|E111|MS020002|CIAP MS|4|"}));
}

// SC: an other operation written as E111 has its E112 and the E113 rows of its documents.
TEST_P(BlocoEE111PRRS, SCE113) {
    E().Total("TOTALICMS", Data(31, 3, 2024), 570, 1000);
    E().Ajuste(15007, 2, "SC", "020003").Operacao(15007, "OUTRA SC");
    OutraICMS(Data(5, 3, 2024), 1, 15007, 0, 9, "OBS", "P7");
    E().Documento("INFADICAPURACAOICMSSC", {.data = Data(5, 3, 2024), .seq = 1, .operacao = 15007}, 1, "55", 91, 9);
    EXPECT_EQ(
        Registros("SC", {"E111", "E112", "E113"}),
        (std::vector<std::string>{"|E111|SC020003|OBS|9|", "|E112||P7||||", "|E113|100|55|1||91|05032024|P10|9||"}));
}

// The documents behind an entry come from the state's own table, not from the other states' one; GO takes those of
// the entry that opened its code. Up to March 2026 RJ lists only the documents of its entries of SPED operation
// 36522; from April 2026 those of every entry.
TEST_P(BlocoEE111PRRS, E113DaTabelaDoEstado) {
    E().Operacao(960, "OP").Operacao(36522, "OP RJ");
    E().Ajuste(960, 2, "RJ;RO;MG;CE;GO", "000001").Ajuste(36522, 2, "RJ", "000002");
    struct Caso {
        const char* uf;
        ks::TDateTime inicio;
        std::vector<std::string> esperado; // E111 and E113
    };
    auto e113 = [](int numero, ks::TDateTime data, int valor) {
        return "|E113|100|55|1||" + std::to_string(numero) + "|" + data.Format("ddmmyyyy") + "|P10|" +
               std::to_string(valor) + "||";
    };
    const auto mar24 = Data(1, 3, 2024), mar26 = Data(1, 3, 2026), abr26 = Data(1, 4, 2026);
    const Caso casos[] = {
        {"RJ", mar26, {"|E111|RJ000001|A|10|", "|E111|RJ000002|B|7|", e113(72, mar26.IncDay(5), 7)}},
        {"RJ",
         abr26,
         {"|E111|RJ000001|A|10|", e113(71, abr26.IncDay(4), 10), "|E111|RJ000002|B|7|", e113(72, abr26.IncDay(5), 7)}},
        {"RO", mar24, {"|E111|RO000001|A|10|", e113(71, mar24.IncDay(4), 10)}},
        {"MG", mar24, {"|E111|MG000001|A|10|", e113(71, mar24.IncDay(4), 10)}},
        {"CE", mar24, {"|E111|CE000001|A|10|", e113(71, mar24.IncDay(4), 10)}},
        {"GO", mar24, {"|E111|GO000001|A|13|", e113(71, mar24.IncDay(4), 10)}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.inicio.ToString());
        const std::string tabela = std::string("INFADICAPURACAOICMS") + c.uf;
        for (const std::string& t :
             {std::string("OUTRAOPERACAOICMS"), tabela, std::string("INFADICAPURACAOICMSOUTROS")})
            Conn().Executar("delete from " + t);
        const TOutraOperacaoE a{.data = c.inicio.IncDay(4), .seq = 1, .operacao = 960};
        const TOutraOperacaoE b{.data = c.inicio.IncDay(5), .seq = 2, .operacao = 961};
        const TOutraOperacaoE a2{.data = c.inicio.IncDay(6), .seq = 3, .operacao = 960};
        OutraICMS(a.data, a.seq, 960, 960, 10, "A");
        OutraICMS(b.data, b.seq, 961, 36522, 7, "B");
        OutraICMS(a2.data, a2.seq, 960, 960, 3, "A2"); // GO merges it into the code of the first
        if (std::string(c.uf) != "GO")
            Conn().Executar("delete from OUTRAOPERACAOICMS where SEQ = 3");
        E().Documento(tabela, a, 1, "55", 71, 10)
            .Documento(tabela, b, 1, "55", 72, 7)
            .Documento(tabela, a2, 1, "55", 73, 3);
        E().Documento("INFADICAPURACAOICMSOUTROS", a, 1, "55", 99, 10);
        Estado(c.uf);
        auto e = RodarE(c.inicio);
        std::vector<std::string> r;
        for (const auto& l : Linhas(*e, c.inicio))
            if (l.rfind("|E111|", 0) == 0 || l.rfind("|E113|", 0) == 0)
                r.push_back(l);
        EXPECT_EQ(r, c.esperado);
    }
}

// RS annexes: the balance of 1522, the credits of annex 14, the debits of annex 15 (code 8 never; code 7 without an
// AMPARA amount) and the annex values of the entries, coded by the operation of their annex.
TEST_P(BlocoEE111PRRS, RSAnexos) {
    E().Total("TOTALICMSRS", Data(1, 3, 2024), 1508, 1000).Total("TOTALICMSRS", Data(1, 3, 2024), 1522, 33);
    auto anexo = [&](int tipo, int codigo, const std::string& descricao, const char* coluna, double valor) {
        F().Linha("TOTALICMSRSANEXOS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"TIPOANEXO", tipo},
                                        {"CODIGOANEXO", codigo},
                                        {"DATALCTOFIS", Data(5, 3, 2024)},
                                        {"SEQ", 1},
                                        {"DESCRICAO", descricao},
                                        {"AJUSTESPED", std::string("1")},
                                        {coluna, Num(valor)}});
    };
    anexo(14, 5, "C14", "VALORCREDITO", 40);
    anexo(15, 7, "D15", "VALORDEBITO", 6);
    anexo(15, 8, "D15 8", "VALORDEBITO", 99);
    F().Linha("ANEXORSOPERACAOFIS", {{"TIPOANEXO", 14}, {"CODIGOANEXO", 99}, {"CODIGOOPERACAOFIS", 5500}});
    F().Linha("ANEXORSOPERACAOFIS", {{"TIPOANEXO", 15}, {"CODIGOANEXO", 1}, {"CODIGOOPERACAOFIS", 5501}});
    E().Ajuste(5500, 2, "RS", "020777").Ajuste(5501, 2, "RS", "000778");
    F().Linha("LCTOFISENTANEXORS", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"CHAVELCTOFISENT", 1},
                                    {"SEQ", 1},
                                    {"DATALCTOFIS", Data(5, 3, 2024)},
                                    {"CODIGOANEXO", 99},
                                    {"TIPOANEXO", 14},
                                    {"OBSERVACAO", "ENT99"},
                                    {"VALORDEBITOCREDITO", Num(12)}});
    F().Linha("LCTOFISSAIANEXORS", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"CHAVELCTOFISSAI", 1},
                                    {"SEQ", 1},
                                    {"DATALCTOFIS", Data(6, 3, 2024)},
                                    {"CODIGOANEXO", 1},
                                    {"TIPOANEXO", 15},
                                    {"OBSERVACAO", "SAI1"},
                                    {"VALORDEBITO", Num(4)}});
    EXPECT_EQ(Registros("RS", {"E111"}),
              (std::vector<std::string>{"|E111|RS050018||33|", "|E111|RS020087|C14|40|", "|E111|RS051507|D15|6|",
                                        "|E111|RS020777|ENT99|12|", "|E111|RS000778|SAI1|4|"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEE111PRRS, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
