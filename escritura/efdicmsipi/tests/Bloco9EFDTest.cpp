// Block 9 and the register counts: the module's fixed rows, and counts that match the lines the writer writes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b9.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/GravadorEFDTestSupport.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/TnDMManager.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {
namespace {

using ks::TDateTime;
using teste::Data;
using teste::TRegistrosTeste;
using Linhas = std::vector<std::string>;

// The block 9 datasets as the module declares them, added to the run.
void DatasetsBloco9(TRegistrosTeste& r) {
    r.Cds("Cds9001", "REG,IND_MOV:int,*LinhaTXT");
    r.Linhas("Cds9001", {{"9001", 0}});
    r.Cds("Cds9900", "REG,REG_BLC,QTD_LIN:int,*LinhaTXT", "REG");
    r.Cds("Cds9990", "REG,QTD_LIN:int,*LinhaTXT", "REG");
    r.Linhas("Cds9990", {{"9990", 2}});
}

// A register written in full with `n` rows.
void Simples(TRegistrosTeste& r, const std::string& reg, int n) {
    r.Cds("Cds" + reg, "REG,V");
    for (int i = 0; i < n; ++i)
        r.Linhas("Cds" + reg, {{reg, std::to_string(i)}});
}

// 9900 rows of the file: register -> QTD_LIN, and their order.
struct T9900 {
    std::map<std::string, int64_t> qtd;
    std::vector<std::string> ordem;
};

T9900 Ler9900(const Linhas& linhas) {
    T9900 r;
    for (const auto& l : linhas)
        if (teste::RegistroDaLinha(l) == "9900") {
            auto partes = ks::Split(l, '|'); // "", "9900", REG, QTD, ""
            r.qtd[partes[2]] = ks::StrToInt(partes[3]);
            r.ordem.push_back(partes[2]);
        }
    return r;
}

int64_t QtdDe(const Linhas& linhas, const std::string& reg) {
    for (const auto& l : linhas)
        if (teste::RegistroDaLinha(l) == reg)
            return ks::StrToInt(ks::Split(l, '|')[2]);
    return -1;
}

// Counts, writes, and checks that block 9 describes the file exactly.
Linhas ContarGravarEVerificar(TRegistrosTeste& r, const TOpcoesContagemEFD& o, TParametrosGravadorSPEDFis p = {}) {
    const int64_t total = ContarRegistrosBloco9(r.Datasets(), o);
    p.dataInicial = o.dataInicial;
    p.dataFinal = o.dataInicial.EndOfMonth();
    p.FGerarBlocoBCompleto = o.gerarBlocoBCompleto;
    p.pGerarReg0210 = o.gerarReg0210;
    p.FGerarBlocoK = o.gerarBlocoK;
    p.FQtdTotGeral = total;
    const Linhas linhas = r.Gravar(p);
    const auto reais = teste::ContarPorRegistro(linhas);
    const T9900 b9 = Ler9900(linhas);
    EXPECT_EQ(b9.qtd, reais) << "cada registro do arquivo tem uma linha 9900 com a sua contagem";
    EXPECT_EQ(static_cast<int64_t>(b9.ordem.size()), reais.at("9900"));
    EXPECT_EQ(QtdDe(linhas, "9990"), reais.at("9001") + reais.at("9900") + reais.at("9990") + reais.at("9999"));
    EXPECT_EQ(QtdDe(linhas, "9990"), reais.at("9900") + 3);
    EXPECT_EQ(QtdDe(linhas, "9999"), static_cast<int64_t>(linhas.size()));
    EXPECT_EQ(total, static_cast<int64_t>(linhas.size()) - 1);
    EXPECT_EQ(linhas.back().substr(0, 6), "|9999|");
    return linhas;
}

// ---- Counts against the lines written ----

// A run with paged families, registers written only under conditions and two registers that are never written.
void MontarExecucao(TRegistrosTeste& r) {
    for (const char* reg : {"0000", "0001", "0100", "B001", "B990", "C001", "C990", "D001", "D990", "E001", "E990",
                            "G001", "G990", "H001", "H990", "K001", "K990", "1001", "1990"})
        Simples(r, reg, 1);
    r.Cds("Cds0990", "REG,QTD_LIN:int");
    r.Linhas("Cds0990", {{"0990", 0}});
    Simples(r, "0300", 2);
    Simples(r, "B470", 3);
    Simples(r, "K200", 2);
    Simples(r, "K220", 4);
    // 0150 over two parts with 0175 beside them; 0200 with 0210.
    r.Cds("Cds0150", "REG,COD_PART");
    r.Cds("Cds0175", "REG,*COD_PART,X");
    r.Linhas("Cds0150", {{"0150", "P1"}, {"0150", "P2"}}).Linhas("Cds0175", {{"0175", "P1", "a"}});
    r.Parte("Cds0150", "1.cds").Parte("Cds0175", "1.cds");
    r.Linhas("Cds0150", {{"0150", "P3"}}).Linhas("Cds0175", {{"0175", "P3", "b"}, {"0175", "P3", "c"}});
    r.Parte("Cds0150", "2.cds").Parte("Cds0175", "2.cds");
    r.Cds("Cds0200", "REG,COD_ITEM");
    r.Linhas("Cds0200", {{"0200", "I1"}, {"0200", "I2"}});
    r.Cds("Cds0210", "REG,*COD_ITEM");
    r.Linhas("Cds0210", {{"0210", "I1"}, {"0210", "I2"}});
    r.Cds("Cds0200Anterior", "REG,COD_ITEM");
    r.Cds("Cds0221Anterior", "REG,*COD_ITEM,A");
    r.Linhas("Cds0200Anterior", {{"0200", "V1"}}).Linhas("Cds0221Anterior", {{"0221", "V1", "x"}});
    r.Parte("Cds0200Anterior", "1.cds").Parte("Cds0221Anterior", "1.cds");
    // C100 over three parts with C170 and C190 in files named after them.
    r.Cds("CdsC100", "REG,NUM_DOC,*IND_OPER,*DataLctoFis,*CHAVELCTOFIS");
    r.Cds("CdsC170", "REG,NUM_ITEM,*CHAVELCTOFIS,*IND_OPER");
    r.Cds("CdsC190", "REG,CST_ICMS,*CHAVELCTOFIS,*IND_OPER");
    for (int p = 1; p <= 3; ++p) {
        const std::string k = std::to_string(p);
        r.Linhas("CdsC100", {{"C100", "D" + k, "0", "01", k}});
        for (int i = 1; i <= p; ++i)
            r.Linhas("CdsC170", {{"C170", std::to_string(i), k, "0"}});
        r.Linhas("CdsC190", {{"C190", "000", k, "0"}});
        r.Parte("CdsC100", k + "_0_CdsC100.cds")
            .Parte("CdsC170", k + "_0_CdsC170.cds")
            .Parte("CdsC190", k + "_0_CdsC190.cds");
    }
    // C500 with C595/C597 partly in files.
    r.Cds("CdsC500", "REG,*CHAVELCTOFIS,*IND_OPER");
    r.Linhas("CdsC500", {{"C500", "1", "0"}, {"C500", "2", "0"}});
    r.Cds("CdsC595", "REG,COD_OBS,*CHAVELCTOFIS,*IND_OPER,*SEQ");
    r.Cds("CdsC597", "REG,COD_AJ,*CHAVELCTOFIS,*IND_OPER,*SEQ");
    r.Linhas("CdsC595", {{"C595", "O1", "1", "0", "1"}}).Linhas("CdsC597", {{"C597", "J1", "1", "0", "1"}});
    r.Parte("CdsC595", "1_0_CdsC595.cds").Parte("CdsC597", "1_0_CdsC597.cds");
    r.Linhas("CdsC595", {{"C595", "O2", "2", "0", "2"}})
        .Linhas("CdsC597", {{"C597", "J2", "2", "0", "2"}, {"C597", "J3", "2", "0", "2"}});
    // Registers filled but never written: no key ties them to a parent of the file.
    Simples(r, "C395", 2);
    Simples(r, "D360", 2);
    // Block 1: 1923 in files named with the adjustment code.
    r.Cds("Cds1900", "REG,IND_APUR_ICMS");
    r.Linhas("Cds1900", {{"1900", "3"}});
    r.Cds("Cds1910", "REG,*IND_APUR_ICMS");
    r.Linhas("Cds1910", {{"1910", "3"}});
    r.Cds("Cds1920", "REG,*IND_APUR_ICMS");
    r.Linhas("Cds1920", {{"1920", "3"}});
    r.Cds("Cds1921", "REG,*IND_APUR_ICMS,COD_AJ_APUR");
    r.Linhas("Cds1921", {{"1921", "3", "SP1"}});
    r.Cds("Cds1923", "REG,*IND_APUR_ICMS,*COD_AJ_APUR,D");
    r.Linhas("Cds1923", {{"1923", "3", "SP1", "a"}, {"1923", "3", "SP1", "b"}});
    r.Parte("Cds1923", "SP1.cds");
    DatasetsBloco9(r);
}

TEST(Bloco9EFDContagem, NoveNoveZeroZeroIgualAsLinhasGravadas) {
    struct Caso {
        const char* nome;
        TOpcoesContagemEFD opcoes;
    };
    const Caso casos[] = {
        {"2024 completo", {Data(1, 3, 2024), true, true, 1}},
        {"2024 sem opções", {Data(1, 3, 2024), false, false, 0}},
        {"transição de 2024", {Data(1, 1, 2024), true, false, 2}},
        {"dezembro de 2018", {Data(1, 12, 2018), true, true, 1}},
        {"2010", {Data(1, 12, 2010), true, true, 1}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TRegistrosTeste r;
        MontarExecucao(r);
        const Linhas l = ContarGravarEVerificar(r, c.opcoes);
        const auto reais = teste::ContarPorRegistro(l);
        EXPECT_EQ(reais.count("C395") + reais.count("D360"), 0u);
        EXPECT_EQ(reais.at("C100"), 3); // three parts, one 9900 row
        EXPECT_EQ(reais.at("C170"), 6);
        EXPECT_EQ(reais.at("C595"), 2); // one in a file, one in memory
        EXPECT_EQ(reais.at("C597"), 3);
        EXPECT_EQ(reais.at("1923"), 2);
        EXPECT_EQ(reais.at("0175"), 3);
    }
}

TEST(Bloco9EFDContagem, PeriodoVazioOrdemDas9900) {
    TRegistrosTeste r;
    for (const char* reg : {"0000", "0001", "0990", "B001", "B990", "C001", "C990", "H001", "H990", "1001", "1990"})
        Simples(r, reg, 1);
    Simples(r, "0300", 0); // empty: no 9900 row
    DatasetsBloco9(r);
    const Linhas l = ContarGravarEVerificar(r, {Data(1, 1, 2019), false, false, 0});
    const Linhas ordem = {"0000", "0001", "0990", "B001", "B990", "C001", "C990", "H001",
                          "H990", "1001", "1990", "9999", "9001", "9900", "9990"};
    EXPECT_EQ(Ler9900(l).ordem, ordem);
    EXPECT_EQ(QtdDe(l, "9990"), 15 + 3);

    // Block B is counted and written only for periods starting after 31/12/2018.
    TRegistrosTeste antes;
    for (const char* reg : {"0000", "B001", "B990"})
        Simples(antes, reg, 1);
    DatasetsBloco9(antes);
    const Linhas la = ContarGravarEVerificar(antes, {Data(31, 12, 2018), true, false, 0});
    EXPECT_EQ(Ler9900(la).qtd.count("B001"), 0u);
}

// The 9900 rows come in the order of the fixed list, which is not the order of the file (0300 after block B).
TEST(Bloco9EFDContagem, OrdemDaListaNaoDoArquivo) {
    TRegistrosTeste r;
    for (const char* reg : {"0000", "0300", "B001", "0990"})
        Simples(r, reg, 1);
    DatasetsBloco9(r);
    const Linhas l = ContarGravarEVerificar(r, {Data(1, 1, 2020), false, false, 0});
    const Linhas ordem = {"0000", "0990", "B001", "0300", "9999", "9001", "9900", "9990"};
    EXPECT_EQ(Ler9900(l).ordem, ordem);
}

TEST(Bloco9EFDContagem, SemDatasetsDoBloco9NadaEContado) {
    TRegistrosTeste r;
    Simples(r, "0000", 1);
    EXPECT_EQ(ContarRegistrosBloco9(r.Datasets(), {Data(1, 1, 2020)}), 0);
}

// ---- 0990 ----

TEST(Bloco9EFDContagem, Registro0990IgualAsLinhasDoBloco0) {
    struct Caso {
        const char* nome;
        TOpcoesContagemEFD opcoes;
    };
    const Caso casos[] = {
        {"2024 com 0210", {Data(1, 3, 2024), false, true, 0}},
        {"2024 sem 0210", {Data(1, 3, 2024), false, false, 0}},
        {"transição de 2024", {Data(1, 1, 2024), false, false, 0}},
        {"2010", {Data(1, 3, 2010), false, true, 0}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TRegistrosTeste r;
        MontarExecucao(r);
        const int64_t qtd = ContarRegistro0990(r.Datasets(), c.opcoes);
        const Linhas l = ContarGravarEVerificar(r, c.opcoes);
        int64_t bloco0 = 0;
        for (const auto& linha : l)
            bloco0 += linha[1] == '0';
        EXPECT_EQ(qtd, bloco0);
        EXPECT_EQ(QtdDe(l, "0990"), bloco0);
    }
}

// ---- The module ----

class Bloco9EFDModulo : public ks::teste::DbTeste {};

TEST_P(Bloco9EFDModulo, ExecutarPreencheAsLinhasFixas) {
    ks::teste::SessaoTeste s;
    s.S().SetConexao(ks::AbrirConexao(Url()));
    teste::TFixtureEFD(s.S().Conexao()).Esquema().Empresa();
    RegistrarkDoxDPGerarSPEDFisV1b9(s.registry);
    auto dm = s.S().DMs().CriarDM("tkdoxdpgerarspedfisv1b9");
    auto b9 = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1b9>(dm);
    ASSERT_TRUE(b9);
    auto& p = b9->PowerParam();
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pDataInicial").SetValue("01/03/2024");
    p.Param("pDataFinal").SetValue("31/03/2024");
    b9->Executar();
    b9->Executar(); // a second run starts again from the fixed rows
    EXPECT_EQ(b9->GetUF(), "SP");

    TRegistrosTeste r;
    for (const char* n : {"Cds9001", "Cds9900", "Cds9990"})
        r.Datasets().Definir(n, b9->FindComponentAs<ks::TnClientDataSet>(n));
    EXPECT_EQ(r.Gravar(), (Linhas{"|9001|0|", "|9990|2|"}));
    EXPECT_EQ(ContarRegistrosBloco9(r.Datasets(), {Data(1, 3, 2024)}), 6);
    EXPECT_EQ(r.Gravar(), (Linhas{"|9001|0|", "|9900|9999|1|", "|9900|9001|1|", "|9900|9900|4|", "|9900|9990|1|",
                                  "|9990|7|", "|9999|7|"}));

    ks::TnActionList menu;
    TkDoxDPGerarSPEDFisV1b9::GerarPrincAction(menu, ks::PerModulos({ks::kDox}));
    ASSERT_EQ(menu.Count(), 1u);
    EXPECT_EQ(menu[0].Category, "Arquivos \\ Federais");
    EXPECT_EQ(menu[0].Caption, "Processos");
    EXPECT_EQ(menu[0].Name, "actTkDoxDPGerarSPEDFisV1b9");
    TkDoxDPGerarSPEDFisV1b9::GerarPrincAction(menu, ks::PerModulos({ks::kLed}));
    EXPECT_EQ(menu.Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco9EFDModulo, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
