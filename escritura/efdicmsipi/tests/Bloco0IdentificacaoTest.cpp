// Block 0 identification registers (0000, 0001, 0002, 0005, 0015, 0100, 0990) on every driver.
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/Bloco0TestSupport.h"

namespace {

using namespace kdox::teste;
using ks::Variant;

class Bloco0Identificacao : public Bloco0Teste {};

// An establishment with no movement: its identification, its address, its accountant, and 0990 counting them.
TEST_P(Bloco0Identificacao, PeriodoVazioIdentificaEstabelecimentoEContador) {
    auto b0 = CriarEExecutar(Data(1, 3, 2024));
    EXPECT_EQ(
        Linhas(*b0),
        (std::vector<std::string>{
            "|0000|018|0|01032024|31032024|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|12345||A|1|",
            "|0001|0|",
            "|0005|TESTE|01001000|RUA DAS FLORES|100||CENTRO|1133334444||fiscal@teste.com.br|",
            "|0100|CONTADOR TESTE|12345678909|SP123456||01001000|RUA DAS FLORES|200||CENTRO|1155556666||"
            "contador@teste.com.br|3550308|",
            "|0990|5|",
        }));
    EXPECT_EQ(b0->GetUF(), "SP");
    EXPECT_EQ(b0->GetMunicPadrao(), "3550308");
    EXPECT_TRUE(Mensagens(ks::kMsgErro).empty());
}

// The entity of 0000 and 0005 is the responsible partner only for an MT establishment of inscription type 3 with a
// partner configured; the same configuration elsewhere reports the establishment itself.
TEST_P(Bloco0Identificacao, SocioResponsavelSoEmMatoGrossoComInscricaoTipo3) {
    F().Empresa(
        {.estab = 2, .uf = "MT", .nomeEstado = "MATO GROSSO", .municipio = 7, .codigoRais = 5103403, .tipoInscr = 3});
    F().Empresa({.estab = 3, .uf = "GO", .nomeEstado = "GOIAS", .municipio = 8, .codigoRais = 5208707, .tipoInscr = 3});
    F().Municipio("MT", 5, "SINOP", 5107909);
    F().Linha("CFGEMPRESAGEM", {{"CODIGOEMPRESA", 1}, {"SOCIORESPCNPJ", 7}});
    F().Linha("SOCIO", {{"CODIGOEMPRESA", 1},
                        {"CODIGOSOCIO", 7},
                        {"NOMESOCIO", "SOCIO RESPONSAVEL"},
                        {"INSCRFEDERAL", "123.456.789-09"},
                        {"SIGLAESTADO", "MT"},
                        {"CODIGOMUNIC", 5},
                        {"CEPENDERSOCIO", "78550-000"},
                        {"ENDERECOSOCIO", " AV CENTRAL "},
                        {"NUMENDERSOCIO", "5"},
                        {"BAIRROENDERSOCIO", "JARDIM"},
                        {"DDDFONE", "66"},
                        {"NUMEROFONE", "3531-2000"},
                        {"EMAIL", "socio@teste.com.br"}});

    struct Caso {
        const char* estab;
        std::string l0000, l0005;
    };
    const Caso casos[] = {
        {"2", "|0000|018|0|01032024|31032024|SOCIO RESPONSAVEL||12345678909|MT|110042490114|5107909|||A|1|",
         "|0005|SOCIO RESPONSAVEL|78550000|AV CENTRAL|5||JARDIM|6635312000||socio@teste.com.br|"},
        {"3", "|0000|018|0|01032024|31032024|EMPRESA TESTE LTDA|11222333000181||GO|110042490114|5208707|12345||A|1|",
         "|0005|TESTE|01001000|RUA DAS FLORES|100||CENTRO|1133334444||fiscal@teste.com.br|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estab);
        auto b0 = CriarEExecutar(Data(1, 3, 2024), {{"pCodigoEstab", c.estab}});
        const auto linhas = Linhas(*b0);
        EXPECT_EQ(LinhasDoRegistro(linhas, "0000"), std::vector<std::string>{c.l0000});
        EXPECT_EQ(LinhasDoRegistro(linhas, "0005"), std::vector<std::string>{c.l0005});
    }
}

// The state registration of the newest history row not later than the period end wins over the establishment's.
TEST_P(Bloco0Identificacao, InscricaoEstadualDoHistorico) {
    F().Linha(
        "ESTABHISTORICO",
        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAHISTORICO", Data(1, 2, 2024)}, {"INSCRESTAD", "999.888"}});
    F().Linha("ESTABHISTORICO",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAHISTORICO", Data(1, 4, 2024)}, {"INSCRESTAD", "777"}});
    auto b0 = Criar(Data(1, 3, 2024));
    EXPECT_EQ(b0->Registro("Cds0000")->FieldByName("IE").AsString(), "999888");
}

// 0002 only for periods after 2019 of an establishment whose EFD settings say activity "0" with a classification;
// the same settings give 0000 its activity indicator.
TEST_P(Bloco0Identificacao, Registro0002EIndicadorDeAtividade) {
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        const char* indicador;
        const char* classificacao;
        std::vector<std::string> l0002;
        const char* indAtiv;
    };
    const Caso casos[] = {
        {"industria em 2020", Data(1, 1, 2020), "0", "01", {"|0002|01|"}, "0"},
        {"industria em 2019", Data(1, 12, 2019), "0", "01", {}, "0"},
        {"sem classificacao", Data(1, 1, 2020), "0", "", {}, "0"},
        {"outra atividade", Data(1, 1, 2020), "1", "01", {}, "1"},
        {"sem configuracao", Data(1, 1, 2020), nullptr, nullptr, {}, "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Conn().Executar("delete from CFGSPEDFIS");
        if (c.indicador)
            F().Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"INDATIVIDADE", c.indicador},
                                     {"CLASSESTABIND", c.classificacao}});
        auto b0 = CriarEExecutar(c.inicio);
        EXPECT_EQ(Linhas(*b0, "0002"), c.l0002);
        EXPECT_EQ(b0->Registro("Cds0000")->FieldByName("IND_ATIV").AsString(), c.indAtiv);
    }
}

// Phones of 0005: the area code and exactly eight characters of number; eleven characters fit from 2012 on.
// Phones of 0100: area code and number as they are, each left out when it is "0".
TEST_P(Bloco0Identificacao, TelefonesDe0005E0100) {
    struct Caso {
        const char* nome;
        ks::TDateTime inicio;
        const char* ddd;
        const char* numero;
        const char* fone0005;
        const char* dddContador;
        const char* fone0100;
    };
    const Caso casos[] = {
        {"onze caracteres em 2024", Data(1, 3, 2024), "011", "3333-4444", "01133334444", "11", "1155556666"},
        {"dez caracteres em 2011", Data(1, 12, 2011), "011", "3333-4444", "0113333444", "11", "1155556666"},
        {"numero de nove digitos cortado", Data(1, 3, 2024), "11", "99999-8888", "1199999888", "0", "55556666"},
        {"numero curto", Data(1, 3, 2024), "11", "3333", "113333", "", "55556666"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Conn().Executar("update ESTAB set DDDFONE = :pDdd, NUMEROFONE = :pNum", {Variant(c.ddd), Variant(c.numero)});
        Conn().Executar("update CONTADOR set DDDFONE = :pDdd", {Variant(c.dddContador)});
        auto b0 = CriarEExecutar(c.inicio);
        EXPECT_EQ(b0->Registro("Cds0005")->FieldByName("FONE").AsString(), c.fone0005);
        EXPECT_EQ(b0->Registro("Cds0100")->FieldByName("FONE").AsString(), c.fone0100);
    }
}

// The substitute-taxpayer registrations in other states, and the accounting firm chosen in the panel.
TEST_P(Bloco0Identificacao, Registro0015ECnpjDoEscritorio) {
    F().Linha("SUBTRIBUTINSCRESTAD",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"SIGLAESTADO", "RJ"}, {"INSCRESTAD", "12.345.678"}});
    F().Linha("CONTADOR", {{"CODIGOCONT", 50}, {"NOMECONT", "ESCRITORIO"}, {"INSCRFEDERAL", "98.765.432/0001-98"}});
    auto b0 = CriarEExecutar(Data(1, 3, 2024), {{"pCodigoContador", "50"}});
    EXPECT_EQ(Linhas(*b0, "0015"), std::vector<std::string>{"|0015|RJ|12345678|"});
    EXPECT_EQ(b0->Registro("Cds0100")->FieldByName("CNPJ").AsString(), "98765432000198");
    EXPECT_EQ(Linhas(*b0, "0990"), std::vector<std::string>{"|0990|6|"});
}

// What stops the run: no establishment, no street type of its address, no accountant.
TEST_P(Bloco0Identificacao, FaltaDeCadastroInterrompeAGeracao) {
    F().Empresa({.estab = 4});
    Conn().Executar("update ESTAB set CODIGOTIPOLOGRAD = 99 where CODIGOESTAB = 4");
    F().Empresa({.estab = 5, .contador = 0});

    EXPECT_THROW(
        {
            try {
                Criar(Data(1, 3, 2024), {{"pCodigoEstab", "9"}});
            } catch (const ks::Exception& e) {
                EXPECT_STREQ(e.what(), "Erro ao gerar dados da Filial no Bloco 0 - Registro 0000!");
                throw;
            }
        },
        ks::Exception);
    const std::pair<const char*, const char*> casos[] = {
        {"4", "Erro ao gerar dados da Filial no Bloco 0 - Registro 0005!"},
        {"5", "Erro ao gerar dados da Filial no Bloco 0 - Registro 0100!"},
    };
    for (const auto& [estab, mensagem] : casos) {
        SCOPED_TRACE(estab);
        auto b0 = Criar(Data(1, 3, 2024), {{"pCodigoEstab", estab}});
        try {
            Executar(*b0);
            ADD_FAILURE() << "sem exceção";
        } catch (const ks::Exception& e) {
            EXPECT_STREQ(e.what(), mensagem);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco0Identificacao, KDOX_DB_DRIVERS);

} // namespace
