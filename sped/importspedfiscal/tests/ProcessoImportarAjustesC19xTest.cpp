#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/kDoxAjusteCodigoOperacaoFiscal.h"
#include "sped/importspedfiscal/tests/ImportacaoSpedTestSupport.h"

namespace kdox {
namespace {

// Adjustment codes read as numbers and looked up in the states' own tables.
TEST(AjusteCodigoOperacaoFiscalTest, TabelasDosEstados) {
    const TAjusteCodigoOperacaoFiscal a;
    struct Caso {
        const char* uf;
        const char* codigo;
        bool automatizado;
        int64_t operacao;
    };
    for (const Caso& c : {Caso{"RJ", "00080300", false, 31900},
                          {"RJ", "90980000", false, 31990},
                          {"RJ", "80301", false, 0},
                          {"RN", "2", false, 20000},
                          {"RN", "3", false, 0},
                          {"RN", "99999005", false, 20490},
                          {"MG", "56000996", false, 7463630},
                          {"MG", "99990901", false, 28336},
                          {"RO", "70010002", false, 122780},
                          {"RO", "1", false, 68020},
                          {"PR", "20001003", false, 1725},
                          {"PR", "20001003", true, 410009},
                          {"PR", "20000001", true, 1723},
                          {"RJ", "", false, 0},
                          {"RJ", "ABC", false, 0}}) {
        const std::string uf = c.uf;
        const int64_t r = uf == "RJ"   ? a.RetornarOperacaoFiscalCodigoAjusteRJ(c.codigo)
                          : uf == "RN" ? a.RetornarOperacaoFiscalCodigoAjusteRN(c.codigo)
                          : uf == "MG" ? a.RetornarOperacaoFiscalCodigoAjusteMG(c.codigo)
                          : uf == "RO" ? a.RetornarOperacaoFiscalCodigoAjusteRO(c.codigo)
                                       : a.RetornarOperacaoFiscalCodigoAjustePR(c.codigo, c.automatizado);
        EXPECT_EQ(r, c.operacao) << uf << " " << c.codigo << " " << c.automatizado;
    }
}

// Goods documents of March 2024 with their observations (C195), adjustments (C197) and FCP amounts (C191),
// imported end to end by the import process.
class ProcessoImportarAjustesC19xTest : public teste::ProcessoSpedTeste {
protected:
    void Preparar() override {
        ProcessoSpedTeste::Preparar();
        auto& c = Conn();
        for (int cfop : {5102, 1102})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS) VALUES (1, 1, :c, '1')",
                       {cfop});
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 900, 'GENERICO', 'PRODUTO GENERICO', 'UN')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOC100 = 900");
        for (auto [tipo, cst, classe] : {std::tuple{"ICMSSAI", "000", 1}, {"ICMSENT", "000", 1}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, :t, :c, :k)",
                       {tipo, cst, classe});
        // Operations linked to adjustment codes of the states the database answers for.
        for (auto [ope, uf, codigo, fim] : {std::tuple{777, "SC", "71000001", ""},
                                            {888, "SP", "90090104", ""},
                                            {889, "SP", "90090105", "2023-12-31"},
                                            {666, "RS", "10000001", ""}}) {
            std::vector<ks::Variant> p{ope, uf, codigo};
            c.Executar(std::string("INSERT INTO OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SIGLAESTADO, TIPOAJUSTE, "
                                   "DATAINICIAL, DATAFINAL, CODIGOAJUSTE) VALUES (:o, :u, 1, :i, ") +
                           (*fim ? ":f" : "NULL") + ", :c)",
                       *fim ? std::vector<ks::Variant>{ope, uf, ks::TDateTime::EncodeDate(2020, 1, 1),
                                                       ks::TDateTime::EncodeDate(2023, 12, 31), codigo}
                            : std::vector<ks::Variant>{ope, uf, ks::TDateTime::EncodeDate(2020, 1, 1), codigo});
        }
    }
    void Estado(const std::string& uf) { Conn().Executar("UPDATE ESTAB SET SIGLAESTADO = :u", {uf}); }
    void Rodar(const std::string& arquivo, std::map<std::string, std::string> extra = {}) {
        extra["pCaminhoArquivo"] = arquivo;
        ProcessoSpedTeste::Rodar(extra);
    }
    static std::string Participante() {
        return "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|";
    }
    // A document without items (1000,00 at 18%), IND_OPER `oper`, number `num`, followed by `filhos`.
    static std::vector<std::string> Documento(const std::string& oper, int num, std::vector<std::string> filhos) {
        const std::string cfop = oper == "0" ? "1102" : "5102";
        std::vector<std::string> l{
            "|C100|" + oper + "|1|F1|01|00|1|" + std::to_string(num) +
                "||05032024|05032024|1000,00|0|0|0|1000,00|0|0|0|0|1000,00|180,00|0|0|0|0|0|0|0|",
            "|C190|000|" + cfop + "|18,00|1000,00|1000,00|180,00|0|0|0|0||"};
        l.insert(l.end(), filhos.begin(), filhos.end());
        return l;
    }
    std::string ArquivoCom(const std::vector<std::vector<std::string>>& documentos) {
        std::vector<std::string> l{Linha0000(), Participante()};
        for (const auto& d : documentos)
            l.insert(l.end(), d.begin(), d.end());
        l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
        return Arquivo("efd.txt", l);
    }
    int AvisosDeAjuste(const std::string& arquivo) {
        int n = 0;
        for (const auto& t : NoDoArquivo(arquivo))
            n += t.find("Registro C197: O ajuste ") != std::string::npos;
        return n;
    }
    // Removes every outgoing entry with its rows.
    void Limpar() {
        for (const char* t : {"COMPL", "SPEDC191", "CFOP", "PRODUTO", "PISCOFINS", "SUBTRIBUT", "DIFAL", "SPEDC105",
                              "SPEDC160", "SPEDC165", ""})
            Conn().Executar(std::string("DELETE FROM LCTOFISSAI") + t);
    }
    std::vector<std::string> Complementos(const char* lado = "SAI") {
        return Linhas(
            std::string("SELECT SEQ, CODIGOOPERACAOFIS, BASECALCULOCOMPL, ALIQCOMPL, VALORCOMPL, VALOROUTROS, "
                        "CODIGOOBS, COMPLOBS, CODIGOPRODUTO, CODIGOCFOP, ALIQIMPOSTO, CODIGOAJUSTE FROM "
                        "LCTOFIS") +
            lado + "COMPL ORDER BY CHAVELCTOFIS" + lado + ", SEQ");
    }
    std::vector<std::string> SubTribut(const char* lado = "SAI") {
        return Linhas(std::string("SELECT SEQ, CODIGOOPERACAOFIS, BASECALCULOSUBTRIBUT, VALORSUBTRIBUT, "
                                  "ALIQIMPOSTOCFOP, CODIGOCFOP, CODIGOOBS, COMPLOBS, SIGLAESTADO, CODIGOPRODUTO FROM "
                                  "LCTOFIS") +
                      lado + "SUBTRIBUT ORDER BY SEQ");
    }
};

TEST_P(ProcessoImportarAjustesC19xTest, ObservacoesAjustesEFCPGravados) {
    Estado("RJ");
    Conn().Executar("UPDATE CFGESTABFIS SET IMPORTARFCPC191 = '1'");
    const std::string arquivo = ArquivoCom(
        {Documento("1", 101,
                   {"|C191|1,00|2,00|3,00|", "|C195|OBS1|OBSERVACAO UM|",
                    "|C197|RJ10000001|AJUSTE||800,00|18,00|10,00|5,00|", "|C197|RJ00080300||  |100,00|2,00|2,00|0|"}),
         Documento("1", 102, {"|C195|OBS2|SO OBSERVACAO|"})});
    Rodar(arquivo);
    EXPECT_EQ(Complementos(),
              (std::vector<std::string>{// The observation followed by adjustments survives only in them.
                                        "1|31910|800|18|10|5|OBS1|OBSERVACAO UM||||",
                                        "2|31900|100|2|2|0|OBS1|OBSERVACAO UM||||",
                                        "1|1788|0|0|0|0|OBS2|SO OBSERVACAO||||"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CST, CODIGOCFOP, ALIQIMPOSTO, VALORFCPICMS, VALORFCPST, VALORFCPSTRETIDO FROM "
                     "LCTOFISSAISPEDC191"),
              (std::vector<std::string>{"1|0|5102|18|1|2|3"}));
    EXPECT_EQ(AvisosDeAjuste(arquivo), 0);

    // Reimporting replaces the rows of the earlier import.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAICOMPL"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAISPEDC191"), (std::vector<std::string>{"1"}));
}

TEST_P(ProcessoImportarAjustesC19xTest, AjusteDoItemLevaSeuProdutoCFOPEAliquota) {
    Estado("RJ");
    const std::string arquivo = Arquivo(
        "efd.txt",
        {Linha0000(), Participante(), "|0190|UN|UNIDADE|", "|0200|A-1|ITEM A|||UN|00|73181500||||18,00||",
         "|C100|1|0|F1|01|00|1|201||15032024|15032024|100,00|0|0|0|100,00|0|0|0|0|100,00|18,00|0|0|0|0|0|0|0|",
         "|C170|1|A-1|ITEM A|1,00000|UN|100,00|0|0|000|5102||100,00|18,00|18,00|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|0|0|0|"
         "0|0||0|",
         "|C190|000|5102|18,00|100,00|100,00|18,00|0|0|0|0||", "|C195|OBS1|TEXTO|",
         "|C197|RJ10000001|AJUSTE|A-1|100,00|18,00|18,00|0|", "|9999|10|"});
    Rodar(arquivo);
    const std::string produto = Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'A-1'").at(0);
    EXPECT_EQ(Complementos(), (std::vector<std::string>{"1|31910|100|18|18|0|OBS1|TEXTO|" + produto + "|5102|18|"}));
}

// One adjustment of a document per case: the establishment's state, the "Importar Registro C197" option, the
// movement and the code decide between a complement row, a tax-substitution row and nothing.
TEST_P(ProcessoImportarAjustesC19xTest, AjustePorEstadoECodigo) {
    struct Caso {
        const char* uf;
        const char* importaC197;
        const char* oper;
        const char* codAj;
        const char* autoPR;
        std::vector<std::string> complementos, st;
        int avisos;
    };
    const std::vector<Caso> casos{
        // SC: two codes of its own, the database for the others, a table of ST adjustments.
        {"SC", "0", "1", "SC40000002", "", {"1|571|100|18|10|0|OBS|TXT||||"}, {}, 0},
        {"SC", "0", "1", "SC71000001", "", {"1|777|100|18|10|0|OBS|TXT||||"}, {}, 0},
        {"SC", "0", "1", "SC100001", "", {}, {"1|11461|100|10|18|5102|OBS|TXT|SC|"}, 0},
        {"SC", "0", "0", "SC71000001", "", {}, {"1|11420|100|10|18|1102|OBS|TXT|SC|"}, 0},
        {"SC", "0", "1", "SC99999999", "", {}, {}, 1},
        {"RS", "0", "1", "RS41009705", "", {}, {"1|746210|100|10|18|5102|OBS|TXT|RS|"}, 0},
        {"RS", "0", "1", "RS10000001", "", {"1|666|100|18|10|0|OBS|TXT||||"}, {}, 0},
        // SP: the database only with the option; without it one code of its own and silence for the rest.
        {"SP", "0", "1", "SP10090719", "", {"1|17318|100|18|10|7|OBS|TXT||||"}, {}, 0},
        {"SP", "0", "1", "SP90090104", "", {}, {}, 0},
        {"SP", "1", "1", "SP90090104", "", {"1|888|100|18|10|7|OBS|TXT||||"}, {}, 0},
        {"SP", "1", "1", "SP90090105", "", {}, {}, 1}, // its link ended before the period
        {"PR", "0", "1", "PR20001003", "", {"1|1725|100|18|10|0|OBS|TXT||||"}, {}, 0},
        {"PR", "0", "1", "PR20001003", "1", {"1|410009|100|18|10|0|OBS|TXT||||PR20001003"}, {}, 0},
        // A state without a mapping: the code is reported as unhandled.
        {"AM", "0", "1", "AM10000001", "", {}, {}, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.codAj + " oper " + c.oper + " C197 " + c.importaC197);
        Estado(c.uf);
        Conn().Executar("UPDATE CFGESTABFIS SET UTILIZAAUTCODIGOSPR = :a", {std::string(c.autoPR)});
        const std::string arquivo = ArquivoCom({Documento(
            c.oper, 301, {"|C195|OBS|TXT|", std::string("|C197|") + c.codAj + "||  |100,00|18,00|10,00|7,00|"})});
        Rodar(arquivo, {{"pImportaRegC197", c.importaC197}});
        const char* lado = std::string(c.oper) == "0" ? "ENT" : "SAI";
        EXPECT_EQ(Complementos(lado), c.complementos);
        EXPECT_EQ(SubTribut(lado), c.st);
        EXPECT_EQ(AvisosDeAjuste(arquivo), c.avisos);
    }
}

TEST_P(ProcessoImportarAjustesC19xTest, AjusteSemTratamentoAvisadoUmaVezPorArquivo) {
    Estado("SP");
    const std::string c197 = "|C197|SP99999999||  |100,00|18,00|10,00|0|";
    const std::string arquivo =
        ArquivoCom({Documento("1", 401, {"|C195|OBS|TXT|", c197}), Documento("1", 402, {"|C195|OBS|TXT|", c197})});
    Rodar(arquivo, {{"pImportaRegC197", "1"}});
    EXPECT_EQ(AvisosDeAjuste(arquivo), 1);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAICOMPL"), (std::vector<std::string>{"0"}));
}

TEST_P(ProcessoImportarAjustesC19xTest, FCPSoComAConfiguracaoEDesde2019) {
    const std::string arquivo = ArquivoCom({Documento("1", 501, {"|C191|1,00|2,00|3,00|"})});
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAISPEDC191"), (std::vector<std::string>{"0"}));
}

// A bad child line: with "Permitir Erros" its document alone is lost; without it nothing of the file stays.
TEST_P(ProcessoImportarAjustesC19xTest, LinhaFilhaRuimNosDoisModos) {
    Estado("RJ");
    Conn().Executar("UPDATE CFGESTABFIS SET IMPORTARFCPC191 = '1'");
    const std::string c191 = "|C191|1,00|2,00|3,00|", c195 = "|C195|OBS|TXT|";
    for (const std::vector<std::string>& filhos :
         {std::vector<std::string>{c191, c195, "|C197|RJ10000001||  |1X0,00|18,00|10,00|0|"},
          {"|C191|1,00|2X,00|3,00|", c195},
          // an item that block 0 does not declare
          {c191, c195, "|C197|RJ10000001||ZZZ|100,00|18,00|10,00|0|"}}) {
        SCOPED_TRACE(filhos.back());
        const std::string arquivo =
            ArquivoCom({Documento("1", 601, filhos),
                        Documento("1", 602, {"|C195|OBS2|TXT2|", "|C197|RJ10000001||  |100,00|18,00|10,00|0|"})});
        Limpar();
        Rodar(arquivo, {{"pPermitirErros", "1"}});
        EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI"), (std::vector<std::string>{"602"}));
        EXPECT_EQ(Linhas("SELECT CODIGOOPERACAOFIS, CODIGOOBS FROM LCTOFISSAICOMPL"),
                  (std::vector<std::string>{"31910|OBS2"}));
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAISPEDC191"), (std::vector<std::string>{"0"}));

        Limpar();
        EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
        for (const char* t : {"LCTOFISSAI", "LCTOFISSAICOMPL", "LCTOFISSAISPEDC191", "LCTOFISSAICFOP"})
            EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (std::vector<std::string>{"0"})) << t;
    }
}

// The one-row children of a document: each applies to its movements only, and the rules of their fields.
TEST_P(ProcessoImportarAjustesC19xTest, DetalhesDoDocumentoPorMovimento) {
    auto& c = Conn();
    c.Executar("INSERT INTO CFGSPEDFIS (CODIGOEMPRESA, CODIGOESTAB, INDATIVIDADE) VALUES (1, 1, '1')");
    const std::vector<std::string> filhos{
        "|C101|1,00|2,00|3,00|",
        "|C105|1|PR|",
        "|C120|0|123456789012345|4,00|5,00|AC1|",
        "|C160|F1|ABC1234|10,00|100,00|90,00|PR|",
        "|C160||XYZ9876|1,00|1,00|1,00|SC|",
        "|C165|F1|ABC1234|AUT1|0012|093005|25,5|2,00|100,00|90,00|JOAO|01234567890|PR|"};
    std::vector<std::string> l{Linha0000(), Participante()};
    for (const char* oper : {"1", "0"}) {
        const auto d = Documento(oper, std::string(oper) == "1" ? 701 : 702, {});
        l.push_back(d[0]);
        l.insert(l.end(), filhos.begin(), filhos.end());
        l.push_back(d[1]);
    }
    l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
    const std::string arquivo = Arquivo("efd.txt", l);
    Rodar(arquivo);
    const std::string f1 = Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '44.555.666/0001-77'").at(0);
    // Destination state: the participant's on exits, the establishment's on entries.
    EXPECT_EQ(Linhas("SELECT SEQ, SIGLAESTADODEST, VLRICMSFCPUFDEST, VLRICMSINTUFDEST, VLRICMSINTUFREM FROM "
                     "LCTOFISSAIDIFAL"),
              (std::vector<std::string>{"1|PR|1|2|3"}));
    EXPECT_EQ(Linhas("SELECT SEQ, SIGLAESTADODEST FROM LCTOFISENTDIFAL"), (std::vector<std::string>{"1|SP"}));
    for (const char* t : {"LCTOFISSAISPEDC105", "LCTOFISENTSPEDC105"})
        EXPECT_EQ(Linhas(std::string("SELECT SEQ, OPERACAO, SIGLAESTADO FROM ") + t),
                  (std::vector<std::string>{"1|1|PR"}))
            << t;
    EXPECT_EQ(Linhas("SELECT SEQ, CDDOCIMP, NUMDOCIMP, VLRPISIMP, VLRCOFINSIMP, NUMACDRAW FROM LCTOFISENTSPEDC120"),
              (std::vector<std::string>{"1|0|123456789012|4|5|AC1"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOPESSOA, VEICULOIDENT, QTDEVOLUME, PESOBRUTO, PESOLIQUIDO, UFPLACA FROM "
                     "LCTOFISSAISPEDC160 ORDER BY SEQ"),
              (std::vector<std::string>{"1|" + f1 + "|ABC1234|10|100|90|PR", "2||XYZ9876|1|1|1|SC"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOPESSOA, CODIGOAUTORI, NUMPASSE, TEMPERATURA, QTDEVOLUME, NOMMOTORISTA, "
                     "CPFMOTORISTA, UFPLACA FROM LCTOFISSAISPEDC165"),
              (std::vector<std::string>{"1|" + f1 + "|AUT1|0012|25,5|2|JOAO|012.345.678-90|PR"}));
    const auto hora = Linhas("SELECT HORA FROM LCTOFISSAISPEDC165").at(0);
    EXPECT_NE(hora.find("09:30:05"), std::string::npos) << hora;

    // Reimporting replaces every detail row of the earlier import.
    Rodar(arquivo);
    for (const char* t :
         {"LCTOFISSAIDIFAL", "LCTOFISENTDIFAL", "LCTOFISSAISPEDC105", "LCTOFISENTSPEDC120", "LCTOFISSAISPEDC165"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (std::vector<std::string>{"1"})) << t;
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAISPEDC160"), (std::vector<std::string>{"2"}));
}

TEST_P(ProcessoImportarAjustesC19xTest, DetalheComTransportadorDesconhecidoPerdeODocumento) {
    Conn().Executar("INSERT INTO CFGSPEDFIS (CODIGOEMPRESA, CODIGOESTAB, INDATIVIDADE) VALUES (1, 1, '1')");
    for (const std::string& ruim : {std::string("|C160|ZZ|ABC1234|1,00|1,00|1,00|PR|"),
                                    std::string("|C165||ABC1234|AUT1|1|1430|25|2,00|1,00|1,00|JOAO||PR|"),
                                    std::string("|C165|F1|ABC1234|AUT1|1|2530|25|2,00|1,00|1,00|JOAO||PR|")}) {
        SCOPED_TRACE(ruim);
        const auto d = Documento("1", 801, {});
        const std::string arquivo = ArquivoCom({{d[0], ruim, d[1]}, Documento("1", 802, {})});
        Limpar();
        Rodar(arquivo, {{"pPermitirErros", "1"}});
        EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI"), (std::vector<std::string>{"802"}));
        bool erro = false;
        for (const auto& t : NoDoArquivo(arquivo))
            erro |= t.starts_with("0:Linha 4. Erro ao processar registro C16");
        EXPECT_TRUE(erro);
        Limpar();
        EXPECT_THROW(Rodar(arquivo, {{"pPermitirErros", "2"}}), ks::Exception);
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (std::vector<std::string>{"0"}));
    }
}

// Complementary information (C110) and its children: the information survives in the children's rows; a code whose
// 0450 text is blank is warned and its row keeps neither code nor text; a code the books cannot keep leaves no row.
TEST_P(ProcessoImportarAjustesC19xTest, InformacaoComplementarEFilhos) {
    const std::vector<std::string> c11x{"|C110|1|INFO UM|", "|C111|P-100|1|",
                                        "|C112|0|PR|DA1|AUT9|12,50|10032024|11032024|",
                                        "|C115|1|44555666000177|1234|01234567890|4106902||ISENTO|01234567890|4106902|"};
    std::vector<std::string> l{Linha0000(), Participante(), "|0450|1|INFO UM|", "|0450|9||", "|0450|A|TEXTO A|"};
    auto documento = [&](const char* oper, int num, const std::vector<std::string>& filhos) {
        const auto d = Documento(oper, num, {});
        l.push_back(d[0]);
        l.insert(l.end(), filhos.begin(), filhos.end());
        l.push_back(d[1]);
    };
    documento("1", 901, c11x);
    documento("1", 902, {"|C110|9|SEM 0450|"});
    documento("1", 905, {"|C110|A|TEXTO A|"}); // the books keep numeric codes only
    documento("1", 903, {"|C110|1|INFO UM|", "|C111|P-100|1|"});
    documento("0", 904, {"|C110|1|INFO UM|", c11x[3]});
    l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
    const std::string arquivo = Arquivo("efd.txt", l);
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT S.NUMERONF, C.SEQ, C.CODIGOOPERACAOFIS, C.CODOBS0450, C.COMPLOBS0450, C.CODIGOOBS FROM "
                     "LCTOFISSAICOMPL C JOIN LCTOFISSAI S ON S.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI ORDER BY 1"),
              (std::vector<std::string>{"902|1|1789|||"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOOPERACAOFIS, CODOBS0450, COMPLOBS0450 FROM LCTOFISENTCOMPL"),
              (std::vector<std::string>{"1|1789|1|INFO UM"}));
    EXPECT_EQ(Linhas("SELECT NUMPROC, CODIGOINFCOMPL, COMPLINFCOMPL FROM LCTOFISSAISPEDC111"),
              (std::vector<std::string>{"P-100|1|INFO UM", "P-100|1|INFO UM"}));
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, NUMPROCREF, INDPROCREF FROM PROCESREFERENC"),
              (std::vector<std::string>{"1|P-100|1"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODDA, SIGLAESTADO, NUMDA, CODAUD, VLDA, DTVCTO, DTPGTO, CODIGOINFCOMPL, "
                     "COMPLINFCOMPL FROM LCTOFISSAISPEDC112"),
              (std::vector<std::string>{"1|0|PR|DA1|AUT9|12,5|10/03/2024|11/03/2024|1|INFO UM"}));
    // The CNPJ wins over the CPF; a delivery party with a CPF only; municipalities by their RAIS code.
    EXPECT_EQ(Linhas("SELECT SEQSAI, INDCARGA, TIPOINSCRCOL, INSCRFEDERALCOL, IECOL, SIGLAESTADO, CODIGOMUNICOL, "
                     "TIPOINSCRENTG, INSCRFEDERALENTG, IEENTG, SIGLAESTADOENTG, CODIGOMUNICENTG, CODIGOINFCOMPL FROM "
                     "LCTOFISSAISPEDC115"),
              (std::vector<std::string>{"1|1|2|44.555.666/0001-77|1234|PR|200|1|012.345.678-90|ISENTO|PR|200|1"}));
    int avisos = 0;
    for (const auto& t : NoDoArquivo(arquivo))
        avisos += t == "2:Linha 13. Descrição Complementar não informada no registro 0450, o registro foi ignorado." ||
                  t == "2:Linha 16. Código da informação complementar informado no C110, Não existe no Registro "
                       "0450. Registro foi ignorado.";
    EXPECT_EQ(avisos, 2) << ::testing::PrintToString(NoDoArquivo(arquivo));

    // Reimporting replaces the rows and keeps the one process.
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAISPEDC111"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAISPEDC115"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PROCESREFERENC"), (std::vector<std::string>{"1"}));
}

// Documents referred to by the complementary information (C113) are linked to the entries the books hold once the
// file is written: an outgoing one by its date, an incoming one by its emission date; a repeated reference and one
// whose document is missing are warned and left out.
TEST_P(ProcessoImportarAjustesC19xTest, DocumentosReferidosLigadosDepoisDoArquivo) {
    const std::vector<std::string> c113{"|C110|1|INFO UM|", "|C113|1|0|F1|01|1||931|05032024||",
                                        "|C113|1|0|F1|01|1||931|05032024||", "|C113|0|1|F1|01|1||932|05032024||",
                                        "|C113|1|0|F1|01|1||999|05032024||"};
    std::vector<std::string> l{Linha0000(), Participante(), "|0450|1|INFO UM|"};
    for (const auto& d : {Documento("1", 931, {}), Documento("0", 932, {}), Documento("1", 933, c113)})
        l.insert(l.end(), d.begin(), d.end());
    l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
    const std::string arquivo = Arquivo("efd.txt", l);
    for (int vez = 0; vez < 2; ++vez) {
        Rodar(arquivo);
        const std::string k931 = Linhas("SELECT CHAVELCTOFISSAI FROM LCTOFISSAI WHERE NUMERONF = 931").at(0);
        const std::string k932 = Linhas("SELECT CHAVELCTOFISENT FROM LCTOFISENT WHERE NUMERONF = 932").at(0);
        const std::string f1 =
            Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '44.555.666/0001-77'").at(0);
        EXPECT_EQ(Linhas("SELECT C.SEQ, C.INDOPER, C.CODIGOINFCOMPL, C.COMPLINFCOMPL, C.CHAVELCTOFISSAIREF, "
                         "C.CODIGOPESSOASAI, C.NUMERONFSAI, C.ESPECIENFSAI, C.VALORCONTABILSAI, C.DATALCTOFISSAI, "
                         "C.CHAVELCTOFISENTREF, C.NUMERONFENT, C.DATALCTOFISENT FROM LCTOFISSAISPEDC113 C JOIN "
                         "LCTOFISSAI S ON S.CODIGOEMPRESA = C.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI "
                         "WHERE S.NUMERONF = 933 ORDER BY C.SEQ"),
                  (std::vector<std::string>{"1|1|1|INFO UM|" + k931 + "|" + f1 + "|931|NF|1000|05/03/2024|||",
                                            "3|0|1|INFO UM|||||||" + k932 + "|932|05/03/2024"}));
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAICOMPL"), (std::vector<std::string>{"0"}));
        int avisos = 0;
        for (const auto& t : NoDoArquivo(arquivo))
            avisos += t.find("Registro C113 duplicado, número documento referenciado: 931") != std::string::npos ||
                      t.find("Um registro C113 não foi importado pois o documento referenciado não foi encontrado. "
                             "Número do Documento Referenciado: 999") != std::string::npos;
        EXPECT_EQ(avisos, 2);
    }
}

// An item whose ST is reimbursed (C176) is linked, after the file is written, to the item of its last entry; a last
// entry the books lack is warned.
TEST_P(ProcessoImportarAjustesC19xTest, RessarcimentoLigadoAoItemDaUltimaEntrada) {
    auto item = [](int n, const char* cfop) {
        return "|C170|" + std::to_string(n) + "|A-1|ITEM A|1,00000|UN|100,00|0|0|000|" + cfop +
               "||100,00|18,00|18,00|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|0|0|0|0|0||0|";
    };
    auto c176 = [](const char* num) {
        return std::string("|C176|01|") + num +
               "|1|01032024|F1|1,000|100,000|120,000||2|100,00|18,00|0|18,000|18,00|3,600|1|1||||0|0|0|0|0,100|";
    };
    std::vector<std::string> l{Linha0000(), Participante(), "|0190|UN|UNIDADE|",
                               "|0200|A-1|ITEM A|||UN|00|73181500||||18,00||"};
    l.push_back("|C100|0|1|F1|01|00|1|1002||01032024|01032024|200,00|0|0|0|200,00|0|0|0|0|200,00|36,00|0|0|0|0|0|0|0|");
    l.push_back(item(1, "1102"));
    l.push_back(item(2, "1102"));
    l.push_back("|C190|000|1102|18,00|200,00|200,00|36,00|0|0|0|0||");
    l.push_back("|C100|1|1|F1|01|00|1|1001||05032024|05032024|100,00|0|0|0|100,00|0|0|0|0|100,00|18,00|0|0|0|0|0|0|0|");
    l.push_back(item(1, "5102"));
    l.push_back(c176("1002"));
    l.push_back(c176("9999"));
    l.push_back("|C190|000|5102|18,00|100,00|100,00|18,00|0|0|0|0||");
    l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
    const std::string arquivo = Arquivo("efd.txt", l);
    for (int vez = 0; vez < 2; ++vez) {
        Rodar(arquivo);
        const std::string k1002 = Linhas("SELECT CHAVELCTOFISENT FROM LCTOFISENT WHERE NUMERONF = 1002").at(0);
        EXPECT_EQ(Linhas("SELECT C.SEQ, C.CHAVELCTOFISENT, C.SEQENT, C.QTDE, C.VALOR, C.BASECALC, C.ALIQICMS, "
                         "C.VLRUNITICMSSTRESSARC, C.RESPRETICMSST, C.MOTIVORESSARC, C.VALORUNITRESSARCFCP FROM "
                         "LCTOFISSAIPRODUTOSPEDC176 C"),
                  (std::vector<std::string>{"1|" + k1002 + "|2|1|100|120|18|3,6|1|1|0,1"}));
        int avisos = 0, erros = 0;
        for (const auto& t : NoDoArquivo(arquivo)) {
            avisos += t.find("Um registro C176 não foi importado pois o documento referenciado não foi encontrado. "
                             "Número do Documento Referenciado: 9999") != std::string::npos;
            erros += t.find("Erro ao gravar") != std::string::npos;
        }
        EXPECT_EQ(avisos, 1);
        // Imported again, the replaced entries take their links with them.
        EXPECT_EQ(erros, 0) << ::testing::PrintToString(NoDoArquivo(arquivo));
    }
}

// Coupons referred to by the complementary information: the fiscal printer and the SAT equipment are registered once
// for the run, the printer's row takes the C110 row's place, the CF-e's stays beside it.
TEST_P(ProcessoImportarAjustesC19xTest, CuponsReferidosPelaInformacaoComplementar) {
    const std::string chave = "35240311222333000181599000012340004561234560";
    std::vector<std::string> l{Linha0000(), Participante(), "|0450|1|INFO UM|"};
    auto documento = [&](const char* oper, int num, const std::vector<std::string>& filhos) {
        const auto d = Documento(oper, num, {});
        l.push_back(d[0]);
        l.insert(l.end(), filhos.begin(), filhos.end());
        l.push_back(d[1]);
    };
    documento(
        "1", 911,
        {"|C110|1|INFO UM|", "|C114|2D|FAB0001|001|123|01032024|", "|C116|59|900001234|" + chave + "|456|02032024|"});
    documento("0", 912, {"|C110|1|INFO UM|", "|C114|2D|FAB0001|001|124|01032024|", "|C116|59|900001234||457||"});
    l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
    const std::string arquivo = Arquivo("efd.txt", l);
    for (int vez = 0; vez < 2; ++vez) {
        Rodar(arquivo);
        EXPECT_EQ(Linhas("SELECT CODIGOIMPRESSORAFISCAL, NUMEROSERIE, DESCRIMPRESSORAFISCAL, NRCAIXA FROM "
                         "IMPRESSORAFISCAL"),
                  (std::vector<std::string>{"1|FAB0001|2D|1"}));
        EXPECT_EQ(Linhas("SELECT CODIGOSAT, NUMEROSERIESAT FROM EQUIPAMENTOSAT"),
                  (std::vector<std::string>{"1|900001234"}));
        EXPECT_EQ(Linhas("SELECT SEQ, NUMERONF, DATADOCREF, CDMODELO, CODIGOIMPRESSORAFISCAL, CODIGOINFCOMPL, "
                         "COMPLINFCOMPL FROM LCTOFISSAISPEDC114"),
                  (std::vector<std::string>{"1|123|01/03/2024|2D|1|1|INFO UM"}));
        EXPECT_EQ(Linhas("SELECT SEQ, NUMERONF FROM LCTOFISENTSPEDC114"), (std::vector<std::string>{"1|124"}));
        EXPECT_EQ(Linhas("SELECT SEQ, NUMEROCUPOM, DATAEMISSAO, CDMODELO, NUMEROSERIESAT, CHAVEACESSOCUPOM, "
                         "CODIGOINFCOMPL, COMPLEMENTO FROM LCTOFISSAISPEDC116"),
                  (std::vector<std::string>{"1|456|02/03/2024|59|1|" + chave + "|1|INFO UM"}));
        EXPECT_EQ(Linhas("SELECT SEQ, NUMEROCUPOM, DATAEMISSAO FROM LCTOFISENTSPEDC116"),
                  (std::vector<std::string>{"1|457|"}));
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAICOMPL"), (std::vector<std::string>{"0"}));
    }
}

// The complements of an item: each applies to its movements only and hangs on the item it follows.
TEST_P(ProcessoImportarAjustesC19xTest, ComplementosDoItem) {
    auto item = [](int n, const char* cfop) {
        return "|C170|" + std::to_string(n) + "|A-1|ITEM A|1,00000|UN|100,00|0|0|000|" + cfop +
               "||100,00|18,00|18,00|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|0|0|0|0|0||0|";
    };
    const std::vector<std::string> complementos{
        "|C171|T1|100,500|",      "|C173|L1|10|01012024|01012026|0|0|12,34|",     "|C173|L2|5||||0|0|",
        "|C174|0|ARM1|REVOLVER|", "|C175|1|44555666000177|PR|9BWZZZ377VT004251|", "|C179|1,00|2,00|3,00|4,00|5,00|"};
    std::vector<std::string> l{Linha0000(), Participante(), "|0190|UN|UNIDADE|",
                               "|0200|A-1|ITEM A|||UN|00|73181500||||18,00||"};
    for (const char* oper : {"1", "0"}) {
        const bool saida = std::string(oper) == "1";
        const char* cfop = saida ? "5102" : "1102";
        l.push_back(std::string("|C100|") + oper + "|1|F1|01|00|1|" + (saida ? "1001" : "1002") +
                    "||05032024|05032024|200,00|0|0|0|200,00|0|0|0|0|200,00|36,00|0|0|0|0|0|0|0|");
        l.push_back(item(1, cfop));
        l.push_back(item(2, cfop));
        l.insert(l.end(), complementos.begin(), complementos.end());
        l.push_back(std::string("|C190|000|") + cfop + "|18,00|200,00|200,00|36,00|0|0|0|0||");
    }
    l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
    const std::string arquivo = Arquivo("efd.txt", l);
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPRODUTO"), (std::vector<std::string>{"2"}));
    // Everything hangs on the second item, the one the lines follow.
    EXPECT_EQ(Linhas("SELECT SEQ, NUMTANQUE, QTDVOLUME FROM LCTOFISENTPRODUTOSPEDC171"),
              (std::vector<std::string>{"2|T1|100,5"}));
    for (const char* lado : {"SAI", "ENT"})
        EXPECT_EQ(Linhas(std::string("SELECT SEQ, ITEM, LOTEMEDIC, QTDITEM, DATAFAB, DATAVAL, INDICMEDIC, VLRTABMAX "
                                     "FROM LCTOFIS") +
                         lado + "PRODUTOSPEDC173 ORDER BY ITEM"),
                  (std::vector<std::string>{"2|1|L1|10|01/01/2024|01/01/2026|0|12,34", "2|2|L2|5|||0|0"}))
            << lado;
    EXPECT_EQ(Linhas("SELECT SEQ, INDARM, NUMARM, DESCRCOMPL FROM LCTOFISSAIPRODUTOSPEDC174"),
              (std::vector<std::string>{"2|0|ARM1|REVOLVER"}));
    for (const char* lado : {"SAI", "ENT"})
        EXPECT_EQ(Linhas(std::string("SELECT SEQ, INDICTIPOOPER, CNPJ, SIGLAESTADO, CHASSI FROM LCTOFIS") + lado +
                         "PRODUTOSPEDC175"),
                  (std::vector<std::string>{"2|1|44555666000177|PR|9BWZZZ377VT004251"}))
            << lado;
    EXPECT_EQ(Linhas("SELECT SEQ, BASECALCSUBTRIBORIGDEST, VALORICMSSUBTRIBREP, VALORICMSSUBTRIBCOMPL, BASECALCRET, "
                     "VALORICMSRET FROM LCTOFISSAIPRODUTOSPEDC179"),
              (std::vector<std::string>{"2|1|2|3|4|5"}));

    // Reimporting replaces the complements with their items.
    Rodar(arquivo);
    for (const char* t : {"LCTOFISENTPRODUTOSPEDC171", "LCTOFISSAIPRODUTOSPEDC174", "LCTOFISSAIPRODUTOSPEDC175",
                          "LCTOFISSAIPRODUTOSPEDC179"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (std::vector<std::string>{"1"})) << t;
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPRODUTOSPEDC173"), (std::vector<std::string>{"2"}));
}

// The IPI seal of an item (periods up to 2018) and the IPI classification of its product.
TEST_P(ProcessoImportarAjustesC19xTest, SeloEClasseDeEnquadramentoDoIPI) {
    for (const char* ano : {"2018", "2024"}) {
        SCOPED_TRACE(ano);
        Limpar();
        Conn().Executar("DELETE FROM PRODUTO WHERE CODIGOPRODUTO <> 900");
        const std::string mes = std::string("03") + ano;
        std::vector<std::string> l{
            "|0000|017|0|01" + mes + "|31" + mes + "|EMPRESA TESTE|" + kCnpj + "||SP|111111111111|3550308|||A|1|",
            Participante(),
            "|0190|UN|UNIDADE|",
            "|0200|A-1|ITEM A|||UN|00|73181500||||18,00||",
            "|C100|1|0|F1|01|00|1|1101||05" + mes + "|05" + mes +
                "|100,00|0|0|0|100,00|0|0|0|0|100,00|18,00|0|0|0|0|0|0|0|",
            "|C170|1|A-1|ITEM A|1,00000|UN|100,00|0|0|000|5102||100,00|18,00|18,00|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|0|"
            "0|0|0|0||0|",
            "|C177|AB-123|7|",
            "|C178|01|0|0|",
            "|C190|000|5102|18,00|100,00|100,00|18,00|0|0|0|0||"};
        l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
        Rodar(Arquivo("efd.txt", l),
              {{"pDataInicial", "01/03/" + std::string(ano)}, {"pDataFinal", "31/03/" + std::string(ano)}});
        const bool selo = std::string(ano) == "2018";
        EXPECT_EQ(Linhas("SELECT CODSELOIPI, CLASSENQIPI FROM PRODUTO WHERE REFERENPRODUTO = 'A-1'"),
                  (std::vector<std::string>{selo ? "123|01" : "|01"}));
        EXPECT_EQ(Linhas("SELECT QTDESELOIPI FROM LCTOFISSAIPRODUTO"), (std::vector<std::string>{selo ? "7" : ""}));
    }
}

// ISSQN of an outgoing item: the item's ISS amounts and its CFOP row moved to the ISS rate.
TEST_P(ProcessoImportarAjustesC19xTest, ISSDoItemMoveALinhaDeCFOP) {
    struct Caso {
        const char* c172;
        std::vector<std::string> item, cfop;
    };
    const std::vector<Caso> casos{{"|C172|100,00|5,00|5,00|", {"100|5|5"}, {"5102|5|100|100|5|0|0"}},
                                  // Equal rates: one row, which keeps its amounts and takes the ISS ones.
                                  {"|C172|100,00|18,00|18,00|", {"100|18|18"}, {"5102|18|100|200|36|0|0"}},
                                  // No ISS value: nothing changes.
                                  {"|C172|100,00|5,00|0|", {"0|0|0"}, {"5102|18|100|100|18|0|0"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.c172);
        const std::string arquivo = Arquivo(
            "efd.txt",
            {Linha0000(), Participante(), "|0190|UN|UNIDADE|", "|0200|A-1|ITEM A|||UN|00|73181500||||18,00||",
             "|C100|1|0|F1|01|00|1|1201||05032024|05032024|100,00|0|0|0|100,00|0|0|0|0|100,00|18,00|0|0|0|0|0|0|0|",
             "|C170|1|A-1|ITEM A|1,00000|UN|100,00|0|0|000|5102||100,00|18,00|18,00|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|"
             "0|0|0|0|0||0|",
             c.c172, "|C190|000|5102|18,00|100,00|100,00|18,00|0|0|0|0||", "|9999|9|"});
        Rodar(arquivo);
        EXPECT_EQ(Linhas("SELECT BASECALCULOISS, ALIQISS, VALORISS FROM LCTOFISSAIPRODUTO"), c.item);
        EXPECT_EQ(Linhas("SELECT CODIGOCFOP, ALIQIMPOSTO, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO, "
                         "ISENTASIMPOSTO, OUTRASIMPOSTO FROM LCTOFISSAICFOP"),
                  c.cfop);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarAjustesC19xTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
