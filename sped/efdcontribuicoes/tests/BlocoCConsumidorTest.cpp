// Block C of the EFD Contribuições file, the groups after the documents: SAT coupons (C860 to C890) and utility
// bills (C500 to C509). The process runs by class name over a database on both drivers; the block's lines are
// compared and the file's counts checked.
#include <map>
#include <string>
#include <vector>

#include "shell/core/Text.h"
#include "sped/efdcontribuicoes/tests/ContribuicoesTestSupport.h"

namespace kdox::teste {
namespace {

// The lines whose REG begins with `prefixo`, in file order.
std::vector<std::string> Linhas(const std::vector<std::string>& linhas, const std::string& prefixo) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.rfind("|" + prefixo, 0) == 0)
            r.push_back(l);
    return r;
}

// C990 and every 9900 against the lines written, 9999 against the file.
void ConferirTotais(const std::vector<std::string>& linhas) {
    std::map<std::string, int> porReg;
    int blocoC = 0;
    for (const auto& l : linhas) {
        const auto c = ks::Split(l, '|');
        ASSERT_GE(c.size(), 3u) << l;
        ++porReg[c[1]];
        blocoC += c[1][0] == 'C';
    }
    for (const auto& l : linhas) {
        const auto c = ks::Split(l, '|');
        if (c[1] == "9900") {
            EXPECT_EQ(c[3], std::to_string(porReg[c[2]])) << l;
        } else if (c[1] == "C990") {
            EXPECT_EQ(c[2], std::to_string(blocoC)) << l;
        } else if (c[1] == "9999") {
            EXPECT_EQ(c[2], std::to_string(linhas.size())) << l;
        }
    }
    EXPECT_EQ(static_cast<int>(Linhas(linhas, "9900|").size()), static_cast<int>(porReg.size()));
}

class BlocoCConsumidor : public ContribuicoesTeste {
protected:
    void Cadastros() {
        Fx().Empresa();
        Fx().Pessoa({.codigo = 100, .nome = "CONCESSIONARIA", .cnpj = "44.555.666/0001-81"});
        Fx().Produto({.codigo = 10, .referencia = "P.10", .contaContabil = 501});
        Fx().Produto({.codigo = 20, .referencia = "P.20", .descricao = "BEBIDA"});
        Fx().Cfop(5102, "VENDA");
        Fx().Cfop(5405, "VENDA ST");
        Fx().Cfop(1253, "ENERGIA");
    }

    // The PIS/COFINS row of item `seq` of an entry (rates in percent; by quantity when `quantidade` is given with
    // CST 03).
    void PisCofins(bool saida, int64_t chave, int seq, int produto, const std::string& cst, double base, double aliqPis,
                   double aliqCofins, double quantidade = 0, std::optional<double> receita = std::nullopt) {
        const std::string lado = saida ? "SAI" : "ENT";
        const bool porQuantidade = quantidade > 0 && cst == "03";
        Fx().Linha("LCTOFIS" + lado + "PISCOFINS",
                   {{"CODIGOEMPRESA", 1},
                    {"CODIGOESTAB", 1},
                    {"CHAVELCTOFIS" + lado, chave},
                    {"SEQ", seq},
                    {"CODIGOPRODUTO", produto},
                    {"CDSITUATRIBUTPIS", cst},
                    {"CDSITUATRIBUTCOFINS", cst},
                    {"BASECALCULOPISCOFINS", Num(base)},
                    {"ALIQPIS", Num(aliqPis, 4)},
                    {"ALIQCOFINS", Num(aliqCofins, 4)},
                    {"VALORPIS", Num(porQuantidade ? quantidade * aliqPis : base * aliqPis / 100)},
                    {"VALORCOFINS", Num(porQuantidade ? quantidade * aliqCofins : base * aliqCofins / 100)},
                    {"QUANTIDADE", Num(quantidade, 6)},
                    {"RECEITAPISCOFINS", receita ? Num(*receita) : ks::Variant()}});
    }

    // A run of the detailed bookkeeping of the month starting on `inicio`; the file's lines, counts checked.
    std::vector<std::string> RodarBlocoC(ks::TDateTime inicio, std::map<std::string, std::string> extras = {}) {
        auto painel = Painel(inicio);
        painel["pEscritLucroPresumido"] = "9";
        painel["pIndEscri"] = "1";
        for (const auto& [alias, valor] : extras)
            painel[alias] = valor;
        Rodar(painel);
        if (!std::filesystem::exists(Saida() / Processo().NomeArquivoDownload))
            for (const auto& n : Arvore())
                ADD_FAILURE() << n;
        auto linhas = LinhasGeradas();
        ConferirTotais(linhas);
        return linhas;
    }
};

TEST_P(BlocoCConsumidor, CuponsSATPorEquipamentoEDia) {
    Cadastros();
    Fx().Linha("EQUIPAMENTOSAT",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOSAT", 1}, {"NUMEROSERIESAT", "900001234"}});
    struct Cupom {
        int64_t chave, numero;
        ks::TDateTime data;
        std::vector<TItemEFD> itens;
    } cupons[] = {
        {1, 10, Data(4, 3, 2024), {{.produto = 10, .valorTotal = 100, .desconto = 5, .cfop = 5102}}},
        {2,
         11,
         Data(4, 3, 2024),
         {{.produto = 10, .valorTotal = 50, .cfop = 5102},
          {.produto = 20, .quantidade = 6, .valorTotal = 60, .cfop = 5405}}},
        {3, 12, Data(5, 3, 2024), {{.produto = 10, .valorTotal = 30, .cfop = 5102}}},
    };
    for (const auto& c : cupons) {
        Fx().Lancamento({.saida = true,
                         .chave = c.chave,
                         .data = c.data,
                         .pessoa = std::nullopt,
                         .modelo = "59",
                         .especie = "CFE",
                         .numero = c.numero,
                         .emitente = "P",
                         .itens = c.itens});
        Conn().Executar("update LCTOFISSAI set CODIGOSAT = 1 where CHAVELCTOFISSAI = :pChave", {c.chave});
    }
    // Revenue above the base on the first coupon: with the exclusion reported, VL_DESC is the difference.
    PisCofins(true, 1, 1, 10, "01", 80, 1.65, 7.6, 0, 100);
    PisCofins(true, 2, 1, 10, "01", 50, 1.65, 7.6);
    PisCofins(true, 2, 2, 20, "03", 0, 0.1, 0.5, 6);
    PisCofins(true, 3, 1, 10, "01", 30, 1.65, 7.6);
    Fx().Linha("PRODUTOPROCESREFERENC",
               {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 20}, {"NUMPROCREF", "PROC123"}, {"INDPROCREF", 1}});

    const auto linhas =
        RodarBlocoC(Data(1, 3, 2024), {{"pInformarExclBCDetPisCofins", "1"}, {"pGerarCompReceitasPeriodo", "1"}});
    EXPECT_EQ(Linhas(linhas, "C"), (std::vector<std::string>{
                                       "|C001|0|",
                                       "|C010|11222333000181|1|",
                                       "|C860|59|900001234|04032024|10|11|",
                                       // The two items of P.10 of the day in one line.
                                       "|C870|P.10|5102|150,00|20,00|01|130,00|1,6500|2,15|01|130,00|7,6000|9,88|501|",
                                       "|C880|P.20|5405|60,00|0,00|03|6,000|0,1000|0,60|03|6,000|0,5000|3,00||",
                                       "|C890|PROC123|1|",
                                       "|C860|59|900001234|05032024|12|12|",
                                       "|C870|P.10|5102|30,00|0,00|01|30,00|1,6500|0,50|01|30,00|7,6000|2,28|501|",
                                       "|C990|9|",
                                   }));
    // The items reach Bloco 0; the process of C890 is not reported in Bloco 1.
    EXPECT_EQ(Linhas(linhas, "0200|").size(), 2u);
    // Every item's value counts in block C's revenue (CSTs 01 and 03 count).
    const auto r0900 = Linhas(linhas, "0900|");
    ASSERT_EQ(r0900.size(), 1u);
    EXPECT_EQ(ks::Split(r0900[0], '|')[4], "240,00");
    EXPECT_TRUE(Linhas(linhas, "1010|").empty());
}

TEST_P(BlocoCConsumidor, ContasDeConsumoComCreditoPorVersaoDoLeiaute) {
    Cadastros();
    Conn().Executar("update PRODUTO set TIPOCREDITO = '4' where CODIGOPRODUTO = 10");
    Fx().Linha("SPEDFIS0450", {{"CODIGOEMPRESA", 1}, {"CODIGOINFCOMPL", 7}, {"DESCRINFCOMPL", "CONTA DE ENERGIA"}});
    struct Conta {
        int64_t chave;
        ks::TDateTime data;
        std::string modelo, subserie;
        int64_t numero;
        int situacao;
        std::vector<std::string> csts;
    };
    const auto lancar = [&](const Conta& c) {
        std::vector<TItemEFD> itens;
        for (size_t i = 0; i < c.csts.size(); ++i)
            itens.push_back(
                {.produto = i == 0 ? 10 : 20, .valorTotal = 100.0 * static_cast<double>(i + 1), .cfop = 1253});
        Fx().Lancamento({.chave = c.chave,
                         .data = c.data,
                         .modelo = c.modelo,
                         .especie = "NFEE",
                         .serie = "U",
                         .subserie = c.subserie,
                         .numero = c.numero,
                         .chaveNfe = "3524034455566600018166001000000" + std::to_string(c.numero) + "1000000000",
                         .situacao = c.situacao,
                         .itens = itens});
        for (size_t i = 0; i < c.csts.size(); ++i)
            PisCofins(false, c.chave, static_cast<int>(i + 1), i == 0 ? 10 : 20, c.csts[i],
                      100.0 * static_cast<double>(i + 1), 1.65, 7.6);
    };
    // Two bills of the same day (one cancelled-then-regularised, situation 99; one with a line without credit), one
    // of the next day, and one without credit at all.
    lancar({11, Data(5, 3, 2024), "06", "AB", 500, 99, {"50"}});
    lancar({12, Data(5, 3, 2024), "06", "2", 501, 0, {"50", "70"}});
    lancar({13, Data(6, 3, 2024), "28", "", 10, 0, {"53"}});
    lancar({14, Data(7, 3, 2024), "06", "", 11, 0, {"70"}});
    Fx().Linha("LCTOFISENTCOMPL",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISENT", 11}, {"SEQ", 1}, {"CODOBS0450", "7"}});
    Fx().Linha("LCTOFISENTSPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISENT", 12}, {"SEQ", 1}, {"NUMPROC", "P777"}});
    Fx().Linha("LCTOFISENTSPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISENT", 13}, {"SEQ", 1}, {"NUMPROC", "P888"}});
    Fx().Linha("PROCESREFERENC", {{"CODIGOEMPRESA", 1}, {"NUMPROCREF", "P888"}, {"INDPROCREF", 1}});

    const auto linhas = RodarBlocoC(Data(1, 3, 2024));
    EXPECT_EQ(Linhas(linhas, "C"), (std::vector<std::string>{
                                       "|C001|0|",
                                       "|C010|11222333000181|1|",
                                       // Situation 99 is written 00; a sub-series that is not a number is left empty;
                                       // from 2020 the access key closes the line.
                                       "|C500|100|06|00|U||500|05032024|05032024|100,00|0,00|7|1,65|7,60|"
                                       "35240344555666000181660010000005001000000000|",
                                       "|C501|50|100,00|04|100,00|1,6500|1,65|501|",
                                       "|C505|50|100,00|04|100,00|7,6000|7,60|501|",
                                       // Only the line with credit; the document's PIS and COFINS are its whole.
                                       "|C500|100|06|00|U|2|501|05032024|05032024|300,00|0,00||4,95|22,80|"
                                       "35240344555666000181660010000005011000000000|",
                                       "|C501|50|100,00|04|100,00|1,6500|1,65|501|",
                                       "|C505|50|100,00|04|100,00|7,6000|7,60|501|",
                                       // A process without its origin is written with the field's fill, "1".
                                       "|C509|P777|1|",
                                       "|C500|100|28|00|U||10|06032024|06032024|100,00|0,00||1,65|7,60|"
                                       "3524034455566600018166001000000101000000000|",
                                       "|C501|53|100,00|04|100,00|1,6500|1,65|501|",
                                       "|C505|53|100,00|04|100,00|7,6000|7,60|501|",
                                       "|C509|P888|1|",
                                       "|C990|14|",
                                   }));
    EXPECT_EQ(Linhas(linhas, "0450|"), (std::vector<std::string>{"|0450|7|CONTA DE ENERGIA|"}));
    EXPECT_EQ(Linhas(linhas, "0150|").size(), 1u);

    // Before 2020 the layout has no access key.
    lancar({21, Data(5, 3, 2019), "06", "", 900, 0, {"50"}});
    const auto em2019 = Linhas(RodarBlocoC(Data(1, 3, 2019)), "C500|");
    ASSERT_EQ(em2019.size(), 1u);
    EXPECT_EQ(em2019[0], "|C500|100|06|00|U||900|05032019|05032019|100,00|0,00||1,65|7,60|");
}

// The same ECF coupons reported printer by printer (C400, IndApuracao 2) or consolidated by model (C490, 1).
TEST_P(BlocoCConsumidor, CuponsDeImpressoraFiscalIndividualizadosOuConsolidados) {
    Cadastros();
    for (const auto& [codigo, serie] :
         std::vector<std::pair<int, std::string>>{{1, "BE0123456789012345678"}, {2, "BE2"}, {3, "BE3-SEM-REDUCAO"}})
        Fx().Linha("IMPRESSORAFISCAL", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"CODIGOIMPRESSORAFISCAL", codigo},
                                        {"CDMODELO", "2D"},
                                        {"DESCRIMPRESSORAFISCAL", "ECF-IF"},
                                        {"NUMEROSERIE", serie},
                                        {"NRCAIXA", codigo}});
    struct Reducao {
        int codigo, impressora;
        ks::TDateTime data;
    } reducoes[] = {{101, 1, Data(4, 3, 2024)}, {102, 1, Data(5, 3, 2024)}, {201, 2, Data(4, 3, 2024)}};
    for (const auto& r : reducoes)
        Fx().Linha("LCTOFISSAIREDUCAOZ", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CODIGOREDUCAOZ", r.codigo},
                                          {"CODIGOIMPRESSORAFISCAL", r.impressora},
                                          {"DATALCTOFIS", r.data},
                                          {"CONTADORREINICIOOPERACAO", 3},
                                          {"CONTADORREDUCAOZ", r.codigo},
                                          {"CUPOMFINAL", r.codigo * 10},
                                          {"TOTALGERAL", Num(5000 + r.codigo)},
                                          {"TOTALBRUTO", Num(r.codigo)}});
    struct Cupom {
        int64_t chave;
        int reducao;
        ks::TDateTime data;
        std::vector<TItemEFD> itens;
    } cupons[] = {
        {31,
         101,
         Data(4, 3, 2024),
         {{.produto = 10, .valorTotal = 100, .cfop = 5102},
          {.produto = 20, .quantidade = 0, .valorTotal = 10, .cfop = 5405}}},
        {32, 102, Data(5, 3, 2024), {{.produto = 10, .valorTotal = 50, .cfop = 5102}}},
        {33, 201, Data(4, 3, 2024), {{.produto = 10, .valorTotal = 70, .cfop = 5102}}},
    };
    for (const auto& c : cupons) {
        Fx().Lancamento({.saida = true,
                         .chave = c.chave,
                         .data = c.data,
                         .pessoa = std::nullopt,
                         .modelo = "2D",
                         .especie = "CF",
                         .numero = c.chave,
                         .emitente = "P",
                         .itens = c.itens});
        Conn().Executar("update LCTOFISSAI set CODIGOREDUCAOZ = :pRz where CHAVELCTOFISSAI = :pChave",
                        {c.reducao, c.chave});
        PisCofins(true, c.chave, 1, 10, "01", c.itens[0].valorTotal, 0.65, 3);
    }
    PisCofins(true, 31, 2, 20, "03", 0, 0, 0);
    for (const auto& [numero, origem] : std::vector<std::pair<std::string, ks::Variant>>{{"B2", 1}, {"A1", {}}})
        Fx().Linha("PRODUTOPROCESREFERENC",
                   {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 10}, {"NUMPROCREF", numero}, {"INDPROCREF", origem}});

    EXPECT_EQ(Linhas(RodarBlocoC(Data(1, 3, 2024), {{"pIndEscri", "2"}}), "C"),
              (std::vector<std::string>{
                  "|C001|0|",
                  "|C010|11222333000181|2|",
                  // The serial number cut to 20 characters.
                  "|C400|2D|ECF-IF|BE012345678901234567|1|",
                  "|C405|04032024|3|101|1010|5101,00|101,00|",
                  "|C481|01|100,00|100,00|0,6500|||0,65|P.10|501|",
                  // CST 03 without quantity or rate per unit: neither is written, nor base and rate.
                  "|C481|03|10,00|||||0,00|P.20||",
                  "|C485|01|100,00|100,00|3,0000|||3,00|P.10|501|",
                  "|C485|03|10,00|||||0,00|P.20||",
                  "|C405|05032024|3|102|1020|5102,00|102,00|",
                  "|C481|01|50,00|50,00|0,6500|||0,33|P.10|501|",
                  "|C485|01|50,00|50,00|3,0000|||1,50|P.10|501|",
                  // The printer's processes once each, in ascending number; no origin is written "1".
                  "|C489|A1|1|",
                  "|C489|B2|1|",
                  // Another printer of the same day loads its own items and lists the processes again.
                  "|C400|2D|ECF-IF|BE2|2|",
                  "|C405|04032024|3|201|2010|5201,00|201,00|",
                  "|C481|01|70,00|70,00|0,6500|||0,46|P.10|501|",
                  "|C485|01|70,00|70,00|3,0000|||2,10|P.10|501|",
                  "|C489|A1|1|",
                  "|C489|B2|1|",
                  // A printer without reductions in the period.
                  "|C400|2D|ECF-IF|BE3-SEM-REDUCAO|3|",
                  "|C990|21|",
              }));
    EXPECT_EQ(Linhas(RodarBlocoC(Data(1, 3, 2024), {{"pIndEscri", "1"}}), "C"),
              (std::vector<std::string>{
                  "|C001|0|",
                  "|C010|11222333000181|1|",
                  "|C490|04032024|05032024|2D|",
                  "|C491|P.10|01|5102|220,00|220,00|0,6500|||1,44|501|",
                  "|C491|P.20|03|5405|10,00|||||0,00||",
                  "|C495|P.10|01|5102|220,00|220,00|3,0000|||6,60|501|",
                  "|C495|P.20|03|5405|10,00|||||0,00||",
                  "|C499|A1|1|",
                  "|C499|B2|1|",
                  "|C990|10|",
              }));
}

TEST_P(BlocoCConsumidor, NotasDeVendaAConsumidorConsolidadas) {
    Cadastros();
    struct Nota {
        int64_t chave, numero, final;
        ks::TDateTime data;
        double valor;
        std::string cancelada;
    } notas[] = {{41, 100, 110, Data(2, 3, 2024), 300, "0"},
                 {42, 111, 120, Data(1, 3, 2024), 200, "0"},
                 {43, 121, 121, Data(3, 3, 2024), 999, "1"}};
    for (const auto& n : notas) {
        Fx().Lancamento({.saida = true,
                         .chave = n.chave,
                         .data = n.data,
                         .pessoa = std::nullopt,
                         .modelo = "02",
                         .especie = "NFVC",
                         .numero = n.numero,
                         .numeroFinal = n.final,
                         .emitente = "P",
                         .cancelada = n.cancelada,
                         .itens = {{.produto = 10, .valorTotal = n.valor - 50, .cfop = 5102},
                                   {.produto = 20, .quantidade = 0, .valorTotal = 50, .cfop = 5405}}});
        PisCofins(true, n.chave, 1, 10, "01", n.valor - 50, 0.65, 3);
        PisCofins(true, n.chave, 2, 20, "03", 0, 0, 0);
    }
    EXPECT_EQ(Linhas(RodarBlocoC(Data(1, 3, 2024)), "C"),
              (std::vector<std::string>{
                  "|C001|0|",
                  "|C010|11222333000181|1|",
                  // Earliest and latest date, the first invoice's number and the last one's final number.
                  "|C380|02|01032024|02032024|100|120|500,00|0,00|",
                  "|C381|01|P.10|400,00|400,00|0,6500|||2,61|501|",
                  // CST 03 writes quantity and rate per unit even when zero, and no base or rate.
                  "|C381|03|P.20|100,00|||0,000|0,0000|0,00||",
                  "|C385|01|P.10|400,00|400,00|3,0000|||12,00|501|",
                  "|C385|03|P.20|100,00|||0,000|0,0000|0,00||",
                  "|C990|8|",
              }));
}

TEST_P(BlocoCConsumidor, AquisicoesComCreditoPorDocumento) {
    Cadastros();
    Conn().Executar("update PRODUTO set TIPOCREDITO = '13' where CODIGOPRODUTO = 10");
    struct Doc {
        int64_t chave;
        ks::TDateTime data;
        std::string modelo, serie;
        std::string cst;
        double valor;
    } docs[] = {{51, Data(4, 3, 2024), "2D", "1", "50", 100},
                {52, Data(4, 3, 2024), "2D", "2", "51", 40},
                {53, Data(6, 3, 2024), "13", "1", "50", 60},
                {54, Data(6, 3, 2024), "13", "3", "70", 80}};
    for (const auto& d : docs) {
        Fx().Lancamento({.chave = d.chave,
                         .data = d.data,
                         .modelo = d.modelo,
                         .especie = "CF",
                         .serie = d.serie,
                         .numero = 77,
                         .itens = {{.produto = d.chave == 52 ? 20 : 10, .valorTotal = d.valor, .cfop = 1102}}});
        // The revenue below the base on the first: the exclusion is the absolute difference; the others have no
        // revenue recorded and exclude nothing.
        PisCofins(false, d.chave, 1, d.chave == 52 ? 20 : 10, d.cst, d.valor, 1.65, 7.6, 0,
                  d.chave == 51 ? std::optional<double>(90) : std::nullopt);
    }
    EXPECT_EQ(Linhas(RodarBlocoC(Data(1, 3, 2024), {{"pInformarExclBCDetPisCofins", "1"}}), "C"),
              (std::vector<std::string>{
                  "|C001|0|",
                  "|C010|11222333000181|1|",
                  // Same day, participant and number, another series: each document with its own items.
                  "|C395|2D|100|1||77|04032024|100,00|",
                  "|C396|P.10|100,00|10,00|13|50|100,00|1,6500|1,65|50|100,00|7,6000|7,60|501|",
                  "|C395|2D|100|2||77|04032024|40,00|",
                  "|C396|P.20|40,00|0,00||51|40,00|1,6500|0,66|51|40,00|7,6000|3,04||",
                  "|C395|13|100|1||77|06032024|60,00|",
                  "|C396|P.10|60,00|0,00|13|50|60,00|1,6500|0,99|50|60,00|7,6000|4,56|501|",
                  "|C990|9|",
              }));
}

TEST_P(BlocoCConsumidor, ContasDeConsumoEmitidasConsolidadasPorDia) {
    Cadastros();
    struct Conta {
        int64_t chave, numero;
        std::string consumo;
        int situacao;
        double valor, kwh;
    } contas[] = {{61, 1, "01", 0, 100, 50},
                  {62, 2, "01", 0, 200, 70},
                  {63, 2, "01", 0, 10, 0},
                  {64, 3, "01", 3, 40, 5},
                  {65, 4, "02", 0, 300, 90}};
    for (const auto& c : contas) {
        Fx().Lancamento({.saida = true,
                         .chave = c.chave,
                         .data = Data(8, 3, 2024),
                         .pessoa = 100,
                         .modelo = "06",
                         .especie = "NFEE",
                         .serie = "B",
                         .numero = c.numero,
                         .emitente = "P",
                         .situacao = c.situacao,
                         .itens = {{.produto = 10, .valorTotal = c.valor, .cfop = 5102}}});
        Fx().Linha("LCTOFISSAISPEDC500", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISSAI", c.chave},
                                          {"CODIGOCONSUMO", c.consumo},
                                          {"CONSTOTKWH", Num(c.kwh, 3)},
                                          {"VALORFORNECIMENTO", Num(c.valor)}});
        if (c.situacao == 0)
            PisCofins(true, c.chave, 1, 10, "01", c.valor, 1.65, 7.6);
    }
    Fx().Linha("LCTOFISSAISPEDC111",
               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", 61}, {"SEQ", 1}, {"NUMPROC", "P5"}});
    Fx().Linha("PROCESREFERENC", {{"CODIGOEMPRESA", 1}, {"NUMPROCREF", "P5"}, {"INDPROCREF", 1}});

    EXPECT_EQ(Linhas(RodarBlocoC(Data(1, 3, 2024)), "C"),
              (std::vector<std::string>{
                  "|C001|0|",
                  "|C010|11222333000181|1|",
                  // Four rows of three documents (one cancelled): two consolidated, one cancelled, every value
                  // summed.
                  "|C600|06|3550308|B||01|2|1|08032024|350,00|0,00|125|350,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                  "5,12|23,56|",
                  "|C601|01|310,00|310,00|1,6500|5,12|501|",
                  "|C605|01|310,00|310,00|7,6000|23,56|501|",
                  "|C609|P5|1|",
                  // Another consumption class of the same day.
                  "|C600|06|3550308|B||02|1|0|08032024|300,00|0,00|90|300,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                  "4,95|22,80|",
                  "|C601|01|300,00|300,00|1,6500|4,95|501|",
                  "|C605|01|300,00|300,00|7,6000|22,80|501|",
                  "|C990|10|",
              }));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCConsumidor, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
