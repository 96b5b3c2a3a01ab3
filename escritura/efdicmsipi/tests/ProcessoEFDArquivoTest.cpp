// The EFD process end to end with the real block modules (0, B, C, D, E, G, H, K, 1, 9) and the writer: a small
// database built with the fixture, the run by class name as the launcher does it, and the written file read back line
// by line.
#include <algorithm>
#include <map>
#include <set>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b9.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bB.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bG.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bK.h"
#include "escritura/efdicmsipi/tests/EFDFixtureHK.h"
#include "escritura/efdicmsipi/tests/ProcessoEFDTestSupport.h"
#include "shell/core/Text.h"

namespace {

using namespace kdox::teste;
using ks::TDateTime;

// The fields of a line ("|A|B|" -> {"A", "B"}).
std::vector<std::string> Campos(const std::string& linha) {
    std::vector<std::string> r;
    if (linha.size() < 2)
        return r;
    size_t ini = 1;
    while (ini < linha.size()) {
        size_t fim = linha.find('|', ini);
        if (fim == std::string::npos)
            break;
        r.push_back(linha.substr(ini, fim - ini));
        ini = fim + 1;
    }
    return r;
}

std::string Registro(const std::string& linha) {
    auto c = Campos(linha);
    return c.empty() ? "" : c[0];
}

// Checks what every EFD file must hold, whatever its content: pipe-delimited lines, blocks in their order, each
// block opened by X001 and closed by X990 counting its own lines, 9900 rows counting exactly the lines written
// per register (one row per register, 9900's own row counting the 9900 rows), 9990 counting block 9's lines and
// 9999 the whole file's.
void VerificarEstrutura(const std::vector<std::string>& linhas) {
    ASSERT_GE(linhas.size(), 6u);
    ASSERT_EQ(Registro(linhas[1]), "0001");
    const std::string ordem = "0BCDEGHK19";
    std::map<std::string, int64_t> porRegistro;
    std::map<char, int64_t> porBloco;
    std::vector<char> blocos;
    for (const auto& l : linhas) {
        ASSERT_TRUE(l.size() >= 6 && l.front() == '|' && l.back() == '|') << l;
        const std::string reg = Registro(l);
        ASSERT_EQ(reg.size(), 4u) << l;
        ++porRegistro[reg];
        ++porBloco[reg[0]];
        if (blocos.empty() || blocos.back() != reg[0]) {
            ASSERT_TRUE(blocos.empty() || ordem.find(reg[0]) > ordem.find(blocos.back()))
                << "bloco " << reg[0] << " fora de ordem em " << l;
            blocos.push_back(reg[0]);
            // Block 0 opens with 0000 then 0001; every other block with its X001.
            EXPECT_EQ(reg, reg[0] == '0' ? "0000" : reg.substr(0, 1) + "001") << "o bloco começa com " << l;
        }
    }
    // Each block's closing register counts its own lines.
    for (const auto& l : linhas) {
        const std::string reg = Registro(l);
        if (reg.substr(1) == "990" && reg != "9990" && reg != "9999") {
            EXPECT_EQ(Campos(l).at(1), std::to_string(porBloco[reg[0]])) << l;
        }
    }
    // Block 9.
    std::map<std::string, int64_t> contados;
    std::vector<std::string> ordem9900;
    for (const auto& l : linhas)
        if (Registro(l) == "9900") {
            auto c = Campos(l);
            ASSERT_EQ(c.size(), 3u) << l;
            EXPECT_FALSE(contados.count(c[1])) << "9900 repetido para " << c[1];
            contados[c[1]] = std::stoll(c[2]);
            ordem9900.push_back(c[1]);
        }
    EXPECT_EQ(contados, porRegistro) << "9900 deve contar exatamente as linhas gravadas de cada registro";
    ASSERT_GE(ordem9900.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(ordem9900.end() - 4, ordem9900.end()),
              (std::vector<std::string>{"9999", "9001", "9900", "9990"}));
    const auto& ultima = linhas.back();
    EXPECT_EQ(ultima, "|9999|" + std::to_string(linhas.size()) + "|");
    const auto l9990 = std::find_if(linhas.begin(), linhas.end(), [](auto& l) { return Registro(l) == "9990"; });
    ASSERT_NE(l9990, linhas.end());
    EXPECT_EQ(Campos(*l9990).at(1), std::to_string(porBloco['9']));
}

bool Tem(const std::vector<std::string>& linhas, const std::string& prefixo) {
    return std::any_of(linhas.begin(), linhas.end(), [&](const auto& l) { return l.rfind(prefixo, 0) == 0; });
}

std::vector<std::string> ComPrefixo(const std::vector<std::string>& linhas, const std::string& prefixo) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.rfind(prefixo, 0) == 0)
            r.push_back(l);
    return r;
}

class ProcessoEFDArquivo : public ProcessoEFDTeste {
protected:
    void SetUp() override {
        ProcessoEFDTeste::SetUp();
        if (IsSkipped())
            return;
        RegistrarBlocosEFD(Registro());
        f_ = std::make_unique<TFixtureEFD>(Conn());
        f_->Esquema().Empresa();
    }
    void Apuracao(TDateTime inicio) {
        if (!ExisteLinha(Conn(), "select 1 from PERIODOAPURADOFIS where DATAINICIAL = :pInicio", {inicio}))
            f_->Apuracao(inicio, inicio.EndOfMonth());
    }
    // Runs and returns the lines of the written file (exactly one file is expected in the output folder).
    std::vector<std::string> Gerar(const std::map<std::string, std::string>& painel) {
        std::error_code ec;
        std::filesystem::remove_all(Saida(), ec);
        auto& p = Rodar(painel);
        const auto arquivos = Arquivos();
        EXPECT_EQ(arquivos.size(), 1u);
        if (arquivos.empty())
            return {};
        caminho_ = arquivos[0];
        EXPECT_EQ(p.PowerParam().Param("pNomeArquivo").AsString(), caminho_.string());
        EXPECT_FALSE(p.GetMsgTreeLista()->TemErro()) << p.GetMsgTreeLista()->ComoTexto();
        return Linhas(caminho_);
    }
    std::unique_ptr<TFixtureEFD> f_;
    std::filesystem::path caminho_;
};

TEST_P(ProcessoEFDArquivo, EmptyPeriodGivesACompleteFile) {
    Apuracao(Data(1, 3, 2024));
    const auto linhas = Gerar(Painel(Data(1, 3, 2024)));
    VerificarEstrutura(linhas);

    EXPECT_EQ(caminho_.filename().string(), "SPED_1_1_202403.SPED");
    // Dates as ddmmyyyy and the CNPJ as its digits.
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(linhas[0].rfind("|0000|", 0), 0u);
    EXPECT_NE(linhas[0].find("|01032024|31032024|EMPRESA TESTE LTDA|11222333000181|"), std::string::npos) << linhas[0];
    // Every block, each opened and closed.
    for (const char* reg :
         {"|0001|", "|0990|", "|B001|", "|B990|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|", "|E001|", "|G001|",
          "|G990|", "|H001|", "|H990|", "|K001|", "|K990|", "|1001|0|", "|1010|", "|1990|3|", "|9001|"})
        EXPECT_TRUE(Tem(linhas, reg)) << reg;
    // With a module for every block the tree ends with the file and the elapsed time: no block is missing.
    auto raizes = Raizes();
    ASSERT_GE(raizes.size(), 2u);
    EXPECT_EQ(raizes[raizes.size() - 2], "5:Arquivo gerado: " + caminho_.string());
    EXPECT_EQ(raizes.back().rfind("5:Tempo decorrido: ", 0), 0u) << raizes.back();
    EXPECT_FALSE(Processo().GetMsgTreeLista()->TemErro());
    for (const auto& r : raizes)
        EXPECT_EQ(r.find("não gerado"), std::string::npos) << r;
    EXPECT_EQ(S().DMs().Count(), 1u);
}

TEST(ProcessoEFDArquivoIncompleto, TextoNomeiaOsBlocosNaOrdemDoArquivo) {
    const std::pair<std::vector<std::string>, std::string> casos[] = {
        {{}, ""},
        {{"C"}, "Arquivo incompleto: falta o bloco C"},
        {{"1", "E"}, "Arquivo incompleto: faltam os blocos E e 1"},
        {{"E", "C", "D", "1"}, "Arquivo incompleto: faltam os blocos C, D, E e 1"},
        {{"9", "K", "0", "B"}, "Arquivo incompleto: faltam os blocos 0, B, K e 9"},
    };
    for (const auto& [blocos, texto] : casos)
        EXPECT_EQ(kdox::TkDoxDPGerarSPEDFisv1::TextoArquivoIncompleto(blocos), texto) << texto;
}

TEST_P(ProcessoEFDArquivo, DateGatesShowInTheFile) {
    struct Caso {
        TDateTime inicio;
        bool g, k, b;
    };
    const Caso casos[] = {
        {Data(31, 12, 2010), false, false, false}, {Data(1, 1, 2011), true, false, false},
        {Data(31, 12, 2015), true, false, false},  {Data(1, 1, 2016), true, true, false},
        {Data(1, 12, 2018), true, true, false},    {Data(1, 1, 2019), true, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString());
        Apuracao(c.inicio);
        const auto linhas = Gerar(Painel(c.inicio));
        VerificarEstrutura(linhas);
        EXPECT_EQ(Tem(linhas, "|G001|"), c.g);
        EXPECT_EQ(Tem(linhas, "|K001|"), c.k);
        EXPECT_EQ(Tem(linhas, "|B001|"), c.b);
    }
}

TEST_P(ProcessoEFDArquivo, InventoryAskedForButMissingIsANoticeUnderItsHeading) {
    Apuracao(Data(1, 3, 2024));
    auto painel = Painel(Data(1, 3, 2024));
    painel.insert_or_assign("pGerarBlocoH", "1");
    painel.insert_or_assign("pPeriodoH005", "29/02/2024");
    const auto linhas = Gerar(painel);
    VerificarEstrutura(linhas);
    EXPECT_EQ(ComPrefixo(linhas, "|H005|"), std::vector<std::string>{"|H005|29022024|0|01|"});
    const ks::TnMsgTreeNode* cabecalho = nullptr;
    for (const auto& n : Processo().GetMsgTreeLista()->Raizes())
        if (n->Texto() == "H  -  Inventário / Estoques")
            cabecalho = n.get();
    ASSERT_NE(cabecalho, nullptr);
    ASSERT_EQ(cabecalho->Filhos().size(), 1u);
    EXPECT_EQ(cabecalho->Filhos()[0]->Tipo(), ks::kMsgAviso);
    EXPECT_NE(cabecalho->Filhos()[0]->Texto().find("29/02/2024"), std::string::npos) << cabecalho->Filhos()[0]->Texto();
}

TEST_P(ProcessoEFDArquivo, EmptyFileNamePatternIsAParameterErrorAndNoFile) {
    Apuracao(Data(1, 3, 2024));
    f_->PadraoNomeArquivo("");
    try {
        Rodar(Painel(Data(1, 3, 2024)));
        ADD_FAILURE() << "sem padrão de nome não há arquivo";
    } catch (const ks::EnParam& e) {
        EXPECT_EQ(e.Alias(), "pArquivo");
    }
    EXPECT_TRUE(Arquivos().empty());
    EXPECT_EQ(Processo().PowerParam().Param("pNomeArquivo").AsString(), "");
    EXPECT_EQ(S().DMs().Count(), 1u);
}

// Inventory (H) of P10 held by participant 100 and stock (K) of P20 held by participant 101, in March 2024; P99 and
// participant 102 exist but nothing refers to them.
class ProcessoEFDArquivoComDados : public ProcessoEFDArquivo {
protected:
    void SetUp() override {
        ProcessoEFDArquivo::SetUp();
        if (IsSkipped())
            return;
        Apuracao(Data(1, 3, 2024));
        f_->Pessoa({.codigo = 100, .nome = "A|B LTDA"})
            .Pessoa({.codigo = 101, .nome = "DEPOSITO LTDA", .cnpj = "33.444.555/0001-81"})
            .Pessoa({.codigo = 102, .nome = "NINGUEM LTDA", .cnpj = "55.666.777/0001-81"})
            .Produto({.codigo = 10, .referencia = "P.10-A"})
            .Produto({.codigo = 20, .referencia = "P20", .unidade = "KG", .tipo = 1})
            .Produto({.codigo = 99, .referencia = "P99", .unidade = "CX"});
        TFixtureHK(*f_)
            .Inventario({.data = Data(1, 2, 2024),
                         .produto = 10,
                         .itens = {{.quantidade = 10,
                                    .preco = 2.555,
                                    .propriedade = 2,
                                    .pessoa = 100,
                                    .cst = 0,
                                    .base = 25.55,
                                    .icms = 4.6}}})
            .K("SPEDFISK200", {{"DATALCTOFIS", Data(31, 3, 2024)},
                               {"CODIGOPRODUTO", 20},
                               {"QUANTIDADE", Num(5.5, 6)},
                               {"INDICADORESTOQUE", 1},
                               {"CODIGOPESSOA", 101}});
    }
    std::map<std::string, std::string> PainelComH() const {
        auto p = Painel(Data(1, 3, 2024));
        p.insert_or_assign("pGerarBlocoH", "1");
        p.insert_or_assign("pPeriodoH005", "29/02/2024");
        return p;
    }
};

TEST_P(ProcessoEFDArquivoComDados, BlockZeroListsExactlyWhatTheBlocksReferTo) {
    const auto linhas = Gerar(PainelComH());
    VerificarEstrutura(linhas);

    std::set<std::string> participantes, itens, unidades;
    for (const auto& l : ComPrefixo(linhas, "|0150|"))
        participantes.insert(Campos(l).at(1));
    for (const auto& l : ComPrefixo(linhas, "|0200|"))
        itens.insert(Campos(l).at(1));
    for (const auto& l : ComPrefixo(linhas, "|0190|"))
        unidades.insert(Campos(l).at(1));
    EXPECT_EQ(participantes, (std::set<std::string>{"100", "101"}));
    EXPECT_EQ(itens, (std::set<std::string>{"P.10-A", "P20"}));
    EXPECT_EQ(unidades, (std::set<std::string>{"UN", "KG"}));

    // Field formatting as it reaches the file: "|" removed from texts, decimal comma, dates ddmmyyyy.
    const auto p100 = ComPrefixo(linhas, "|0150|100|");
    ASSERT_EQ(p100.size(), 1u);
    EXPECT_EQ(Campos(p100[0]).at(2), "AB LTDA");
    EXPECT_EQ(ComPrefixo(linhas, "|H005|"), std::vector<std::string>{"|H005|29022024|25,55|01|"});
    const auto h010 = ComPrefixo(linhas, "|H010|");
    ASSERT_EQ(h010.size(), 1u);
    EXPECT_EQ(h010[0].rfind("|H010|P.10-A|UN|10|2,555|25,55|2|100|", 0), 0u) << h010[0];
    EXPECT_EQ(ComPrefixo(linhas, "|K200|"), std::vector<std::string>{"|K200|31032024|P20|5,5|1|101|"});
}

// A line break typed into a database text must not split the register line: the file keeps one 0200 line for the
// item and every count of blocks 0 and 9 stays right.
TEST_P(ProcessoEFDArquivoComDados, ControlCharactersInsideTextsNeverSplitALine) {
    Conn().Executar("update PRODUTO set DESCRPRODUTO = :pDescr where CODIGOPRODUTO = 10",
                    {ks::Variant("CAIXA\r\nGRANDE\tAZUL")});
    const auto linhas = Gerar(PainelComH());
    VerificarEstrutura(linhas);
    const auto p10 = ComPrefixo(linhas, "|0200|P.10-A|");
    ASSERT_EQ(p10.size(), 1u);
    EXPECT_EQ(Campos(p10[0]).at(2), "CAIXAGRANDEAZUL");
    for (const auto& l : linhas)
        EXPECT_EQ(l.find_first_of("\r\n\t"), std::string::npos) << l;
}

TEST_P(ProcessoEFDArquivoComDados, ItemCodesOfHeadOfficeAndBranchesAreNormalisedAlike) {
    f_->OpcaoEstab("DISTINGUIRITENSMTZFL", "1");
    const auto linhas = Gerar(PainelComH());
    VerificarEstrutura(linhas);
    // The inventory item and its 0200 both go through the product-reference normaliser.
    const auto h010 = ComPrefixo(linhas, "|H010|");
    ASSERT_EQ(h010.size(), 1u);
    EXPECT_EQ(Campos(h010[0]).at(1), "P10A");
    std::set<std::string> itens;
    for (const auto& l : ComPrefixo(linhas, "|0200|"))
        itens.insert(Campos(l).at(1));
    EXPECT_EQ(itens, (std::set<std::string>{"P10A", "P20"}));
}

// Goods documents of the month reach block C, and block 0 lists what they refer to; the own NF-e's items are kept
// only when the panel asks for them, and every count of blocks C and 9 follows what was written.
TEST_P(ProcessoEFDArquivoComDados, GoodsDocumentsReachBlockCAndBlockZero) {
    for (int cfop : {1102, 5102})
        f_->Cfop(cfop, "CFOP " + std::to_string(cfop));
    const TLancamentoEFD documentos[] = {
        {.chave = 501,
         .data = Data(5, 3, 2024),
         .pessoa = 102,
         .numero = 77,
         .itens = {{.produto = 99, .quantidade = 2, .valorTotal = 60, .cfop = 1102}}},
        {.saida = true,
         .chave = 601,
         .data = Data(8, 3, 2024),
         .pessoa = 101,
         .numero = 88,
         .emitente = "P",
         .itens = {{.produto = 10, .quantidade = 1, .valorTotal = 40, .cfop = 5102}}},
    };
    for (const auto& l : documentos) {
        f_->Lancamento(l);
        Conn().Executar(l.saida ? "update LCTOFISSAI set MODALIDADEFRETE = '9' where CHAVELCTOFISSAI = :pChave"
                                : "update LCTOFISENT set MODALIDADEFRETE = '1' where CHAVELCTOFISENT = :pChave",
                        {l.chave});
    }
    for (const char* itensNFePropria : {"0", "1"}) {
        SCOPED_TRACE(itensNFePropria);
        auto painel = PainelComH();
        painel.insert_or_assign("pGerarC170Mod55EmP", itensNFePropria);
        const auto linhas = Gerar(painel);
        VerificarEstrutura(linhas);
        ASSERT_EQ(ComPrefixo(linhas, "|C100|").size(), 2u);
        const auto c170 = ComPrefixo(linhas, "|C170|");
        ASSERT_EQ(c170.size(), std::string(itensNFePropria) == "1" ? 2u : 1u);
        EXPECT_EQ(Campos(c170[0]).at(2), "P99");
        EXPECT_EQ(ComPrefixo(linhas, "|C190|").size(), 2u);
        EXPECT_TRUE(Tem(linhas, "|C001|0|"));

        std::set<std::string> participantes, itens, unidades;
        for (const auto& l : ComPrefixo(linhas, "|0150|"))
            participantes.insert(Campos(l).at(1));
        for (const auto& l : ComPrefixo(linhas, "|0200|"))
            itens.insert(Campos(l).at(1));
        for (const auto& l : ComPrefixo(linhas, "|0190|"))
            unidades.insert(Campos(l).at(1));
        EXPECT_EQ(participantes, (std::set<std::string>{"100", "101", "102"}));
        EXPECT_EQ(itens, (std::set<std::string>{"P.10-A", "P20", "P99"}));
        EXPECT_EQ(unidades, (std::set<std::string>{"UN", "KG", "CX"}));
    }
}

// An NFCom taken reaches block D through the process: block 0 lists its issuer and the item of its adjustment, and
// the counts of blocks D and 9 follow what was written.
TEST_P(ProcessoEFDArquivoComDados, NFComReachesBlockDAndBlockZero) {
    f_->Cfop(1303, "CFOP 1303");
    f_->Lancamento({.chave = 901,
                    .data = Data(6, 3, 2024),
                    .pessoa = 102,
                    .modelo = "62",
                    .numero = 9,
                    .itens = {{.produto = 10, .valorTotal = 10, .cfop = 1303}}});
    InserirLinha(Conn(), "LCTOFISENTSPEDD500",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISENT", int64_t{901}},
                  {"DATALCTOFIS", Data(6, 3, 2024)},
                  {"FINALIDADEEMISSAO", 0}});
    InserirLinha(Conn(), "LCTOFISENTCOMPL",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISENT", int64_t{901}},
                  {"SEQ", 1},
                  {"DATALCTOFIS", Data(6, 3, 2024)},
                  {"CODIGOOBS", "OBS1"},
                  {"COMPLOBS", "AJUSTE"},
                  {"CODIGOPRODUTO", 99}});
    const auto linhas = Gerar(PainelComH());
    VerificarEstrutura(linhas);
    ASSERT_EQ(ComPrefixo(linhas, "|D700|").size(), 1u);
    EXPECT_EQ(ComPrefixo(linhas, "|D737|").size(), 1u);
    EXPECT_TRUE(Tem(linhas, "|D001|0|"));
    std::set<std::string> participantes, itens;
    for (const auto& l : ComPrefixo(linhas, "|0150|"))
        participantes.insert(Campos(l).at(1));
    for (const auto& l : ComPrefixo(linhas, "|0200|"))
        itens.insert(Campos(l).at(1));
    EXPECT_TRUE(participantes.contains("102"));
    EXPECT_TRUE(itens.contains("P99"));
}

// A failure of the writing itself, once the file is named: the caller still learns which file the run was writing.
TEST_P(ProcessoEFDArquivo, FailedWriteStillNamesTheFile) {
    Apuracao(Data(1, 3, 2024));
    // A name too long for the file system: the destination is prepared, the file cannot be created.
    std::string padrao;
    for (int i = 0; i < 15; ++i)
        padrao += "[NomeEmpresa]";
    f_->PadraoNomeArquivo(padrao);
    EXPECT_THROW(Rodar(Painel(Data(1, 3, 2024))), ks::Exception);
    const std::string nome = Processo().PowerParam().Param("pNomeArquivo").AsString();
    EXPECT_EQ(std::filesystem::path(nome).parent_path(), Saida());
    EXPECT_NE(nome.find("EMPRESA TESTE LTDA"), std::string::npos) << nome;
    EXPECT_TRUE(Processo().GetNomeArquivo().empty());
    EXPECT_TRUE(Arquivos().empty());
    for (const auto& r : Raizes())
        EXPECT_EQ(r.find("Tempo decorrido: "), std::string::npos) << r;
    EXPECT_EQ(S().DMs().Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoEFDArquivo, KDOX_DB_DRIVERS);
INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoEFDArquivoComDados, KDOX_DB_DRIVERS);

// Every entry of the item-code table names a field its register dataset has, in every block module that declares
// that dataset: an entry under another name would leave that register's item codes unnormalised while the 0200
// rows they refer to are normalised.
TEST(ProcessoEFDListaFormatCampos, EveryEntryNamesAFieldOfItsDataset) {
    ks::teste::SessaoTeste s;
    RegistrarBlocosEFD(s.registry);
    const auto lista = kdox::ListaFormatCamposEFD();
    std::set<std::string> verificados;
    for (const char* classe : {"TkDoxDPGerarSPEDFisV1b0", "TkDoxDPGerarSPEDFisV1bB", "TkDoxDPGerarSPEDFisV1bG",
                               "TkDoxDPGerarSPEDFisV1bH", "TkDoxDPGerarSPEDFisV1bK", "TkDoxDPGerarSPEDFisV1b9"}) {
        auto dm = std::dynamic_pointer_cast<kdox::TkDoxDPGerarSPEDFisBase>(s.S().DMs().CriarDM(classe));
        ASSERT_TRUE(dm) << classe;
        for (const auto& ds : dm->Registros()) {
            auto it = lista.find(ds->Name());
            if (it == lista.end())
                continue;
            const std::vector<std::string> campos = it->second.empty()
                                                        ? std::vector<std::string>{"COD_ITEM_ORI", "COD_ITEM_DEST"}
                                                        : ks::Split(it->second, ';');
            for (const auto& campo : campos) {
                EXPECT_NE(ds->FindField(campo), nullptr) << ds->Name() << "." << campo;
            }
            verificados.insert(ks::UpperCase(ds->Name()));
        }
        // The other way round: every written field that names an item of 0200 is normalised with it, or the line
        // would point to a code 0200 does not list.
        for (const auto& ds : dm->Registros()) {
            // 0200's own COD_ANT_ITEM is the item's former code, not an item 0200 lists.
            const bool registro0200 =
                ks::SameText(ds->Name(), "Cds0200") || ks::SameText(ds->Name(), "Cds0200Anterior");
            auto it = lista.find(ds->Name());
            for (int i = 0; i < ds->FieldCount(); ++i) {
                const auto& f = ds->Fields(i);
                const std::string n = ks::UpperCase(f.Name());
                const bool nomeiaItem = n.rfind("COD_ITEM", 0) == 0 || n.rfind("COD_INS", 0) == 0 ||
                                        n == "COD_COMPONENTE" || n == "COD_ANT_ITEM";
                if (!nomeiaItem || (f.Tag() != 0 && f.Tag() != 99) || (registro0200 && n == "COD_ANT_ITEM"))
                    continue;
                bool listado = false;
                if (it != lista.end() && it->second.empty())
                    listado = n == "COD_ITEM_ORI" || n == "COD_ITEM_DEST";
                else if (it != lista.end())
                    for (const auto& c : ks::Split(it->second, ';'))
                        listado = listado || ks::SameText(c, n);
                EXPECT_TRUE(listado) << ds->Name() << "." << f.Name() << " is written without normalisation";
            }
        }
        std::shared_ptr<ks::TnDataModule> modulo = std::move(dm);
        s.S().DMs().Liberar(modulo);
    }
    // The block K reclassification pair, the inventory item and the items of block 0 were among them.
    for (const char* nome : {"CDS0200", "CDS0205", "CDS0221", "CDSH010", "CDSK210", "CDSK215", "CDSK220"})
        EXPECT_TRUE(verificados.count(nome)) << nome;
}

} // namespace
