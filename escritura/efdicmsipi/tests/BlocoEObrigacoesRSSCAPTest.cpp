// Block E, obligations to pay (E116) of RS (its apuração's ICMS, FCP and DIFAL lines and its annexes), SC (the
// groups of lines its apuração keeps, its other débitos especiais and the ICMS due on imports) and AP (its totals in
// the order of its form). Run end to end by name on every driver; E990 is checked against the lines written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoETestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class BlocoEObrigacoesRSSCAP : public BlocoETeste {
protected:
    // The establishment in `uf` with its ICMS option (ICMS 46/1 due on the 9th, DIFAL 47/0 due on the 10th,
    // a Saturday in February 2024) and
    // RS's FCP (48/0, due on the 12th).
    void Estado(const std::string& uf) {
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(uf)});
        F().Linha("OPCAOICMS", {{"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 1},
                                {"SIGLAESTADO", uf},
                                {"DATAOPCAO", Data(1, 1, 2010)},
                                {"CODIGOIMPOSTO", 46},
                                {"VARIACAOIMPOSTO", 1},
                                {"CODIGOIMPOSTODIFA", 47},
                                {"VARIACAOIMPOSTODIFA", 0}});
        F().Linha("OPCAOICMSIMPOSTOESTADO", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"SIGLAESTADO", uf},
                                             {"DATAOPCAO", Data(1, 1, 2010)},
                                             {"NOMEIMPOSTO", std::string("FCP")},
                                             {"CODIGOIMPOSTO", 48},
                                             {"VARIACAOIMPOSTO", 0}});
        E().Imposto(46, 1, 9, 1).Imposto(47, 0, 10, 1).Imposto(48, 0, 12, 1);
    }

    // A total of `tabela` on 01/01/2024 with its text.
    void Total(const std::string& tabela, int operacao, double valor, int seq = 1, const std::string& texto = "") {
        F().Linha(tabela, {{"CODIGOEMPRESA", 1},
                           {"CODIGOESTAB", 1},
                           {"DATATOTAL", Data(1, 1, 2024)},
                           {"CODIGOOPERACAOFIS", operacao},
                           {"SEQ", seq},
                           {"VALORTOTAL", Num(valor)},
                           {"VALORTEXTO", texto}});
    }

    void OutraICMS(int operacao, ks::TDateTime data, int seq, double valor) {
        F().Linha("OUTRAOPERACAOICMS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATALCTOFIS", data},
                                        {"SEQ", seq},
                                        {"CODIGOOPERACAOFIS", operacao},
                                        {"VALOROUTRAOPERACAOFIS", Num(valor)}});
    }

    struct TAnexo {
        int tipo;
        int seq;
        ks::TDateTime data;
        double devido = 0, pago = 0, icmsProprio = 0, pgtoIcmsProprio = 0;
        int tipoApuracao = 0, origem = 0;
        ks::TDateTime inicio{}, vencimento{};
    };
    void Anexo(const TAnexo& a) {
        auto data = [](ks::TDateTime d) { return d.IsEmpty() ? ks::Variant() : ks::Variant(d); };
        F().Linha("TOTALICMSRSANEXOS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"TIPOANEXO", a.tipo},
                                        {"CODIGOANEXO", 1},
                                        {"DATALCTOFIS", a.data},
                                        {"SEQ", a.seq},
                                        {"DATAINICIAL", data(a.inicio)},
                                        {"DATAVENCIMENTO", data(a.vencimento)},
                                        {"VALORDEVIDO", Num(a.devido)},
                                        {"VALORPAGO", Num(a.pago)},
                                        {"ICMSPROPRIO", Num(a.icmsProprio)},
                                        {"PGTOICMSPROPRIO", Num(a.pgtoIcmsProprio)},
                                        {"TIPOAPURACAO", a.tipoApuracao},
                                        {"ORIGEMDADO", a.origem}});
    }

    std::vector<std::string> E116() {
        const auto jan = Data(1, 1, 2024);
        auto e = RodarE(jan);
        return LinhasDe(Linhas(*e, jan), "E116");
    }
};

// RS: the ICMS lines under the ICMS tax and its due date, the FCP lines (and the DIFAL's FCP) under the FCP tax,
// 73085 under the ICMS tax due on the date of its other operation; then annex IX (its rows not of origin 9, then the
// other operations 73020 and 73070 summed per date), annex IV (only what was paid beyond the amount due, with the
// month it belongs to) and annex VIII (the own ICMS or its payment by the kind of apuração).
TEST_P(BlocoEObrigacoesRSSCAP, RSTotaisEAnexos) {
    Estado("RS");
    for (const auto& [op, valor] :
         std::vector<std::pair<int, double>>{{1532, 100}, {1572, 3}, {73085, 5}, {73090, 20}, {18935, 7}, {1600, 99}})
        Total("TOTALICMSRS", op, valor);
    OutraICMS(73085, Data(12, 1, 2024), 1, 5);
    OutraICMS(73020, Data(15, 1, 2024), 2, 40);
    OutraICMS(73070, Data(15, 1, 2024), 3, 10);
    const auto jan = Data(1, 1, 2024);
    Anexo({.tipo = 9, .seq = 1, .data = Data(20, 1, 2024), .icmsProprio = 30, .origem = 1});
    Anexo({.tipo = 9, .seq = 2, .data = Data(20, 1, 2024), .icmsProprio = 31, .origem = 9});
    Anexo({.tipo = 4,
           .seq = 1,
           .data = jan,
           .devido = 100,
           .pago = 150,
           .inicio = Data(1, 12, 2023),
           .vencimento = Data(9, 1, 2024)});
    Anexo({.tipo = 4, .seq = 2, .data = jan, .devido = 100, .pago = 80, .inicio = Data(1, 12, 2023)});
    Anexo({.tipo = 8,
           .seq = 1,
           .data = jan,
           .icmsProprio = 11,
           .pgtoIcmsProprio = 99,
           .tipoApuracao = 1,
           .vencimento = Data(5, 2, 2024)});
    Anexo({.tipo = 8,
           .seq = 2,
           .data = jan,
           .icmsProprio = 5,
           .pgtoIcmsProprio = 6,
           .tipoApuracao = 3,
           .vencimento = Data(6, 2, 2024)});
    EXPECT_EQ(E116(), (std::vector<std::string>{
                          "|E116|000|100|09022024|0046|||||012024|",
                          "|E116|000|3|09022024|0046|||||012024|",
                          "|E116|005|5|12012024|0046|||||012024|",
                          "|E116|006|20|12022024|0048|||||012024|",
                          "|E116|006|7|12022024|0048|||||012024|",
                          "|E116|005|30|20012024|0046|||||012024|",
                          "|E116|005|50|15012024|0046|||||012024|",
                          "|E116|005|50|09012024|0046||||202312|122023|",
                          "|E116|005|11|05022024|0046|||||012024|",
                          "|E116|005|6|06022024|0046|||||012024|",
                      }));
}

// SC: one obligation per group of lines 690-695 (SEQ from 1000) whose kind is 000, 003 or 004 and whose last line
// says it is reported (a second character other than 1 says it is not), its revenue code followed by the suffix of
// line 692; 1759 of kind 003 is 004, 2496 is 000, and a 690 text with 660 from its third character is 004. Then
// regime 3's other débitos especiais (due on the 10th of the next month) and the ICMS due on imports by date.
TEST_P(BlocoEObrigacoesRSSCAP, SCGruposDeLinhasEImportacao) {
    Estado("SC");
    F().Linha("OPCAOICMSSC",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2010)}, {"REGIMEAPURACAO", 3}});
    struct Grupo {
        int seq;
        const char *tipo, *receita, *sufixo, *vencimento;
        double valor;
        const char* ultima;
    };
    const Grupo grupos[] = {
        {1000, "1", "1449", "0001", "10/02/2024", 120, ""}, {1001, "3", "1759", "", "15/02/2024", 30, "x1"},
        {1002, "1 660", "888", "", "20/02/2024", 50, "x1"}, {1003, "5", "2496", "", "25/02/2024", 8, "1"},
        {1004, "1", "777", "", "26/02/2024", 60, "12"},     {1005, "7", "555", "", "27/02/2024", 70, ""},
    };
    for (const auto& g : grupos) {
        Total("TOTALICMS", 690, 0, g.seq, g.tipo);
        Total("TOTALICMS", 691, 0, g.seq, g.receita);
        Total("TOTALICMS", 692, 0, g.seq, g.sufixo);
        Total("TOTALICMS", 693, 0, g.seq, g.vencimento);
        Total("TOTALICMS", 694, g.valor, g.seq);
        Total("TOTALICMS", 695, 0, g.seq, g.ultima);
    }
    Total("TOTALICMS", 694, 999, 1); // before the groups
    E().Operacao(15014, "DEBITO ESPECIAL").Ajuste(15014, 2, "SC", "050099");
    OutraICMS(15014, Data(20, 1, 2024), 1, 25);
    F().Lancamento({.chave = 2, .data = Data(18, 1, 2024)});
    E().Complemento(false, 2, 1, Data(18, 1, 2024), 660, 40);
    E().Complemento(false, 2, 2, Data(18, 1, 2024), 660, 0);
    EXPECT_EQ(E116(), (std::vector<std::string>{
                          "|E116|000|120|10022024|14490001|||||012024|",
                          "|E116|004|30|15022024|1759|||||012024|",
                          "|E116|004|50|20022024|888|||||012024|",
                          "|E116|000|8|25022024|2496|||||012024|",
                          "|E116|000|25|10022024|146510014|||||012024|",
                          "|E116|003|40|18012024|175919992|||||012024|",
                          "|E116|003|25|20012024|175919992|||||012024|",
                      }));
}

// AP: its totals of 12650-12755 in the order of its form's version (operations the order does not list after, by
// code), 12720 never; an ICMS line (NORMAL/ESTIMATIVA or IMPORTA) under the ICMS tax and variation, a fixed-assets
// line under the DIFAL's, 12730 under the DIFAL code alone; any other line keeps the previous line's code and date.
TEST_P(BlocoEObrigacoesRSSCAP, APNaOrdemDoFormulario) {
    Estado("AP");
    const std::pair<int, const char*> operacoes[] = {
        {12650, "ICMS (Normal/Estimativa)"}, {12700, "OUTROS"},
        {12710, "DIFAL IMOBILIZADO"},        {12720, "ICMS (NORMAL/ESTIMATIVA) ST"},
        {12730, "DIFAL USO E CONSUMO"},      {12740, "ICMS (IMPORTACAO)"}};
    for (const auto& [op, descricao] : operacoes)
        E().Operacao(op, descricao);
    for (const auto& [op, valor] :
         std::vector<std::pair<int, double>>{{12650, 100}, {12700, 5}, {12710, 7}, {12720, 9}, {12730, 3}, {12740, 0}})
        Total("TOTALICMS", op, valor);
    int ordem = 0;
    for (int op : {12710, 12650, 12700, 12720})
        F().Linha("OPERACAOFISORDEM", {{"COMPETENCIA", Data(1, 1, 2010)},
                                       {"VERSAOVALIDADOR", std::string("DIAPv2010.3.0")},
                                       {"CODIGOOPERACAOFIS", op},
                                       {"ORDEM", ++ordem}});
    EXPECT_EQ(E116(), (std::vector<std::string>{
                          "|E116|000|7|12022024|470|||||012024|",
                          "|E116|000|100|09022024|461|||||012024|",
                          "|E116|000|5|09022024|461|||||012024|",
                          "|E116|000|3|12022024|47|||||012024|",
                      }));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoEObrigacoesRSSCAP, KDOX_DB_DRIVERS);

} // namespace
