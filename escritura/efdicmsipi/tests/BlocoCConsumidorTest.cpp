// Block C consumer documents on every driver: model 02 notes (C300 to C390) and fiscal printers (C400 to C490).
// The data is built with the fixtures, block C is created by name and run as the EFD process runs it, and its lines
// are read back as the writer writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/tests/BlocoCConsumidorTestSupport.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/ProcessoEFDTestSupport.h"
#include "shell/core/Errors.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bC;
using Linhas = std::vector<std::string>;

constexpr const char* kClasseC = "TkDoxDPGerarSPEDFisV1bC";

class BlocoCConsumidor : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bC(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Pessoa({.codigo = 200, .nome = "CLIENTE TESTE LTDA", .cnpj = "99.888.777/0001-00"});
        f.Produto({.codigo = 10, .referencia = "P10", .descricao = "PARAFUSO", .unidade = "UN", .contaContabil = 111});
        f.Produto({.codigo = 20, .referencia = "P20", .descricao = "PORCA", .unidade = "CX", .contaContabil = 222});
    }

    TFixtureConsumidor Consumidor() { return TFixtureConsumidor(F()); }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bC> RodarC(const std::string& perfil, bool pisCofins = false,
                                                    bool somenteAberEncer = false) {
        const ks::TDateTime inicio = Data(1, 3, 2024);
        S().DMs().DestruirDM(kClasseC);
        auto c = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bC>(S().DMs().CriarDM(kClasseC));
        auto& p = c->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetAsDate(inicio);
        p.Param("pDataFinal").SetAsDate(inicio.EndOfMonth());
        c->SetPerfil(perfil);
        c->SetGeraPISCOFINS(pisCofins);
        c->SetSomenteAberEncer(somenteAberEncer);
        c->Executar();
        c->PopularCdsC990();
        return c;
    }

    // The module's lines of the registers between C300 and C490, in file order.
    Linhas LinhasConsumidor(TkDoxDPGerarSPEDFisV1bC& c) {
        Linhas r;
        for (const auto& l : LinhasC(c))
            if (l.compare(0, 3, "|C3") == 0 || l.compare(0, 3, "|C4") == 0)
                r.push_back(l);
        return r;
    }

    Linhas LinhasC(TkDoxDPGerarSPEDFisV1bC& c) { return LinhasDoModulo(S(), c, c.GetDataInicial(), c.GetDataFinal()); }

    // The block's count must be the lines the writer writes, part files included.
    void ConferirC990(TkDoxDPGerarSPEDFisV1bC& c) {
        const auto linhas = LinhasC(c);
        EXPECT_EQ(LinhasDe(linhas, "C990"), Linhas{"|C990|" + std::to_string(linhas.size()) + "|"});
    }

    // A model 02 note (or range of notes) of day `dia` of March 2024, series "D", with one item.
    static TLancamentoEFD Nota02(int64_t chave, int64_t numero, int64_t final, TItemEFD item, int dia = 5,
                                 const std::string& sub = "") {
        return {.saida = true,
                .chave = chave,
                .data = Data(dia, 3, 2024),
                .pessoa = std::nullopt,
                .modelo = "02",
                .especie = "NF",
                .serie = "D",
                .subserie = sub,
                .numero = numero,
                .numeroFinal = final,
                .itens = {item}};
    }

    static TItemEFD Item(int produto, double qtd, double valor, int cst, double base, double aliq, double icms,
                         int cfop = 5102) {
        return {.produto = produto,
                .quantidade = qtd,
                .valorTotal = valor,
                .cst = cst,
                .cfop = cfop,
                .baseIcms = base,
                .aliqIcms = aliq,
                .icms = icms};
    }

    // Notes 1-4, 5 (cancelled), 6-10 and 11-20 of one day form one range; note 22 opens another.
    void NotasModelo02() {
        F().Lancamento(Nota02(8001, 1, 4, Item(10, 4, 40, 0, 40, 18, 7.20)));
        auto cancelada = Nota02(8002, 5, 5, {});
        cancelada.itens.clear();
        cancelada.cancelada = "1";
        F().Lancamento(cancelada);
        F().Lancamento(Nota02(8003, 6, 10, Item(10, 6, 60, 0, 60, 18, 10.80)));
        auto reduzida = Nota02(8004, 11, 20, Item(20, 10, 200, 20, 150, 12, 18));
        reduzida.itens[0].unidade = "cx";
        F().Lancamento(reduzida);
        F().Lancamento(Nota02(8005, 22, 22, Item(10, 1, 10, 0, 10, 18, 1.80)));
    }
};

// ---- Model 02: daily summaries by numbering range (profiles B and C) ----

TEST_P(BlocoCConsumidor, FaixaDeNotasDoDiaComCanceladasResumoEItens) {
    NotasModelo02();
    auto c = RodarC("B");
    EXPECT_EQ(LinhasConsumidor(*c), (Linhas{
                                        "|C300|02|D||1|20|05032024|300||||",
                                        "|C310|5|",
                                        "|C320|000|5102|18|100|100|18|0||",
                                        "|C321|P10|10|UN|100|0|100|18|||",
                                        "|C320|020|5102|12|200|150|18|50||",
                                        "|C321|P20|10|CX|200|0|150|18|||",
                                        "|C300|02|D||22|22|05032024|10||||",
                                        "|C320|000|5102|18|10|10|1,8|0||",
                                        "|C321|P10|1|UN|10|0|10|1,8|||",
                                    }));
    ConferirC990(*c);
}

// The profile chooses the form: A reports the notes one by one (no C300), C the summaries without their items.
TEST_P(BlocoCConsumidor, PerfilEscolheAFormaDoModelo02) {
    NotasModelo02();
    struct Caso {
        std::string perfil;
        size_t c300, c310, c320, c321;
    };
    for (const Caso& k : {Caso{"A", 0, 0, 0, 0}, Caso{"B", 2, 1, 3, 3}, Caso{"C", 2, 1, 3, 0}}) {
        SCOPED_TRACE(k.perfil);
        auto c = RodarC(k.perfil);
        const auto linhas = LinhasConsumidor(*c);
        EXPECT_EQ(LinhasDe(linhas, "C300").size(), k.c300);
        EXPECT_EQ(LinhasDe(linhas, "C310").size(), k.c310);
        EXPECT_EQ(LinhasDe(linhas, "C320").size(), k.c320);
        EXPECT_EQ(LinhasDe(linhas, "C321").size(), k.c321);
        ConferirC990(*c);
    }
}

// A range ends at a gap in the numbers, a new day or another sub-series; each range has its own summary.
TEST_P(BlocoCConsumidor, FaixaTerminaEmOutroDiaOuOutraSubserie) {
    F().Lancamento(Nota02(8101, 1, 10, Item(10, 1, 10, 0, 10, 18, 1.80), 5, "1"));
    F().Lancamento(Nota02(8102, 11, 20, Item(10, 1, 20, 0, 20, 18, 3.60), 5, "2"));
    F().Lancamento(Nota02(8103, 21, 21, Item(10, 1, 30, 0, 30, 18, 5.40), 6, "2"));
    auto c = RodarC("B");
    const auto linhas = LinhasConsumidor(*c);
    EXPECT_EQ(LinhasDe(linhas, "C300"), (Linhas{
                                            "|C300|02|D|1|1|10|05032024|10||||",
                                            "|C300|02|D|2|11|20|05032024|20||||",
                                            "|C300|02|D|2|21|21|06032024|30||||",
                                        }));
    EXPECT_EQ(LinhasDe(linhas, "C320"), (Linhas{
                                            "|C320|000|5102|18|10|10|1,8|0||",
                                            "|C320|000|5102|18|20|20|3,6|0||",
                                            "|C320|000|5102|18|30|30|5,4|0||",
                                        }));
}

// Two series numbered alike on one day: each range gets only its own series' cancelled notes and amounts.
TEST_P(BlocoCConsumidor, SeriesNumeradasIgualNoMesmoDia) {
    F().Lancamento(Nota02(8201, 1, 10, Item(10, 1, 10, 0, 10, 18, 1.80)));
    auto outra = Nota02(8202, 1, 10, Item(20, 2, 70, 0, 70, 12, 8.40));
    outra.serie = "E";
    F().Lancamento(outra);
    auto cancelada = Nota02(8203, 11, 11, {});
    cancelada.itens.clear();
    cancelada.serie = "E";
    cancelada.cancelada = "1";
    F().Lancamento(cancelada);
    auto c = RodarC("B");
    EXPECT_EQ(LinhasConsumidor(*c), (Linhas{
                                        "|C300|02|D||1|10|05032024|10||||",
                                        "|C320|000|5102|18|10|10|1,8|0||",
                                        "|C321|P10|1|UN|10|0|10|1,8|||",
                                        "|C300|02|E||1|11|05032024|70||||",
                                        "|C310|11|",
                                        "|C320|000|5102|12|70|70|8,4|0||",
                                        "|C321|P20|2|UN|70|0|70|8,4|||",
                                    }));
}

// ---- Model 02 one by one (profile A) ----

TEST_P(BlocoCConsumidor, NotaModelo02PorNotaComItensEResumo) {
    auto nota = Nota02(9001, 7, 7, Item(10, 2.5, 50, 0, 50, 18, 9), 6, "1");
    nota.pessoa = 200;
    nota.itens[0].desconto = 5;
    auto reduzido = Item(20, 1, 100, 20, 60, 12, 7.2);
    reduzido.unidade = "cx";
    nota.itens.push_back(reduzido);
    F().Lancamento(nota);
    Consumidor().PisCofins(9001, 1, 10, 0.33, 1.52).PisCofins(9001, 2, 20, 0.66, 3.04);
    auto cancelada = Nota02(9002, 8, 8, Item(10, 1, 10, 0, 10, 18, 1.8), 6, "1");
    cancelada.cancelada = "1";
    F().Lancamento(cancelada);

    auto c = RodarC("A", true);
    // One C350 for the note although its products carry two accounts; the reduced base of CST 020 (value minus
    // base) is its VL_RED_BC, the discount of the other item is not.
    EXPECT_EQ(LinhasConsumidor(*c), (Linhas{
                                        "|C350||1|7|06032024|99888777000100|0|150|0|0,99|4,56|111|",
                                        "|C370|1|P10|3|UN|50|5|",
                                        "|C370|2|P20|1|CX|100|0|",
                                        "|C390|000|5102|18|50|50|9|0||",
                                        "|C390|020|5102|12|100|60|7,2|40||",
                                    }));
    ConferirC990(*c);
    EXPECT_TRUE(LinhasDe(LinhasConsumidor(*RodarC("B", true)), "C350").empty());
}

// ---- Fiscal printers ----

class BlocoCImpressoraFiscal : public BlocoCConsumidor {
protected:
    // Printer 1 with one reduction Z: ST 12, cancellations 5, ICMS rates 7 and 17; coupon 101 (an item of CST 060
    // and one of rate 17, a named buyer), cancelled coupon 102 and coupon 103 booked in two entries.
    void Reducao() {
        Consumidor().Impressora().ReducaoZ(
            {.cro = 3, .subTributIcms = 12, .canceladoIcms = 5, .icms = {{7, 100}, {17, 150}}});
        auto st = Item(10, 1, 12, 60, 0, 0, 0, 5405);
        st.outras = 12;
        Consumidor()
            .Cupom(Cupom(9101, 101, {st, Item(20, 2, 100, 0, 100, 17, 17)}), 1)
            .Comprador(9101, "123.456.789-09", " FULANO ")
            .Cupom(Cupom(9102, 102, {Item(10, 1, 30, 0, 0, 0, 0)}, 2), 1)
            .Cupom(Cupom(9103, 103, {Item(10, 1, 10.25, 0, 10.25, 7, 0.72, 5102001)}), 1)
            .Cupom(Cupom(9104, 103, {Item(10, 1, 2.25, 0, 2.25, 7, 0.16)}), 1);
    }

    static TLancamentoEFD Cupom(int64_t chave, int64_t numero, std::vector<TItemEFD> itens, int situacao = 0) {
        return {.saida = true,
                .chave = chave,
                .data = Data(5, 3, 2024),
                .pessoa = std::nullopt,
                .modelo = "2D",
                .especie = "CF",
                .serie = "",
                .numero = numero,
                .situacao = situacao,
                .itens = std::move(itens)};
    }
};

TEST_P(BlocoCImpressoraFiscal, PerfilAReducaoComTotalizadoresCuponsItensEResumo) {
    Reducao();
    auto c = RodarC("A");
    EXPECT_EQ(LinhasConsumidor(*c), (Linhas{
                                        "|C400|2D|ECF MODELO X|BE0101SC56789012345|1|",
                                        "|C405|05032024|3|100|500|10000|300|",
                                        "|C420|F1|12|||",
                                        "|C420|Can-T|5|||",
                                        "|C420|T0700|100|0||",
                                        "|C420|T1700|150|0||",
                                        "|C460|2D|00|101|05032024|112|||12345678909|FULANO|",
                                        "|C470|P10|1|0|UN|12|060|5405|0|||",
                                        "|C470|P20|2|0|UN|100|000|5102|17|||",
                                        "|C460|2D|02|102|||||||",
                                        "|C460|2D|00|103|05032024|12,5|||||",
                                        "|C470|P10|1|0|UN|10,25|000|5102|7|||",
                                        "|C470|P10|1|0|UN|2,25|000|5102|7|||",
                                        "|C490|060|5405|0|12|0|0||",
                                        "|C490|000|5102|17|100|100|17||",
                                        "|C490|000|5102|7|12,5|12,5|0,88||",
                                    }));
    // The printer's items are in its part file, and the block's count holds them.
    const auto c470 = c->Registro("CdsC470");
    ASSERT_EQ(c470->Parts().size(), 1u);
    EXPECT_EQ(c470->Parts()[0].fileName, "CdsC470_1.cds");
    EXPECT_EQ(c470->Parts()[0].recordCount, 4);
    ConferirC990(*c);
}

// Profile B: the items of each totalizer (C425) and the day's PIS/COFINS (C410); the coupons only feed C490.
TEST_P(BlocoCImpressoraFiscal, PerfilBItensPorTotalizadorSemCupons) {
    Reducao();
    Consumidor().PisCofins(9101, 2, 20, 1.65, 7.60);
    auto c = RodarC("B", true);
    EXPECT_EQ(LinhasConsumidor(*c), (Linhas{
                                        "|C400|2D|ECF MODELO X|BE0101SC56789012345|1|",
                                        "|C405|05032024|3|100|500|10000|300|",
                                        "|C410|1,65|7,6|",
                                        "|C420|F1|12|||",
                                        "|C425|P10|1|UN|12|0|0|",
                                        "|C420|Can-T|5|||",
                                        "|C420|T0700|100|0||",
                                        "|C425|P10|2|UN|12,5|0|0|",
                                        "|C420|T1700|150|0||",
                                        "|C425|P20|2|CX|100|1,65|7,6|",
                                        "|C490|060|5405|0|12|0|0||",
                                        "|C490|000|5102|17|100|100|17||",
                                        "|C490|000|5102|7|12,5|12,5|0,88||",
                                    }));
    EXPECT_EQ(c->Registro("CdsC470")->Parts().at(0).recordCount, 0);
    ConferirC990(*c);
}

// Profile C: neither the day's PIS/COFINS nor the items of the totalizers.
TEST_P(BlocoCImpressoraFiscal, PerfilCSoTotalizadoresEResumo) {
    Reducao();
    Consumidor().PisCofins(9101, 2, 20, 1.65, 7.60);
    auto c = RodarC("C", true);
    const auto linhas = LinhasConsumidor(*c);
    for (const char* reg : {"C410", "C425", "C460", "C470"})
        EXPECT_TRUE(LinhasDe(linhas, reg).empty()) << reg;
    EXPECT_EQ(LinhasDe(linhas, "C420").size(), 4u);
    EXPECT_EQ(LinhasDe(linhas, "C490").size(), 3u);
    ConferirC990(*c);
}

// The totalizers of a reduction by what it holds: the ISSQN discount and increase are reported also when the
// reduction has no rate total.
TEST_P(BlocoCImpressoraFiscal, TotalizadoresSemAliquota) {
    struct Caso {
        const char* nome;
        TReducaoZEFD z;
        Linhas c420;
    };
    const Caso casos[] = {
        {"ISSQN sem aliquota",
         {.isentoIssqn = 50, .descontoIssqn = 3, .acrescimoIssqn = 1},
         {"|C420|IS1|50|||", "|C420|DS|3|||", "|C420|AS|1|||"}},
        {"ISSQN com aliquota", {.descontoIssqn = 3, .issqn = {{5, 40}}}, {"|C420|S0500|40|0||", "|C420|DS|3|||"}},
        {"nao tributados do ICMS",
         {.isentoIcms = 4, .naoIncidenciaIcms = 6, .descontoIcms = 2, .acrescimoIcms = 1},
         {"|C420|I1|4|||", "|C420|N1|6|||", "|C420|DT|2|||", "|C420|AT|1|||"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Conn().Executar("delete from LCTOFISSAIREDUCAOZ");
        Conn().Executar("delete from LCTOFISSAIREDUCAOZISSQN");
        Conn().Executar("delete from IMPRESSORAFISCAL");
        Consumidor().Impressora().ReducaoZ(k.z);
        auto c = RodarC("A");
        EXPECT_EQ(LinhasDe(LinhasConsumidor(*c), "C420"), k.c420);
    }
}

// An item of CST 020 splits its C490 amount into the taxed base and a rate-0 row of its other amount, unless the
// establishment composes C490 with the items as they stand.
TEST_P(BlocoCImpressoraFiscal, ResumoDeItemComBaseReduzidaPelaComposicao) {
    Consumidor().Impressora().ReducaoZ({.icms = {{12, 60}}});
    auto reduzido = Item(10, 1, 100, 20, 60, 12, 7.2);
    reduzido.outras = 40;
    Consumidor().Cupom(Cupom(9201, 201, {reduzido}), 1);
    struct Caso {
        std::string letra;
        Linhas c490;
    };
    for (const Caso& k : {Caso{"", {"|C490|020|5102|12|60|60|7,2||", "|C490|020|5102|0|40|0|0||"}},
                          Caso{"C", {"|C490|020|5102|12|100|60|7,2||"}}}) {
        SCOPED_TRACE(k.letra);
        if (!k.letra.empty())
            Consumidor().ComposicaoC490(k.letra);
        auto c = RodarC("A");
        EXPECT_EQ(LinhasDe(LinhasConsumidor(*c), "C490"), k.c490);
    }
}

// Printers without a reduction in the period, or of another model, are not reported; opening and closing only
// gives no register at all.
TEST_P(BlocoCImpressoraFiscal, ImpressorasForaDoPeriodoOuDeOutroModelo) {
    Consumidor()
        .Impressora({.codigo = 1})
        .Impressora({.codigo = 2, .modelo = "65"})
        .Impressora({.codigo = 3})
        .ReducaoZ({.codigo = 1, .impressora = 1})
        .ReducaoZ({.codigo = 2, .impressora = 2})
        .ReducaoZ({.codigo = 3, .impressora = 3, .data = Data(5, 4, 2024)});
    auto c = RodarC("A");
    EXPECT_EQ(LinhasDe(LinhasConsumidor(*c), "C400"), Linhas{"|C400|2D|ECF MODELO X|BE0101SC56789012345|1|"});

    auto s = RodarC("A", false, true);
    EXPECT_TRUE(LinhasConsumidor(*s).empty());
    ConferirC990(*s);
}

// The item column of a totalizer's query is spliced into its text: only the module's own column names pass.
TEST(BlocoCConsulta, ColunaDoTotalizadorSoDaListaDoModulo) {
    EXPECT_NE(TkDoxDPGerarSPEDFisV1bC::MontarSQLC425("T1700", "ALIQICMS").find("LSP.ALIQICMS = :pALIQ"),
              std::string::npos);
    for (const char* coluna : {"", "aliqicms", "ALIQICMS = 1 or 1", "VALORTOTAL"})
        EXPECT_THROW(TkDoxDPGerarSPEDFisV1bC::MontarSQLC425("T1700", coluna), ks::Exception) << coluna;
}

// ---- Through the EFD process ----

class BlocoCConsumidorProcesso : public ProcessoEFDTeste {};

// The whole file: the printer's items come back from their part file under their coupons, 9900 counts them, the
// items reach 0200, and the run leaves no part file of C470 behind.
TEST_P(BlocoCConsumidorProcesso, ArquivoComImpressoraFiscal) {
    RegistrarBlocosEFD(Registro());
    TFixtureEFD f(Conn());
    f.Basico(Data(1, 3, 2024));
    f.Produto({.codigo = 10, .referencia = "P10", .descricao = "PARAFUSO", .unidade = "UN"});
    f.Produto({.codigo = 20, .referencia = "P20", .descricao = "PORCA", .unidade = "CX"});
    TFixtureConsumidor c(f);
    c.Impressora().ReducaoZ({.cro = 3, .icms = {{17, 100}}});
    TLancamentoEFD cupom{
        .saida = true,
        .chave = 9301,
        .data = Data(5, 3, 2024),
        .pessoa = std::nullopt,
        .modelo = "2D",
        .especie = "CF",
        .serie = "",
        .numero = 301,
        .itens = {
            {.produto = 10, .valorTotal = 40, .cst = 0, .cfop = 5102, .baseIcms = 40, .aliqIcms = 17, .icms = 6.8},
            {.produto = 20, .valorTotal = 60, .cst = 0, .cfop = 5102, .baseIcms = 60, .aliqIcms = 17, .icms = 10.2}}};
    c.Cupom(cupom, 1);

    auto painel = Painel(Data(1, 3, 2024));
    painel["pIndPerfil"] = "A";
    auto& p = Rodar(painel);
    ASSERT_FALSE(p.GetMsgTreeLista()->TemErro()) << p.GetMsgTreeLista()->ComoTexto();
    const auto arquivos = Arquivos();
    ASSERT_EQ(arquivos.size(), 1u);
    const auto linhas = Linhas(arquivos[0]);

    auto contar = [&](const std::string& prefixo) {
        return std::count_if(linhas.begin(), linhas.end(), [&](const auto& l) { return l.rfind(prefixo, 0) == 0; });
    };
    const std::vector<std::string> esperadas = {"|C400|2D|ECF MODELO X|BE0101SC56789012345|1|",
                                                "|C405|05032024|3|100|500|10000|300|",
                                                "|C420|T1700|100|0||",
                                                "|C460|2D|00|301|05032024|100|0|0|||",
                                                "|C470|P10|1|0|UN|40|000|5102|17|0|0|",
                                                "|C470|P20|1|0|UN|60|000|5102|17|0|0|",
                                                "|C490|000|5102|17|100|100|17||"};
    auto inicio = std::find(linhas.begin(), linhas.end(), esperadas.front());
    ASSERT_NE(inicio, linhas.end());
    const auto fim = linhas.end() - inicio < static_cast<std::ptrdiff_t>(esperadas.size())
                         ? linhas.end()
                         : inicio + static_cast<std::ptrdiff_t>(esperadas.size());
    EXPECT_EQ(std::vector<std::string>(inicio, fim), esperadas);
    EXPECT_EQ(contar("|9900|C470|2|"), 1);
    EXPECT_EQ(contar("|9900|C400|1|"), 1);
    EXPECT_EQ(contar("|0200|P10|"), 1);
    EXPECT_EQ(contar("|0200|P20|"), 1);
    // The process deletes the printer part files with its run.
    std::error_code ec;
    size_t partes = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(S().TempDir(), ec))
        partes += e.path().filename().string().rfind("CdsC470_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(partes, 0u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCConsumidorProcesso, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCConsumidor, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCImpressoraFiscal, KDOX_DB_DRIVERS);

} // namespace
