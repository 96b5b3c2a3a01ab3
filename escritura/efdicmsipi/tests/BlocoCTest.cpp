// Block C (goods documents: C100, C170, C190) on every driver: documents are built with the fixture, the module is
// created by name and run as the EFD process runs it, and its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/tests/Bloco0TestSupport.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bC;

constexpr const char* kClasseC = "TkDoxDPGerarSPEDFisV1bC";
// Access keys with their check digit (module 11): a purchase from the supplier and an own sale.
constexpr const char* kChaveCompra = "35240344555666000181550010000001231123456788";
constexpr const char* kChaveVenda = "35240311222333000181550010000004561876543219";

class BlocoC : public Bloco0Teste {
protected:
    void Registrar(ks::TClassRegistry& r) override {
        kdox::RegistrarkDoxDPGerarSPEDFisV1b0(r);
        kdox::RegistrarkDoxDPGerarSPEDFisV1bC(r);
    }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Pessoa({.codigo = 100, .nome = "FORNECEDOR TESTE LTDA", .cnpj = "44.555.666/0001-81"});
        f.Pessoa({.codigo = 200, .nome = "CLIENTE TESTE LTDA", .cnpj = "99.888.777/0001-00"});
        f.Produto({.codigo = 10, .referencia = "P10", .descricao = "PARAFUSO", .unidade = "UN"});
        f.Produto({.codigo = 20, .referencia = "P20", .descricao = "PORCA", .unidade = "CX"});
        for (int cfop : {1102, 2102, 5102, 5405})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // An entry of the fixture completed with what the books always hold: the freight modality, the items'
    // physical movement and the document's access key.
    void Lancamento(const TLancamentoEFD& l, const std::string& frete = "1") {
        F().Lancamento(l);
        const std::string lado = l.saida ? "SAI" : "ENT";
        Conn().Executar(l.saida ? "update LCTOFISSAI set MODALIDADEFRETE = :pFrete where CHAVELCTOFISSAI = :pChave"
                                : "update LCTOFISENT set MODALIDADEFRETE = :pFrete where CHAVELCTOFISENT = :pChave",
                        {frete, l.chave});
        Conn().Executar(l.saida ? "update LCTOFISSAIPRODUTO set INDMOV = '1' where CHAVELCTOFISSAI = :pChave"
                                : "update LCTOFISENTPRODUTO set INDMOV = '1' where CHAVELCTOFISENT = :pChave",
                        {l.chave});
    }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bC> RodarC(ks::TDateTime inicio, const std::string& perfil = "A",
                                                    bool pisCofins = false, bool c170NFePropria = false,
                                                    int estab = 1) {
        S().DMs().DestruirDM(kClasseC);
        auto c = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bC>(S().DMs().CriarDM(kClasseC));
        auto& p = c->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue(std::to_string(estab));
        p.Param("pDataInicial").SetAsDate(inicio);
        p.Param("pDataFinal").SetAsDate(inicio.EndOfMonth());
        c->SetPerfil(perfil);
        c->SetGeraPISCOFINS(pisCofins);
        c->SetGerarC170Mod55EmP(c170NFePropria);
        // The block opens its own read-only transaction: the process runs it without one.
        c->Executar();
        c->PopularCdsC990();
        return c;
    }

    std::vector<std::string> LinhasC(TkDoxDPGerarSPEDFisV1bC& c) {
        return LinhasDoModulo(S(), c, c.GetDataInicial(), c.GetDataFinal());
    }

    // The fields of the lines of register `reg` ("C170"), without the register code: field 1 is the first after
    // REG.
    static std::vector<std::vector<std::string>> Campos(const std::vector<std::string>& linhas,
                                                        const std::string& reg) {
        std::vector<std::vector<std::string>> r;
        for (const auto& l : LinhasDe(linhas, reg)) {
            auto campos = ks::Split(l.substr(1, l.size() - 2), '|');
            r.push_back(std::move(campos));
        }
        return r;
    }
    // The named fields (by position) of each line of `reg`, joined by "/".
    static std::vector<std::string> Selecao(const std::vector<std::string>& linhas, const std::string& reg,
                                            std::initializer_list<int> posicoes) {
        std::vector<std::string> r;
        for (const auto& c : Campos(linhas, reg)) {
            std::string t;
            bool primeiro = true;
            for (int p : posicoes) {
                t += (primeiro ? "" : "/") + c.at(static_cast<size_t>(p));
                primeiro = false;
            }
            r.push_back(t);
        }
        return r;
    }

    // A purchase of two products in three items (two of them in one CST/CFOP/rate group) with IPI and ST.
    TLancamentoEFD Compra() {
        return {.chave = 7001,
                .data = Data(5, 3, 2024),
                .dataEmissao = Data(4, 3, 2024),
                .pessoa = 100,
                .numero = 123,
                .chaveNfe = kChaveCompra,
                .itens = {{.produto = 10,
                           .quantidade = 2,
                           .valorTotal = 100,
                           .desconto = 5,
                           .cst = 0,
                           .cfop = 1102,
                           .baseIcms = 95,
                           .aliqIcms = 18,
                           .icms = 17.10},
                          {.produto = 20,
                           .quantidade = 1,
                           .unidade = "cx",
                           .valorTotal = 50,
                           .cst = 20,
                           .cfop = 1102,
                           .baseIcms = 30,
                           .aliqIcms = 12,
                           .icms = 3.60,
                           .outras = 20},
                          {.produto = 10,
                           .quantidade = 3,
                           .valorTotal = 150,
                           .cst = 0,
                           .cfop = 1102,
                           .baseIcms = 150,
                           .aliqIcms = 18,
                           .icms = 27}}};
    }
};

// A purchase: one C100 with the document's totals, its items in order and one C190 per CST, CFOP and rate; the
// block's count covers every line the writer writes.
TEST_P(BlocoC, CompraComItensEResumoPorCSTCfopEAliquota) {
    Lancamento(Compra());
    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = LinhasC(*c);
    const std::vector<std::string> esperado = {
        "|C001|0|",
        "|C100|0|1|100|55|00|1|123|" + std::string(kChaveCompra) +
            "|04032024|05032024|300||0|0|300|1|0|0|0|275|47,7|0|0|0|||||",
        "|C170|1|P10||2|UN|100|5|0|000|1102|1102|95|18|17,1|0|0|0||||0|0|0||||||||||||||0|",
        "|C170|2|P20||1|CX|50|0|0|020|1102|1102|30|12|3,6|0|0|0||||0|0|0||||||||||||||0|",
        "|C170|3|P10||3|UN|150|0|0|000|1102|1102|150|18|27|0|0|0||||0|0|0||||||||||||||0|",
        "|C190|000|1102|18|245|245|44,1|0|0|0|0||",
        "|C190|020|1102|12|50|30|3,6|0|0|20|0||",
        "|C990|8|",
    };
    EXPECT_EQ(linhas, esperado);
    EXPECT_EQ(static_cast<int>(linhas.size()), 8) << "C990 counts the block's own lines";
}

// A document whose situation is not regular keeps only its identity: no date, participant, value or child; the
// regular sale of the same day still gets its items.
TEST_P(BlocoC, DocumentoCanceladoSoTemCamposChave) {
    Lancamento({.saida = true,
                .chave = 9001,
                .data = Data(10, 3, 2024),
                .pessoa = 200,
                .numero = 456,
                .chaveNfe = kChaveVenda,
                .emitente = "P",
                .situacao = 2,
                .cancelada = "1",
                .itens = {{.produto = 10, .quantidade = 1, .valorTotal = 80, .cfop = 5102}}});
    Lancamento({.saida = true,
                .chave = 9002,
                .data = Data(10, 3, 2024),
                .pessoa = 200,
                .modelo = "01",
                .numero = 457,
                .emitente = "P",
                .itens = {{.produto = 20, .quantidade = 4, .valorTotal = 40, .cst = 60, .cfop = 5405}}});
    auto c = RodarC(Data(1, 3, 2024));
    const std::vector<std::string> esperado = {
        "|C001|0|",
        "|C100|1|0||55|02|1|456|" + std::string(kChaveVenda) + "|||||||||||||||||||||",
        "|C100|1|0|200|01|00|1|457||10032024|10032024|40||0|0|40|1|0|0|0|0|0|0|0|0|||||",
        "|C170|1|P20||4|UN|40|0|0|060|5405|5405|0|0|0|0|0|0||||0|0|0||||||||||||||0|",
        "|C190|060|5405|0|40|0|0|0|0|0|0||",
        "|C990|6|",
    };
    EXPECT_EQ(LinhasC(*c), esperado);
}

// Entries that share direction, emitter, participant, model, situation, series, number, key and issue date form one
// document: its values add up and its items are numbered on under the first entry's key.
TEST_P(BlocoC, LancamentosDoMesmoDocumentoFormamUmC100) {
    auto parte = [](int64_t chave, double valor) {
        return TLancamentoEFD{.chave = chave,
                              .data = Data(5, 3, 2024),
                              .numero = 77,
                              .itens = {{.produto = 10, .quantidade = 1, .valorTotal = valor, .cfop = 1102}}};
    };
    Lancamento(parte(7001, 10));
    Lancamento(parte(7002, 15));
    auto outra = parte(7003, 30);
    outra.dataEmissao = Data(6, 3, 2024);
    Lancamento(outra);

    auto c = RodarC(Data(1, 3, 2024));
    const auto linhas = LinhasC(*c);
    const std::vector<std::string> c100 = {
        "|C100|0|1|100|55|00|1|77||05032024|05032024|25||0|0|25|1|0|0|0|0|0|0|0|0|||||",
        "|C100|0|1|100|55|00|1|77||06032024|05032024|30||0|0|30|1|0|0|0|0|0|0|0|0|||||",
    };
    EXPECT_EQ(LinhasDe(linhas, "C100"), c100);
    EXPECT_EQ(LinhasDe(linhas, "C170").size(), 3u);
    EXPECT_EQ(LinhasDe(linhas, "C190"),
              (std::vector<std::string>{"|C190|000|1102|0|25|0|0|0|0|0|0||", "|C190|000|1102|0|30|0|0|0|0|0|0||"}));

    // The items of the two entries hang under the first entry's key, numbered 1 and 2.
    auto c170 = c->Registro("CdsC170");
    std::vector<std::string> itens;
    for (int i = 0; i < static_cast<int>(c170->Parts().size()); ++i) {
        c170->CarregarParte(i);
        for (c170->First(); !c170->Eof(); c170->Next())
            itens.push_back(c170->FieldByName("CHAVELCTOFIS").AsString() + "/" +
                            c170->FieldByName("NUM_ITEM").AsString());
    }
    EXPECT_EQ(itens, (std::vector<std::string>{"7001/1", "7001/2", "7003/1"}));
}

// Which fiscal entries become documents, and how their situation is written.
TEST_P(BlocoC, SelecaoDeDocumentosPorSituacaoModeloEFrete) {
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        bool saida;
        std::string modelo;
        int situacao;
        std::string frete;
        std::vector<std::string> c100; // "COD_MOD/COD_SIT/SER" of each C100
        std::string serie = "1";
        int finalidade = 0;  // FINALIDADEEMISSAONF (0: none)
        int tipoCredito = 0; // TIPONOTACREDITO
    };
    const Caso casos[] = {
        {"situacao 99 escrita 00", Data(1, 3, 2024), false, "55", 99, "1", {"55/00/1"}},
        {"denegada a partir de 2023 fica de fora", Data(1, 3, 2023), true, "55", 4, "1", {}},
        {"inutilizada a partir de 2023 fica de fora", Data(1, 3, 2023), true, "55", 5, "1", {}},
        {"denegada em 2022 fica com os campos chave", Data(1, 12, 2022), true, "55", 4, "1", {"55/04/1"}},
        {"NFC-e de entrada nao e documento do bloco", Data(1, 3, 2024), false, "65", 0, "1", {}},
        {"frete 5 nao e documento do bloco", Data(1, 3, 2024), false, "55", 0, "5", {}},
        {"modelo 1 escrito 01", Data(1, 3, 2024), false, "1", 0, "9", {"01/00/1"}},
        {"serie cortada a tres caracteres", Data(1, 3, 2024), false, "55", 0, "1", {"55/00/123"}, "12345"},
        {"nota de credito do tipo 2 fica de fora", Data(1, 3, 2024), false, "55", 0, "1", {}, "1", 5, 2},
        {"nota de credito do tipo 3 entra", Data(1, 3, 2024), false, "55", 0, "1", {"55/00/1"}, "1", 5, 3},
    };
    int64_t chave = 100;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const int64_t esta = ++chave;
        Lancamento({.saida = k.saida,
                    .chave = esta,
                    .data = k.inicio.IncDay(1),
                    .modelo = k.modelo,
                    .serie = k.serie,
                    .numero = esta,
                    .emitente = k.saida ? "P" : "T",
                    .situacao = k.situacao,
                    .itens = {{.produto = 10, .valorTotal = 10, .cfop = k.saida ? 5102 : 1102}}},
                   k.frete);
        if (k.finalidade)
            Conn().Executar("update LCTOFISENT set FINALIDADEEMISSAONF = :pFin, TIPONOTACREDITO = :pTipo",
                            {k.finalidade, k.tipoCredito});
        EXPECT_EQ(Selecao(LinhasC(*RodarC(k.inicio)), "C100", {4, 5, 6}), k.c100);
        Conn().Executar(k.saida ? "delete from LCTOFISSAI" : "delete from LCTOFISENT", {});
    }
}

// A block without documents: C001 without movement, C990 counting its two lines, and one empty part per direction.
TEST_P(BlocoC, BlocoSemDocumentos) {
    auto c = RodarC(Data(1, 3, 2024));
    EXPECT_EQ(LinhasC(*c), (std::vector<std::string>{"|C001|1|", "|C990|2|"}));
    EXPECT_EQ(c->Registro("CdsC100")->Parts().size(), 2u);
    EXPECT_FALSE(c->ProximaMsg());
    EXPECT_EQ(c->GetMsgBlocoC(), "");
}

// What the documents refer to reaches block 0 through its collection hooks, part file by part file: the
// participant of each C100 becomes a 0150, the item of each C170 a 0200 with its unit.
TEST_P(BlocoC, Bloco0ListaParticipantesEItensDosDocumentos) {
    Lancamento(Compra());
    auto c = RodarC(Data(1, 3, 2024));

    auto b0 = Criar(Data(1, 3, 2024));
    Executar(*b0);
    for (const auto& [nome, campo, participante] :
         {std::tuple{"CdsC100", "COD_PART", true}, std::tuple{"CdsC170", "COD_ITEM_BUSCA_HIST", false}}) {
        auto ds = c->Registro(nome);
        for (int i = 0; i < static_cast<int>(ds->Parts().size()); ++i) {
            ds->CarregarParte(i);
            if (participante)
                b0->PopularCds0150(*ds, campo);
            else
                b0->PopularCds0200(*ds, campo);
        }
    }
    const auto linhas = Linhas(*b0);
    const auto p0150 = LinhasDe(linhas, "0150");
    ASSERT_EQ(p0150.size(), 1u);
    EXPECT_EQ(p0150[0].rfind("|0150|100|FORNECEDOR TESTE LTDA|", 0), 0u) << p0150[0];
    std::vector<std::string> itens;
    for (const auto& l : LinhasDe(linhas, "0200"))
        itens.push_back(l.substr(0, l.find('|', 6)));
    EXPECT_EQ(itens, (std::vector<std::string>{"|0200|P10", "|0200|P20"}));
    EXPECT_EQ(LinhasDe(linhas, "0190").size(), 2u);
}

// IPI reaches the file only for an IPI taxpayer (its latest OPCAOIPI row up to the period start), and on the items
// only for a CFOP whose configuration computes IPI; the operation value of C190 keeps the IPI in every case.
TEST_P(BlocoC, IPISoParaContribuinteECfopQueApura) {
    struct Caso {
        const char* nome;
        bool contribuinte;
        const char* cfopApura;
        std::string c100;              // VL_IPI
        std::string c170;              // IND_APUR/CST_IPI/VL_BC_IPI/ALIQ_IPI/VL_IPI
        std::vector<std::string> c190; // VL_OPR/VL_IPI
    };
    const Caso casos[] = {
        {"contribuinte com CFOP que apura", true, "1", "10", "0/50/100/10/10", {"110/10"}},
        {"contribuinte com CFOP que nao apura", true, "0", "0", "//0/0/0", {"110/0"}},
        {"nao contribuinte", false, "1", "0", "/50/0/0/0", {"110/0"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Conn().Executar("delete from OPCAOIPI", {});
        if (k.contribuinte)
            F().Linha("OPCAOIPI", {{"CODIGOEMPRESA", 1},
                                   {"CODIGOESTAB", 1},
                                   {"DATAIPI", Data(1, 1, 2020)},
                                   {"APURAIPI", 1},
                                   {"PERIODOAPUIPI", "3"}});
        Conn().Executar("update CFOP set APURAIPI = :pApura where CODIGOCFOP = 1102", {std::string(k.cfopApura)});
        Conn().Executar("delete from LCTOFISENTPRODUTO", {});
        Conn().Executar("delete from LCTOFISENTCFOP", {});
        Conn().Executar("delete from LCTOFISENT", {});
        Lancamento({.chave = 7001,
                    .data = Data(5, 3, 2024),
                    .itens = {{.produto = 10, .valorTotal = 100, .cfop = 1102, .baseIpi = 100, .ipi = 10}}});
        Conn().Executar("update LCTOFISENTPRODUTO set CSTIPI = 50, ALIQIPI = 10", {});

        const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
        EXPECT_EQ(Selecao(linhas, "C100", {24}), std::vector<std::string>{k.c100});
        EXPECT_EQ(Selecao(linhas, "C170", {18, 19, 21, 22, 23}), std::vector<std::string>{k.c170});
        EXPECT_EQ(Selecao(linhas, "C190", {4, 10}), k.c190);
    }
}

// PIS and COFINS: by value, by quantity (situation "3" on both), and the substitute's share (situation 05) that the
// document reports apart; all of it left empty when the file carries no PIS/COFINS.
TEST_P(BlocoC, PISCOFINSPorValorPorQuantidadeESubstituicao) {
    Lancamento({.chave = 7001,
                .data = Data(5, 3, 2024),
                .itens = {{.produto = 10, .quantidade = 2, .valorTotal = 100, .cfop = 1102},
                          {.produto = 20, .quantidade = 5, .valorTotal = 50, .cfop = 1102},
                          {.produto = 10, .quantidade = 1, .valorTotal = 30, .cfop = 1102}}});
    struct Pis {
        int seq, produto;
        const char* cst;
        double base, aliqPis, aliqCofins, pis, cofins, quantidade;
    };
    for (const Pis& p : {Pis{1, 10, "50", 100, 1.65, 7.6, 1.65, 7.6, 2}, Pis{2, 20, "3", 0, 0.1234, 0.5, 0.62, 2.5, 5},
                         Pis{3, 10, "05", 30, 1.65, 7.6, 0.5, 2.28, 1}})
        F().Linha("LCTOFISENTPISCOFINS", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISENT", 7001},
                                          {"SEQ", p.seq},
                                          {"CODIGOPRODUTO", p.produto},
                                          {"CDSITUATRIBUTPIS", p.cst},
                                          {"CDSITUATRIBUTCOFINS", p.cst},
                                          {"BASECALCULOPISCOFINS", Num(p.base)},
                                          {"ALIQPIS", Num(p.aliqPis, 4)},
                                          {"ALIQCOFINS", Num(p.aliqCofins, 4)},
                                          {"VALORPIS", Num(p.pis)},
                                          {"VALORCOFINS", Num(p.cofins)},
                                          {"QUANTIDADE", Num(p.quantidade, 6)}});

    const auto com = LinhasC(*RodarC(Data(1, 3, 2024), "A", true));
    // VL_PIS, VL_COFINS, VL_PIS_ST, VL_COFINS_ST
    EXPECT_EQ(Selecao(com, "C100", {25, 26, 27, 28}), std::vector<std::string>{"2,27/10,1/0,5/2,28"});
    // CST_PIS .. VL_PIS, CST_COFINS .. VL_COFINS
    EXPECT_EQ(
        Selecao(com, "C170", {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}),
        (std::vector<std::string>{"50/100/1,65/0/0/1,65/50/100/7,6/0/0/7,6", "03/0/0/5/0,1234/0,62/03/0/0/5/0,5/2,5",
                                  "05/30/1,65/0/0/0,5/05/30/7,6/0/0/2,28"}));

    const auto sem = LinhasC(*RodarC(Data(1, 3, 2024), "A", false));
    EXPECT_EQ(Selecao(sem, "C100", {25, 26, 27, 28}), std::vector<std::string>{"///"});
    for (const auto& c : Selecao(sem, "C170", {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}))
        EXPECT_EQ(c, "///////////");
}

// Which documents keep their items in the file once C190 is built: an own NF-e only when asked for (the authority
// has its items), an NFC-e never (it has no participant nor ST, IPI, PIS and COFINS either), any other always.
TEST_P(BlocoC, ItensInformadosPorModeloEEmitente) {
    struct Caso {
        const char* nome;
        bool saida;
        std::string modelo;
        std::string emitente;
        std::optional<int> pessoa;
        bool c170NFePropria;
        size_t c170;
        std::string c100; // COD_PART/VL_ICMS_ST
    };
    const Caso casos[] = {
        {"NF-e propria", true, "55", "P", 200, false, 0, "200/2"},
        {"NF-e propria com itens pedidos", true, "55", "P", 200, true, 1, "200/2"},
        {"NFC-e", true, "65", "P", std::nullopt, false, 0, "/"},
        {"NF-e de terceiro", false, "55", "T", 100, false, 1, "100/2"},
        {"nota modelo 1 propria", true, "01", "P", 200, false, 1, "200/2"},
    };
    int64_t chave = 100;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Lancamento(
            {.saida = k.saida,
             .chave = ++chave,
             .data = Data(5, 3, 2024),
             .pessoa = k.pessoa,
             .modelo = k.modelo,
             .numero = chave,
             .emitente = k.emitente,
             .itens = {
                 {.produto = 10, .valorTotal = 10, .cst = 10, .cfop = k.saida ? 5405 : 1102, .baseSt = 20, .st = 2}}});
        const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024), "A", false, k.c170NFePropria));
        EXPECT_EQ(LinhasDe(linhas, "C170").size(), k.c170);
        EXPECT_EQ(Selecao(linhas, "C100", {3, 23}), std::vector<std::string>{k.c100});
        EXPECT_EQ(Selecao(linhas, "C190", {1, 8}), std::vector<std::string>{"010/2"});
        Conn().Executar(k.saida ? "delete from LCTOFISSAI" : "delete from LCTOFISENT", {});
    }
}

// Profile C reports no item at all, while the summary is still built from them.
TEST_P(BlocoC, PerfilCNaoInformaItens) {
    Lancamento(Compra());
    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024), "C"));
    EXPECT_TRUE(LinhasDe(linhas, "C170").empty());
    EXPECT_EQ(LinhasDe(linhas, "C190").size(), 2u);
    EXPECT_EQ(LinhasDe(linhas, "C990"), std::vector<std::string>{"|C990|5|"});
}

// The observation of operation 1779 of a document names its C190 groups; documents of other days read their items
// from their own day.
TEST_P(BlocoC, ObservacaoDoDocumentoEItensDeDiasDiferentes) {
    Lancamento({.chave = 7001,
                .data = Data(5, 3, 2024),
                .numero = 1,
                .itens = {{.produto = 10, .valorTotal = 10, .cfop = 1102}}});
    Lancamento(
        {.chave = 7002,
         .data = Data(20, 3, 2024),
         .numero = 2,
         .itens = {{.produto = 20, .valorTotal = 20, .cfop = 2102}, {.produto = 10, .valorTotal = 5, .cfop = 2102}}});
    F().Linha("LCTOFISENTCOMPL", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"CHAVELCTOFISENT", 7002},
                                  {"SEQ", 1},
                                  {"DATALCTOFIS", Data(20, 3, 2024)},
                                  {"CODIGOOBS", "OB.1"},
                                  {"CODIGOOPERACAOFIS", 1779}});
    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    EXPECT_EQ(Selecao(linhas, "C100", {7}), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Selecao(linhas, "C170", {1, 2, 10}),
              (std::vector<std::string>{"1/P10/1102", "1/P20/2102", "2/P10/2102"}));
    EXPECT_EQ(Selecao(linhas, "C190", {2, 4, 11}), (std::vector<std::string>{"1102/10/", "2102/25/OB1"}));
}

// Items bought from rural producers: from 2019 the own primary production of a PR producer is reported under the
// fixed item code "EPPP" (the state's code of the product, in any case), so block 0 declares that one item for it;
// the items of an own-issued NF-e for an MG producer whose product has a state code get no 0200 of their own.
TEST_P(BlocoC, ItensDeProdutorRural) {
    F().Pessoa({.codigo = 300, .nome = "PRODUTOR RURAL", .cnpj = "123.456.789-09", .uf = "PR", .produtorRural = "1"});
    F().Pessoa({.codigo = 301, .nome = "PRODUTOR PAULISTA", .cnpj = "123.456.789-09", .produtorRural = "1"});
    F().Pessoa({.codigo = 302, .nome = "PRODUTOR MINEIRO", .cnpj = "123.456.789-09", .uf = "MG", .produtorRural = "1"});
    F().Linha("PRODUTOCODITEMIPM",
              {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 10}, {"SIGLAESTADO", "SP"}, {"CODIGOIPM", "eppp"}});
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        int pessoa;
        const char* emitente;
        const char* codItem;
        const char* gerarReg;
    };
    const Caso casos[] = {
        {"produtor do PR em 2019", Data(1, 1, 2019), 300, "T", "EPPP", ""},
        {"produtor do PR em 2018", Data(1, 12, 2018), 300, "T", "P10", ""},
        {"produtor de outro estado", Data(1, 2, 2019), 301, "T", "P10", ""},
        {"NF-e propria de produtor de MG", Data(1, 3, 2019), 302, "P", "P10", "NAOGERA0200"},
        {"NF-e de terceiro de produtor de MG", Data(1, 4, 2019), 302, "T", "P10", ""},
    };
    int64_t chave = 100;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Lancamento({.chave = ++chave,
                    .data = k.inicio.IncDay(2),
                    .pessoa = k.pessoa,
                    .numero = chave,
                    .emitente = k.emitente,
                    .itens = {{.produto = 10, .valorTotal = 10, .cfop = 1102}}});
        auto c = RodarC(k.inicio, "A", false, true);
        EXPECT_EQ(Selecao(LinhasC(*c), "C170", {2}), std::vector<std::string>{k.codItem});
        auto c170 = c->Registro("CdsC170");
        c170->CarregarParte(0);
        ASSERT_EQ(c170->RecordCount(), 1);
        EXPECT_EQ(c170->FieldByName("GERARREG").AsString(), k.gerarReg);
    }
}

// In RS a supplier's NF-e of special regime (situation 08) without items nor value still gets one C190: CST 090 with
// the entry's first CFOP and zero values; elsewhere, or in another situation, a document without items has none.
TEST_P(BlocoC, RSEntradaDeRegimeEspecialSemItensTemC190Zerado) {
    F().Empresa({.estab = 2,
                 .uf = "RS",
                 .nomeEstado = "RIO GRANDE DO SUL",
                 .municipio = 2,
                 .codigoRais = 4314902,
                 .nomeMunicipio = "PORTO ALEGRE",
                 .cnpj = "11.222.333/0002-62"});
    struct Caso {
        const char* nome;
        int estab;
        int situacao;
        std::vector<std::string> c190;
    };
    const Caso casos[] = {
        {"RS, situacao 08", 2, 8, {"|C190|090|2102|0|0|0|0|0|0|0|0||"}},
        {"RS, situacao 00", 2, 0, {}},
        {"SP, situacao 08", 1, 8, {}},
    };
    int64_t chave = 100;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Lancamento({.estab = k.estab,
                    .chave = ++chave,
                    .data = Data(5, 3, 2024),
                    .numero = chave,
                    .situacao = k.situacao,
                    .valorContabil = 0,
                    .cfops = {{.cfop = 2102}, {.cfop = 2949}}});
        const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024), "A", false, false, k.estab));
        EXPECT_EQ(LinhasDe(linhas, "C100").size(), 1u);
        EXPECT_EQ(LinhasDe(linhas, "C190"), k.c190);
        Conn().Executar("delete from LCTOFISENT", {});
    }
}

// From 2019, when the establishment asks for it, each C190 group carries the FCP values of its CST, CFOP and rate
// (the CFOP's extension digits do not split a group); C990 counts those lines too.
TEST_P(BlocoC, FCPDoGrupoEmC191) {
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        int opcao;
        std::vector<std::string> linhas; // C190 and C191
    };
    const Caso casos[] = {
        {"2019 com a opcao",
         Data(1, 1, 2019),
         1,
         {"|C190|000|5102|17,5|100|100|17,5|0|0|0|0||", "|C191|3|0,5|0|", "|C190|000|5102|12|50|50|6|0|0|0|0||"}},
        {"2019 sem a opcao",
         Data(1, 2, 2019),
         0,
         {"|C190|000|5102|17,5|100|100|17,5|0|0|0|0||", "|C190|000|5102|12|50|50|6|0|0|0|0||"}},
        {"2018 com a opcao",
         Data(1, 12, 2018),
         1,
         {"|C190|000|5102|17,5|100|100|17,5|0|0|0|0||", "|C190|000|5102|12|50|50|6|0|0|0|0||"}},
    };
    int64_t chave = 100;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Conn().Executar("delete from CFGSPEDFIS", {});
        F().Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"GERARC191", k.opcao}});
        const ks::TDateTime dia = k.inicio.IncDay(4);
        Lancamento(
            {.saida = true,
             .chave = ++chave,
             .data = dia,
             .pessoa = 200,
             .modelo = "01",
             .numero = chave,
             .emitente = "P",
             .itens = {
                 {.produto = 10, .valorTotal = 100, .cfop = 5102, .baseIcms = 100, .aliqIcms = 17.5, .icms = 17.5},
                 {.produto = 20, .valorTotal = 50, .cfop = 5102, .baseIcms = 50, .aliqIcms = 12, .icms = 6}}});
        struct Fcp {
            int seq, cfop;
            double aliq, fcp, fcpSt;
        };
        for (const Fcp& f : {Fcp{1, 5102001, 17.5, 1, 0.5}, Fcp{2, 5102002, 17.5, 2, 0}, Fcp{3, 6102, 12, 9, 9}})
            F().Linha("LCTOFISSAISPEDC191", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"CHAVELCTOFISSAI", chave},
                                             {"SEQ", f.seq},
                                             {"DATALCTOFIS", dia},
                                             {"CODIGOCFOP", f.cfop},
                                             {"CST", 0},
                                             {"ALIQIMPOSTO", Num(f.aliq)},
                                             {"VALORFCPICMS", Num(f.fcp)},
                                             {"VALORFCPST", Num(f.fcpSt)},
                                             {"VALORFCPSTRETIDO", Num(0)}});
        const auto linhas = LinhasC(*RodarC(k.inicio));
        std::vector<std::string> obtidas;
        for (const auto& l : linhas)
            if (l.rfind("|C19", 0) == 0)
                obtidas.push_back(l);
        EXPECT_EQ(obtidas, k.linhas);
        EXPECT_EQ(LinhasDe(linhas, "C990"), std::vector<std::string>{"|C990|" + std::to_string(linhas.size()) + "|"});
    }
}

// Substitution charged by operation 11400/11443 is the document's: the item shows none, and the document's ST base
// and value lose the item's (never below zero).
TEST_P(BlocoC, SubstituicaoDaOperacao11400SaiDoItem) {
    Lancamento({.chave = 7001,
                .data = Data(5, 3, 2024),
                .numero = 1,
                .itens = {{.produto = 10, .valorTotal = 100, .cst = 10, .cfop = 1102, .baseSt = 100, .st = 18},
                          {.produto = 20, .valorTotal = 40, .cst = 10, .cfop = 1102, .baseSt = 40}}});
    Lancamento({.chave = 7002,
                .data = Data(6, 3, 2024),
                .numero = 2,
                .itens = {{.produto = 20, .valorTotal = 40, .cst = 10, .cfop = 1102, .baseSt = 40}}});
    for (int64_t chave : {7001, 7002})
        F().Linha("LCTOFISENTSUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISENT", chave},
                                          {"SEQ", chave == 7001 ? 2 : 1},
                                          {"CODIGOPRODUTO", 20},
                                          {"VALORSUBTRIBUT", Num(5)},
                                          {"CODIGOOPERACAOFIS", 11400}});
    // The second document's ST base is its item's alone, and its ST value 0: both end at 0.
    F().Conn().Executar("update LCTOFISENTPRODUTO set VALORSUBTRIBUT = 0 where SEQ = 2 or CHAVELCTOFISENT = 7002", {});

    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    // VL_BC_ICMS_ST/VL_ICMS_ST
    EXPECT_EQ(Selecao(linhas, "C100", {22, 23}), (std::vector<std::string>{"100/13", "0/0"}));
    EXPECT_EQ(Selecao(linhas, "C170", {15, 17}), (std::vector<std::string>{"100/18", "0/0", "0/0"}));
    EXPECT_EQ(Selecao(linhas, "C190", {7, 8}), (std::vector<std::string>{"100/18", "0/0"}));
}

// The non-taxed deduction of an item is part of the line from 2019 on only.
TEST_P(BlocoC, AbatimentoNaoTributadoDoItemAPartirDe2019) {
    for (const auto& [inicio, campos] :
         {std::pair{Data(1, 12, 2018), size_t{37}}, std::pair{Data(1, 1, 2019), size_t{38}}}) {
        SCOPED_TRACE(inicio.ToString());
        Lancamento({.chave = inicio.Year(),
                    .data = inicio.IncDay(1),
                    .numero = inicio.Year(),
                    .itens = {{.produto = 10, .valorTotal = 10, .cfop = 1102}}});
        const auto c170 = Campos(LinhasC(*RodarC(inicio)), "C170");
        ASSERT_EQ(c170.size(), 1u);
        EXPECT_EQ(c170[0].size(), campos);
    }
}

// A large period is held in part files: once the family passes 34,999 records the next document starts a new part
// (a document is never split), and the file and C990 still cover every line.
TEST_P(BlocoC, FamiliaGrandeVaiParaPartesSemDividirDocumento) {
    constexpr int kItens = 35000;
    Lancamento({.chave = 7001,
                .data = Data(5, 3, 2024),
                .numero = 1,
                .itens = {{.produto = 10, .valorTotal = 1, .cfop = 1102}}});
    Conn().Executar("insert into LCTOFISENTPRODUTO (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, SEQ, DATALCTOFIS, "
                    "CODIGOPRODUTO, QUANTIDADE, UNIDADEMEDIDA, VALORTOTAL, CODIGOSITUACAOTRIBUT, CODIGOCFOP, INDMOV) "
                    "with recursive N(I) as (select 2 union all select I + 1 from N where I < :pUltimo) select 1, 1, "
                    "7001, I, :pData, 10, 1, 'UN', 1, 0, 1102, '1' from N",
                    {kItens, Data(5, 3, 2024)});
    Lancamento({.chave = 7002,
                .data = Data(6, 3, 2024),
                .numero = 2,
                .itens = {{.produto = 20, .valorTotal = 2, .cfop = 1102}}});

    auto c = RodarC(Data(1, 3, 2024));
    // Two parts of entries (the big document alone, then the next one) and one of exits.
    auto c100 = c->Registro("CdsC100");
    ASSERT_EQ(c100->Parts().size(), 3u);
    EXPECT_EQ(c100->Parts()[0].recordCount, 1);
    EXPECT_EQ(c100->Parts()[1].recordCount, 1);
    EXPECT_EQ(c->Registro("CdsC170")->Parts()[0].recordCount, kItens);

    const auto linhas = LinhasC(*c);
    EXPECT_EQ(Selecao(linhas, "C100", {7}), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(LinhasDe(linhas, "C170").size(), static_cast<size_t>(kItens + 1));
    EXPECT_EQ(Selecao(linhas, "C190", {4}), (std::vector<std::string>{"35000", "2"}));
    EXPECT_EQ(LinhasDe(linhas, "C990"), std::vector<std::string>{"|C990|" + std::to_string(linhas.size()) + "|"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoC, KDOX_DB_DRIVERS);

} // namespace
