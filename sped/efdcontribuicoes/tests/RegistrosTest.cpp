// The record engine, the Bloco 9 and Bloco 1 controls and the conversions the blocks share, without a database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/core/Decimal.h"
#include "shell/core/Errors.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "shell/registros/TGeneratorFile.h"
#include "shell/registros/TListaEstab.h"
#include "shell/registros/TkDoxDPGerarSPEDGeneratorBase.h"
#include "shell/registros/TnControleBloco9.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"
#include "sped/efdcontribuicoes/TnControleBloco1.h"
#include "sped/efdcontribuicoes/TnRegistros0190e0200.h"

namespace {

using ks::TDateTime;

std::vector<std::string> LerLinhas(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> r;
    std::string l;
    while (std::getline(in, l))
        r.push_back(l);
    return r;
}

TEST(TRecordTeste, LinhaLimpaCortadaENumerosComVirgula) {
    auto r = ks::TRecord::Padrao("X100");
    r->CreateFieldToString("NOME", 5).CreateFieldToCurrency("VL", 14, 2).CreateFieldToCurrency("QTD", 10, 0);
    r->CreateFieldToString("Fim", 0);
    r->Set("REG", "X100");
    r->Set("NOME", "  a|b\r\nçãoxyz ");
    r->SetValor(r->Indice("VL"), ks::Currency::FromDouble(1234.565));
    r->SetNumero(r->Indice("QTD"), 7);
    EXPECT_EQ(r->Linha('|'), "|X100|abção|1234,57|7|");
    r->SetValor(r->Indice("VL"), ks::Currency::FromDouble(-0.004));
    EXPECT_EQ(r->Valor("VL"), "0,00");
    EXPECT_EQ(r->IndexOf("nome"), 2);
    EXPECT_EQ(r->IndexOf("NAOHA"), -1);
    EXPECT_THROW(r->Indice("NAOHA"), ks::Exception);
}

TEST(TGeneratorFileTeste, EventosRepetemFilhosEPulam) {
    ks::teste::PastaTemp pasta;
    ks::TGeneratorFile f;
    f.SetPasta(pasta.Path());
    f.SetNomeArquivo("A_TMP");
    auto pai = ks::TRecord::Padrao("P");
    pai->CreateFieldToString("N", 3).CreateFieldToString("Fim", 0);
    int n = 0;
    pai->OnNeedData = [&](ks::TRecord& r, bool& skip) {
        skip = n == 1; // the second pass writes nothing, not even its child
        r.Set("REG", "P");
        r.Set("N", std::to_string(n));
    };
    pai->OnNextRecord = [&](ks::TRecord&, bool& mais) { mais = ++n < 3; };
    auto filho = ks::TRecord::Padrao("F");
    filho->CreateFieldToString("Fim", 0);
    filho->OnNeedData = [](ks::TRecord& r, bool&) { r.Set("REG", "F"); };
    pai->AddChild(std::move(filho));
    f.AddRecord(std::move(pai));
    f.Abrir();
    f.Executar();
    EXPECT_EQ(f.LinhasGravadas(), 4);

    ks::TGeneratorFile g;
    g.SetPasta(pasta.Path());
    g.SetNomeArquivo("B_TMP");
    g.Abrir();
    g.GravarLinha("|X|");
    EXPECT_TRUE(g.CopyFrom(f));
    EXPECT_EQ(g.LinhasGravadas(), 5);
    f.ClearFile();
    EXPECT_FALSE(g.CopyFrom(f));
    g.Fechar();
    EXPECT_EQ(LerLinhas(pasta.Path() / "B_TMP"), (std::vector<std::string>{"|X|", "|P|0|", "|F|", "|P|2|", "|F|"}));
}

TEST(TGeneratorFileTeste, ArquivoFinalSoApareceConfirmado) {
    ks::teste::PastaTemp pasta;
    {
        ks::TGeneratorFile f;
        f.SetFinal(true);
        f.SetPasta(pasta.Path());
        f.SetNomeArquivo("SAIDA.TXT");
        f.Abrir();
        f.GravarLinha("|A|");
        f.Fechar(false);
    }
    EXPECT_TRUE(std::filesystem::is_empty(pasta.Path()));
    ks::TGeneratorFile f;
    f.SetFinal(true);
    f.SetPasta(pasta.Path());
    f.SetNomeArquivo("SAIDA.TXT");
    f.Abrir();
    f.GravarLinha("|Á|");
    f.Fechar(true);
    std::ifstream in(pasta.Path() / "SAIDA.TXT", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string("|\xC1|\r\n"));
}

// Bloco 9 written for the names reported (in that order) after `linhasAntes` lines of the output.
std::vector<std::string> Bloco9(const std::vector<std::string>& nomes, int64_t linhasAntes) {
    ks::teste::PastaTemp pasta;
    ks::TnControleBloco9 b9;
    b9.SetPastaDestino(pasta.Path());
    b9.Inicializar();
    for (const auto& n : nomes)
        b9.IncRegistros9(n);
    b9.Executar(linhasAntes);
    b9.GeneratorFile().Fechar();
    auto r = LerLinhas(pasta.Path() / "9_TMP");
    b9.Finalizar(false);
    EXPECT_FALSE(std::filesystem::exists(pasta.Path() / "9_TMP"));
    return r;
}

TEST(TnControleBloco9Teste, ContagensEOrdemDas9900) {
    EXPECT_EQ(Bloco9({"0000", "0001", "0990"}, 3),
              (std::vector<std::string>{"|9001|0|", "|9900|0000|1|", "|9900|0001|1|", "|9900|0990|1|", "|9900|9001|1|",
                                        "|9900|9900|7|", "|9900|9990|1|", "|9900|9999|1|", "|9990|10|", "|9999|13|"}));
    const auto l = Bloco9({"C100", "0000", "1001", "A001", "c100"}, 0);
    EXPECT_EQ(std::vector<std::string>(l.begin() + 1, l.begin() + 5),
              (std::vector<std::string>{"|9900|0000|1|", "|9900|A001|1|", "|9900|C100|2|", "|9900|1001|1|"}));
}

TEST(TnControleBloco9Teste, TotaisComMilLinhasEDozeRegistros) {
    std::vector<std::string> nomes;
    for (int i = 0; i < 12; ++i)
        nomes.push_back("C1" + std::to_string(10 + i));
    const auto l = Bloco9(nomes, 1000);
    EXPECT_EQ(l[l.size() - 2], "|9990|19|");
    EXPECT_EQ(l.back(), "|9999|1019|");
}

TEST(TnControleBloco9Teste, OrdemDosNomes) {
    struct Caso {
        const char *a, *b;
        bool antes;
    } casos[] = {{"0150", "A001", true}, {"A001", "C100", true}, {"C100", "1001", true}, {"1001", "C100", false},
                 {"1001", "9001", true}, {"8001", "9900", true}, {"M100", "P100", true}, {"9001", "A100", false}};
    for (const auto& c : casos)
        EXPECT_EQ(ks::TnControleBloco9::AntesNa9900(c.a, c.b), c.antes) << c.a << " " << c.b;
}

TEST(TnControleBloco1Teste, ReferenciasPorOrigemUmaVezCada) {
    kdox::TnControleBloco1 c;
    for (int i = 0; i < 3; ++i)
        c.AddProcReferenc("P1", 1);
    c.AddProcReferenc("P2", 1);
    c.AddProcReferenc("P1", 3);
    c.AddProcReferenc("P9", 9);
    c.AddProcReferenc("P3", 2);
    EXPECT_EQ(c.GetLstRegistro1("1010").ToString(), "P1;P2;");
    EXPECT_EQ(c.GetLstRegistro1("1011").ToString(), "P3;");
    EXPECT_EQ(c.GetLstRegistro1("1020").ToString(), "P1;");
    EXPECT_EQ(c.GetLstRegistro1("1010").Count(), 2u);
    try {
        c.GetLstRegistro1("1030");
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Registro 1030 não encontrado!");
    }
}

TEST(BlocoBaseTeste, VersaoDoLeiautePelaDataInicial) {
    struct Caso {
        int d, m, a;
        const char* codVer;
    } casos[] = {{30, 6, 2012, "002"},  {1, 7, 2012, "003"}, {31, 5, 2018, "003"},  {1, 6, 2018, "004"},
                 {31, 12, 2018, "004"}, {1, 1, 2019, "005"}, {31, 12, 2019, "005"}, {1, 1, 2020, "006"}};
    for (const auto& c : casos)
        EXPECT_EQ(kdox::CodVer(kdox::VersaoDoPeriodo(TDateTime::EncodeDate(c.a, c.m, c.d))), c.codVer)
            << c.d << "/" << c.m << "/" << c.a;
}

TEST(BlocoBaseTeste, ConversoesDeProcessoESituacao) {
    using B = kdox::TkDoxDPGerarSPEDPisCofinsBlocoBase;
    EXPECT_EQ(B::RetornarIndProc(4), "1");
    EXPECT_EQ(B::RetornarIndProc(5), "3");
    EXPECT_EQ(B::RetornarIndProc(9), "9");
    EXPECT_EQ(B::RetornarCodSituacao("99"), "00");
    EXPECT_EQ(B::RetornarCodSituacao("02"), "02");
}

TEST(BlocoBaseTeste, MudouPeriodo) {
    TDateTime ini = TDateTime::EncodeDate(2024, 3, 1), fim = TDateTime::EncodeDate(2024, 3, 10);
    EXPECT_FALSE(ks::TkDoxDPGerarSPEDGeneratorBase::MudouPeriodo(TDateTime::EncodeDate(2024, 3, 5), ini, fim));
    EXPECT_EQ(fim, TDateTime::EncodeDate(2024, 3, 10));
    EXPECT_TRUE(ks::TkDoxDPGerarSPEDGeneratorBase::MudouPeriodo(TDateTime::EncodeDate(2024, 3, 12), ini, fim));
    EXPECT_EQ(ini, TDateTime::EncodeDate(2024, 3, 12));
    EXPECT_EQ(fim, TDateTime::EncodeDate(2024, 3, 12));
}

TEST(SelecaoEstabTeste, CodigosEFaixas) {
    struct Caso {
        const char* selecao;
        int64_t codigo;
        bool contem;
    } casos[] = {{"", 7, true},    {"1", 1, true},    {"1", 2, false},      {"1;3", 3, true}, {"1;3", 2, false},
                 {"2-4", 4, true}, {"2-4", 5, false}, {" 1 , 5 ", 5, true}, {"x", 1, false},  {"1-x", 1, false}};
    for (const auto& c : casos)
        EXPECT_EQ(ks::SelecaoContem(c.selecao, c.codigo), c.contem) << "'" << c.selecao << "' " << c.codigo;
}

} // namespace

namespace {

TEST(Registro0200Teste, OutraGrafiaDaChaveDoEstabelecimento) {
    struct Caso {
        const char* chave;
        const char* variante;
    } casos[] = {{"ABCCFGFL012#X", "ABCCFGFL12#X"},
                 {"ABCCFGFL01#X", "ABCCFGFL001#X"},
                 {"ABCCFGFL12#X", ""},
                 {"ABC#CFGFL01", ""},
                 {"P10", ""},
                 {"CFGFL#1", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(kdox::TnRegistro0200::VarianteChave(c.chave), c.variante) << c.chave;
}

TEST(Registro0200Teste, CodigoDaListaDeServicos) {
    EXPECT_EQ(kdox::TnRegistro0200::FormatarCodLST(ks::Variant(ks::Decimal::FromDouble(14.01, 2))), "14.01");
    EXPECT_EQ(kdox::TnRegistro0200::FormatarCodLST(ks::Variant(ks::Decimal::FromDouble(1.01, 2))), "1.01");
    EXPECT_EQ(kdox::TnRegistro0200::FormatarCodLST(ks::Variant(ks::Decimal::FromDouble(0, 2))), "");
    EXPECT_EQ(kdox::TnRegistro0200::FormatarCodLST(ks::Variant()), "");
}

} // namespace
