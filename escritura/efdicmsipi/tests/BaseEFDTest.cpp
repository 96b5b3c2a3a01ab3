// The block-module base: layout version, text and code utilities, register declaration, the query cache and the
// start-of-run step.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Errors.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace kdox {
namespace {

using ks::TDateTime;
using ks::TFieldType;
using ks::Variant;
using teste::Data;

// A block module with the run's panel, recording what ConfigurarRegistrosVersao saw.
class TModuloTeste : public TkDoxDPGerarSPEDFisBase {
public:
    using TkDoxDPGerarSPEDFisBase::TkDoxDPGerarSPEDFisBase;
    void ConfigurarRegistrosVersao() override {
        versaoNaConfiguracao = GetVersaoSPED();
        ufNaConfiguracao = GetUF();
    }
    std::optional<int> versaoNaConfiguracao;
    std::string ufNaConfiguracao;
};

std::shared_ptr<TModuloTeste> NovoModulo(ks::Session& s) {
    auto m = std::make_shared<TModuloTeste>(s);
    m->DataModuleCreate();
    return m;
}

// ---- Layout version ----

TEST(BaseEFDVersao, VersaoPelaDataInicial) {
    struct Caso {
        TDateTime inicio;
        int versao;
    };
    const Caso casos[] = {
        {Data(1, 1, 2009), 2},  {Data(31, 12, 2009), 2}, {Data(1, 1, 2010), 3},  {Data(1, 1, 2011), 4},
        {Data(1, 1, 2012), 5},  {Data(30, 6, 2012), 5},  {Data(1, 7, 2012), 6},  {Data(31, 12, 2012), 6},
        {Data(1, 1, 2013), 7},  {Data(1, 3, 2016), 10},  {Data(1, 1, 2024), 18}, {Data(31, 12, 2025), 19},
        {Data(1, 1, 2026), 20}, {Data(1, 6, 2031), 20},  {TDateTime(), 2},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VersaoSPEDPorData(c.inicio), c.versao) << c.inicio.ToString();
    // A time of day on the boundary day does not move the period into the next version.
    EXPECT_EQ(VersaoSPEDPorData(TDateTime::EncodeDateTime(2012, 6, 30, 23, 59, 0)), 5);
}

// ---- Text and code utilities ----

TEST(BaseEFDUtilitarios, LimpaTexto) {
    struct Caso {
        std::string texto;
        int tamanho;
        std::string preenche, alinhamento, esperado;
    };
    const Caso casos[] = {
        {"45-6", 6, "0", "L", "000456"},
        {"45-6", 6, "0", "R", "456000"},
        {"45-6", 6, "0", "", "456000"},
        {"ABCDEFG", 3, "", "L", "ABC"},
        {"AB", 5, "", "L", "AB"},              // an empty fill leaves it short
        {"1.234/5 6-7", 0, "", "", "1234567"}, // size 0: only the removal
        {"12.345", 3, "0", "L", "123"},        // cut after cleaning
        {"", 3, "0", "L", "000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TkDoxDPGerarSPEDFisBase::LimpaTexto(c.texto, c.tamanho, c.preenche, c.alinhamento), c.esperado)
            << c.texto << " " << c.tamanho << " '" << c.preenche << "' " << c.alinhamento;
}

TEST(BaseEFDUtilitarios, RetornoCNPJCPF) {
    struct Caso {
        Variant valor;
        int opcao;
        std::string esperado;
    };
    const Caso casos[] = {
        {Variant(), 1, ""},
        {Variant("98.765.432/0001-98"), 1, "98765432000198"},
        {Variant("98.765.432/0001-98"), 2, ""},
        {Variant("123.456.789-09"), 1, ""},
        {Variant("123.456.789-09"), 2, "12345678909"},
        {Variant("123.456.789-09"), 0, "12345678909"},
        {Variant(int64_t(12345678909)), 2, "12345678909"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TkDoxDPGerarSPEDFisBase::RetornoCNPJCPF(c.valor, c.opcao), c.esperado)
            << c.valor.AsString() << " opção " << c.opcao;
}

TEST(BaseEFDUtilitarios, RetornaCodigoPaisETrocarCDSituacao) {
    struct CasoPais {
        std::string codigo;
        int tamanho;
        std::string esperado;
    };
    const CasoPais paises[] = {
        {"10589", 5, "01058"}, // the check digit goes before the zero-fill
        {"", 5, "00000"},      {"1058", 4, "0105"}, {"X", 3, "000"}, {"AB12", 3, "000"}, // not a number
        {"1234567", 3, "123"},
    };
    for (const auto& c : paises)
        EXPECT_EQ(TkDoxDPGerarSPEDFisBase::RetornaCodigoPais(c.codigo, c.tamanho), c.esperado) << c.codigo;

    const std::pair<std::string, std::string> situacoes[] = {{"99", "00"}, {"02", "02"}, {"00", "00"}, {"", ""}};
    for (const auto& [de, para] : situacoes)
        EXPECT_EQ(TkDoxDPGerarSPEDFisBase::TrocarCDSituacao(de), para) << de;
}

TEST(BaseEFDUtilitarios, GetFiltroOperacao) {
    ks::teste::SessaoTeste s;
    auto m = NovoModulo(s.S());
    // Values never reach the text: each becomes a placeholder named after its place among the statement's values.
    std::vector<Variant> params{Variant(1)};
    const std::array<int32_t, 3> inteiros{1, 2, 3};
    EXPECT_EQ(m->GetFiltroOperacao(std::span<const int32_t>(inteiros), params), ":pFiltro1, :pFiltro2, :pFiltro3");
    EXPECT_EQ(m->GetFiltroOperacao(std::span<const int32_t>(), params), "");
    const std::array<double, 2> reais{1.5, 0.25};
    EXPECT_EQ(m->GetFiltroOperacao(std::span<const double>(reais), params), ":pFiltro4, :pFiltro5");
    ASSERT_EQ(params.size(), 6u);
    EXPECT_EQ(params[3].AsInteger(), 3);
    EXPECT_EQ(params[4].AsFloat(), 1.5);
    EXPECT_EQ(params[5].AsFloat(), 0.25);
}

TEST(BaseEFDUtilitarios, ParametrosOmitemCodigoVazioEChaveZero) {
    ks::teste::SessaoTeste s;
    auto m = NovoModulo(s.S());
    m->SetCodigoEmpresa(3);
    m->SetCodigoEstab(4);
    m->SetDataInicial(Data(1, 3, 2024));
    m->SetDataFinal(Data(31, 3, 2024));
    struct Caso {
        const char* nome;
        std::vector<Variant> obtido;
        size_t tamanho;
    };
    const Caso casos[] = {
        {"empresa, código vazio", m->RetornaParansEmpresaCodigo(""), 1},
        {"empresa, código", m->RetornaParansEmpresaCodigo("X"), 2},
        {"período, código vazio", m->RetornaParansEmpresaEstabDataIniFim(std::string()), 4},
        {"período, chave 0", m->RetornaParansEmpresaEstabDataIniFim(int64_t(0)), 4},
        {"período, chave", m->RetornaParansEmpresaEstabDataIniFim(int64_t(9)), 5},
        {"período, chave, código vazio", m->RetornaParansEmpresaEstabDataIniFim(int64_t(9), std::string()), 5},
        {"período, chave 0, código", m->RetornaParansEmpresaEstabDataIniFim(int64_t(0), std::string("C")), 5},
        {"período, chave, sequência", m->RetornaParansEmpresaEstabDataIniFim(int64_t(0), int32_t(2)), 6},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.obtido.size(), c.tamanho) << c.nome;
    // The forms that give the key as a 32-bit integer give 0 for a key that does not fit.
    EXPECT_EQ(m->RetornaFiltroBaseEmpresaEstabChaveData(int64_t(1) << 40, Data(1, 3, 2024))[2].AsInteger(), 0);
    EXPECT_EQ(m->RetornaFiltroBaseEmpresaEstabChaveData(77, Data(1, 3, 2024))[2].AsInteger(), 77);
    const auto aliq = m->RetornaParansEmpresaEstabDataIniFim(int64_t(123), 18.0);
    EXPECT_EQ(aliq[4].Type(), ks::VarType::String);
    EXPECT_EQ(aliq[4].AsString(), "123");
    EXPECT_EQ(aliq[2].AsDateTime().Value(), Data(1, 3, 2024).Value());
}

// ---- Register datasets ----

constexpr TCampoRegistro kRegTeste[] = {
    {"REG", TFieldType::ftString, 4},        {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftFMTBcd, 0, 15, 3}, {"VL_IR", TFieldType::ftFMTBcd, 0, 15, 2, 99},
    {"DT_INV", TFieldType::ftDate},          {"SEQ", TFieldType::ftInteger, 0, 0, 0, 1},
};

TEST(BaseEFDRegistros, DeclararRegistroConstroiEPublica) {
    ks::teste::SessaoTeste s;
    auto m = NovoModulo(s.S());
    auto ds = m->DeclararRegistro("CdsX010", kRegTeste, "COD_ITEM;SEQ");
    ASSERT_TRUE(ds->Active());
    EXPECT_EQ(ds->Name(), "CdsX010");
    EXPECT_EQ(m->FindComponent("cdsx010").get(), ds.get());
    ASSERT_EQ(ds->FieldCount(), 6);
    for (int i = 0; i < ds->FieldCount(); ++i) {
        EXPECT_EQ(ds->Fields(i).Name(), kRegTeste[i].nome);
        EXPECT_EQ(ds->Fields(i).DataType(), kRegTeste[i].tipo);
        EXPECT_EQ(ds->Fields(i).Tag(), kRegTeste[i].tag);
    }
    EXPECT_EQ(ds->FieldByName("REG").Size(), 4);
    EXPECT_EQ(ds->FieldByName("QTD").Scale(), 3);
    EXPECT_EQ(ds->IndexFieldNames(), "COD_ITEM;SEQ");

    // Rebuilding the same register keeps the object (others hold it) and takes the new layout, empty.
    ds->AppendRecord({"X010", "A"});
    constexpr TCampoRegistro novo[] = {{"REG", TFieldType::ftString, 4}, {"VALOR", TFieldType::ftInteger}};
    auto de_novo = m->DeclararRegistro("CdsX010", novo);
    EXPECT_EQ(de_novo.get(), ds.get());
    EXPECT_EQ(ds->FieldCount(), 2);
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_EQ(ds->IndexFieldNames(), "");
    EXPECT_EQ(m->Registros().size(), 1u);
}

TEST(BaseEFDRegistros, DeclaracoesInvalidasSaoRecusadas) {
    ks::teste::SessaoTeste s;
    auto m = NovoModulo(s.S());
    constexpr TCampoRegistro repetido[] = {{"REG", TFieldType::ftString, 4}, {"reg", TFieldType::ftString, 4}};
    EXPECT_THROW(m->DeclararRegistro("CdsX001", repetido), ks::Exception);
    EXPECT_THROW(m->DeclararRegistro("CdsX002", std::span<const TCampoRegistro>()), ks::Exception);
    EXPECT_THROW(m->DeclararRegistro("CdsX003", kRegTeste, "NAO_EXISTE"), ks::EnField);
}

TEST(BaseEFDRegistros, LimparCdsAbrirCdsESomaRegistro) {
    ks::teste::SessaoTeste s;
    auto m = NovoModulo(s.S());
    auto ds = m->DeclararRegistro("CdsX010", kRegTeste, "COD_ITEM");
    ds->AppendRecord({"X010", "A", 5, 7, Data(1, 2, 2024), 3});
    ds->Edit();
    TkDoxDPGerarSPEDFisBase::LimparCds(*ds);
    ds->Post();
    EXPECT_TRUE(ds->FieldByName("REG").IsNull());
    EXPECT_TRUE(ds->FieldByName("COD_ITEM").IsNull());
    EXPECT_TRUE(ds->FieldByName("DT_INV").IsNull());
    for (const char* n : {"QTD", "VL_IR", "SEQ"}) {
        EXPECT_FALSE(ds->FieldByName(n).IsNull()) << n;
        EXPECT_EQ(ds->FieldByName(n).AsFloat(), 0.0) << n;
    }

    EXPECT_EQ(TkDoxDPGerarSPEDFisBase::SomaRegistro(ds.get()), 1);
    ks::TField* fixo = &ds->FieldByName("QTD");
    TkDoxDPGerarSPEDFisBase::AbrirCds(*ds);
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_EQ(ds->IndexFieldNames(), "COD_ITEM");
    EXPECT_EQ(&ds->FieldByName("QTD"), fixo); // fields stay the same objects

    ds->Close();
    EXPECT_EQ(TkDoxDPGerarSPEDFisBase::SomaRegistro(ds.get()), 0);
    EXPECT_EQ(TkDoxDPGerarSPEDFisBase::SomaRegistro(nullptr), 0);
    TkDoxDPGerarSPEDFisBase::AbrirCds(*ds); // a closed dataset opens empty
    EXPECT_TRUE(ds->Active());

    m->FecharCds();
    EXPECT_FALSE(ds->Active());
}

// ---- With a database ----

class BaseEFDBanco : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        sessao_.S().SetConexao(ks::AbrirConexao(Url()));
        fixture_.emplace(sessao_.S().Conexao());
        fixture_->Esquema().Empresa();
        modulo_ = NovoModulo(sessao_.S());
    }
    void TearDown() override {
        modulo_.reset();
        DbTeste::TearDown();
    }
    void Painel(const std::string& empresa, const std::string& estab, const std::string& inicio,
                const std::string& fim) {
        auto& p = modulo_->PowerParam();
        p.Param("pCodigoEmpresa").SetValue(empresa);
        p.Param("pCodigoEstab").SetValue(estab);
        p.Param("pDataInicial").SetValue(inicio);
        p.Param("pDataFinal").SetValue(fim);
    }

    ks::teste::SessaoTeste sessao_;
    std::optional<teste::TFixtureEFD> fixture_;
    std::shared_ptr<TModuloTeste> modulo_;
};

TEST_P(BaseEFDBanco, CacheDevolveOMesmoConjuntoReexecutado) {
    fixture_->Municipio("RJ", 2, "RIO", 3304557).Municipio("RJ", 3, "NITEROI", 3303302);
    auto a = modulo_->ExecutarSQLCache("select CODIGOMUNIC from MUNICIPIO where SIGLAESTADO = :pUf order by 1",
                                       {Variant("SP")});
    EXPECT_EQ(a->RecordCount(), 1);
    auto b = modulo_->ExecutarSQLCache("  SELECT codigomunic FROM municipio WHERE siglaestado = :pUf ORDER BY 1 \n",
                                       {Variant("RJ")});
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(b->RecordCount(), 2); // refreshed with the second call's parameters
    EXPECT_EQ(b->FieldByName("CODIGOMUNIC").AsInteger(), 2);
    EXPECT_TRUE(modulo_->EstaNoCache(b.get()));

    // Another text is another dataset, even when it differs only in a literal.
    auto c = modulo_->ExecutarSQLCache("select CODIGOMUNIC from MUNICIPIO where SIGLAESTADO = :pUf and 1 = 2",
                                       {Variant("RJ")});
    EXPECT_NE(c.get(), a.get());
    EXPECT_EQ(c->RecordCount(), 0);
}

TEST_P(BaseEFDBanco, DestruirSQLPreservaOsDoCacheELiberaOsOutros) {
    const std::string sql = "select SIGLAESTADO from ESTAB where CODIGOEMPRESA = :pEmp";
    auto cacheado = modulo_->ExecutarSQLCache(sql, {Variant(1)});
    std::weak_ptr<ks::TnClientDataSet> vigia = cacheado;
    modulo_->DestruirSQL(cacheado);
    EXPECT_EQ(cacheado, nullptr);
    ASSERT_FALSE(vigia.expired());
    EXPECT_TRUE(vigia.lock()->Active());
    auto outra_vez = modulo_->ExecutarSQLCache(sql, {Variant(1)});
    EXPECT_EQ(outra_vez.get(), vigia.lock().get());
    EXPECT_EQ(outra_vez->FieldByName("SIGLAESTADO").AsString(), "SP");

    auto avulso = modulo_->ExecutarSQL(sql, {Variant(1)});
    std::weak_ptr<ks::TnClientDataSet> vigiaAvulso = avulso;
    EXPECT_FALSE(modulo_->EstaNoCache(avulso.get()));
    modulo_->DestruirSQL(avulso);
    EXPECT_EQ(avulso, nullptr);
    EXPECT_TRUE(vigiaAvulso.expired());

    // The module frees its cache with itself.
    outra_vez.reset();
    modulo_.reset();
    EXPECT_TRUE(vigia.expired());
}

TEST_P(BaseEFDBanco, AntesApuracaoLeParametrosEstadoEVersao) {
    fixture_->Linha("CFGEMPRESAFIS", {{"CODIGOEMPRESA", 1}, {"UTILIZAESCRIDOCEXTEMP", 1}});
    Painel("1", "1", "01/07/2012", "31/07/2012");
    modulo_->Executar();
    EXPECT_EQ(modulo_->GetCodigoEmpresa(), 1);
    EXPECT_EQ(modulo_->GetCodigoEstab(), 1);
    EXPECT_EQ(modulo_->GetDataInicial().Value(), Data(1, 7, 2012).Value());
    EXPECT_EQ(modulo_->GetDataFinal().Value(), Data(31, 7, 2012).Value());
    EXPECT_EQ(modulo_->GetUF(), "SP");
    EXPECT_EQ(modulo_->GetVersaoSPED(), 6);
    EXPECT_TRUE(modulo_->GetUtilizaEscriDocExtemporaneo());
    // The block adapts its registers with everything already known.
    EXPECT_EQ(modulo_->versaoNaConfiguracao, 6);
    EXPECT_EQ(modulo_->ufNaConfiguracao, "SP");
}

TEST_P(BaseEFDBanco, AntesApuracaoComParametrosInvalidos) {
    Painel("x", "", "32/01/2024", "");
    // A run refuses the panel before any work; the start-of-run step itself still reads leniently.
    try {
        modulo_->Executar();
        FAIL() << "a non-numeric company code was accepted";
    } catch (const ks::EnParam& e) {
        EXPECT_EQ(e.Alias(), "pCodigoEmpresa");
    }
    modulo_->AntesApuracao();
    EXPECT_EQ(modulo_->GetCodigoEmpresa(), 0);
    EXPECT_EQ(modulo_->GetCodigoEstab(), 0);
    EXPECT_TRUE(modulo_->GetDataInicial().IsEmpty());
    EXPECT_EQ(modulo_->GetUF(), ""); // no establishment 0
    EXPECT_EQ(modulo_->GetVersaoSPED(), 2);
    EXPECT_FALSE(modulo_->GetUtilizaEscriDocExtemporaneo());
}

TEST_P(BaseEFDBanco, RetornaCodigoMunicipio) {
    fixture_->Linha("MUNICIPIO", {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 9}, {"NOMEMUNIC", "SEM CODIGO"}});
    struct Caso {
        std::string uf;
        Variant codigo;
        std::string esperado;
    };
    const Caso casos[] = {
        {"SP", Variant(1), "3550308"},   {"sp", Variant(1), "3550308"}, {"SP", Variant(0), "PADRAO"},
        {"SP", Variant(), "PADRAO"},     {"RJ", Variant(1), "PADRAO"},  {"SP", Variant(9), "PADRAO"}, // null IBGE code
        {"SP", Variant("1"), "3550308"},
    };
    for (int volta = 0; volta < 2; ++volta) // the second pass comes from the module's memory
        for (const auto& c : casos)
            EXPECT_EQ(modulo_->RetornaCodigoMunicipio(c.uf, c.codigo, "PADRAO"), c.esperado)
                << c.uf << " " << c.codigo.AsString();
}

TEST_P(BaseEFDBanco, RetornaFiltroProdutoConf) {
    Painel("1", "1", "01/03/2024", "31/03/2024");
    modulo_->Executar();
    std::vector<Variant> nenhum;
    EXPECT_EQ(modulo_->RetornaFiltroProdutoConf("C", nenhum), "");
    EXPECT_TRUE(nenhum.empty());

    auto conf = [&](int produto, TDateTime periodo, int tipo, std::optional<int> sub) {
        fixture_->Linha("CFGPRODUTOPRODEPESEFII", {{"CODIGOEMPRESA", 1},
                                                   {"CODIGOESTAB", 1},
                                                   {"CODIGOPRODUTO", produto},
                                                   {"PERIODO", periodo},
                                                   {"TIPOINCENTIVO", tipo},
                                                   {"SUBAPURACAOBENEFICIO", teste::OuNulo(sub)}});
    };
    conf(1, Data(1, 1, 2024), 4, 2);
    conf(2, Data(1, 2, 2024), 4, 2); // the newest period not after the start
    conf(3, Data(1, 4, 2024), 4, 2); // after the start
    conf(4, Data(1, 2, 2024), 1, 2); // another incentive
    conf(5, Data(1, 2, 2024), 4, 1); // another sub-apuração
    conf(6, Data(1, 1, 2020), 4, std::nullopt);
    std::vector<Variant> params{Variant(1)};
    const std::string filtro = modulo_->RetornaFiltroProdutoConf("C", params);
    EXPECT_EQ(filtro, " AND ( (C.SUBAPURACAOBENEFICIO = :pFiltro1 and PERIODO = :pFiltro2 ) or "
                      "(C.SUBAPURACAOBENEFICIO is null))");
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[1].AsInteger(), 2);
    EXPECT_EQ(params[2].AsDateTime(), Data(1, 2, 2024));
    // The condition runs on the database with its values bound, and keeps the configured period and the rows
    // without benefit.
    auto ds = ks::ExecutarSQL(sessao_.S().Conexao(),
                              "select CODIGOPRODUTO from CFGPRODUTOPRODEPESEFII C where CODIGOEMPRESA = :pEmpresa" +
                                  filtro + " order by 1",
                              params);
    std::vector<int64_t> produtos;
    for (ds->First(); !ds->Eof(); ds->Next())
        produtos.push_back(ds->FieldByName("CODIGOPRODUTO").AsInteger());
    EXPECT_EQ(produtos, (std::vector<int64_t>{2, 4, 6}));
}

TEST_P(BaseEFDBanco, EstruturaCodigoAjustePelaDataFinal) {
    Painel("1", "1", "01/03/2024", "31/03/2024");
    modulo_->Executar();
    EXPECT_FALSE(modulo_->UtilizaEstruturaCodigoAjuste()); // no configuration

    auto m2 = NovoModulo(sessao_.S());
    fixture_->Linha(
        "CFGCODAJUSTEICMS",
        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", Data(1, 1, 2023)}, {"UTILIZAESTRUTURA", 1}});
    fixture_->Linha(
        "CFGCODAJUSTEICMS",
        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"DATAINICIAL", Data(1, 4, 2024)}, {"UTILIZAESTRUTURA", 0}});
    auto& p = m2->PowerParam();
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pDataInicial").SetValue("01/03/2024");
    p.Param("pDataFinal").SetValue("31/03/2024");
    m2->Executar();
    EXPECT_TRUE(m2->UtilizaEstruturaCodigoAjuste());
    EXPECT_EQ(m2->RetornaControleEstruturaCodigoAjuste().get(), m2->RetornaControleEstruturaCodigoAjuste().get());
    EXPECT_FALSE(m2->UtilizaSubApuracao());
}

INSTANTIATE_TEST_SUITE_P(Drivers, BaseEFDBanco, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
