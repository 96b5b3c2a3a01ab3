// Block 1 sub-apurações of the states with rules of their own, on every driver: the passes of SC and RS (groups from
// the state's other operations, complementary lines and totals when blocks C and D accumulated none), the pass of AM
// (the indicators' descriptions), and the groups of establishments with structured adjustment codes (1921, 1925 and
// 1926 from the state's other operations and débitos especiais).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1SubApuracaoEstados : public Bloco1Teste {
protected:
    static std::vector<std::string> Grupo(const std::vector<std::string>& linhas) {
        return Registros(linhas, {"1900", "1910", "1920", "1921", "1922", "1923", "1925", "1926"});
    }
    void UF(const std::string& uf) { Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(uf)}); }
    void Ajuste(int operacao, const std::string& uf, const std::string& codigo, int tipo = 15,
                ks::TDateTime inicio = Data(1, 1, 2024)) {
        F().Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", operacao},
                                        {"SIGLAESTADO", uf},
                                        {"TIPOAJUSTE", tipo},
                                        {"DATAINICIAL", inicio},
                                        {"DATAFINAL", Data(31, 12, 2030)},
                                        {"CODIGOAJUSTE", codigo}});
    }
    void Operacao(int operacao, const std::string& descricao) {
        F().Linha("OPERACAOFIS", {{"CODIGOOPERACAOFIS", operacao}, {"DESCROPERACAOFIS", descricao}});
    }
    void Lista(const std::string& nome, std::initializer_list<int> operacoes) {
        for (int op : operacoes)
            F().Linha("LISTAOPERACAOFIS", {{"NOMELISTA", nome}, {"CODIGOOPERACAOFIS", op}});
    }
    void Total(const std::string& tabela, int operacao, double valor) {
        F().Linha(tabela, {{"CODIGOEMPRESA", 1},
                           {"CODIGOESTAB", 1},
                           {"DATATOTAL", Data(1, 3, 2024)},
                           {"CODIGOOPERACAOFIS", operacao},
                           {"SEQ", 1},
                           {"VALORTOTAL", Num(valor)}});
    }
    // An other operation of the state's table (OUTRAOPERACAOICMS + `uf`).
    void OutraOperacao(const std::string& uf, int operacao, int seq, double valor, const std::string& obs,
                       std::vector<std::pair<std::string, ks::Variant>> mais = {}) {
        std::vector<std::pair<std::string, ks::Variant>> colunas = {{"CODIGOEMPRESA", 1},
                                                                    {"CODIGOESTAB", 1},
                                                                    {"CODIGOOPERACAOFIS", operacao},
                                                                    {"DATALCTOFIS", Data(10, 3, 2024)},
                                                                    {"SEQ", seq},
                                                                    {"VALOROUTRAOPERACAOFIS", Num(valor)},
                                                                    {"OBSERVOUTRAOPERACAOFIS", obs}};
        colunas.insert(colunas.end(), mais.begin(), mais.end());
        F().Linha("OUTRAOPERACAOICMS" + uf, colunas);
    }
    static std::shared_ptr<ks::TnClientDataSet> C197(const std::string& codigo, double icms) {
        static constexpr ks::TCampoRegistro kCampos[] = {{"COD_AJ", ks::TFieldType::ftString, 10},
                                                         {"VL_ICMS", ks::TFieldType::ftFMTBcd, 0, 15, 2}};
        auto ds = std::make_shared<ks::TnClientDataSet>("CdsC197");
        ks::DeclararRegistro(*ds, kCampos);
        ds->AppendRecord({ks::Variant(codigo), Num(icms)});
        return ds;
    }
};

// SC without accumulations of blocks C and D: a group per sub-apuração (3, 4) that the other operations' codes name,
// each with the listed other operations and totals, the credit balance brought forward of operation 57025 and, in
// its own group, the débitos especiais of block C's C197 lines. With none of those, the positive total 57025 makes one
// group "Outras".
TEST_P(Bloco1SubApuracaoEstados, SantaCatarina) {
    UF("SC");
    Lista("ICMSSC_Lst_Padrao1921", {700, 701, 770});
    Operacao(700, "OPERACAO 700");
    Operacao(701, "CREDITO DA SEGUNDA");
    Operacao(770, "OPERACAO 770");
    Ajuste(700, "SC", "003001");
    Ajuste(701, "SC", "024001");
    Ajuste(770, "SC", "009999");
    OutraOperacao("SC", 700, 1, 100, "AJUSTE 3");
    OutraOperacao("SC", 701, 1, 40, "  "); // no observation: the operation's description
    // Operation 770 typed elsewhere than by the user is no adjustment.
    OutraOperacao("SC", 770, 1, 5, "NAO", {{"ORIGEMOPERACAOFIS", 2}});
    Total("TOTALICMS", 57025, 30);

    const auto c197 = C197("SC73000999", 12);
    auto m = Rodar(Data(1, 3, 2024), {.c197 = c197});
    std::vector<std::string> esperado = {
        "|1900|3|APURAÇÃO 1|",
        "|1910|01032024|31032024|",
        // 100 adjusted debits, 40 adjusted credits, 30 brought forward: 30 to pay, with 12 débitos especiais.
        "|1920|0|100|0|0|40|0|30|30|0|30|0|12|",
        "|1921|SC003001|AJUSTE 3|100|",
        "|1921|SC024001|CREDITO DA SEGUNDA|40|",
        "|1926|000|42|||||||032024|",
        "|1900|4|APURAÇÃO 2|",
        "|1910|01032024|31032024|",
        "|1920|0|100|0|0|40|0|30|30|0|30|0|0|",
        "|1921|SC003001|AJUSTE 3|100|",
        "|1921|SC024001|CREDITO DA SEGUNDA|40|",
        "|1926|000|30|||||||032024|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);

    Conn().Executar("delete from OUTRAOPERACAOICMSSC");
    m = Rodar(Data(1, 3, 2024));
    esperado = {
        "|1900|4|Outras|",
        "|1910|01032024|31032024|",
        "|1920|0|0|0|0|0|0|30|0|0|0|30|0|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);

    // Accumulations of block C make the generic pass's groups; the SC pass adds none.
    m = Rodar(Data(1, 3, 2024), {.subApuracaoC = SubApuracaoBlocoC({{2, 6, 10}})});
    const auto linhas = Grupo(Linhas(*m, Data(1, 3, 2024)));
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(linhas[0], "|1900|6|APURAÇÃO 4|");
    EXPECT_EQ(Registros(linhas, {"1900"}).size(), 1u);
}

// RS: one group "3" when other operations of the list (or complementary lines) exist; 1921 per code with the
// amounts added, one 1922 per operation line with a process, one 1923 per additional information, and the reversals
// from the totals. The "substituído" kind takes only the operations of the reversals list.
TEST_P(Bloco1SubApuracaoEstados, RioGrandeDoSul) {
    UF("RS");
    F().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
    Lista("ICMSRS_Lst_Padrao1921", {800, 801});
    Lista("ICMSRS_Lst_Padrao1921_Estornos", {801});
    Ajuste(800, "RS", "010001");
    Ajuste(801, "RS", "030002");
    Ajuste(74608, "RS", "041921", 2);
    // A code valid only after the start of the period gives no reversal.
    Ajuste(74603, "RS", "011921", 2, Data(2, 3, 2024));
    OutraOperacao("RS", 800, 1, 60, "ESTORNO", {{"NUMEROPROCESSO", "PROC1"}, {"INDPROCESSO", "1"}});
    for (int i = 1; i <= 3; ++i)
        F().Linha("INFADICAPURACAOICMSRS", {{"CODIGOEMPRESA", 1},
                                            {"CODIGOESTAB", 1},
                                            {"CODIGOOPERACAOFIS", 800},
                                            {"DATALCTOFIS", Data(10, 3, 2024)},
                                            {"SEQ", 1},
                                            {"SEQINFADIC", i},
                                            {"CODIGOPESSOA", 100},
                                            {"CODIGOMODELO", "55"},
                                            {"SERIE", "1"},
                                            {"NUMERONF", 500 + i},
                                            {"DATADOCUMENTO", Data(i, 3, 2024)},
                                            {"CODIGOPRODUTO", 10},
                                            {"VALORAJUSTE", Num(10.0 * i)},
                                            {"CHAVENFE", "CHAVE" + std::to_string(i)}});
    OutraOperacao("RS", 801, 1, 80, "SEM INFORMACAO");
    Total("TOTALICMSRS", 101008, 25);
    Total("TOTALICMSRS", 101010, 7);

    auto m = Rodar(Data(1, 3, 2024));
    std::vector<std::string> esperado = {
        "|1900|3|APURAÇÃO 1|",
        "|1910|01032024|31032024|",
        // 60 reversed credits, 80 reversed debits, 25 deductions: a credit of 20 + 25 to carry.
        "|1920|0|0|60|0|0|80|0|0|25|0|45|0|",
        "|1921|RS010001|ESTORNO|60|",
        "|1922||PROC1|1|||",
        "|1923|100|55|1||501|01032024|P10|10|CHAVE1|",
        "|1923|100|55|1||502|02032024|P10|20|CHAVE2|",
        "|1923|100|55|1||503|03032024|P10|30|CHAVE3|",
        "|1921|RS030002|SEM INFORMACAO|80|",
        "|1921|RS041921|Estorno do valor a complementar|25|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);

    // "Substituído": the reversals only, and a 1921 of the exits' and of the entries' ST totals (which raise no
    // total) with the document items behind each, read in pages.
    F().Linha("OPCAOICMSRS",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2024)}, {"TIPOSUBTRIBUT", 2}});
    Operacao(810, "ICMS ST EFETIVO");
    Operacao(811, "ICMS ST PRESUMIDO");
    auto totalST = [&](const std::string& lado, int op, const std::string& codigo, const char* coluna, double v) {
        F().Linha("TOTALICMSRSREG1921" + lado, {{"CODIGOEMPRESA", 1},
                                                {"CODIGOESTAB", 1},
                                                {"DATATOTAL", Data(31, 3, 2024)},
                                                {"CODIGOOPERACAOFIS", op},
                                                {"SEQ", 1},
                                                {"CODIGOAJUSTE", codigo},
                                                {coluna, Num(v)}});
    };
    auto itemST = [&](const std::string& lado, int64_t chave, int seq, const char* coluna, double v) {
        F().Linha("TOTALICMSRSREG1923" + lado, {{"CODIGOEMPRESA", 1},
                                                {"CODIGOESTAB", 1},
                                                {"DATATOTAL", Data(31, 3, 2024)},
                                                {"CHAVELCTOFIS", chave},
                                                {"SEQ", seq},
                                                {coluna, Num(v)}});
    };
    F().Lancamento({.chave = 7001, .data = Data(4, 3, 2024), .numero = 41, .itens = {{.produto = 10}}});
    F().Lancamento({.saida = true,
                    .chave = 7002,
                    .data = Data(8, 3, 2024),
                    .numero = 42,
                    .chaveNfe = "CHAVESAIDA",
                    .itens = {{.produto = 10}, {.produto = 10}}});
    totalST("SAI", 810, "RS030100", "TOTALIMPEFETIVO", 40);
    totalST("ENT", 811, "RS020200", "TOTALIMPPRESUMIDO", 15);
    itemST("ENT", 7001, 1, "VALORIMPOSTOPRESUMIDO", 15);
    itemST("SAI", 7002, 2, "VALORIMPOSTOEFETIVO", 25);
    itemST("SAI", 7002, 1, "VALORIMPOSTOEFETIVO", 15);
    m = Rodar(Data(1, 3, 2024));
    esperado = {
        "|1900|3|APURAÇÃO 1|",
        "|1910|01032024|31032024|",
        "|1920|0|0|0|0|0|80|0|0|25|0|105|0|",
        "|1921|RS020200|ICMS ST PRESUMIDO|15|",
        "|1923|100|55|1||41|04032024|P10|15||",
        "|1921|RS030002|SEM INFORMACAO|80|",
        "|1921|RS030100|ICMS ST EFETIVO|40|",
        "|1923|100|55|1||42|08032024|P10|15|CHAVESAIDA|",
        "|1923|100|55|1||42|08032024|P10|25|CHAVESAIDA|",
        "|1921|RS041921|Estorno do valor a complementar|25|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);

    // Without exit totals no 1921 comes from the entries' either; the exits' documents alone make the group. The
    // totals of the ST sub-apuração add to the fields (101001: adjusted debits).
    Conn().Executar("delete from TOTALICMSRSREG1921SAI");
    Conn().Executar("delete from OUTRAOPERACAOICMSRS");
    Total("TOTALICMSRS", 101001, 11);
    m = Rodar(Data(1, 3, 2024));
    esperado = {
        "|1900|3|APURAÇÃO 1|",
        "|1910|01032024|31032024|",
        "|1920|0|11|0|0|0|0|0|11|25|0|14|0|",
        "|1921|RS041921|Estorno do valor a complementar|25|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);
}

// The "substituído" documents are read in pages of 5000 rows: every item of the period once, whatever the pages.
TEST_P(Bloco1SubApuracaoEstados, SubstituidoLidoEmPaginas) {
    UF("RS");
    F().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
    F().Linha("OPCAOICMSRS",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2024)}, {"TIPOSUBTRIBUT", 2}});
    Operacao(810, "ICMS ST EFETIVO");
    F().Linha("TOTALICMSRSREG1921SAI", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATATOTAL", Data(31, 3, 2024)},
                                        {"CODIGOOPERACAOFIS", 810},
                                        {"SEQ", 1},
                                        {"CODIGOAJUSTE", "RS030100"},
                                        {"TOTALIMPEFETIVO", Num(1)}});
    F().Lancamento({.saida = true, .chave = 7002, .data = Data(8, 3, 2024), .numero = 42, .itens = {}});
    // 5001 items of the exit, each with its ST value equal to its sequence.
    const std::string numeros = "with recursive N(I) as (select 1 union all select I + 1 from N where I < 5001) ";
    Conn().Executar("insert into LCTOFISSAIPRODUTO (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, SEQ, DATALCTOFIS, "
                    "CODIGOPRODUTO, CODIGOCFOP) " +
                    numeros + "select 1, 1, 7002, I, '2024-03-08', 10, 5405 from N");
    Conn().Executar("insert into TOTALICMSRSREG1923SAI (CODIGOEMPRESA, CODIGOESTAB, DATATOTAL, CHAVELCTOFIS, SEQ, "
                    "VALORIMPOSTOEFETIVO) " +
                    numeros + "select 1, 1, '2024-03-31', 7002, I, I from N");
    // A server whose statistics still describe the empty tables would join these rows by scanning them.
    if (GetParam() == ks::teste::TDriverTeste::PostgreSQL)
        Conn().Executar("analyze");

    auto m = Rodar(Data(1, 3, 2024));
    const auto linhas = Registros(Linhas(*m, Data(1, 3, 2024)), {"1923"});
    ASSERT_EQ(linhas.size(), 5001u);
    std::vector<int> valores;
    for (const auto& l : linhas) {
        const auto fim = l.rfind('|', l.size() - 2);
        const auto ini = l.rfind('|', fim - 1);
        valores.push_back(std::stoi(l.substr(ini + 1, fim - ini - 1)));
    }
    std::sort(valores.begin(), valores.end());
    for (int i = 0; i < 5001; ++i)
        ASSERT_EQ(valores[static_cast<size_t>(i)], i + 1);
}

// AM rebuilds the generic pass's groups with the establishment's description of each indicator, else the general
// one, else "0"; the documents of the rebuilt adjustments are written once.
TEST_P(Bloco1SubApuracaoEstados, AmazonasDescreveOsIndicadores) {
    UF("AM");
    F().Pessoa({.codigo = 100}).Produto({.codigo = 10, .referencia = "P10"});
    F().Lancamento({.chave = 6001, .data = Data(5, 3, 2024), .numero = 10, .itens = {{.produto = 10}}});
    Ajuste(900, "AM", "050001");
    F().Linha("LCTOFISENTCOMPL", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"CHAVELCTOFISENT", int64_t{6001}},
                                  {"SEQ", 1},
                                  {"DATALCTOFIS", Data(5, 3, 2024)},
                                  {"COMPLOBS", "DEBITO ESPECIAL"},
                                  {"CODIGOOPERACAOFIS", 900},
                                  {"CODIGOPRODUTO", 10},
                                  {"VALORCOMPL", Num(15)}});
    F().Linha("INDSUBAPURACAO", {{"INDICADOR", 4}, {"DESCRICAO", "GERAL 4"}});
    F().Linha("INDSUBAPURACAO", {{"INDICADOR", 5}, {"DESCRICAO", "GERAL 5"}});
    F().Linha("INDSUBAPURACAOEMPRESA",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"INDICADOR", 4}, {"DESCRICAOCOMPLEMENTAR", "INDUSTRIA"}});

    auto m = Rodar(Data(1, 3, 2024), {.subApuracaoC = SubApuracaoBlocoC({{2, 4, 100}, {2, 5, 10}, {2, 7, 1}})});
    const auto linhas = Grupo(Linhas(*m, Data(1, 3, 2024)));
    EXPECT_EQ(Registros(linhas, {"1900"}),
              (std::vector<std::string>{"|1900|4|INDUSTRIA|", "|1900|5|GERAL 5|", "|1900|7|0|"}));
    // Each group has its complementary adjustment and its one document.
    EXPECT_EQ(Registros(linhas, {"1923"}).size(), 3u);
    EXPECT_EQ(Registros(linhas, {"1921"}).size(), 3u);
}

// MG: the group takes the other operations of the sub-apuração's list under the adjustment of the operation they are
// reported with; a document line of an entry of model 55 from a rural producer, of a product with an IPM code, keeps
// its item out of 0200.
TEST_P(Bloco1SubApuracaoEstados, MinasGerais) {
    UF("MG");
    F().Pessoa({.codigo = 100}).Pessoa({.codigo = 500, .produtorRural = "1"});
    F().Produto({.codigo = 10, .referencia = "P10"});
    F().Linha("PRODUTOCODITEMIPM",
              {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 10}, {"SIGLAESTADO", "MG"}, {"CODIGOIPM", "IPM01"}});
    Lista("ICMSMG_Lst_Registro1921_APURACAO_1", {930});
    Lista("ICMSMG_Lst_Registro1921_APURACAO_2", {932});
    Operacao(931, "REPORTADA COMO 931");
    Ajuste(931, "MG", "020001");
    OutraOperacao("MG", 930, 1, 70, "", {{"CODIGOOPERACAOFISSPED", 931}});
    OutraOperacao("MG", 932, 1, 9, "DA SEGUNDA", {{"CODIGOOPERACAOFISSPED", 931}});
    Ajuste(900, "MG", "050001");
    for (int i : {1, 2}) {
        const int64_t chave = 6000 + i;
        F().Lancamento({.chave = chave,
                        .data = Data(5, 3, 2024),
                        .pessoa = i == 1 ? 500 : 100,
                        .numero = chave,
                        .itens = {{.produto = 10}}});
        F().Linha("LCTOFISENTCOMPL", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CHAVELCTOFISENT", chave},
                                      {"SEQ", 1},
                                      {"DATALCTOFIS", Data(5, 3, 2024)},
                                      {"COMPLOBS", "COMPLEMENTAR"},
                                      {"CODIGOOPERACAOFIS", 900},
                                      {"CODIGOPRODUTO", 10},
                                      {"VALORCOMPL", Num(5)}});
    }

    auto m = Rodar(Data(1, 3, 2024), {.subApuracaoC = SubApuracaoBlocoC({{2, 3, 100}})});
    const std::vector<std::string> esperado = {
        "|1900|3|APURAÇÃO 1|",
        "|1910|01032024|31032024|",
        "|1920|100|0|0|0|70|0|0|30|0|30|0|10|",
        "|1921|MG020001|REPORTADA COMO 931|70|",
        "|1921|MG050001|COMPLEMENTAR|10|",
        "|1923|500|55|1||6001|05032024|P10|5||",
        "|1923|100|55|1||6002|05032024|P10|5||",
        "|1926|000|40|||||||032024|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);
    auto d1923 = m->Registro("Cds1923");
    std::vector<std::string> gerar;
    for (size_t i = 0; i < d1923->Parts().size(); ++i) {
        d1923->CarregarParte(static_cast<int>(i));
        for (d1923->First(); !d1923->Eof(); d1923->Next())
            gerar.push_back(d1923->FieldByName("COD_PART").AsString() + ":" +
                            d1923->FieldByName("GERARREG").AsString());
    }
    EXPECT_EQ(gerar, (std::vector<std::string>{"500:NAOGERA0200", "100:"}));

    // The automated regime especial: the operation of the retention names the group (28249: the second), which pays
    // under the tax of the effective collection.
    F().Linha("OPCAOICMSMG", {{"CODIGOEMPRESA", 1},
                              {"CODIGOESTAB", 1},
                              {"DATAOPCAO", Data(1, 1, 2024)},
                              {"REGIMEESPECIALAUTOMATIZADO", 1},
                              {"CODIGOIMPOSTORECEFETIVO", 120},
                              {"VARIACAOIMPOSTORECEFETIVO", 3}});
    F().Linha("IMPOSTO", {{"CODIGOIMPOSTO", 120},
                          {"VARIACAOIMPOSTO", 3},
                          {"DESCRIMPOSTO", "ICMS MG"},
                          {"DIAVENCIMENTO", 10},
                          {"MESESVENCIMENTO", 1}});
    F().Linha("CFGAUTORETMG", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOOPERACAOFIS", 28249}});
    m = Rodar(Data(1, 3, 2024));
    const std::vector<std::string> regime = {
        "|1900|4|APURAÇÃO 2|",
        "|1910|01032024|31032024|",
        "|1920|0|0|0|0|9|0|0|0|0|0|9|10|",
        "|1921|MG020001|DA SEGUNDA|9|",
        "|1921|MG050001|COMPLEMENTAR|10|",
        "|1923|500|55|1||6001|05032024|P10|5||",
        "|1923|100|55|1||6002|05032024|P10|5||",
        "|1926|000|10|10042024|1203|||||032024|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), regime);
}

// Structured adjustment codes (state without sub-apurações): the group's 1921 from the state's other operations of
// table 5.1.1 and its débitos especiais (each also a 1926 with its due date and tax code), one 1925 per code and
// description of the listed operations with the values added; no 1926 from the balance.
TEST_P(Bloco1SubApuracaoEstados, CodigosDeAjusteEstruturados) {
    UF("PR");
    F().Linha("CFGCODAJUSTEICMS",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", Data(1, 1, 2020)}, {"UTILIZAESTRUTURA", 1}});
    Lista("REG_1925_AUTOCOD_LISTA_OUTRA_OPERACAO", {950});
    auto outra = [&](int op, int seq, const std::string& codigo, const std::string& tabela, double valor,
                     const std::string& obs) {
        OutraOperacao("", op, seq, valor, obs, {{"CODIGOAJUSTE", codigo}, {"TIPOTABELASPED", tabela}});
    };
    outra(940, 1, "PR020001", "5.1.1", 50, "CREDITO");
    outra(950, 2, "PR200001", "5.2", 10, "INFO");
    outra(950, 3, "PR200001", "5.2", 15.5, "INFO");
    outra(950, 4, "PR200001", "5.2", 1, "OUTRA INFO");
    outra(950, 5, "PR020009", "5.1.1", 3, "LISTADA MAS DA TABELA 5.1.1");
    F().Linha("TOTALICMSDEBESPECIAIS", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATALCTOFIS", Data(20, 3, 2024)},
                                        {"SEQ", 1},
                                        {"CODIGOOPERACAOFIS", 960},
                                        {"OBSERVDEBITO", "DEBITO ESPECIAL"},
                                        {"AJUSTESPED", "PR050001"},
                                        {"TIPOTABELASPED", "5.1.1"},
                                        {"DATAVCTODEBITO", Data(10, 4, 2024)},
                                        {"CODIGOIMPOSTO", 1234},
                                        {"VALORDEBITO", Num(300)}});

    auto m = Rodar(Data(1, 3, 2024), {.subApuracaoC = SubApuracaoBlocoC({{2, 3, 500}})});
    const std::vector<std::string> esperado = {
        "|1900|3|APURAÇÃO 1|",
        "|1910|01032024|31032024|",
        // 500 transferred, 53 credited: 447 to pay; 300 of débitos especiais.
        "|1920|500|0|0|0|53|0|0|447|0|447|0|300|",
        "|1921|PR020001|CREDITO|50|",
        "|1921|PR020009|LISTADA MAS DA TABELA 5.1.1|3|",
        "|1921|PR050001|DEBITO ESPECIAL|300|",
        "|1925|PR200001|25,5|INFO|",
        "|1925|PR200001|1|OUTRA INFO|",
        "|1926|000|300|10042024|1234|||||032024|",
    };
    EXPECT_EQ(Grupo(Linhas(*m, Data(1, 3, 2024))), esperado);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1SubApuracaoEstados, KDOX_DB_DRIVERS);

} // namespace
