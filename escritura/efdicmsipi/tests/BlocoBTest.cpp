// Block B (ISS of the Federal District) on every driver: the module is created by name and run as the EFD process
// runs it, and its registers are read back as the writer writes them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bB.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/EFDFixtureGB.h"
#include "shell/controls/ControleICMSDF.h"
#include "shell/controls/ControleISSQN.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bB;
using ::testing::ElementsAre;

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1bB";

class BlocoB : public BlocoEFDTeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        // Establishment 1 in the Federal District (Brasília), establishment 2 in São Paulo.
        f.Esquema()
            .Empresa({.uf = "DF", .nomeEstado = "DISTRITO FEDERAL", .municipio = 1, .codigoRais = 5300108})
            .Empresa({.estab = 2, .uf = "SP", .nomeEstado = "SAO PAULO", .municipio = 1, .codigoRais = 3550308});
        f.Pessoa({.codigo = 100, .uf = "DF", .municipio = 1})
            .Pessoa({.codigo = 200, .cnpj = "11.111.111/0001-91", .uf = "DF", .municipio = 1})
            .Produto({.codigo = 50, .referencia = "S50", .tipo = 9, .codLst = 17.01})
            .Produto({.codigo = 51, .referencia = "S51", .tipo = 9, .codLst = 7.02})
            .Produto({.codigo = 52, .referencia = "S52", .tipo = 9, .codLst = 17.10})
            .Cfop(5933, "PRESTACAO DE SERVICO")
            .Cfop(1933, "AQUISICAO DE SERVICO");
        TFixtureGB(f.Conn()).InicioSped(Data(1, 1, 2019));
    }
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bB(r); }

    TFixtureGB G() { return TFixtureGB(Conn()); }

    // A run for the month starting on `inicio`.
    std::shared_ptr<TkDoxDPGerarSPEDFisV1bB> Rodar(ks::TDateTime inicio, const std::string& completo = "1",
                                                   int estab = 1) {
        sessao_.S().DMs().DestruirDM(kClasse);
        return RodarModulo<TkDoxDPGerarSPEDFisV1bB>(sessao_.S(), kClasse,
                                                    {{"pCodigoEmpresa", "1"},
                                                     {"pCodigoEstab", std::to_string(estab)},
                                                     {"pDataInicial", inicio.ToString()},
                                                     {"pDataFinal", inicio.EndOfMonth().ToString()},
                                                     {"pGerarBlocoBCompleto", completo}});
    }

    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1bB& b, ks::TDateTime inicio) {
        return LinhasDoModulo(sessao_.S(), b, inicio, inicio.EndOfMonth());
    }

    // An outgoing service document: one item of `produto` taxed by ISS at `aliquota`, and its CFOP row of tax type
    // 2 (ISS) at the same rate.
    void Servico(bool saida, int64_t chave, ks::TDateTime data, int pessoa, double valor, double aliquota,
                 int produto = 50, const std::string& modelo = "55", int situacao = 0, int cfop = 5933) {
        const double iss = valor * aliquota / 100;
        F().Lancamento({.saida = saida,
                        .chave = chave,
                        .data = data,
                        .pessoa = pessoa,
                        .modelo = modelo,
                        .numero = chave,
                        .emitente = saida ? "P" : "T",
                        .situacao = situacao,
                        .cancelada = situacao == 2 ? "1" : "0",
                        .itens = {{.produto = produto,
                                   .valorTotal = valor,
                                   .cfop = cfop,
                                   .baseIss = valor,
                                   .aliqIss = aliquota,
                                   .iss = iss}},
                        .cfops = {{.cfop = cfop,
                                   .tipoImposto = 2,
                                   .aliquota = aliquota,
                                   .valorContabil = valor,
                                   .base = valor,
                                   .imposto = iss}}});
    }
};

// A service rendered in the Federal District with an ISS apuração: the document with its service line, the summary
// per rate and service, the apuração; B001 says the block has data.
TEST_P(BlocoB, ServiceDocumentOfTheFederalDistrict) {
    F().Apuracao(Data(1, 3, 2022), Data(31, 3, 2022), 2);
    Servico(true, 9001, Data(15, 3, 2022), 100, 1000, 5);
    auto b = Rodar(Data(1, 3, 2022));
    EXPECT_THAT(Linhas(*b, Data(1, 3, 2022)),
                ElementsAre("|B001|0|", "|B020|1|0|100|55|00|1|9001||15032022|5300108|1000|0|0|0|0|1000|0|0|50||",
                            "|B025|1000|1000|5|50|0|1701|", "|B420|1000|1000|5|0|50|1701|",
                            "|B470|1000|0|0|0|0|0|1000|0|50|0|0|50|0|0|", "|B990|6|"));
    EXPECT_TRUE(b->GetMsgTreeLista()->Vazia());
}

// Outside the Federal District, or when the complete block is not asked for, only the opening and closing registers
// are written, without any message; in the Federal District without an ISS apuração a notice says why.
TEST_P(BlocoB, OnlyOpeningAndClosing) {
    Servico(true, 9001, Data(15, 3, 2022), 100, 1000, 5);
    F().Apuracao(Data(1, 3, 2022), Data(31, 3, 2022), 2, 1, 2);
    struct Caso {
        int estab;
        const char* completo;
        std::vector<std::string> arvore;
    };
    const std::vector<Caso> casos = {
        {2, "1", {}},
        {1, "0", {}},
        {1, "1", {"Bloco B não foi gerado, pois não existe apuração de ISS no período informado!"}},
    };
    for (const auto& c : casos) {
        auto b = Rodar(Data(1, 3, 2022), c.completo, c.estab);
        EXPECT_THAT(Linhas(*b, Data(1, 3, 2022)), ElementsAre("|B001|1|", "|B990|2|")) << c.estab << c.completo;
        EXPECT_EQ(TextosArvore(*b->GetMsgTreeLista()), c.arvore) << c.estab << c.completo;
    }
}

// From 2023 on the documents are no longer reported: B470 of zeros, and no B500 even for a professional society.
TEST_P(BlocoB, From2023OnlyTheApuracaoOfZeros) {
    F().Apuracao(Data(1, 1, 2023), Data(31, 1, 2023), 2);
    Servico(true, 9001, Data(15, 1, 2023), 100, 1000, 5);
    G().OpcaoISSQN(Data(1, 1, 2020), 10).TotalISSQN(464, Data(1, 1, 2023), 300).Funcionario({});
    auto b = Rodar(Data(1, 1, 2023));
    EXPECT_THAT(Linhas(*b, Data(1, 1, 2023)),
                ElementsAre("|B001|0|", "|B470|0|0|0|0|0|0|0|0|0|0|0|0|0|0|", "|B990|3|"));
}

// Documents of model 66 are reported from 2022 on; a cancelled document has situation 02, no participant and no
// date or values; situation 1 is 08 under the ICMS-DF apuração regime 2.
TEST_P(BlocoB, ModelsAndSituations) {
    for (auto [ini, fim] :
         {std::pair{Data(1, 3, 2021), Data(31, 3, 2021)}, std::pair{Data(1, 3, 2022), Data(31, 3, 2022)}})
        F().Apuracao(ini, fim, 2);
    Servico(true, 66021, Data(10, 3, 2021), 100, 100, 5, 50, "66");
    Servico(true, 66022, Data(10, 3, 2022), 100, 100, 5, 50, "66");
    Servico(true, 2, Data(11, 3, 2022), 100, 100, 5, 50, "55", 2);
    Servico(true, 1, Data(12, 3, 2022), 100, 100, 5, 50, "55", 1);

    auto b2021 = Rodar(Data(1, 3, 2021));
    EXPECT_EQ(b2021->Registro("CdsB020")->RecordCount(), 0);

    auto b2022 = Rodar(Data(1, 3, 2022));
    const auto l2022 = LinhasDe(Linhas(*b2022, Data(1, 3, 2022)), "B020");
    EXPECT_THAT(l2022, ElementsAre("|B020|1|0|100|55|00|1|1||12032022|5300108|100|0|0|0|0|100|0|0|5||",
                                   "|B020|1|0||55|02|1|2|" + std::string(13, '|'),
                                   "|B020|1|0|100|66|00|1|66022||10032022|5300108|100|0|0|0|0|100|0|0|5||"));

    G().OpcaoICMSDF(Data(1, 1, 2020), 2);
    auto regime2 = Rodar(Data(1, 3, 2022));
    auto ds = regime2->Registro("CdsB020");
    ASSERT_TRUE(ds->FindKey({int64_t(1), 1}));
    EXPECT_EQ(ds->FieldByName("COD_SIT").AsString(), "08");
}

// Withheld ISS and deductions: the withheld amounts of each direction per participant, the incoming withheld ISS
// less the obligatory deductions as the apuração's ST, and the summary of services made only of outgoing rows.
TEST_P(BlocoB, WithheldIssAndDeductions) {
    F().Apuracao(Data(1, 3, 2022), Data(31, 3, 2022), 2);
    Servico(false, 501, Data(5, 3, 2022), 200, 400, 2, 51, "55", 0, 1933);
    G().RetidoEntrada(1, 200, 501, Data(5, 3, 2022), 400, 20);
    Servico(true, 601, Data(6, 3, 2022), 200, 300, 10);
    G().RetidoSaida(601, 300, 15).PagamentoRetido(601, 1, Data(20, 3, 2022), 300, 15);
    G().OutraOperacao(1, Data(31, 3, 2022), 446, 5, 1, "MATERIAIS").OutraOperacao(2, Data(31, 3, 2022), 450, 3, 0);

    auto b = Rodar(Data(1, 3, 2022));
    const auto linhas = Linhas(*b, Data(1, 3, 2022));
    EXPECT_THAT(LinhasDe(linhas, "B020"),
                ElementsAre("|B020|0|1|200|55|00|1|501||05032022|5300108|400|0|0|0|0|400|400|20|8||",
                            "|B020|1|0|200|55|00|1|601||06032022|5300108|300|0|0|0|0|300|300|15|30||"));
    EXPECT_THAT(LinhasDe(linhas, "B420"), ElementsAre("|B420|300|300|10|0|30|1701|"));
    EXPECT_THAT(LinhasDe(linhas, "B440"), ElementsAre("|B440|0|200|400|400|20|", "|B440|1|200|300|300|15|"));
    EXPECT_THAT(LinhasDe(linhas, "B460"),
                ElementsAre("|B460|1|5||0|MATERIAIS|OPF446|1|", "|B460|1|3||0|DEDUCAO|OPF450|0|"));
    EXPECT_THAT(LinhasDe(linhas, "B470"), ElementsAre("|B470|300|0|0|0|0|0|300|300|30|15|8|7|15|0|"));
    EXPECT_EQ(linhas.back(), "|B990|" + std::to_string(linhas.size()) + "|");
}

// A month with deductions and no service document: the apuração is opened by the first deduction, and every
// deduction is still reported and deducted (the obligatory one also from the withheld ISS, which cannot go below 0).
TEST_P(BlocoB, DeductionsWithoutDocuments) {
    F().Apuracao(Data(1, 3, 2022), Data(31, 3, 2022), 2);
    G().OutraOperacao(1, Data(31, 3, 2022), 446, 5, 1, "MATERIAIS")
        .OutraOperacao(2, Data(31, 3, 2022), 450, 3, 0)
        .OutraOperacao(3, Data(31, 3, 2022), 451, 2, 0, "OUTRA");
    auto b = Rodar(Data(1, 3, 2022));
    const auto linhas = Linhas(*b, Data(1, 3, 2022));
    EXPECT_THAT(LinhasDe(linhas, "B460"),
                ElementsAre("|B460|1|5||0|MATERIAIS|OPF446|1|", "|B460|1|3||0|DEDUCAO|OPF450|0|",
                            "|B460|1|2||0|OUTRA|OPF451|0|"));
    auto b470 = b->Registro("CdsB470");
    ASSERT_EQ(b470->RecordCount(), 1);
    EXPECT_EQ(b470->FieldByName("VL_DED").AsDecimal(), ks::Decimal::FromInt(10));
    EXPECT_EQ(b470->FieldByName("VL_ISS_ST").AsDecimal(), ks::Decimal());
    EXPECT_EQ(linhas.back(), "|B990|" + std::to_string(linhas.size()) + "|");
}

// Simplified service documents (model 3A ranges): the range with its service line, whose contract value is the
// base plus the exempt and other amounts; the service code keeps the two decimals of the product's code.
TEST_P(BlocoB, SimplifiedDocuments) {
    F().Apuracao(Data(1, 3, 2022), Data(31, 3, 2022), 2);
    F().Lancamento(
        {.saida = true,
         .chave = 3001,
         .data = Data(31, 3, 2022),
         .pessoa = {},
         .modelo = "3A",
         .numero = 1,
         .numeroFinal = 50,
         .emitente = "P",
         .itens = {{.produto = 52, .valorTotal = 500, .cfop = 5933, .baseIss = 470, .aliqIss = 5, .iss = 23.5}},
         .cfops = {{.cfop = 5933,
                    .tipoImposto = 2,
                    .aliquota = 5,
                    .valorContabil = 500,
                    .base = 470,
                    .imposto = 23.5,
                    .isentas = 20,
                    .outras = 10}}});
    G().IssNaoTributado(true, 3001, 1, 20, 10);
    auto b = Rodar(Data(1, 3, 2022));
    EXPECT_THAT(Linhas(*b, Data(1, 3, 2022)),
                ElementsAre("|B001|0|", "|B030|3A|1|1|50|31032022|0|500|30|470|23,5||", "|B035|500|470|5|23,5|30|1710|",
                            "|B420|500|470|5|30|23,5|1710|", "|B470|500|0|0|0|30|30|470|0|23,5|0|0|23,5|0|0|",
                            "|B990|6|"));
}

// A professional society: its apuração figures and professionals (registered, under contract on the period's end;
// education and partnership indicators); without professionals the figures are dropped.
TEST_P(BlocoB, ProfessionalSociety) {
    F().Apuracao(Data(1, 3, 2022), Data(31, 3, 2022), 2);
    Servico(true, 9001, Data(15, 3, 2022), 100, 1000, 5);
    G().OpcaoISSQN(Data(1, 1, 2020), 10).TotalISSQN(464, Data(1, 3, 2022), 300);

    auto sem = Rodar(Data(1, 3, 2022));
    EXPECT_TRUE(LinhasDe(Linhas(*sem, Data(1, 3, 2022)), "B500").empty());

    G().Funcionario({.codigo = 1, .cpf = "123.456.789-09", .nome = "ANA", .grauInstrucao = 9})
        .Funcionario({.codigo = 2, .cpf = "987.654.321-00", .nome = "BRUNO", .grauInstrucao = 5})
        .Funcionario({.codigo = 3, .nome = "CARLA", .demissao = Data(30, 3, 2022)})
        .Funcionario({.codigo = 4, .nome = "DANIEL", .registro = {}})
        .Funcionario({.codigo = 5, .nome = "EVA", .admissao = Data(1, 4, 2022)})
        .Socio(1, "123.456.789-09", Data(1, 1, 2010));
    auto com = Rodar(Data(1, 3, 2022));
    const auto linhas = Linhas(*com, Data(1, 3, 2022));
    EXPECT_THAT(LinhasDe(linhas, "B470"), ElementsAre("|B470|1000|0|0|0|0|0|1000|0|50|0|0|50|0|300|"));
    EXPECT_THAT(LinhasDe(linhas, "B500"), ElementsAre("|B500|1000|2|300|"));
    EXPECT_THAT(LinhasDe(linhas, "B510"),
                ElementsAre("|B510|0|0|0|12345678909|ANA|", "|B510|0|1|1|98765432100|BRUNO|"));
}

// The document model of an establishment outside the EFD comes from its document kind (30 "03", 31 "3A", 32 "3B");
// other kinds keep the document's model.
TEST_P(BlocoB, DocumentModelOutsideTheEfd) {
    Conn().Executar("delete from CFGSPEDFIS");
    F().Apuracao(Data(1, 3, 2022), Data(31, 3, 2022), 2);
    Servico(true, 1, Data(10, 3, 2022), 100, 100, 5);
    Servico(true, 2, Data(10, 3, 2022), 100, 100, 5, 50, "01");
    Conn().Executar("update LCTOFISSAI set CODIGOTIPODCTOSINTEGRA = 31 where CHAVELCTOFISSAI = 2");
    auto b = Rodar(Data(1, 3, 2022));
    auto ds = b->Registro("CdsB020");
    std::vector<std::string> modelos;
    for (ds->First(); !ds->Eof(); ds->Next())
        modelos.push_back(ds->FieldByName("COD_MOD").AsString());
    EXPECT_THAT(modelos, ElementsAre("55", "3A"));
}

// The ISSQN and ICMS-DF options in force on the date asked, read again when the position or the date changes.
TEST_P(BlocoB, IssqnAndIcmsDfOptionsInForce) {
    G().OpcaoISSQN(Data(1, 1, 2020), 10).OpcaoISSQN(Data(1, 6, 2022), {}).OpcaoISSQN(Data(1, 1, 2021), 7, 1, 2);
    G().OpcaoICMSDF(Data(1, 1, 2020), 1).OpcaoICMSDF(Data(1, 6, 2022), 2);
    ks::ControleISSQN issqn(Conn());
    ks::ControleICMSDF icmsdf(Conn());
    struct Caso {
        int estab;
        ks::TDateTime data;
        int uniProf, regime;
    };
    const Caso casos[] = {
        {1, Data(31, 12, 2019), 0, 0}, {1, Data(31, 5, 2022), 10, 1}, {1, Data(1, 6, 2022), 0, 2},
        {2, Data(1, 6, 2022), 7, 0},   {1, Data(31, 5, 2022), 10, 1},
    };
    issqn.SetCodigoEmpresa(1);
    icmsdf.SetCodigoEmpresa(1);
    for (const auto& c : casos) {
        issqn.SetCodigoEstab(c.estab);
        icmsdf.SetCodigoEstab(c.estab);
        icmsdf.SetDataInicial(c.data);
        EXPECT_EQ(issqn.GetCodigoImpostoUniProf(c.data), c.uniProf) << c.estab << " " << c.data.ToString();
        EXPECT_EQ(icmsdf.GetRegimeApuracao(), c.regime) << c.estab << " " << c.data.ToString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoB, KDOX_DB_DRIVERS);

} // namespace
