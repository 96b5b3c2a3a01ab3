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
        {"Original=0;Retificadora=1", "", "Outro", "Outro", "Outro"}, // lists are not enforced
        {"Perfil A=A;Perfil B=B;Perfil C=C", "", "B", "B", "Perfil B"},
        {"No final no período=01;Por determinação dos fiscos=05;", "", "Por determinação dos fiscos", "05",
         "Por determinação dos fiscos"},
        {"", "DICSIMNAO", "Sim", "1", "Sim"},
        {"", "DICSIMNAO", "Não", "0", "Não"},
        {"", "DICSIMNAO", "2", "2", "2"}, // a yes/no item may carry other codes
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

} // namespace
} // namespace ks
