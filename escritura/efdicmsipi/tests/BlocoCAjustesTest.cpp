// Block C observations (C195) and their adjustments (C197) on every driver: documents with observation rows and
// adjustment codes are built with the fixture, the block is run by name as the EFD process runs it, and its C195,
// C197 and sub-apuração rows are read back as the writer writes them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/tests/AjustesTestSupport.h"
#include "escritura/efdicmsipi/tests/Bloco0TestSupport.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bC;

constexpr const char* kClasseC = "TkDoxDPGerarSPEDFisV1bC";

class BlocoCAjustes : public Bloco0Teste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bC(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Pessoa({.codigo = 100});
        f.Produto({.codigo = 10, .referencia = "P10"});
        f.Produto({.codigo = 20, .referencia = "  P20"});
        f.Produto({.codigo = 30, .referencia = ""});
        for (int cfop : {1102, 5102, 5405, 6102})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // Empties the documents, their observations and the adjustment table between the cases of a table.
    void Limpar() {
        for (const char* t :
             {"OPERACAOFISAJUSTE", "LCTOFISENT", "LCTOFISENTPRODUTO", "LCTOFISENTCFOP", "LCTOFISENTCOMPL", "LCTOFISSAI",
              "LCTOFISSAIPRODUTO", "LCTOFISSAICFOP", "LCTOFISSAICOMPL"})
            Conn().Executar(std::string("delete from ") + t, {});
    }

    void Uf(const std::string& uf) { Conn().Executar("update ESTAB set SIGLAESTADO = :pUf", {uf}); }

    // An adjustment of `operacao` for `uf` under the state's own `codigo`, valid through 2024.
    void Ajuste(int operacao, const std::string& uf, const std::string& codigo, int tipo = 1) {
        InserirAjuste(F(), operacao, uf, codigo, tipo);
    }

    // A third-party purchase (or, with `saida`, a sale of model 01) with one item of each product given.
    void Documento(int64_t chave, bool saida = false, const std::string& modelo = "55",
                   std::vector<int> produtos = {10}, ks::TDateTime data = Data(5, 3, 2024), int64_t numero = 0) {
        TLancamentoEFD l{.saida = saida,
                         .chave = chave,
                         .data = data,
                         .modelo = modelo,
                         .numero = numero ? numero : chave,
                         .emitente = saida ? "P" : "T"};
        for (int p : produtos)
            l.itens.push_back({.produto = p, .valorTotal = 100, .cfop = saida ? 5102 : 1102});
        F().Lancamento(l);
        Conn().Executar(saida ? "update LCTOFISSAI set MODALIDADEFRETE = '9'"
                              : "update LCTOFISENT set "
                                "MODALIDADEFRETE = '9'",
                        {});
    }

    void Obs(const TObsEFD& o) { InserirObs(F(), o); }
    void ST(const TSTEFD& s) { InserirST(F(), s); }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bC> RodarC(ks::TDateTime inicio = Data(1, 3, 2024)) {
        auto c = Rodar<TkDoxDPGerarSPEDFisV1bC>(kClasseC, inicio);
        c->PopularCdsC990();
        return c;
    }

    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1bC& c) {
        return LinhasDoModulo(S(), c, c.GetDataInicial(), c.GetDataFinal());
    }
    std::vector<std::string> C195C197(TkDoxDPGerarSPEDFisV1bC& c) {
        std::vector<std::string> r;
        for (const auto& l : Linhas(c))
            if (l.rfind("|C195|", 0) == 0 || l.rfind("|C197|", 0) == 0)
                r.push_back(l);
        return r;
    }
    static std::vector<std::string> SubApuracao(TkDoxDPGerarSPEDFisV1bC& c) { return SubApuracaoTexto(c); }
};

using V = std::vector<std::string>;

// ES merges rows of one code and item-or-nothing into one C197 (the later rate wins); an informative code
// (third character 9) carries its value as other values; every source row's ICMS reaches the sub-apuração.
TEST_P(BlocoCAjustes, ESMesclaPorCodigoEItemECodigoInformativoVaiParaOutros) {
    Uf("ES");
    Ajuste(100, "ES", "10000001");
    Ajuste(200, "ES", "90000002");
    Documento(7001, false, "55", {10, 20});
    Obs({.seq = 1, .base = 100, .aliq = 12, .icms = 12});
    Obs({.seq = 2, .base = 50, .aliq = 17, .icms = 8.5});
    Obs({.seq = 3, .operacao = 200, .produto = 20, .icms = 3});
    auto c = RodarC();
    EXPECT_EQ(C195C197(*c),
              (V{"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|ES10000001|AJUSTE DO DOCUMENTO|P10|150|17|20,5|0|",
                 "|C197|ES90000002|AJUSTE DO DOCUMENTO|P20|0|0|0|3|"}));
    EXPECT_EQ(SubApuracao(*c), (V{"10=20,5", "90=3"}));
}

// The models by which the common-query states write a row: AL one line per source row, keeping the item's leading
// blanks; PA trims them; AP merges an observation without item into the row of its code that has an item; ES opens
// a row of its own for it.
TEST_P(BlocoCAjustes, ModelosDosEstadosDaConsultaComum) {
    struct Caso {
        const char* uf;
        int operacao;
        V esperado;
        V itens; // COD_ITEM of the C197 rows as kept (the file trims them)
    };
    const Caso casos[] = {
        {"AL",
         5795,
         {"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|AL10000001|AJUSTE DO DOCUMENTO||5|0|1|0|",
          "|C197|AL10000001|AJUSTE DO DOCUMENTO|P20|10|12|1,2|0|",
          "|C197|AL10000001|AJUSTE DO DOCUMENTO|P20|20|12|2,4|0|"},
         {"", "  P20", "  P20"}},
        {"PA",
         4705,
         {"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|PA10000001|AJUSTE DO DOCUMENTO||5|0|1|0|",
          "|C197|PA10000001|AJUSTE DO DOCUMENTO|P20|10|12|1,2|0|",
          "|C197|PA10000001|AJUSTE DO DOCUMENTO|P20|20|12|2,4|0|"},
         {"", "P20", "P20"}},
        {"AP",
         100,
         {"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|AP10000001|AJUSTE DO DOCUMENTO|P20|35|12|4,6|0|"},
         {"P20"}},
        {"ES",
         100,
         {"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|ES10000001|AJUSTE DO DOCUMENTO||5|0|1|0|",
          "|C197|ES10000001|AJUSTE DO DOCUMENTO|P20|30|12|3,6|0|"},
         {"", "  P20"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.uf);
        Limpar();
        Uf(k.uf);
        Ajuste(k.operacao, k.uf, "10000001");
        // Two entries of one document: the second one's observation of the whole document finds the first one's
        // item rows written under the same C195.
        Documento(7001, false, "55", {20}, Data(5, 3, 2024), 500);
        Documento(7002, false, "55", {20}, Data(5, 3, 2024), 500);
        Obs({.seq = 1, .operacao = k.operacao, .produto = 20, .base = 10, .aliq = 12, .icms = 1.2});
        Obs({.seq = 2, .operacao = k.operacao, .produto = 20, .base = 20, .aliq = 12, .icms = 2.4});
        Obs({.chave = 7002, .seq = 1, .operacao = k.operacao, .produto = std::nullopt, .base = 5, .icms = 1});
        auto c = RodarC();
        EXPECT_EQ(C195C197(*c), k.esperado);
        V itens;
        auto c197 = c->Registro("CdsC197");
        for (int i = 0; i < static_cast<int>(c197->Parts().size()); ++i) {
            c197->CarregarParte(i);
            for (c197->First(); !c197->Eof(); c197->Next())
                itens.push_back(c197->FieldByName("COD_ITEM").AsString());
        }
        EXPECT_EQ(itens, k.itens);
    }
}

// Which operations a state's list takes: MS takes 50500 (listed twice in the law), SE takes its range up to 61605,
// RN its two ranges, AL only its list; an operation outside gives the C195 without C197.
TEST_P(BlocoCAjustes, ListasDeOperacoesPorEstado) {
    struct Caso {
        const char* uf;
        int operacao;
        bool toma;
    };
    const Caso casos[] = {{"MS", 50500, true},  {"MS", 50501, false}, {"SE", 61605, true}, {"SE", 61606, false},
                          {"RN", 21237, true},  {"RN", 20491, false}, {"AL", 5870, true},  {"AL", 5871, false},
                          {"PA", 105286, true}, {"PA", 105287, false}};
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.uf) + " " + std::to_string(k.operacao));
        Limpar();
        Uf(k.uf);
        Ajuste(k.operacao, k.uf, "10000001");
        Documento(7001);
        Obs({.operacao = k.operacao, .base = 10, .aliq = 10, .icms = 1});
        const auto linhas = C195C197(*RodarC());
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas.size(), k.toma ? 2u : 1u);
    }
}

// RN reads its informative codes at the fourth character: a third character 9 is a regular adjustment there.
TEST_P(BlocoCAjustes, RNCodigoInformativoPelaQuartaPosicao) {
    Uf("RN");
    Ajuste(20000, "RN", "90000001");
    Ajuste(20005, "RN", "09000001");
    Documento(7001, false, "55", {10, 20});
    Obs({.seq = 1, .operacao = 20000, .base = 100, .aliq = 12, .icms = 12});
    Obs({.seq = 2, .operacao = 20005, .produto = 20, .base = 50, .aliq = 7, .icms = 3.5});
    EXPECT_EQ(C195C197(*RodarC()),
              (V{"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|RN09000001|AJUSTE DO DOCUMENTO|P20|0|0|0|3,5|",
                 "|C197|RN90000001|AJUSTE DO DOCUMENTO|P10|100|12|12|0|"}));
}

// Outside the eighteen states the observations are written without adjustments; an NFC-e carries observations only
// in RJ, SC, SP, RS, MG, PA and DF.
TEST_P(BlocoCAjustes, EstadoSemRotinaENFCe) {
    struct Caso {
        const char* uf;
        std::string modelo;
        size_t linhas;
    };
    const Caso casos[] = {{"BA", "55", 1}, {"PR", "65", 0}, {"GO", "65", 0}, {"SC", "65", 2}, {"PR", "01", 2}};
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.uf) + " " + k.modelo);
        Limpar();
        Uf(k.uf);
        // PR takes exits of its own operations only.
        Ajuste(1723, k.uf, "10000001");
        Documento(9001, true, k.modelo);
        Obs({.saida = true, .chave = 9001, .operacao = 1723, .base = 10, .aliq = 10, .icms = 1});
        EXPECT_EQ(C195C197(*RodarC()).size(), k.linhas);
    }
}

// GO keeps rows of different rates apart and merges equal ones; its substitution rows come with rate 0 and never
// write their other expenses.
TEST_P(BlocoCAjustes, GOTaxasSeparadasESubstituicao) {
    Uf("GO");
    Ajuste(100, "GO", "10000001");
    Ajuste(300, "GO", "20000003");
    Documento(7001);
    Obs({.seq = 1, .base = 100, .aliq = 12, .icms = 12});
    Obs({.seq = 2, .base = 100, .aliq = 17, .icms = 17});
    Obs({.seq = 3, .base = 50, .aliq = 17, .icms = 8.5});
    ST({.operacao = 300, .base = 80, .st = 9, .despesa = 4});
    auto c = RodarC();
    EXPECT_EQ(C195C197(*c),
              (V{"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|GO10000001|AJUSTE DO DOCUMENTO|P10|100|12|12|0|",
                 "|C197|GO10000001|AJUSTE DO DOCUMENTO|P10|150|17|25,5|0|",
                 "|C197|GO20000003|AJUSTE DO DOCUMENTO|P10|80|0|9|0|"}));
    EXPECT_EQ(SubApuracao(*c), (V{"10=37,5", "20=9"}));
}

// MG groups the own values of its operations, takes substitution rows of any operation, names the item by the
// product's reference only, reads its source once per entry date, and writes an informative code as other values.
TEST_P(BlocoCAjustes, MGAgrupaPorDiaComReferenciaDoProduto) {
    Uf("MG");
    Ajuste(28145, "MG", "10000001");
    Ajuste(28084, "MG", "99000001");
    Ajuste(500, "MG", "20000001");
    Ajuste(600, "MG", "10000009");
    Documento(7001, false, "55", {10, 30});
    Documento(7002, false, "55", {10}, Data(5, 3, 2024), 8000);
    Documento(7003, false, "55", {10}, Data(6, 3, 2024));
    Obs({.seq = 1, .operacao = 28145, .base = 100, .aliq = 18, .icms = 18});
    Obs({.seq = 2, .operacao = 28145, .base = 50, .aliq = 18, .icms = 9});
    Obs({.seq = 3, .operacao = 28084, .produto = 30, .icms = 4});
    Obs({.seq = 4, .operacao = 600, .produto = 30, .base = 10, .aliq = 10, .icms = 1});
    ST({.operacao = 500, .base = 30, .st = 3, .despesa = 2});
    Obs({.chave = 7002, .codigo = "OBS2", .operacao = 28145, .base = 10, .aliq = 18, .icms = 1.8});
    Obs({.chave = 7003,
         .codigo = "OBS3",
         .operacao = 28145,
         .base = 20,
         .aliq = 18,
         .icms = 3.6,
         .data = Data(6, 3, 2024)});
    auto c = RodarC();
    EXPECT_EQ(C195C197(*c),
              (V{"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|MG10000001|AJUSTE DO DOCUMENTO|P10|150|18|27|0|",
                 "|C197|MG20000001|AJUSTE DO DOCUMENTO|P10|30|0|3|0|", "|C197|MG99000001|AJUSTE DO DOCUMENTO||0|0|0|4|",
                 "|C195|OBS2|AJUSTE DO DOCUMENTO|", "|C197|MG10000001|AJUSTE DO DOCUMENTO|P10|10|18|1,8|0|",
                 "|C195|OBS3|AJUSTE DO DOCUMENTO|", "|C197|MG10000001|AJUSTE DO DOCUMENTO|P10|20|18|3,6|0|"}));
    EXPECT_EQ(c->LeiturasC197PorDia(), 2) << "one reading per entry date";
}

// PR reads exits of five operations and entries of one, under the state and code of the table, merged by code and
// item.
TEST_P(BlocoCAjustes, PROperacoesDeSaidaEEntrada) {
    Uf("PR");
    for (int op : {1723, 66721})
        Ajuste(op, "PR", "10000001");
    Documento(9001, true);
    Obs({.saida = true, .chave = 9001, .operacao = 1723, .base = 100, .aliq = 12, .icms = 12});
    Obs({.saida = true, .chave = 9001, .seq = 2, .operacao = 1723, .base = 50, .aliq = 17, .icms = 8.5});
    Documento(7001);
    Obs({.chave = 7001, .codigo = "OBSA", .operacao = 1723, .base = 10, .aliq = 12, .icms = 1.2});
    Documento(7002, false, "55", {10}, Data(5, 3, 2024), 7777);
    Obs({.chave = 7002, .codigo = "OBSB", .operacao = 66721, .base = 20, .aliq = 12, .icms = 2.4});
    EXPECT_EQ(C195C197(*RodarC()),
              (V{"|C195|OBSA|AJUSTE DO DOCUMENTO|", "|C195|OBSB|AJUSTE DO DOCUMENTO|",
                 "|C197|PR10000001|AJUSTE DO DOCUMENTO|P10|20|12|2,4|0|", "|C195|OBS1|AJUSTE DO DOCUMENTO|",
                 "|C197|PR10000001|AJUSTE DO DOCUMENTO|P10|150|12|20,5|0|"}));
}

// RJ groups the lines of one operation, observation, code and product into one C197 with the higher rate and the
// summed values, other values included.
TEST_P(BlocoCAjustes, RJAgrupaComMaiorTaxa) {
    Uf("RJ");
    Ajuste(100, "RJ", "10000001");
    Documento(7001);
    Obs({.seq = 1, .base = 100, .aliq = 12, .icms = 12, .outros = 1});
    Obs({.seq = 2, .base = 50, .aliq = 20, .icms = 10, .outros = 2});
    EXPECT_EQ(C195C197(*RodarC()),
              (V{"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|RJ10000001|AJUSTE DO DOCUMENTO|P10|150|20|22|3|"}));
}

// RS: operation 18619 writes the REF credit authorization when the REF apuração applies (and merged rows leave it),
// its other values otherwise; 746190 adds other values on every merge; an annex 14 entry gives its debit or credit
// under the code of the annex operation.
TEST_P(BlocoCAjustes, RSOutrosValoresPorOperacaoEAnexo14) {
    Uf("RS");
    for (int op : {18619, 746190})
        Ajuste(op, "RS", op == 18619 ? "10000001" : "20000002");
    Ajuste(555, "RS", "30000003");
    F().Linha("ANEXORSOPERACAOFIS", {{"TIPOANEXO", 14}, {"CODIGOANEXO", 1}, {"CODIGOOPERACAOFIS", 555}});
    Documento(7001);
    Obs({.seq = 1, .operacao = 18619, .base = 100, .aliq = 12, .icms = 12, .outros = 5});
    Obs({.seq = 2, .operacao = 18619, .base = 100, .aliq = 12, .icms = 12, .outros = 7});
    Obs({.seq = 3, .codigo = "OBS2", .operacao = 746190, .base = 10, .aliq = 12, .icms = 1.2, .outros = 1});
    Obs({.seq = 4, .codigo = "OBS2", .operacao = 746190, .base = 10, .aliq = 17, .icms = 1.7, .outros = 2});
    F().Linha("LCTOFISENTANEXORS", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"CHAVELCTOFISENT", 7001},
                                    {"SEQ", 1},
                                    {"DATALCTOFIS", Data(5, 3, 2024)},
                                    {"CODIGOANEXO", 1},
                                    {"TIPOANEXO", 14},
                                    {"CODIGOOBS", "AN14"},
                                    {"COMPLOBS", "ANEXO"},
                                    {"VALORDEBITOCREDITO", Num(40)}});

    const V semREF = {"|C195|AN14|ANEXO|",
                      "|C197|RS30000003|ANEXO||0|0|40|0|",
                      "|C195|OBS1|AJUSTE DO DOCUMENTO|",
                      "|C197|RS10000001|AJUSTE DO DOCUMENTO|P10|200|12|24|12|",
                      "|C195|OBS2|AJUSTE DO DOCUMENTO|",
                      "|C197|RS20000002|AJUSTE DO DOCUMENTO|P10|10|12|1,2|1|",
                      "|C197|RS20000002|AJUSTE DO DOCUMENTO|P10|10|17|1,7|2|"};
    EXPECT_EQ(C195C197(*RodarC()), semREF);

    F().Linha("OPCAOICMSRS", {{"CODIGOEMPRESA", 1},
                              {"CODIGOESTAB", 1},
                              {"DATAOPCAO", Data(1, 1, 2024)},
                              {"APURAREF", 1},
                              {"AUTORIZACAOCREDITOREF", 4321}});
    auto comREF = semREF;
    comREF[3] = "|C197|RS10000001|AJUSTE DO DOCUMENTO|P10|200|12|24|4321|";
    EXPECT_EQ(C195C197(*RodarC()), comREF);
}

// SC: with the DIFAL under the ICMS tax code operation 571 takes the fixed code; the item line's own description
// wins over the observation's; 15010 without base nor rate writes the document's accounting value, 15011 on a
// substitution row its other expenses.
TEST_P(BlocoCAjustes, SCCodigoFixoDescricaoDoItemEValorContabil) {
    Uf("SC");
    Ajuste(571, "SC", "10000001");
    Ajuste(15010, "SC", "20000002");
    Ajuste(15011, "SC", "30000003");
    Documento(7001);
    Obs({.seq = 1, .operacao = 571, .base = 100, .aliq = 17, .icms = 17, .descricao = "DIFAL DO ITEM"});
    Obs({.seq = 2, .codigo = "OBS2", .operacao = 15010, .icms = 0});
    ST({.codigo = "OBS3", .operacao = 15011, .despesa = 7});
    const V semOpcao = {"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|SC10000001|DIFAL DO ITEM|P10|100|17|17|0|",
                        "|C195|OBS2|AJUSTE DO DOCUMENTO|", "|C197|SC20000002|AJUSTE DO DOCUMENTO|P10|0|0|0|100|",
                        "|C195|OBS3|AJUSTE DO DOCUMENTO|", "|C197|SC30000003|AJUSTE DO DOCUMENTO|P10|0|0|0|7|"};
    EXPECT_EQ(C195C197(*RodarC()), semOpcao);

    F().Linha("OPCAOICMSSC", {{"CODIGOEMPRESA", 1},
                              {"CODIGOESTAB", 1},
                              {"DATAOPCAO", Data(1, 1, 2024)},
                              {"CODIGOIMPOSTOICMS", 1},
                              {"CODIGOIMPOSTODIFA", 1}});
    auto comOpcao = semOpcao;
    comOpcao[1] = "|C197|SC40000002|DIFAL DO ITEM|P10|100|17|17|0|";
    EXPECT_EQ(C195C197(*RodarC()), comOpcao);
}

// SC reads the adjustments of one entry date at a time: documents of the same date share one reading, the next
// date reads again.
TEST_P(BlocoCAjustes, SCLeSuaFonteUmaVezPorData) {
    Uf("SC");
    Ajuste(100, "SC", "10000001");
    for (auto [chave, dia] : {std::pair{7001, 5}, std::pair{7002, 5}, std::pair{7003, 6}}) {
        Documento(chave, false, "55", {10}, Data(dia, 3, 2024));
        Obs({.chave = chave, .base = 10, .aliq = 17, .icms = 1.7, .data = Data(dia, 3, 2024)});
    }
    auto c = RodarC();
    EXPECT_EQ(LinhasDe(Linhas(*c), "C197").size(), 3u);
    EXPECT_EQ(c->LeiturasC197PorDia(), 2);
}

// SP on an NFC-e: an observation whose first adjustment row is not a CAT 66 code gets no C197; on a document of
// another model all rows are written.
TEST_P(BlocoCAjustes, SPNFCeSoComCodigoCAT66) {
    Uf("SP");
    for (const char* modelo : {"65", "55"}) {
        SCOPED_TRACE(modelo);
        Limpar();
        Ajuste(100, "SP", "10000001");
        Documento(9001, true, modelo);
        Obs({.saida = true, .chave = 9001, .base = 10, .aliq = 18, .icms = 1.8, .outros = 1});
        const auto linhas = C195C197(*RodarC());
        const V esperado = std::string(modelo) == "65" ? V{"|C195|OBS1|AJUSTE DO DOCUMENTO|"}
                                                       : V{"|C195|OBS1|AJUSTE DO DOCUMENTO|",
                                                           "|C197|SP10000001|AJUSTE DO DOCUMENTO|P10|10|18|1,8|1|"};
        EXPECT_EQ(linhas, esperado);
    }
}

// Two entries of one document that carry the same observation: one C195, and the second entry's adjustments join it
// even when another observation was written in between; C990 counts the lines in the part files.
TEST_P(BlocoCAjustes, ObservacaoRepetidaEntreLancamentosDoDocumento) {
    Uf("AP");
    Ajuste(100, "AP", "10000001");
    Documento(7001, false, "55", {10}, Data(5, 3, 2024), 500);
    Documento(7002, false, "55", {20}, Data(5, 3, 2024), 500);
    Obs({.chave = 7001, .seq = 1, .codigo = "OBSA", .base = 10, .aliq = 12, .icms = 1.2});
    Obs({.chave = 7001, .seq = 2, .codigo = "OBSB", .base = 20, .aliq = 12, .icms = 2.4});
    Obs({.chave = 7002, .seq = 1, .codigo = "OBSA", .produto = 20, .base = 30, .aliq = 12, .icms = 3.6});
    auto c = RodarC();
    const auto linhas = Linhas(*c);
    EXPECT_EQ(LinhasDe(linhas, "C100").size(), 1u);
    EXPECT_EQ(C195C197(*c),
              (V{"|C195|OBSA|AJUSTE DO DOCUMENTO|", "|C197|AP10000001|AJUSTE DO DOCUMENTO|P10|10|12|1,2|0|",
                 "|C197|AP10000001|AJUSTE DO DOCUMENTO|P20|30|12|3,6|0|", "|C195|OBSB|AJUSTE DO DOCUMENTO|",
                 "|C197|AP10000001|AJUSTE DO DOCUMENTO|P10|20|12|2,4|0|"}));
    EXPECT_EQ(LinhasDe(linhas, "C990"), (V{"|C990|" + std::to_string(linhas.size()) + "|"}));
    EXPECT_EQ(c->QtdEmPartes("C195"), 2);
    EXPECT_EQ(c->QtdEmPartes("C197"), 3);
}

// Observations of operations that are not reported (1779, or with an adjustment of type 15) give no C195; a blank
// complement is written empty and a long one is cut to 255 characters.
TEST_P(BlocoCAjustes, ObservacoesForaDoRegistroETextoDoComplemento) {
    Uf("BA");
    Ajuste(400, "BA", "10000001", 15);
    Documento(7001);
    Obs({.seq = 1, .codigo = "A-1", .complemento = "   "});
    Obs({.seq = 2, .codigo = "OB2", .complemento = std::string(300, 'x')});
    Obs({.seq = 3, .codigo = "OB3", .operacao = 1779});
    Obs({.seq = 4, .codigo = "OB4", .operacao = 400});
    EXPECT_EQ(C195C197(*RodarC()), (V{"|C195|A1||", "|C195|OB2|" + std::string(255, 'x') + "|"}));
}

// With the structured adjustment codes every state, even one without a routine of its own, takes its rows by code
// and item; only operations 17695 and 17710 carry their other values.
TEST_P(BlocoCAjustes, CodigosEstruturadosEmQualquerEstado) {
    Uf("BA");
    F().Linha("CFGCODAJUSTEICMS",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", Data(1, 1, 2024)}, {"UTILIZAESTRUTURA", 1}});
    Ajuste(17710, "BA", "10000001");
    Ajuste(17711, "BA", "10000001");
    Documento(7001);
    Obs({.seq = 1, .operacao = 17710, .base = 10, .aliq = 12, .icms = 1, .outros = 3});
    Obs({.seq = 2, .operacao = 17711, .base = 20, .aliq = 17, .icms = 2, .outros = 4});
    EXPECT_EQ(C195C197(*RodarC()),
              (V{"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|BA10000001|AJUSTE DO DOCUMENTO|P10|30|12|3|3|"}));
}

// A code of the table longer than the register's ten characters is cut before rows are merged, so its rows join
// those of the code it shortens to.
TEST_P(BlocoCAjustes, CodigoLongoCortadoAntesDeMesclar) {
    Uf("AP");
    Ajuste(100, "AP", "10000001");
    Ajuste(200, "AP", "100000019999");
    Documento(7001);
    Obs({.seq = 1, .base = 10, .aliq = 12, .icms = 1.2});
    Obs({.seq = 2, .operacao = 200, .base = 20, .aliq = 12, .icms = 2.4});
    EXPECT_EQ(C195C197(*RodarC()),
              (V{"|C195|OBS1|AJUSTE DO DOCUMENTO|", "|C197|AP10000001|AJUSTE DO DOCUMENTO|P10|30|12|3,6|0|"}));
}

// DF exits under the regime of Lei 5005: by the exit's CFOPs (an interstate CFOP of kind 1 is an internal sale of
// the regime, any other one a sale), or from 2020, when the ICMS is computed by instalments, by the exit's own
// observation codes; once per document; never on entries nor without the regime.
TEST_P(BlocoCAjustes, DFLei5005PorCfopOuPorCodigo) {
    Uf("DF");
    F().Linha("CFOPIMPOSTODF",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 5102}, {"TIPOREGIMELEI", "2"}});
    F().Linha("CFOPIMPOSTODF",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 6102}, {"TIPOREGIMELEI", "1"}});
    F().Linha("LEI5005CODOBS", {{"CODOBS", "L01"}, {"DESCRICAO", "REGIME POR PARCELAS"}});
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        int lei, parcelas;
        std::vector<int> cfops;
        V esperado;
    };
    const Caso casos[] = {
        {"venda e interestadual",
         Data(1, 3, 2024),
         1,
         0,
         {5102, 6102},
         {"|C195|5005|Vendas abrangidas pelo Regime da Lei 5005|",
          "|C195|5005VI|Operações interestaduais consideradas como vendas internas no Regime da Lei 5005|"}},
        {"so interestadual",
         Data(1, 3, 2024),
         1,
         0,
         {6102},
         {"|C195|5005VI|Operações interestaduais consideradas como vendas internas no Regime da Lei 5005|"}},
        {"por parcelas a partir de 2020", Data(1, 3, 2024), 1, 1, {5102}, {"|C195|L01|REGIME POR PARCELAS|"}},
        {"por parcelas antes de 2020 vai por CFOP",
         Data(1, 3, 2019),
         1,
         1,
         {5102},
         {"|C195|5005|Vendas abrangidas pelo Regime da Lei 5005|"}},
        {"sem o regime", Data(1, 3, 2024), 0, 1, {5102}, {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Limpar();
        Conn().Executar("delete from OPCAOICMSDF", {});
        Conn().Executar("delete from LEI5005CODOBSCFOP", {});
        F().Linha("OPCAOICMSDF", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"DATAOPCAO", Data(1, 1, 2019)},
                                  {"LEI5005", k.lei},
                                  {"CALCULAICMSPARCELAS", k.parcelas}});
        const ks::TDateTime dia = k.inicio.IncDay(4);
        // Two exits of one document: the regime's observations are written once.
        for (int64_t chave : {9001, 9002}) {
            TLancamentoEFD l{.saida = true, .chave = chave, .data = dia, .modelo = "01", .numero = 77, .emitente = "P"};
            for (int cfop : k.cfops)
                l.itens.push_back({.produto = 10, .valorTotal = 100, .cfop = cfop});
            F().Lancamento(l);
            F().Linha("LEI5005CODOBSCFOP", {{"CODIGOEMPRESA", 1},
                                            {"CODIGOESTAB", 1},
                                            {"CHAVELCTOFISSAI", chave},
                                            {"CODOBS", "L01"},
                                            {"CODIGOCFOP", k.cfops.front()}});
        }
        Conn().Executar("update LCTOFISSAI set MODALIDADEFRETE = '9'", {});
        Documento(7001, false, "55", {10}, dia);
        auto c = RodarC(k.inicio);
        EXPECT_EQ(LinhasDe(Linhas(*c), "C100").size(), 2u);
        EXPECT_EQ(C195C197(*c), k.esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCAjustes, KDOX_DB_DRIVERS);

} // namespace
