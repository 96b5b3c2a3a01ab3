// Block C of the EFD Contribuições file written by its in-memory module (the installation switch GERAREFDMEMORIA):
// the same database run with the switch off and on must give the same file, on both drivers; where the two forms
// were meant to differ the in-memory lines are checked directly.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoCMemoria.h"
#include "sped/efdcontribuicoes/tests/ContribuicoesTestSupport.h"

namespace kdox::teste {
namespace {

std::vector<std::string> DoRegistro(const std::vector<std::string>& linhas, const std::string& reg) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.rfind("|" + reg + "|", 0) == 0)
            r.push_back(l);
    return r;
}

class BlocoCMemoria : public ContribuicoesTeste {
protected:
    void SetUp() override {
        ContribuicoesTeste::SetUp();
        if (IsSkipped())
            return;
        // Counts the in-memory modules the runs create, so a run is known to have taken that form.
        ks::TClassInfo info;
        info.nome = TkDoxDPGerarSPEDPisCofinsBlocoCMemoria::kNomeClasse;
        info.criar = [this](ks::Session& s) -> std::shared_ptr<ks::TnDataModule> {
            ++criadosMemoria_;
            return std::make_shared<TkDoxDPGerarSPEDPisCofinsBlocoCMemoria>(s);
        };
        ks::nUnRegisterClass(Registro(), info.nome);
        Registro().Registrar(std::move(info));
    }

    void Cadastros() {
        Fx().Empresa();
        Fx().Empresa({.estab = 2, .nome = "FILIAL", .apelido = "FILIAL", .cnpj = "11.222.333/0002-62", .contador = 0});
        Fx().Pessoa({.codigo = 100, .nome = "FORNECEDOR", .cnpj = "44.555.666/0001-81"});
        Fx().Pessoa({.codigo = 101, .nome = "OUTRO FORNECEDOR", .cnpj = "33.000.167/0001-01"});
        Fx().Pessoa({.codigo = 200, .nome = "CLIENTE", .cnpj = "12.345.678/0001-95"});
        Fx().Produto({.codigo = 10, .referencia = "P.10", .ncm = "1234.56.78", .contaContabil = 501});
        Fx().Produto({.codigo = 20, .referencia = "P.20", .descricao = "PRODUTO VINTE", .unidade = "KG"});
        Fx().Produto({.codigo = 30, .referencia = "P.30", .descricao = "PRODUTO TRINTA"});
        for (auto [cfop, nome] : std::vector<std::pair<int, const char*>>{
                 {5102, "VENDA"}, {1102, "COMPRA"}, {5405, "VENDA ST"}, {1253, "ENERGIA"}})
            Fx().Cfop(cfop, nome);
        for (const char* un : {"UN", "KG"})
            Fx().Linha("UNIDMEDIDANOME",
                       {{"CODIGOEMPRESA", 1}, {"CODIGOUN", un}, {"NOMEUN", std::string("UNIDADE ") + un}});
        Fx().Linha("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                                  {"CONTACTB", 501},
                                  {"TIPOCONTA", 2},
                                  {"CLASSIFCONTA", "3.1.01.501"},
                                  {"DESCRCONTA", "RECEITA DE VENDAS"},
                                  {"DATAHORACADAST", Data(2, 1, 2024)}});
    }

    // The PIS/COFINS row of item `seq` of an entry (rates in percent; by quantity with CST 03 and a quantity).
    void PisCofins(bool saida, int64_t chave, int seq, int produto, const std::string& cst, double base,
                   double aliqPis = 1.65, double aliqCofins = 7.6, double quantidade = 0,
                   std::optional<double> receita = std::nullopt, int estab = 1) {
        const std::string lado = saida ? "SAI" : "ENT";
        const bool porQuantidade = quantidade > 0 && cst == "03";
        Fx().Linha("LCTOFIS" + lado + "PISCOFINS",
                   {{"CODIGOEMPRESA", 1},
                    {"CODIGOESTAB", estab},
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

    void Texto(bool saida, int64_t chave, int seq, const std::string& codigo, const std::string& texto, int estab = 1) {
        const std::string lado = saida ? "SAI" : "ENT";
        Fx().Linha("LCTOFIS" + lado + "COMPL", {{"CODIGOEMPRESA", 1},
                                                {"CODIGOESTAB", estab},
                                                {"CHAVELCTOFIS" + lado, chave},
                                                {"SEQ", seq},
                                                {"CODOBS0450", codigo},
                                                {"COMPLOBS0450", texto}});
    }

    // Goods documents of both sides and the documents of every later group of the block, in two establishments.
    void DocumentosDeCadaFamilia() {
        Fx().Linha("PROCESREFERENC", {{"CODIGOEMPRESA", 1}, {"NUMPROCREF", "JUD-1"}, {"INDPROCREF", 1}});
        Fx().Linha("PRODUTOPROCESREFERENC",
                   {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 10}, {"NUMPROCREF", "JUD-1"}, {"INDPROCREF", 1}});
        // Purchases. Two documents that differ only in the participant; one without item rows followed by one with
        // items (its first item must stay its own); a cancelled NF-e whose items are in the database.
        Fx().Lancamento(
            {.chave = 1,
             .data = Data(5, 3, 2024),
             .pessoa = 100,
             .numero = 123,
             .chaveNfe = "35240344555666000181550010000001231000001234",
             .itens = {{.produto = 10, .quantidade = 2, .valorTotal = 1000, .cfop = 1102},
                       {.produto = 20, .quantidade = 2.5, .unidade = "kg", .valorTotal = 50, .cfop = 1102}}});
        PisCofins(false, 1, 1, 10, "50", 1000);
        PisCofins(false, 1, 2, 20, "50", 50, 0.8, 3.7, 2.5);
        Texto(false, 1, 1, "7", "PRIMEIRO|TEXTO");
        Texto(false, 1, 2, "7", "SEGUNDO");
        Fx().Linha(
            "LCTOFISENTSPEDC111",
            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISENT", 1}, {"SEQ", 1}, {"NUMPROC", "JUD-1"}});
        Fx().Linha("LCTOFISENTSPEDC120", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISENT", 1},
                                          {"SEQ", 1},
                                          {"CDDOCIMP", "0"},
                                          {"NUMDOCIMP", "DI123"},
                                          {"VLRPISIMP", Num(1.5)},
                                          {"VLRCOFINSIMP", Num(7)},
                                          {"NUMACDRAW", ""}});
        Fx().Lancamento({.chave = 2,
                         .data = Data(5, 3, 2024),
                         .pessoa = 101,
                         .numero = 123,
                         .itens = {{.produto = 10, .valorTotal = 200, .cfop = 1102}}});
        PisCofins(false, 2, 1, 10, "50", 200);
        Fx().Lancamento({.chave = 3, .data = Data(6, 3, 2024), .numero = 124, .valorContabil = 10});
        Fx().Lancamento({.chave = 4,
                         .data = Data(6, 3, 2024),
                         .numero = 125,
                         .itens = {{.produto = 20, .valorTotal = 30, .cfop = 1102},
                                   {.produto = 30, .valorTotal = 5, .cfop = 1102}}});
        PisCofins(false, 4, 1, 20, "50", 30);
        PisCofins(false, 4, 2, 30, "70", 5, 0, 0);
        Fx().Lancamento({.chave = 5,
                         .data = Data(7, 3, 2024),
                         .numero = 126,
                         .situacao = 2,
                         .cancelada = "1",
                         .itens = {{.produto = 10, .valorTotal = 70, .cfop = 1102}}});
        Fx().Lancamento({.chave = 6,
                         .data = Data(8, 3, 2024),
                         .numero = 127,
                         .itens = {{.produto = 10, .valorTotal = 40, .cfop = 1102}}});
        PisCofins(false, 6, 1, 10, "50", 40);

        // Sales. A cancelled sale with items, then a document booked in two rows, then an NFC-e of the same day
        // (no item lines), a sale of the next day and an NFC-e of a later day.
        Fx().Lancamento({.saida = true,
                         .chave = 3,
                         .data = Data(11, 3, 2024),
                         .pessoa = 200,
                         .numero = 901,
                         .emitente = "P",
                         .situacao = 2,
                         .cancelada = "1",
                         .itens = {{.produto = 10, .valorTotal = 70, .cfop = 5102},
                                   {.produto = 30, .valorTotal = 7, .cfop = 5102}}});
        for (int64_t chave : {21, 22}) {
            Fx().Lancamento({.saida = true,
                             .chave = chave,
                             .data = Data(12, 3, 2024),
                             .pessoa = 200,
                             .numero = 77,
                             .emitente = "P",
                             .itens = {{.produto = 10,
                                        .valorTotal = 10.0 * static_cast<double>(chave - 20),
                                        .desconto = 1,
                                        .cfop = 5102}}});
            PisCofins(true, chave, 1, 10, "01", 10.0 * static_cast<double>(chave - 20));
        }
        Texto(true, 21, 1, "8", "OBS DA VENDA");
        Fx().Linha(
            "LCTOFISSAISPEDC111",
            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFISSAI", 22}, {"SEQ", 1}, {"NUMPROC", "JUD-1"}});
        for (auto [chave, dia, numero] : std::vector<std::tuple<int64_t, int, int64_t>>{{32, 12, 80}, {33, 14, 81}}) {
            Fx().Lancamento({.saida = true,
                             .chave = chave,
                             .data = Data(dia, 3, 2024),
                             .pessoa = 200,
                             .modelo = "65",
                             .numero = numero,
                             .emitente = "P",
                             .itens = {{.produto = 10, .valorTotal = 600, .cfop = 5102},
                                       {.produto = 30, .quantidade = 2, .valorTotal = 300, .cfop = 5405}}});
            PisCofins(true, chave, 1, 10, "01", 600);
            PisCofins(true, chave, 2, 30, "03", 0, 0.5, 2, 2);
        }
        Fx().Lancamento({.saida = true,
                         .chave = 40,
                         .data = Data(13, 3, 2024),
                         .pessoa = 200,
                         .numero = 78,
                         .emitente = "P",
                         .itens = {{.produto = 20, .valorTotal = 90, .cfop = 5102},
                                   {.produto = 30, .quantidade = 100, .valorTotal = 400, .cfop = 5405}}});
        PisCofins(true, 40, 1, 20, "01", 90);
        PisCofins(true, 40, 2, 30, "03", 0, 0.8, 3.7, 100);

        // Consumer notes (C380), acquisitions with credit by document (C395), a fiscal printer (C400 or C490),
        // a utility bill with credit (C500), bills issued (C600) and SAT coupons (C860).
        Fx().Lancamento({.saida = true,
                         .chave = 41,
                         .data = Data(2, 3, 2024),
                         .pessoa = std::nullopt,
                         .modelo = "02",
                         .especie = "NFVC",
                         .numero = 100,
                         .numeroFinal = 110,
                         .emitente = "P",
                         .itens = {{.produto = 10, .valorTotal = 250, .cfop = 5102}}});
        PisCofins(true, 41, 1, 10, "01", 250, 0.65, 3);
        Fx().Lancamento({.chave = 51,
                         .data = Data(4, 3, 2024),
                         .modelo = "2D",
                         .especie = "CF",
                         .numero = 77,
                         .itens = {{.produto = 10, .valorTotal = 100, .cfop = 1102}}});
        PisCofins(false, 51, 1, 10, "50", 100);
        Fx().Linha("IMPRESSORAFISCAL", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"CODIGOIMPRESSORAFISCAL", 1},
                                        {"CDMODELO", "2D"},
                                        {"DESCRIMPRESSORAFISCAL", "ECF-IF"},
                                        {"NUMEROSERIE", "BE0123456789"},
                                        {"NRCAIXA", 1}});
        Fx().Linha("LCTOFISSAIREDUCAOZ", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CODIGOREDUCAOZ", 101},
                                          {"CODIGOIMPRESSORAFISCAL", 1},
                                          {"DATALCTOFIS", Data(4, 3, 2024)},
                                          {"CONTADORREINICIOOPERACAO", 3},
                                          {"CONTADORREDUCAOZ", 101},
                                          {"CUPOMFINAL", 1010},
                                          {"TOTALGERAL", Num(5101)},
                                          {"TOTALBRUTO", Num(101)}});
        Fx().Lancamento({.saida = true,
                         .chave = 35,
                         .data = Data(4, 3, 2024),
                         .pessoa = std::nullopt,
                         .modelo = "2D",
                         .especie = "CF",
                         .numero = 35,
                         .emitente = "P",
                         .itens = {{.produto = 10, .valorTotal = 100, .cfop = 5102}}});
        Conn().Executar("update LCTOFISSAI set CODIGOREDUCAOZ = 101 where CHAVELCTOFISSAI = 35");
        PisCofins(true, 35, 1, 10, "01", 100, 0.65, 3);
        Fx().Lancamento({.chave = 11,
                         .data = Data(5, 3, 2024),
                         .modelo = "06",
                         .especie = "NFEE",
                         .serie = "U",
                         .numero = 500,
                         .itens = {{.produto = 10, .valorTotal = 100, .cfop = 1253}}});
        PisCofins(false, 11, 1, 10, "50", 100);
        Fx().Lancamento({.saida = true,
                         .chave = 61,
                         .data = Data(8, 3, 2024),
                         .pessoa = 100,
                         .modelo = "06",
                         .especie = "NFEE",
                         .serie = "B",
                         .numero = 1,
                         .emitente = "P",
                         .itens = {{.produto = 10, .valorTotal = 100, .cfop = 5102}}});
        Fx().Linha("LCTOFISSAISPEDC500", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"CHAVELCTOFISSAI", 61},
                                          {"CODIGOCONSUMO", "01"},
                                          {"CONSTOTKWH", Num(50, 3)},
                                          {"VALORFORNECIMENTO", Num(100)}});
        PisCofins(true, 61, 1, 10, "01", 100);
        Fx().Linha("EQUIPAMENTOSAT",
                   {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOSAT", 1}, {"NUMEROSERIESAT", "900001234"}});
        Fx().Lancamento({.saida = true,
                         .chave = 71,
                         .data = Data(4, 3, 2024),
                         .pessoa = std::nullopt,
                         .modelo = "59",
                         .especie = "CFE",
                         .numero = 10,
                         .emitente = "P",
                         .itens = {{.produto = 10, .valorTotal = 100, .cfop = 5102}}});
        Conn().Executar("update LCTOFISSAI set CODIGOSAT = 1 where CHAVELCTOFISSAI = 71");
        PisCofins(true, 71, 1, 10, "01", 100);

        // The branch sells too.
        Fx().Lancamento({.saida = true,
                         .estab = 2,
                         .chave = 90,
                         .data = Data(20, 3, 2024),
                         .pessoa = 200,
                         .numero = 5000,
                         .emitente = "P",
                         .itens = {{.produto = 10, .valorTotal = 80, .cfop = 5102}}});
        PisCofins(true, 90, 1, 10, "01", 80, 1.65, 7.6, 0, std::nullopt, 2);
    }

    std::vector<std::string> RodarArquivo(bool memoria, const std::string& indEscri, const std::string& entradas,
                                          std::map<std::string, std::string> extras = {}) {
        Conn().Executar("update OPCAOSISTEMA set GERAREFDMEMORIA = :p", {ks::Variant(int64_t{memoria ? 1 : 0})});
        const int antes = criadosMemoria_;
        auto painel = Painel(Data(1, 3, 2024), "1;2");
        painel["pEscritLucroPresumido"] = "9";
        painel["pIndEscri"] = indEscri;
        painel["pGerarC100C170LctoEntrada"] = entradas;
        for (const auto& [alias, valor] : extras)
            painel[alias] = valor;
        Rodar(painel);
        if (!std::filesystem::exists(Saida() / Processo().NomeArquivoDownload))
            for (const auto& n : Arvore())
                ADD_FAILURE() << n;
        EXPECT_EQ(criadosMemoria_ - antes, memoria ? 1 : 0);
        return LinhasGeradas();
    }

    int criadosMemoria_ = 0;
};

// The whole file, not only block C: what the lines hand to blocks 0, 1 and 9 must match too.
TEST_P(BlocoCMemoria, MesmoArquivoQueOBlocoPorIntervalos) {
    Cadastros();
    DocumentosDeCadaFamilia();
    struct Caso {
        std::string indEscri, entradas;
    } casos[] = {{"2", "1"}, {"1", "1"}, {"1", "0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE("IND_ESCRI " + c.indEscri + ", entradas " + c.entradas);
        const auto porIntervalos = RodarArquivo(false, c.indEscri, c.entradas);
        const auto emMemoria = RodarArquivo(true, c.indEscri, c.entradas);
        EXPECT_EQ(emMemoria, porIntervalos);
        // The fixture reaches every family it was built for.
        for (const char* reg : {"C010", "C100", "C110", "C111", "C170", "C175", "C380", "C395", "C500", "C600", "C860"})
            EXPECT_FALSE(DoRegistro(emMemoria, reg).empty()) << reg;
        EXPECT_FALSE(DoRegistro(emMemoria, c.indEscri == "2" ? "C400" : "C490").empty());
        if (c.indEscri == "1") {
            EXPECT_FALSE(DoRegistro(emMemoria, "C180").empty());
            EXPECT_FALSE(DoRegistro(emMemoria, "C190").empty());
        }
        EXPECT_EQ(DoRegistro(emMemoria, "C010").size(), 2u);
        EXPECT_EQ(DoRegistro(emMemoria, "C120").size(), c.entradas == "1" ? 1u : 0u);
    }
}

// The item lines of the forward walk: each document's own items, numbered from 1, whatever documents without items
// or with items not written stand between them.
TEST_P(BlocoCMemoria, ItensLidosEmPassoComOsDocumentos) {
    Cadastros();
    DocumentosDeCadaFamilia();
    const auto linhas = RodarArquivo(true, "2", "1");
    std::vector<std::string> docs;
    for (const auto& l : linhas) {
        if (l.rfind("|C100|", 0) == 0) {
            const auto c = ks::Split(l, '|');
            docs.push_back(c[2] + "/" + c[8] + "/" + c[6] + ":");
        } else if (l.rfind("|C170|", 0) == 0) {
            const auto c = ks::Split(l, '|');
            docs.back() += c[2] + "=" + c[3] + " ";
        }
    }
    EXPECT_EQ(docs, (std::vector<std::string>{
                        "0/123/00:1=P.10 2=P.20 ",
                        "0/123/00:1=P.10 ",
                        "0/124/00:",
                        "0/125/00:1=P.20 2=P.30 ",
                        "0/126/02:",
                        "0/127/00:1=P.10 ",
                        "1/901/02:",
                        "1/77/00:1=P.10 2=P.10 ",
                        "1/80/00:",
                        "1/78/00:1=P.20 2=P.30 ",
                        "1/81/00:",
                        "1/5000/00:1=P.10 ",
                    }));
}

// Where the in-memory form was meant to differ from the ranged one: the item codes follow the first
// establishment's option for the whole run; with the file numbering register 0450, a text keeps the code of the
// earlier establishment and new texts go on from there; a document's freight modality is its first regular row's;
// the NFC-e's C175 carries its stored revenue, without a share of the other expenses.
TEST_P(BlocoCMemoria, DiferencasDaFormaEmMemoria) {
    Cadastros();
    Fx().OpcaoEstab("DISTINGUIRITENSMTZFL", "1");
    // The run names both establishments, so the 0450 numbering is read for establishment 0.
    Fx().Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 0}, {"NUMERACAOAUTO0450", 1}});
    for (auto [chave, frete] : std::vector<std::pair<int64_t, const char*>>{{1, "1"}, {2, "0"}}) {
        Fx().Lancamento({.saida = true,
                         .chave = chave,
                         .data = Data(4, 3, 2024),
                         .pessoa = 200,
                         .numero = 10,
                         .emitente = "P",
                         .itens = {{.produto = 10, .valorTotal = 100, .cfop = 5102}}});
        Conn().Executar("update LCTOFISSAI set MODALIDADEFRETE = :p where CHAVELCTOFISSAI = :c",
                        {ks::Variant(std::string(frete)), ks::Variant(chave)});
        PisCofins(true, chave, 1, 10, "01", 100);
    }
    Texto(true, 1, 1, "1", "TEXTO A");
    Texto(true, 1, 2, "2", "TEXTO B");
    Fx().Lancamento({.saida = true,
                     .chave = 30,
                     .data = Data(15, 3, 2024),
                     .pessoa = 200,
                     .modelo = "65",
                     .numero = 5,
                     .emitente = "P",
                     .valorContabil = 1000,
                     .itens = {{.produto = 10, .valorTotal = 900, .cfop = 5102}}});
    Conn().Executar("update LCTOFISSAI set VLROUTRDESP = 100 where CHAVELCTOFISSAI = 30");
    PisCofins(true, 30, 1, 10, "01", 900, 1.65, 7.6, 0, 1000);
    Fx().Lancamento({.saida = true,
                     .estab = 2,
                     .chave = 90,
                     .data = Data(20, 3, 2024),
                     .pessoa = 200,
                     .numero = 5000,
                     .emitente = "P",
                     .itens = {{.produto = 10, .valorTotal = 80, .cfop = 5102}}});
    PisCofins(true, 90, 1, 10, "01", 80, 1.65, 7.6, 0, std::nullopt, 2);
    Texto(true, 90, 1, "1", "TEXTO B", 2);
    Texto(true, 90, 2, "2", "TEXTO C", 2);

    const auto emMemoria = RodarArquivo(true, "2", "1");
    const auto porIntervalos = RodarArquivo(false, "2", "1");
    const auto campo = [](const std::string& l, size_t i) { return ks::Split(l, '|').at(i); };

    // IND_FRT of the first row against that of the last.
    ASSERT_GE(DoRegistro(emMemoria, "C100").size(), 1u);
    ASSERT_GE(DoRegistro(porIntervalos, "C100").size(), 1u);
    EXPECT_NE(campo(DoRegistro(emMemoria, "C100")[0], 17), campo(DoRegistro(porIntervalos, "C100")[0], 17));
    EXPECT_EQ(campo(DoRegistro(emMemoria, "C100")[0], 17),
              campo(DoRegistro(porIntervalos, "C100")[0], 17) == "0" ? "1" : "0");

    EXPECT_EQ(DoRegistro(emMemoria, "C110"), (std::vector<std::string>{"|C110|1|TEXTO A|", "|C110|2|TEXTO B|",
                                                                       "|C110|2|TEXTO B|", "|C110|3|TEXTO C|"}));
    EXPECT_EQ(DoRegistro(porIntervalos, "C110"), (std::vector<std::string>{"|C110|1|TEXTO A|", "|C110|2|TEXTO B|",
                                                                           "|C110|1|TEXTO B|", "|C110|2|TEXTO C|"}));
    // Each establishment lists each of its texts once, under the code its lines carry.
    EXPECT_EQ(DoRegistro(emMemoria, "0450"), (std::vector<std::string>{"|0450|1|TEXTO A|", "|0450|2|TEXTO B|",
                                                                       "|0450|2|TEXTO B|", "|0450|3|TEXTO C|"}));

    EXPECT_EQ(
        DoRegistro(emMemoria, "C175"),
        (std::vector<std::string>{"|C175|5102|1000,00|0,00|01|900,00|1,6500|||14,85|01|900,00|7,6000|||68,40|501||"}));

    // The branch has no option of its own: the ranged form keeps its item's mask, the in-memory one drops it.
    EXPECT_EQ(campo(DoRegistro(emMemoria, "C170").back(), 3), "P10");
    EXPECT_EQ(campo(DoRegistro(porIntervalos, "C170").back(), 3), "P.10");
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCMemoria, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
