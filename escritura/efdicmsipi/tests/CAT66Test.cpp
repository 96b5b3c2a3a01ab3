// The SP CAT 66/2018 rows: the handler's rules on a fake repository (which observation and adjustment rows a
// document's CFOP totals give), the repository on every driver (totals per CFOP of one document, window reloads, the
// configured adjustments, the complement test, the SP options), and block C writing them as C195 and C197.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/kDoxPortaria662018IcmsSP.h"
#include "escritura/efdicmsipi/tests/Bloco0TestSupport.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox;
using namespace kdox::teste;
using V = std::vector<std::string>;

// A repository whose answers the test sets; it counts the complement tests it was asked.
class RepositorioFalso : public InPortaria662018IcmsSPHandlerRepository {
public:
    TnLstOperacaoFisAjuste ajustes;
    std::vector<TnValoresPorCFOP> totais;
    bool substituto = false;
    bool consideraRetido = false;
    bool existeComplemento = false;
    int testesComplemento = 0;
    int tipoPedido = 0;
    std::string filtroRecebido;

    TnLstOperacaoFisAjuste GetLstOperacaoFisAjuste(int32_t tipo) override {
        tipoPedido = tipo;
        return ajustes;
    }
    std::vector<TnValoresPorCFOP> GetTotaisPorCfop(const TnPortaria662018IcmsSPHandlerReq& req) override {
        filtroRecebido = req.FiltroSql;
        return totais;
    }
    bool EhSubstitutoTributario(const TnPortaria662018IcmsSPHandlerReq&) override { return substituto; }
    bool ConsideraSTRetidoAnt(const TnPortaria662018IcmsSPHandlerReq&) override { return consideraRetido; }
    bool ExisteComplementoCAT66(int32_t, int32_t, ks::TDateTime, ks::TDateTime) override {
        ++testesComplemento;
        return existeComplemento;
    }
};

TnOperacaoFisAjuste Vigente(const std::string& codigo) {
    return {.CODIGOOPERACAOFIS = 17695,
            .CODIGOAJUSTE = codigo,
            .TIPOAJUSTE = 1,
            .DATAINICIAL = Data(1, 1, 2024),
            .DATAFINAL = Data(31, 12, 2024)};
}

TnPortaria662018IcmsSPHandlerReq Pedido(int32_t ind = 1, ks::TDateTime inicio = Data(1, 3, 2024),
                                        const std::string& uf = "SP") {
    TnPortaria662018IcmsSPHandlerReq r;
    r.Init();
    r.CodigoEmpresa = 1;
    r.CodigoEstab = 1;
    r.DataInicial = inicio;
    r.DataFinal = inicio.EndOfMonth();
    r.DataInicialPeriodo = r.DataFinalPeriodo = inicio;
    r.UF = uf;
    r.ChaveLctoFis = 9001;
    r.Ind = ind;
    return r;
}

TnValoresPorCFOP Totais(int32_t cfop, double outras, double st = 0, double isentas = 0, double contabil = 0) {
    TnValoresPorCFOP v;
    v.CHAVE = v.CHAVELCTODESDOBRADO = 9001;
    v.CODIGOCFOP = cfop;
    v.OUTRASIMPOSTO = outras;
    v.VALORSUBTRIBUT = st;
    v.ISENTASIMPOSTO = isentas;
    v.VALORCONTABILIMPOSTO = contabil;
    v.DATALCTOFIS = Data(5, 3, 2024);
    return v;
}

class CAT66Regras : public ::testing::Test {
protected:
    void SetUp() override {
        repo.ajustes = {{kCodAjusteCAT66ST, Vigente(kCodAjusteCAT66ST)},
                        {kCodAjusteCAT66Outros, Vigente(kCodAjusteCAT66Outros)}};
    }
    TnPortaria662018IcmsSPHandlerResp Calcular(const TnPortaria662018IcmsSPHandlerReq& req = Pedido()) {
        TnPortaria662018IcmsSPHandlerBlocoC h(repo, codigos);
        return h.CalcularTotais(req);
    }
    RepositorioFalso repo;
    TnPortaria662018IcmsSPCodObsHandler codigos;
};

// Whether the rows are due: only for SP, only without a complement entry of the CAT 66 operations in the month; the
// answer is kept for the month and asked again when the month changes.
TEST_F(CAT66Regras, DeveGerarPorEstadoEMesComTesteGuardado) {
    TnPortaria662018IcmsSPHandlerBlocoC outroEstado(repo, codigos);
    EXPECT_FALSE(outroEstado.DeveGerar(Pedido(1, Data(1, 3, 2024), "PR")));
    EXPECT_EQ(repo.testesComplemento, 0);

    TnPortaria662018IcmsSPHandlerBlocoC h(repo, codigos);
    EXPECT_TRUE(h.DeveGerar(Pedido(1, Data(1, 3, 2024), "sp")));
    EXPECT_EQ(repo.testesComplemento, 1);
    repo.existeComplemento = true;
    EXPECT_TRUE(h.DeveGerar(Pedido(1, Data(15, 3, 2024), "SP"))) << "same month: the kept answer";
    EXPECT_EQ(repo.testesComplemento, 1);
    EXPECT_FALSE(h.DeveGerar(Pedido(1, Data(1, 4, 2024), "SP"))) << "next month: asked again";
    EXPECT_EQ(repo.testesComplemento, 2);
}

// The rows a CFOP's totals give, for a taxpayer that is not a substitute: ST rows first, one observation per CFOP
// (its code asked once per CFOP), a CFOP whose other operations are absorbed by ST gets the 0.01 rate.
TEST_F(CAT66Regras, LinhasDeNaoSubstituto) {
    repo.totais = {Totais(5405, 20, 20), Totais(5102, 0, 0, 30, 130)};
    const auto r = Calcular();
    EXPECT_EQ(r.GerarTexto(),
              (V{"|X195|QT1|", "|X197|5405|0|20|0|", "|X197|5405|0.01|0|0|", "|X195|QT2|", "|X197|5102|0|30|0|"}));
    ASSERT_EQ(r.LstX195.size(), 2u);
    EXPECT_EQ(r.LstX195[0].TXT_COMPL, "CFOP 5405");
    EXPECT_EQ(r.LstX195[0].LstX197[0].COD_AJ, kCodAjusteCAT66ST);
    EXPECT_EQ(r.LstX195[0].LstX197[1].COD_AJ, kCodAjusteCAT66Outros);
    EXPECT_EQ(r.LstX195[0].LstX197[1].DESCR_COMPL_AJ, "5405");
    EXPECT_EQ(repo.tipoPedido, 1);
    EXPECT_NE(repo.filtroRecebido.find("'55'"), std::string::npos);
}

// The ST rows by taxpayer, direction and options.
TEST_F(CAT66Regras, LinhasDeSTPorSubstitutoEOpcoes) {
    struct Caso {
        const char* nome;
        bool substituto, considera;
        int32_t ind;
        double st, retido;
        V esperado;
    };
    const Caso casos[] = {
        {"nao substituto soma o retido quando considerado",
         false,
         true,
         1,
         20,
         5,
         {"|X195|QT1|", "|X197|5405|0|25|0|"}},
        {"nao substituto sem a opcao", false, false, 1, 20, 5, {"|X195|QT1|", "|X197|5405|0|20|0|"}},
        {"substituto na saida sem retido", true, true, 1, 20, 0, {}},
        {"substituto na saida com retido considerado", true, true, 1, 20, 5, {"|X195|QT1|", "|X197|5405|0|5|0|"}},
        {"substituto na saida com retido sem a opcao", true, false, 1, 20, 5, {}},
        {"substituto na entrada fora do caso retido", true, false, 0, 20, 0, {"|X195|QT1|", "|X197|5405|0|20|0|"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        repo.substituto = k.substituto;
        repo.consideraRetido = k.considera;
        auto v = Totais(5405, 0, k.st);
        v.VALORSTRETIDOANT = k.retido;
        // Other operations fully absorbed: no row of other operations for the substitute's IPI CFOP.
        v.APURAIPI = "1";
        repo.totais = {v};
        TnPortaria662018IcmsSPCodObsHandler novos;
        TnPortaria662018IcmsSPHandlerBlocoC h(repo, novos);
        EXPECT_EQ(h.CalcularTotais(Pedido(k.ind)).GerarTexto(), k.esperado);
    }
}

// The rows of other operations: exempt amounts, values that differ from the CFOP's accounting value, and the
// adjustment's validity on the entry date.
TEST_F(CAT66Regras, LinhasDeOutrasOperacoes) {
    struct Caso {
        const char* nome;
        TnValoresPorCFOP v;
        V esperado;
    };
    auto foraDaVigencia = Totais(5102, 10);
    foraDaVigencia.DATALCTOFIS = Data(5, 3, 2025);
    const Caso casos[] = {
        {"outras iguais ao contabil nao geram", Totais(5102, 100, 0, 0, 100), {}},
        {"outras diferentes do contabil", Totais(5102, 60, 0, 0, 100), {"|X195|QT1|", "|X197|5102|0|0|60|"}},
        {"isentas com base menor que o contabil", Totais(5102, 0, 0, 30, 130), {"|X195|QT1|", "|X197|5102|0|30|0|"}},
        {"isentas sem sobra do contabil nao geram", Totais(5102, 0, 0, 30, 30), {}},
        {"ajuste fora da vigencia", foraDaVigencia, {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        repo.totais = {k.v};
        TnPortaria662018IcmsSPCodObsHandler novos;
        TnPortaria662018IcmsSPHandlerBlocoC h(repo, novos);
        EXPECT_EQ(h.CalcularTotais(Pedido()).GerarTexto(), k.esperado);
    }
}

// Without the configured adjustments nothing is computed; the block D variant asks for adjustments of type 6 and
// filters transport and communication models.
TEST_F(CAT66Regras, SemAjustesConfiguradosEVarianteDoBlocoD) {
    repo.totais = {Totais(5405, 20, 20)};
    repo.ajustes.clear();
    EXPECT_TRUE(Calcular().LstX195.empty());

    repo.ajustes = {{kCodAjusteCAT66Outros, Vigente(kCodAjusteCAT66Outros)}};
    repo.totais = {Totais(5353, 50, 0, 0, 80)};
    TnPortaria662018IcmsSPHandlerBlocoD d(repo, codigos);
    EXPECT_EQ(repo.tipoPedido, 6);
    EXPECT_EQ(d.CalcularTotais(Pedido()).GerarTexto(), (V{"|X195|QT1|", "|X197|5353|0|0|50|"}));
    EXPECT_NE(repo.filtroRecebido.find("'57'"), std::string::npos);
}

// The observation codes of a generated file: QT1 for the first CFOP, the same code when asked again, and a new file
// (a new code service) starts at QT1.
TEST(CAT66Codigos, UmCodigoPorCfopPorArquivo) {
    TnPortaria662018IcmsSPCodObsHandler arquivo;
    EXPECT_EQ(arquivo.GetCodObs(5405), "QT1");
    EXPECT_EQ(arquivo.GetCodObs(5102), "QT2");
    EXPECT_EQ(arquivo.GetCodObs(5405), "QT1");
    TnPortaria662018IcmsSPCodObsHandler outro;
    EXPECT_EQ(outro.GetCodObs(5102), "QT1");
    EXPECT_EQ(RemoverExtensaoCFOPSeTiver("5405001"), 5405);
    EXPECT_EQ(RemoverExtensaoCFOPSeTiver("5102"), 5102);
    EXPECT_EQ(RemoverExtensaoCFOPSeTiver(""), 0);
}

// ---- On the databases ----

class CAT66Banco : public Bloco0Teste {
protected:
    void Registrar(ks::TClassRegistry& r) override { RegistrarkDoxDPGerarSPEDFisV1bC(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Pessoa({.codigo = 200});
        f.Produto({.codigo = 10, .referencia = "P10"});
        for (int cfop : {5102, 5405, 5405001})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
        f.Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", 17695},
                                      {"SIGLAESTADO", "SP"},
                                      {"TIPOAJUSTE", 1},
                                      {"DATAINICIAL", Data(1, 1, 2024)},
                                      {"DATAFINAL", Data(31, 12, 2024)},
                                      {"CODIGOAJUSTE", "90090278"}});
        f.Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", 17710},
                                      {"SIGLAESTADO", "SP"},
                                      {"TIPOAJUSTE", 1},
                                      {"DATAINICIAL", Data(1, 1, 2024)},
                                      {"DATAFINAL", Data(31, 12, 2024)},
                                      {"CODIGOAJUSTE", "90090104"}});
    }

    // An own sale (NF-e) of CFOP 5405 with the book's other operations 20, split between the CFOP and an extension
    // of it, and ST 20 on its item.
    void Venda(int64_t chave, ks::TDateTime data, int64_t numero) {
        F().Lancamento({.saida = true,
                        .chave = chave,
                        .data = data,
                        .pessoa = 200,
                        .numero = numero,
                        .emitente = "P",
                        .itens = {{.produto = 10, .valorTotal = 100, .cfop = 5405}},
                        .cfops = {{.cfop = 5405, .valorContabil = 80, .outras = 15},
                                  {.cfop = 5405001, .valorContabil = 40, .outras = 5}}});
        Conn().Executar("update LCTOFISSAI set MODALIDADEFRETE = '9'", {});
        F().Linha("LCTOFISSAISUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISSAI", chave},
                                          {"SEQ", 1},
                                          {"CODIGOPRODUTO", 10},
                                          {"CODIGOCFOP", 5405},
                                          {"DATALCTOFIS", data},
                                          {"VALORSUBTRIBUT", Num(20)}});
    }

    TnPortaria662018IcmsSPHandlerReq PedidoDe(int64_t chave, ks::TDateTime janela, int64_t numero) {
        auto r = Pedido(1, Data(1, 3, 2024));
        r.ChaveLctoFis = chave;
        r.DataInicialPeriodo = r.DataFinalPeriodo = janela;
        r.FiltroSql = " and L.CDMODELO in ('55') ";
        r.CabecalhoNota = {.CodigoPessoa = 200,
                           .NumeroNF = numero,
                           .EspecieNF = "NFE",
                           .SerieNF = "1",
                           .SubSerieNF = ""};
        return r;
    }
};

// The totals of one document sum a CFOP and its extensions; each window is read once, a later window reloads and an
// earlier one does not; a document without rows in the window gives nothing.
TEST_P(CAT66Banco, TotaisPorCfopEJanelas) {
    Venda(9001, Data(5, 3, 2024), 1);
    Venda(9002, Data(6, 3, 2024), 2);
    TnPortaria662018IcmsSPHandlerRepository repo(Conn());

    auto t = repo.GetTotaisPorCfop(PedidoDe(9001, Data(5, 3, 2024), 1));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].CODIGOCFOP, 5405);
    EXPECT_DOUBLE_EQ(t[0].OUTRASIMPOSTO, 20);
    EXPECT_DOUBLE_EQ(t[0].VALORCONTABILIMPOSTO, 120);
    EXPECT_DOUBLE_EQ(t[0].VALORSUBTRIBUT, 20);
    EXPECT_EQ(t[0].CHAVELCTODESDOBRADO, 9001);

    EXPECT_TRUE(repo.GetTotaisPorCfop(PedidoDe(9002, Data(5, 3, 2024), 2)).empty()) << "not in the window";
    EXPECT_EQ(repo.GetTotaisPorCfop(PedidoDe(9002, Data(6, 3, 2024), 2)).size(), 1u);
    EXPECT_EQ(repo.LeiturasTotais(), 2);
    EXPECT_TRUE(repo.GetTotaisPorCfop(PedidoDe(9001, Data(5, 3, 2024), 1)).empty()) << "an earlier window is kept";
    EXPECT_EQ(repo.LeiturasTotais(), 2);
}

// The configured adjustments come with their state letters; the complement test and the SP options are read from
// the database.
TEST_P(CAT66Banco, AjustesComplementoEOpcoes) {
    TnPortaria662018IcmsSPHandlerRepository repo(Conn());
    const auto ajustes = repo.GetLstOperacaoFisAjuste(1);
    ASSERT_EQ(ajustes.size(), 2u);
    EXPECT_EQ(ajustes.at("SP90090104").CODIGOOPERACAOFIS, 17710);
    EXPECT_TRUE(repo.GetLstOperacaoFisAjuste(6).empty());

    EXPECT_FALSE(repo.ExisteComplementoCAT66(1, 1, Data(1, 3, 2024), Data(31, 3, 2024)));
    F().Linha("LCTOFISSAICOMPL", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"CHAVELCTOFISSAI", 1},
                                  {"SEQ", 1},
                                  {"DATALCTOFIS", Data(20, 3, 2024)},
                                  {"CODIGOOPERACAOFIS", 17710}});
    EXPECT_TRUE(repo.ExisteComplementoCAT66(1, 1, Data(1, 3, 2024), Data(31, 3, 2024)));
    EXPECT_FALSE(repo.ExisteComplementoCAT66(1, 1, Data(1, 4, 2024), Data(30, 4, 2024)));

    const auto pedido = Pedido();
    EXPECT_FALSE(repo.EhSubstitutoTributario(pedido));
    F().Linha("OPCAOICMSSP", {{"CODIGOEMPRESA", 1},
                              {"CODIGOESTAB", 1},
                              {"DATAOPCAO", Data(1, 2, 2024)},
                              {"INDSUBSTITUTO", 1},
                              {"CONSIDERASTRETIDOANT", 1}});
    TnPortaria662018IcmsSPHandlerRepository novo(Conn());
    EXPECT_TRUE(novo.EhSubstitutoTributario(pedido));
    EXPECT_TRUE(novo.ConsideraSTRetidoAnt(pedido));
    EXPECT_FALSE(novo.EhSubstitutoTributario(Pedido(1, Data(1, 1, 2024)))) << "option not yet in force";
}

// Block C writes the rows of an SP sale: one C195 per CFOP with code QT1 and its two adjustments (ST, then other
// operations absorbed by ST with the 0.01 rate and an empty base); a second run numbers from QT1 again; with a
// complement entry of the CAT 66 operations in the month nothing is written.
TEST_P(CAT66Banco, BlocoCEscreveC195EC197) {
    Venda(9001, Data(5, 3, 2024), 1);
    const V esperado = {"|C195|QT1|CFOP 5405|", "|C197|SP90090104|5405|||0,01|0|0|", "|C197|SP90090278|5405||0|0|20||"};
    for (int rodada = 0; rodada < 2; ++rodada) {
        auto c = Rodar<TkDoxDPGerarSPEDFisV1bC>("TkDoxDPGerarSPEDFisV1bC", Data(1, 3, 2024));
        c->PopularCdsC990();
        const auto linhas = LinhasDoModulo(S(), *c, c->GetDataInicial(), c->GetDataFinal());
        V c19x;
        for (const auto& l : linhas)
            if (l.rfind("|C195|", 0) == 0 || l.rfind("|C197|", 0) == 0)
                c19x.push_back(l);
        EXPECT_EQ(c19x, esperado);
        auto c195 = c->Registro("CdsC195");
        c195->CarregarParte(static_cast<int>(c195->Parts().size()) - 1);
        ASSERT_FALSE(c195->Eof());
        EXPECT_EQ(c195->FieldByName("FORCAR0460").AsInteger(), 1) << "block 0 lists QT1 in 0460";
    }

    F().Linha("LCTOFISENTCOMPL", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"CHAVELCTOFISENT", 1},
                                  {"SEQ", 1},
                                  {"DATALCTOFIS", Data(2, 3, 2024)},
                                  {"CODIGOOPERACAOFIS", 17695}});
    auto c = Rodar<TkDoxDPGerarSPEDFisV1bC>("TkDoxDPGerarSPEDFisV1bC", Data(1, 3, 2024));
    c->PopularCdsC990();
    EXPECT_TRUE(LinhasDe(LinhasDoModulo(S(), *c, c->GetDataInicial(), c->GetDataFinal()), "C195").empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, CAT66Banco, KDOX_DB_DRIVERS);

} // namespace
