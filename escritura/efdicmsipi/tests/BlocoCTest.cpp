// Block C (goods documents: C100, C170, C190) on every driver: documents are built with the fixture, the module is
// created by name and run as the EFD process runs it, and its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <memory>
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
                                                    bool pisCofins = false) {
        S().DMs().DestruirDM(kClasseC);
        auto c = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bC>(S().DMs().CriarDM(kClasseC));
        auto& p = c->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetAsDate(inicio);
        p.Param("pDataFinal").SetAsDate(inicio.EndOfMonth());
        c->SetPerfil(perfil);
        c->SetGeraPISCOFINS(pisCofins);
        // The block opens its own read-only transaction: the process runs it without one.
        c->Executar();
        c->PopularCdsC990();
        return c;
    }

    std::vector<std::string> LinhasC(TkDoxDPGerarSPEDFisV1bC& c) {
        return LinhasDoModulo(S(), c, c.GetDataInicial(), c.GetDataFinal());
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
        std::vector<std::string> c100; // "COD_MOD/COD_SIT" of each C100
    };
    const Caso casos[] = {
        {"situacao 99 escrita 00", Data(1, 3, 2024), false, "55", 99, "1", {"55/00"}},
        {"denegada a partir de 2023 fica de fora", Data(1, 3, 2023), true, "55", 4, "1", {}},
        {"inutilizada a partir de 2023 fica de fora", Data(1, 3, 2023), true, "55", 5, "1", {}},
        {"denegada em 2022 fica com os campos chave", Data(1, 12, 2022), true, "55", 4, "1", {"55/04"}},
        {"NFC-e de entrada nao e documento do bloco", Data(1, 3, 2024), false, "65", 0, "1", {}},
        {"frete 5 nao e documento do bloco", Data(1, 3, 2024), false, "55", 0, "5", {}},
        {"modelo 1 escrito 01", Data(1, 3, 2024), false, "1", 0, "9", {"01/00"}},
    };
    int64_t chave = 100;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const int64_t esta = ++chave;
        Lancamento({.saida = k.saida,
                    .chave = esta,
                    .data = k.inicio.IncDay(1),
                    .modelo = k.modelo,
                    .numero = esta,
                    .emitente = k.saida ? "P" : "T",
                    .situacao = k.situacao,
                    .itens = {{.produto = 10, .valorTotal = 10, .cfop = k.saida ? 5102 : 1102}}},
                   k.frete);
        auto c = RodarC(k.inicio);
        std::vector<std::string> obtidos;
        auto c100 = c->Registro("CdsC100");
        for (int i = 0; i < static_cast<int>(c100->Parts().size()); ++i) {
            c100->CarregarParte(i);
            for (c100->First(); !c100->Eof(); c100->Next())
                obtidos.push_back(c100->FieldByName("COD_MOD").AsString() + "/" +
                                  c100->FieldByName("COD_SIT").AsString());
        }
        EXPECT_EQ(obtidos, k.c100);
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

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoC, KDOX_DB_DRIVERS);

} // namespace
