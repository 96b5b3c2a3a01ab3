// Blocks A (services) and D (transport) of the EFD Contribuições file: the process run by class name over a
// database, on both drivers, with the blocks' lines compared and the file's counts checked.
#include <map>
#include <string>
#include <vector>

#include "shell/core/Text.h"
#include "sped/efdcontribuicoes/tests/ContribuicoesTestSupport.h"

namespace kdox::teste {
namespace {

std::vector<std::string> LinhasDe(const std::vector<std::string>& linhas, const std::string& prefixo) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.rfind("|" + prefixo, 0) == 0)
            r.push_back(l);
    return r;
}

// Every 9900 against the lines, every X990 against its block, 9999 against the file.
void ConferirContagens(const std::vector<std::string>& linhas) {
    ASSERT_FALSE(linhas.empty());
    std::map<std::string, int> porReg, porBloco;
    for (const auto& l : linhas) {
        const auto c = ks::Split(l, '|');
        ASSERT_GE(c.size(), 3u) << l;
        ++porReg[c[1]];
        ++porBloco[c[1].substr(0, 1)];
    }
    for (const auto& l : linhas) {
        const auto c = ks::Split(l, '|');
        if (c[1] == "9900") {
            EXPECT_EQ(std::to_string(porReg[c[2]]), c[3]) << l;
        } else if (c[1].size() == 4 && c[1].substr(1) == "990" && c[1][0] != '9') {
            EXPECT_EQ(std::to_string(porBloco[c[1].substr(0, 1)]), c[2]) << l;
        } else if (c[1] == "9999") {
            EXPECT_EQ(std::to_string(linhas.size()), c[2]) << l;
        }
    }
}

class BlocosADContribuicoes : public ContribuicoesTeste {
protected:
    // Company 1 with establishment 1, the supplier 100, the foreign supplier 300, the customer 200 without a
    // registration, the service 10 (credit type of services taken, account 501) and the freight 20.
    void Cadastros() {
        Fx().Empresa();
        Fx().Pessoa({.codigo = 100, .nome = "FORNECEDOR", .cnpj = "44.555.666/0001-81"});
        Fx().Pessoa({.codigo = 200, .nome = "CLIENTE", .cnpj = ""});
        Fx().Produto({.codigo = 10, .referencia = "S.10", .descricao = "SERVICO", .tipo = 9, .contaContabil = 501});
        Fx().Produto({.codigo = 20, .referencia = "F.20", .descricao = "FRETE", .tipo = 9, .contaContabil = 502});
        Conn().Executar("update PRODUTO set TIPOCREDITO = '4.3.07.03' where CODIGOPRODUTO = 10");
        Conn().Executar("update PRODUTO set TIPOCREDITO = '14' where CODIGOPRODUTO = 20");
        for (int conta : {501, 502})
            Fx().Linha("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                                      {"CONTACTB", conta},
                                      {"TIPOCONTA", 2},
                                      {"CLASSIFCONTA", "4.1.01." + std::to_string(conta)},
                                      {"DESCRCONTA", "CUSTO " + std::to_string(conta)},
                                      {"DATAHORACADAST", Data(2, 1, 2024)}});
    }

    void PisCofins(bool saida, int64_t chave, int seq, int produto, const std::string& cst, double base, double aliqPis,
                   double aliqCofins) {
        const std::string lado = saida ? "SAI" : "ENT";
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
                                                    {"VALORPIS", Num(base * aliqPis / 100)},
                                                    {"VALORCOFINS", Num(base * aliqCofins / 100)}});
    }

    std::vector<std::string> RodarMarco(const std::string& estabs = "1",
                                        const std::map<std::string, std::string>& extras = {}) {
        auto painel = Painel(Data(1, 3, 2024), estabs);
        painel["pEscritLucroPresumido"] = "9";
        for (const auto& [alias, valor] : extras)
            painel[alias] = valor;
        Rodar(painel);
        if (!std::filesystem::exists(Saida() / Processo().NomeArquivoDownload))
            for (const auto& n : Arvore())
                ADD_FAILURE() << n;
        auto linhas = LinhasGeradas();
        ConferirContagens(linhas);
        return linhas;
    }
};

TEST_P(BlocosADContribuicoes, ServicosTomadosEPrestados) {
    Cadastros();
    // A service taken with ISS, credit at the basic rates, its import payment, text and process.
    Fx().Lancamento({.chave = 1,
                     .data = Data(5, 3, 2024),
                     .dataEmissao = Data(4, 3, 2024),
                     .pessoa = 100,
                     .modelo = "99",
                     .especie = "NFS",
                     .serie = "A",
                     .numero = 55,
                     .itens = {{.produto = 10, .valorTotal = 1000, .cfop = 1933},
                               {.produto = 10, .valorTotal = 200.5, .desconto = 0.5, .cfop = 1933}},
                     .cfops = {{.cfop = 1933,
                                .tipoImposto = 2,
                                .aliquota = 5,
                                .valorContabil = 1200.5,
                                .base = 1200.5,
                                .imposto = 60.03}}});
    PisCofins(false, 1, 1, 10, "50", 1000, 1.65, 7.6);
    PisCofins(false, 1, 2, 10, "50", 200, 1.65, 7.6);
    Fx().Linha("LCTOFISENTSPEDA120", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CHAVELCTOFISENT", 1},
                                      {"SEQ", 1},
                                      {"VLTOTSER", Num(1200.5)},
                                      {"VLBCPIS", Num(1200)},
                                      {"VLPISIMP", Num(19.8)},
                                      {"DTPAGPIS", Data(10, 3, 2024)},
                                      {"VLBCCOFINS", Num(1200)},
                                      {"VLCOFINSIMP", Num(91.2)},
                                      {"DTPAGCOFINS", Data(11, 3, 2024)},
                                      {"LOCEXESERV", "1"}});
    Fx().Linha("LCTOFISENTCOMPL", {{"CODIGOEMPRESA", 1},
                                   {"CODIGOESTAB", 1},
                                   {"CHAVELCTOFISENT", 1},
                                   {"SEQ", 1},
                                   {"CODOBS0450", "7"},
                                   {"COMPLOBS0450", "SERVICO IMPORTADO"}});
    Fx().Linha("SPEDFIS0450", {{"CODIGOEMPRESA", 1}, {"CODIGOINFCOMPL", 7}, {"DESCRINFCOMPL", "OBSERVACAO SETE"}});
    Fx().Linha("LCTOFISENTSPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISENT", 1}, {"SEQ", 1}, {"NUMPROC", "PROC123"}});
    Fx().Linha("PROCESREFERENC", {{"CODIGOEMPRESA", 1}, {"NUMPROCREF", "PROC123"}, {"INDPROCREF", 4}});
    // The first item's cost centre goes to COD_CCUS and 0600.
    Conn().Executar("update LCTOFISENTPRODUTO set CODIGOCENTROCUSTO = 5 where CHAVELCTOFISENT = 1 and SEQ = 1");
    Fx().Linha("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 5}, {"DESCRCENTROCUSTO", "OFICINA"}});
    // A service taken without items is outside the filter: no line at all.
    Fx().Lancamento({.chave = 2,
                     .data = Data(6, 3, 2024),
                     .pessoa = 100,
                     .modelo = "99",
                     .especie = "NFS",
                     .numero = 56,
                     .valorContabil = 10,
                     .cfops = {{.cfop = 1933, .tipoImposto = 2, .valorContabil = 10}}});
    // A service rendered to a customer without registration, with PIS/COFINS and payment on term written as 9.
    Fx().Lancamento({.saida = true,
                     .chave = 3,
                     .data = Data(20, 3, 2024),
                     .pessoa = 200,
                     .modelo = "99",
                     .especie = "NFS",
                     .serie = "1",
                     .numero = 7,
                     .emitente = "P",
                     .itens = {{.produto = 10, .valorTotal = 500, .cfop = 5933}},
                     .cfops = {{.cfop = 5933, .tipoImposto = 2, .valorContabil = 500, .base = 500, .imposto = 25}}});
    Conn().Executar("update LCTOFISSAI set INDPAGTO = '2', DATAPRESTACAOSERVICO = :d where CHAVELCTOFISSAI = 3",
                    {ks::Variant(Data(18, 3, 2024))});
    PisCofins(true, 3, 1, 10, "01", 500, 0.65, 3);
    Fx().Linha("LCTOFISSAIRETIDO", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"CHAVELCTOFISSAI", 3},
                                    {"VALORPIS", Num(3.25)},
                                    {"VALORCOFINS", Num(15)}});
    // A cancelled service rendered: only its identification.
    Fx().Lancamento({.saida = true,
                     .chave = 4,
                     .data = Data(21, 3, 2024),
                     .pessoa = 200,
                     .modelo = "99",
                     .especie = "NFS",
                     .serie = "1",
                     .numero = 8,
                     .emitente = "P",
                     .situacao = 2,
                     .cancelada = "1",
                     .itens = {{.produto = 10, .valorTotal = 90, .cfop = 5933}},
                     .cfops = {{.cfop = 5933, .tipoImposto = 2, .valorContabil = 90}}});
    PisCofins(true, 4, 1, 10, "01", 90, 0.65, 3);

    const auto linhas = RodarMarco("1", {{"pGerarCompReceitasPeriodo", "1"}});
    EXPECT_EQ(
        LinhasDe(linhas, "A"),
        (std::vector<std::string>{
            "|A001|0|", "|A010|11222333000181|",
            "|A100|0|1|100|00|A||55||04032024|05032024|1200,50||0,00|1200,00|19,80|1200,00|91,20|0,00|0,00|60,03|",
            "|A110|7|SERVICO IMPORTADO|", "|A111|PROC123|1|",
            "|A120|1200,50|1200,00|19,80|10032024|1200,00|91,20|11032024|1|",
            "|A170|1|S.10||1000,00|0,00|03|0|50|1000,00|1,6500|16,50|50|1000,00|7,6000|76,00|501|5|",
            "|A170|2|S.10||200,50|0,50|03|0|50|200,00|1,6500|3,30|50|200,00|7,6000|15,20|501||",
            "|A100|1|0||00|1||7||18032024|20032024|500,00|9|0,00|500,00|3,25|500,00|15,00|3,25|15,00|25,00|",
            "|A170|1|S.10||500,00|0,00|||01|500,00|0,6500|3,25|01|500,00|3,0000|15,00|501||",
            "|A100|1|0||02|1||8||||||||||||||", "|A990|12|"}));
    // The supplier is in 0150, the customer without registration is not; the service and its account in 0200 and
    // 0500, the text in 0450.
    EXPECT_EQ(LinhasDe(linhas, "0150").size(), 1u);
    EXPECT_EQ(LinhasDe(linhas, "0150|100|").size(), 1u);
    EXPECT_EQ(LinhasDe(linhas, "0200|S.10|").size(), 1u);
    EXPECT_EQ(LinhasDe(linhas, "0500|").size(), 1u);
    EXPECT_EQ(LinhasDe(linhas, "0450|7|").size(), 1u);
    EXPECT_EQ(LinhasDe(linhas, "0600|"), (std::vector<std::string>{"|0600|31032024|5|OFICINA|"}));
    // The revenue of block A in 0900: the item rendered with CST 01, not the credit items taken (CST 50).
    EXPECT_EQ(LinhasDe(linhas, "0900|"),
              (std::vector<std::string>{"|0900|500,00||0,00||0,00||0,00||0,00||0,00||500,00||"}));
}

TEST_P(BlocosADContribuicoes, FreteTomadoETransportePrestado) {
    Cadastros();
    // A CT-e taken, with its PIS and COFINS credit and process.
    Fx().Lancamento(
        {.chave = 10,
         .data = Data(6, 3, 2024),
         .dataEmissao = Data(5, 3, 2024),
         .pessoa = 100,
         .modelo = "57",
         .especie = "CTE",
         .serie = "1",
         .numero = 901,
         .chaveNfe = "35240344555666000181570010000009011000009019",
         .itens = {{.produto = 20, .valorTotal = 350, .cfop = 1353, .baseIcms = 350, .aliqIcms = 12, .icms = 42}}});
    Conn().Executar(
        "update LCTOFISENT set INDNATFRT = 2, TIPOCTE = 0, MODALIDADEFRETE = '1' where CHAVELCTOFISENT = 10");
    PisCofins(false, 10, 1, 20, "50", 350, 1.65, 7.6);
    Fx().Linha("LCTOFISENTSPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISENT", 10}, {"SEQ", 1}, {"NUMPROC", "P9"}});
    Fx().Linha("PROCESREFERENC", {{"CODIGOEMPRESA", 1}, {"NUMPROCREF", "P9"}, {"INDPROCREF", 5}});
    // A cancelled CT-e taken: its identification only, no details.
    Fx().Lancamento({.chave = 11,
                     .data = Data(7, 3, 2024),
                     .pessoa = 100,
                     .modelo = "57",
                     .especie = "CTE",
                     .serie = "1",
                     .numero = 902,
                     .situacao = 2,
                     .cancelada = "1",
                     .itens = {{.produto = 20, .valorTotal = 10, .cfop = 1353}}});
    PisCofins(false, 11, 1, 20, "50", 10, 1.65, 7.6);
    // Two CT-e issued on one day make one D200; their PIS and COFINS of one CST, rate and account sum into one line.
    for (int i = 0; i < 2; ++i) {
        Fx().Lancamento({.saida = true,
                         .chave = 20 + i,
                         .data = Data(21, 3, 2024),
                         .pessoa = 200,
                         .modelo = "57",
                         .especie = "CTE",
                         .serie = "1",
                         .numero = 77 + i,
                         .emitente = "P",
                         .itens = {{.produto = 20, .valorTotal = i ? 80.0 : 100.0, .cfop = 5353}}});
        PisCofins(true, 20 + i, 1, 20, "01", i ? 80 : 100, 1.65, 7.6);
    }
    Fx().Linha("LCTOFISSAISPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", 21}, {"SEQ", 1}, {"NUMPROC", "P7"}});

    // A telephone bill taken with credit: its subseries by its digits, and its two PIS/COFINS rows of one CST, rate
    // and account written one by one.
    Fx().Lancamento(
        {.chave = 30,
         .data = Data(10, 3, 2024),
         .dataEmissao = Data(9, 3, 2024),
         .pessoa = 100,
         .modelo = "22",
         .especie = "NFST",
         .serie = "U",
         .subserie = "A1",
         .numero = 4401,
         .itens = {{.produto = 20, .valorTotal = 120, .cfop = 1303, .baseIcms = 120, .aliqIcms = 25, .icms = 30}}});
    Fx().Linha("LCTOFISENTSPEDD500",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISENT", 30}, {"VALORTERCEIRO", Num(5)}});
    PisCofins(false, 30, 1, 20, "50", 120, 1.65, 7.6);
    PisCofins(false, 30, 2, 20, "50", 0, 1.65, 7.6);

    const auto linhas = RodarMarco();
    EXPECT_EQ(LinhasDe(linhas, "D"),
              (std::vector<std::string>{
                  "|D001|0|",
                  "|D010|11222333000181|",
                  "|D100|0|1|100|57|00|1||901|35240344555666000181570010000009011000009019|05032024|06032024|0||350,00|"
                  "0,00|1|350,00|350,00|42,00|0,00||502|",
                  "|D101|2|350,00|50|14|350,00|1,6500|5,78|502|",
                  "|D105|2|350,00|50|14|350,00|7,6000|26,60|502|",
                  // The origin 5 is written 3.
                  "|D111|P9|3|",
                  // Cancelled: no dates, amounts or details.
                  "|D100|0|1|100|57|02|||902||||||||9||||||502|",
                  "|D200|57|00|1||77|78|5353|21032024|180,00|0,00|",
                  "|D201|01|180,00|180,00|1,6500|2,97|502|",
                  "|D205|01|180,00|180,00|7,6000|13,68|502|",
                  "|D209|P7|0|",
                  "|D500|0|1|100|22|00|U|1|4401|09032024|10032024|120,00|0,00|120,00|0,00|5,00|0,00|120,00|30,00||1,98|"
                  "9,12|",
                  "|D501|50|120,00|14|120,00|1,6500|1,98|502|",
                  "|D501|50|0,00|14|0,00|1,6500|0,00|502|",
                  "|D505|50|120,00|14|120,00|7,6000|9,12|502|",
                  "|D505|50|0,00|14|0,00|7,6000|0,00|502|",
                  "|D990|17|",
              }));
    EXPECT_EQ(LinhasDe(linhas, "0150|100|").size(), 1u);
    EXPECT_EQ(LinhasDe(linhas, "0500|").size(), 1u);
}

TEST_P(BlocosADContribuicoes, ComunicacaoPrestadaConsolidadaPorMes) {
    Cadastros();
    Fx().Produto({.codigo = 30, .referencia = "T.30", .descricao = "TELEFONIA", .tipo = 9, .contaContabil = 501});
    // Two bills of one model, municipality, series and revenue indicator make one D600 (QTD_CONS 2); a bill of the
    // indicator 2 another (IND_REC 7). The PIS of one class, CST, rate and account is recomputed from the summed
    // base: 2 x 10,10 at 1,65% gives 0,33, where the rows' own values would sum 0,34.
    const struct {
        int64_t chave;
        int dia;
        int64_t numero;
        const char* indReceita;
    } contas[] = {{40, 3, 1001, "0"}, {41, 9, 1002, "0"}, {42, 12, 1003, "2"}};
    for (const auto& c : contas) {
        Fx().Lancamento(
            {.saida = true,
             .chave = c.chave,
             .data = Data(c.dia, 3, 2024),
             .pessoa = 100,
             .modelo = "22",
             .especie = "NFST",
             .serie = "U",
             .numero = c.numero,
             .emitente = "P",
             .itens = {
                 {.produto = 30, .valorTotal = 10.10, .cfop = 5303, .baseIcms = 10.10, .aliqIcms = 25, .icms = 2.53}}});
        Fx().Linha("LCTOFISSAIPRODUTOSPEDD510", {{"CODIGOEMPRESA", 1},
                                                 {"CODIGOESTAB", 1},
                                                 {"CHAVELCTOFISSAI", c.chave},
                                                 {"SEQ", 1},
                                                 {"CODIGOCLASS", "0101"},
                                                 {"INDRECEITA", c.indReceita}});
        Fx().Linha("LCTOFISSAIPISCOFINS", {{"CODIGOEMPRESA", 1},
                                           {"CODIGOESTAB", 1},
                                           {"CHAVELCTOFISSAI", c.chave},
                                           {"SEQ", 1},
                                           {"CODIGOPRODUTO", 30},
                                           {"CDSITUATRIBUTPIS", "01"},
                                           {"CDSITUATRIBUTCOFINS", "01"},
                                           {"BASECALCULOPISCOFINS", Num(10.10)},
                                           {"ALIQPIS", Num(1.65, 4)},
                                           {"ALIQCOFINS", Num(7.6, 4)},
                                           {"VALORPIS", Num(0.17)},
                                           {"VALORCOFINS", Num(0.77)}});
    }
    Fx().Linha("LCTOFISSAISPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", 41}, {"SEQ", 1}, {"NUMPROC", "P6"}});

    const auto linhas = RodarMarco();
    EXPECT_EQ(LinhasDe(linhas, "D6"),
              (std::vector<std::string>{
                  "|D600|22|3550308|U||0|2|03032024|09032024|20,20|0,00|20,20|0,00|0,00|0,00|20,20|5,06|0,34|1,54|",
                  "|D601|0101|20,20|0,00|01|20,20|1,6500|0,33|501|",
                  "|D605|0101|20,20|0,00|01|20,20|7,6000|1,54|501|",
                  "|D609|P6|0|",
                  "|D600|22|3550308|U||7|1|12032024|12032024|10,10|0,00|10,10|0,00|0,00|0,00|10,10|2,53|0,17|0,77|",
                  "|D601|0101|10,10|0,00|01|10,10|1,6500|0,17|501|",
                  "|D605|0101|10,10|0,00|01|10,10|7,6000|0,77|501|",
              }));
}

TEST_P(BlocosADContribuicoes, BilhetesDePassagemEResumosDoECF) {
    Cadastros();
    // Two tickets of one day and CFOP make one D300; the second one's process follows it (D309), not handed to
    // Bloco 1.
    for (int i = 0; i < 2; ++i) {
        Fx().Lancamento({.saida = true,
                         .chave = 50 + i,
                         .data = Data(14, 3, 2024),
                         .pessoa = 200,
                         .modelo = "13",
                         .especie = "BP",
                         .serie = "1",
                         .numero = 5 + i,
                         .emitente = "P",
                         .itens = {{.produto = 20, .valorTotal = 40, .cfop = 5357}}});
        PisCofins(true, 50 + i, 1, 20, "01", 40, 0.65, 3);
    }
    Fx().Linha("LCTOFISSAISPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", 51}, {"SEQ", 1}, {"NUMPROC", "P3"}});
    // A ticket printer's reduction: its coupons' PIS and COFINS on value, and on quantity (CST 03, revenue type 10).
    Fx().Linha("IMPRESSORAFISCAL", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"CODIGOIMPRESSORAFISCAL", 1},
                                    {"CDMODELO", "2E"},
                                    {"DESCRIMPRESSORAFISCAL", "ECF BILHETE"},
                                    {"NUMEROSERIE", "BE0001"}});
    Fx().Linha("LCTOFISSAIREDUCAOZ", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CODIGOREDUCAOZ", 9},
                                      {"CODIGOIMPRESSORAFISCAL", 1},
                                      {"DATALCTOFIS", Data(15, 3, 2024)},
                                      {"CONTADORREINICIOOPERACAO", 2},
                                      {"CONTADORREDUCAOZ", 310},
                                      {"CUPOMFINAL", 4520},
                                      {"TOTALGERAL", Num(150000)},
                                      {"TOTALBRUTO", Num(1080.5)}});
    Fx().Lancamento({.saida = true,
                     .chave = 60,
                     .data = Data(15, 3, 2024),
                     .pessoa = std::nullopt,
                     .modelo = "2E",
                     .especie = "CF",
                     .numero = 4520,
                     .emitente = "P",
                     .itens = {{.produto = 20, .valorTotal = 980.5, .cfop = 5357},
                               {.produto = 20, .valorTotal = 100, .cfop = 5357}}});
    Conn().Executar("update LCTOFISSAI set CODIGOREDUCAOZ = 9 where CHAVELCTOFISSAI = 60");
    PisCofins(true, 60, 1, 20, "01", 980.5, 0.65, 3);
    Fx().Linha("LCTOFISSAIPISCOFINS", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"CHAVELCTOFISSAI", 60},
                                       {"SEQ", 2},
                                       {"CODIGOPRODUTO", 20},
                                       {"CDSITUATRIBUTPIS", "03"},
                                       {"CDSITUATRIBUTCOFINS", "03"},
                                       {"ALIQPIS", Num(0.1, 4)},
                                       {"ALIQCOFINS", Num(0.5, 4)},
                                       {"VALORPIS", Num(2.5)},
                                       {"VALORCOFINS", Num(12.5)},
                                       {"QUANTIDADE", Num(25, 6)}});

    const auto linhas = RodarMarco();
    EXPECT_EQ(LinhasDe(linhas, "D3"),
              (std::vector<std::string>{
                  "|D300|13|1||5|6|5357|14032024|80,00|0,00|01|80,00|0,6500|0,52|01|80,00|3,0000|2,40|502|",
                  "|D309|P3|0|",
                  "|D350|2E|ECF BILHETE|BE0001|15032024|2|310|4520|150000,00|1080,50|01|980,50|0,65|||6,37|01|980,50|"
                  "3,00|||29,42|502|",
                  "|D350|2E|ECF BILHETE|BE0001|15032024|2|310|4520|150000,00|1080,50|03|||25,00|0,10|2,50|03|||25,00|"
                  "0,50|12,50|502|",
              }));
    EXPECT_TRUE(LinhasDe(linhas, "1010|").empty());
}

TEST_P(BlocosADContribuicoes, ServicosAgrupadosPorDocumentoEEstabelecimento) {
    Cadastros();
    Fx().Empresa({.estab = 2, .nome = "FILIAL", .apelido = "FILIAL", .cnpj = "11.222.333/0002-62", .contador = 0});
    Fx().Produto({.codigo = 11, .referencia = "S.11", .descricao = "SERVICO ONZE", .tipo = 9});
    Conn().Executar("update PRODUTO set TIPOCREDITO = '4.3.07.00' where CODIGOPRODUTO = 11");
    // The first establishment has no service: no A010 of its own; the branch's lines follow.
    const auto servico = [&](int64_t chave, const std::string& especie, std::vector<TItemEFD> itens) {
        double total = 0;
        for (const auto& i : itens)
            total += i.valorTotal;
        Fx().Lancamento({.estab = 2,
                         .chave = chave,
                         .data = Data(8, 3, 2024),
                         .pessoa = 100,
                         .modelo = "99",
                         .especie = especie,
                         .serie = "A",
                         .numero = 300,
                         .itens = itens,
                         .cfops = {{.cfop = 1933, .tipoImposto = 2, .valorContabil = total}}});
        int seq = 1;
        for (const auto& i : itens)
            Fx().Linha("LCTOFISENTPISCOFINS", {{"CODIGOEMPRESA", 1},
                                               {"CODIGOESTAB", 2},
                                               {"CHAVELCTOFISENT", chave},
                                               {"SEQ", seq++},
                                               {"CODIGOPRODUTO", i.produto},
                                               {"CDSITUATRIBUTPIS", "70"},
                                               {"CDSITUATRIBUTCOFINS", "70"}});
    };
    // One document booked as two entries (one key): one A100 summing both, its items numbered on; the same
    // document with the kind in lower case is another one, its items numbered from 1 again.
    servico(70, "NFS",
            {{.produto = 10, .valorTotal = 100, .cfop = 1933}, {.produto = 11, .valorTotal = 0.25, .cfop = 1933}});
    servico(71, "NFS", {{.produto = 10, .valorTotal = 0.05, .cfop = 1933}});
    servico(72, "nfs", {{.produto = 11, .valorTotal = 7, .cfop = 1933}});
    // The 4.3.07.00 type is the group's heading: no nature of the credit base.
    const auto linhas = RodarMarco("1;2");
    EXPECT_EQ(LinhasDe(linhas, "A"),
              (std::vector<std::string>{
                  "|A001|0|",
                  "|A010|11222333000262|",
                  "|A100|0|1|100|00|A||300||08032024|08032024|100,30||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                  "|A170|1|S.10||100,00|0,00|03|0|70|0,00|0,0000|0,00|70|0,00|0,0000|0,00|501||",
                  "|A170|2|S.11||0,25|0,00||0|70|0,00|0,0000|0,00|70|0,00|0,0000|0,00|||",
                  "|A170|3|S.10||0,05|0,00|03|0|70|0,00|0,0000|0,00|70|0,00|0,0000|0,00|501||",
                  "|A100|0|1|100|00|A||300||08032024|08032024|7,00||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                  "|A170|1|S.11||7,00|0,00||0|70|0,00|0,0000|0,00|70|0,00|0,0000|0,00|||",
                  "|A990|9|",
              }));
    // Both establishments are in Bloco 0: the first one although it has no service.
    EXPECT_EQ(LinhasDe(linhas, "0140|").size(), 2u);
}

TEST_P(BlocosADContribuicoes, AliquotasComDuasCasasAte2022) {
    Cadastros();
    Fx().Lancamento({.chave = 1,
                     .data = Data(5, 12, 2022),
                     .pessoa = 100,
                     .modelo = "99",
                     .especie = "NFS",
                     .numero = 9,
                     .itens = {{.produto = 10, .valorTotal = 100, .cfop = 1933}},
                     .cfops = {{.cfop = 1933, .tipoImposto = 2, .valorContabil = 100}}});
    PisCofins(false, 1, 1, 10, "50", 100, 1.65, 7.6);
    auto painel = Painel(Data(1, 12, 2022));
    painel["pEscritLucroPresumido"] = "9";
    Rodar(painel);
    const auto linhas = LinhasGeradas();
    ConferirContagens(linhas);
    EXPECT_EQ(
        LinhasDe(linhas, "A170"),
        (std::vector<std::string>{"|A170|1|S.10||100,00|0,00|03|0|50|100,00|1,65|1,65|50|100,00|7,60|7,60|501||"}));
}

TEST_P(BlocosADContribuicoes, EscrituracaoSemDetalheDeixaOsBlocosVazios) {
    Cadastros();
    Fx().Lancamento({.chave = 1,
                     .data = Data(5, 3, 2024),
                     .pessoa = 100,
                     .modelo = "99",
                     .especie = "NFS",
                     .numero = 9,
                     .itens = {{.produto = 10, .valorTotal = 100, .cfop = 1933}},
                     .cfops = {{.cfop = 1933, .tipoImposto = 2, .valorContabil = 100}}});
    Fx().Lancamento({.chave = 2,
                     .data = Data(6, 3, 2024),
                     .pessoa = 100,
                     .modelo = "57",
                     .especie = "CTE",
                     .numero = 10,
                     .itens = {{.produto = 20, .valorTotal = 50, .cfop = 1353}}});
    // Without the detailed bookkeeping indicator the blocks of documents are framed empty (the panel's rule would
    // turn the "Não" into "9" for this company, which has no EFD option).
    Rodar(Painel(Data(1, 3, 2024)), ManterEscrituracaoNao);
    const auto linhas = LinhasGeradas();
    ConferirContagens(linhas);
    EXPECT_EQ(LinhasDe(linhas, "A"), (std::vector<std::string>{"|A001|1|", "|A990|2|"}));
    EXPECT_EQ(LinhasDe(linhas, "D"), (std::vector<std::string>{"|D001|1|", "|D990|2|"}));
    EXPECT_TRUE(LinhasDe(linhas, "0150|").empty());
}

TEST_P(BlocosADContribuicoes, TransportePrestadoPorConsolidacao) {
    Cadastros();
    const struct {
        int64_t chave;
        int dia;
        int64_t numero;
        int cfop;
        int situacao;
        double base, aliqPis;
    } ctes[] = {
        {80, 21, 10, 5353, 0, 100, 1.65}, // with the next one: one D200, a D201 per PIS rate, one D205
        {81, 21, 11, 5353, 0, 60, 0.65},  //
        {82, 21, 12, 6353, 0, 40, 1.65},  // another CFOP: its own D200 and details
        {83, 21, 13, 5353, 2, 30, 1.65},  // cancelled: a D200 without details
        {84, 22, 20, 5353, 99, 20, 1.65}, // the books' regular situation 99, on the next day (details reloaded)
    };
    for (const auto& c : ctes) {
        Fx().Lancamento({.saida = true,
                         .chave = c.chave,
                         .data = Data(c.dia, 3, 2024),
                         .pessoa = 200,
                         .modelo = "57",
                         .especie = "CTE",
                         .serie = "1",
                         .numero = c.numero,
                         .emitente = "P",
                         .situacao = c.situacao,
                         .itens = {{.produto = 20, .valorTotal = c.base, .cfop = c.cfop}}});
        PisCofins(true, c.chave, 1, 20, "01", c.base, c.aliqPis, 7.6);
    }
    const auto linhas = RodarMarco();
    EXPECT_EQ(LinhasDe(linhas, "D2"), (std::vector<std::string>{
                                          "|D200|57|00|1||10|11|5353|21032024|160,00|0,00|",
                                          "|D201|01|60,00|60,00|0,6500|0,39|502|",
                                          "|D201|01|100,00|100,00|1,6500|1,65|502|",
                                          "|D205|01|160,00|160,00|7,6000|12,16|502|",
                                          "|D200|57|00|1||12|12|6353|21032024|40,00|0,00|",
                                          "|D201|01|40,00|40,00|1,6500|0,66|502|",
                                          "|D205|01|40,00|40,00|7,6000|3,04|502|",
                                          "|D200|57|02|1||13|13|5353|21032024|30,00|0,00|",
                                          "|D200|57|00|1||20|20|5353|22032024|20,00|0,00|",
                                          "|D201|01|20,00|20,00|1,6500|0,33|502|",
                                          "|D205|01|20,00|20,00|7,6000|1,52|502|",
                                      }));
}

TEST_P(BlocosADContribuicoes, FreteTomadoEmVariasLinhasComplementar) {
    Cadastros();
    // A complementary CT-e (type 1) booked as two entries of one key: one D100 whose amounts are the sums, texts of
    // the last entry, and the referenced key written; both entries' credit lines follow it.
    for (int i = 0; i < 2; ++i) {
        Fx().Lancamento({.chave = 90 + i,
                         .data = Data(12, 3, 2024),
                         .pessoa = 100,
                         .modelo = "57",
                         .especie = "CTE",
                         .serie = "2",
                         .numero = 555,
                         .situacao = 99,
                         .itens = {{.produto = 20, .valorTotal = i ? 0.7 : 10.1, .cfop = 1353}}});
        PisCofins(false, 90 + i, 1, 20, "50", i ? 0.7 : 10.1, 1.65, 7.6);
    }
    Conn().Executar("update LCTOFISENT set TIPOCTE = 1, CHAVENFEENTREF = 'CTe 3524-0344' where CHAVELCTOFISENT = 91");
    const auto linhas = RodarMarco();
    EXPECT_EQ(LinhasDe(linhas, "D1"),
              (std::vector<std::string>{
                  "|D100|0|1|100|57|00|2||555||12032024|12032024|1|35240344|10,80|0,00|9|10,80|0,00|0,00|0,00||502|",
                  "|D101||10,10|50|14|10,10|1,6500|0,17|502|",
                  "|D101||0,70|50|14|0,70|1,6500|0,01|502|",
                  "|D105||10,10|50|14|10,10|7,6000|0,77|502|",
                  "|D105||0,70|50|14|0,70|7,6000|0,05|502|",
              }));
}

TEST_P(BlocosADContribuicoes, IndicadorDeReceitaEExclusaoDaBaseNaComunicacaoPrestada) {
    Cadastros();
    // One bill per revenue indicator of the books; each one item of 100 with a discount of 5 and a base of 80.
    const std::vector<std::pair<std::string, std::string>> indicadores = {
        {"0", "0"}, {"1", "1"}, {"2", "7"}, {"3", "3"}, {"4", "7"}, {"5", "8"}, {"6", ""}, {"9", "8"}};
    int64_t chave = 100;
    for (const auto& indicador : indicadores) {
        Fx().Lancamento({.saida = true,
                         .chave = chave,
                         .data = Data(4, 3, 2024),
                         .pessoa = 100,
                         .modelo = "21",
                         .especie = "NFSC",
                         .serie = "U",
                         .numero = chave,
                         .emitente = "P",
                         .itens = {{.produto = 20, .valorTotal = 100, .desconto = 5, .cfop = 5303}}});
        Fx().Linha("LCTOFISSAIPRODUTOSPEDD510", {{"CODIGOEMPRESA", 1},
                                                 {"CODIGOESTAB", 1},
                                                 {"CHAVELCTOFISSAI", chave},
                                                 {"SEQ", 1},
                                                 {"CODIGOCLASS", "0201"},
                                                 {"INDRECEITA", indicador.first}});
        PisCofins(true, chave, 1, 20, "01", 80, 0.65, 3);
        ++chave;
    }
    for (const std::string informar : {"0", "1"}) {
        SCOPED_TRACE("pInformarExclBCDetPisCofins " + informar);
        const auto linhas = RodarMarco("1", {{"pInformarExclBCDetPisCofins", informar}});
        std::vector<std::string> indRec, descontos;
        for (const auto& l : LinhasDe(linhas, "D600|"))
            indRec.push_back(ks::Split(l, '|')[6]);
        for (const auto& l : LinhasDe(linhas, "D601|"))
            descontos.push_back(ks::Split(l, '|')[4]);
        std::vector<std::string> esperado;
        for (const auto& i : indicadores)
            esperado.push_back(i.second);
        EXPECT_EQ(indRec, esperado);
        // The discount of the rows, or, excluding from the base, the item's value less its base.
        EXPECT_EQ(descontos, std::vector<std::string>(indicadores.size(), informar == "1" ? "20,00" : "5,00"));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocosADContribuicoes, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
