// Block D observations (D195) with their adjustments (D197), the SP CAT 66/2018 rows and the sub-apuração totals, on
// every driver: transport documents with observation rows and adjustment codes are built with the fixture, the
// module is created by name and run as the EFD process runs it, and its lines are read back as the writer writes
// them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "escritura/efdicmsipi/kDoxPortaria662018IcmsSP.h"
#include "escritura/efdicmsipi/tests/AjustesTestSupport.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/ProcessoEFDTestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bD;
using ks::TDateTime;
using V = std::vector<std::string>;

constexpr const char* kClasseD = "TkDoxDPGerarSPEDFisV1bD";

class BlocoDAjustes : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bD(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Pessoa({.codigo = 100, .nome = "TRANSPORTADORA TESTE LTDA", .cnpj = "44.555.666/0001-81"});
        f.Produto({.codigo = 10, .referencia = "P10"});
        f.Produto({.codigo = 20, .referencia = "P20"});
        f.Produto({.codigo = 30, .referencia = "  "});
        for (int cfop : {1353, 2353, 5103, 5353, 6353, 6929})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // The establishment's state; with `optante` it keeps the state's own ICMS apuração from 2024 on.
    void Uf(const std::string& uf, bool optante = true) {
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUf", {uf});
        Conn().Executar("delete from OPCAOICMSOUTROS", {});
        if (optante)
            F().Linha("OPCAOICMSOUTROS", {{"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 1},
                                          {"DATAICMSOUTROS", Data(1, 1, 2024)},
                                          {"APURAICMSOUTROS", "1"}});
    }

    // An adjustment of `operacao` for `uf` under the state's own `codigo`, valid in 2024.
    void Ajuste(int operacao, const std::string& uf, const std::string& codigo, int tipo = 6) {
        InserirAjuste(F(), operacao, uf, codigo, tipo);
    }

    // A transport document of one item of product 10; an output is issued by the establishment.
    void Documento(int64_t chave, bool saida = false, const std::string& modelo = "57",
                   TDateTime data = Data(5, 3, 2024), std::vector<TCfopEFD> cfops = {}) {
        F().Lancamento({.saida = saida,
                        .chave = chave,
                        .data = data,
                        .modelo = modelo,
                        .especie = "CTE",
                        .numero = chave,
                        .emitente = saida ? "P" : "T",
                        .itens = {{.produto = 10, .valorTotal = 100, .cfop = saida ? 5353 : 1353}},
                        .cfops = std::move(cfops)});
        const std::string lado = saida ? "SAI" : "ENT";
        Conn().Executar("update LCTOFIS" + lado + " set MODALIDADEFRETE = '1'", {});
    }

    void Obs(const TObsEFD& o) { InserirObs(F(), o); }

    void Limpar() {
        for (const char* t :
             {"OPERACAOFISAJUSTE", "LCTOFISENT", "LCTOFISENTPRODUTO", "LCTOFISENTCFOP", "LCTOFISENTCOMPL", "LCTOFISSAI",
              "LCTOFISSAIPRODUTO", "LCTOFISSAICFOP", "LCTOFISSAICOMPL", "OPCAOICMSSC"})
            Conn().Executar(std::string("delete from ") + t, {});
    }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bD> RodarD(TDateTime inicio = Data(1, 3, 2024)) {
        return Rodar<TkDoxDPGerarSPEDFisV1bD>(kClasseD, inicio);
    }

    // The block's lines; checks that D990 counts every line of the block.
    V LinhasD(TkDoxDPGerarSPEDFisV1bD& d) {
        const auto linhas = LinhasDoModulo(S(), d, d.GetDataInicial(), d.GetDataFinal());
        const auto d990 = LinhasDe(linhas, "D990");
        EXPECT_EQ(d990, V{"|D990|" + std::to_string(linhas.size()) + "|"});
        return linhas;
    }
    V D195D197(TkDoxDPGerarSPEDFisV1bD& d) {
        V r;
        for (const auto& l : LinhasD(d))
            if (l.rfind("|D195|", 0) == 0 || l.rfind("|D197|", 0) == 0)
                r.push_back(l);
        return r;
    }
    static V SubApuracao(TkDoxDPGerarSPEDFisV1bD& d) { return SubApuracaoTexto(d); }
};

// Who reports them: a state of the list whose establishment keeps its own ICMS apuração, for entries and outputs of
// every day (each day's sources are read again); BA is not on the list, and an establishment without its own
// apuração reports nothing either.
TEST_P(BlocoDAjustes, EstadosQueInformam) {
    struct Caso {
        const char* uf;
        bool optante;
        V esperado;
    };
    const Caso casos[] = {
        {"RJ",
         true,
         {"|D195|OBS1|AJUSTE DO DOCUMENTO|", "|D197|RJ10000001|AJUSTE DO DOCUMENTO||100|12|12||", "|D195|OBS2|SAIDA|",
          "|D197|RJ10000001|SAIDA||50|12|6||"}},
        {"BA", true, {}},
        {"RJ", false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + (c.optante ? " optante" : ""));
        Limpar();
        Uf(c.uf, c.optante);
        for (const char* uf : {"RJ", "BA"})
            Ajuste(100, uf, "10000001");
        Documento(7001);
        Obs({.base = 100, .aliq = 12, .icms = 12});
        Documento(7002, true, "57", Data(6, 3, 2024));
        Obs({.saida = true,
             .chave = 7002,
             .codigo = "OBS2",
             .complemento = "SAIDA",
             .base = 50,
             .aliq = 12,
             .icms = 6,
             .data = Data(6, 3, 2024)});
        auto d = RodarD();
        EXPECT_EQ(D195D197(*d), c.esperado);
        EXPECT_EQ(SubApuracao(*d), c.esperado.empty() ? V{} : V{"10=18"});
    }
}

// The observations of transport documents are reported from July 2012 on: a period starting on 30/06/2012 has none,
// one starting on 01/07/2012 has them.
TEST_P(BlocoDAjustes, SoAPartirDeJulhoDe2012) {
    Uf("RJ", false);
    F().Linha(
        "OPCAOICMSOUTROS",
        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAICMSOUTROS", Data(1, 1, 2012)}, {"APURAICMSOUTROS", "1"}});
    for (const auto& [chave, data] : {std::pair{7001, Data(30, 6, 2012)}, std::pair{7002, Data(1, 7, 2012)}}) {
        Documento(chave, false, "57", data);
        Obs({.chave = chave, .data = data});
    }
    EXPECT_EQ(D195D197(*RodarD(Data(30, 6, 2012))), V{});
    EXPECT_EQ(D195D197(*RodarD(Data(1, 7, 2012))), V{"|D195|OBS1|AJUSTE DO DOCUMENTO|"});
}

// The same observation code on two rows of a document gives one D195 (the code without its punctuation), with the
// adjustments of the first row's product only; the operation of the observations that are never reported (16002)
// and an operation with an adjustment of type 15 give no D195.
TEST_P(BlocoDAjustes, CodigoRepetidoEOperacoesForaDoD195) {
    Uf("RJ");
    Ajuste(100, "RJ", "10000001");
    Ajuste(300, "RJ", "10000015", 15);
    Documento(7001);
    Obs({.seq = 1, .codigo = "OB-1", .produto = 10, .base = 100, .aliq = 12, .icms = 12});
    Obs({.seq = 2, .codigo = "OB-1", .complemento = "OUTRO", .produto = 20, .base = 10, .aliq = 12, .icms = 1.2});
    Obs({.seq = 3, .codigo = "OBS9", .operacao = 16002, .icms = 4});
    Obs({.seq = 4, .codigo = "OBS15", .operacao = 300, .icms = 7});
    auto d = RodarD();
    EXPECT_EQ(D195D197(*d), (V{"|D195|OB1|AJUSTE DO DOCUMENTO|", "|D197|RJ10000001|AJUSTE DO DOCUMENTO||100|12|12||"}));
    EXPECT_EQ(SubApuracao(*d), V{"10=12"}) << "type 15 reaches the sub-apuração only in RS";
}

// In RS an adjustment of type 15 reaches the sub-apuração once, though its observation has no D195; the adjustments
// written as D197 lines reach it through them.
TEST_P(BlocoDAjustes, TipoQuinzeNaSubApuracaoDoRS) {
    Uf("RS");
    Ajuste(100, "RS", "20000006");
    Ajuste(300, "RS", "10000015", 15);
    Documento(7001);
    Obs({.seq = 1, .codigo = "OBS1", .icms = 5});
    Obs({.seq = 2, .codigo = "OBS15", .operacao = 300, .icms = 7});
    Documento(7002, false, "57", Data(6, 3, 2024));
    Obs({.chave = 7002, .seq = 1, .codigo = "OBS15", .operacao = 300, .icms = 3, .data = Data(6, 3, 2024)});
    auto d = RodarD();
    EXPECT_EQ(D195D197(*d), (V{"|D195|OBS1|AJUSTE DO DOCUMENTO|", "|D197|RS20000006|AJUSTE DO DOCUMENTO||0|0|5||"}));
    EXPECT_EQ(SubApuracao(*d), (V{"10=10", "20=5"}));
}

// RS ends its D197 lines with a one-character text in the place of VL_OUTROS: "0" or "1" by the other value of
// the adjustment RS99993030, empty for every other code.
TEST_P(BlocoDAjustes, FormatoDeOutrosNoRS) {
    struct Caso {
        const char* codigo;
        double outros;
        const char* fim;
    };
    const Caso casos[] = {{"99993030", 0, "0"}, {"99993030", 12.5, "1"}, {"10000001", 12.5, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " " + std::to_string(c.outros));
        Limpar();
        Uf("RS");
        Ajuste(100, "RS", c.codigo);
        Documento(7001);
        Obs({.base = 100, .aliq = 12, .icms = 12, .outros = c.outros});
        const auto linhas = D195D197(*RodarD());
        ASSERT_EQ(linhas.size(), 2u);
        EXPECT_EQ(linhas[1], "|D197|RS" + std::string(c.codigo) + "|AJUSTE DO DOCUMENTO||100|12|12|" + c.fim + "|");
    }
}

// In SC an adjustment of operation 571 takes the fixed code SC40000002 when the ICMS and the DIFAL are booked under
// one tax code, and keeps its own otherwise; SC's complement rows carry their other values.
TEST_P(BlocoDAjustes, CodigoFixoDeSC) {
    struct Caso {
        int difal;
        const char* codigo;
    };
    for (const auto& c : {Caso{1, "SC40000002"}, Caso{2, "SC10000571"}}) {
        SCOPED_TRACE(c.difal);
        Limpar();
        Uf("SC");
        F().Linha("OPCAOICMSSC", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOESTAB", 1},
                                  {"DATAOPCAO", Data(1, 1, 2024)},
                                  {"CODIGOIMPOSTOICMS", 1},
                                  {"CODIGOIMPOSTODIFA", c.difal}});
        Ajuste(571, "SC", "10000571");
        Documento(7001);
        Obs({.operacao = 571, .base = 100, .aliq = 12, .icms = 12, .outros = 3});
        auto d = RodarD();
        EXPECT_EQ(D195D197(*d), (V{"|D195|OBS1|AJUSTE DO DOCUMENTO|",
                                   "|D197|" + std::string(c.codigo) + "|AJUSTE DO DOCUMENTO||100|12|12|3|"}));
    }
}

// RN's informative codes ("9" at the 4th character) carry other value plus ICMS as other values and no base, rate
// or ICMS; their whole ICMS still reaches the sub-apuração.
TEST_P(BlocoDAjustes, CodigoInformativoDoRN) {
    Uf("RN");
    Ajuste(100, "RN", "19000001");
    Ajuste(200, "RN", "10000001");
    Documento(7001);
    Obs({.seq = 1, .base = 100, .aliq = 10, .icms = 10, .outros = 2});
    Obs({.seq = 2, .codigo = "OBS2", .operacao = 200, .base = 50, .aliq = 10, .icms = 5, .outros = 2});
    auto d = RodarD();
    EXPECT_EQ(D195D197(*d), (V{"|D195|OBS1|AJUSTE DO DOCUMENTO|", "|D197|RN19000001|AJUSTE DO DOCUMENTO||0|0|0|12|",
                               "|D195|OBS2|AJUSTE DO DOCUMENTO|", "|D197|RN10000001|AJUSTE DO DOCUMENTO||50|10|5||"}));
    EXPECT_EQ(SubApuracao(*d), (V{"10=5", "19=10"}));
}

// PR names its adjustments by the document's CFOP: the resales of 5103/5104/6103/6104 and the 5929/6929 documents
// take fixed codes; any other CFOP keeps the operation's code.
TEST_P(BlocoDAjustes, CodigoDoPRPorCfop) {
    struct Caso {
        int cfop;
        const char* codigo;
    };
    for (const auto& c : {Caso{5103, "PR20000001"}, Caso{6929, "PR20000002"}, Caso{5353, "PR10000001"}}) {
        SCOPED_TRACE(c.cfop);
        Limpar();
        Uf("PR");
        Ajuste(100, "PR", "10000001");
        Documento(7001, true, "57", Data(5, 3, 2024), {{.cfop = c.cfop, .valorContabil = 100}});
        Obs({.saida = true, .base = 100, .aliq = 12, .icms = 12});
        EXPECT_EQ(D195D197(*RodarD()), (V{"|D195|OBS1|AJUSTE DO DOCUMENTO|",
                                          "|D197|" + std::string(c.codigo) + "|AJUSTE DO DOCUMENTO||100|12|12||"}));
    }
}

// With the structured adjustment codes each observation row carries its own code, known and in force on its date:
// every row is one D197 (whatever the number of the document's CFOP rows), a code out of force gives none, and no
// adjustment type exists to add to the RS sub-apuração.
TEST_P(BlocoDAjustes, CodigosEstruturados) {
    Uf("RS");
    F().Linha("CFGCODAJUSTEICMS",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", Data(1, 1, 2024)}, {"UTILIZAESTRUTURA", 1}});
    F().Linha("CODIGOAJUSTE", {{"CODIGOAJUSTE", "RS10000009"}, {"DATAINICIAL", Data(1, 1, 2024)}});
    F().Linha("CODIGOAJUSTE",
              {{"CODIGOAJUSTE", "RS20000001"}, {"DATAINICIAL", Data(1, 1, 2023)}, {"DATAFINAL", Data(31, 12, 2023)}});
    Ajuste(300, "RS", "10000015", 15);
    Documento(7001, false, "57", Data(5, 3, 2024),
              {{.cfop = 1353, .valorContabil = 60}, {.cfop = 2353, .valorContabil = 40}});
    Obs({.seq = 1, .base = 50, .aliq = 10, .icms = 5});
    Obs({.seq = 2, .base = 30, .aliq = 10, .icms = 3});
    Obs({.seq = 3, .codigo = "OBS2"});
    Obs({.seq = 4, .codigo = "OBS15", .operacao = 300, .icms = 7});
    for (const auto& [seq, codigo] : {std::pair{1, "RS10000009"}, std::pair{2, "RS10000009"},
                                      std::pair{3, "RS20000001"}, std::pair{4, "RS10000009"}})
        Conn().Executar("update LCTOFISENTCOMPL set CODIGOAJUSTE = :pCodigo where SEQ = :pSeq", {codigo, seq});
    auto d = RodarD();
    EXPECT_EQ(D195D197(*d), (V{"|D195|OBS1|AJUSTE DO DOCUMENTO|", "|D197|RS10000009|AJUSTE DO DOCUMENTO||50|10|5||",
                               "|D197|RS10000009|AJUSTE DO DOCUMENTO||30|10|3||", "|D195|OBS2|AJUSTE DO DOCUMENTO|"}));
    EXPECT_EQ(SubApuracao(*d), V{"10=8"});
}

// Only a document stored as model "7" names the item of its adjustment: the product's reference, or its code when
// the reference is blank; a model "07" document leaves it empty.
TEST_P(BlocoDAjustes, ItemDoAjustePorModelo) {
    struct Caso {
        const char* modelo;
        int produto;
        const char* item;
    };
    const Caso casos[] = {{"7", 10, "P10"}, {"07", 10, ""}, {"7", 30, "30"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + std::to_string(c.produto));
        Limpar();
        Uf("RJ");
        Ajuste(100, "RJ", "10000001");
        Documento(7001, false, c.modelo);
        Obs({.produto = c.produto, .base = 100, .aliq = 12, .icms = 12});
        EXPECT_EQ(D195D197(*RodarD()),
                  (V{"|D195|OBS1|AJUSTE DO DOCUMENTO|",
                     "|D197|RJ10000001|AJUSTE DO DOCUMENTO|" + std::string(c.item) + "|100|12|12||"}));
    }
}

// An SP document without observations for which the CAT 66/2018 handler answers with two observations (one per
// CFOP) gets the first one as its only D195, marked for 0460, with that observation's adjustments; a document with
// its own observation and adjustment gets nothing from the handler.
TEST_P(BlocoDAjustes, Portaria66NoSP) {
    Uf("SP");
    Ajuste(17710, "SP", "90090104");
    Ajuste(100, "SP", "10000001");
    const std::vector<TCfopEFD> cfops = {{.cfop = 5353, .valorContabil = 100, .outras = 40},
                                         {.cfop = 6353, .valorContabil = 100, .outras = 30}};
    Documento(7101, true, "57", Data(5, 3, 2024), cfops);
    Documento(7102, true, "57", Data(5, 3, 2024), cfops);
    Obs({.saida = true, .chave = 7102, .base = 100, .aliq = 12, .icms = 12, .outros = 1});
    auto d = RodarD();
    EXPECT_EQ(D195D197(*d),
              (V{"|D195|QT1|CFOP 5353|", "|D197|SP90090104|5353||0|0|0|40|", "|D195|OBS1|AJUSTE DO DOCUMENTO|",
                 "|D197|SP10000001|AJUSTE DO DOCUMENTO||100|12|12|1|"}));
    auto d195 = d->Registro("CdsD195");
    ASSERT_EQ(d195->Parts().size(), 1u);
    d195->CarregarParte(0);
    V forcar;
    for (d195->First(); !d195->Eof(); d195->Next())
        forcar.push_back(d195->FieldByName("COD_OBS").AsString() + "=" + d195->FieldByName("FORCAR0460").AsString());
    EXPECT_EQ(forcar, (V{"QT1=1", "OBS1=0"}));
}

// The observation codes of the CAT 66/2018 rows belong to the file: a handler given by the process, which block C
// already asked for another CFOP, numbers block D's CFOP after it.
TEST_P(BlocoDAjustes, CodigosDeObservacaoDoArquivo) {
    Uf("SP");
    Ajuste(17710, "SP", "90090104");
    Documento(7101, true, "57", Data(5, 3, 2024), {{.cfop = 5353, .valorContabil = 100, .outras = 40}});
    kdox::TnPortaria662018IcmsSPCodObsHandler arquivo;
    EXPECT_EQ(arquivo.GetCodObs(5102), "QT1");
    S().DMs().DestruirDM(kClasseD);
    auto d = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bD>(S().DMs().CriarDM(kClasseD));
    ASSERT_TRUE(d);
    for (const auto& [alias, valor] : TValoresPainel{{"pCodigoEmpresa", "1"},
                                                     {"pCodigoEstab", "1"},
                                                     {"pDataInicial", "01/03/2024"},
                                                     {"pDataFinal", "31/03/2024"}})
        d->PowerParam().Param(alias).SetValue(valor);
    d->SetPerfil("A");
    d->SetCodObsHandler(&arquivo);
    {
        ks::TTransacaoLeitura leitura(S().Conexao());
        d->Executar();
        leitura.Confirmar();
    }
    EXPECT_EQ(LinhasDe(LinhasD(*d), "D195"), V{"|D195|QT2|CFOP 5353|"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoDAjustes, KDOX_DB_DRIVERS);

// The EFD process hands one set of observation codes to blocks C and D: an SP file whose sale (block C, CFOP 5405)
// and transport document (block D, CFOP 5353) both get the CAT 66/2018 rows names them QT1 and QT2, and block 0
// lists both in 0460.
class ProcessoCodigosCAT66 : public ProcessoEFDTeste {};

TEST_P(ProcessoCodigosCAT66, BlocosCeDNumeramJuntos) {
    RegistrarBlocosEFD(Registro());
    TFixtureEFD f(Conn());
    f.Esquema().Empresa().Apuracao(Data(1, 3, 2024), Data(31, 3, 2024));
    f.Pessoa({.codigo = 200}).Produto({.codigo = 10, .referencia = "P10"});
    for (int cfop : {5353, 5405})
        f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    Conn().Executar("update ESTAB set SIGLAESTADO = 'SP'", {});
    f.Linha("OPCAOICMSOUTROS",
            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAICMSOUTROS", Data(1, 1, 2024)}, {"APURAICMSOUTROS", "1"}});
    for (int tipo : {1, 6})
        InserirAjuste(f, 17710, "SP", "90090104", tipo);
    for (const auto& [chave, modelo, cfop] : {std::tuple{9001, "55", 5405}, std::tuple{9002, "57", 5353}})
        f.Lancamento({.saida = true,
                      .chave = chave,
                      .data = Data(5, 3, 2024),
                      .pessoa = 200,
                      .modelo = modelo,
                      .numero = chave,
                      .emitente = "P",
                      .itens = {{.produto = 10, .valorTotal = 100, .cfop = cfop}},
                      .cfops = {{.cfop = cfop, .valorContabil = 100, .outras = 40}}});
    Conn().Executar("update LCTOFISSAI set MODALIDADEFRETE = '9'", {});
    auto& p = Rodar(Painel(Data(1, 3, 2024)));
    EXPECT_FALSE(p.GetMsgTreeLista()->TemErro()) << p.GetMsgTreeLista()->ComoTexto();
    const auto arquivos = Arquivos();
    ASSERT_EQ(arquivos.size(), 1u);
    const auto linhas = Linhas(arquivos[0]);
    EXPECT_EQ(LinhasDe(linhas, "C195"), V{"|C195|QT1|CFOP 5405|"});
    EXPECT_EQ(LinhasDe(linhas, "D195"), V{"|D195|QT2|CFOP 5353|"});
    EXPECT_EQ(LinhasDe(linhas, "0460"), (V{"|0460|QT1|CFOP 5405|", "|0460|QT2|CFOP 5353|"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoCodigosCAT66, KDOX_DB_DRIVERS);

} // namespace
