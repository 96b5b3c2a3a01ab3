// Block C, item side, on every driver: the complements of the items (C171 to C179), which of them a document asks
// for, their layouts by period, the pruning of own NF-e items without C176, and the module's shared settings
// routines. Documents are built with the fixture, the module is created by name and run as the EFD process runs
// it, and its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bC;
using ks::Decimal;
using ks::TDateTime;

constexpr const char* kClasseC = "TkDoxDPGerarSPEDFisV1bC";

class BlocoCItens : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bC(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Pessoa({.codigo = 100, .nome = "FORNECEDOR TESTE LTDA", .cnpj = "44.555.666/0001-81"});
        f.Produto({.codigo = 10, .referencia = "P10"});
        f.Produto({.codigo = 20, .referencia = "P20"});
        for (int cfop : {1102, 5102})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // An entry with the freight modality and the items' physical movement the books always hold.
    void Lancamento(const TLancamentoEFD& l) {
        F().Lancamento(l);
        Conn().Executar(l.saida ? "update LCTOFISSAI set MODALIDADEFRETE = '1' where CHAVELCTOFISSAI = :pChave"
                                : "update LCTOFISENT set MODALIDADEFRETE = '1' where CHAVELCTOFISENT = :pChave",
                        {l.chave});
    }

    // The key columns of item `seq` of fiscal entry `chave` (a complement source row), followed by `mais`.
    static TColunas Item(bool saida, int64_t chave, int seq, TDateTime data, const TColunas& mais = {}) {
        TColunas r = {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {std::string("CHAVELCTOFIS") + (saida ? "SAI" : "ENT"), chave},
                      {"SEQ", seq},
                      {"DATALCTOFIS", data}};
        r.insert(r.end(), mais.begin(), mais.end());
        return r;
    }

    // The establishment's EFD switches (CFGSPEDFIS).
    void Opcoes(int c173, int c178, int c18x = 0) {
        Conn().Executar("delete from CFGSPEDFIS", {});
        F().Linha(
            "CFGSPEDFIS",
            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"GERARC173", c173}, {"GERARC178", c178}, {"GERARC18X", c18x}});
    }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bC> Criar(TDateTime inicio, const std::string& perfil = "A") {
        S().DMs().DestruirDM(kClasseC);
        auto c = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bC>(S().DMs().CriarDM(kClasseC));
        auto& p = c->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetAsDate(inicio);
        p.Param("pDataFinal").SetAsDate(inicio.EndOfMonth());
        c->SetPerfil(perfil);
        return c;
    }

    // Runs block C as the EFD process does: the block, then the pruning of the complements of documents left
    // without items, then C990.
    std::shared_ptr<TkDoxDPGerarSPEDFisV1bC>
    RodarC(TDateTime inicio, const std::string& perfil = "A",
           const std::function<void(TkDoxDPGerarSPEDFisV1bC&)>& preparar = {}) {
        auto c = Criar(inicio, perfil);
        if (preparar)
            preparar(*c);
        c->Executar();
        kdox::TDatasetsEFD datasets;
        for (const auto& ds : c->Registros())
            datasets.Definir(ds->Name(), ds);
        kdox::LimparCdsC171aC178(datasets);
        c->PopularCdsC990();
        return c;
    }

    std::vector<std::string> LinhasC(TkDoxDPGerarSPEDFisV1bC& c) {
        return LinhasDoModulo(S(), c, c.GetDataInicial(), c.GetDataFinal());
    }

    // The lines of the item family: C170 and its complements, in file order.
    static std::vector<std::string> LinhasItens(const std::vector<std::string>& linhas) {
        std::vector<std::string> r;
        for (const auto& l : linhas)
            if (l.rfind("|C17", 0) == 0)
                r.push_back(l);
        return r;
    }

    // The C170 line of item `n` (1...) of one unit at 10 of product `item` with CFOP `cfop` (the fixture's items
    // move no goods: IND_MOV 1).
    // Before 2019 the line has no VL_ABATNTRIB.
    static std::string C170(int n, const std::string& item, const std::string& cfop, bool de2019 = true) {
        return "|C170|" + std::to_string(n) + "|" + item + "||1|UN|10|0|1|000|" + cfop + "|" + cfop +
               "|0|0|0|0|0|0||||0|0|0||||||||||||||" + (de2019 ? "0|" : "");
    }

    // An own NF-e going out in March 2024 (key 9001) with three items of IPI class 301, of which item `comC176` has
    // ST refund data of the February purchase 4000.
    void NFePropriaDeTresItensComC176NoItem(int comC176) {
        Conn().Executar("update PRODUTO set CLASSENQIPI = '301'", {});
        Lancamento(
            {.chave = 4000, .data = Data(1, 2, 2024), .numero = 40, .itens = {{.produto = 10, .valorTotal = 10}}});
        Lancamento({.saida = true,
                    .chave = 9001,
                    .data = Data(10, 3, 2024),
                    .numero = 900,
                    .emitente = "P",
                    .itens = {{.produto = 10, .valorTotal = 10, .cfop = 5102},
                              {.produto = 20, .valorTotal = 10, .cfop = 5102},
                              {.produto = 10, .valorTotal = 10, .cfop = 5102}}});
        C176(true, 9001, comC176, 4000, 1, Data(10, 3, 2024));
    }

    void C176(bool saida, int64_t chave, int seq, int64_t chaveOutra, int seqOutra, TDateTime data) {
        const std::string lado = saida ? "SAI" : "ENT";
        const std::string outro = saida ? "ENT" : "SAI";
        F().Linha("LCTOFIS" + lado + "PRODUTOSPEDC176", {{"CODIGOEMPRESA", 1},
                                                         {"CODIGOESTAB", 1},
                                                         {"CHAVELCTOFIS" + lado, chave},
                                                         {"SEQ", seq},
                                                         {"CHAVELCTOFIS" + outro, chaveOutra},
                                                         {"SEQ" + outro, seqOutra},
                                                         {"DATALCTOFIS", data},
                                                         {"QTDE", Num(2, 3)},
                                                         {"VALOR", Num(10.5, 3)},
                                                         {"BASECALC", Num(12.125, 3)},
                                                         {"VALORUNITRESSARCFCP", Num(0.25, 3)},
                                                         {"CHAVENFE", "35240344555666000181550010000001231123456788"},
                                                         {"ALIQICMS", Num(18)},
                                                         {"RESPRETICMSST", "1"},
                                                         {"MOTIVORESSARC", "2"}});
    }
};

// ---- Shared rules ----

TEST(BlocoCRegrasComuns, CSTDeReducaoDeBasePorOrigem) {
    for (int64_t cst : {20, 70, 120, 170, 220, 470, 820, 870})
        EXPECT_TRUE(TkDoxDPGerarSPEDFisV1bC::EhCSTReducaoBase(cst)) << cst;
    for (int64_t cst : {0, 10, 60, 90, 200, 920, 970, -20})
        EXPECT_FALSE(TkDoxDPGerarSPEDFisV1bC::EhCSTReducaoBase(cst)) << cst;
}

TEST(BlocoCRegrasComuns, MaiorDataSoAvancaComDataPosterior) {
    TDateTime lembrada = Data(5, 3, 2024), copia = Data(5, 3, 2024);
    EXPECT_FALSE(TkDoxDPGerarSPEDFisV1bC::AtualizarMaiorData(Data(5, 3, 2024), lembrada, copia));
    EXPECT_FALSE(TkDoxDPGerarSPEDFisV1bC::AtualizarMaiorData(Data(4, 3, 2024), lembrada, copia));
    EXPECT_EQ(lembrada, Data(5, 3, 2024));
    copia = TDateTime();
    EXPECT_TRUE(TkDoxDPGerarSPEDFisV1bC::AtualizarMaiorData(Data(6, 3, 2024), lembrada, copia));
    EXPECT_EQ(lembrada, Data(6, 3, 2024));
    EXPECT_EQ(copia, Data(6, 3, 2024));
}

TEST(BlocoCRegrasComuns, CodigoDeAjusteInformativoPelaPosicaoDoEstado) {
    struct Caso {
        const char* uf;
        const char* codigo;
        bool informativo;
    };
    const Caso casos[] = {
        {"MG", "MG91000001", true},  {"MG", "MG19000001", false}, {"RN", "RN19000001", true},
        {"RN", "RN91000001", false}, {"sp", "SP9", true},         {"SP", "SP", false},
    };
    for (const auto& k : casos)
        EXPECT_EQ(TkDoxDPGerarSPEDFisV1bC::EhCodigoAjusteInformativo(k.uf, k.codigo), k.informativo) << k.codigo;
}

// The Simples Nacional answer and the CE/profile B branch condition, from the company's option rows.
TEST_P(BlocoCItens, FilialDoCearaOptanteDoSimplesNoPerfilB) {
    F().Linha("OPCAOSSIMPLESFEDERAL", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", Data(1, 1, 2020)}, {"OPTANTE", 1}});
    F().Linha("OPCAOSSIMPLESFEDERAL", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", Data(1, 4, 2024)}, {"OPTANTE", 0}});
    struct Caso {
        const char* nome;
        std::string uf;
        std::string perfil;
        TDateTime inicio;
        bool filial;
        int simples;
    };
    const Caso casos[] = {
        {"CE perfil B optante", "CE", "B", Data(1, 3, 2024), true, 1},
        {"CE perfil A optante", "CE", "A", Data(1, 3, 2024), false, 1},
        {"SP perfil B optante", "SP", "B", Data(1, 3, 2024), false, 1},
        {"CE perfil B depois de sair do Simples", "CE", "B", Data(1, 4, 2024), false, 2},
        {"CE perfil B antes de optar", "CE", "B", Data(1, 12, 2019), false, 2},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        auto c = Criar(k.inicio, k.perfil);
        c->SetCodigoEmpresa(1);
        c->SetCodigoEstab(1);
        c->SetDataInicial(k.inicio);
        c->SetDataFinal(k.inicio.EndOfMonth());
        c->SetUF(k.uf);
        EXPECT_EQ(c->VerificaFilial(), k.filial);
        EXPECT_EQ(c->GetSimplesNacional(), k.simples);
    }
}

// Adjustment values add up by the code's third and fourth characters.
TEST_P(BlocoCItens, SubApuracaoSomaPorTerceiroEQuartoCaracteres) {
    auto c = RodarC(Data(1, 3, 2024));
    c->SomarSubApuracao("SP10090001", Decimal::FromDouble(10.5, 2));
    c->SomarSubApuracao("SP10990002", Decimal::FromDouble(2.25, 2));
    c->SomarSubApuracao("SP11090001", Decimal::FromDouble(1, 2));
    auto sub = c->Registro("CdsSubApuracao");
    std::vector<std::string> linhas;
    for (sub->First(); !sub->Eof(); sub->Next())
        linhas.push_back(sub->FieldByName("COD_AJUSTE_POS3").AsString() +
                         sub->FieldByName("COD_AJUSTE_POS4").AsString() + "=" +
                         sub->FieldByName("VL_ICMS").AsDecimal().ToString());
    EXPECT_EQ(linhas, (std::vector<std::string>{"10=12,75", "11=1"}));
}

// The PRODEPE incentive type of the establishment: the newest row not after the period's start, 0 without one.
TEST_P(BlocoCItens, TipoDeIncentivoProdepeVigenteNoInicio) {
    F().Linha("ICMSPEPRODEPSEFII",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATALCTOFIS", Data(1, 1, 2019)}, {"TIPOINCENTIVO", 1}});
    F().Linha("ICMSPEPRODEPSEFII",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATALCTOFIS", Data(1, 6, 2020)}, {"TIPOINCENTIVO", 4}});
    for (const auto& [inicio, tipo] :
         {std::pair{Data(1, 12, 2018), 0}, std::pair{Data(1, 5, 2020), 1}, std::pair{Data(1, 6, 2020), 4}}) {
        auto c = Criar(inicio);
        c->SetCodigoEmpresa(1);
        c->SetCodigoEstab(1);
        c->SetDataInicial(inicio);
        EXPECT_EQ(c->GetTipoIncentivoProdepSefII(), tipo) << inicio.ToString();
    }
}

// The product's ledger account as the C500 writer reads it: its text, or nothing for none or 0.
TEST_P(BlocoCItens, ContaContabilDoProduto) {
    F().Produto({.codigo = 30, .referencia = "P30", .contaContabil = 311010});
    F().Produto({.codigo = 40, .referencia = "P40", .contaContabil = 0});
    auto c = Criar(Data(1, 3, 2024));
    c->SetCodigoEmpresa(1);
    EXPECT_EQ(c->GetContaContabilProduto(30), "311010");
    EXPECT_EQ(c->GetContaContabilProduto(40), "");
    EXPECT_EQ(c->GetContaContabilProduto(10), "");
    EXPECT_EQ(c->GetContaContabilProduto(99), "");
}

// The layouts of 2020 and 2022 start on their first day.
TEST(BlocoCRegrasComuns, VigenciaDosLayouts2020E2022) {
    ks::teste::SessaoTeste sessao;
    TkDoxDPGerarSPEDFisV1bC c(sessao.S());
    struct Caso {
        TDateTime inicio;
        bool de2020, de2022;
    };
    for (const auto& k : {Caso{Data(31, 12, 2019), false, false}, Caso{Data(1, 1, 2020), true, false},
                          Caso{Data(31, 12, 2021), true, false}, Caso{Data(1, 1, 2022), true, true}}) {
        c.SetDataInicial(k.inicio);
        EXPECT_EQ(c.VigenciaLayout2020(), k.de2020) << k.inicio.ToString();
        EXPECT_EQ(c.VigenciaLayout2022(), k.de2022) << k.inicio.ToString();
    }
}

// A range on the four leading fields of the current index, lifted by CancelarFaixa.
TEST(BlocoCRegrasComuns, FaixaDeQuatroCampos) {
    ks::TnClientDataSet ds("Faixa");
    ds.FieldDefs().Add("CHAVE", ks::TFieldType::ftFloat);
    ds.FieldDefs().Add("PRODUTO", ks::TFieldType::ftInteger);
    ds.FieldDefs().Add("COD", ks::TFieldType::ftString, 10);
    ds.FieldDefs().Add("TXT", ks::TFieldType::ftString, 10);
    ds.CreateDataSet();
    ds.SetIndexFieldNames("CHAVE;PRODUTO;COD;TXT");
    for (const auto& [chave, produto, cod] :
         {std::tuple{1.0, 10, "A"}, std::tuple{1.0, 10, "B"}, std::tuple{1.0, 20, "A"}, std::tuple{2.0, 10, "A"}})
        ds.AppendRecord({ks::Variant(chave), ks::Variant(int64_t{produto}), ks::Variant(std::string(cod)),
                         ks::Variant(std::string("T"))});
    TkDoxDPGerarSPEDFisV1bC::AplicarFaixa(ds, ks::Variant(int64_t{10}), 1.0, "A", "T");
    EXPECT_EQ(ds.RecordCount(), 1);
    TkDoxDPGerarSPEDFisV1bC::CancelarFaixa(ds);
    EXPECT_EQ(ds.RecordCount(), 4);
}

// The C500 participant and layout rules, on a C500 register of the fields they read.
TEST(BlocoCRegrasComuns, ParticipanteECamposDoC500PorLayout) {
    ks::teste::SessaoTeste sessao;
    TkDoxDPGerarSPEDFisV1bC c(sessao.S());
    // Without a C500 register nothing is an NF3e and every participant is named.
    c.SetDataInicial(Data(1, 1, 2024));
    EXPECT_FALSE(c.EhNF3eSaida());
    EXPECT_TRUE(c.InformaCodPartC500());
    c.ConfigurarCamposC500Versao();

    static constexpr kdox::TCampoRegistro kC500[] = {
        {"IND_OPER", ks::TFieldType::ftInteger},
        {"COD_MOD", ks::TFieldType::ftString, 2},
        {"IND_DEST", ks::TFieldType::ftString, 1},
        {"COD_CTA", ks::TFieldType::ftString, 60},
        {"ENER_INJET", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    };
    auto ds = c.DeclararRegistro("CdsC500", kC500);
    struct Caso {
        TDateTime inicio;
        int indOper;
        std::string modelo, destino;
        bool nf3eSaida, contribuinte, informa;
        int tagCta, tagEnergia;
    };
    const Caso casos[] = {
        {Data(1, 12, 2019), 1, "66", "9", true, false, true, 1, 1},
        {Data(1, 1, 2020), 1, "66", "9", true, false, false, 0, 1},
        {Data(1, 1, 2020), 1, "66", "2", true, false, false, 0, 1},
        {Data(1, 1, 2022), 1, "66", "1", true, true, true, 0, 0},
        {Data(1, 1, 2022), 0, "66", "9", false, false, true, 0, 0},
        {Data(1, 1, 2022), 1, "06", "9", false, false, true, 0, 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.inicio.ToString() + " " + k.modelo + " " + k.destino);
        c.SetDataInicial(k.inicio);
        ds->EmptyDataSet();
        ds->AppendRecord({ks::Variant(int64_t{k.indOper}), ks::Variant(k.modelo), ks::Variant(k.destino), ks::Variant(),
                          ks::Variant()});
        EXPECT_EQ(c.EhNF3eSaida(), k.nf3eSaida);
        EXPECT_EQ(c.DestinatarioContribuinteC500(), k.contribuinte);
        EXPECT_EQ(c.InformaCodPartC500(), k.informa);
        c.ConfigurarCamposC500Versao();
        EXPECT_EQ(ds->FieldByName("COD_CTA").Tag(), k.tagCta);
        EXPECT_EQ(ds->FieldByName("ENER_INJET").Tag(), k.tagEnergia);
    }
}

// ---- Item complements ----

// An incoming NF-e of a supplier: the fuel tanks, medicines and vehicle of its first item and the ST refund data of
// its second, each under its own item; a CPF in the vehicle's CNPJ is left out, an empty medicine indicator is 0.
TEST_P(BlocoCItens, ComplementosDeUmaEntrada) {
    Opcoes(1, 1);
    // The outgoing entry the returned goods of item 2 had left with (February: not a document of March).
    Lancamento({.saida = true,
                .chave = 9001,
                .data = Data(10, 2, 2024),
                .numero = 900,
                .emitente = "P",
                .itens = {{.produto = 20, .valorTotal = 10, .cfop = 5102}}});
    Lancamento({.chave = 7001,
                .data = Data(5, 3, 2024),
                .numero = 123,
                .itens = {{.produto = 10, .valorTotal = 10}, {.produto = 20, .valorTotal = 10}}});
    F().Linha("LCTOFISENTPRODUTOSPEDC171",
              Item(false, 7001, 1, Data(5, 3, 2024), {{"NUMTANQUE", "T2"}, {"QTDVOLUME", Num(150.5, 3)}}));
    F().Linha("LCTOFISENTPRODUTOSPEDC171",
              Item(false, 7001, 1, Data(5, 3, 2024), {{"NUMTANQUE", "T1"}, {"QTDVOLUME", Num(100, 3)}}));
    F().Linha("LCTOFISENTPRODUTOSPEDC173", Item(false, 7001, 1, Data(5, 3, 2024),
                                                {{"LOTEMEDIC", "L1"},
                                                 {"ITEM", 10},
                                                 {"QTDITEM", Num(2, 3)},
                                                 {"DATAFAB", Data(1, 2, 2024)},
                                                 {"DATAVAL", Data(1, 2, 2025)},
                                                 {"INDICMEDIC", ""},
                                                 {"VLRTABMAX", Num(9.9)}}));
    F().Linha("LCTOFISENTPRODUTOSPEDC175", Item(false, 7001, 1, Data(5, 3, 2024),
                                                {{"CHASSI", "9BWZZZ377VT004251"},
                                                 {"INDICTIPOOPER", "1"},
                                                 {"CNPJ", "123.456.789-09"},
                                                 {"SIGLAESTADO", "PR"}}));
    // The same item of another month is not the period's.
    F().Linha("LCTOFISENTPRODUTOSPEDC171", {{"CODIGOEMPRESA", 1},
                                            {"CODIGOESTAB", 1},
                                            {"CHAVELCTOFISENT", 7001},
                                            {"SEQ", 1},
                                            {"NUMTANQUE", "T9"},
                                            {"DATALCTOFIS", Data(5, 4, 2024)}});
    C176(false, 7001, 2, 9001, 1, Data(5, 3, 2024));

    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = LinhasC(*c);
    EXPECT_EQ(
        LinhasItens(linhas),
        (std::vector<std::string>{
            C170(1, "P10", "1102"),
            "|C171|T1|100|",
            "|C171|T2|150,5|",
            "|C173|L1|2|01022024|01022025|0|0|9,9|",
            "|C175|1||PR|9BWZZZ377VT004251|",
            C170(2, "P20", "1102"),
            "|C176|55|900|1|10022024|100|2|10,5|12,125|35240344555666000181550010000001231123456788|1|0|18|0|0|0|0|"
            "1|2||||||||0,25|",
        }));
    EXPECT_EQ(LinhasDe(linhas, "C990"), std::vector<std::string>{"|C990|" + std::to_string(linhas.size()) + "|"});
}

// An outgoing model 01 document: ISS values (C172), the weapon (C174), the ST information (C179) and the IPI class
// (C178) of its item; a period of 2016 writes C176 only up to VL_UNIT_BC_ST.
TEST_P(BlocoCItens, ComplementosDeUmaSaidaModelo01) {
    Opcoes(0, 1);
    Conn().Executar("update PRODUTO set CLASSENQIPI = '301' where CODIGOPRODUTO = 10", {});
    Lancamento({.chave = 7001, .data = Data(2, 3, 2016), .numero = 55, .itens = {{.produto = 10, .valorTotal = 10}}});
    Lancamento({.saida = true,
                .chave = 9001,
                .data = Data(10, 3, 2016),
                .modelo = "01",
                .numero = 900,
                .emitente = "P",
                .itens = {{.produto = 10, .valorTotal = 10, .cfop = 5102, .baseIss = 10, .aliqIss = 5, .iss = 0.5},
                          {.produto = 20, .valorTotal = 10, .cfop = 5102}}});
    F().Linha("LCTOFISSAIPRODUTOSPEDC174",
              Item(true, 9001, 1, Data(10, 3, 2016), {{"NUMARM", "A1"}, {"INDARM", "0"}, {"DESCRCOMPL", "PISTOLA"}}));
    F().Linha("LCTOFISSAIPRODUTOSPEDC179", Item(true, 9001, 1, Data(10, 3, 2016),
                                                {{"BASECALCSUBTRIBORIGDEST", Num(100)},
                                                 {"VALORICMSSUBTRIBREP", Num(18)},
                                                 {"VALORICMSSUBTRIBCOMPL", Num(1)},
                                                 {"BASECALCRET", Num(50)},
                                                 {"VALORICMSRET", Num(9)}}));
    C176(true, 9001, 1, 7001, 1, Data(10, 3, 2016));

    auto c = RodarC(Data(1, 3, 2016));
    // Entries come first: the exit's lines start at its first item.
    const auto itens = LinhasItens(LinhasC(*c));
    const auto inicio =
        std::find_if(itens.begin(), itens.end(), [](const std::string& l) { return l.find("|5102|") != l.npos; });
    const std::vector<std::string> saida(inicio, itens.end());
    EXPECT_EQ(saida, (std::vector<std::string>{
                         C170(1, "P10", "5102", false),
                         "|C172|10|5|0,5|",
                         "|C174|0|A1|PISTOLA|",
                         "|C176|55|55|1|02032016|100|2|10,5|12,125|",
                         "|C178|301|10|1|",
                         "|C179|100|18|1|50|9|",
                         C170(2, "P20", "5102", false),
                     }));
}

// C176 grows with the layout: the last-entry and refund fields from 2017, the FCP refund from 2019.
TEST_P(BlocoCItens, CamposDoC176PorPeriodo) {
    struct Caso {
        TDateTime inicio;
        size_t campos; // after REG
    };
    for (const auto& k : {Caso{Data(1, 12, 2016), 8}, Caso{Data(1, 1, 2017), 25}, Caso{Data(1, 1, 2019), 26}}) {
        SCOPED_TRACE(k.inicio.ToString());
        Conn().Executar("delete from LCTOFISENTPRODUTOSPEDC176", {});
        Conn().Executar("delete from LCTOFISENTPRODUTO", {});
        Conn().Executar("delete from LCTOFISENTCFOP", {});
        Conn().Executar("delete from LCTOFISENT", {});
        Conn().Executar("delete from LCTOFISSAIPRODUTO", {});
        Conn().Executar("delete from LCTOFISSAICFOP", {});
        Conn().Executar("delete from LCTOFISSAI", {});
        Lancamento({.saida = true,
                    .chave = 9001,
                    .data = k.inicio.IncDay(-5),
                    .numero = 900,
                    .emitente = "P",
                    .itens = {{.produto = 20, .valorTotal = 10, .cfop = 5102}}});
        Lancamento({.chave = 7001, .data = k.inicio.IncDay(1), .itens = {{.produto = 10, .valorTotal = 10}}});
        C176(false, 7001, 1, 9001, 1, k.inicio.IncDay(1));
        const auto c176 = LinhasDe(LinhasC(*RodarC(k.inicio)), "C176");
        ASSERT_EQ(c176.size(), 1u);
        EXPECT_EQ(static_cast<size_t>(std::count(c176[0].begin(), c176[0].end(), '|')) - 2, k.campos) << c176[0];
    }
}

// Which complements a document asks for: none in profile C or for an NFC-e; an own NF-e going out only C176 and
// C178 (its items without C176 leave the file); any other document all that apply to its direction.
TEST_P(BlocoCItens, ComplementosPedidosPeloDocumento) {
    Opcoes(1, 1);
    Conn().Executar("update PRODUTO set CLASSENQIPI = '301'", {});
    struct Caso {
        const char* nome;
        bool saida;
        std::string modelo;
        std::string emitente;
        std::string perfil;
        std::vector<std::string> registros;
    };
    const Caso casos[] = {
        {"entrada de terceiros", false, "55", "T", "A", {"C170", "C171", "C173", "C175", "C176"}},
        {"entrada propria modelo 55", false, "55", "P", "A", {"C170", "C171", "C173", "C175", "C176"}},
        {"saida modelo 01", true, "01", "P", "A", {"C170", "C172", "C173", "C174", "C175", "C176", "C178", "C179"}},
        {"NF-e propria de saida", true, "55", "P", "A", {"C170", "C176", "C178"}},
        {"NF-e de terceiros de saida", true, "55", "T", "A", {"C170", "C176", "C178"}},
        {"perfil C", false, "55", "T", "C", {}},
        {"NFC-e", true, "65", "P", "A", {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const std::string lado = k.saida ? "SAI" : "ENT";
        for (const char* tabela :
             {"LCTOFISENTPRODUTOSPEDC171", "LCTOFISENTPRODUTOSPEDC173", "LCTOFISSAIPRODUTOSPEDC173",
              "LCTOFISSAIPRODUTOSPEDC174", "LCTOFISENTPRODUTOSPEDC175", "LCTOFISSAIPRODUTOSPEDC175",
              "LCTOFISENTPRODUTOSPEDC176", "LCTOFISSAIPRODUTOSPEDC176", "LCTOFISSAIPRODUTOSPEDC179",
              "LCTOFISENTPRODUTO", "LCTOFISENTCFOP", "LCTOFISENT", "LCTOFISSAIPRODUTO", "LCTOFISSAICFOP", "LCTOFISSAI"})
            Conn().Executar(std::string("delete from ") + tabela, {});
        const int64_t chave = 5000;
        Lancamento({.saida = !k.saida,
                    .chave = 4000,
                    .data = Data(1, 2, 2024),
                    .numero = 40,
                    .emitente = k.saida ? "T" : "P",
                    .itens = {{.produto = 10, .valorTotal = 10, .cfop = k.saida ? 1102 : 5102}}});
        Lancamento({.saida = k.saida,
                    .chave = chave,
                    .data = Data(5, 3, 2024),
                    .modelo = k.modelo,
                    .numero = 50,
                    .emitente = k.emitente,
                    .itens = {{.produto = 10,
                               .valorTotal = 10,
                               .cfop = k.saida ? 5102 : 1102,
                               .baseIss = 1,
                               .aliqIss = 1,
                               .iss = 0.01}}});
        if (!k.saida)
            F().Linha("LCTOFISENTPRODUTOSPEDC171", Item(k.saida, chave, 1, Data(5, 3, 2024), {{"NUMTANQUE", "T1"}}));
        F().Linha("LCTOFIS" + lado + "PRODUTOSPEDC173",
                  Item(k.saida, chave, 1, Data(5, 3, 2024), {{"LOTEMEDIC", "L1"}, {"ITEM", 10}}));
        if (k.saida) {
            F().Linha("LCTOFISSAIPRODUTOSPEDC174", Item(k.saida, chave, 1, Data(5, 3, 2024), {{"NUMARM", "A1"}}));
            F().Linha("LCTOFISSAIPRODUTOSPEDC179", Item(true, chave, 1, Data(5, 3, 2024)));
        }
        F().Linha("LCTOFIS" + lado + "PRODUTOSPEDC175", Item(k.saida, chave, 1, Data(5, 3, 2024), {{"CHASSI", "C1"}}));
        C176(k.saida, chave, 1, 4000, 1, Data(5, 3, 2024));

        // The item of the other direction is not the case's.
        std::vector<std::string> proprios;
        bool doCaso = false;
        for (const auto& l : LinhasItens(LinhasC(*RodarC(Data(1, 3, 2024), k.perfil)))) {
            if (l.rfind("|C170|", 0) == 0)
                doCaso = l.find(k.saida ? "|5102|" : "|1102|") != std::string::npos;
            if (doCaso)
                proprios.push_back(l.substr(1, 4));
        }
        EXPECT_EQ(proprios, k.registros);
    }
}

// An own NF-e going out keeps only the items with a C176; the complements of the others go with them, so the
// block's count matches the lines written.
TEST_P(BlocoCItens, NFePropriaSoMantemItensComC176) {
    Opcoes(0, 1);
    NFePropriaDeTresItensComC176NoItem(2);
    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = LinhasC(*c);
    std::vector<std::string> itens;
    for (const auto& l : LinhasItens(linhas))
        itens.push_back(l.substr(0, 8));
    EXPECT_EQ(itens, (std::vector<std::string>{"|C170|2|", "|C176|55", "|C178|30"}));
    EXPECT_EQ(LinhasDe(linhas, "C990"), std::vector<std::string>{"|C990|" + std::to_string(linhas.size()) + "|"});
    // The summary still covers every item.
    EXPECT_EQ(LinhasDe(linhas, "C190"), std::vector<std::string>{"|C190|000|5102|0|30|0|0|0|0|0|0||"});
}

// IPI seals belong to an outgoing document that is not an own NF-e: one C177 per seal code with the sum of the
// items' seals, written once under the document's first item.
TEST_P(BlocoCItens, SelosDeIPIPorDocumento) {
    Conn().Executar("update PRODUTO set CODSELOIPI = 'SELO01'", {});
    for (const auto& [modelo, selos] : {std::pair{std::string("01"), std::vector<std::string>{"|C177|SELO01|5|"}},
                                        std::pair{std::string("55"), std::vector<std::string>{}}}) {
        SCOPED_TRACE(modelo);
        Conn().Executar("delete from LCTOFISSAIPRODUTO", {});
        Conn().Executar("delete from LCTOFISSAICFOP", {});
        Conn().Executar("delete from LCTOFISSAI", {});
        Lancamento({.saida = true,
                    .chave = 9001,
                    .data = Data(10, 3, 2024),
                    .modelo = modelo,
                    .numero = 900,
                    .emitente = "P",
                    .itens = {{.produto = 10, .valorTotal = 10, .cfop = 5102},
                              {.produto = 20, .valorTotal = 10, .cfop = 5102}}});
        Conn().Executar("update LCTOFISSAIPRODUTO set QTDESELOIPI = SEQ + 1", {});
        auto c = RodarC(Data(1, 3, 2024), "A");
        const auto linhas = LinhasC(*c);
        EXPECT_EQ(LinhasDe(linhas, "C177"), selos);
        if (!selos.empty()) {
            const auto itens = LinhasItens(linhas);
            ASSERT_GE(itens.size(), 2u);
            EXPECT_EQ(itens[1], selos[0]) << "under the first item";
        }
        EXPECT_EQ(LinhasDe(linhas, "C990"), std::vector<std::string>{"|C990|" + std::to_string(linhas.size()) + "|"});
    }
}

// With C180-C186 due, every regular document is listed once in the C18x headers, whatever its number of entries.
TEST_P(BlocoCItens, CabecalhosC18xUmPorDocumento) {
    Opcoes(0, 0, 1);
    for (int64_t chave : {7001, 7002})
        Lancamento(
            {.chave = chave, .data = Data(5, 3, 2024), .numero = 77, .itens = {{.produto = 10, .valorTotal = 5}}});
    Lancamento({.chave = 7003, .data = Data(6, 3, 2024), .numero = 78, .itens = {{.produto = 10, .valorTotal = 5}}});
    auto c = RodarC(Data(1, 3, 2024));
    auto cab = c->Registro("cdsCabC18x");
    std::vector<std::string> linhas;
    for (cab->First(); !cab->Eof(); cab->Next())
        linhas.push_back(cab->FieldByName("CHAVELCTOFIS").AsString() + "/" + cab->FieldByName("NUMERONF").AsString() +
                         "/" + cab->FieldByName("SERIENF").AsString() + "/" +
                         cab->FieldByName("CODIGOPESSOA").AsString() + "/" +
                         cab->FieldByName("DATAEMISSAO").AsDateTime().ToString());
    EXPECT_EQ(linhas, (std::vector<std::string>{"7001/77/1/100/05/03/2024", "7003/78/1/100/06/03/2024"}));
    // Nothing of the headers reaches the file.
    EXPECT_TRUE(LinhasDe(LinhasC(*c), "C180").empty());
}

// Pernambuco from 2019 with the PRODEPE benefit: C177 carries the item's PRODEPE code instead of IPI seals.
TEST_P(BlocoCItens, CodigoProdepeDosItensEmPernambuco) {
    Conn().Executar("update ESTAB set SIGLAESTADO = 'PE'", {});
    F().Produto({.codigo = 30, .referencia = "P30"});
    F().Linha("OPCAOICMSPE",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 1, 2019)}, {"BENEFPRODEPE", 1}});
    F().Linha("CFOPIMPOSTOPRODEPSEFII", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 1102}});
    auto configurar = [&](int produto, int tipo, int subApuracao, double percentual) {
        F().Linha("CFGPRODUTOPRODEPESEFII", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"CODIGOPRODUTO", produto},
                                             {"PERIODO", Data(1, 1, 2019)},
                                             {"TIPOINCENTIVO", tipo},
                                             {"SUBAPURACAOBENEFICIO", subApuracao},
                                             {"TIPOMOVIMENTO", 1},
                                             {"PERCENTUAL", Num(percentual)}});
    };
    struct Caso {
        const char* nome;
        int tipoEstab;
        // Per product 10, 20, 30: sub-apuração and rate (a negative sub-apuração: no configuration).
        std::vector<std::pair<int, double>> configuracao;
        std::vector<std::string> c177;
    };
    const Caso casos[] = {
        {"tipo 4: primeira sub-apuracao e atividade de outro setor",
         4,
         {{1, 10}, {2, 10}, {-1, 0}},
         {"|C177|PE040201|", "|C177|PE040202|", "|C177|PE000100|"}},
        {"tipo 1: produto configurado, sub-apuracao 0 e sem percentual",
         1,
         {{2, 10}, {0, 10}, {2, 0}},
         {"|C177|PE010202|", "|C177|PE010100|", "|C177|PE010200|"}},
        {"tipo 5: sub-apuracao 0 nao tem C177", 5, {{0, 10}, {3, 10}, {-1, 0}}, {"|C177|PE050302|"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        for (const char* t :
             {"ICMSPEPRODEPSEFII", "CFGPRODUTOPRODEPESEFII", "LCTOFISENTPRODUTO", "LCTOFISENTCFOP", "LCTOFISENT"})
            Conn().Executar(std::string("delete from ") + t, {});
        F().Linha("ICMSPEPRODEPSEFII", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"DATALCTOFIS", Data(1, 1, 2019)},
                                        {"TIPOINCENTIVO", k.tipoEstab}});
        // A sub-apuração 2 row of the establishment's type fixes the period of the type 4 configuration.
        for (int produto = 10; const auto& [sub, percentual] : k.configuracao) {
            if (sub >= 0)
                configurar(produto, k.tipoEstab, sub, percentual);
            produto += 10;
        }
        Lancamento({.chave = 7001,
                    .data = Data(5, 3, 2019),
                    .numero = 1,
                    .itens = {{.produto = 10, .valorTotal = 10},
                              {.produto = 20, .valorTotal = 10},
                              {.produto = 30, .valorTotal = 10}}});
        const auto linhas = LinhasC(*RodarC(Data(1, 3, 2019)));
        EXPECT_EQ(LinhasDe(linhas, "C177"), k.c177);
        EXPECT_EQ(LinhasDe(linhas, "C990"), std::vector<std::string>{"|C990|" + std::to_string(linhas.size()) + "|"});
    }
}

// A PE establishment without the benefit, or a period before 2019, has no PRODEPE code; in 2018 the IPI seal layout
// holds.
TEST_P(BlocoCItens, SemCodigoProdepeSemBeneficioOuAntesDe2019) {
    Conn().Executar("update ESTAB set SIGLAESTADO = 'PE'", {});
    F().Linha("ICMSPEPRODEPSEFII",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATALCTOFIS", Data(1, 1, 2018)}, {"TIPOINCENTIVO", 1}});
    F().Linha("CFOPIMPOSTOPRODEPSEFII", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 1102}});
    F().Linha("OPCAOICMSPE",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAOPCAO", Data(1, 6, 2019)}, {"BENEFPRODEPE", 1}});
    for (const auto& inicio : {Data(1, 3, 2019), Data(1, 3, 2018)}) {
        SCOPED_TRACE(inicio.ToString());
        Conn().Executar("delete from LCTOFISENTPRODUTO", {});
        Conn().Executar("delete from LCTOFISENTCFOP", {});
        Conn().Executar("delete from LCTOFISENT", {});
        Lancamento({.chave = 7001, .data = inicio.IncDay(4), .itens = {{.produto = 10, .valorTotal = 10}}});
        auto c = RodarC(inicio);
        EXPECT_TRUE(LinhasDe(LinhasC(*c), "C177").empty());
        EXPECT_EQ(c->Registro("CdsC177")->FieldByName("COD_INF_ITEM").Tag(),
                  inicio.Year() == 2019 ? kdox::kTagGravar : kdox::kTagNaoGravar);
    }
}

// The fiscal module's refund builder as the tests need it: marks the items of the given numbers as producers of
// C180-C186 and gives each a C180 row.
class RessarcimentoFalso : public kdox::IRepositorioRessarcC18X {
public:
    RessarcimentoFalso(int tipo, std::vector<int64_t> geradores) : tipo_(tipo), geradores_(std::move(geradores)) {}
    void CarregarImportacao(ks::TnClientDataSet& c180, ks::TnClientDataSet&, ks::TnClientDataSet&, ks::TnClientDataSet&,
                            ks::TnClientDataSet& temp, ks::TnClientDataSet& cab) override {
        EXPECT_EQ(cab.RecordCount(), 1);
        for (temp.First(); !temp.Eof(); temp.Next()) {
            const int64_t item = temp.FieldByName("C170_NUM_ITEM").AsInteger();
            if (std::find(geradores_.begin(), geradores_.end(), item) == geradores_.end())
                continue;
            temp.Edit();
            temp.FieldByName("GEROUC18X").SetAsInteger(1);
            temp.Post();
            c180.AppendRecord(
                {ks::Variant(static_cast<int64_t>(std::llround(temp.FieldByName("CHAVELCTOFIS").AsFloat()))),
                 temp.FieldByName("IND_OPER").Value(), ks::Variant(item), ks::Variant("C180")});
        }
    }
    std::vector<std::string> Mensagens() const override { return {"Aviso do ressarcimento"}; }
    void GravarValoresAcumulados() override {}
    void ProcessarC186Substituto(ks::TnClientDataSet&) override {}
    int TipoSubstituicao() const override { return tipo_; }

private:
    int tipo_;
    std::vector<int64_t> geradores_;
};

// With C180-C186 due, an item of an own NF-e taken out for lack of C176 comes back into its C170 part, with its
// complements, when it produced C180-C186 rows and the state's substitution type is 2; otherwise it stays out.
TEST_P(BlocoCItens, ItensQueGeraramC18xVoltamAoArquivo) {
    Opcoes(0, 1, 1);
    NFePropriaDeTresItensComC176NoItem(1);
    struct Caso {
        int tipo;
        std::vector<std::string> itens;
        int64_t naParte;
    };
    const Caso casos[] = {
        {2, {"|C170|1|", "|C176|55", "|C178|30", "|C170|2|", "|C178|30", "|C180|"}, 2},
        {1, {"|C170|1|", "|C176|55", "|C178|30"}, 1},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tipo);
        auto c = RodarC(Data(1, 3, 2024), "A", [&](TkDoxDPGerarSPEDFisV1bC& m) {
            m.SetFabricaRessarcC18X([&](int32_t empresa, int32_t estab, TDateTime inicio, bool rj) {
                EXPECT_EQ(empresa, 1);
                EXPECT_EQ(estab, 1);
                EXPECT_EQ(inicio, Data(1, 3, 2024));
                EXPECT_FALSE(rj);
                return std::make_unique<RessarcimentoFalso>(k.tipo, std::vector<int64_t>{2});
            });
        });
        EXPECT_EQ(c->Avisos(), std::vector<std::string>{"Aviso do ressarcimento"});
        const auto linhas = LinhasC(*c);
        std::vector<std::string> itens;
        for (const auto& l : linhas)
            if (l.rfind("|C17", 0) == 0 || l.rfind("|C18", 0) == 0)
                itens.push_back(l.substr(0, 8));
        EXPECT_EQ(itens, k.itens);
        // The outgoing part holds the item put back, for every count of the file.
        auto c170 = c->Registro("CdsC170");
        ASSERT_EQ(c170->Parts().size(), 2u);
        EXPECT_EQ(c170->Parts()[1].recordCount, k.naParte);
        EXPECT_EQ(c->QtdEmPartes("C170"), k.naParte);
        if (k.tipo == 2) {
            EXPECT_EQ(LinhasDe(linhas, "C990"),
                      std::vector<std::string>{"|C990|" + std::to_string(linhas.size()) + "|"});
        }
    }
}

// A complementary entry reports no item of zero quantity: the item's complements leave with it.
TEST_P(BlocoCItens, ItemSemQuantidadeDeComplementarSaiComSeusComplementos) {
    Lancamento({.chave = 7001,
                .data = Data(5, 3, 2024),
                .numero = 5,
                .situacao = 6,
                .itens = {{.produto = 10, .quantidade = 0, .valorTotal = 10}, {.produto = 20, .valorTotal = 10}}});
    F().Linha("LCTOFISENTPRODUTOSPEDC171", Item(false, 7001, 1, Data(5, 3, 2024), {{"NUMTANQUE", "T1"}}));
    F().Linha("LCTOFISENTPRODUTOSPEDC171", Item(false, 7001, 2, Data(5, 3, 2024), {{"NUMTANQUE", "T2"}}));
    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = LinhasC(*c);
    std::vector<std::string> itens;
    for (const auto& l : LinhasItens(linhas))
        itens.push_back(l.substr(0, 11));
    EXPECT_EQ(itens, (std::vector<std::string>{"|C170|2|P20", "|C171|T2|0|"}));
    EXPECT_EQ(LinhasDe(linhas, "C990"), std::vector<std::string>{"|C990|" + std::to_string(linhas.size()) + "|"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCItens, KDOX_DB_DRIVERS);

} // namespace
