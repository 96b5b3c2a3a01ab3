// Block C of the EFD Contribuições file: the process run by class name over a database, on both drivers, with the
// block's lines compared and the file's counts checked.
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

[[maybe_unused]] std::vector<std::string> Registro(const std::vector<std::string>& linhas, const std::string& reg) {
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
    std::vector<std::string> RodarBlocoC(const std::string& indEscri = "2", const std::string& entradas = "1") {
        auto painel = Painel(Data(1, 3, 2024));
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

    const auto linhas = RodarBlocoC();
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
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCContribuicoes, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
