// Block D's consolidated registers on every driver: communication services consolidated by day (D600, D610,
// D690), master files (D695, D696) and the NFCom one by one (D700 to D737) or consolidated (D750 to D761). Documents
// are built with the fixture, the module is created by name and run as the EFD process runs it, and its registers are
// read back as the writer writes them.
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

class BlocoDConsolidados : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bD(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        for (const auto& [uf, nome] :
             {std::pair{"SC", "Santa Catarina"}, std::pair{"RS", "Rio Grande do Sul"}, std::pair{"MG", "Minas Gerais"}})
            f.Estado(uf, nome);
        f.Estado("RJ", "Rio de Janeiro")
            .Municipio("RJ", 7, "Rio de Janeiro", 3304557)
            .Municipio("RJ", 8, "São Gonçalo", 3304904);
        f.Pessoa({.codigo = 100, .nome = "ASSINANTE TESTE LTDA", .cnpj = "44.555.666/0001-81"});
        f.Produto({.codigo = 10, .referencia = "P10"}).Produto({.codigo = 20, .referencia = "P20"});
        for (int cfop : {1303, 5303, 6303, 5357})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // A communication service provided (model 22 unless told), starting in the municipality `municipio` of RJ.
    void Servico(const TLancamentoEFD& l, int municipio = 7) {
        F().Lancamento(l);
        Conn().Executar("update LCTOFISSAI set SIGLAESTADOORIGEM = 'RJ', CODIGOMUNICORIGEM = :pMunic, "
                        "DATAPRESTACAOSERVICO = DATALCTOFIS where CHAVELCTOFISSAI = :pChave",
                        {municipio, l.chave});
    }
    // The output's D500 complement with its consumption class, and a D510 complement (class 0101) for each item.
    void Complemento(int64_t chave, TDateTime data, const std::string& consumo, int itens, double terceiros = 0) {
        InserirLinha(Conn(), "LCTOFISSAISPEDD500",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISSAI", chave},
                      {"DATALCTOFIS", data},
                      {"VALORTERCEIRO", Num(terceiros, 2)},
                      {"CODIGOCONSUMO", consumo}});
        for (int seq = 1; seq <= itens; ++seq)
            InserirLinha(Conn(), "LCTOFISSAIPRODUTOSPEDD510",
                         {{"CODIGOEMPRESA", 1},
                          {"CODIGOESTAB", 1},
                          {"CHAVELCTOFISSAI", chave},
                          {"SEQ", seq},
                          {"DATALCTOFIS", data},
                          {"CODIGOCLASS", "0101"},
                          {"INDRECEITA", "0"}});
    }
    void ArquivoMestre(int seq, const std::string& modelo, const std::string& serie, int64_t ini, int64_t fim,
                       const std::string& nome, const std::string& autenticacao) {
        InserirLinha(Conn(), "LCTOFISSAISPEDD695",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"SEQ", seq},
                      {"DATALCTOFIS", Data(31, 3, 2024)},
                      {"CODIGOMODELO", modelo},
                      {"SERIENF", serie},
                      {"NUMERONFINI", ini},
                      {"NUMERONFFIM", fim},
                      {"DATALCTOFISINI", Data(1, 3, 2024)},
                      {"DATALCTOFISFIM", Data(31, 3, 2024)},
                      {"ARQUIVOMESTRENFSC", nome},
                      {"AUTENTICARQMESTRE", autenticacao}});
    }
    static TItemEFD Tributado(int produto, double valor, double quantidade = 1) {
        return {.produto = produto,
                .quantidade = quantidade,
                .valorTotal = valor,
                .cst = 0,
                .cfop = 5303,
                .baseIcms = valor,
                .aliqIcms = 25,
                .icms = valor / 4};
    }

    // A run of March 2024; the EFD process's switches of the opening and closing only and of PIS/COFINS as asked.
    std::shared_ptr<TkDoxDPGerarSPEDFisV1bD> RodarD(const std::string& perfil, bool somenteAberEncer = false,
                                                    bool pisCofins = false) {
        if (!somenteAberEncer && !pisCofins)
            return Rodar<TkDoxDPGerarSPEDFisV1bD>(kClasseD, Data(1, 3, 2024), {}, perfil);
        S().DMs().DestruirDM(kClasseD);
        auto d = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bD>(S().DMs().CriarDM(kClasseD));
        auto& p = d->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetAsDate(Data(1, 3, 2024));
        p.Param("pDataFinal").SetAsDate(Data(31, 3, 2024));
        d->SetPerfil(perfil);
        d->SetSomenteAberEncer(somenteAberEncer);
        d->SetGeraPISCOFINS(pisCofins);
        d->Executar();
        return d;
    }
    // An NFCom (model 62) with its NFCom data: purpose, billing kind, payment form and deductions; an output's
    // service date is its entry date.
    void NFCom(const TLancamentoEFD& l, int finalidade = 0, const std::string& forma = "0",
               std::optional<double> deducoes = std::nullopt) {
        F().Lancamento(l);
        const std::string lado = l.saida ? "SAI" : "ENT";
        if (l.saida)
            Conn().Executar("update LCTOFISSAI set DATAPRESTACAOSERVICO = DATALCTOFIS where CHAVELCTOFISSAI = :pChave",
                            {l.chave});
        InserirLinha(Conn(), "LCTOFIS" + lado + "SPEDD500",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFIS" + lado, l.chave},
                      {"DATALCTOFIS", l.data},
                      {"FINALIDADEEMISSAO", finalidade},
                      {"TIPOFATURAMENTO", 0},
                      {"FORMAPAGAMENTO", forma},
                      {"DEDUCOES", deducoes ? Num(*deducoes, 2) : ks::Variant()}});
    }
    // Outgoing NFCom of 10/03/2024, series 1, each with one taxed item of its value.
    struct TSaidaNFCom {
        int64_t chave;
        int situacao;
        double valor;
        std::string forma = "0";
    };
    void SaidasNFCom(const std::vector<TSaidaNFCom>& saidas) {
        for (const auto& d : saidas)
            NFCom({.saida = true,
                   .chave = d.chave,
                   .data = Data(10, 3, 2024),
                   .modelo = "62",
                   .numero = d.chave,
                   .emitente = "P",
                   .situacao = d.situacao,
                   .itens = {Tributado(10, d.valor)}},
                  0, d.forma);
    }
    void Fcp(bool saida, int64_t chave, int seq, int cst, int cfop, double aliq, double valor) {
        const std::string lado = saida ? "SAI" : "ENT";
        InserirLinha(Conn(), "LCTOFIS" + lado + "SPEDC191",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFIS" + lado, chave},
                      {"SEQ", seq},
                      {"DATALCTOFIS", Data(10, 3, 2024)},
                      {"CODIGOCFOP", cfop},
                      {"CST", cst},
                      {"ALIQIMPOSTO", Num(aliq, 2)},
                      {"VALORFCPICMS", Num(valor, 2)}});
    }
    void OpcaoFcp() {
        InserirLinha(Conn(), "CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"GERARC191", 1}});
    }
    void UF(const std::string& uf) {
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUF where CODIGOEMPRESA = 1 and CODIGOESTAB = 1", {uf});
    }

    std::vector<std::string> LinhasD(TkDoxDPGerarSPEDFisV1bD& d) {
        return LinhasDoModulo(S(), d, d.GetDataInicial(), d.GetDataFinal());
    }
    static std::vector<std::string> So(const std::vector<std::string>& linhas, const std::string& reg) {
        return LinhasDe(linhas, reg);
    }
};

// Passenger tickets that follow each other with the same model, series, CST, CFOP, rate and day make one D300 line;
// another rate starts a new one. A cancelled ticket is listed under the line of its model and day whose numbers
// hold it, and under no other (one of another model in a line's range is not). The values per municipality come
// from a ticket's own detail when it has one, otherwise from its items under its origin; CST 020 carries the
// reduced base.
TEST_P(BlocoDConsolidados, BilhetesDePassagemEmSequencia) {
    struct Bilhete {
        int64_t chave, ini, fim;
        double valor, aliq;
        int cst = 0;
        std::string modelo = "14";
        std::string cancelada = "0";
        TDateTime data = Data(10, 3, 2024);
    };
    const Bilhete bilhetes[] = {{5001, 1, 50, 100, 12},
                                {5002, 51, 80, 60, 12},
                                {5003, 81, 90, 10, 7},
                                {5004, 60, 60, 0, 0, 0, "14", "1"},
                                {5005, 85, 85, 0, 0, 0, "15", "1"},
                                {5006, 91, 95, 20, 12, 20, "14", "0", Data(11, 3, 2024)}};
    for (const auto& b : bilhetes)
        Servico({.saida = true,
                 .chave = b.chave,
                 .data = b.data,
                 .modelo = b.modelo,
                 .numero = b.ini,
                 .numeroFinal = b.fim,
                 .emitente = "P",
                 .cancelada = b.cancelada,
                 .itens = {{.produto = 10,
                            .valorTotal = b.valor,
                            .cst = b.cst,
                            .cfop = 5357,
                            .baseIcms = b.valor,
                            .aliqIcms = b.aliq,
                            .icms = b.valor * b.aliq / 100,
                            .isentas = b.cst == 20 ? 5.0 : 0.0,
                            .outras = b.cst == 20 ? 3.0 : 0.0}}});
    for (const auto& [seq, municipio, valor] : {std::tuple{1, 7, 6.0}, std::tuple{2, 8, 4.0}})
        InserirLinha(Conn(), "LCTOFISSAIDETMUNICIPIOORIGEM",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISSAI", int64_t{5003}},
                      {"SEQ", seq},
                      {"DATALCTOFIS", Data(10, 3, 2024)},
                      {"SIGLAESTADO", "RJ"},
                      {"CODIGOMUNIC", municipio},
                      {"VALORTOTAL", Num(valor, 2)},
                      {"BASECALCULOICMS", Num(valor, 2)},
                      {"VALORICMS", Num(valor * 0.07, 2)}});
    const auto linhas = LinhasD(*RodarD("A"));
    std::vector<std::string> d300;
    for (const auto& l : linhas)
        if (l.rfind("|D3", 0) == 0)
            d300.push_back(l);
    const std::vector<std::string> esperado = {
        "|D300|14|1||1|80|000|5357|12|10032024|160|0|160|0|0|160|19,2|0|||",
        "|D301|60|",
        "|D310|3304557|160|160|19,2|",
        "|D300|14|1||81|90|000|5357|7|10032024|10|0|10|0|0|10|0,7|0|||",
        "|D310|3304557|6|6|0,42|",
        "|D310|3304904|4|4|0,28|",
        "|D300|14|1||91|95|020|5357|12|11032024|20|0|20|0|0|20|2,4|8|||",
        "|D310|3304557|20|20|2,4|",
    };
    EXPECT_EQ(d300, esperado);
    EXPECT_EQ(linhas.back(), "|D990|" + std::to_string(linhas.size()) + "|");

    const auto perfilC = LinhasD(*RodarD("C"));
    EXPECT_EQ(So(perfilC, "D300").size(), 3u);
    EXPECT_TRUE(So(perfilC, "D310").empty());
    EXPECT_TRUE(So(LinhasD(*RodarD("A", true)), "D300").empty());
}

// A valid ticket without items stops the run, naming its number.
TEST_P(BlocoDConsolidados, BilheteSemItemInterrompe) {
    Servico({.saida = true, .chave = 5101, .data = Data(10, 3, 2024), .modelo = "14", .numero = 77, .emitente = "P"});
    try {
        RodarD("A");
        FAIL() << "the run should stop";
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Não localizado detalhamento do item em documento obrigatório.\nVerificar o Documento "
                               "Fiscal Número:77");
    }
}

// A daily movement summary: its values as texts with two decimals (a zero one as 0, one the books lack empty), the
// CFOP configuration's account before the product's, the documents it lists with those without value as cancelled,
// and its values per municipality; a cancelled summary keeps only its identity and situation 99 is written 00.
TEST_P(BlocoDConsolidados, ResumoDiarioDeTransporte) {
    Servico({.saida = true,
             .chave = 6001,
             .data = Data(15, 3, 2024),
             .modelo = "18",
             .numero = 10,
             .emitente = "P",
             .itens = {{.produto = 10,
                        .valorTotal = 4567.8,
                        .cst = 0,
                        .cfop = 5357,
                        .baseIcms = 4567.8,
                        .aliqIcms = 12,
                        .icms = 548.14},
                       {.produto = 10, .valorTotal = 0, .cst = 0, .cfop = 5357}}});
    for (const auto& [chave, situacao, numero] : {std::tuple{6002, 2, 11}, std::tuple{6003, 99, 12}})
        Servico({.saida = true,
                 .chave = chave,
                 .data = Data(16, 3, 2024),
                 .modelo = "18",
                 .numero = numero,
                 .emitente = "P",
                 .situacao = situacao,
                 .itens = {Tributado(10, 5)}});
    for (const auto& [seq, ini, fim] : {std::tuple{1, 100, 150}, std::tuple{2, 151, 151}})
        InserirLinha(Conn(), "LCTOFISSAICONFRETE",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISSAI", int64_t{6001}},
                      {"SEQ", seq},
                      {"DATALCTOFIS", Data(15, 3, 2024)},
                      {"CODIGOTIPODCTOSINTEGRA", "13"},
                      {"SERIENF", "1"},
                      {"NUMERONF", int64_t{ini}},
                      {"NUMERONFFINAL", int64_t{fim}}});
    InserirLinha(Conn(), "LCTOFISSAIDETMUNICIPIOORIGEM",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISSAI", int64_t{6001}},
                  {"SEQ", 1},
                  {"DATALCTOFIS", Data(15, 3, 2024)},
                  {"SIGLAESTADO", "RJ"},
                  {"CODIGOMUNIC", 7},
                  {"VALORTOTAL", Num(4567.8, 2)},
                  {"BASECALCULOICMS", Num(4567.8, 2)},
                  {"VALORICMS", Num(548.14, 2)}});
    InserirLinha(Conn(), "LCTOFISSAIPISCOFINS",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISSAI", int64_t{6001}},
                  {"SEQ", 1},
                  {"CODIGOPRODUTO", 10},
                  {"VALORPIS", Num(12.5, 2)},
                  {"VALORCOFINS", Num(0, 2)}});
    Conn().Executar("update PRODUTO set CONTACTB = 555 where CODIGOPRODUTO = 10", {});

    const auto linhas = LinhasD(*RodarD("A", false, true));
    std::vector<std::string> d400;
    for (const auto& l : linhas)
        if (l.rfind("|D4", 0) == 0)
            d400.push_back(l);
    const std::vector<std::string> esperado = {
        "|D400|100|18|00|1||10|15032024|4567,80||4567,80|4567,80|548,14|12,50|0|555|",
        "|D410|13|1||100|150|15032024|000|5357|12|4567,8|0|4567,8|4567,8|548,14|",
        "|D410|13|1||151|151|15032024|000|5357|0|0|0|0|0|0|",
        "|D411|151|",
        "|D420|3304557|4567,8|4567,8|548,14|",
        "|D400||18|02|1||11||||||||||",
        "|D400|100|18|00|1||12|16032024|5,00||5,00|5,00|1,25||||",
    };
    EXPECT_EQ(d400, esperado);
    EXPECT_EQ(linhas.back(), "|D990|" + std::to_string(linhas.size()) + "|");

    // The CFOP's own account wins; without PIS/COFINS in the run, profile C has no municipalities.
    Conn().Executar("update CFOP set CODIGOTABCTBFISVLRCONTABIL = 321 where CODIGOCFOP = 5357", {});
    const auto perfilC = LinhasD(*RodarD("C"));
    const auto primeiro = So(perfilC, "D400").at(0);
    EXPECT_EQ(primeiro, "|D400|100|18|00|1||10|15032024|4567,80||4567,80|4567,80|548,14|||321|");
    EXPECT_TRUE(So(perfilC, "D420").empty());
    EXPECT_TRUE(So(LinhasD(*RodarD("A", true)), "D400").empty());
}

// Profile B consolidates the day's services per series, municipality and consumption class: a cancelled output is
// not counted but its CFOP rows are part of the day's totals; an output of another situation that comes after an
// output of another municipality still joins its group's first line, and its items add to the item lines that line
// already has (quantity included); each item brings its own reduced base. D990 counts the block's lines.
TEST_P(BlocoDConsolidados, PerfilBConsolidaPorDiaMunicipioEClasse) {
    const TDateTime dia = Data(10, 3, 2024);
    auto servico = [&](int64_t chave, int64_t numero, std::vector<TItemEFD> itens, int situacao = 0,
                       int municipio = 7) {
        Servico({.saida = true,
                 .chave = chave,
                 .data = dia,
                 .modelo = "22",
                 .numero = numero,
                 .emitente = "P",
                 .situacao = situacao,
                 .itens = itens},
                municipio);
        Complemento(chave, dia, "1", static_cast<int>(itens.size()), chave == 2001 ? 5 : 0);
    };
    servico(2001, 1, {Tributado(10, 100)});
    servico(2002, 2, {Tributado(10, 50, 2), {.produto = 20, .valorTotal = 30, .cst = 40, .cfop = 5303, .outras = 30}});
    servico(2003, 3, {Tributado(10, 10)}, 2);
    servico(2004, 4, {Tributado(10, 40)}, 0, 8);
    servico(2005, 5, {Tributado(10, 20)}, 8);

    auto d = RodarD("B");
    const auto linhas = LinhasD(*d);
    const std::vector<std::string> esperado = {
        "|D001|0|",
        "|D600|22|3304557|1||01|3|10032024|200|0|200|30|5|0|180|45|||",
        "|D610|0101|P10|4|UN|170|0|000|5303|25|170|42,5|0|0|0||||",
        "|D610|0101|P20|1|UN|30|0|040|5303|0|0|0|0|0|30||||",
        "|D690|000|5303|25|170|170|42,5|0|0|0||",
        "|D690|040|5303|0|30|0|0|0|0|30||",
        "|D600|22|3304904|1||01|1|10032024|40|0|40|0|0|0|40|10|||",
        "|D610|0101|P10|1|UN|40|0|000|5303|25|40|10|0|0|0||||",
        "|D690|000|5303|25|40|40|10|0|0|0||",
        "|D990|10|",
    };
    EXPECT_EQ(linhas, esperado);
}

// Outputs without a D500 complement share one line per group (their consumption class is empty) and bring no item
// lines; PIS and COFINS are written only when the run asks for them.
TEST_P(BlocoDConsolidados, SemComplementoNaoTemItens) {
    for (int64_t chave : {2101, 2102})
        Servico({.saida = true,
                 .chave = chave,
                 .data = Data(12, 3, 2024),
                 .modelo = "21",
                 .serie = "A",
                 .numero = chave,
                 .emitente = "P",
                 .itens = {Tributado(10, 8)}});
    InserirLinha(Conn(), "LCTOFISSAIPISCOFINS",
                 {{"CODIGOEMPRESA", 1},
                  {"CODIGOESTAB", 1},
                  {"CHAVELCTOFISSAI", int64_t{2101}},
                  {"SEQ", 1},
                  {"CODIGOPRODUTO", 10},
                  {"VALORPIS", Num(0.13, 2)},
                  {"VALORCOFINS", Num(0.61, 2)}});
    const auto linhas = LinhasD(*RodarD("B"));
    EXPECT_EQ(So(linhas, "D600"), std::vector<std::string>{"|D600|21|3304557|A||00|2|12032024|16|0|16|0|0|0|16|4|||"});
    EXPECT_TRUE(So(linhas, "D610").empty());
    EXPECT_TRUE(So(linhas, "D690").empty());
}

// The profile decides which consolidations run: D600 only under B, the master files under A and B, never under C;
// a run that asks only for the opening and closing still builds both.
TEST_P(BlocoDConsolidados, PerfilDecideConsolidacoes) {
    Servico({.saida = true,
             .chave = 2201,
             .data = Data(5, 3, 2024),
             .modelo = "22",
             .numero = 1,
             .emitente = "P",
             .itens = {Tributado(10, 100)}});
    ArquivoMestre(1, "22", "9", 1, 10, "MESTRE", "");
    struct Caso {
        std::string perfil;
        bool somenteAberEncer;
        size_t d600, d695;
    };
    const Caso casos[] = {
        {"A", false, 0, 1}, {"B", false, 1, 1}, {"C", false, 0, 0}, {"B", true, 1, 1}, {"C", true, 0, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.perfil + (c.somenteAberEncer ? " somente abertura" : ""));
        const auto linhas = LinhasD(*RodarD(c.perfil, c.somenteAberEncer));
        EXPECT_EQ(So(linhas, "D600").size(), c.d600);
        EXPECT_EQ(So(linhas, "D695").size(), c.d695);
        EXPECT_EQ(linhas.back(), "|D990|" + std::to_string(linhas.size()) + "|");
    }
}

// A master file lists the analytical totals of the outputs its model, series, numbers and dates cover (a single
// document, without a last number, included); those outputs are neither listed in D500 nor consolidated in D600;
// a master file whose range has no output has no D696.
TEST_P(BlocoDConsolidados, ArquivoMestreComTotaisEExclusao) {
    struct Doc {
        int64_t chave, numero;
        std::optional<int64_t> final;
        double valor;
    };
    for (const auto& doc :
         {Doc{2301, 450, std::nullopt, 60}, Doc{2302, 500, 510, 40}, Doc{2303, 700, std::nullopt, 99}})
        Servico({.saida = true,
                 .chave = doc.chave,
                 .data = Data(20, 3, 2024),
                 .modelo = "22",
                 .numero = doc.numero,
                 .numeroFinal = doc.final,
                 .emitente = "P",
                 .itens = {Tributado(10, doc.valor)}});
    const std::string autenticacao = "0123456789ABCDEF0123456789ABCDEF";
    ArquivoMestre(1, "22", "1", 400, 600, "MESTRE1", autenticacao);
    ArquivoMestre(2, "21", "2", 1, 10, "MESTRE2", "");

    const auto linhas = LinhasD(*RodarD("A"));
    const std::vector<std::string> mestres = {
        "|D695|22|1|400|600|01032024|31032024|MESTRE1|" + autenticacao + "|",
        "|D696|000|5303|25|100|100|25|0|0|0||",
        "|D695|21|2|1|10|01032024|31032024|MESTRE2||",
    };
    std::vector<std::string> obtidos = So(linhas, "D695");
    const auto d696 = So(linhas, "D696");
    ASSERT_EQ(obtidos.size(), 2u);
    obtidos.insert(obtidos.begin() + 1, d696.begin(), d696.end());
    EXPECT_EQ(obtidos, mestres);
    const auto d500 = So(linhas, "D500");
    ASSERT_EQ(d500.size(), 1u);
    EXPECT_EQ(ks::Split(d500[0], '|').at(9), "700");

    const auto d600 = So(LinhasD(*RodarD("B")), "D600");
    ASSERT_EQ(d600.size(), 1u);
    EXPECT_EQ(ks::Split(d600[0], '|').at(7), "1") << d600[0];
    EXPECT_EQ(ks::Split(d600[0], '|').at(9), "99") << d600[0];
}

// An NFCom taken: the document with its totals from the CFOP rows, its analytical lines by CST, CFOP and rate (an
// item whose tax situation leaves it out is not among them) with their FCP, its observation once per code, and
// each complement of that code as an adjustment, with the operation's code and, for the operations that describe
// themselves, the adjustment's description.
TEST_P(BlocoDConsolidados, NFComTomadaComAnaliticoFcpEObservacoes) {
    const std::string chave = "35240311222333000181620010000000771000000770";
    NFCom({.chave = 3001,
           .data = Data(5, 3, 2024),
           .dataEmissao = Data(4, 3, 2024),
           .modelo = "62",
           .numero = 77,
           .chaveNfe = chave,
           .itens = {
               {.produto = 10, .valorTotal = 100, .cst = 0, .cfop = 1303, .baseIcms = 100, .aliqIcms = 25, .icms = 25},
               {.produto = 20, .valorTotal = 20, .cst = 40, .cfop = 1303, .isentas = 20},
               {.produto = 20, .valorTotal = 5, .cst = 90, .cfop = 1303}}});
    Conn().Executar("update LCTOFISENTPRODUTO set INDICADORSITTRIBUT = 1 where SEQ = 3", {});
    struct Compl {
        int seq;
        std::string texto;
        int operacao;
        std::optional<int> produto;
        std::optional<double> base, aliq, valor;
    };
    for (const auto& c : {Compl{1, "Texto A", 122610, 10, 100, 25, 2}, Compl{2, "Texto B", 999, {}, {}, {}, {}}})
        InserirLinha(Conn(), "LCTOFISENTCOMPL",
                     {{"CODIGOEMPRESA", 1},
                      {"CODIGOESTAB", 1},
                      {"CHAVELCTOFISENT", int64_t{3001}},
                      {"SEQ", c.seq},
                      {"DATALCTOFIS", Data(5, 3, 2024)},
                      {"CODIGOOBS", "OBS1"},
                      {"COMPLOBS", c.texto},
                      {"CODOBS0450", "INF1"},
                      {"CODIGOOPERACAOFIS", c.operacao},
                      {"CODIGOPRODUTO", c.produto ? ks::Variant(*c.produto) : ks::Variant()},
                      {"BASECALCULOCOMPL", c.base ? Num(*c.base, 2) : ks::Variant()},
                      {"ALIQCOMPL", c.aliq ? Num(*c.aliq, 2) : ks::Variant()},
                      {"VALORCOMPL", c.valor ? Num(*c.valor, 2) : ks::Variant()},
                      {"DESCRICAOCOMPL", "Desc ajuste"}});
    InserirLinha(Conn(), "OPERACAOFISAJUSTE",
                 {{"CODIGOOPERACAOFIS", 122610},
                  {"SIGLAESTADO", "SP"},
                  {"TIPOAJUSTE", 1},
                  {"DATAINICIAL", Data(1, 1, 2020)},
                  {"CODIGOAJUSTE", "10000001"}});
    Fcp(false, 3001, 1, 0, 1303, 25, 2);
    OpcaoFcp();

    const auto linhas = LinhasD(*RodarD("A"));
    const std::vector<std::string> esperado = {
        "|D001|0|",
        "|D700|0|1|100|62|00|1|77|04032024|05032024|125||100|20|0||100|25|INF1|||" + chave + "|0|0||||||||",
        "|D730|000|1303|25|100|100|25|0|OBS1|",
        "|D731|2|",
        "|D730|040|1303|0|20|0|0|20|OBS1|",
        "|D735|OBS1|Texto A|",
        "|D737|SP10000001|Desc ajuste|P10|100|25|2||",
        "|D737||Texto B||||||",
        "|D990|9|",
    };
    EXPECT_EQ(linhas, esperado);
}

// The state and the profile decide where the regular outgoing NFCom go: profiles A and B in SP, SC and RS
// consolidate them in D750 (a cancelled or situation-8 document makes a D750 of its own), any other case lists
// them one by one in D700; cancelled documents never reach D700, and without a known profile only entries are
// read. A run that asks only for the opening and closing builds them all the same.
TEST_P(BlocoDConsolidados, EstadoEPerfilDecidemD700OuD750) {
    SaidasNFCom({{4001, 0, 50}, {4002, 0, 30}, {4003, 2, 10}, {4004, 8, 10}});
    struct Caso {
        std::string uf, perfil;
        size_t d700, d750;
        bool somenteAberEncer = false;
    };
    const Caso casos[] = {{"SP", "A", 1, 3},       {"SP", "B", 1, 3},      {"SP", "C", 3, 0}, {"SC", "A", 1, 3},
                          {"SC", "C", 3, 0},       {"RS", "B", 1, 3},      {"MG", "A", 3, 0}, {"SP", "", 0, 0},
                          {"SP", "A", 1, 3, true}, {"MG", "A", 3, 0, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf + "/" + c.perfil + (c.somenteAberEncer ? " somente abertura" : ""));
        UF(c.uf);
        const auto linhas = LinhasD(*RodarD(c.perfil, c.somenteAberEncer));
        EXPECT_EQ(So(linhas, "D700").size(), c.d700);
        EXPECT_EQ(So(linhas, "D750").size(), c.d750);
        EXPECT_EQ(linhas.back(), "|D990|" + std::to_string(linhas.size()) + "|");
    }
}

// A consolidation sums its regular documents; a document out of the ordinary closes it and is one of its own,
// counted without values; each D750 has the analytical lines of its documents' items and, with the FCP option, one
// FCP line per analytical line (0 when no FCP matches it; an FCP group without its line is left out).
TEST_P(BlocoDConsolidados, ConsolidacaoComAnaliticoEFcp) {
    SaidasNFCom({{4101, 0, 50}, {4102, 0, 30}, {4103, 2, 10}, {4104, 0, 8, "1"}});
    Fcp(true, 4101, 1, 0, 5303, 25, 1.6);
    Fcp(true, 4102, 1, 10, 5303, 25, 9);
    OpcaoFcp();
    const auto linhas = LinhasD(*RodarD("A"));
    std::vector<std::string> d750;
    for (const auto& l : linhas)
        if (l.rfind("|D75", 0) == 0 || l.rfind("|D76", 0) == 0)
            d750.push_back(l);
    const std::vector<std::string> esperado = {
        "|D750|62|1|10032024|2|0|80|80|0|0|0|0|80|20|0|0|", "|D760|000|5303|25|80|80|20|0||",  "|D761|1,6|",
        "|D750|62|1|10032024|1|0|0|0|0|0|0|0|0|0|0|0|",     "|D760|000|5303|25|10|10|2,5|0||", "|D761|0|",
        "|D750|62|1|10032024|1|1|8|8|0|0|0|0|8|2|0|0|",     "|D760|000|5303|25|8|8|2|0||",     "|D761|0|",
    };
    EXPECT_EQ(d750, esperado);
    EXPECT_TRUE(So(linhas, "D700").empty());
}

// A consolidation of more documents than one query lists: the analytical and FCP groups of every batch of keys
// merge into one line each.
TEST_P(BlocoDConsolidados, ConsolidacaoDeMuitosDocumentosEmLotes) {
    std::vector<TSaidaNFCom> saidas;
    for (int64_t chave = 7001; chave <= 7905; ++chave)
        saidas.push_back({chave, 0, 1});
    SaidasNFCom(saidas);
    Fcp(true, 7001, 1, 0, 5303, 25, 0.5);
    Fcp(true, 7905, 1, 0, 5303, 25, 0.5);
    OpcaoFcp();
    const auto linhas = LinhasD(*RodarD("A"));
    EXPECT_EQ(So(linhas, "D750"),
              std::vector<std::string>{"|D750|62|1|10032024|905|0|905|905|0|0|0|0|905|226,25|0|0|"});
    EXPECT_EQ(So(linhas, "D760"), std::vector<std::string>{"|D760|000|5303|25|905|905|226,25|0||"});
    EXPECT_EQ(So(linhas, "D761"), std::vector<std::string>{"|D761|1|"});
}

// From 2025 the deductions are written after the last field and taken off the document's value, which never goes
// below zero; before, they are not written.
TEST_P(BlocoDConsolidados, DeducoesAPartirDe2025) {
    struct Caso {
        TDateTime data;
        double valor, deducoes;
        std::string fim;
    };
    const Caso casos[] = {
        {Data(10, 1, 2025), 100, 30, "|70||100|0|0||100|25|||||0|0||||||||30|"},
        {Data(10, 1, 2025), 20, 30, "|0||20|0|0||20|5|||||0|0||||||||30|"},
        {Data(10, 12, 2024), 100, 30, "|100||100|0|0||100|25|||||0|0||||||||"},
    };
    int64_t chave = 4200;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.data.ToString() + " " + std::to_string(c.valor));
        ++chave;
        NFCom({.chave = chave,
               .data = c.data,
               .modelo = "62",
               .numero = chave,
               .itens = {{.produto = 10,
                          .valorTotal = c.valor,
                          .cst = 0,
                          .cfop = 1303,
                          .baseIcms = c.valor,
                          .aliqIcms = 25,
                          .icms = c.valor / 4}}},
              0, "0", c.deducoes);
        const auto d700 =
            So(LinhasD(*Rodar<TkDoxDPGerarSPEDFisV1bD>(kClasseD, c.data.StartOfMonth(), {}, "A")), "D700");
        ASSERT_EQ(d700.size(), 1u);
        const std::string inicio = "|D700|0|1|100|62|00|1|" + std::to_string(chave) + "|" + c.data.Format("ddmmyyyy") +
                                   "|" + c.data.Format("ddmmyyyy");
        EXPECT_EQ(d700[0], inicio + c.fim);
        Conn().Executar("delete from LCTOFISENT", {});
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoDConsolidados, KDOX_DB_DRIVERS);

} // namespace
