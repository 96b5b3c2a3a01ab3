// Block C, item side, on every driver: the complements of the items (C171 to C179), which of them a document asks
// for, their layouts by period, the pruning of own NF-e items without C176, and the module's shared settings
// routines. Documents are built with the fixture, the module is created by name and run as the EFD process runs
// it, and its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"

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
    std::shared_ptr<TkDoxDPGerarSPEDFisV1bC> RodarC(TDateTime inicio, const std::string& perfil = "A") {
        auto c = Criar(inicio, perfil);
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

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCItens, KDOX_DB_DRIVERS);

} // namespace
