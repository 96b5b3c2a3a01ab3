// The EFD Contribuições process run by class name over a database, on both drivers, checking the written file.
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "shell/core/Text.h"
#include "sped/efdcontribuicoes/tests/ContribuicoesTestSupport.h"

namespace kdox::teste {
namespace {

// The fields of each register, REG included, in the layout version the file declares (COD_VER of 0000).
const std::map<std::string, std::map<std::string, int>>& CamposPorVersao() {
    static const std::map<std::string, int> comuns = {
        {"0000", 14}, {"0035", 4},  {"0001", 2}, {"0100", 14}, {"0110", 5}, {"0111", 6},  {"0120", 3},
        {"0140", 9},  {"0150", 13}, {"0190", 3}, {"0200", 12}, {"0205", 5}, {"0206", 2},  {"0145", 6},
        {"0208", 4},  {"0400", 3},  {"0450", 3}, {"0500", 9},  {"0600", 4}, {"0900", 15}, {"0990", 2},
        {"9001", 2},  {"9900", 3},  {"9990", 2}, {"9999", 2}};
    static const std::map<std::string, std::map<std::string, int>> m = [] {
        std::map<std::string, std::map<std::string, int>> r;
        for (const char* v : {"003", "004", "005", "006"})
            r[v] = comuns;
        r["002"] = comuns;
        r["002"]["0110"] = 4; // no IND_REG_CUM before July 2012
        return r;
    }();
    return m;
}

// The lines of one register, in file order.
std::vector<std::string> LinhasDe(const std::vector<std::string>& linhas, const std::string& reg) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.rfind("|" + reg + "|", 0) == 0)
            r.push_back(l);
    return r;
}

std::vector<std::string> Campos(const std::string& linha) {
    return ks::Split(linha, '|');
}

// Checks the invariants of a whole file: framing, every 9900 count against the lines, 0990, X990, 9990 and 9999,
// and every line's field count in its layout version (the stand-in's X010 lines carry two fields).
void ConferirArquivo(const std::vector<std::string>& linhas) {
    ASSERT_FALSE(linhas.empty());
    std::map<std::string, int64_t> porReg;
    std::map<char, int64_t> porBloco;
    for (const auto& l : linhas) {
        ASSERT_GE(l.size(), 2u);
        ASSERT_EQ(l.front(), '|') << l;
        ASSERT_EQ(l.back(), '|') << l;
        const auto c = Campos(l);
        ++porReg[c[1]];
        ++porBloco[c[1][0]];
    }
    const std::string versao = Campos(linhas.front())[2];
    ASSERT_TRUE(CamposPorVersao().count(versao)) << versao;
    const auto& campos = CamposPorVersao().at(versao);
    std::set<std::string> listados;
    for (const auto& l : linhas) {
        const auto c = Campos(l);
        const std::string& reg = c[1];
        const int n = static_cast<int>(c.size()) - 2;
        if (campos.count(reg)) {
            EXPECT_EQ(n, campos.at(reg)) << l;
        } else {
            EXPECT_EQ(n, 2) << l; // X001, X990 and the stand-in's X010
        }
        if (reg == "9900") {
            listados.insert(c[2]);
            EXPECT_EQ(std::to_string(porReg[c[2]]), c[3]) << l;
        }
        if (reg.size() == 4 && reg.substr(1) == "990" && reg != "9990") {
            EXPECT_EQ(c[2], std::to_string(porBloco[reg[0]])) << l;
        }
        if (reg == "9990") {
            EXPECT_EQ(c[2], std::to_string(porBloco['9'])) << l;
        }
        if (reg == "9999") {
            EXPECT_EQ(c[2], std::to_string(linhas.size())) << l;
        }
    }
    for (const auto& [reg, n] : porReg)
        EXPECT_TRUE(listados.count(reg)) << "sem 9900: " << reg;
}

class ProcessoContribuicoes : public ContribuicoesTeste {
protected:
    // A March 2024 run of the detailed bookkeeping (every Bloco 0 register) with the stand-in as block F; the
    // written file's lines, already checked by ConferirArquivo.
    std::vector<std::string> RodarDetalhado(TRoteiroBloco& roteiro, const std::string& estab = "1",
                                            std::map<std::string, std::string> extras = {},
                                            ks::TDateTime inicio = Data(1, 3, 2024)) {
        RegistrarBloco("TkDoxDPGerarSPEDPisCofinsBlocoF", roteiro);
        auto painel = Painel(inicio, estab);
        painel["pEscritLucroPresumido"] = "9";
        for (const auto& [alias, valor] : extras)
            painel[alias] = valor;
        Rodar(painel);
        auto linhas = LinhasGeradas();
        ConferirArquivo(linhas);
        return linhas;
    }
};

TEST_P(ProcessoContribuicoes, MesVazioTemBloco0EBloco9) {
    Fx().Empresa();
    Rodar(Painel(Data(1, 3, 2024)), ManterEscrituracaoNao);
    const auto linhas = LinhasGeradas();
    EXPECT_EQ(linhas,
              (std::vector<std::string>{
                  "|0000|006|0|||01032024|31032024|EMPRESA TESTE LTDA|11222333000181|SP|3550308||00|0|", "|0001|0|",
                  "|0100|CONTADOR TESTE|12345678909|SP123456||01001000|DAS FLORES|200||CENTRO|1155556666||"
                  "contador@teste.com.br|3550308|",
                  "|0140|1|EMPRESA TESTE LTDA|11222333000181|SP|110042490114|3550308|12345||", "|0990|5|",
                  // Blocks A, C and D are framed even without documents.
                  "|A001|1|", "|A990|2|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|", "|9001|0|",
                  "|9900|0000|1|", "|9900|0001|1|", "|9900|0100|1|", "|9900|0140|1|", "|9900|0990|1|", "|9900|A001|1|",
                  "|9900|A990|1|", "|9900|C001|1|", "|9900|C990|1|", "|9900|D001|1|", "|9900|D990|1|", "|9900|9001|1|",
                  "|9900|9900|15|", "|9900|9990|1|", "|9900|9999|1|", "|9990|18|", "|9999|29|"}));
    ConferirArquivo(linhas);
    EXPECT_EQ(Processo().NomeArquivoDownload, "PISCOFINS_1_1_202403.SPEDPC");
    // Only the file stays in the folder: every temporary file went.
    EXPECT_EQ(Arquivos(), (std::vector<std::filesystem::path>{Saida() / "PISCOFINS_1_1_202403.SPEDPC"}));
    const auto arvore = Arvore();
    EXPECT_NE(std::find(arvore.begin(), arvore.end(), "4:Bloco 0 - Identificação e Referências"), arvore.end());
    EXPECT_NE(std::find(arvore.begin(), arvore.end(),
                        "5:Arquivo gerado: " + (Saida() / "PISCOFINS_1_1_202403.SPEDPC").string()),
              arvore.end());
}

TEST_P(ProcessoContribuicoes, IndicadoresDo0000) {
    Fx().Empresa();
    InserirLinha(
        Conn(), "CFGEFDUNIFICADO",
        {{"CODIGOEMPRESA", 1}, {"DATAINICIO", Data(1, 1, 2012)}, {"INDNATPESSOAJURID", 1}, {"INDATIVPREPOND", 2}});
    auto painel = Painel(Data(1, 6, 2012));
    painel["pTipoEscrit"] = "1";
    painel["pNumRecAnterior"] = "12.34";
    painel["pIndSitEsp"] = "0";
    Rodar(painel);
    const auto linhas = LinhasGeradas();
    EXPECT_EQ(linhas.front(),
              "|0000|002|1|0|12.34|01062012|30062012|EMPRESA TESTE LTDA|11222333000181|SP|3550308||01|2|");
    ConferirArquivo(linhas);
}

TEST_P(ProcessoContribuicoes, BlocoComParticipantesPorEstabelecimento) {
    Fx().Empresa();
    Fx().Empresa({.estab = 2,
                  .nome = "FILIAL DOIS",
                  .apelido = "FILIAL",
                  .cnpj = "11.222.333/0002-62",
                  .ie = "000.000.000",
                  .contador = 0});
    Fx().Pessoa({.codigo = 300, .nome = "PESSOA FISICA", .cnpj = "123.456.789-09", .ie = "ISENTO", .tipoInscr = 1});
    Fx().Pessoa({.codigo = 100, .nome = "FORNECEDOR", .cnpj = "44.555.666/0001-81", .ie = "123.456", .tipoInscr = 2});
    Fx().Pessoa({.codigo = 200,
                 .nome = "PRODUTOR",
                 .cnpj = "987.654.321-00",
                 .ie = "999",
                 .tipoInscr = 1,
                 .produtorRural = "1",
                 .inscrProd = "55-6"});
    Fx().Estado("EX", "EXTERIOR", 249, 0);
    Fx().Pessoa({.codigo = 400, .nome = "CLIENTE EXTERIOR", .cnpj = "", .uf = "EX", .municipio = 0, .tipoInscr = 3});
    Fx().Pessoa({.codigo = 500, .nome = "SEM MUNICIPIO", .cnpj = "44.555.666/0001-81", .municipio = 0, .tipoInscr = 2});
    TRoteiroBloco roteiro{.participantes = {300, 100, 200, 100, 400, 500}};
    const auto linhas = RodarDetalhado(roteiro, "1;2");
    const std::vector<std::string> participantes = {
        "|0150|100|FORNECEDOR|1058|44555666000181||123456|3550308||RUA DO COMERCIO|10||CENTRO|",
        "|0150|200|PRODUTOR|1058||98765432100|556|3550308||RUA DO COMERCIO|10||CENTRO|",
        "|0150|300|PESSOA FISICA|1058||12345678909||3550308||RUA DO COMERCIO|10||CENTRO|",
        "|0150|400|CLIENTE EXTERIOR|249||||||RUA DO COMERCIO|10||CENTRO|",
        "|0150|500|SEM MUNICIPIO|1058|44555666000181|||9999999||RUA DO COMERCIO|10||CENTRO|"};
    std::vector<std::string> esperado = {linhas[0], "|0001|0|", linhas[2],
                                         "|0140|1|EMPRESA TESTE LTDA|11222333000181|SP|110042490114|3550308|12345||"};
    esperado.insert(esperado.end(), participantes.begin(), participantes.end());
    esperado.push_back("|0140|2|FILIAL DOIS|11222333000262|SP||3550308|12345||");
    esperado.insert(esperado.end(), participantes.begin(), participantes.end());
    esperado.insert(esperado.end(),
                    {"|0990|16|", "|A001|1|", "|A990|2|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|", "|F001|0|",
                     "|F010|1|", "|F010|2|", "|F990|4|"});
    ASSERT_GE(linhas.size(), esperado.size());
    EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + esperado.size()), esperado);
    EXPECT_EQ(roteiro.estabsVistos, (std::vector<int64_t>{1, 2}));
    // The participant without a municipality is reported once per establishment, under Bloco 0.
    const auto arvore = Arvore();
    const std::string aviso = "  0:Fornecedor/Cliente: 500 - SEM MUNICIPIO, sem Município informado. Favor corrigir e "
                              "gerar novamente o arquivo.";
    EXPECT_EQ(std::count(arvore.begin(), arvore.end(), aviso), 2);
}

TEST_P(ProcessoContribuicoes, ParticipantesEmLotesDeMil) {
    Fx().Empresa();
    TRoteiroBloco roteiro;
    Conn().StartTransaction(1);
    for (int c = 1; c <= 1001; ++c) {
        Fx().Pessoa({.codigo = c, .nome = "P" + std::to_string(c)});
        roteiro.participantes.push_back(1002 - c); // handed from the highest code down
    }
    Conn().Commit(1);
    const auto linhas = RodarDetalhado(roteiro);
    std::vector<std::string> codigos;
    for (const auto& l : linhas)
        if (l.rfind("|0150|", 0) == 0)
            codigos.push_back(Campos(l)[2]);
    ASSERT_EQ(codigos.size(), 1001u);
    // The first thousand keys (1001 down to 2) are read as one batch, ordered by code; code 1 comes with the last.
    EXPECT_EQ(codigos.front(), "2");
    EXPECT_EQ(codigos[999], "1001");
    EXPECT_EQ(codigos.back(), "1");
}

TEST_P(ProcessoContribuicoes, FalhaDeUmBlocoNaoDeixaArquivo) {
    Fx().Empresa();
    TRoteiroBloco f{.falhar = true};
    TRoteiroBloco m{.letra = "M"};
    RegistrarBloco("TkDoxDPGerarSPEDPisCofinsBlocoF", f);
    RegistrarBloco("TkDoxDPGerarSPEDPisCofinsBlocoM", m);
    Rodar(Painel(Data(1, 3, 2024)));
    const auto arvore = Arvore();
    const auto no = std::find(arvore.begin(), arvore.end(), "4:Bloco F - Roteiro");
    ASSERT_NE(no, arvore.end());
    EXPECT_EQ(*(no + 1), "  0:Estab 1 - MATRIZ: falha de roteiro");
    EXPECT_TRUE(m.estabsVistos.empty());
    for (const auto& n : arvore)
        EXPECT_NE(n.rfind("5:", 0), 0u) << n;
    EXPECT_TRUE(Arquivos().empty());
}

TEST_P(ProcessoContribuicoes, BlocoSemLinhasSoTemMoldura) {
    Fx().Empresa();
    TRoteiroBloco m{.letra = "M", .semLinhas = true};
    RegistrarBloco("TkDoxDPGerarSPEDPisCofinsBlocoM", m);
    Rodar(Painel(Data(1, 3, 2024)));
    const auto linhas = LinhasGeradas();
    ConferirArquivo(linhas);
    const auto m001 = std::find(linhas.begin(), linhas.end(), "|M001|1|");
    ASSERT_NE(m001, linhas.end());
    EXPECT_EQ(*(m001 + 1), "|M990|2|");
}

TEST_P(ProcessoContribuicoes, EstabelecimentoInativoNoPeriodoFalhaNaMontagem) {
    Fx().Empresa();
    // The establishment closed before the period: Bloco 0 has no 0140 of it to receive the run's establishment.
    Conn().Executar("update ESTAB set DATAINICIOATIV = :pIni, DATAENCERATIV = :pFim",
                    {ks::Variant(Data(1, 1, 2020)), ks::Variant(Data(31, 12, 2020))});
    Rodar(Painel(Data(1, 3, 2024)), ManterEscrituracaoNao);
    const auto arvore = Arvore();
    const auto no = std::find(arvore.begin(), arvore.end(), "4:Bloco 0 - Identificação e Referências");
    ASSERT_NE(no, arvore.end());
    EXPECT_EQ(*(no + 1), "  0:Problema ao montar o arquivo: Registro 0140 não encontrado!");
    EXPECT_TRUE(Arquivos().empty());
}

TEST_P(ProcessoContribuicoes, ItensEUnidadesDoEstabelecimento) {
    Fx().Empresa();
    Fx().Produto({.codigo = 10, .referencia = "P10", .descricao = "PRODUTO DEZ", .unidade = "un", .ncm = "1234.56.78"});
    Fx().Produto({.codigo = 20, .referencia = "P20", .descricao = "SERVICO", .unidade = "UN", .tipo = 9, .ncm = ""});
    Fx().Produto({.codigo = 30, .referencia = "P30", .descricao = "SEM NCM", .unidade = "KG", .ncm = ""});
    Conn().Executar("update PRODUTO set CODGEN = '5', CODLST = :pLst, CODCOMB = '210203001' where CODIGOPRODUTO = 10",
                    {Num(14.01)});
    InserirLinha(Conn(), "PRODUTOALIQICMS",
                 {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 10}, {"SIGLAESTADO", "SP"}, {"ALIQICMS", Num(18)}});
    InserirLinha(Conn(), "UNIDMEDIDANOME", {{"CODIGOEMPRESA", 1}, {"CODIGOUN", "UN"}, {"NOMEUN", "UNIDADE"}});
    // The code changed on the 10th and the description on the 15th; an earlier change of the code is replaced.
    for (const auto& [dia, campo, valor] : std::vector<std::tuple<int, int, std::string>>{
             {5, 2, "P10MUITOANTIGO"}, {10, 2, "P10OLD"}, {15, 3, "DESCR ANTIGA"}})
        InserirLinha(Conn(), "SPEDFIS0205",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOPRODUTO", 10},
                      {"DATAALTER", Data(dia, 3, 2024)},
                      {"NUMCAMPO", campo},
                      {"VLRANTERIOR", valor}});
    TRoteiroBloco roteiro{.itens = {"P10", "P20", "P10", "NAOHA", "P30"}};
    const auto linhas = RodarDetalhado(roteiro);
    const auto ini =
        std::find_if(linhas.begin(), linhas.end(), [](const std::string& l) { return l.rfind("|0190|", 0) == 0; });
    ASSERT_NE(ini, linhas.end());
    EXPECT_EQ(std::vector<std::string>(ini, ini + 8),
              (std::vector<std::string>{"|0190|UN|UNIDADE|", "|0200|P10|PRODUTO DEZ|||UN|0|12345678||05|14.01|18,00|",
                                        "|0205||01032024|10032024|P10OLD|", "|0205|DESCR ANTIGA|01032024|15032024|P10|",
                                        "|0206|210203001|", "|0200|P20|SERVICO|||UN|9||||||",
                                        "|0200|P30|SEM NCM|||KG|0||||||", "|0990|12|"}));
    const auto arvore = Arvore();
    EXPECT_EQ(std::count(arvore.begin(), arvore.end(),
                         "  1:Produto: P30 não possui NCM informada. Favor verificar cadastro de produtos."),
              1);
    EXPECT_EQ(std::count_if(arvore.begin(), arvore.end(),
                            [](const std::string& n) { return n.find("NCM") != std::string::npos; }),
              1);
}

TEST_P(ProcessoContribuicoes, TabelaDeIncidenciaDeBebidas) {
    Fx().Empresa();
    Fx().Produto({.codigo = 10, .referencia = "B10", .descricao = "CERVEJA", .unidade = "UN", .ncm = "22030000"});
    Fx().Produto({.codigo = 20, .referencia = "B20", .descricao = "REFRI", .unidade = "UN", .ncm = "22021000"});
    Fx().Produto({.codigo = 30, .referencia = "B30", .descricao = "AGUA", .unidade = "UN", .ncm = "22011000"});
    InserirLinha(Conn(), "TABELAINCIDENCIAMARCA", {{"IDTABINCIDMARCA", 7}, {"DESCRTABINCIDMARCA", "MARCA SETE"}});
    Conn().Executar("update PRODUTO set IDTABINCID = '02', IDTABINCIDGRUPO = '05', IDTABINCIDMARCA = 7, "
                    "CODCOMB = '123' where CODIGOPRODUTO = 10");
    // A brand the table does not have leaves the description empty; no table, no line.
    Conn().Executar("update PRODUTO set IDTABINCID = '03', IDTABINCIDGRUPO = '01', IDTABINCIDMARCA = 99 where "
                    "CODIGOPRODUTO = 20");
    Conn().Executar("update PRODUTO set IDTABINCIDGRUPO = '01', IDTABINCIDMARCA = 7 where CODIGOPRODUTO = 30");
    TRoteiroBloco roteiro{.itens = {"B10", "B20", "B30"}};
    const auto linhas = RodarDetalhado(roteiro);
    EXPECT_EQ(LinhasDe(linhas, "0208"), (std::vector<std::string>{"|0208|02|05|MARCA SETE|", "|0208|03|01||"}));
    // Each item's 0208 follows its 0206, right under the item.
    const auto it = std::find(linhas.begin(), linhas.end(), "|0208|02|05|MARCA SETE|");
    ASSERT_NE(it, linhas.end());
    EXPECT_EQ(*(it - 1), "|0206|123|");
    EXPECT_EQ((it - 2)->rfind("|0200|B10|", 0), 0u);
    EXPECT_EQ((it + 1)->rfind("|0200|B20|", 0), 0u);
}

// The split of the establishment's revenue under the contribution on gross revenue, handed as the key of 0145 by
// the block of that contribution.
TEST_P(ProcessoContribuicoes, ReceitaDaContribuicaoSobreAReceitaBruta) {
    Fx().Empresa();
    InserirLinha(Conn(), "CONTRPATRONALCODIGO", {{"LISTA", "OPER_PRODUTO"}, {"CODIGOOPERACAOFIS", 101}});
    InserirLinha(Conn(), "CONTRPATRONALCODIGO", {{"LISTA", "NATUREZA_COMERCIO"}, {"CODIGOOPERACAOFIS", 301}});
    TRoteiroBloco roteiro{.chaves = {{"0145", ks::Variant(ks::Currency::FromDouble(800))}}};
    RegistrarBloco("TkDoxDPGerarSPEDPisCofinsBlocoF", roteiro);
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        bool opcao = true;
        std::string geraContribPrev = "1";
        double valorTI = 800, receita = 1000, a = 0, b = 0, p = 0;
        int operacao = 101;
        std::vector<std::string> linhas = {};
    } casos[] = {
        {.nome = "abril de 2012", .inicio = Data(1, 4, 2012), .linhas = {"|0145|2|1000,00|800,00|200,00||"}},
        {.nome = "agosto de 2012 ignora a receita declarada",
         .inicio = Data(1, 8, 2012),
         .linhas = {"|0145|1|800,00|800,00|||"}},
        {.nome = "totais de 2013 com P abaixo de 5",
         .inicio = Data(1, 3, 2013),
         .a = 900,
         .b = 100,
         .p = 4,
         .linhas = {"|0145|1|1000,00|1000,00|0,00||"}},
        {.nome = "totais de 2013 com P 5",
         .inicio = Data(1, 3, 2013),
         .a = 900,
         .b = 100,
         .p = 5,
         .operacao = 301,
         .linhas = {"|0145|2|1000,00|900,00|100,00||"}},
        {.nome = "sem a contribuição na execução", .inicio = Data(1, 4, 2012), .geraContribPrev = "0"},
        {.nome = "sem data de opção", .inicio = Data(1, 4, 2012), .opcao = false},
        {.nome = "operação fora das listas", .inicio = Data(1, 4, 2012), .operacao = 999},
        {.nome = "receita das atividades zerada", .inicio = Data(1, 4, 2012), .valorTI = 0},
    };
    for (const auto& c : casos) {
        for (const char* t : {"OPCAOCONTRPATRONAL", "TOTALCONTPATRONALDET", "TOTALCONTPATRONAL", "INSSRECEITA"})
            Conn().Executar(std::string("delete from ") + t);
        if (c.opcao)
            InserirLinha(Conn(), "OPCAOCONTRPATRONAL", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", Data(1, 1, 2012)}});
        InserirLinha(Conn(), "TOTALCONTPATRONALDET",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"DATATOTAL", c.inicio},
                      {"CODIGOOPERACAOFIS", c.operacao},
                      {"VALORTOTAL3", Num(c.valorTI)}});
        InserirLinha(
            Conn(), "INSSRECEITA",
            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"COMPET", c.inicio}, {"RECEITATOTAL", Num(c.receita)}});
        InserirLinha(Conn(), "TOTALCONTPATRONAL",
                     {{"CODIGOEMPRESA", 1},
                      {"DATATOTAL", c.inicio},
                      {"CODIGOOPERACAOFIS", 13050},
                      {"VALORTOTAL3", Num(c.a)},
                      {"VALORTOTAL4", Num(c.b)}});
        InserirLinha(
            Conn(), "TOTALCONTPATRONAL",
            {{"CODIGOEMPRESA", 1}, {"DATATOTAL", c.inicio}, {"CODIGOOPERACAOFIS", 13051}, {"VALORTOTAL1", Num(c.p)}});
        auto painel = Painel(c.inicio);
        painel["pEscritLucroPresumido"] = "9";
        painel["pGeraContribPrev"] = c.geraContribPrev;
        Rodar(painel);
        const auto linhas = LinhasGeradas();
        ConferirArquivo(linhas);
        const auto r0145 = LinhasDe(linhas, "0145");
        EXPECT_EQ(r0145, c.linhas) << c.nome;
        if (!r0145.empty()) {
            // Right after the establishment's 0140.
            const auto it = std::find(linhas.begin(), linhas.end(), r0145.front());
            EXPECT_EQ((it - 1)->rfind("|0140|1|", 0), 0u) << c.nome;
        }
    }
}

TEST_P(ProcessoContribuicoes, ComposicaoDasReceitasPorBloco) {
    Fx().Empresa();
    using ks::Variant;
    const std::vector<Variant> receitas = {
        Variant(ks::VariantArray{Variant("C605"), Num(100)}),     Variant(ks::VariantArray{Variant("C870"), Num(50.5)}),
        Variant(ks::VariantArray{Variant("A170"), Num(10)}),      Variant(ks::VariantArray{Variant("M100"), Num(99)}),
        Variant(ks::VariantArray{Variant("1100"), Variant("x")}), Num(7)};
    struct Caso {
        const char* opcao;
        ks::TDateTime inicio;
        const char* linha; // "" when no 0900 line is written
    } casos[] = {{"1", Data(1, 3, 2024), "|0900|10,00||150,50||0,00||0,00||0,00||0,00||160,50||"},
                 {"0", Data(1, 3, 2024), ""},
                 {"1", Data(1, 12, 2013), ""}};
    for (const auto& c : casos) {
        TRoteiroBloco roteiro{.receitas = receitas};
        Registro().Remover("TkDoxDPGerarSPEDPisCofinsBlocoF");
        const auto linhas = RodarDetalhado(roteiro, "1", {{"pGerarCompReceitasPeriodo", c.opcao}}, c.inicio);
        const auto l =
            std::find_if(linhas.begin(), linhas.end(), [](const std::string& x) { return x.rfind("|0900|", 0) == 0; });
        EXPECT_EQ(l == linhas.end() ? std::string() : *l, c.linha) << c.opcao << " " << c.inicio.ToString();
        // 0900 closes the registers of Bloco 0.
        if (l != linhas.end()) {
            EXPECT_EQ(Campos(*(l + 1))[1], "0990");
        }
    }
}

TEST_P(ProcessoContribuicoes, RegimeDeIncidenciaEApropriacao) {
    Fx().Empresa();
    enum Opcao { nenhuma, efd, efdManual, real, presumido };
    struct Caso {
        const char* nome;
        Opcao opcao;
        const char *tribut, *aprop, *escrit;
        ks::TDateTime inicio;
        std::vector<std::string> linhas; // the 0110 and 0111 lines written
    } casos[] = {
        {"sem opção", nenhuma, "1", "2", "0", Data(1, 3, 2024), {}},
        {"optante", efd, "1", "2", "0", Data(1, 3, 2024), {"|0110|1|2|1||", "|0111|0,00|0,00|0,00|0,00|0,00|"}},
        {"rateio manual",
         efdManual,
         "1",
         "2",
         "0",
         Data(1, 3, 2024),
         {"|0110|1|2|1||", "|0111|100,00|30,00|40,00|20,00|190,00|"}},
        {"lucro real cumulativo", real, "2", "2", "0", Data(1, 3, 2024), {"|0110|2||2||"}},
        {"lucro presumido",
         presumido,
         "3",
         "2",
         "9",
         Data(1, 3, 2024),
         {"|0110|3|2|1||", "|0111|0,00|0,00|0,00|600,00|600,00|"}},
        {"presumido cumulativo", presumido, "2", "2", "9", Data(1, 3, 2024), {"|0110|2||1|9|"}},
        {"antes de julho de 2012", efd, "1", "1", "0", Data(1, 6, 2012), {"|0110|1|1|1|"}},
    };
    for (const auto& c : casos) {
        for (const char* t : {"OPCAOEFD", "OPCAOLUCROREAL", "OPCAOLUCROPRESUMIDO", "TOTALLUCROREAL",
                              "TOTALLUCROPRESUMIDO", "EFDCONTROLECREDITO"})
            Conn().Executar(std::string("delete from ") + t);
        const ks::Variant desde(Data(1, 1, 2010));
        if (c.opcao == efd || c.opcao == efdManual)
            InserirLinha(Conn(), "OPCAOEFD",
                         {{"CODIGOEMPRESA", 1},
                          {"DATAOPCAO", desde},
                          {"OPTANTE", "1"},
                          {"RATEIOMANUAL", c.opcao == efdManual ? "1" : "0"}});
        if (c.opcao == efdManual)
            InserirLinha(Conn(), "EFDCONTROLECREDITO",
                         {{"CODIGOEMPRESA", 1},
                          {"DATALCTOFIS", Data(31, 3, 2024)},
                          {"NAOCUMULATIVO", Num(100)},
                          {"CUMULATIVO", Num(20)},
                          {"NAOTRIBUTADOS", Num(30)},
                          {"EXPORTACAO", Num(40)}});
        if (c.opcao == real) {
            InserirLinha(Conn(), "OPCAOLUCROREAL",
                         {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", desde}, {"APURALUCROREAL", "1"}});
            InserirLinha(
                Conn(), "TOTALLUCROREAL",
                {{"CODIGOEMPRESA", 1}, {"DATATOTAL", c.inicio}, {"CODIGOOPERACAOFIS", 2157}, {"VALORTOTAL", Num(1)}});
        }
        if (c.opcao == presumido) {
            InserirLinha(Conn(), "OPCAOLUCROPRESUMIDO",
                         {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", desde}, {"APURALUCROPRESUMIDO", "1"}});
            for (const auto& [op, valor] : std::vector<std::pair<int, double>>{{70, 500}, {73, 99}, {81, 100}})
                InserirLinha(Conn(), "TOTALLUCROPRESUMIDO",
                             {{"CODIGOEMPRESA", 1},
                              {"DATATOTAL", c.inicio},
                              {"CODIGOOPERACAOFIS", op},
                              {"VALORTOTAL", Num(valor)}});
        }
        auto painel = Painel(c.inicio);
        painel["pCodigoIndicadorTribut"] = c.tribut;
        painel["pIndicadorAproprCredComun"] = c.aprop;
        painel["pEscritLucroPresumido"] = c.escrit;
        Rodar(painel);
        const auto linhas = LinhasGeradas();
        ConferirArquivo(linhas);
        std::vector<std::string> regime;
        for (const auto& l : linhas)
            if (l.rfind("|0110|", 0) == 0 || l.rfind("|0111|", 0) == 0)
                regime.push_back(l);
        EXPECT_EQ(regime, c.linhas) << c.nome;
        // 0110 follows 0100 and comes before the establishments.
        if (!regime.empty()) {
            const auto p = std::find(linhas.begin(), linhas.end(), regime.front());
            EXPECT_EQ(Campos(*(p - 1))[1], "0100") << c.nome;
        }
    }
}

TEST_P(ProcessoContribuicoes, NaturezasInformacoesECentrosDeCusto) {
    Fx().Empresa();
    InserirLinha(
        Conn(), "CFOP",
        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 1102}, {"DESCRCFOP", "COMPRA PARA REVENDA"}});
    InserirLinha(Conn(), "SPEDFIS0450", {{"CODIGOEMPRESA", 1}, {"CODIGOINFCOMPL", 12}, {"DESCRINFCOMPL", "AVISO"}});
    InserirLinha(Conn(), "CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 5}, {"DESCRCENTROCUSTO", "ADM"}});
    using ks::Variant;
    struct Caso {
        bool semCod;
        std::vector<std::pair<std::string, Variant>> chaves;
        std::vector<std::string> linhas; // the lines between the establishment's 0140 and 0990
    } casos[] = {
        {false,
         {{"0400", Variant("1102")},
          {"0400", Variant("1102")},
          {"0400", Variant("5999")},
          {"0450", Variant(int64_t{12})},
          {"0450", Variant(int64_t{99})},
          {"0600", Variant(int64_t{5})},
          {"0600", Variant("5")},
          {"0600", Variant(int64_t{7})}},
         {"|0400|1102|COMPRA PARA REVENDA|", "|0450|12|AVISO|", "|0600|31032024|5|ADM|"}},
        {true,
         {{"0450", Variant("12|Aviso")}, {"0450", Variant("12")}, {"0450", Variant("13|Outro")}},
         {"|0450|12|Aviso|", "|0450|13|Outro|"}},
    };
    for (const auto& c : casos) {
        TRoteiroBloco roteiro{.chaves = c.chaves, .semCod0450 = c.semCod};
        Registro().Remover("TkDoxDPGerarSPEDPisCofinsBlocoF");
        const auto linhas = RodarDetalhado(roteiro);
        const auto de =
            std::find_if(linhas.begin(), linhas.end(), [](const std::string& l) { return l.rfind("|0140|", 0) == 0; });
        const auto ate =
            std::find_if(linhas.begin(), linhas.end(), [](const std::string& l) { return l.rfind("|0990|", 0) == 0; });
        ASSERT_TRUE(de != linhas.end() && ate != linhas.end());
        EXPECT_EQ(std::vector<std::string>(de + 1, ate), c.linhas) << c.semCod;
    }
}

TEST_P(ProcessoContribuicoes, PlanoDeContasComNaturezaENivel) {
    Fx().Empresa();
    struct ContaFx {
        int64_t conta;
        int tipo;
        const char *classif, *descr;
        ks::TDateTime cadastro;
        int natureza; // 0: none
    } contas[] = {{10, 1, "1", "ATIVO", Data(1, 1, 2020), 0},
                  {11, 1, "1.1", "CIRCULANTE", Data(1, 1, 2020), 26},
                  {88, 2, "1.1.01.001", "CAIXA", Data(10, 4, 2024), 0},
                  {90, 2, "2.1.01.001", "FORNECEDORES", Data(2, 2, 2021), 27},
                  {91, 2, "2.2.01.001", "EMPRESTIMOS", Data(2, 2, 2021), 0},
                  {92, 2, "3.1.001", "RECEITAS", Data(2, 2, 2021), 0}};
    for (const auto& c : contas) {
        InserirLinha(Conn(), "PLANOESPEC",
                     {{"CODIGOEMPRESA", 1},
                      {"CONTACTB", ks::Variant(c.conta)},
                      {"TIPOCONTA", c.tipo},
                      {"CLASSIFCONTA", c.classif},
                      {"DESCRCONTA", c.descr},
                      {"DATAHORACADAST", c.cadastro},
                      {"APELIDOCONTA", std::string("AP") + c.descr}});
        if (c.natureza)
            InserirLinha(Conn(), "DEFPLANOESPEC",
                         {{"CODIGOEMPRESA", 1}, {"CONTACTB", ks::Variant(c.conta)}, {"TIPOCONTA", c.natureza}});
    }
    InserirLinha(Conn(), "CFGPLANOESPEC", {{"CODIGOEMPRESA", 1}, {"TIPOGRUPO2", 2}, {"TIPOGRUPO3", 7}});
    InserirLinha(Conn(), "CFGEFDUNIFICADO",
                 {{"CODIGOEMPRESA", 1}, {"DATAINICIO", Data(1, 1, 2020)}, {"CODIGOPLANOREFER", 5}});
    InserirLinha(Conn(), "PLANOESPECPLANOREFER",
                 {{"CODIGOEMPRESA", 1},
                  {"CONTACTB", ks::Variant(int64_t{88})},
                  {"CODIGOPLANOREFER", 5},
                  {"CODIGOCONTA", "1.01.01"}});
    InserirLinha(Conn(), "PLANOREFERCONTAS",
                 {{"CODIGOPLANOREFER", 5}, {"CODIGOCONTA", "1.01.01"}, {"CLASSIFCONTA", "1.01.01.01.00"}});
    std::vector<std::pair<std::string, ks::Variant>> chaves;
    for (int64_t k : {88, 11, 90, 91, 92, 88, 999})
        chaves.emplace_back("0500", ks::Variant(k));
    struct Caso {
        const char* apelido;
        std::vector<std::string> linhas;
    } casos[] = {{"0",
                  {"|0500|31032024|03|A|4|88|CAIXA|1.01.01.01.00||", "|0500|01012020|03|S|2|11|CIRCULANTE|||",
                   "|0500|02022021|05|A|4|90|FORNECEDORES|||", "|0500|02022021|02|A|4|91|EMPRESTIMOS|||",
                   "|0500|02022021||A|3|92|RECEITAS|||"}},
                 {"1", {"|0500|31032024|03|A|4|88|APCAIXA|1.01.01.01.00||"}}};
    for (const auto& c : casos) {
        TRoteiroBloco roteiro{.chaves = chaves};
        Registro().Remover("TkDoxDPGerarSPEDPisCofinsBlocoF");
        const auto linhas = RodarDetalhado(roteiro, "1", {{"pGerarClassifApelido", c.apelido}});
        auto r0500 = LinhasDe(linhas, "0500");
        r0500.resize(std::min(r0500.size(), c.linhas.size()));
        EXPECT_EQ(r0500, c.linhas) << c.apelido;
    }
}

TEST_P(ProcessoContribuicoes, SociedadesEmContaDeParticipacao) {
    Fx().Empresa();
    for (int estab : {4, 7}) {
        Fx().Empresa({.estab = estab,
                      .nome = "SCP " + std::to_string(estab),
                      .fantasia = "F" + std::to_string(estab),
                      .contador = 0});
        Conn().Executar("update ESTAB set SOCIEDADECONTAPARTICIPACAO = '1', INSCRICAOSCP = :pInscr where CODIGOESTAB = "
                        ":pEstab",
                        {ks::Variant("1234567890123" + std::to_string(estab % 10)), ks::Variant(int64_t{estab})});
    }
    struct Caso {
        int socia;
        std::vector<std::string> linhas;
    } casos[] = {{1, {"|0035|12345678901234|SCP 4|F4|", "|0035|12345678901237|SCP 7|F7|"}}, {0, {}}};
    for (const auto& c : casos) {
        Conn().Executar("delete from CFGEFDUNIFICADO");
        InserirLinha(Conn(), "CFGEFDUNIFICADO",
                     {{"CODIGOEMPRESA", 1}, {"DATAINICIO", Data(1, 1, 2020)}, {"EMPRESASOCIAOSTENSIVA", c.socia}});
        Rodar(Painel(Data(1, 3, 2024)));
        const auto linhas = LinhasGeradas();
        ConferirArquivo(linhas);
        auto r0035 = LinhasDe(linhas, "0035");
        EXPECT_EQ(r0035, c.linhas) << c.socia;
        if (!r0035.empty()) {
            EXPECT_EQ(linhas[2], r0035.front()); // right after 0000 and 0001
        }
    }
}

TEST_P(ProcessoContribuicoes, ConferenciasDoExecutorDeJobs) {
    Fx().Empresa();
    ModoExecutorJobs();
    const std::string naoOptante =
        "Atenção, Empresa não Optante pela EFD - Contribuições neste período!\r\nAcesse o menu ";
    struct Caso {
        bool presumido, config, optante;
        const char* escrit;
        std::string alias, mensagem; // "" when the run goes on
    } casos[] = {
        {true, false, false, "0", "pCodigoEmpresa",
         naoOptante + "\"actTkDoxDMOpcaoSpedPisCofins\" e cadastre uma opção."},
        {true, true, false, "0", "pCodigoEmpresa", naoOptante + "\"actTkTalDMOpcaoEFD\" e cadastre uma opção."},
        {false, false, false, "1", "pEscritLucroPresumido",
         "Para geração dos Registros F500 - Regime de Caixa e F550 - Regime de Competência a empresa deverá ser "
         "optante do Lucro Presumido ou EFD Contribuições no período!"},
        {true, true, true, "1", "", ""},
    };
    for (const auto& c : casos) {
        for (const char* t : {"OPCAOLUCROPRESUMIDO", "CFGEFDUNIFICADO", "OPCAOEFD"})
            Conn().Executar(std::string("delete from ") + t);
        const ks::Variant desde(Data(1, 1, 2020));
        if (c.presumido)
            InserirLinha(Conn(), "OPCAOLUCROPRESUMIDO",
                         {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", desde}, {"APURALUCROPRESUMIDO", "1"}});
        if (c.config)
            InserirLinha(Conn(), "CFGEFDUNIFICADO", {{"CODIGOEMPRESA", 1}, {"DATAINICIO", desde}});
        if (c.optante)
            InserirLinha(Conn(), "OPCAOEFD", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", desde}, {"OPTANTE", "1"}});
        auto painel = Painel(Data(1, 3, 2024));
        painel["pEscritLucroPresumido"] = c.escrit;
        painel["pTipoEscrit"] = "0";
        painel["pNumRecAnterior"] = "999";
        try {
            Rodar(painel, [&](TkDoxDPGerarArqSPEDPisCofins& p) {
                // The panel's own rule already turns a consolidated bookkeeping into "9" for a company with
                // neither option; the check still stops a run whose panel lost that rule.
                if (!c.presumido && !c.optante)
                    p.PowerParam().Param("pEscritLucroPresumido").Expressoes() = {};
            });
            EXPECT_EQ(c.alias, "");
            EXPECT_EQ(Processo().NumRecAnterior, "");
            EXPECT_EQ(Processo().CodigoContador, 1); // the head office's responsible accountant
            // The job's folder: beside the given one, by company, establishment, year and month.
            EXPECT_TRUE(std::filesystem::exists(Saida().parent_path() / "Emp 0001" / "Estab 0001" / "2024" / "mar" /
                                                Processo().NomeArquivoDownload));
        } catch (const ks::EnParam& e) {
            EXPECT_EQ(e.Alias(), c.alias);
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
    }
}

TEST_P(ProcessoContribuicoes, UsoInternoMantemOsTemporarios) {
    Fx().Empresa();
    ModoUsoInterno();
    TRoteiroBloco roteiro;
    const auto linhas = RodarDetalhado(roteiro);
    std::set<std::string> nomes;
    for (const auto& a : Arquivos())
        nomes.insert(a.filename().string());
    for (const char* t : {"0_TMP", "9_TMP", "F_TMP", "0100_TMP", "0110_TMP", "1_0140_TMP", "1_0150_TMP", "0900_TMP"})
        EXPECT_TRUE(nomes.count(t)) << t;
    EXPECT_TRUE(nomes.count(Processo().NomeArquivoDownload));
}

TEST_P(ProcessoContribuicoes, MesesDeDispensaDaGrade) {
    Fx().Empresa();
    struct Caso {
        ks::TDateTime inicio;
        std::vector<std::string> linhas;
    } casos[] = {{Data(1, 3, 2024), {"|0120|012024|JANEIRO|", "|0120|032024|SEM MOVIMENTO|", "|0120|052024|MAIO|"}},
                 {Data(1, 12, 2024), {"|0120|012024|JANEIRO|", "|0120|052024|MAIO|", "|0120|102024|OUTUBRO|"}}};
    for (const auto& c : casos) {
        auto grade = std::make_shared<ks::TnClientDataSet>();
        grade->FieldDefs().Add("CODIGOEMPRESA", ks::TFieldType::ftInteger);
        grade->FieldDefs().Add("MES_DISPENSA", ks::TFieldType::ftDate);
        grade->FieldDefs().Add("INF_COMP", ks::TFieldType::ftString, 90);
        grade->CreateDataSet();
        // The current row (October) is where a run outside December stores its own month.
        for (const auto& [emp, mes, ano, info] :
             std::vector<std::tuple<int, int, int, std::string>>{{1, 5, 2024, "MAIO"},
                                                                 {1, 1, 2024, "JANEIRO"},
                                                                 {1, 2, 2023, "OUTRO ANO"},
                                                                 {2, 4, 2024, "OUTRA"},
                                                                 {1, 10, 2024, "OUTUBRO"}})
            grade->AppendRecord({ks::Variant(int64_t{emp}), ks::Variant(Data(1, mes, ano)), ks::Variant(info)});
        auto painel = Painel(c.inicio);
        painel["pInformacaoComplementar"] = "SEM MOVIMENTO";
        Rodar(painel, [&](TkDoxDPGerarArqSPEDPisCofins& p) {
            p.GerarBloco0120 = true;
            p.ClientDataSetXML = grade;
        });
        const auto linhas = LinhasGeradas();
        ConferirArquivo(linhas);
        auto r0120 = LinhasDe(linhas, "0120");
        EXPECT_EQ(r0120, c.linhas) << c.inicio.ToString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoContribuicoes, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
