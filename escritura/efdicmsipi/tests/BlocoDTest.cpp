// Block D (transport documents: D100 with its complements and D190) on every driver: documents are built with the
// fixture, the module is created by name and run as the EFD process runs it, and its registers are read back as the
// writer writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bD;
using ks::TDateTime;

constexpr const char* kClasseD = "TkDoxDPGerarSPEDFisV1bD";
constexpr const char* kChaveCte = "35240344555666000181570010000001231123456788";
constexpr const char* kChaveRef = "35240344555666000181570010000001201123456780";

class BlocoD : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bD(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Estado("RJ", "Rio de Janeiro").Municipio("RJ", 7, "Rio de Janeiro", 3304557);
        f.Estado("EX", "Exterior", 1058, 0);
        f.Pessoa({.codigo = 100, .nome = "TRANSPORTADORA TESTE LTDA", .cnpj = "44.555.666/0001-81"});
        f.Produto({.codigo = 10, .referencia = "P10"}).Produto({.codigo = 20, .referencia = "P20"});
        for (int cfop : {1353, 2353, 5353, 5357})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // A transport document of the fixture with what the books keep for one: freight modality, the CT-e's type and
    // referenced key, and the states and municipalities of its route.
    void Documento(const TLancamentoEFD& l, const TColunas& extra = {}) {
        F().Lancamento(l);
        const std::string lado = l.saida ? "SAI" : "ENT";
        std::string sql = "update LCTOFIS" + lado + " set MODALIDADEFRETE = '1'";
        std::vector<ks::Variant> valores;
        for (const auto& [coluna, valor] : extra) {
            sql += ", " + coluna + " = :p" + coluna;
            valores.push_back(valor);
        }
        sql += " where CHAVELCTOFIS" + lado + " = :pChave";
        valores.push_back(l.chave);
        Conn().Executar(sql, valores);
    }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bD> RodarD(TDateTime inicio, const std::string& perfil = "A") {
        return Rodar<TkDoxDPGerarSPEDFisV1bD>(kClasseD, inicio, {}, perfil);
    }
    std::vector<std::string> LinhasD(TkDoxDPGerarSPEDFisV1bD& d) {
        return LinhasDoModulo(S(), d, d.GetDataInicial(), d.GetDataFinal());
    }
    static std::vector<std::string> So(const std::vector<std::string>& linhas, const std::string& reg) {
        return LinhasDe(linhas, reg);
    }
};

// A CT-e taken: the document, its DIFAL (D101) and one D190 per CST, CFOP and rate; the not-taxed total counts the
// CFOP rows once, whatever the number of items; D990 counts the lines written and D001 says there is movement.
TEST_P(BlocoD, CteTomadoComDifalEResumo) {
    Documento(
        {.chave = 501,
         .data = Data(5, 3, 2024),
         .dataEmissao = Data(4, 3, 2024),
         .modelo = "57",
         .especie = "CTE",
         .numero = 123,
         .chaveNfe = kChaveCte,
         .itens =
             {{.produto = 10, .valorTotal = 300, .cst = 0, .cfop = 2353, .baseIcms = 300, .aliqIcms = 12, .icms = 36},
              {.produto = 20, .valorTotal = 100, .cst = 40, .cfop = 2353, .baseIcms = 0, .isentas = 100}},
         .cfops = {{.cfop = 2353, .aliquota = 12, .valorContabil = 400, .base = 300, .imposto = 36, .isentas = 100}}},
        {{"TIPOCTE", 0},
         {"SIGLAESTADOORIGEM", "RJ"},
         {"CODIGOMUNICORIGEM", 7},
         {"SIGLAESTADODESTINO", "EX"},
         {"CODIGOMUNICDESTINO", 1}});
    InserirLinha(Conn(), "LCTOFISENTDIFAL",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISENT", int64_t{501}},
                  {"SEQ", 1},
                  {"DATALCTOFIS", Data(5, 3, 2024)},
                  {"VLRICMSFCPUFDEST", Num(2, 2)},
                  {"VLRICMSINTUFDEST", Num(15.5, 2)},
                  {"VLRICMSINTUFREM", Num(0, 2)}});
    auto d = RodarD(Data(1, 3, 2024));
    const auto linhas = LinhasD(*d);
    const std::vector<std::string> esperado = {
        "|D001|0|",
        "|D100|0|1|100|57|00|1||123|" + std::string(kChaveCte) +
            "|04032024|05032024|0||400|0|1|400|300|36|100|||3304557|9999999|",
        "|D101|2|15,5|0|",
        "|D190|000|2353|12|300|300|36|0||",
        "|D190|040|2353|0|100|0|0|0||",
        "|D990|6|",
    };
    EXPECT_EQ(linhas, esperado);
    EXPECT_EQ(d->QtdEmPartes("D100"), 1);
    EXPECT_EQ(d->QtdEmPartes("D190"), 2);
}

// A document that is not regular keeps its identity only; an annulled one (situation 5) loses its key too.
TEST_P(BlocoD, DocumentoNaoRegularSoTemIdentidade) {
    for (const auto& [chave, situacao, numero] : {std::tuple{601, 2, 10}, std::tuple{602, 5, 11}})
        Documento({.saida = true,
                   .chave = chave,
                   .data = Data(7, 3, 2024),
                   .modelo = "57",
                   .numero = numero,
                   .chaveNfe = kChaveCte,
                   .emitente = "P",
                   .situacao = situacao,
                   .itens = {{.produto = 10, .valorTotal = 50, .cfop = 5353}}});
    const auto linhas = So(LinhasD(*RodarD(Data(1, 3, 2024))), "D100");
    const std::vector<std::string> esperado = {
        "|D100|1|0||57|02|1||10|" + std::string(kChaveCte) + "||||||||||||||||",
        "|D100|1|0||57|05|1||11|||||||||||||||||",
    };
    EXPECT_EQ(linhas, esperado);
}

// The referenced key follows the CT-e's type and the entry date; a BP-e names no participant, sub-series nor
// freight; a stored model "7" is written "07".
TEST_P(BlocoD, ChaveReferenciadaPorTipoEData) {
    struct Caso {
        int64_t chave;
        TDateTime data;
        int tipo;
        bool comReferencia;
    };
    const Caso casos[] = {
        {701, Data(2, 1, 2025), 6, true},
        {702, Data(31, 12, 2024), 6, false},
        {703, Data(2, 1, 2025), 5, false},
        {704, Data(31, 12, 2024), 5, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        Documento({.chave = c.chave,
                   .data = c.data,
                   .modelo = "57",
                   .numero = c.chave,
                   .itens = {{.produto = 10, .valorTotal = 10, .cfop = 1353}}},
                  {{"TIPOCTE", c.tipo}, {"CHAVENFEENTREF", kChaveRef}});
        const auto d100 = So(LinhasD(*RodarD(c.data.StartOfMonth())), "D100");
        ASSERT_EQ(d100.size(), 1u);
        const auto campos = ks::Split(d100[0].substr(1, d100[0].size() - 2), '|');
        EXPECT_EQ(campos.at(12), std::to_string(c.tipo));
        EXPECT_EQ(campos.at(13), c.comReferencia ? kChaveRef : "");
        Conn().Executar("delete from LCTOFISENT", {});
    }
}

TEST_P(BlocoD, BilheteDePassagemEModeloSete) {
    Documento({.saida = true,
               .chave = 801,
               .data = Data(3, 3, 2024),
               .modelo = "63",
               .subserie = "2",
               .numero = 5,
               .emitente = "P",
               .itens = {{.produto = 10, .valorTotal = 80, .cfop = 5357}}});
    Documento({.saida = true,
               .chave = 802,
               .data = Data(3, 3, 2024),
               .modelo = "7",
               .numero = 6,
               .emitente = "P",
               .itens = {{.produto = 20, .valorTotal = 90, .cfop = 5353}}});
    InserirLinha(Conn(), "LCTOFISSAISPEDD130",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISSAI", int64_t{802}},
                  {"DATALCTOFIS", Data(3, 3, 2024)},
                  {"CDRAISORIG", 3550308},
                  {"CDRAISDEST", 3304557},
                  {"VEICID", "ABC1234"},
                  {"UFID", "SP"}});
    const auto linhas = LinhasD(*RodarD(Data(1, 3, 2024)));
    const auto d100 = So(linhas, "D100");
    ASSERT_EQ(d100.size(), 2u);
    EXPECT_EQ(d100[0].rfind("|D100|1|0||63|00|1||5|", 0), 0u) << d100[0];
    EXPECT_EQ(ks::Split(d100[0], '|').at(17), "") << "IND_FRT";
    EXPECT_EQ(d100[1].rfind("|D100|1|0|100|07|00|1||6|", 0), 0u) << d100[1];
    EXPECT_EQ(So(linhas, "D110"), std::vector<std::string>{"|D110|1|P20|90|0|"});
    EXPECT_EQ(So(linhas, "D120"), std::vector<std::string>{"|D120|3550308|3304557|ABC1234|SP|"});
}

// Situations without own ICMS report no rate, base, tax or reduction; a seven-digit CFOP is cut to its first four.
TEST_P(BlocoD, ResumoZeraSituacoesSemICMSProprio) {
    Documento({.chave = 901,
               .data = Data(9, 3, 2024),
               .modelo = "57",
               .numero = 9,
               .itens = {{.produto = 10,
                          .valorTotal = 70,
                          .cst = 60,
                          .cfop = 1353001,
                          .baseIcms = 70,
                          .aliqIcms = 12,
                          .icms = 8.4}},
               .cfops = {{.cfop = 1353001, .aliquota = 12, .valorContabil = 70}}});
    F().Cfop(1353001, "CFOP estendido");
    EXPECT_EQ(So(LinhasD(*RodarD(Data(1, 3, 2024))), "D190"), std::vector<std::string>{"|D190|060|1353|0|70|0|0|0||"});
}

// Documents of several days: each day is read alone and saved to its own part; the file keeps the entry days
// before the output days and D990 counts every saved line.
TEST_P(BlocoD, DiasLidosUmAUmEmPartes) {
    Documento({.chave = 1001,
               .data = Data(2, 3, 2024),
               .modelo = "57",
               .numero = 1,
               .itens = {{.produto = 10, .valorTotal = 10, .cfop = 1353}}});
    Documento({.chave = 1002,
               .data = Data(20, 3, 2024),
               .modelo = "57",
               .numero = 2,
               .itens = {{.produto = 10, .valorTotal = 20, .cfop = 1353}}});
    Documento({.saida = true,
               .chave = 1003,
               .data = Data(10, 3, 2024),
               .modelo = "57",
               .numero = 3,
               .emitente = "P",
               .itens = {{.produto = 10, .valorTotal = 30, .cfop = 5353}}});
    auto d = RodarD(Data(1, 3, 2024));
    EXPECT_EQ(d->FindComponentAs<ks::TnClientDataSet>("CdsD100")->Parts().size(), 3u);
    const auto linhas = LinhasD(*d);
    std::vector<std::string> numeros;
    for (const auto& l : So(linhas, "D100"))
        numeros.push_back(ks::Split(l, '|').at(9));
    EXPECT_EQ(numeros, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(linhas.back(), "|D990|" + std::to_string(linhas.size()) + "|");
}

// Profile C has no transport complements, only the documents and their summaries; a 2017 file has no
// municipalities in D100.
TEST_P(BlocoD, PerfilCELeiauteAnteriorA2018) {
    Documento({.saida = true,
               .chave = 1101,
               .data = Data(3, 3, 2017),
               .modelo = "7",
               .numero = 4,
               .emitente = "P",
               .itens = {{.produto = 10, .valorTotal = 15, .cfop = 5353}}});
    const auto linhas = LinhasD(*RodarD(Data(1, 3, 2017), "C"));
    EXPECT_TRUE(So(linhas, "D110").empty());
    EXPECT_EQ(So(linhas, "D190").size(), 1u);
    const auto d100 = So(linhas, "D100");
    ASSERT_EQ(d100.size(), 1u);
    EXPECT_EQ(ks::Split(d100[0].substr(1, d100[0].size() - 2), '|').size(), 23u) << d100[0];
}

// The cargo of an issued road bill: the sender's numbers are left out for a foreign party, the collection place
// that differs from the sender gets a D161, and the documents transported a D162 with the volumes rounded.
TEST_P(BlocoD, CargaComColetaEDocumentosTransportados) {
    Documento({.saida = true,
               .chave = 1201,
               .data = Data(12, 3, 2024),
               .modelo = "8",
               .numero = 12,
               .emitente = "P",
               .itens = {{.produto = 10, .valorTotal = 500, .cfop = 5353}}});
    InserirLinha(Conn(), "LCTOFISSAISPEDD130",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISSAI", int64_t{1201}},
                  {"DATALCTOFIS", Data(12, 3, 2024)},
                  {"CDRAISORIG", 0},
                  {"CDRAISDEST", 3304557},
                  {"INDTPFRETE", "1"},
                  {"TIPOTRANSPORTE", 2}});
    InserirLinha(Conn(), "LCTOFISSAICONFRETE",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISSAI", int64_t{1201}},
                  {"SEQ", 1},
                  {"DATALCTOFIS", Data(12, 3, 2024)},
                  {"DESPACHO", "D-1"},
                  {"INSCRFEDERAL", "12.345.678/0001-95"},
                  {"INSCRESTAD", "ISENTO"},
                  {"TIPOINSCR", 4},
                  {"SIGLAESTADO", "SP"},
                  {"INSCRFEDERALDEST", "98.765.432/0001-10"},
                  {"INSCRESTADDEST", "123.456"},
                  {"TIPOINSCRDEST", 1},
                  {"SIGLAESTADODEST", "RJ"},
                  {"CODIGOMUNICIPIODEST", 7},
                  {"INSCRFEDERALCOL", "11.111.111/0001-11"},
                  {"SIGLAESTCOL", "SP"},
                  {"CDMODELO", "1"},
                  {"SERIENF", "1"},
                  {"NUMERONF", int64_t{77}},
                  {"DATAEMISSAONF", Data(11, 3, 2024)},
                  {"VALORTOTALNF", Num(1000, 2)},
                  {"VLRMERC", Num(900, 2)},
                  {"QTDVOLUME", Num(12.6, 3)},
                  {"PESOBRT", Num(40.5, 3)},
                  {"PESOLIQ", Num(38, 3)}});
    const auto linhas = LinhasD(*RodarD(Data(1, 3, 2024)));
    EXPECT_EQ(So(linhas, "D130"), std::vector<std::string>{"|D130|||1|9999999|3304557||0|0|0|0|0|0||"});
    EXPECT_EQ(So(linhas, "D160"), std::vector<std::string>{"|D160|D1|||0|98765432000110|123456|3304557|"});
    EXPECT_EQ(So(linhas, "D161"), std::vector<std::string>{"|D161|3|11111111000111||0|||0|"});
    EXPECT_EQ(So(linhas, "D162"), std::vector<std::string>{"|D162|01|1|77|11032024|1000|900|13|40,5|38|"});
}

// An empty period opens and closes the block without movement; with only the opening and closing asked for, the
// documents are not read.
TEST_P(BlocoD, PeriodoVazioESomenteAberturaEEncerramento) {
    EXPECT_EQ(LinhasD(*RodarD(Data(1, 3, 2024))), (std::vector<std::string>{"|D001|1|", "|D990|2|"}));
    Documento({.chave = 1301,
               .data = Data(5, 3, 2024),
               .modelo = "57",
               .numero = 1,
               .itens = {{.produto = 10, .valorTotal = 10, .cfop = 1353}}});
    S().DMs().DestruirDM(kClasseD);
    auto d = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bD>(S().DMs().CriarDM(kClasseD));
    auto& p = d->PowerParam();
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pDataInicial").SetAsDate(Data(1, 3, 2024));
    p.Param("pDataFinal").SetAsDate(Data(31, 3, 2024));
    d->SetSomenteAberEncer(true);
    d->Executar();
    EXPECT_EQ(LinhasD(*d), (std::vector<std::string>{"|D001|1|", "|D990|2|"}));
}

// A communication bill taken: the document with the third party's share out of the service value, and its D590 by
// CST, CFOP and rate with the greatest observation code of the document.
TEST_P(BlocoD, ContaDeComunicacaoTomadaComD590) {
    F().Cfop(1303, "Aquisição de serviço de comunicação");
    Documento(
        {.chave = 1401,
         .data = Data(8, 3, 2024),
         .dataEmissao = Data(7, 3, 2024),
         .modelo = "22",
         .serie = "U",
         .numero = 4401,
         .valorContabil = 120,
         .itens =
             {{.produto = 10, .valorTotal = 100, .cst = 0, .cfop = 1303, .baseIcms = 100, .aliqIcms = 25, .icms = 25},
              {.produto = 20, .valorTotal = 20, .cst = 40, .cfop = 1303, .isentas = 20}},
         .cfops = {{.cfop = 1303, .aliquota = 25, .valorContabil = 120, .base = 100, .imposto = 25, .isentas = 20}}});
    InserirLinha(Conn(), "LCTOFISENTSPEDD500",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISENT", int64_t{1401}},
                  {"DATALCTOFIS", Data(8, 3, 2024)},
                  {"VALORTERCEIRO", Num(5, 2)},
                  {"TIPOASSINANTE", "1"}});
    for (const auto& [seq, obs] : {std::pair{1, "OBS1"}, std::pair{2, "OBS9"}})
        InserirLinha(Conn(), "LCTOFISENTCOMPL",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISENT", int64_t{1401}},
                      {"SEQ", seq},
                      {"DATALCTOFIS", Data(8, 3, 2024)},
                      {"CODIGOOBS", obs}});
    const auto linhas = LinhasD(*RodarD(Data(1, 3, 2024)));
    EXPECT_EQ(So(linhas, "D500"), std::vector<std::string>{"|D500|0|1|100|22|00|U||4401|07032024|08032024|120|0|115|"
                                                           "20|5|0|100|25|||||1|"});
    EXPECT_EQ(So(linhas, "D590"), (std::vector<std::string>{"|D590|000|1303|25|100|100|25|0|0|0|OBS9|",
                                                            "|D590|040|1303|0|20|0|0|0|0|0|OBS9|"}));
    EXPECT_EQ(linhas.back(), "|D990|" + std::to_string(linhas.size()) + "|");
}

// A service provided (profile A): items with their complement become D510 (an item of another kind of revenue
// carries no ICMS; PIS and COFINS are not reported in this run), the terminal data D530, and D590 sums the items by
// CST, CFOP and rate; an output covered by a master
// file is left out, and profile B lists no output at all.
TEST_P(BlocoD, ServicoPrestadoComItensTerminalEArquivoMestre) {
    F().Cfop(5303, "Prestação de serviço de comunicação");
    for (const auto& [chave, numero] : {std::pair{1501, 10}, std::pair{1502, 500}})
        Documento({.saida = true,
                   .chave = chave,
                   .data = Data(15, 3, 2024),
                   .pessoa = 100,
                   .modelo = "22",
                   .serie = "1",
                   .numero = numero,
                   .emitente = "P",
                   .itens = {{.produto = 10,
                              .quantidade = 2,
                              .valorTotal = 60,
                              .cst = 0,
                              .cfop = 5303,
                              .baseIcms = 60,
                              .aliqIcms = 25,
                              .icms = 15},
                             {.produto = 20,
                              .valorTotal = 40,
                              .cst = 0,
                              .cfop = 5303,
                              .baseIcms = 40,
                              .aliqIcms = 25,
                              .icms = 10}}});
    for (const auto& [seq, receita] : {std::pair{1, "0"}, std::pair{2, "5"}})
        InserirLinha(Conn(), "LCTOFISSAIPRODUTOSPEDD510",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISSAI", int64_t{1501}},
                      {"SEQ", seq},
                      {"DATALCTOFIS", Data(15, 3, 2024)},
                      {"CODIGOCLASS", "0101"},
                      {"INDRECEITA", receita}});
    InserirLinha(Conn(), "LCTOFISSAISPEDD530",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISSAI", int64_t{1501}},
                  {"SEQ", 1},
                  {"DATALCTOFIS", Data(15, 3, 2024)},
                  {"INDSERV", "1"},
                  {"DATAINISERV", Data(1, 2, 2024)},
                  {"DATAFIMSERV", Data(29, 2, 2024)},
                  {"PERFISCAL", Data(1, 2, 2024)},
                  {"CODIGOAREA", "11"},
                  {"TERMINAL", "1133334444"}});
    InserirLinha(Conn(), "LCTOFISSAISPEDD695",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"SEQ", 1},
                  {"DATALCTOFIS", Data(31, 3, 2024)},
                  {"CODIGOMODELO", "22"},
                  {"SERIENF", "1"},
                  {"NUMERONFINI", int64_t{400}},
                  {"NUMERONFFIM", int64_t{600}},
                  {"DATALCTOFISINI", Data(1, 3, 2024)},
                  {"DATALCTOFISFIM", Data(31, 3, 2024)}});
    const auto linhas = LinhasD(*RodarD(Data(1, 3, 2024)));
    const auto d500 = So(linhas, "D500");
    ASSERT_EQ(d500.size(), 1u);
    EXPECT_EQ(d500[0].rfind("|D500|1|0|100|22|00|1||10|15032024|15032024|100|0|", 0), 0u) << d500[0];
    EXPECT_EQ(So(linhas, "D510"), (std::vector<std::string>{"|D510|1|P10|0101|2|UN|60|0|000|5303|60|25|15|0|0|0|||||",
                                                            "|D510|2|P20|0101|1|UN|40|0|000|5303|0|0|0|0|0|5|||||"}));
    EXPECT_EQ(So(linhas, "D530"), std::vector<std::string>{"|D530|1|01022024|29022024|022024|11|1133334444|"});
    // The revenue item carries no rate, so it makes its own group.
    EXPECT_EQ(So(linhas, "D590"),
              (std::vector<std::string>{"|D590|000|5303|25|60|60|15|0|0|0||", "|D590|000|5303|0|40|0|0|0|0|0||"}));

    EXPECT_TRUE(So(LinhasD(*RodarD(Data(1, 3, 2024), "B")), "D500").empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoD, KDOX_DB_DRIVERS);

} // namespace
