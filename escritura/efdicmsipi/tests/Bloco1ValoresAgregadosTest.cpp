// Block 1 register 1400 (values added per municipality) on every driver: the generators each state's establishment
// takes (the general path, MG, SC from 2020, SP's DIPAM-B, BA, RJ and the northern transport states), the item code
// each state writes, and the 1990 count of the lines written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco1TestSupport.h"
#include "escritura/efdicmsipi/tests/ProcessoEFDTestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class Bloco1ValoresAgregados : public Bloco1Teste {
protected:
    // Every test places its own establishments.
    void PrepararDados(TFixtureEFD& f) override { f.Esquema(); }

    // Establishment `estab` of company 1 in `uf`, in its municipality 1 (national code `rais`).
    void Estab(const std::string& uf, int rais, int estab = 1) {
        F().Empresa({.estab = estab, .uf = uf, .nomeEstado = uf, .municipio = 1, .codigoRais = rais});
    }
    void CodigoIPM(int produto, const std::string& uf, const std::string& codigo) {
        F().Linha("PRODUTOCODITEMIPM",
                  {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", produto}, {"SIGLAESTADO", uf}, {"CODIGOIPM", codigo}});
    }
    void Cfop(int cfop, int estab = 1, int finalidade = 0, const std::string& apuraFunrural = "0") {
        F().Linha("CFOP", {{"CODIGOEMPRESA", 1},
                           {"CODIGOESTAB", estab},
                           {"CODIGOCFOP", cfop},
                           {"DESCRCFOP", "CFOP"},
                           {"FINALIDADE", finalidade},
                           {"APURAFUNRURAL", apuraFunrural}});
    }
    // The state and municipality where a document's operation started.
    void Origem(bool saida, int64_t chave, const std::string& uf, int municipio) {
        const std::string lado = saida ? "SAI" : "ENT";
        F().Conn().Executar("update LCTOFIS" + lado +
                                " set SIGLAESTADOORIGEM = :pUf, CODIGOMUNICORIGEM = :pMun where "
                                "CHAVELCTOFIS" +
                                lado + " = :pChave",
                            {uf, municipio, chave});
    }
    // A row of the SC apuração totals of establishment 1.
    void TotalSC(ks::TDateTime data, int operacao, int seq, double valor, const std::string& texto) {
        F().Linha("TOTALICMSSC", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"DATATOTAL", data},
                                  {"CODIGOOPERACAOFIS", operacao},
                                  {"SEQ", seq},
                                  {"VALORTOTAL", Num(valor)},
                                  {"VALORTEXTO", texto}});
    }
    // One document of one item of product `produto`.
    void Documento(bool saida, int64_t chave, ks::TDateTime data, int pessoa, const std::string& modelo, int produto,
                   double valor, int cfop, int estab = 1, const std::string& emitente = "T") {
        F().Lancamento({.saida = saida,
                        .estab = estab,
                        .chave = chave,
                        .data = data,
                        .pessoa = pessoa,
                        .modelo = modelo,
                        .emitente = emitente,
                        .itens = {{.produto = produto, .valorTotal = valor, .cfop = cfop}}});
    }

    // The 1400 lines of the month starting on `inicio` for establishment `estab`; checks 1990 and IND_VA of 1010.
    std::vector<std::string> Linhas1400(ks::TDateTime inicio, int estab = 1) {
        auto m = estab == 1 ? Rodar(inicio)
                            : BlocoEFDTeste::Rodar<kdox::TkDoxDPGerarSPEDFisV1b1>("TkDoxDPGerarSPEDFisV1b1", inicio, {},
                                                                                  "A", estab);
        ultimo_ = m;
        const auto linhas = Linhas(*m, inicio);
        const auto l1400 = LinhasDe(linhas, "1400");
        const auto l1010 = LinhasDe(linhas, "1010");
        EXPECT_EQ(l1010.size(), 1u);
        if (l1010.size() == 1) {
            // IND_VA is the fifth indicator.
            EXPECT_EQ(l1010[0].substr(0, 16), std::string("|1010|N|N|N|N|") + (l1400.empty() ? "N" : "S") + "|")
                << l1010[0];
        }
        return l1400;
    }

    // What block 0 reads of each 1400 line of the last run, in file order: "COD_ITEM:GERARREG:" and "T" when the line
    // comes from transport documents.
    std::vector<std::string> Marcas1400() {
        auto ds = ultimo_->Registro("Cds1400");
        std::vector<std::string> r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r.push_back(ds->FieldByName("COD_ITEM").AsString() + ":" + ds->FieldByName("GERARREG").AsString() + ":" +
                        (ds->FieldByName("MODELONFTRANSPORTE").AsBoolean() ? "T" : ""));
        return r;
    }

    std::shared_ptr<kdox::TkDoxDPGerarSPEDFisV1b1> ultimo_;
};

// A state of the general path (PE takes the state's item code when the product has one): purchases from rural
// producers, freight less the freight taken in the same municipality, and telecommunication outputs less the
// entries of the same service.
TEST_P(Bloco1ValoresAgregados, CaminhoGeral) {
    Estab("PE", 2611606);
    F().Pessoa({.codigo = 100, .uf = "PE", .municipio = 2, .produtorRural = "1"})
        .Pessoa({.codigo = 101, .uf = "PE", .municipio = 2})
        .Produto({.codigo = 10, .referencia = "SOJA"})
        .Produto({.codigo = 11, .referencia = "FRETE"})
        .Produto({.codigo = 12, .referencia = "TEL"});
    CodigoIPM(10, "PE", "PE001");
    CodigoIPM(12, "PE", "PE100");
    Cfop(1102);
    // Rural producer: counted; a purchase from a supplier that is no producer is not.
    Documento(false, 1, Data(5, 3, 2024), 100, "55", 10, 1000, 1102);
    Documento(false, 2, Data(5, 3, 2024), 101, "55", 10, 77, 1102);
    // Freight given from municipality 2, less the freight taken there.
    Documento(true, 10, Data(6, 3, 2024), 101, "57", 11, 300, 5352);
    Origem(true, 10, "PE", 2);
    Documento(false, 3, Data(6, 3, 2024), 101, "57", 11, 100, 1351);
    // Telecommunication outputs started in municipality 2, less the entries of the same service there.
    Documento(true, 11, Data(7, 3, 2024), 101, "22", 12, 400, 5303);
    Origem(true, 11, "PE", 2);
    Documento(false, 4, Data(7, 3, 2024), 101, "22", 12, 50, 1303);

    EXPECT_EQ(Linhas1400(Data(1, 3, 2024)), (std::vector<std::string>{
                                                "|1400|PE001|3550309|1000|",
                                                "|1400|FRETE|3550309|200|",
                                                "|1400|PE100|3550309|350|",
                                            }));
    EXPECT_EQ(Marcas1400(), (std::vector<std::string>{"PE001::", "FRETE::T", "PE100::"}));
}

// Which generators run, by state and period, on one purchase from a rural producer of the establishment's state whose
// product has the state's item code "X01"; and the item code each state writes for it.
TEST_P(Bloco1ValoresAgregados, EstadosEPeriodos) {
    struct Caso {
        std::string uf;
        ks::TDateTime inicio;
        bool comCodigo;
        std::vector<std::string> esperado;
    };
    const std::vector<Caso> casos = {
        // GO up to 2023 takes the general path and the product's reference, code or not; from 2024 nothing.
        {"GO", Data(1, 12, 2023), true, {"|1400|P10|3550309|100|"}},
        {"GO", Data(1, 1, 2024), true, {}},
        {"RO", Data(1, 3, 2024), true, {}},
        // SC before 2020 on the general path; from 2020 the SC register, which counts only CFOP 1151/1152 or a
        // Funrural base.
        {"SC", Data(1, 12, 2019), true, {"|1400|P10|3550309|100|"}},
        {"SC", Data(1, 1, 2020), true, {}},
        // TO takes only its transport generator.
        {"TO", Data(1, 3, 2024), true, {}},
        // BA takes the code, from 2018 as in 2017.
        {"BA", Data(1, 3, 2017), true, {"|1400|X01|3550309|100|"}},
        {"BA", Data(1, 3, 2018), true, {"|1400|X01|3550309|100|"}},
        // RJ writes an empty code; ES leaves the row out.
        {"RJ", Data(1, 3, 2024), false, {"|1400||3550309|100|"}},
        {"ES", Data(1, 3, 2024), false, {}},
        {"ES", Data(1, 3, 2024), true, {"|1400|X01|3550309|100|"}},
        // PR from May 2021 skips every row with a PR code.
        {"PR", Data(1, 4, 2021), true, {"|1400|P10|3550309|100|"}},
        {"PR", Data(1, 5, 2021), true, {}},
    };
    F().Produto({.codigo = 10, .referencia = "P10"}).Produto({.codigo = 11, .referencia = "P11"});
    int estab = 0;
    for (const auto& c : casos) {
        ++estab;
        Estab(c.uf, 9000000 + estab, estab);
        F().Pessoa({.codigo = 100 + estab, .uf = c.uf, .municipio = 2, .produtorRural = "1"});
        const int produto = c.comCodigo ? 10 : 11;
        if (c.comCodigo && !ExisteLinha(F().Conn(), "select 1 from PRODUTOCODITEMIPM where SIGLAESTADO = :pUf", {c.uf}))
            CodigoIPM(10, c.uf, "X01");
        Cfop(1102, estab);
        Documento(false, estab, Data(5, c.inicio.Month(), c.inicio.Year()), 100 + estab, "55", produto, 100, 1102,
                  estab);
        EXPECT_EQ(Linhas1400(c.inicio, estab), c.esperado) << c.uf << " " << c.inicio.ToString();
    }
}

// Freight of a CT-e started in municipality 2 less the freight taken there (CFOP 1351), by state: MT does not take the
// freight taken off, PA leaves its transport documents to other registers, ES leaves out a line without item code.
TEST_P(Bloco1ValoresAgregados, FretesPorEstado) {
    struct Caso {
        std::string uf;
        ks::TDateTime inicio;
        std::vector<std::string> esperado;
    };
    const std::vector<Caso> casos = {
        {"PE", Data(1, 3, 2024), {"|1400|FRETE|3550309|70|"}},
        {"GO", Data(1, 12, 2023), {"|1400|FRETE|3550309|70|"}},
        {"MT", Data(1, 3, 2024), {"|1400|FRETE|3550309|100|"}},
        {"PA", Data(1, 3, 2024), {}},
        {"ES", Data(1, 3, 2024), {}},
    };
    F().Produto({.codigo = 11, .referencia = "FRETE"});
    int estab = 0;
    for (const auto& c : casos) {
        ++estab;
        Estab(c.uf, 9000000 + estab, estab);
        F().Pessoa({.codigo = 200 + estab, .uf = c.uf, .municipio = 2});
        const auto dia = Data(6, c.inicio.Month(), c.inicio.Year());
        Documento(true, estab, dia, 200 + estab, "57", 11, 100, 5352, estab);
        Origem(true, estab, c.uf, 2);
        Documento(false, estab, dia, 200 + estab, "57", 11, 30, 1351, estab);
        EXPECT_EQ(Linhas1400(c.inicio, estab), c.esperado) << c.uf;
    }
}

// MG: own-issue purchases from rural producers, then the five generators of the MG item codes, each accumulating
// onto the lines before it.
TEST_P(Bloco1ValoresAgregados, MinasGerais) {
    Estab("MG", 3106200);
    F().Pessoa({.codigo = 100, .uf = "MG", .municipio = 2, .produtorRural = "1"})
        .Pessoa({.codigo = 200, .uf = "MG", .municipio = 3})
        .Pessoa({.codigo = 300, .uf = "MG", .municipio = 4})
        .Pessoa({.codigo = 400, .uf = "MG", .municipio = 5})
        .Produto({.codigo = 10, .referencia = "LEITE"})
        .Produto({.codigo = 20, .referencia = "ENERGIA"})
        .Produto({.codigo = 30, .referencia = "COOP"})
        .Produto({.codigo = 40, .referencia = "OUTRAS"})
        .Produto({.codigo = 41, .referencia = "OUTRAS2"});
    CodigoIPM(10, "MG", "MG0001");
    CodigoIPM(20, "MG", "Geracao_de_Energia_Eletrica");
    CodigoIPM(30, "MG", "Cooperativas");
    CodigoIPM(40, "MG", "Outras_Entradas_a_Detalhar_por_Municipio");
    CodigoIPM(41, "MG", "Outras_Entradas_a_Detalhar_por_Municipio");
    Cfop(1102);
    Cfop(2102);
    Cfop(5102);
    Cfop(5251);
    Cfop(1101, 1, 0, "1");
    const auto dia = Data(10, 3, 2024);
    // Rural producer: only the establishment's own issue counts.
    Documento(false, 1, dia, 100, "55", 10, 1000, 1102, 1, "P");
    Documento(false, 2, dia, 100, "55", 10, 77, 1102, 1, "T");
    // Energy generation sold to a customer of municipality 3.
    Documento(true, 20, dia, 200, "66", 20, 250, 5251);
    // Cooperatives: internal CFOPs not in Funrural apuração only.
    Documento(false, 30, dia, 300, "55", 30, 600, 1102);
    Documento(false, 31, dia, 300, "55", 30, 99, 2102);
    Documento(false, 32, dia, 300, "55", 30, 55, 1101);
    // Other entries: outputs less the entries of the same product and municipality, never below zero.
    Documento(true, 40, dia, 400, "55", 40, 100, 5102);
    Documento(false, 41, dia, 400, "55", 40, 30, 1102);
    Documento(true, 42, dia, 400, "55", 41, 100, 5102);
    Documento(false, 43, dia, 400, "55", 41, 120, 1102);

    EXPECT_EQ(Linhas1400(Data(1, 3, 2024)), (std::vector<std::string>{
                                                "|1400|MG0001|3550309|1000|",
                                                "|1400|Geracao_de_Energia_Eletrica|3550310|250|",
                                                "|1400|Cooperativas|3550311|600|",
                                                "|1400|Outras_Entradas_a_Detalhar_por_Municipio|3550312|70|",
                                            }));
    // The own-issue NF-e of a producer with an item code and the energy lines get no 0200 item of their own.
    EXPECT_EQ(Marcas1400(), (std::vector<std::string>{
                                "MG0001:NAOGERA0200:",
                                "Geracao_de_Energia_Eletrica:NAOGERA0200:",
                                "Cooperativas::",
                                "Outras_Entradas_a_Detalhar_por_Municipio::",
                            }));
}

// MG road transport: the December 2020 file adds the whole year; any other file reads its own month.
TEST_P(Bloco1ValoresAgregados, MinasGeraisAnual2020) {
    Estab("MG", 3106200);
    F().Pessoa({.codigo = 100, .uf = "MG", .municipio = 2}).Produto({.codigo = 50, .referencia = "CTE"});
    F().Municipio("MG", 3, "OUTRA", 3550310);
    CodigoIPM(50, "MG", "Prestacao_de_Servico_de_Transporte_Rodoviario");
    Cfop(5353);
    Documento(true, 1, Data(15, 1, 2020), 100, "57", 50, 100, 5353);
    Documento(true, 2, Data(15, 12, 2020), 100, "57", 50, 50, 5353);
    Documento(true, 3, Data(16, 1, 2020), 100, "57", 50, 20, 5353);
    Origem(true, 1, "MG", 2);
    Origem(true, 2, "MG", 2);
    Origem(true, 3, "MG", 3);
    const std::string codigo = "Prestacao_de_Servico_de_Transporte_Rodoviario";
    EXPECT_EQ(Linhas1400(Data(1, 12, 2020)), (std::vector<std::string>{
                                                 "|1400|" + codigo + "|3550309|150|",
                                                 "|1400|" + codigo + "|3550310|20|",
                                             }));
    // Only a line whose last row is December's keeps its 0200.
    EXPECT_EQ(Marcas1400(), (std::vector<std::string>{codigo + "::", codigo + ":NAOGERA0200:"}));
    EXPECT_EQ(Linhas1400(Data(1, 1, 2020)), (std::vector<std::string>{
                                                "|1400|" + codigo + "|3550309|100|",
                                                "|1400|" + codigo + "|3550310|20|",
                                            }));
    EXPECT_EQ(Marcas1400(), (std::vector<std::string>{codigo + "::", codigo + "::"}));
}

// SC from 2020: NF-e purchases from SC rural producers and the municipal-share operations of the SC totals, summed
// per municipality and item code.
TEST_P(Bloco1ValoresAgregados, SantaCatarina) {
    Estab("SC", 4205407);
    F().Pessoa({.codigo = 100, .uf = "SC", .municipio = 2, .produtorRural = "1"})
        .Produto({.codigo = 10, .referencia = "SOJA"})
        .Produto({.codigo = 11, .referencia = "MILHO"});
    CodigoIPM(10, "SC", "SC001");
    Cfop(1151);
    Documento(false, 1, Data(4, 3, 2024), 100, "55", 10, 300, 1151);
    // Not an NF-e; no SC item code.
    Documento(false, 2, Data(4, 3, 2024), 100, "1", 10, 40, 1151);
    Documento(false, 3, Data(4, 3, 2024), 100, "55", 11, 45, 1151);

    F().Linha("SPED1400SCOPERACAO", {{"CODIGOOPERACAOFIS", 900}, {"REGRA", "Q48"}})
        .Linha("SPED1400SCCODIGOIPM", {{"ORIGEM", "A"}, {"CODIGO", "020"}, {"CODIGOIPM", "SC020"}})
        .Linha("SPED1400SCCODIGOIPM", {{"ORIGEM", "O"}, {"CODIGO", "851"}, {"CODIGOIPM", "SC851"}});
    // Two rows of one activity and municipality, one with the purchases' municipality and code.
    TotalSC(Data(31, 3, 2024), 900, 1, 200, "1;020;3550309");
    TotalSC(Data(31, 3, 2024), 900, 2, 25, "1;020;3550309");
    // Activity 001 is excluded before April 2024; municipality 99999 and a short text give nothing.
    TotalSC(Data(31, 3, 2024), 900, 3, 11, "1;001;3550309;67");
    TotalSC(Data(31, 3, 2024), 900, 4, 12, "99999;020;3550309");
    TotalSC(Data(31, 3, 2024), 900, 5, 13, "1");
    // An activity without a code still gives a line.
    TotalSC(Data(31, 3, 2024), 900, 6, 14, "1;777;3550310");
    // Operation 851 goes to the establishment's municipality up to March 2024.
    TotalSC(Data(31, 3, 2024), 851, 1, 80, "");
    // A total outside the listed operations.
    TotalSC(Data(31, 3, 2024), 999, 1, 15, "1;020;3550309");

    EXPECT_EQ(Linhas1400(Data(1, 3, 2024)), (std::vector<std::string>{
                                                "|1400|SC001|3550309|300|",
                                                "|1400|SC020|3550309|225|",
                                                "|1400||3550310|14|",
                                                "|1400|SC851|4205407|80|",
                                            }));
}

// SC from April 2024: operation 851 no longer counts, and activity 001 counts when its fourth part is 67.
TEST_P(Bloco1ValoresAgregados, SantaCatarinaAbril2024) {
    Estab("SC", 4205407);
    F().Linha("SPED1400SCOPERACAO", {{"CODIGOOPERACAOFIS", 900}, {"REGRA", "Q48"}})
        .Linha("SPED1400SCCODIGOIPM", {{"ORIGEM", "A"}, {"CODIGO", "001"}, {"CODIGOIPM", "SC001"}});
    TotalSC(Data(1, 4, 2024), 851, 1, 80, "");
    TotalSC(Data(1, 4, 2024), 900, 1, 10, "1;001;3550309;67");
    TotalSC(Data(1, 4, 2024), 900, 2, 20, "1;001;3550309;68");
    EXPECT_EQ(Linhas1400(Data(1, 4, 2024)), std::vector<std::string>{"|1400|SC001|3550309|10|"});
}

// SP: the DIPAM-B values per municipality under the state's adjustment code of type 99 valid on their date.
TEST_P(Bloco1ValoresAgregados, SaoPauloDIPAMB) {
    Estab("SP", 3550308);
    F().Municipio("SP", 2, "CAMPINAS", 3509502);
    auto ajuste = [&](int operacao, const std::string& uf, ks::TDateTime inicio, const std::string& codigo) {
        F().Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", operacao},
                                        {"SIGLAESTADO", uf},
                                        {"TIPOAJUSTE", 99},
                                        {"DATAINICIAL", inicio},
                                        {"CODIGOAJUSTE", codigo}});
    };
    ajuste(700, "SP", Data(1, 1, 2020), "DIP01");
    ajuste(701, "RJ", Data(1, 1, 2020), "DIP02");
    ajuste(702, "SP", Data(1, 4, 2024), "DIP03");
    auto dipam = [&](int seq, int operacao, double valor) {
        F().Linha("ICMSSPDIPAMB", {{"CODIGOEMPRESA", 1},
                                   {"CODIGOESTAB", 1},
                                   {"DATALCTOFIS", Data(5, 3, 2024)},
                                   {"SEQ", seq},
                                   {"SIGLAESTADO", "SP"},
                                   {"CODIGOMUNICIPIO", 2},
                                   {"CODIGOOPERACAOFISSPED", operacao},
                                   {"VALOR", Num(valor)}});
    };
    dipam(1, 700, 100);
    dipam(2, 700, 50.25);
    dipam(3, 701, 30);
    dipam(4, 702, 20);
    EXPECT_EQ(Linhas1400(Data(1, 3, 2024)), std::vector<std::string>{"|1400|SPDIP01|3509502|150,25|"});
}

// TO: every output of the period, whatever its CFOP, for the municipality where it started; an output without origin
// is left out.
TEST_P(Bloco1ValoresAgregados, TransportesTocantins) {
    Estab("TO", 1721000);
    F().Pessoa({.codigo = 100, .uf = "TO", .municipio = 2})
        .Produto({.codigo = 10, .referencia = "P10"})
        .Produto({.codigo = 11, .referencia = "P11"});
    CodigoIPM(11, "TO", "TO01");
    Cfop(6102);
    Cfop(5949);
    Documento(true, 1, Data(5, 3, 2024), 100, "55", 10, 100, 6102);
    Documento(true, 2, Data(6, 3, 2024), 100, "57", 11, 70, 5949);
    Documento(true, 3, Data(7, 3, 2024), 100, "55", 10, 500, 6102);
    Origem(true, 1, "TO", 2);
    Origem(true, 2, "TO", 2);
    EXPECT_EQ(Linhas1400(Data(1, 3, 2024)), (std::vector<std::string>{
                                                "|1400|P10|3550309|100|",
                                                "|1400|TO01|3550309|70|",
                                            }));
}

// BA: deductible values, ST and IPI per item code and model, each a line of its own; a product without a BA code
// gives none of them.
TEST_P(Bloco1ValoresAgregados, Bahia) {
    Estab("BA", 2927408);
    F().Pessoa({.codigo = 100, .uf = "BA", .municipio = 2})
        .Produto({.codigo = 10, .referencia = "P10"})
        .Produto({.codigo = 11, .referencia = "P11"});
    CodigoIPM(10, "BA", "BA01");
    F().Lancamento({.saida = true,
                    .chave = 1,
                    .data = Data(5, 3, 2024),
                    .pessoa = 100,
                    .modelo = "55",
                    .itens = {{.produto = 10, .valorTotal = 100, .cfop = 5101, .ipi = 10}}});
    F().Lancamento({.saida = true,
                    .chave = 2,
                    .data = Data(5, 3, 2024),
                    .pessoa = 100,
                    .modelo = "65",
                    .itens = {{.produto = 10, .valorTotal = 40, .cfop = 5949}}});
    F().Lancamento({.saida = true,
                    .chave = 3,
                    .data = Data(5, 3, 2024),
                    .pessoa = 100,
                    .modelo = "55",
                    .itens = {{.produto = 11, .valorTotal = 70, .cfop = 5949}}});
    // A CT-e of a product without BA code: the freight line still comes, with an empty code.
    Documento(true, 4, Data(6, 3, 2024), 100, "57", 11, 25, 5352);
    Origem(true, 4, "BA", 2);
    // The deductible value of the NF-e (5949 absent) is nothing; the NFC-e's is its book value; IPI of the 5101 sale.
    EXPECT_EQ(Linhas1400(Data(1, 3, 2024)), (std::vector<std::string>{
                                                "|1400||3550309|25|",
                                                "|1400|BA01|2927408|40|",
                                                "|1400|BA01|2927408|10|",
                                            }));
    EXPECT_EQ(Marcas1400(), (std::vector<std::string>{"::T", "BA01::", "BA01::"}));
}

// RJ: the revenue of the year closes the December file from December 2023 on; the November file has none.
TEST_P(Bloco1ValoresAgregados, ReceitaAnualRJ) {
    Estab("RJ", 3304557);
    F().Pessoa({.codigo = 100, .uf = "RJ", .municipio = 2, .produtorRural = "1"})
        .Produto({.codigo = 10, .referencia = "P10"});
    F().Linha("OPERACAOFIS", {{"CODIGOOPERACAOFIS", 502}, {"DESCROPERACAOFIS", "RECEITA"}});
    Cfop(1102);
    for (int ano : {2023, 2024}) {
        F().Linha("TOTALCFOP", {{"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 1},
                                {"CODIGOOPERACAOFIS", 502},
                                {"DATAINICIAL", Data(1, 3, ano)},
                                {"VALORTOTAL", Num(1000)}});
        F().Linha("EFDF100DEMAISDOC", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"DATALCTOFIS", Data(10, 6, ano)},
                                       {"SEQ", 1},
                                       {"VALOROPER", Num(200)},
                                       {"FORMAFATURAMENTO", "501;502"}});
        // Another operation's revenue.
        F().Linha("EFDF100DEMAISDOC", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"DATALCTOFIS", Data(10, 6, ano)},
                                       {"SEQ", 2},
                                       {"VALOROPER", Num(9)},
                                       {"FORMAFATURAMENTO", "501"}});
    }
    Documento(false, 1, Data(5, 12, 2023), 100, "55", 10, 100, 1102);
    Documento(false, 2, Data(5, 11, 2024), 100, "55", 10, 100, 1102);
    EXPECT_EQ(Linhas1400(Data(1, 12, 2023)), (std::vector<std::string>{
                                                 "|1400||3550309|100|",
                                                 "|1400|RJREC00001|3304557|1200|",
                                             }));
    EXPECT_EQ(Linhas1400(Data(1, 11, 2024)), std::vector<std::string>{"|1400||3550309|100|"});
}

// RS: no rural-producer lines; freight from sales of CFOP 5103/5104 per customer's municipality and from transport
// documents per origin, under the RS code or else the product's reference; telecommunication only of products with
// an RS code.
TEST_P(Bloco1ValoresAgregados, RioGrandeDoSul) {
    Estab("RS", 4314902);
    F().Pessoa({.codigo = 100, .uf = "RS", .municipio = 2, .produtorRural = "1"})
        .Pessoa({.codigo = 101, .uf = "RS", .municipio = 3});
    for (int p : {10, 11, 12, 13, 14})
        F().Produto({.codigo = p, .referencia = "P" + std::to_string(p)});
    CodigoIPM(10, "RS", "RS01");
    CodigoIPM(13, "RS", "RS100");
    Cfop(1102);
    Documento(false, 1, Data(4, 3, 2024), 100, "55", 10, 1000, 1102);
    Documento(true, 1, Data(5, 3, 2024), 101, "55", 10, 500, 5103);
    Documento(true, 2, Data(5, 3, 2024), 101, "55", 12, 80, 5104);
    // A sale of another CFOP is no freight.
    Documento(true, 3, Data(5, 3, 2024), 101, "55", 12, 33, 5102);
    Documento(true, 4, Data(6, 3, 2024), 101, "57", 11, 70, 5352);
    Documento(true, 5, Data(6, 3, 2024), 101, "57", 11, 44, 5360);
    Documento(true, 6, Data(7, 3, 2024), 101, "22", 13, 40, 5303);
    Documento(true, 7, Data(7, 3, 2024), 101, "22", 14, 60, 5303);
    for (int64_t chave : {4, 5, 6, 7})
        Origem(true, chave, "RS", 2);
    EXPECT_EQ(Linhas1400(Data(1, 3, 2024)), (std::vector<std::string>{
                                                "|1400|P11|3550309|70|",
                                                "|1400|P12|3550310|80|",
                                                "|1400|RS01|3550310|500|",
                                                "|1400|RS100|3550309|40|",
                                            }));
}

// AL during 2022: the June file reads the whole of 2021, the December file the whole of 2022, any other month nothing.
TEST_P(Bloco1ValoresAgregados, Alagoas2022) {
    Estab("AL", 2704302);
    F().Pessoa({.codigo = 100, .uf = "AL", .municipio = 2, .produtorRural = "1"})
        .Produto({.codigo = 10, .referencia = "P10"});
    CodigoIPM(10, "AL", "AL01");
    Cfop(1102);
    Documento(false, 1, Data(4, 3, 2021), 100, "55", 10, 100, 1102);
    Documento(false, 2, Data(4, 6, 2022), 100, "55", 10, 7, 1102);
    Documento(false, 3, Data(4, 7, 2022), 100, "55", 10, 9, 1102);
    EXPECT_EQ(Linhas1400(Data(1, 6, 2022)), std::vector<std::string>{"|1400|AL01|3550309|100|"});
    EXPECT_EQ(Linhas1400(Data(1, 7, 2022)), std::vector<std::string>{});
    EXPECT_EQ(Linhas1400(Data(1, 12, 2022)), std::vector<std::string>{"|1400|AL01|3550309|16|"});
    EXPECT_EQ(Linhas1400(Data(1, 3, 2021)), std::vector<std::string>{"|1400|AL01|3550309|100|"});
}

// RJ gas distributor: its gas purchases less its gas sales of CFOP 5653/5656, for the establishment's municipality;
// an establishment of another activity has no such line.
TEST_P(Bloco1ValoresAgregados, FornecimentoGasRJ) {
    Estab("RJ", 3304557);
    Estab("RJ", 3304557, 2);
    F().Conn().Executar("update ESTAB set CODIGOATIVFEDERAL = '3520-4/02' where CODIGOESTAB = 1");
    F().Pessoa({.codigo = 100, .uf = "RJ", .municipio = 2})
        .Pessoa({.codigo = 101, .uf = "RJ", .municipio = 3})
        .Produto({.codigo = 10, .referencia = "GAS"});
    CodigoIPM(10, "RJ", "RJVAF10009");
    for (int estab : {1, 2}) {
        const int64_t base = estab * 10;
        Documento(false, base + 1, Data(4, 3, 2024), 100, "55", 10, 1000, 1652, estab);
        Documento(true, base + 2, Data(5, 3, 2024), 101, "55", 10, 300, 5656, estab);
        Documento(true, base + 3, Data(5, 3, 2024), 101, "55", 10, 50, 5102, estab);
    }
    EXPECT_EQ(Linhas1400(Data(1, 3, 2024)), std::vector<std::string>{"|1400|RJVAF10009|3304557|700|"});
    EXPECT_EQ(Linhas1400(Data(1, 3, 2024), 2), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1ValoresAgregados, KDOX_DB_DRIVERS);

// The whole EFD process: the product a 1400 line names (here the first item of a CT-e, which no other register lists)
// reaches 0200, and the file's counts hold the 1400 lines.
class Bloco1ValoresAgregadosProcesso : public ProcessoEFDTeste {};

TEST_P(Bloco1ValoresAgregadosProcesso, ItemDo1400ChegaAo0200) {
    RegistrarBlocosEFD(Registro());
    TFixtureEFD f(Conn());
    const auto inicio = Data(1, 12, 2023);
    f.Esquema()
        .Empresa({.uf = "GO", .nomeEstado = "GOIAS", .municipio = 1, .codigoRais = 5208707})
        .Apuracao(inicio, inicio.EndOfMonth())
        .Pessoa({.codigo = 100, .uf = "GO", .municipio = 2})
        .Produto({.codigo = 11, .referencia = "FRETE"})
        .Produto({.codigo = 99, .referencia = "P99"})
        .Lancamento({.saida = true,
                     .chave = 1,
                     .data = Data(5, 12, 2023),
                     .pessoa = 100,
                     .modelo = "57",
                     .itens = {{.produto = 11, .valorTotal = 300, .cfop = 5352}}});
    Conn().Executar("update LCTOFISSAI set SIGLAESTADOORIGEM = 'GO', CODIGOMUNICORIGEM = 2");
    auto& p = Rodar(Painel(inicio));
    EXPECT_FALSE(p.GetMsgTreeLista()->TemErro()) << p.GetMsgTreeLista()->ComoTexto();
    const auto arquivos = Arquivos();
    ASSERT_EQ(arquivos.size(), 1u);
    const auto linhas = Linhas(arquivos[0]);
    EXPECT_EQ(LinhasDe(linhas, "1400"), std::vector<std::string>{"|1400|FRETE|3550309|300|"});
    std::vector<std::string> itens;
    for (const auto& l : LinhasDe(linhas, "0200"))
        itens.push_back(l.substr(6, l.find('|', 6) - 6));
    EXPECT_EQ(itens, std::vector<std::string>{"FRETE"});
    bool contado = false;
    for (const auto& l : LinhasDe(linhas, "9900"))
        contado = contado || l == "|9900|1400|1|";
    EXPECT_TRUE(contado);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco1ValoresAgregadosProcesso, KDOX_DB_DRIVERS);

} // namespace
