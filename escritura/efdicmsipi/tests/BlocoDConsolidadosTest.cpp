// Block D's consolidated registers on every driver: communication services consolidated by day (D600, D610,
// D690) and master files (D695, D696). Documents are built with the fixture, the module is created by name and run
// as the EFD process runs it, and its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bD;
using ks::TDateTime;

constexpr const char* kClasseD = "TkDoxDPGerarSPEDFisV1bD";

class BlocoDConsolidados : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bD(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Estado("RJ", "Rio de Janeiro")
            .Municipio("RJ", 7, "Rio de Janeiro", 3304557)
            .Municipio("RJ", 8, "São Gonçalo", 3304904);
        f.Pessoa({.codigo = 100, .nome = "ASSINANTE TESTE LTDA", .cnpj = "44.555.666/0001-81"});
        f.Produto({.codigo = 10, .referencia = "P10"}).Produto({.codigo = 20, .referencia = "P20"});
        for (int cfop : {5303, 6303})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // A communication service provided (model 22 unless told), starting in the municipality `municipio` of RJ.
    void Servico(const TLancamentoEFD& l, int municipio = 7) {
        F().Lancamento(l);
        Conn().Executar("update LCTOFISSAI set SIGLAESTADOORIGEM = 'RJ', CODIGOMUNICORIGEM = :pMunic, "
                        "DATAPRESTACAOSERVICO = DATALCTOFIS where CHAVELCTOFISSAI = :pChave",
                        {municipio, l.chave});
    }
    // The output's D500 complement with its consumption class, and a D510 complement (class 0101) for each item.
    void Complemento(int64_t chave, TDateTime data, const std::string& consumo, int itens, double terceiros = 0) {
        InserirLinha(Conn(), "LCTOFISSAISPEDD500",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISSAI", chave},
                      {"DATALCTOFIS", data},
                      {"VALORTERCEIRO", Num(terceiros, 2)},
                      {"CODIGOCONSUMO", consumo}});
        for (int seq = 1; seq <= itens; ++seq)
            InserirLinha(Conn(), "LCTOFISSAIPRODUTOSPEDD510",
                         {{"CODIGOEMPRESA", 1},
                          {"CODIGOESTAB", 1},
                          {"CHAVELCTOFISSAI", chave},
                          {"SEQ", seq},
                          {"DATALCTOFIS", data},
                          {"CODIGOCLASS", "0101"},
                          {"INDRECEITA", "0"}});
    }
    void ArquivoMestre(int seq, const std::string& modelo, const std::string& serie, int64_t ini, int64_t fim,
                       const std::string& nome, const std::string& autenticacao) {
        InserirLinha(Conn(), "LCTOFISSAISPEDD695",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"SEQ", seq},
                      {"DATALCTOFIS", Data(31, 3, 2024)},
                      {"CODIGOMODELO", modelo},
                      {"SERIENF", serie},
                      {"NUMERONFINI", ini},
                      {"NUMERONFFIM", fim},
                      {"DATALCTOFISINI", Data(1, 3, 2024)},
                      {"DATALCTOFISFIM", Data(31, 3, 2024)},
                      {"ARQUIVOMESTRENFSC", nome},
                      {"AUTENTICARQMESTRE", autenticacao}});
    }
    static TItemEFD Tributado(int produto, double valor, double quantidade = 1) {
        return {.produto = produto,
                .quantidade = quantidade,
                .valorTotal = valor,
                .cst = 0,
                .cfop = 5303,
                .baseIcms = valor,
                .aliqIcms = 25,
                .icms = valor / 4};
    }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bD> RodarD(const std::string& perfil, bool somenteAberEncer = false) {
        if (!somenteAberEncer)
            return Rodar<TkDoxDPGerarSPEDFisV1bD>(kClasseD, Data(1, 3, 2024), {}, perfil);
        S().DMs().DestruirDM(kClasseD);
        auto d = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bD>(S().DMs().CriarDM(kClasseD));
        auto& p = d->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetAsDate(Data(1, 3, 2024));
        p.Param("pDataFinal").SetAsDate(Data(31, 3, 2024));
        d->SetPerfil(perfil);
        d->SetSomenteAberEncer(true);
        d->Executar();
        return d;
    }
    std::vector<std::string> LinhasD(TkDoxDPGerarSPEDFisV1bD& d) {
        return LinhasDoModulo(S(), d, d.GetDataInicial(), d.GetDataFinal());
    }
    static std::vector<std::string> So(const std::vector<std::string>& linhas, const std::string& reg) {
        return LinhasDe(linhas, reg);
    }
};

// Profile B consolidates the day's services per series, municipality and consumption class: a cancelled output is
// not counted but its CFOP rows are part of the day's totals; an output of another situation that comes after an
// output of another municipality still joins its group's first line, and its items add to the item lines that line
// already has (quantity included); each item brings its own reduced base. D990 counts the block's lines.
TEST_P(BlocoDConsolidados, PerfilBConsolidaPorDiaMunicipioEClasse) {
    const TDateTime dia = Data(10, 3, 2024);
    auto servico = [&](int64_t chave, int64_t numero, std::vector<TItemEFD> itens, int situacao = 0,
                       int municipio = 7) {
        Servico({.saida = true,
                 .chave = chave,
                 .data = dia,
                 .modelo = "22",
                 .numero = numero,
                 .emitente = "P",
                 .situacao = situacao,
                 .itens = itens},
                municipio);
        Complemento(chave, dia, "1", static_cast<int>(itens.size()), chave == 2001 ? 5 : 0);
    };
    servico(2001, 1, {Tributado(10, 100)});
    servico(2002, 2, {Tributado(10, 50, 2), {.produto = 20, .valorTotal = 30, .cst = 40, .cfop = 5303, .outras = 30}});
    servico(2003, 3, {Tributado(10, 10)}, 2);
    servico(2004, 4, {Tributado(10, 40)}, 0, 8);
    servico(2005, 5, {Tributado(10, 20)}, 8);

    auto d = RodarD("B");
    const auto linhas = LinhasD(*d);
    const std::vector<std::string> esperado = {
        "|D001|0|",
        "|D600|22|3304557|1||01|3|10032024|200|0|200|30|5|0|180|45|||",
        "|D610|0101|P10|4|UN|170|0|000|5303|25|170|42,5|0|0|0||||",
        "|D610|0101|P20|1|UN|30|0|040|5303|0|0|0|0|0|30||||",
        "|D690|000|5303|25|170|170|42,5|0|0|0||",
        "|D690|040|5303|0|30|0|0|0|0|30||",
        "|D600|22|3304904|1||01|1|10032024|40|0|40|0|0|0|40|10|||",
        "|D610|0101|P10|1|UN|40|0|000|5303|25|40|10|0|0|0||||",
        "|D690|000|5303|25|40|40|10|0|0|0||",
        "|D990|10|",
    };
    EXPECT_EQ(linhas, esperado);
}

// Outputs without a D500 complement share one line per group (their consumption class is empty) and bring no item
// lines; PIS and COFINS are written only when the run asks for them.
TEST_P(BlocoDConsolidados, SemComplementoNaoTemItens) {
    for (int64_t chave : {2101, 2102})
        Servico({.saida = true,
                 .chave = chave,
                 .data = Data(12, 3, 2024),
                 .modelo = "21",
                 .serie = "A",
                 .numero = chave,
                 .emitente = "P",
                 .itens = {Tributado(10, 8)}});
    InserirLinha(Conn(), "LCTOFISSAIPISCOFINS",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISSAI", int64_t{2101}},
                  {"SEQ", 1},
                  {"CODIGOPRODUTO", 10},
                  {"VALORPIS", Num(0.13, 2)},
                  {"VALORCOFINS", Num(0.61, 2)}});
    const auto linhas = LinhasD(*RodarD("B"));
    EXPECT_EQ(So(linhas, "D600"), std::vector<std::string>{"|D600|21|3304557|A||00|2|12032024|16|0|16|0|0|0|16|4|||"});
    EXPECT_TRUE(So(linhas, "D610").empty());
    EXPECT_TRUE(So(linhas, "D690").empty());
}

// The profile decides which consolidations run: D600 only under B, the master files under A and B, never under C;
// a run that asks only for the opening and closing still builds both.
TEST_P(BlocoDConsolidados, PerfilDecideConsolidacoes) {
    Servico({.saida = true,
             .chave = 2201,
             .data = Data(5, 3, 2024),
             .modelo = "22",
             .numero = 1,
             .emitente = "P",
             .itens = {Tributado(10, 100)}});
    ArquivoMestre(1, "22", "9", 1, 10, "MESTRE", "");
    struct Caso {
        std::string perfil;
        bool somenteAberEncer;
        size_t d600, d695;
    };
    const Caso casos[] = {
        {"A", false, 0, 1}, {"B", false, 1, 1}, {"C", false, 0, 0}, {"B", true, 1, 1}, {"C", true, 0, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.perfil + (c.somenteAberEncer ? " somente abertura" : ""));
        const auto linhas = LinhasD(*RodarD(c.perfil, c.somenteAberEncer));
        EXPECT_EQ(So(linhas, "D600").size(), c.d600);
        EXPECT_EQ(So(linhas, "D695").size(), c.d695);
        EXPECT_EQ(linhas.back(), "|D990|" + std::to_string(linhas.size()) + "|");
    }
}

// A master file lists the analytical totals of the outputs its model, series, numbers and dates cover (a single
// document, without a last number, included); those outputs are neither listed in D500 nor consolidated in D600;
// a master file whose range has no output has no D696.
TEST_P(BlocoDConsolidados, ArquivoMestreComTotaisEExclusao) {
    struct Doc {
        int64_t chave, numero;
        std::optional<int64_t> final;
        double valor;
    };
    for (const auto& doc :
         {Doc{2301, 450, std::nullopt, 60}, Doc{2302, 500, 510, 40}, Doc{2303, 700, std::nullopt, 99}})
        Servico({.saida = true,
                 .chave = doc.chave,
                 .data = Data(20, 3, 2024),
                 .modelo = "22",
                 .numero = doc.numero,
                 .numeroFinal = doc.final,
                 .emitente = "P",
                 .itens = {Tributado(10, doc.valor)}});
    const std::string autenticacao = "0123456789ABCDEF0123456789ABCDEF";
    ArquivoMestre(1, "22", "1", 400, 600, "MESTRE1", autenticacao);
    ArquivoMestre(2, "21", "2", 1, 10, "MESTRE2", "");

    const auto linhas = LinhasD(*RodarD("A"));
    const std::vector<std::string> mestres = {
        "|D695|22|1|400|600|01032024|31032024|MESTRE1|" + autenticacao + "|",
        "|D696|000|5303|25|100|100|25|0|0|0||",
        "|D695|21|2|1|10|01032024|31032024|MESTRE2||",
    };
    std::vector<std::string> obtidos = So(linhas, "D695");
    const auto d696 = So(linhas, "D696");
    ASSERT_EQ(obtidos.size(), 2u);
    obtidos.insert(obtidos.begin() + 1, d696.begin(), d696.end());
    EXPECT_EQ(obtidos, mestres);
    const auto d500 = So(linhas, "D500");
    ASSERT_EQ(d500.size(), 1u);
    EXPECT_EQ(ks::Split(d500[0], '|').at(9), "700");

    const auto d600 = So(LinhasD(*RodarD("B")), "D600");
    ASSERT_EQ(d600.size(), 1u);
    EXPECT_EQ(ks::Split(d600[0], '|').at(7), "1") << d600[0];
    EXPECT_EQ(ks::Split(d600[0], '|').at(9), "99") << d600[0];
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoDConsolidados, KDOX_DB_DRIVERS);

} // namespace
