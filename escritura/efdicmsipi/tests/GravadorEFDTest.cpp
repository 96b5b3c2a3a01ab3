// The EFD file writer: field text, lines, item codes, the order and nesting of the registers, paged registers and
// the file itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/GravadorEFDTestSupport.h"
#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/msg/TnLogs.h"

namespace kdox {
namespace {

using ks::TDateTime;
using ks::TFieldType;
using ks::Variant;
using teste::Data;
using teste::TRegistrosTeste;
using Linhas = std::vector<std::string>;

// ---- Lines ----

TEST(GravadorEFDLinha, MontarLinhaSeparadoresTagsEExclusoes) {
    TRegistrosTeste r;
    auto& c001 = r.Cds("CdsC001", "REG,IND_MOV:int,*LinhaTXT");
    r.Linhas("CdsC001", {{"C001", 0, "x"}});
    TkDoxGravadorSPEDFis g(r.Sessao(), r.Datasets(), {});
    EXPECT_EQ(g.MontarLinha(c001), "|C001|0|");

    auto& c500 = r.Cds("CdsC500", "REG,TP_LIGACAO,COD_GRUPO_TENSAO,VL_DOC,*CHAVELCTOFIS");
    r.Linhas("CdsC500", {{"C500", "1", "02", "10", "99"}});
    EXPECT_EQ(g.MontarLinha(c500), "|C500|1|02|10|");
    EXPECT_EQ(g.MontarLinha(c500, {"tp_ligacao", "COD_GRUPO_TENSAO"}), "|C500|10|");

    auto& vazio = r.Cds("CdsC990", "REG,QTD_LIN,#VL:dec");
    r.Linhas("CdsC990", {{"C990", Variant(), 0}});
    EXPECT_EQ(g.MontarLinha(vazio), "|C990|||"); // empty fields keep their separators
}

TEST(GravadorEFDLinha, CodigoDoItemNormalizadoSoQuandoPedido) {
    struct Caso {
        bool limpar;
        std::string c170, k220, k235;
    };
    // K235 names two items of 0200 in one line: the table lists both, separated by ";".
    const Caso casos[] = {
        {true, "|C170|1|123456A|1.2-3|", "|K220|01012024|AB1|CD2|1.5|", "|K235|02012024|X1|2|Y2|"},
        {false, "|C170|1|12.345-6/A|1.2-3|", "|K220|01012024|A.B-1|C/D 2|1.5|", "|K235|02012024|X.1|2|Y-2|"},
    };
    for (const auto& c : casos) {
        TRegistrosTeste r;
        r.Cds("CdsC100", "REG,*IND_OPER,*DataLctoFis,*CHAVELCTOFIS");
        r.Linhas("CdsC100", {{"C100", "0", "01", "7"}}).Parte("CdsC100", "1_CdsC100.cds");
        r.Cds("CdsC170", "REG,NUM_ITEM,COD_ITEM,DESCR_COMPL,*CHAVELCTOFIS,*IND_OPER");
        r.Linhas("CdsC170", {{"C170", "1", "12.345-6/A", "1.2-3", "7", "0"}}).Parte("CdsC170", "1_CdsC170.cds");
        r.Cds("CdsK220", "REG,DT_MOV,COD_ITEM_ORI,COD_ITEM_DEST,QTD");
        r.Linhas("CdsK220", {{"K220", "01012024", "A.B-1", "C/D 2", "1.5"}});
        r.Cds("CdsK230", "REG,COD_DOC_OP,COD_ITEM");
        r.Linhas("CdsK230", {{"K230", "OP1", "P"}});
        r.Cds("CdsK235", "REG,*COD_DOC_OP,*COD_ITEM,DT_SAIDA,COD_COMPONENTE,QTD,COD_INS_SUBST");
        r.Linhas("CdsK235", {{"K235", "OP1", "P", "02012024", "X.1", "2", "Y-2"}});
        TParametrosGravadorSPEDFis p;
        p.dataInicial = Data(1, 1, 2024);
        p.FGerarBlocoK = 1;
        p.FLimparRefProduto = c.limpar;
        p.FListaFormatCampos = {{"CDSC170", "COD_ITEM"}, {"CDSK220", ""}, {"CDSK235", "COD_COMPONENTE;COD_INS_SUBST"}};
        const Linhas l = r.Gravar(p);
        ASSERT_EQ(l.size(), 5u);
        EXPECT_EQ(l[1], c.c170);
        EXPECT_EQ(l[2], c.k220);
        EXPECT_EQ(l[3], "|K230|OP1|P|");
        EXPECT_EQ(l[4], c.k235);
    }
}

// ---- Order and nesting ----

// Two H005 inventories, each with items; each item with its own H020 and H030 rows. A child row of no parent row
// is not written.
TEST(GravadorEFDOrdem, FamiliaAninhadaComDoisPais) {
    TRegistrosTeste r;
    r.Cds("CdsH001", "REG,IND_MOV");
    r.Linhas("CdsH001", {{"H001", "0"}});
    r.Cds("CdsH005", "REG,DT_INV,VL_INV,MOT_INV", "DT_INV;MOT_INV");
    r.Linhas("CdsH005", {{"H005", "2", "V2", "01"}, {"H005", "1", "V1", "01"}});
    r.Cds("CdsH010", "REG,COD_ITEM,*DT_INV,*MOT_INV,*SEQ,VL_ITEM_IR");
    r.Linhas("CdsH010", {{"H010", "B", "1", "01", "1", "9"},
                         {"H010", "A", "1", "01", "2", "8"},
                         {"H010", "C", "2", "01", "1", "7"},
                         {"H010", "Z", "3", "01", "1", "0"}});
    r.Cds("CdsH020", "REG,CST,*DT_INV,*MOT_INV,*COD_ITEM,*SEQ", "DT_INV;MOT_INV;COD_ITEM;SEQ");
    r.Linhas("CdsH020", {{"H020", "A20", "1", "01", "A", "2"}, {"H020", "C20", "2", "01", "C", "1"}});
    r.Cds("CdsH030", "REG,V,*DT_INV,*MOT_INV,*COD_ITEM,*SEQ", "DT_INV;MOT_INV;COD_ITEM;SEQ");
    r.Linhas("CdsH030", {{"H030", "B30", "1", "01", "B", "1"}, {"H030", "A30", "1", "01", "A", "2"}});
    r.Cds("CdsH990", "REG,QTD_LIN");
    r.Linhas("CdsH990", {{"H990", "9"}});

    TParametrosGravadorSPEDFis p;
    p.dataInicial = Data(1, 3, 2014); // before 2015: VL_ITEM_IR is left out of H010
    const Linhas esperado = {
        "|H001|0|",   "|H005|1|V1|01|", "|H010|B|", "|H030|B30|", "|H010|A|", "|H020|A20|",
        "|H030|A30|", "|H005|2|V2|01|", "|H010|C|", "|H020|C20|", "|H990|9|",
    };
    EXPECT_EQ(r.Gravar(p), esperado);
    // The writer gives the links back: the child datasets see all their rows again.
    EXPECT_EQ(r.Datasets().Obter("CdsH010")->RecordCount(), 4);
    EXPECT_EQ(r.Datasets().Obter("CdsH010")->Master(), nullptr);
    EXPECT_EQ(r.Datasets().Obter("CdsH010")->IndexFieldNames(), "");

    p.dataInicial = Data(1, 1, 2015);
    EXPECT_EQ(r.Gravar(p)[2], "|H010|B|9|");
}

// Gates by date and by option; fields left out before 2010.
TEST(GravadorEFDOrdem, RegistrosEscritosConformePeriodoEOpcoes) {
    auto montar = [](TRegistrosTeste& r) {
        for (const char* n : {"0000", "0990", "B001", "B990", "K001", "K010", "K100", "K200", "K220", "K280", "K990",
                              "0300", "0500", "0600", "G001", "G990"})
            r.Linhas(r.Cds(std::string("Cds") + n, "REG").Name(), {{n}});
        r.Cds("CdsB020", "REG,*CHAVELCTOFIS,*IND_OPER");
        r.Linhas("CdsB020", {{"B020", "1", "0"}});
        r.Cds("CdsK210", "REG,*SEQK210");
        r.Linhas("CdsK210", {{"K210", "1"}});
        r.Cds("CdsK215", "REG,*SEQK210");
        r.Linhas("CdsK215", {{"K215", "1"}});
        r.Cds("CdsK290", "REG,SEQK290,X");
        r.Linhas("CdsK290", {{"K290", "5", "x"}});
        r.Cds("CdsK291", "REG,SEQK290,Y");
        r.Linhas("CdsK291", {{"K291", "5", "y"}});
        r.Cds("Cds0200", "REG,COD_ITEM");
        r.Linhas("Cds0200", {{"0200", "I1"}});
        r.Cds("Cds0205", "REG,DESCR_ANT_ITEM,COD_ANT_ITEM,*COD_ITEM");
        r.Linhas("Cds0205", {{"0205", "D", "ANT", "I1"}});
        r.Cds("Cds0210", "REG,*COD_ITEM");
        r.Linhas("Cds0210", {{"0210", "I1"}});
    };
    struct Caso {
        const char* nome;
        TDateTime inicio, fim;
        bool blocoB, reg0210;
        int blocoK;
        Linhas esperado;
    };
    const Caso casos[] = {
        {"2024, tudo",
         Data(1, 3, 2024),
         Data(31, 3, 2024),
         true,
         true,
         1,
         {"|0000|", "|0200|I1|", "|0205|D|ANT|", "|0210|", "|0300|", "|0500|",   "|0600|",   "|0990|",
          "|B001|", "|B020|",    "|B990|",       "|G001|", "|G990|", "|K001|",   "|K010|",   "|K100|",
          "|K200|", "|K210|",    "|K215|",       "|K220|", "|K280|", "|K290|x|", "|K291|y|", "|K990|"}},
        {"2024, sem opções",
         Data(1, 3, 2024),
         Data(31, 3, 2024),
         false,
         false,
         0,
         {"|0000|", "|0200|I1|", "|0205|D|ANT|", "|0300|", "|0500|", "|0600|", "|0990|", "|B001|", "|B990|", "|G001|",
          "|G990|", "|K001|", "|K010|", "|K100|", "|K200|", "|K280|", "|K990|"}},
        {"dezembro de 2018",
         Data(1, 12, 2018),
         Data(31, 12, 2018),
         true,
         false,
         2,
         {"|0000|", "|0200|I1|", "|0205|D|ANT|", "|0300|",   "|0500|",   "|0600|", "|0990|",
          "|G001|", "|G990|",    "|K001|",       "|K010|",   "|K100|",   "|K200|", "|K210|",
          "|K215|", "|K220|",    "|K280|",       "|K290|x|", "|K291|y|", "|K990|"}},
        {"2009", Data(1, 12, 2009), Data(31, 12, 2009), true, false, 1, {"|0000|", "|0200|I1|", "|0205|D|", "|0990|"}},
        {"janeiro de 2010",
         Data(1, 1, 2010),
         Data(31, 1, 2010),
         true,
         false,
         1,
         {"|0000|", "|0200|I1|", "|0205|D|ANT|", "|0990|"}},
    };
    for (const auto& c : casos) {
        TRegistrosTeste r;
        montar(r);
        TParametrosGravadorSPEDFis p;
        p.dataInicial = c.inicio;
        p.dataFinal = c.fim;
        p.FGerarBlocoBCompleto = c.blocoB;
        p.pGerarReg0210 = c.reg0210;
        p.FGerarBlocoK = c.blocoK;
        EXPECT_EQ(r.Gravar(p), c.esperado) << c.nome;
    }
}

// C177 of IPI seals belongs to the document and is written once; C179 at most one row per item; C191 is tied by
// its own field names.
TEST(GravadorEFDOrdem, ComplementosDoItemNoC100) {
    TRegistrosTeste r;
    r.Cds("CdsC100", "REG,NUM_DOC,*IND_OPER,*DataLctoFis,*CHAVELCTOFIS");
    r.Linhas("CdsC100", {{"C100", "D2", "1", "02", "20"}, {"C100", "D1", "0", "01", "10"}});
    r.Parte("CdsC100", "1_0_CdsC100.cds");
    r.Cds("CdsC170", "REG,NUM_ITEM,*CHAVELCTOFIS,*IND_OPER");
    r.Linhas("CdsC170", {{"C170", "2", "10", "0"}, {"C170", "1", "10", "0"}, {"C170", "1", "20", "1"}});
    r.Parte("CdsC170", "1_0_CdsC170.cds");
    r.Cds("CdsC177", "REG,COD_SELO_IPI,*IND_OPER,*CHAVELCTOFIS,*COD_INF_ITEM,*NUM_ITEM", "CHAVELCTOFIS;IND_OPER");
    r.Linhas("CdsC177", {{"C177", "SELO", "0", "10", "", "0"}});
    r.Cds("CdsC179", "REG,BC_ST,*CHAVELCTOFIS,*IND_OPER,*NUM_ITEM");
    r.Linhas("CdsC179",
             {{"C179", "a", "10", "0", "1"}, {"C179", "b", "10", "0", "2"}, {"C179", "dup", "10", "0", "2"}});
    r.Cds("CdsC190", "REG,CST_ICMS,CFOP,ALIQ_ICMS,*CHAVELCTOFIS,*IND_OPER");
    r.Linhas("CdsC190", {{"C190", "000", "5102", "18", "20", "1"}});
    r.Parte("CdsC190", "1_0_CdsC190.cds");
    r.Cds("CdsC191", "REG,VL,*CHAVELCTOFIS,*IND_OPER,*CST,*CFOP,*ALIQ", "CHAVELCTOFIS;IND_OPER;CST;CFOP;ALIQ");
    r.Linhas("CdsC191", {{"C191", "x", "20", "1", "000", "5102", "18"}, {"C191", "y", "20", "1", "000", "5102", "7"}});
    const Linhas esperado = {"|C100|D1|", "|C170|1|",  "|C177|SELO|", "|C179|a|",           "|C170|2|",
                             "|C179|b|",  "|C100|D2|", "|C170|1|",    "|C190|000|5102|18|", "|C191|x|"};
    EXPECT_EQ(r.Gravar(), esperado);

    // Pernambuco's C177 is written under its own item.
    r.Datasets().Obter("CdsC177")->FieldByName("COD_INF_ITEM").SetTag(0);
    r.Datasets().Obter("CdsC177")->SetIndexFieldNames("CHAVELCTOFIS;IND_OPER;NUM_ITEM");
    r.Datasets().Obter("CdsC177")->AppendRecord({"C177", "", "0", "10", "PE010100", "2"});
    const Linhas pe = r.Gravar();
    EXPECT_EQ(pe[3], "|C170|2|");
    EXPECT_EQ(pe[4], "|C177||PE010100|");
}

// A C100 family over three parts: each document with its children from the part files named after it.
TEST(GravadorEFDOrdem, PaiPaginadoComFilhosPorNomeDeArquivo) {
    TRegistrosTeste r;
    r.Cds("CdsC100", "REG,NUM_DOC,*IND_OPER,*DataLctoFis,*CHAVELCTOFIS");
    r.Cds("CdsC170", "REG,NUM_ITEM,*CHAVELCTOFIS,*IND_OPER");
    r.Cds("CdsC195", "REG,COD_OBS,*CHAVELCTOFIS,*IND_OPER,*SEQ");
    r.Cds("CdsC197", "REG,COD_AJ,*CHAVELCTOFIS,*IND_OPER,*SEQ");
    r.Cds("CdsC105", "REG,OPER,*CHAVELCTOFIS,*IND_OPER"); // not paged: whole dataset
    r.Linhas("CdsC105", {{"C105", "b", "2", "0"}});
    for (int parte = 1; parte <= 3; ++parte) {
        const std::string k = std::to_string(parte);
        r.Linhas("CdsC100", {{"C100", "D" + k, "0", "01", k}});
        r.Linhas("CdsC170", {{"C170", "1", k, "0"}, {"C170", "2", k, "0"}});
        if (parte != 2) { // part 2 has no C195: its file is simply absent
            r.Linhas("CdsC195", {{"C195", "O" + k, k, "0", "1"}});
            r.Linhas("CdsC197", {{"C197", "AJ" + k, k, "0", "1"}});
            r.Parte("CdsC195", k + "_0_CdsC195.cds").Parte("CdsC197", k + "_0_CdsC197.cds");
        }
        r.Parte("CdsC100", k + "_0_CdsC100.cds").Parte("CdsC170", k + "_0_CdsC170.cds");
    }
    const Linhas esperado = {"|C100|D1|", "|C170|1|", "|C170|2|",  "|C195|O1|", "|C197|AJ1|",
                             "|C100|D2|", "|C105|b|", "|C170|1|",  "|C170|2|",  "|C100|D3|",
                             "|C170|1|",  "|C170|2|", "|C195|O3|", "|C197|AJ3|"};
    EXPECT_EQ(r.Gravar(), esperado);
    // Rows in memory that were never saved as a part are not written (nor counted).
    r.Linhas("CdsC100", {{"C100", "SOLTO", "0", "01", "9"}});
    EXPECT_EQ(r.Gravar().size(), esperado.size());
}

// 0150 with 0175 part by part (by position), and the previous-layout 0200 with its 0221 on 01/01/2024 only.
TEST(GravadorEFDOrdem, PartesPorPosicaoNoBloco0) {
    auto montar = [](TRegistrosTeste& r) {
        r.Cds("Cds0150", "REG,COD_PART");
        r.Cds("Cds0175", "REG,*COD_PART,CAMPO");
        r.Linhas("Cds0150", {{"0150", "P1"}, {"0150", "P2"}});
        r.Linhas("Cds0175", {{"0175", "P2", "x"}});
        r.Parte("Cds0150", "a.cds").Parte("Cds0175", "a.cds");
        r.Linhas("Cds0150", {{"0150", "P3"}});
        r.Parte("Cds0150", "b.cds"); // no second 0175 part
        r.Cds("Cds0200", "REG,COD_ITEM");
        r.Linhas("Cds0200", {{"0200", "NOVO"}});
        r.Cds("Cds0300", "REG");
        r.Linhas("Cds0300", {{"0300"}});
        r.Cds("Cds0200Anterior", "REG,COD_ITEM");
        r.Cds("Cds0221Anterior", "REG,*COD_ITEM,ATOM");
        r.Linhas("Cds0200Anterior", {{"0200", "VELHO"}});
        r.Linhas("Cds0221Anterior", {{"0221", "VELHO", "AT"}});
        r.Parte("Cds0200Anterior", "1.cds").Parte("Cds0221Anterior", "1.cds");
    };
    struct Caso {
        TDateTime inicio;
        Linhas esperado;
    };
    const Caso casos[] = {
        {Data(1, 1, 2024),
         {"|0150|P1|", "|0150|P2|", "|0175|x|", "|0150|P3|", "|0200|NOVO|", "|0200|VELHO|", "|0221|AT|", "|0300|"}},
        {Data(2, 1, 2024), {"|0150|P1|", "|0150|P2|", "|0175|x|", "|0150|P3|", "|0200|NOVO|", "|0300|"}},
    };
    for (const auto& c : casos) {
        TRegistrosTeste r;
        montar(r);
        TParametrosGravadorSPEDFis p;
        p.dataInicial = c.inicio;
        EXPECT_EQ(r.Gravar(p), c.esperado) << c.inicio.ToString();
    }
}

// Fiscal printers: each printer's C470 rows come from its own file; CRO is left out below C405; each C490 row is
// logged.
TEST(GravadorEFDOrdem, FamiliaC400ComArquivoPorImpressora) {
    TRegistrosTeste r;
    const std::string k = "*CodigoImpressora,*DT_DOC,*CRO";
    r.Cds("CdsC400", "REG,ECF_FAB,*CodigoImpressora");
    r.Linhas("CdsC400", {{"C400", "F1", "1"}, {"C400", "F2", "2"}});
    r.Cds("CdsC405", "REG,*CodigoImpressora,DT_DOC,CRO");
    r.Linhas("CdsC405", {{"C405", "1", "01032024", "5"}, {"C405", "2", "01032024", "7"}});
    r.Cds("CdsC420", "REG,COD_TOT_PAR," + k);
    r.Linhas("CdsC420", {{"C420", "T1", "1", "01032024", "5"}});
    r.Cds("CdsC460", "REG,NUM_DOC,*CHAVELCTOFIS," + k, "CodigoImpressora;DT_DOC;CRO");
    r.Linhas("CdsC460", {{"C460", "N1", "11", "1", "01032024", "5"}, {"C460", "N2", "22", "2", "01032024", "7"}});
    r.Cds("CdsC470", "REG,COD_ITEM,*CHAVELCTOFIS," + k);
    r.Datasets().Obter("CdsC470")->SetPartFolder(r.Sessao().NovaPastaTemp("c470"));
    r.Linhas("CdsC470", {{"C470", "IT1", "11", "1", "01032024", "5"}});
    r.Parte("CdsC470", "CdsC470_1.cds");
    r.Linhas("CdsC470", {{"C470", "IT2", "22", "2", "01032024", "7"}});
    r.Parte("CdsC470", "CdsC470_2.cds");
    r.Cds("CdsC490", "REG,CST_ICMS," + k, "CST_ICMS");
    r.Linhas("CdsC490", {{"C490", "060", "2", "01032024", "7"}, {"C490", "000", "1", "01032024", "5"}});
    const Linhas esperado = {"|C400|F1|", "|C405|01032024|5|", "|C420|T1|", "|C460|N1|",  "|C470|IT1|", "|C490|000|",
                             "|C400|F2|", "|C405|01032024|7|", "|C460|N2|", "|C470|IT2|", "|C490|060|"};
    EXPECT_EQ(r.Gravar(), esperado);
    EXPECT_EQ(r.Datasets().Obter("CdsC490")->IndexFieldNames(), "CST_ICMS"); // its order given back
    const std::string log = TRegistrosTeste::LerArquivo(r.Sessao().Logs().Caminho("reducaoz"));
    EXPECT_NE(log.find("  --   CDSC490: CRO = 5"), std::string::npos);
    EXPECT_NE(log.find("  --   CDSC490: CRO = 7"), std::string::npos);
}

// C595 and C597 rows moved to part files while C500 grew are written under their C500 rows, with those still in
// memory.
TEST(GravadorEFDOrdem, C595EmPartesSobSeusC500) {
    TRegistrosTeste r;
    r.Cds("CdsC500", "REG,NUM_DOC,*CHAVELCTOFIS,*IND_OPER");
    r.Linhas("CdsC500", {{"C500", "A", "1", "0"}, {"C500", "B", "2", "0"}, {"C500", "C", "3", "1"}});
    r.Cds("CdsC510", "REG,ITEM,*CHAVELCTOFIS,*IND_OPER");
    r.Linhas("CdsC510", {{"C510", "i2", "2", "0"}});
    r.Cds("CdsC595", "REG,COD_OBS,*CHAVELCTOFIS,*IND_OPER,*SEQ");
    r.Cds("CdsC597", "REG,COD_AJ,*CHAVELCTOFIS,*IND_OPER,*SEQ");
    r.Linhas("CdsC595", {{"C595", "O1", "1", "0", "1"}, {"C595", "O2a", "2", "0", "2"}});
    r.Linhas("CdsC597", {{"C597", "J1", "1", "0", "1"}, {"C597", "J2", "2", "0", "2"}});
    r.Parte("CdsC595", "1_0_CdsC595.cds").Parte("CdsC597", "1_0_CdsC597.cds");
    r.Linhas("CdsC595", {{"C595", "O2b", "2", "0", "3"}, {"C595", "O3", "3", "1", "4"}}); // still in memory
    r.Linhas("CdsC597", {{"C597", "J3", "3", "1", "4"}});
    const Linhas esperado = {"|C500|A|",  "|C595|O1|",  "|C597|J1|", "|C500|B|",  "|C510|i2|", "|C595|O2a|",
                             "|C597|J2|", "|C595|O2b|", "|C500|C|",  "|C595|O3|", "|C597|J3|"};
    EXPECT_EQ(r.Gravar(), esperado);
    EXPECT_EQ(r.Datasets().Obter("CdsC595")->RecordCount(), 2); // the block's rows in memory are untouched
}

// The 1900 family: 1921 under the last 1920 of its 1910, 1923 from the part files named with its adjustment code.
TEST(GravadorEFDOrdem, Familia1900ComPartesDo1923) {
    TRegistrosTeste r;
    r.Cds("Cds1900", "REG,IND_APUR_ICMS");
    r.Linhas("Cds1900", {{"1900", "3"}});
    r.Cds("Cds1910", "REG,*IND_APUR_ICMS,DT_INI");
    r.Linhas("Cds1910", {{"1910", "3", "01032024"}});
    r.Cds("Cds1920", "REG,*IND_APUR_ICMS,VL");
    r.Linhas("Cds1920", {{"1920", "3", "100"}});
    r.Cds("Cds1921", "REG,*IND_APUR_ICMS,COD_AJ_APUR");
    r.Linhas("Cds1921", {{"1921", "3", "SP020001"}, {"1921", "3", "SP020002"}});
    r.Cds("Cds1922", "REG,*IND_APUR_ICMS,*COD_AJ_APUR,PROC");
    r.Linhas("Cds1922", {{"1922", "3", "SP020002", "P"}});
    r.Cds("Cds1923", "REG,*IND_APUR_ICMS,*COD_AJ_APUR,DOC");
    r.Linhas("Cds1923", {{"1923", "3", "SP020001", "d1"}});
    r.Parte("Cds1923", "1923_SP020001.cds");
    r.Linhas("Cds1923", {{"1923", "3", "SP020002", "d2"}, {"1923", "3", "SP020002", "d3"}});
    r.Parte("Cds1923", "1923_SP020002.cds");
    r.Cds("Cds1925", "REG,*IND_APUR_ICMS,X");
    r.Linhas("Cds1925", {{"1925", "3", "inf"}});
    r.Cds("Cds1926", "REG,*IND_APUR_ICMS,Y");
    r.Linhas("Cds1926", {{"1926", "3", "obr"}});
    const Linhas esperado = {"|1900|3|",  "|1910|01032024|", "|1920|100|", "|1921|SP020001|",
                             "|1923|d1|", "|1921|SP020002|", "|1922|P|",   "|1923|d2|",
                             "|1923|d3|", "|1925|inf|",      "|1926|obr|"};
    EXPECT_EQ(r.Gravar(), esperado);
}

// A 1900 family whose lower registers were never made (no sub-apuração detail, or a block that stopped early):
// the registers that exist are written, the missing ones are skipped, and nothing reads past the family's children.
TEST(GravadorEFDOrdem, Familia1900SemOsRegistrosDeBaixo) {
    {
        TRegistrosTeste r;
        r.Cds("Cds1900", "REG,IND_APUR_ICMS");
        r.Linhas("Cds1900", {{"1900", "3"}});
        EXPECT_EQ(r.Gravar(), (Linhas{"|1900|3|"}));
    }
    {
        TRegistrosTeste r;
        r.Cds("Cds1900", "REG,IND_APUR_ICMS");
        r.Linhas("Cds1900", {{"1900", "3"}});
        r.Cds("Cds1910", "REG,*IND_APUR_ICMS,DT_INI");
        r.Linhas("Cds1910", {{"1910", "3", "01032024"}});
        r.Cds("Cds1926", "REG,*IND_APUR_ICMS,Y");
        r.Linhas("Cds1926", {{"1926", "3", "obr"}});
        EXPECT_EQ(r.Gravar(), (Linhas{"|1900|3|", "|1910|01032024|", "|1926|obr|"}));
    }
}

// ---- The file ----

class GravadorEFDArquivo : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        r_.emplace();
        r_->Sessao().SetConexao(ks::AbrirConexao(Url()));
        fixture_.emplace(r_->Sessao().Conexao());
        fixture_->Esquema().Empresa();
        pasta_ = r_->Sessao().NovaPastaTemp("destino");
        r_->Cds("Cds0000", "REG,NOME");
        r_->Linhas("Cds0000", {{"0000", "AÇÃO LTDA"}});
    }
    TParametrosGravadorSPEDFis Parametros() const {
        TParametrosGravadorSPEDFis p;
        p.pArquivo = "  " + pasta_.string() + "  ";
        p.codigoEmpresa = 1;
        p.codigoEstab = 1;
        p.dataInicial = Data(1, 3, 2024);
        p.dataFinal = Data(31, 3, 2024);
        return p;
    }
    std::optional<TRegistrosTeste> r_;
    std::optional<teste::TFixtureEFD> fixture_;
    std::filesystem::path pasta_;
};

TEST_P(GravadorEFDArquivo, NomeCodificacaoEFimDeLinha) {
    fixture_->PadraoNomeArquivo("SPED_[CodigoEmpresa]_[CodigoEstab]_[AnoMes]");
    TkDoxGravadorSPEDFis g(r_->Sessao(), r_->Datasets(), Parametros());
    const auto caminho = g.GerarArquivoTexto();
    EXPECT_EQ(caminho, pasta_ / "SPED_1_1_202403.SPED");
    EXPECT_EQ(g.CaminhoArquivo(), caminho);
    EXPECT_EQ(g.NomeArquivo(), "Arquivo gerado: " + caminho.string());
    EXPECT_EQ(TRegistrosTeste::LerArquivo(caminho), "|0000|A\xC7\xC3O LTDA|\r\n"); // Windows-1252
}

TEST_P(GravadorEFDArquivo, SemPadraoDeNomeNenhumArquivo) {
    fixture_->PadraoNomeArquivo("");
    TkDoxGravadorSPEDFis g(r_->Sessao(), r_->Datasets(), Parametros());
    try {
        g.GerarArquivoTexto();
        FAIL() << "esperava EnParam";
    } catch (const ks::EnParam& e) {
        EXPECT_EQ(e.Alias(), "pArquivo");
        EXPECT_EQ(std::string(e.what()),
                  "Problema na configuração do nome do arquivo de geração da SPED!\r\nAcesse o menu "
                  "'Configurações/Nomes para Arquivos Gerados' e cadastre o campo 'Nome Arquivo Gerado SPED'.");
    }
    EXPECT_TRUE(std::filesystem::is_empty(pasta_));
}

TEST_P(GravadorEFDArquivo, FalhaAoLerParteNaoDeixaArquivo) {
    fixture_->PadraoNomeArquivo("X");
    r_->Cds("Cds0150", "REG,COD_PART");
    r_->Linhas("Cds0150", {{"0150", "P"}});
    r_->Parte("Cds0150", "p1.cds");
    std::filesystem::remove(r_->Datasets().Obter("Cds0150")->PartFolder() / "p1.cds");
    TkDoxGravadorSPEDFis g(r_->Sessao(), r_->Datasets(), Parametros());
    EXPECT_THROW(g.GerarArquivoTexto(), ks::Exception);
    EXPECT_EQ(g.CaminhoArquivo(), pasta_ / "X.SPED"); // the process still names it
    EXPECT_TRUE(std::filesystem::is_empty(pasta_));
}

TEST_P(GravadorEFDArquivo, ExecucaoAutomaticaUsaOPreparoDoProcesso) {
    fixture_->PadraoNomeArquivo("AUTO");
    auto p = Parametros();
    p.pAuto = true;
    std::filesystem::path pedido;
    p.prepararArquivoDestino = [&](const std::filesystem::path& caminho, const std::string& ext) {
        pedido = caminho;
        EXPECT_EQ(ext, ".SPED");
        return caminho.parent_path() / "outro.SPED";
    };
    TkDoxGravadorSPEDFis g(r_->Sessao(), r_->Datasets(), p);
    EXPECT_EQ(g.GerarArquivoTexto(), pasta_ / "outro.SPED");
    EXPECT_EQ(pedido, pasta_ / "AUTO.SPED");
}

INSTANTIATE_TEST_SUITE_P(Drivers, GravadorEFDArquivo, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
