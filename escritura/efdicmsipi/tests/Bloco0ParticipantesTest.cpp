// Block 0 participants (0150, 0175) and units (0190), collected from other blocks' datasets, on every driver.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco0TestSupport.h"

namespace {

using namespace kdox::teste;
using ks::TFieldType;
using ks::Variant;

class Bloco0Participantes : public Bloco0Teste {
protected:
    // A C100-like dataset of another block holding participant codes.
    static std::shared_ptr<ks::TnClientDataSet> Participantes(const std::string& nome,
                                                              const std::vector<Variant>& codigos) {
        std::vector<std::vector<Variant>> linhas;
        for (const auto& c : codigos)
            linhas.push_back({c});
        return DatasetBloco(nome, {{"COD_PART"}}, linhas);
    }
};

// How a participant's register becomes its 0150 line: CNPJ or CPF, state registration, country and municipality.
TEST_P(Bloco0Participantes, LinhaDoParticipante) {
    F().Estado("EX", "EXTERIOR", 249, 0);
    F().Estado("BR", "BRASIL", 1058);
    struct Caso {
        TPessoaEFD pessoa;
        std::string linha;
    };
    const Caso casos[] = {
        {{.codigo = 100, .ie = "110.042.490.114"},
         "|0150|100|FORNECEDOR TESTE LTDA|1058|44555666000181||110042490114|3550308||RUA DO COMERCIO|10||CENTRO|"},
        {{.codigo = 101, .cnpj = "123.456.789-09", .ie = "isento"},
         "|0150|101|FORNECEDOR TESTE LTDA|1058||12345678909||3550308||RUA DO COMERCIO|10||CENTRO|"},
        {{.codigo = 102, .ie = "000.000.000"},
         "|0150|102|FORNECEDOR TESTE LTDA|1058|44555666000181|||3550308||RUA DO COMERCIO|10||CENTRO|"},
        {{.codigo = 103, .ie = "110.042.490.114", .produtorRural = "1", .inscrProd = "12.345-6"},
         "|0150|103|FORNECEDOR TESTE LTDA|1058|44555666000181||123456|3550308||RUA DO COMERCIO|10||CENTRO|"},
        // A foreign participant: its pseudo-state carries the country; no CNPJ, CPF or municipality.
        {{.codigo = 104, .uf = "EX", .municipio = 0, .tipoInscr = 4},
         "|0150|104|FORNECEDOR TESTE LTDA|249||||||RUA DO COMERCIO|10||CENTRO|"},
        // A state whose country code is Brazil's own is Brazil: the documents stay.
        {{.codigo = 105, .uf = "BR"},
         "|0150|105|FORNECEDOR TESTE LTDA|1058|44555666000181|||3550308||RUA DO COMERCIO|10||CENTRO|"},
        {{.codigo = 106, .nome = "A|B LTDA", .suframa = "123456789", .logradouro = "", .complemento = "SALA 2"},
         "|0150|106|AB LTDA|1058|44555666000181|||3550308|123456789|DO COMERCIO|10|SALA 2|CENTRO|"},
    };
    std::vector<Variant> codigos;
    for (const auto& c : casos) {
        F().Pessoa(c.pessoa);
        codigos.emplace_back(std::to_string(c.pessoa.codigo));
    }
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto c100 = Participantes("CdsC100", codigos);
    b0->PopularCds0150(*c100, "COD_PART");

    const auto linhas = Linhas(*b0, "0150");
    for (const auto& c : casos)
        EXPECT_NE(std::find(linhas.begin(), linhas.end(), c.linha), linhas.end()) << c.linha;
    EXPECT_EQ(linhas.size(), std::size(casos));
    EXPECT_TRUE(Mensagens(ks::kMsgErro).empty());
}

// Participants with registers the file cannot carry as they are still get their 0150, and the user is told: no
// municipality (not for inscription type 4), a state missing from the states table, a municipality without a
// national code when the establishment has none to stand in.
TEST_P(Bloco0Participantes, CadastroIncompletoGeraAvisos) {
    F().Pessoa({.codigo = 200, .municipio = 0});
    F().Pessoa({.codigo = 201, .municipio = 0, .tipoInscr = 4});
    F().Linha("PESSOA", {{"CODIGOPESSOA", 202}, {"NOMEPESSOA", "SEM ESTADO"}, {"SIGLAESTADO", "ZZ"}, {"TIPOINSCR", 4}});
    F().Linha(
        "PESSOA",
        {{"CODIGOPESSOA", 203}, {"NOMEPESSOA", "MUNICIPIO DESCONHECIDO"}, {"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 777}});
    // The establishment's own municipality cannot be mapped either: nothing stands in for 203's.
    Conn().Executar("update ESTAB set CODIGOMUNIC = 999");

    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    EXPECT_EQ(b0->GetMunicPadrao(), "");
    auto c100 = Participantes("CdsC100", {"200", "201", "202", "203"});
    b0->PopularCds0150(*c100, "COD_PART");

    EXPECT_EQ(Linhas(*b0, "0150"),
              (std::vector<std::string>{
                  "|0150|200|FORNECEDOR TESTE LTDA|1058|44555666000181|||0||RUA DO COMERCIO|10||CENTRO|",
                  "|0150|201|FORNECEDOR TESTE LTDA|1058|44555666000181|||0||RUA DO COMERCIO|10||CENTRO|",
                  "|0150|202|SEM ESTADO|1058||||0||||||",
                  "|0150|203|MUNICIPIO DESCONHECIDO|1058||||0||||||",
              }));
    EXPECT_EQ(Mensagens(ks::kMsgErro),
              (std::vector<std::string>{
                  "Foi encontrado um Cliente/Fornecedor sem Município informado. Favor corrigir e gerar novamente o "
                  "arquivo.  Código = 200     Nome = \"FORNECEDOR TESTE LTDA\"",
                  "Foi encontrado um Cliente/Fornecedor cujo Município não tem código IBGE. Favor corrigir e gerar "
                  "novamente o arquivo.  Código = 203     Nome = \"MUNICIPIO DESCONHECIDO\"",
              }));
    const auto avisos = Mensagens(ks::kMsgAviso);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_NE(avisos[0].find("Código = 202"), std::string::npos) << avisos[0];
}

// A participant is listed once per run however many datasets and rows cite it; empty, zero and non-numeric codes
// are no participants. Each call leaves its rows in a part file of its own.
TEST_P(Bloco0Participantes, CadaParticipanteUmaVezPorExecucao) {
    for (int c : {100, 200, 300})
        F().Pessoa({.codigo = c});
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto c100 = Participantes("CdsC100", {"100", "100", "", "0", "abc", Variant(), "200", "999"});
    auto c113 = Participantes("CdsC113", {"100", "300"});
    b0->PopularCds0150(*c100, "COD_PART");
    b0->PopularCds0150(*c113, "COD_PART");

    const auto linhas = Linhas(*b0, "0150");
    std::vector<std::string> codigos;
    for (const auto& l : linhas)
        codigos.push_back(l.substr(6, 3));
    EXPECT_EQ(codigos, (std::vector<std::string>{"100", "200", "300"}));
    const auto& partes = b0->Registro("Cds0150")->Parts();
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(partes[0].recordCount, 2);
    EXPECT_EQ(partes[1].recordCount, 1);
    EXPECT_EQ(b0->Registro("Cds0175")->Parts().size(), 2u);
    EXPECT_EQ(b0->GetQtdArq0150Soma(), 3);

    // The part files live in a folder of the run's own temporary folder and go with the module.
    const auto pasta = b0->Registro("Cds0150")->PartFolder();
    EXPECT_EQ(pasta.parent_path(), S().TempDir());
    EXPECT_TRUE(std::filesystem::exists(pasta / partes[0].fileName));
    S().DMs().DestruirDM("TkDoxDPGerarSPEDFisV1b0");
    b0.reset();
    EXPECT_FALSE(std::filesystem::exists(pasta));
}

// Thousands of participants in one dataset: all of them reach 0150 (they are fetched in batches).
TEST_P(Bloco0Participantes, MilharesDeParticipantes) {
    constexpr int n = 2500;
    Conn().StartTransaction(1);
    std::vector<Variant> codigos;
    for (int c = 1; c <= n; ++c) {
        F().Pessoa({.codigo = 10000 + c});
        codigos.emplace_back(std::to_string(10000 + c));
    }
    Conn().Commit(1);
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto c100 = Participantes("CdsC100", codigos);
    b0->PopularCds0150(*c100, "COD_PART");
    const auto linhas = Linhas(*b0, "0150");
    EXPECT_EQ(linhas.size(), static_cast<size_t>(n));
    EXPECT_EQ(std::set<std::string>(linhas.begin(), linhas.end()).size(), static_cast<size_t>(n));
    EXPECT_EQ(b0->GetQtdArq0150Soma(), n);
}

// Changes of a participant's register in the period, under its 0150; field 7 is never reported.
TEST_P(Bloco0Participantes, AlteracoesDoCadastroEm0175) {
    F().Pessoa({.codigo = 100});
    F().Pessoa({.codigo = 200});
    auto alteracao = [&](ks::TDateTime data, int campo, const char* anterior) {
        F().Linha("SPEDFIS0175",
                  {{"CODIGOPESSOA", 100}, {"DATAALTER", data}, {"NUMCAMPO", campo}, {"VLRANTERIOR", anterior}});
    };
    alteracao(Data(5, 3, 2024), 3, "NOME ANTIGO");
    alteracao(Data(6, 3, 2024), 7, "ENDERECO ANTIGO");
    alteracao(Data(10, 3, 2024), 10, "RUA VELHA");
    alteracao(Data(5, 2, 2024), 3, "FORA DO PERIODO");

    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto c100 = Participantes("CdsC100", {"200", "100"});
    b0->PopularCds0150(*c100, "COD_PART");
    const auto linhas = Linhas(*b0);
    std::vector<std::string> participantes;
    for (const auto& l : linhas)
        if (l.rfind("|0150|", 0) == 0 || l.rfind("|0175|", 0) == 0)
            participantes.push_back(l.substr(0, 10));
    EXPECT_EQ(participantes, (std::vector<std::string>{"|0150|100|", "|0175|0503", "|0175|1003", "|0150|200|"}));
    EXPECT_EQ(LinhasDoRegistro(linhas, "0175"),
              (std::vector<std::string>{"|0175|05032024|03|NOME ANTIGO|", "|0175|10032024|10|RUA VELHA|"}));
}

// A participant of an NF-e with interstate DIFAL is located in the destination municipality.
TEST_P(Bloco0Participantes, MunicipioDeDestinoDoDifal) {
    F().Municipio("RJ", 3, "RIO DE JANEIRO", 3304557);
    F().Pessoa({.codigo = 100});
    F().Pessoa({.codigo = 200});
    F().Lancamento({.saida = true, .chave = 1, .data = Data(5, 3, 2024), .pessoa = 100, .modelo = "55"});
    F().Lancamento({.saida = true, .chave = 2, .data = Data(5, 3, 2024), .pessoa = 200, .modelo = "65"});
    for (int chave : {1, 2})
        F().Linha("LCTOFISSAIDIFAL", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CHAVELCTOFISSAI", chave},
                                      {"SEQ", 1},
                                      {"DATALCTOFIS", Data(5, 3, 2024)},
                                      {"SIGLAESTADODEST", "RJ"},
                                      {"MUNICIPIODEST", 3}});
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    auto c100 = Participantes("CdsC100", {"100", "200"});
    b0->PopularCds0150(*c100, "COD_PART");
    auto ds = b0->Registro("Cds0150");
    std::vector<std::string> municipios;
    for (int i = 0; i < static_cast<int>(ds->Parts().size()); ++i) {
        ds->CarregarParte(i);
        for (ds->First(); !ds->Eof(); ds->Next())
            municipios.push_back(ds->FieldByName("COD_PART").AsString() + "=" + ds->FieldByName("COD_MUN").AsString());
    }
    EXPECT_EQ(municipios, (std::vector<std::string>{"100=3304557", "200=3550308"}));
}

// Units: described by their name when they have one, by themselves otherwise, each once; without a unit, every
// unit of the products of the period's ICMS documents.
TEST_P(Bloco0Participantes, UnidadesDeMedida) {
    F().Linha("UNIDMEDIDANOME", {{"CODIGOEMPRESA", 1}, {"CODIGOUN", "CX"}, {"NOMEUN", "Caixa"}});
    F().Produto({.codigo = 10, .referencia = "P10", .unidade = "CX"});
    F().Produto({.codigo = 20, .referencia = "P20", .unidade = "PC"});
    F().Produto({.codigo = 30, .referencia = "P30", .unidade = "LT"});
    F().Lancamento({.saida = true, .chave = 1, .data = Data(5, 3, 2024), .itens = {{.produto = 20, .valorTotal = 10}}});
    F().Lancamento({.chave = 2,
                    .data = Data(5, 3, 2024),
                    .itens = {{.produto = 30, .valorTotal = 10}},
                    .cfops = {{.cfop = 1933, .tipoImposto = 2}}});

    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    b0->PopularCds0190("kg");
    b0->PopularCds0190("cx");
    b0->PopularCds0190("CX");
    EXPECT_EQ(Linhas(*b0, "0190"), (std::vector<std::string>{"|0190|CX|CAIXA|", "|0190|KG|KG|"}));
    b0->PopularCds0190("");
    EXPECT_EQ(Linhas(*b0, "0190"), (std::vector<std::string>{"|0190|CX|CAIXA|", "|0190|KG|KG|", "|0190|PC|PC|"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco0Participantes, KDOX_DB_DRIVERS);

} // namespace
