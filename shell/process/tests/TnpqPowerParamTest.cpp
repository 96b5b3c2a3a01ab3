#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/process/TnpqPowerParam.h"

namespace ks {
namespace {

TEST(PanelValues, NameValueListsStoreTheCode) {
    struct Caso {
        const char* valores;
        const char* dicionario;
        const char* escrito;
        const char* guardado;
        const char* exibido;
    };
    const Caso casos[] = {
        {"Original=0;Retificadora=1", "", "Retificadora", "1", "Retificadora"},
        {"Original=0;Retificadora=1", "", "retificadora", "1", "Retificadora"},
        {"Original=0;Retificadora=1", "", "0", "0", "Original"},
        {"Original=0;Retificadora=1", "", "Outro", "Outro", "Outro"}, // stored as written; Validar refuses it
        {"Perfil A=A;Perfil B=B;Perfil C=C", "", "B", "B", "Perfil B"},
        {"No final no período=01;Por determinação dos fiscos=05;", "", "Por determinação dos fiscos", "05",
         "Por determinação dos fiscos"},
        {"", "DICSIMNAO", "Sim", "1", "Sim"},
        {"", "DICSIMNAO", "Não", "0", "Não"},
        {"", "DICSIMNAO", "2", "2", "2"}, // stored as written; Validar refuses it
        {"", "DICDATA", "Sim", "Sim", "Sim"},
    };
    for (const auto& c : casos) {
        TnpqPowerParam p;
        auto& item = p.Add({.alias = "pX", .dicionario = c.dicionario, .valores = c.valores});
        item.SetValue(c.escrito);
        EXPECT_EQ(item.AsString(), c.guardado) << c.valores << " <- " << c.escrito;
        EXPECT_EQ(item.NomeExibicao(), c.exibido) << c.valores << " <- " << c.escrito;
    }
}

TEST(PanelValues, ListEntriesSplitAtTheFirstEqualsSign) {
    TnpqPowerParam p;
    auto& item = p.Add({.alias = "pK", .valores = "K200/K280=0;Completo=1;;Simplificado=2;A=B=C"});
    auto opcoes = item.Opcoes();
    ASSERT_EQ(opcoes.size(), 4u);
    EXPECT_EQ(opcoes[0].nome, "K200/K280");
    EXPECT_EQ(opcoes[0].codigo, "0");
    EXPECT_EQ(opcoes[2].nome, "Simplificado");
    EXPECT_EQ(opcoes[3].nome, "A");
    EXPECT_EQ(opcoes[3].codigo, "B=C");
}

TEST(PanelValues, DefaultsAreTheStartingValue) {
    TnpqPowerParam p;
    p.Add({.alias = "pTipoDeclaracao", .valores = "Original=0;Retificadora=1", .padrao = "0"});
    p.Add({.alias = "pIndPerfil", .valores = "Perfil A=A;Perfil B=B", .padrao = "A", .obrigatorio = true});
    p.Add({.alias = "pArquivo", .dicionario = "DICDIRETORIO"});
    EXPECT_EQ(p.Param("pTipoDeclaracao").AsString(), "0");
    EXPECT_EQ(p.Param("pTipoDeclaracao").NomeExibicao(), "Original");
    EXPECT_EQ(p.Param("PINDPERFIL").AsString(), "A");
    EXPECT_EQ(p.Param("pArquivo").AsString(), "");
    EXPECT_EQ(p.Param("pIndPerfil").Padrao(), "A");
    EXPECT_TRUE(p.Param("pIndPerfil").Obrigatorio());
}

TEST(PanelValues, IntegersFallBackToZero) {
    const std::pair<const char*, int64_t> casos[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"abc", 0},
                                                     {"", 0},    {"1,5", 0}, {"1e3", 0}, {"01", 1}};
    TnpqPowerParam p;
    auto& item = p.Add({.alias = "pCodigoEmpresa"});
    for (const auto& [texto, esperado] : casos) {
        item.SetValue(texto);
        EXPECT_EQ(item.AsInteger(), esperado) << '"' << texto << '"';
    }
    item.SetAsInteger(-42);
    EXPECT_EQ(item.AsString(), "-42");
}

TEST(PanelValues, DatesFallBackToTheEmptyDateOrRaiseWhenStrict) {
    TnpqPowerParam p;
    auto& item = p.Add({.alias = "pDataInicial", .dicionario = "DICDATA"});
    const TDateTime d = TDateTime::EncodeDate(2024, 2, 1);
    const std::pair<const char*, TDateTime> casos[] = {{"01/02/2024", d},
                                                       {"", TDateTime()},
                                                       {"31/02/2024", TDateTime()},
                                                       {"2024-02-01", TDateTime()},
                                                       {"abc", TDateTime()}};
    for (const auto& [texto, esperado] : casos) {
        item.SetValue(texto);
        EXPECT_EQ(item.AsDate(), esperado) << texto;
    }
    for (const char* ruim : {"", "31/02/2024", "abc"}) {
        item.SetValue(ruim);
        EXPECT_THROW(item.AsDateStrict(), EConvertError) << ruim;
    }
    item.SetAsDate(TDateTime::EncodeDateTime(2024, 2, 1, 13, 30, 0));
    EXPECT_EQ(item.AsString(), "01/02/2024") << "the time of day is dropped";
    EXPECT_EQ(item.AsDateStrict(), d);
    item.SetAsDate(TDateTime());
    EXPECT_EQ(item.AsString(), "");
}

TEST(PanelItems, UnknownAliasRaisesEnParamNamingIt) {
    TnpqPowerParam p;
    p.Add({.alias = "pCodigoEmpresa"});
    try {
        p.Param("pCodigoEstab");
        FAIL() << "no exception";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.Alias(), "pCodigoEstab");
        EXPECT_NE(std::string(e.what()).find("pCodigoEstab"), std::string::npos);
    }
    const TnpqPowerParam& c = p;
    EXPECT_THROW(c.Param("pOutro"), EnParam);
    EXPECT_EQ(p.Encontrar("pOutro"), nullptr);
    EXPECT_EQ(p.Encontrar("PCODIGOEMPRESA"), &p.Param("pCodigoEmpresa"));
}

TEST(PanelItems, AliasesAreUniqueIgnoringCaseAndKeepTheirOrder) {
    TnpqPowerParam p;
    p.Add({.alias = "pB"});
    p.Add({.alias = "pA"});
    EXPECT_THROW(p.Add({.alias = "PB"}), Exception);
    EXPECT_THROW(p.Add({.alias = ""}), Exception);
    ASSERT_EQ(p.Itens().size(), 2u);
    EXPECT_EQ(p.Itens()[0]->Alias(), "pB");
    EXPECT_EQ(p.Itens()[1]->Alias(), "pA");
}

TEST(PanelItems, CarryObjectReferencesBesideTheirText) {
    struct Dados : TObject {
        int x = 7;
    };
    TnpqPowerParam p;
    auto& item = p.Add({.alias = "pCdsC197"});
    EXPECT_EQ(item.GetObjeto(), nullptr);
    auto d = std::make_shared<Dados>();
    item.SetObjeto(d);
    item.SetValue("texto");
    EXPECT_EQ(item.GetObjetoAs<Dados>(), d) << "the very object, not a copy";
    EXPECT_EQ(item.GetObjetoAs<Dados>()->x, 7);
}

TEST(PanelItems, VersionGrowsOnEveryWriteAndSecretsAreReported) {
    TnpqPowerParam p;
    std::vector<std::string> segredos;
    p.SetAoGravarSegredo([&](const std::string& s) { segredos.push_back(s); });
    p.Add({.alias = "pUsuario"});
    auto& senha = p.Add({.alias = "pSenha", .secreto = true});
    const auto v = p.Versao();
    p.Param("pUsuario").SetValue("joao");
    senha.SetValue("s3nh@");
    senha.SetValue("");
    EXPECT_EQ(p.Versao(), v + 3);
    EXPECT_EQ(segredos, std::vector<std::string>{"s3nh@"});
}

TEST(PanelItems, CaptionFallsBackToTheDictionaryThenTheAlias) {
    TnpqPowerParam p;
    EXPECT_EQ(p.Add({.alias = "pA", .caption = "Data Inicial"}).CaptionExibicao(), "Data Inicial");
    EXPECT_EQ(p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa"}).CaptionExibicao(), "Código da Empresa");
    EXPECT_EQ(p.Add({.alias = "pGerarBlocoK", .dicionario = "DICSIMNAO"}).CaptionExibicao(), "pGerarBlocoK");
}

// The alias and text of the panel's refusal; both empty when Validar accepts the panel.
using Recusa = std::pair<std::string, std::string>;
Recusa RecusaDe(const TnpqPowerParam& p) {
    try {
        p.Validar();
    } catch (const EnParam& e) {
        return {e.Alias(), e.what()};
    }
    return {};
}

// What the panel refuses of a single value, naming the item, its caption and the value; an empty value is left to
// the required check.
TEST(PanelChecks, EachValueMatchesItsDictionaryAndList) {
    struct Caso {
        TnpqParamDef def;
        const char* valor;
        const char* erro; // empty: accepted
    };
    const TnpqParamDef data{.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA"};
    const TnpqParamDef empresa{.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa"};
    const TnpqParamDef tipo{.alias = "pTipoDeclaracao", .caption = "Tipo", .valores = "Original=0;Retificadora=1"};
    const TnpqParamDef simNao{.alias = "pGerarBlocoH", .caption = "Inventário", .dicionario = "DICSIMNAO"};
    const Caso casos[] = {
        {data, "31/03/2024", ""},
        {data, " 31/03/2024 ", ""},
        {data, "", ""},
        {data, "2024-03-31", "Data Final: o valor \"2024-03-31\" não é uma data válida (dd/mm/aaaa)."},
        {data, "31/02/2024", "Data Final: o valor \"31/02/2024\" não é uma data válida (dd/mm/aaaa)."},
        {data, "abc", "Data Final: o valor \"abc\" não é uma data válida (dd/mm/aaaa)."},
        {empresa, "12", ""},
        {empresa, "-3", ""},
        {empresa, "abc", "Código da Empresa: o valor \"abc\" não é um número inteiro válido."},
        {empresa, "1,5", "Código da Empresa: o valor \"1,5\" não é um número inteiro válido."},
        {empresa, "2147483648", "Código da Empresa: o valor \"2147483648\" não é um número inteiro válido."},
        {{.alias = "pEstab", .dicionario = "codigoestab"},
         "x1",
         "Código do Estabelecimento: o valor \"x1\" não é um "
         "número inteiro válido."},
        {{.alias = "pN", .dicionario = "DICINTEIRO4"}, "7a", "pN: o valor \"7a\" não é um número inteiro válido."},
        {{.alias = "pC", .dicionario = "CodigoCont"}, "50", ""},
        {tipo, "1", ""},
        {tipo, "7", "Tipo: o valor \"7\" não está entre os valores permitidos (Original=0; Retificadora=1)."},
        {tipo, "Retificadora", ""}, // the name stores its code
        {tipo, "retificar",
         "Tipo: o valor \"retificar\" não está entre os valores permitidos (Original=0; "
         "Retificadora=1)."},
        {simNao, "0", ""},
        {simNao, "Sim", ""},
        {simNao, "2", "Inventário: o valor \"2\" não está entre os valores permitidos (Sim=1; Não=0)."},
        {{.alias = "pLeiaute", .dicionario = "DICSIMNAO", .listaAberta = true}, "2", ""},
        {{.alias = "pTexto", .dicionario = "DICDIRETORIO"}, "../qualquer", ""},
        {{.alias = "pSenha", .caption = "Senha", .valores = "A=1", .secreto = true},
         "s3nh@",
         "Senha: o valor informado não está entre os valores permitidos (A=1)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.def.alias + " <- " + c.valor);
        TnpqPowerParam p;
        p.Add(c.def).SetValue(c.valor);
        const Recusa esperada = *c.erro == '\0' ? Recusa{} : Recusa{c.def.alias, c.erro};
        EXPECT_EQ(RecusaDe(p), esperada);
    }
}

// A declared period: both days present, the last not before the first and, under the one-month rule, inside the
// first day's month. The fault names the item to correct.
TEST(PanelChecks, DeclaredPeriodsAreOrderedAndMayBeHeldToOneMonth) {
    struct Caso {
        const char* inicial;
        const char* final;
        bool umMes;
        const char* alias; // empty: accepted
        const char* erro;
    };
    const Caso casos[] = {
        {"01/03/2024", "31/03/2024", true, "", ""},
        {"10/03/2024", "10/03/2024", true, "", ""},
        {"01/02/2024", "29/02/2024", true, "", ""},
        {"01/03/2024", "30/04/2024", false, "", ""},
        {"01/03/2024", "", true, "pDataFinal", "Data Final deve ser informado(a)."},
        {"", "31/03/2024", true, "pDataInicial", "Data Inicial deve ser informado(a)."},
        {"01/03/2024", "28/02/2024", true, "pDataFinal",
         "Data Final (28/02/2024) não pode ser anterior à Data Inicial (01/03/2024)."},
        {"01/03/2024", "28/02/2024", false, "pDataFinal",
         "Data Final (28/02/2024) não pode ser anterior à Data Inicial (01/03/2024)."},
        {"01/03/2024", "01/04/2024", true, "pDataFinal",
         "O período de 01/03/2024 a 01/04/2024 deve estar dentro de um mesmo mês: Data Final deve ser no máximo "
         "31/03/2024."},
        {"15/12/2023", "14/01/2024", true, "pDataFinal",
         "O período de 15/12/2023 a 14/01/2024 deve estar dentro de um mesmo mês: Data Final deve ser no máximo "
         "31/12/2023."},
        {"01/03/2023", "31/03/2024", true, "pDataFinal",
         "O período de 01/03/2023 a 31/03/2024 deve estar dentro de um mesmo mês: Data Final deve ser no máximo "
         "31/03/2023."},
        {"2024-03-01", "31/03/2024", true, "pDataInicial",
         "Data Inicial: o valor \"2024-03-01\" não é uma data válida (dd/mm/aaaa)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.inicial) + " a " + c.final + (c.umMes ? " (um mês)" : ""));
        TnpqPowerParam p;
        p.Add({.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA"}).SetValue(c.inicial);
        p.Add({.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA"}).SetValue(c.final);
        p.DeclararPeriodo("pDataInicial", "pDataFinal", c.umMes);
        EXPECT_EQ(RecusaDe(p), (Recusa{c.alias, c.erro}));
    }
}

// Items are checked in panel order, a missing required item before a malformed one further on; hidden items are
// not required but their values are checked all the same; a period names only declared items.
TEST(PanelChecks, PanelOrderHiddenItemsAndPeriodDeclaration) {
    TnpqPowerParam p;
    p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa", .obrigatorio = true});
    p.Add({.alias = "pIndPerfil", .valores = "Perfil A=A;Perfil B=B", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pData", .dicionario = "DICDATA"}).SetValue("x");
    const auto alias = [&] { return RecusaDe(p).first; };
    EXPECT_EQ(alias(), "pCodigoEmpresa");
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pIndPerfil").SetValue("Z");
    EXPECT_EQ(alias(), "pIndPerfil");
    p.Param("pIndPerfil").SetValue("");
    EXPECT_EQ(alias(), "pData");
    p.Param("pData").SetValue("01/03/2024");
    EXPECT_EQ(alias(), "");

    EXPECT_THROW(p.DeclararPeriodo("pData", "pDataFinal", true), Exception);
    EXPECT_THROW(p.DeclararPeriodo("pData", "pCodigoEmpresa", true), Exception) << "only date items make a period";
    EXPECT_TRUE(p.Periodos().empty());
}

} // namespace
} // namespace ks
