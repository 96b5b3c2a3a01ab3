#include <gtest/gtest.h>

#include "shell/core/Text.h"

#include "sped/importspedfiscal/tests/ImportacaoSpedTestSupport.h"

namespace kdox {
namespace {

// Goods documents of March 2024 with their bills and instalments (C140, C141), withholdings (C130) and the ST
// restitution registers of their items (C180 to C186), imported end to end by the import process.
class ProcessoImportarTitulosRetencoesSTTest : public teste::ProcessoSpedTeste {
protected:
    void Preparar() override {
        ProcessoSpedTeste::Preparar();
        auto& c = Conn();
        for (int cfop : {5102, 1102, 5405, 1411, 1551})
            c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS) VALUES (1, 1, :c, '1')",
                       {cfop});
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 900, 'GENERICO', 'PRODUTO GENERICO', 'UN')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOC100 = 900");
        for (auto [tipo, cst, classe] :
             {std::tuple{"ICMSSAI", "000", 1}, {"ICMSENT", "000", 1}, {"ICMSENT", "010", 0}, {"STENT", "010", 1}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, :t, :c, :k)",
                       {tipo, cst, classe});
    }
    void Rodar(const std::string& arquivo, std::map<std::string, std::string> extra = {}) {
        extra["pCaminhoArquivo"] = arquivo;
        ProcessoSpedTeste::Rodar(extra);
    }
    static std::vector<std::string> Cadastros() {
        return {Linha0000(), "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|",
                "|0150|F2|OUTRO FORNECEDOR|1058|55666777000188||123457|4106902||R. DAS PEDRAS|15||CENTRO|",
                "|0190|UN|UNIDADE|", "|0200|A-1|ITEM A|||UN|00|73181500||||18,00||"};
    }
    // A document of IND_OPER `oper` and number `num` of participant `part` without items (1000,00 at 18%), followed
    // by `filhos` before its analytic line.
    static std::vector<std::string> Documento(const std::string& oper, int num, std::vector<std::string> filhos,
                                              const std::string& part = "F1") {
        const std::string cfop = oper == "0" ? "1102" : "5102";
        std::vector<std::string> l{"|C100|" + oper + "|1|" + part + "|01|00|1|" + std::to_string(num) +
                                   "||05032024|05032024|1000,00|1|0|0|1000,00|0|0|0|0|1000,00|180,00|0|0|0|0|0|0|0|"};
        l.insert(l.end(), filhos.begin(), filhos.end());
        l.push_back("|C190|000|" + cfop + "|18,00|1000,00|1000,00|180,00|0|0|0|0||");
        return l;
    }
    // The item line of product A-1 (1000,00 at 18%) of a document of IND_OPER `oper`.
    static std::string Item(const std::string& oper) {
        const std::string cfop = oper == "0" ? "1102" : "5102";
        return "|C170|1|A-1|ITEM A|10,00000|UN|1000,00|0|0|000|" + cfop +
               "||1000,00|18,00|180,00|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|0|0|0|0|0||0|";
    }
    std::string ArquivoCom(const std::vector<std::vector<std::string>>& documentos) {
        std::vector<std::string> l = Cadastros();
        for (const auto& d : documentos)
            l.insert(l.end(), d.begin(), d.end());
        l.push_back("|9999|" + std::to_string(l.size() + 1) + "|");
        return Arquivo("efd.txt", l);
    }
    std::string Pessoa(const std::string& cnpj) {
        return Linhas("SELECT CODIGOPESSOA FROM PESSOA WHERE INSCRFEDERAL = '" + cnpj + "'").at(0);
    }
};

// A bill takes the document's number when NUM_TIT is blank, padded to 25 for the books and trimmed for the EFD;
// its instalments are numbered and open; outgoing bills of one establishment take consecutive keys after those the
// company already has.
TEST_P(ProcessoImportarTitulosRetencoesSTTest, TitulosEParcelasDosDocumentos) {
    Conn().Executar("INSERT INTO DUPLICATASAI (CODIGOEMPRESA, CODIGOESTAB, CHAVEDUPLICATASAI, NUMERODUPLICATA) VALUES "
                    "(1, 1, 7, 'ANTIGA')");
    const std::string arquivo = ArquivoCom(
        {Documento("1", 4567, {"|C140|0||||2|1000,00|", "|C141|1|05042024|600,00|", "|C141|2|05052024|400,00|"}),
         Documento("1", 4568, {"|C140|0|01|DUPLICATA|T-9|1|1000,00|", "|C141|1|05042024|1000,00|"}),
         Documento("0", 88, {"|C140|1|00||NF88|1|1000,00|", "|C141|1|10042024|1000,00|"}, "F2"),
         // A document with no bill of its own: its instalment line has nothing to attach to.
         Documento("1", 4569, {"|C141|1|05042024|1000,00|"})});
    Rodar(arquivo);
    const std::string f1 = Pessoa("44.555.666/0001-77"), f2 = Pessoa("55.666.777/0001-88");
    EXPECT_EQ(Linhas("SELECT S.NUMERONF, D.CHAVEDUPLICATASAI, D.NUMERODUPLICATASAI, D.NUMERODUPLICATA, "
                     "D.SERIEDUPLICATASAI, D.INDTITULO, D.CODIGOPESSOA, D.DATALCTOFIS, D.ORIGEMDADO FROM DUPLICATASAI "
                     "D JOIN LCTOFISSAI S ON S.CODIGOEMPRESA = D.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = "
                     "D.CHAVELCTOFISSAI ORDER BY D.CHAVEDUPLICATASAI"),
              (std::vector<std::string>{"4567|8|" + std::string(21, ' ') + "4567|4567|1|0|" + f1 + "|05/03/2024|3",
                                        "4568|9|" + std::string(22, ' ') + "T-9|T-9|1|1|" + f1 + "|05/03/2024|3"}));
    EXPECT_EQ(Linhas("SELECT CHAVEDUPLICATASAI, SEQ, NUMEROPARCELA, VALORPARCELA, DATAVENCIMENTO, SITUACAO, "
                     "VALORPARCELASAI FROM DUPLICATASAIPARCELA ORDER BY CHAVEDUPLICATASAI, SEQ"),
              (std::vector<std::string>{"8|1|1|600|05/04/2024|1|600", "8|2|2|400|05/05/2024|1|400",
                                        "9|1|1|1000|05/04/2024|1|1000"}));
    EXPECT_EQ(Linhas("SELECT E.NUMERONF, D.CODIGOPESSOA, D.NUMERODUPLICATA, D.INDTITULO FROM DUPLICATAENT D JOIN "
                     "LCTOFISENT E ON E.CODIGOEMPRESA = D.CODIGOEMPRESA AND E.CHAVELCTOFISENT = D.CHAVELCTOFISENT"),
              (std::vector<std::string>{"88|" + f2 + "|NF88|0"}));
    EXPECT_EQ(Linhas("SELECT P.CODIGOPESSOA, P.NUMEROPARCELA, P.VALORPARCELA, P.SITUACAO FROM DUPLICATAENTPARCELA P "
                     "JOIN DUPLICATAENT D ON D.CODIGOEMPRESA = P.CODIGOEMPRESA AND D.CODIGOPESSOA = P.CODIGOPESSOA "
                     "AND D.CHAVEDUPLICATAENT = P.CHAVEDUPLICATAENT"),
              (std::vector<std::string>{f2 + "|1|1000|1"}));

    // Importing the file again replaces the bills and their instalments (the bill of another origin stays).
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM DUPLICATASAI"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM DUPLICATASAIPARCELA"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM DUPLICATAENTPARCELA"), (std::vector<std::string>{"1"}));

    // Below the level of bills (Nota Fiscal/Detalhamento de Itens) nothing of them is read.
    for (const char* t : {"DUPLICATASAIPARCELA", "DUPLICATASAI", "DUPLICATAENTPARCELA", "DUPLICATAENT"})
        Conn().Executar(std::string("DELETE FROM ") + t);
    Rodar(arquivo, {{"pImportaRegC100", "2"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM DUPLICATASAI"), (std::vector<std::string>{"0"}));
}

// Withholdings of an exit: the rates of the amounts, and a payment dated the entry's date for each withheld tax that
// neither the company nor the ISS settings leave open; an incoming document keeps none.
TEST_P(ProcessoImportarTitulosRetencoesSTTest, RetencoesDoDocumentoDeSaida) {
    auto& c = Conn();
    c.Executar("UPDATE CFGIMPSPEDFIS SET C130GRAVAISSRETIDO = '1', C130CODIMPOSTOIRRF = 1708, C130VARIMPOSTOIRRF = 5");
    const std::string c130 = "|C130|0|400,00|20,00|1000,00|15,00|0|0|";
    const std::string arquivo = ArquivoCom({Documento("1", 301, {c130}), Documento("0", 302, {c130})});
    auto retidos = [&] {
        return Linhas("SELECT BASECALCULOIRRF, VALORIRRF, ALIQIRRF, BASECALCULOISSQN, VALORISSQN, ALIQISSQN, "
                      "BASECALCULOINSS, ALIQINSS, CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, TIPORETENCAO, SITUACAOIRRF, "
                      "SITUACAOIRPJ, SITUACAOISSQN, SITUACAOPIS, DATALCTOFIS FROM LCTOFISSAIRETIDO");
    };
    auto pagamentos = [&] {
        return Linhas("SELECT TIPOIMPOSTO, DATAPAGAMENTO, BASECALCULO, VALOR FROM LCTOFISSAIRETIDOPAGAMENTO ORDER BY "
                      "SEQ");
    };
    Rodar(arquivo);
    EXPECT_EQ(retidos(), (std::vector<std::string>{"1000|15|1,5|400|20|5|0|0|1708|5|3|3|3|3|3|05/03/2024"}));
    EXPECT_EQ(pagamentos(), (std::vector<std::string>{"23|05/03/2024|400|20", "20|05/03/2024|1000|15"}));

    // ISS controlled by receipt and withholdings paid apart by the company: everything stays open, nothing is paid.
    c.Executar("INSERT INTO OPCAOISSQN (CODIGOEMPRESA, CODIGOESTAB, DATAOPCAO, CONTROLARECEBIMENTO) VALUES "
               "(1, 1, :d, 1)",
               {ks::TDateTime::EncodeDate(2024, 1, 1)});
    c.Executar("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAPGTOSAIRETPISCOFINSCSLL, USAPGTOSAIRETIDO) VALUES "
               "(1, 1, 1)");
    Rodar(arquivo);
    EXPECT_EQ(retidos(), (std::vector<std::string>{"1000|15|1,5|400|20|5|0|0|1708|5|3|1|1|1|1|05/03/2024"}));
    EXPECT_TRUE(pagamentos().empty());
}

// The ST restitution registers of the items, where the establishment reports them: complete rows at level 2, one
// GNRE row per collection document of the file, and the values the rules leave unset.
TEST_P(ProcessoImportarTitulosRetencoesSTTest, ComplementosSTDosItens) {
    auto& c = Conn();
    c.Executar("INSERT INTO CFGSPEDFIS (CODIGOEMPRESA, CODIGOESTAB, INDATIVIDADE, GERARC18X) VALUES (1, 1, '1', 1)");
    const std::string c180 = "|C180|1|10,000000|UN|100,000000|18,000000|120,000000|3,600000|0,200000|1|GNRE-1|";
    const std::string c181 =
        "|C181|R01|2,000000|UN|55|a||0|" + std::string(44, '3') +
        "|10032024|1|100,000000|18,000000|3,600000|0,200000|18,000000|18,000000|3,600000|0,200000|0|0|";
    const std::string c181SemNumero = "|C181||1,000000|UN|55|1|||||1|||||||||||";
    const std::string c185 = "|C185|1|A-1|060|5405||10,000000|UN|110,000000|19,800000|18,000000|18,000000|3,600000|"
                             "0,200000|0|0|0|0|";
    const std::string c186 = "|C186|1|A-1|060|5405|R02|2,000000|UN|55|b|0||01032024|3|100,000000|18,000000|"
                             "120,000000|3,600000|0,200000|";
    // An incoming item's C180 whose own values are all empty writes nothing, not even its GNRE.
    const std::string c180Vazio = "|C180|||||||||1|GNRE-2|";
    const std::string arquivo =
        ArquivoCom({Documento("0", 401, {Item("0"), c180, c181, c181SemNumero, c185}),
                    Documento("0", 402, {Item("0"), c180, c180Vazio}), Documento("1", 403, {Item("1"), c185, c186})});
    const std::string colunas180 =
        "SELECT SEQ, ITEM, CODRESPRET, QUANTCONV, UNID, VLUNITCONV, VLUNITICMSOPCONV, "
        "VLUNITBCICMSSTCONV, VLUNITICMSSTCONV, VLUNITFCPSTCONV FROM LCTOFISENTPRODUTOSPEDC180";
    Rodar(arquivo, {{"pImportaRegC18x", "2"}});
    EXPECT_EQ(Linhas(colunas180 + " ORDER BY CHAVELCTOFISENT"),
              (std::vector<std::string>{"1|1|1|10|UN|100|18|120|3,6|0,2", "1|1|1|10|UN|100|18|120|3,6|0,2"}));
    // The GNRE cited by both documents is kept once, under the first.
    EXPECT_EQ(Linhas("SELECT E.NUMERONF, G.SEQ, G.COD_DA, G.NUM_DA FROM LCTOFISENTPRODUTOGNRE G JOIN LCTOFISENT E ON "
                     "E.CODIGOEMPRESA = G.CODIGOEMPRESA AND E.CHAVELCTOFISENT = G.CHAVELCTOFISENT"),
              (std::vector<std::string>{"401|1|1|GNRE-1"}));
    EXPECT_EQ(Linhas("SELECT ITEM, CODMOTIVORESTCOMPLSPED, QUANTCONV, SERIESAIDA, NUMDOCSAIDA, DTDOCSAIDA, SEQSAIDA, "
                     "VLUNCONVSAIDA, VLUNFCPSTCONVCOMPL, ORIGEMDADO FROM LCTOFISENTPRODUTOSPEDC181 ORDER BY ITEM"),
              (std::vector<std::string>{"1|R01|2|A||10/03/2024|1|100|0|1", "2||1|1|||1|0|0|1"}));
    const std::string a1 = Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'A-1'").at(0);
    // C185 of an incoming document is ignored.
    EXPECT_EQ(Linhas("SELECT SEQ, ITEM, CODIGOPRODUTOC185, NUMITEM, CSTICMS, CFOP, QUANTCONV, VLUNCONV, "
                     "VLUNFCPICMSSTESTCONV, ORIGEMDADO FROM LCTOFISSAIPRODUTOSPEDC185"),
              (std::vector<std::string>{"1|1|" + a1 + "|1|60|5405|10|110|0,2|1"}));
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTOC186, CODMOTIVORESTCOMPLSPED, SERIEENTRADA, NUMDOCENTRADA, DTDOCENTRADA, "
                     "SEQENTRADA, VLUNBCICMSSTCONVENTRADA, ORIGEMDADO FROM LCTOFISSAIPRODUTOSPEDC186"),
              (std::vector<std::string>{a1 + "|R02|B|0|01/03/2024|3|120|1"}));

    // Level 1 keeps the GNRE and, of the other registers, only the lines with a motive.
    Rodar(arquivo, {{"pImportaRegC18x", "1"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTPRODUTOSPEDC180"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTPRODUTOGNRE"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Linhas("SELECT ITEM, CODMOTIVORESTCOMPLSPED, QUANTCONV, UNID, ORIGEMDADO FROM LCTOFISENTPRODUTOSPEDC181"),
              (std::vector<std::string>{"1|R01|0||4"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPRODUTOSPEDC185"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTOC186, NUMITEM, CODMOTIVORESTCOMPLSPED, ORIGEMDADO FROM "
                     "LCTOFISSAIPRODUTOSPEDC186"),
              (std::vector<std::string>{a1 + "|1|R02|4"}));

    // Not imported, or not reported by the establishment: no trace of them.
    for (auto [opcao, gerar] : {std::pair{"0", 1}, {"2", 0}}) {
        c.Executar("UPDATE CFGSPEDFIS SET GERARC18X = :g", {gerar});
        Rodar(arquivo, {{"pImportaRegC18x", opcao}});
        for (const char* t : {"LCTOFISENTPRODUTOSPEDC180", "LCTOFISENTPRODUTOSPEDC181", "LCTOFISENTPRODUTOGNRE",
                              "LCTOFISSAIPRODUTOSPEDC185", "LCTOFISSAIPRODUTOSPEDC186"})
            EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (std::vector<std::string>{"0"}))
                << t << " " << opcao;
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTPRODUTO"), (std::vector<std::string>{"2"}));
    }
}

// An item code of C185 that the file's 0200 does not hold loses its document, with the register's error.
TEST_P(ProcessoImportarTitulosRetencoesSTTest, C185DeProdutoDesconhecidoPerdeODocumento) {
    Conn().Executar(
        "INSERT INTO CFGSPEDFIS (CODIGOEMPRESA, CODIGOESTAB, INDATIVIDADE, GERARC18X) VALUES (1, 1, '1', 1)");
    const std::string arquivo =
        ArquivoCom({Documento("1", 501, {Item("1"), "|C185|1|X-9|060|5405||1,000000|UN|1|0|0|0|0|0|0|0|0|0|"}),
                    Documento("1", 502, {Item("1")})});
    Rodar(arquivo, {{"pImportaRegC18x", "2"}, {"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI"), (std::vector<std::string>{"502"}));
    bool erro = false;
    for (const auto& t : NoDoArquivo(arquivo))
        erro |= t.starts_with("0:Linha 8. Erro ao processar registro C185: ") &&
                t.find("X-9 não encontrado no registro 0200") != std::string::npos;
    EXPECT_TRUE(erro);
}

// Items with ST get their tax-substitution row (operation by movement, state and the CFOP lists), also the item a
// document without items becomes; an incoming item bought for the fixed assets becomes a good of the CIAP.
TEST_P(ProcessoImportarTitulosRetencoesSTTest, SubstituicaoTributariaEBemDoAtivoDosItens) {
    auto& c = Conn();
    c.Executar("INSERT INTO CFOPLISTAIMPORTACAO (LISTA, CODIGOCFOP) VALUES ('DEVOLUCAOSUBTRIBUT', 1411)");
    const std::string st = "|1200,00|18,00|36,00|0|||0|0|0|01|0|0|0|0|0|01|0|0|0|0|0||0|";
    const std::string arquivo = ArquivoCom(
        {Documento("1", 601, {"|C170|1|A-1|ITEM A|10,00000|UN|1000,00|0|0|000|5405||1000,00|18,00|180,00" + st}),
         Documento("0", 602,
                   {"|C170|1|A-1|ITEM A|10,00000|UN|1000,00|0|0|010|1411||1000,00|18,00|180,00" + st,
                    "|C170|2|A-1|ITEM A|10,00000|UN|1000,00|0|0|000|1102||1000,00|18,00|180,00" + st}),
         Documento("0", 603,
                   {"|C170|1|A-1|ITEM A|1,00000|UN|5000,00|0|0|000|1551||5000,00|18,00|900,00|0|0|0|0|||0|0|"
                    "0|01|0|0|0|0|0|01|0|0|0|0|0||0|"})});
    const std::string a1 = "(SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'A-1')";
    const std::string subTribut = "SELECT L.NUMERONF, S.SEQ, S.CODIGOCFOP, S.BASECALCULOSUBTRIBUT, S.VALORSUBTRIBUT, "
                                  "S.ALIQIMPOSTOCFOP, S.CODIGOOPERACAOFIS, CASE WHEN S.CODIGOPRODUTO = " +
                                  a1 +
                                  " THEN 1 ELSE 0 END FROM LCTOFIS%SUBTRIBUT S JOIN LCTOFIS% L ON L.CODIGOEMPRESA = "
                                  "S.CODIGOEMPRESA AND L.CHAVELCTOFIS% = S.CHAVELCTOFIS% ORDER BY L.NUMERONF, S.SEQ";
    auto lado = [&](const char* l) { return Linhas(ks::StringReplace(subTribut, "%", l)); };
    for (int vez = 0; vez < 2; ++vez) {
        Rodar(arquivo);
        EXPECT_EQ(lado("SAI"), (std::vector<std::string>{"601|1|5405|1200|36|18|11402|1"}));
        // On incoming items only a CST of ST entries carries the ST: a return CFOP of the list, 11404.
        EXPECT_EQ(lado("ENT"), (std::vector<std::string>{"602|1|1411|1200|36|18|11404|1"}));
        EXPECT_EQ(Linhas("SELECT B.DESCRBEM, B.DESCRISAOFUNCAOBEM, B.TIPOBEM, B.IDENTIFICACAOMERCADORIA, "
                         "B.UTILIZACAOBEM, B.REGRACALCULO, B.VIDAUTIL, B.VALORCONTABIL, B.VALORCREDITOICMS, "
                         "B.DATALCTOFIS, B.DATALIMITECALCULO, B.SEQPRODUTO, B.NUMERONF, CASE WHEN B.CHAVELCTOFISENT = "
                         "E.CHAVELCTOFISENT AND B.CODIGOPRODUTO = " +
                         a1 + " THEN 1 ELSE 0 END FROM LCTOBEM B JOIN LCTOFISENT E ON E.NUMERONF = 603"),
                  (std::vector<std::string>{"ITEM A|ITEM A|1|1|3|2|120|5000|900|05/03/2024|05/02/2028|1|603|1"}));
    }

    // A document without items (level 5) gives its analytic line's ST to the item it becomes, when products are
    // not detailed.
    c.Executar("UPDATE CFGIMPSPEDFIS SET DETALHARPRODUTO = '0'");
    Rodar(Arquivo("total.txt",
                  {Linha0000(), Cadastros()[1],
                   "|C100|1|1|F1|01|00|1|604||05032024|05032024|1036,00|1|0|0|1000,00|0|0|0|0|1000,00|180,00|1200,00|"
                   "36,00|0|0|0|0|0|",
                   "|C190|000|5405|18,00|1036,00|1000,00|180,00|1200,00|36,00|0|0||", "|9999|5|"}),
          {{"pImportaRegC100", "5"}});
    EXPECT_EQ(Linhas("SELECT L.NUMERONF, S.SEQ, S.CODIGOCFOP, S.BASECALCULOSUBTRIBUT, S.VALORSUBTRIBUT, "
                     "S.CODIGOOPERACAOFIS, S.CODIGOPRODUTO FROM LCTOFISSAISUBTRIBUT S JOIN LCTOFISSAI L ON "
                     "L.CODIGOEMPRESA = S.CODIGOEMPRESA AND L.CHAVELCTOFISSAI = S.CHAVELCTOFISSAI WHERE L.NUMERONF = "
                     "604"),
              (std::vector<std::string>{"604|1|5405|1200|36|11402|900"}));
}

// The PIS/COFINS row of an item from the file keeps the account of COD_CTA (up to 10 characters); by the products'
// setup it keeps none.
TEST_P(ProcessoImportarTitulosRetencoesSTTest, ContaDoPisCofinsDoItem) {
    const std::string arquivo =
        ArquivoCom({Documento("1", 701,
                              {"|C170|1|A-1|ITEM A|10,00000|UN|1000,00|0|0|000|5102||1000,00|18,00|180,00|0|"
                               "0|0|0|||0|0|0|01|1000,00|1,6500|0|0|16,50|01|1000,00|7,6000|0|0|76,00|"
                               "3.01.01.0001.99|0|"})});
    Rodar(arquivo);
    EXPECT_EQ(Linhas("SELECT CONTACTBEFD, TIPODEBITOPIS FROM LCTOFISSAIPISCOFINS"),
              (std::vector<std::string>{"3.01.01.00|"}));
    Rodar(arquivo, {{"pImportarPISeCOFINS", "2"}});
    EXPECT_EQ(Linhas("SELECT CONTACTBEFD FROM LCTOFISSAIPISCOFINS"), (std::vector<std::string>{""}));
}

// A company of the Simples Nacional keeps the origin digit of each item's CST (0 for CST 900), also on the item a
// document without items becomes; outside the Simples the items have none.
TEST_P(ProcessoImportarTitulosRetencoesSTTest, OrigemDoItemNoSimplesNacional) {
    auto& c = Conn();
    const std::string linhaItem = "|C170|%|A-1|ITEM A|1,00000|UN|100,00|0|0|#|5102||0|0|0|0|0|0|0|||0|0|0|01|0|0|0|0|0|"
                                  "01|0|0|0|0|0||0|";
    auto item = [&](const char* n, const char* cst) {
        return ks::StringReplace(ks::StringReplace(linhaItem, "%", n), "#", cst);
    };
    const std::string arquivo = ArquivoCom({Documento("1", 801, {item("1", "200"), item("2", "900")})});
    const std::string origens = "SELECT CODIGOORIGEMPRODUTO FROM LCTOFISSAIPRODUTO ORDER BY SEQ";
    Rodar(arquivo);
    EXPECT_EQ(Linhas(origens), (std::vector<std::string>{"", ""}));
    // Opting from April on does not reach March.
    c.Executar("INSERT INTO OPCAOSSIMPLESFEDERAL (CODIGOEMPRESA, DATAOPCAO, OPTANTE) VALUES (1, :d, 1)",
               {ks::TDateTime::EncodeDate(2024, 4, 1)});
    Rodar(arquivo);
    EXPECT_EQ(Linhas(origens), (std::vector<std::string>{"", ""}));
    c.Executar("INSERT INTO OPCAOSSIMPLESFEDERAL (CODIGOEMPRESA, DATAOPCAO, OPTANTE) VALUES (1, :d, 1)",
               {ks::TDateTime::EncodeDate(2024, 1, 1)});
    Rodar(arquivo);
    EXPECT_EQ(Linhas(origens), (std::vector<std::string>{"2", "0"}));
    Rodar(Arquivo("total.txt", {Linha0000(), Cadastros()[1],
                                "|C100|1|1|F1|01|00|1|802||05032024|05032024|100,00|1|0|0|100,00|0|0|0|0|0|0|0|0|0|0|0|"
                                "0|0|",
                                "|C190|100|5102|0|100,00|0|0|0|0|0|0||", "|9999|5|"}),
          {{"pImportaRegC100", "5"}});
    EXPECT_EQ(Linhas("SELECT P.CODIGOORIGEMPRODUTO FROM LCTOFISSAIPRODUTO P JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = "
                     "P.CODIGOEMPRESA AND L.CHAVELCTOFISSAI = P.CHAVELCTOFISSAI WHERE L.NUMERONF = 802"),
              (std::vector<std::string>{"1"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarTitulosRetencoesSTTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
