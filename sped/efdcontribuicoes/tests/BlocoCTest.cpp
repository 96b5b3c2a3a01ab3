// Block C of the EFD Contribuições file: the process run by class name over a database, on both drivers, with the
// block's lines compared and the file's counts checked.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "shell/core/Text.h"
#include "sped/efdcontribuicoes/tests/ContribuicoesTestSupport.h"

namespace kdox::teste {
namespace {

std::vector<std::string> Campos(const std::string& linha) {
    return ks::Split(linha, '|');
}

// The lines of one block (by the first character of REG), in file order.
std::vector<std::string> Bloco(const std::vector<std::string>& linhas, char letra) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.size() > 2 && l[1] == letra)
            r.push_back(l);
    return r;
}

std::vector<std::string> LinhasDoRegistro(const std::vector<std::string>& linhas, const std::string& reg) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.rfind("|" + reg + "|", 0) == 0)
            r.push_back(l);
    return r;
}

// The counts the file declares: every 9900 against the lines, C990 against block C, 9999 against the file.
void ConferirContagens(const std::vector<std::string>& linhas) {
    ASSERT_FALSE(linhas.empty());
    std::map<std::string, int> porReg;
    int blocoC = 0;
    for (const auto& l : linhas) {
        const auto c = Campos(l);
        ASSERT_GE(c.size(), 3u) << l;
        ++porReg[c[1]];
        blocoC += c[1][0] == 'C';
    }
    int listados = 0;
    for (const auto& l : linhas) {
        const auto c = Campos(l);
        if (c[1] == "9900") {
            ++listados;
            EXPECT_EQ(std::to_string(porReg[c[2]]), c[3]) << l;
        }
        if (c[1] == "C990") {
            EXPECT_EQ(c[2], std::to_string(blocoC)) << l;
        }
        if (c[1] == "9999") {
            EXPECT_EQ(c[2], std::to_string(linhas.size())) << l;
        }
    }
    EXPECT_EQ(listados, static_cast<int>(porReg.size()));
}

class BlocoCContribuicoes : public ContribuicoesTeste {
protected:
    // Company 1 with establishment 1, the participants 100 (supplier) and 200 (customer), and the items 10, 20, 30.
    void Cadastros() {
        Fx().Empresa();
        Fx().Pessoa({.codigo = 100, .nome = "FORNECEDOR", .cnpj = "44.555.666/0001-81"});
        Fx().Pessoa({.codigo = 200, .nome = "CLIENTE", .cnpj = "12.345.678/0001-95"});
        Fx().Produto({.codigo = 10, .referencia = "P.10", .ncm = "1234.56.78", .contaContabil = 501});
        Fx().Produto({.codigo = 20, .referencia = "P.20", .descricao = "PRODUTO VINTE", .unidade = "KG"});
        Fx().Produto({.codigo = 30, .referencia = "P.30", .descricao = "PRODUTO TRINTA"});
        Fx().Cfop(5102, "VENDA");
        Fx().Cfop(1102, "COMPRA");
        Fx().Cfop(5405, "VENDA ST");
        for (const char* un : {"UN", "KG"})
            Fx().Linha("UNIDMEDIDANOME",
                       {{"CODIGOEMPRESA", 1}, {"CODIGOUN", un}, {"NOMEUN", std::string("UNIDADE ") + un}});
        Fx().Linha("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                                  {"CONTACTB", 501},
                                  {"TIPOCONTA", 2},
                                  {"CLASSIFCONTA", "3.1.01.501"},
                                  {"DESCRCONTA", "RECEITA DE VENDAS"},
                                  {"DATAHORACADAST", Data(2, 1, 2024)}});
    }

    // The PIS/COFINS row of item `seq` of an entry.
    void PisCofins(bool saida, int64_t chave, int seq, int produto, const std::string& cst, double base, double aliqPis,
                   double aliqCofins, double quantidade = 0, std::optional<double> receita = std::nullopt) {
        const std::string lado = saida ? "SAI" : "ENT";
        const bool porQuantidade = quantidade > 0 && cst == "03";
        const double pis = porQuantidade ? quantidade * aliqPis : base * aliqPis / 100;
        const double cofins = porQuantidade ? quantidade * aliqCofins : base * aliqCofins / 100;
        Fx().Linha("LCTOFIS" + lado + "PISCOFINS", {{"CODIGOEMPRESA", 1},
                                                    {"CODIGOESTAB", 1},
                                                    {"CHAVELCTOFIS" + lado, chave},
                                                    {"SEQ", seq},
                                                    {"CODIGOPRODUTO", produto},
                                                    {"CDSITUATRIBUTPIS", cst},
                                                    {"CDSITUATRIBUTCOFINS", cst},
                                                    {"BASECALCULOPISCOFINS", Num(base)},
                                                    {"ALIQPIS", Num(aliqPis, 4)},
                                                    {"ALIQCOFINS", Num(aliqCofins, 4)},
                                                    {"VALORPIS", Num(pis)},
                                                    {"VALORCOFINS", Num(cofins)},
                                                    {"QUANTIDADE", Num(quantidade, 6)},
                                                    {"RECEITAPISCOFINS", receita ? Num(*receita) : ks::Variant()}});
    }

    // A March 2024 run of the detailed bookkeeping with the entries' documents and the apuração indicator given.
    std::vector<std::string> RodarBlocoC(const std::string& indEscri = "2", const std::string& entradas = "1",
                                         const std::string& estabs = "1") {
        auto painel = Painel(Data(1, 3, 2024), estabs);
        painel["pEscritLucroPresumido"] = "9";
        painel["pIndEscri"] = indEscri;
        painel["pGerarC100C170LctoEntrada"] = entradas;
        Rodar(painel);
        // The tree tells why when the file is missing.
        if (!std::filesystem::exists(Saida() / Processo().NomeArquivoDownload))
            for (const auto& n : Arvore())
                ADD_FAILURE() << n;
        auto linhas = LinhasGeradas();
        ConferirContagens(linhas);
        return linhas;
    }
};

TEST_P(BlocoCContribuicoes, DocumentosComItensDeVariosCSTsECancelado) {
    Cadastros();
    // A branch without documents writes no C010.
    Fx().Empresa({.estab = 2, .nome = "FILIAL", .apelido = "FILIAL", .cnpj = "11.222.333/0002-62", .contador = 0});
    // A purchase of two items: one with credit at the basic rates, one by quantity.
    Fx().Lancamento({.chave = 1,
                     .data = Data(5, 3, 2024),
                     .pessoa = 100,
                     .serie = "1",
                     .numero = 123,
                     .chaveNfe = "35240344555666000181550010000001231000001234",
                     .itens = {{.produto = 10, .quantidade = 2, .valorTotal = 1000, .cfop = 1102},
                               {.produto = 20, .quantidade = 2.5, .unidade = "kg", .valorTotal = 50, .cfop = 1102}}});
    PisCofins(false, 1, 1, 10, "50", 1000, 1.65, 7.6);
    PisCofins(false, 1, 2, 20, "50", 50, 0.8, 3.7, 2.5);
    // A sale with a taxed item and a zero-rated one, and a cancelled sale.
    Fx().Lancamento({.saida = true,
                     .chave = 2,
                     .data = Data(10, 3, 2024),
                     .pessoa = 200,
                     .numero = 900,
                     .emitente = "P",
                     .itens = {{.produto = 10, .quantidade = 1, .valorTotal = 500, .desconto = 10, .cfop = 5102},
                               {.produto = 30, .quantidade = 3, .valorTotal = 300, .cfop = 5405}}});
    PisCofins(true, 2, 1, 10, "01", 490, 1.65, 7.6);
    PisCofins(true, 2, 2, 30, "06", 0, 0, 0);
    Fx().Lancamento({.saida = true,
                     .chave = 3,
                     .data = Data(11, 3, 2024),
                     .pessoa = 200,
                     .numero = 901,
                     .emitente = "P",
                     .situacao = 2,
                     .cancelada = "1",
                     .itens = {{.produto = 10, .quantidade = 1, .valorTotal = 70, .cfop = 5102}}});

    const auto linhas = RodarBlocoC("2", "1", "1;2");
    EXPECT_EQ(Bloco(linhas, 'C'),
              (std::vector<std::string>{
                  "|C001|0|",
                  "|C010|11222333000181|2|",
                  "|C100|0|1|100|55|00|001|123|35240344555666000181550010000001231000001234|05032024|05032024|1050,00|"
                  "|0,00|0,00|1050,00|9|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|16,90|77,85|0,00|0,00|",
                  // Value base with the basic rates; the account comes from the product.
                  "|C170|1|P.10||2,00000|UN|1000,00|0,00|1|000|1102|1102|0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|"
                  "0,00|50|1000,00|1,6500|||16,50|50|1000,00|7,6000|||76,00|501|",
                  // An incoming item with a PIS/COFINS quantity goes by quantity; the unit in upper case.
                  "|C170|2|P.20||2,50000|KG|50,00|0,00|1|000|1102|1102|0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|"
                  "0,00|50|||2,500|0,8000|0,40|50|||2,500|3,7000|1,85||",
                  "|C100|1|0|200|55|00|001|900||10032024|10032024|800,00||0,00|0,00|800,00|9|0,00|0,00|0,00|0,00|"
                  "0,00|0,00|0,00|0,00|8,09|37,24|0,00|0,00|",
                  "|C170|1|P.10||1,00000|UN|500,00|10,00|1|000|5102|5102|0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|"
                  "0,00|01|490,00|1,6500|||8,09|01|490,00|7,6000|||37,24|501|",
                  "|C170|2|P.30||3,00000|UN|300,00|0,00|1|000|5405|5405|0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|"
                  "0,00|06|0,00|0,0000|||0,00|06|0,00|0,0000|||0,00||",
                  // The cancelled sale: codes only, no participant, no items.
                  "|C100|1|0||55|02|001|901||||||||||||||||||||||",
                  "|C990|10|",
              }));
    // Bloco 0 lists what the lines name, under the establishment that named it.
    std::vector<std::string> bloco0;
    for (const auto& l : Bloco(linhas, '0'))
        bloco0.push_back(Campos(l)[1] + ":" + Campos(l)[2]);
    EXPECT_EQ(bloco0, (std::vector<std::string>{"0000:006", "0001:0", "0100:CONTADOR TESTE", "0140:1", "0150:100",
                                                "0150:200", "0190:UN", "0190:KG", "0200:P.10", "0200:P.20", "0200:P.30",
                                                "0400:1102", "0400:5102", "0400:5405", "0500:02012024", "0990:16"}));
}

TEST_P(BlocoCContribuicoes, ConsolidacaoPorItem) {
    Cadastros();
    Fx().Linha("PRODUTOPROCESREFERENC",
               {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 10}, {"NUMPROCREF", "PROC-10"}, {"INDPROCREF", 1}});
    // Two sales of item 10 (one taxed, one zero-rated) and one of item 30 taxed by quantity.
    Fx().Lancamento({.saida = true,
                     .chave = 1,
                     .data = Data(4, 3, 2024),
                     .pessoa = 200,
                     .numero = 10,
                     .emitente = "P",
                     .itens = {{.produto = 10, .valorTotal = 1000, .cfop = 5102},
                               {.produto = 30, .quantidade = 100, .valorTotal = 400, .cfop = 5405}}});
    PisCofins(true, 1, 1, 10, "01", 1000, 1.65, 7.6);
    PisCofins(true, 1, 2, 30, "03", 0, 0.8, 3.7, 100);
    Fx().Lancamento({.saida = true,
                     .chave = 2,
                     .data = Data(20, 3, 2024),
                     .pessoa = 200,
                     .numero = 11,
                     .emitente = "P",
                     .itens = {{.produto = 10, .valorTotal = 200, .cfop = 5102001}}});
    PisCofins(true, 2, 1, 10, "06", 0, 0, 0);
    // Two purchases of item 20 with credit, one carrying an import document; one purchase without credit.
    Fx().Lancamento({.chave = 5,
                     .data = Data(6, 3, 2024),
                     .pessoa = 100,
                     .numero = 50,
                     .itens = {{.produto = 20, .valorTotal = 10, .cfop = 1102}}});
    PisCofins(false, 5, 1, 20, "50", 10, 1.65, 7.6);
    Fx().Linha("LCTOFISENTSPEDC120", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CHAVELCTOFISENT", 5},
                                      {"SEQ", 1},
                                      {"CDDOCIMP", "0"},
                                      {"NUMDOCIMP", "DI123"},
                                      {"VLRPISIMP", Num(1.5)},
                                      {"VLRCOFINSIMP", Num(7)},
                                      {"NUMACDRAW", ""}});
    Fx().Lancamento({.chave = 6,
                     .data = Data(7, 3, 2024),
                     .pessoa = 100,
                     .numero = 51,
                     .itens = {{.produto = 20, .valorTotal = 20, .cfop = 1102}}});
    PisCofins(false, 6, 1, 20, "50", 20, 1.65, 7.6);
    Fx().Lancamento({.chave = 7,
                     .data = Data(8, 3, 2024),
                     .pessoa = 100,
                     .numero = 52,
                     .itens = {{.produto = 10, .valorTotal = 30, .cfop = 1102}}});
    PisCofins(false, 7, 1, 10, "70", 30, 0, 0);

    const auto linhas = RodarBlocoC("1", "0");
    const auto bloco = Bloco(linhas, 'C');
    // Without the entries' option only the sales are listed one by one; the consolidations follow them.
    const auto c180 = std::find(bloco.begin(), bloco.end(), "|C180|55|01032024|31032024|P.10|12345678||1200,00|");
    ASSERT_NE(c180, bloco.end());
    EXPECT_EQ(std::count_if(bloco.begin(), c180, [](const std::string& l) { return l.rfind("|C100|0|", 0) == 0; }), 0);
    EXPECT_EQ(std::vector<std::string>(c180, bloco.end()),
              (std::vector<std::string>{
                  "|C180|55|01032024|31032024|P.10|12345678||1200,00|",
                  // Both lines of the item's PIS, then both of its COFINS, then its process.
                  "|C181|01|5102|1000,00|0,00|1000,00|1,6500|||16,50|501|",
                  "|C181|06|5102|200,00|0,00|0,00|0,0000|||0,00|501|",
                  "|C185|01|5102|1000,00|0,00|1000,00|7,6000|||76,00|501|",
                  "|C185|06|5102|200,00|0,00|0,00|0,0000|||0,00|501|",
                  "|C188|PROC-10|1|",
                  // CST 03 goes by quantity: 100 x 0,80.
                  "|C180|55|01032024|31032024|P.30|12345678||400,00|",
                  "|C181|03|5405|400,00|0,00|||100,000|0,8000|80,00||",
                  "|C185|03|5405|400,00|0,00|||100,000|3,7000|370,00||",
                  // Two purchases of one item with credit make one C190; the purchase without credit none.
                  "|C190|55|01032024|31032024|P.20|12345678||30,00|",
                  "|C191|44555666000181|50|1102|30,00|0,00|30,00|1,6500|||0,50||",
                  "|C195|44555666000181|50|1102|30,00|0,00|30,00|7,6000|||2,28||",
                  "|C199|0|DI123|1,50|7,00||",
                  "|C990|21|",
              }));
    // The items, units and the process reach Bloco 0 and Bloco 1's inputs once each.
    EXPECT_EQ(
        std::count_if(linhas.begin(), linhas.end(), [](const std::string& l) { return l.rfind("|0200|", 0) == 0; }), 3);
}

// A sale booked as three entries of one document, its complementary texts and process, an NFC-e whose revenue
// exceeds its goods (the other expenses are apportioned over its C175).
TEST_P(BlocoCContribuicoes, DocumentoEmVariasLinhasTextosENFCe) {
    Cadastros();
    Fx().Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NUMERACAOAUTO0450", 1}});
    Fx().Linha("PROCESREFERENC", {{"CODIGOEMPRESA", 1}, {"NUMPROCREF", "JUD-1"}, {"INDPROCREF", 4}});
    for (int64_t chave : {21, 22, 23}) {
        Fx().Lancamento(
            {.saida = true,
             .chave = chave,
             .data = Data(12, 3, 2024),
             .pessoa = 200,
             .serie = chave == 23 ? "2" : "1", // the codes of the last row stand
             .numero = 77,
             .emitente = "P",
             .itens = {{.produto = 10, .valorTotal = 10.0 * static_cast<double>(chave - 20), .cfop = 5102}}});
        PisCofins(true, chave, 1, 10, "01", 10.0 * static_cast<double>(chave - 20), 1.65, 7.6);
    }
    // The series differs on the third row, so it is another document: rows 21 and 22 make one.
    for (auto [seq, texto] : std::vector<std::pair<int, std::string>>{{1, "PRIMEIRO|TEXTO"}, {2, "SEGUNDO"}})
        Fx().Linha("LCTOFISSAICOMPL", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"CHAVELCTOFISSAI", 21},
                                       {"SEQ", seq},
                                       {"CODOBS0450", "7"},
                                       {"COMPLOBS0450", texto}});
    Fx().Linha("LCTOFISSAISPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", 22}, {"SEQ", 1}, {"NUMPROC", "JUD-1"}});
    // The NFC-e: goods 900,00, other expenses 100,00, revenue 1 000,00 over two CFOPs.
    Fx().Lancamento({.saida = true,
                     .chave = 30,
                     .data = Data(15, 3, 2024),
                     .pessoa = 200,
                     .modelo = "65",
                     .numero = 5,
                     .emitente = "P",
                     .valorContabil = 1000,
                     .itens = {{.produto = 10, .valorTotal = 600, .cfop = 5102},
                               {.produto = 30, .valorTotal = 300, .cfop = 5405}}});
    Conn().Executar("update LCTOFISSAI set VLROUTRDESP = 100 where CHAVELCTOFISSAI = 30");
    PisCofins(true, 30, 1, 10, "01", 600, 1.65, 7.6, 0, 700);
    PisCofins(true, 30, 2, 30, "04", 0, 0, 0, 0, 300);

    const auto linhas = RodarBlocoC();
    EXPECT_EQ(Bloco(linhas, 'C'),
              (std::vector<std::string>{
                  "|C001|0|",
                  "|C010|11222333000181|2|",
                  "|C100|1|0|200|55|00|001|77||12032024|12032024|30,00||0,00|0,00|30,00|9|0,00|0,00|0,00|0,00|0,00|"
                  "0,00|0,00|0,00|0,50|2,28|0,00|0,00|",
                  // The two texts of one code make one line, numbered by the file.
                  "|C110|1|PRIMEIRO TEXTO / SEGUNDO|",
                  // A judicial action is filed as origin 1.
                  "|C111|JUD-1|1|",
                  "|C170|1|P.10||1,00000|UN|10,00|0,00|1|000|5102|5102|0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|"
                  "0,00|01|10,00|1,6500|||0,17|01|10,00|7,6000|||0,76|501|",
                  "|C170|2|P.10||1,00000|UN|20,00|0,00|1|000|5102|5102|0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|"
                  "0,00|01|20,00|1,6500|||0,33|01|20,00|7,6000|||1,52|501|",
                  "|C100|1|0|200|55|00|002|77||12032024|12032024|30,00||0,00|0,00|30,00|9|0,00|0,00|0,00|0,00|0,00|"
                  "0,00|0,00|0,00|0,50|2,28|0,00|0,00|",
                  "|C170|1|P.10||1,00000|UN|30,00|0,00|1|000|5102|5102|0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|"
                  "0,00|01|30,00|1,6500|||0,50|01|30,00|7,6000|||2,28|501|",
                  // The NFC-e names no participant and lists no items; each C175 gives up its share of the 100,00.
                  "|C100|1|0||65|00|001|5||15032024|15032024|1000,00||0,00|0,00|900,00|9|0,00|0,00|100,00|0,00|0,00|"
                  "0,00|0,00|0,00|9,90|45,60|0,00|0,00|",
                  "|C175|5102|630,00|0,00|01|600,00|1,6500|||9,90|01|600,00|7,6000|||45,60|501||",
                  "|C175|5405|270,00|0,00|04|0,00|0,0000|||0,00|04|0,00|0,0000|||0,00|||",
                  "|C990|13|",
              }));
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "|0450|1|PRIMEIRO TEXTO / SEGUNDO|"), 1);
}

// The establishment's options and the run's: item codes without the mask, IPI calculated monthly, the exclusions of
// the PIS/COFINS base as discounts, and the revenue of block C in 0900.
TEST_P(BlocoCContribuicoes, OpcoesDoEstabelecimentoEDaExecucao) {
    Cadastros();
    Fx().OpcaoEstab("DISTINGUIRITENSMTZFL", "1");
    Fx().Linha("OPCAOIPI", {{"CODIGOEMPRESA", 1},
                            {"CODIGOESTAB", 1},
                            {"DATAIPI", Data(1, 1, 2020)},
                            {"APURAIPI", 1},
                            {"PERIODOAPUIPI", "3"}});
    Fx().Lancamento({.saida = true,
                     .chave = 1,
                     .data = Data(4, 3, 2024),
                     .pessoa = 200,
                     .numero = 10,
                     .emitente = "P",
                     .itens = {{.produto = 10, .valorTotal = 500, .cfop = 5102},
                               {.produto = 30, .valorTotal = 100, .cfop = 5102}}});
    Conn().Executar("update LCTOFISSAIPRODUTO set CSTIPI = 50 where SEQ = 1");
    PisCofins(true, 1, 1, 10, "01", 450, 1.65, 7.6);
    PisCofins(true, 1, 2, 30, "01", 120, 1.65, 7.6);
    Fx().Lancamento({.chave = 2,
                     .data = Data(5, 3, 2024),
                     .pessoa = 100,
                     .numero = 20,
                     .itens = {{.produto = 20, .valorTotal = 80, .cfop = 1102}}});
    PisCofins(false, 2, 1, 20, "50", 80, 1.65, 7.6);

    auto painel = Painel(Data(1, 3, 2024));
    painel["pEscritLucroPresumido"] = "9";
    painel["pGerarC100C170LctoEntrada"] = "1";
    painel["pInformarExclBCDetPisCofins"] = "1";
    painel["pGerarCompReceitasPeriodo"] = "1";
    Rodar(painel);
    const auto linhas = LinhasGeradas();
    ConferirContagens(linhas);
    const auto bloco = Bloco(linhas, 'C');
    EXPECT_EQ(std::vector<std::string>(bloco.begin() + 3, bloco.end()),
              (std::vector<std::string>{
                  // IND_APUR 0 (monthly) and the item's IPI CST on every item; codes without the mask.
                  "|C170|1|P20||1,00000|UN|80,00|0,00|1|000|1102|1102|0,00|0,00|0,00|0,00|0,00|0,00|0|||0,00|0,00|"
                  "0,00|50|80,00|1,6500|||1,32|50|80,00|7,6000|||6,08||",
                  "|C100|1|0|200|55|00|001|10||04032024|04032024|600,00||0,00|0,00|600,00|9|0,00|0,00|0,00|0,00|"
                  "0,00|0,00|0,00|0,00|9,41|43,32|0,00|0,00|",
                  // The exclusion from the base is the discount: 500,00 - 450,00; a base above the value gives 0.
                  "|C170|1|P10||1,00000|UN|500,00|50,00|1|000|5102|5102|0,00|0,00|0,00|0,00|0,00|0,00|0|50||0,00|"
                  "0,00|0,00|01|450,00|1,6500|||7,43|01|450,00|7,6000|||34,20|501|",
                  "|C170|2|P30||1,00000|UN|100,00|0,00|1|000|5102|5102|0,00|0,00|0,00|0,00|0,00|0,00|0|||0,00|0,00|"
                  "0,00|01|120,00|1,6500|||1,98|01|120,00|7,6000|||9,12||",
                  "|C990|8|",
              }));
    // The revenue of the taxed exits counts in 0900; the purchase with credit does not.
    EXPECT_EQ(LinhasDoRegistro(linhas, "0900"),
              (std::vector<std::string>{"|0900|0,00||600,00||0,00||0,00||0,00||0,00||600,00||"}));
}

// A document stored in situation 99 is a regular one (COD_SIT 00) with its values and items; a model 01 note
// without series writes SER "U" and its emission date when it has one.
TEST_P(BlocoCContribuicoes, SituacaoNoventaENotaSemSerie) {
    Cadastros();
    Fx().Lancamento({.saida = true,
                     .chave = 1,
                     .data = Data(4, 3, 2024),
                     .pessoa = 200,
                     .numero = 10,
                     .emitente = "P",
                     .situacao = 99,
                     .itens = {{.produto = 10, .valorTotal = 100, .cfop = 5102}}});
    PisCofins(true, 1, 1, 10, "01", 100, 1.65, 7.6);
    Fx().Lancamento({.saida = true,
                     .chave = 2,
                     .data = Data(6, 3, 2024),
                     .dataEmissao = Data(2, 3, 2024),
                     .pessoa = 200,
                     .modelo = "01",
                     .especie = "NF",
                     .serie = "",
                     .numero = 11,
                     .emitente = "P",
                     .itens = {{.produto = 10, .valorTotal = 40, .cfop = 5102}}});
    PisCofins(true, 2, 1, 10, "01", 40, 1.65, 7.6);
    const auto linhas = RodarBlocoC();
    EXPECT_EQ(
        LinhasDoRegistro(linhas, "C100"),
        (std::vector<std::string>{"|C100|1|0|200|55|00|001|10||04032024|04032024|100,00||0,00|0,00|100,00|9|0,00|"
                                  "0,00|0,00|0,00|0,00|0,00|0,00|0,00|1,65|7,60|0,00|0,00|",
                                  "|C100|1|0|200|01|00|U|11||02032024|06032024|40,00||0,00|0,00|40,00|9|0,00|0,00|"
                                  "0,00|0,00|0,00|0,00|0,00|0,00|0,66|3,04|0,00|0,00|"}));
    EXPECT_EQ(LinhasDoRegistro(linhas, "C170").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCContribuicoes, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
