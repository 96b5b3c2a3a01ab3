// The block-module base: creation, run and release as template steps, and the registers its table declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMRegistros.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

constexpr TCampoRegistro kX100[] = {
    {"REG", TFieldType::ftString, 4},
    {"CHAVE", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"VL", TFieldType::ftFMTBcd, 0, 15, 2, kTagVazioSeZero},
};
constexpr TCampoRegistro kX990[] = {{"REG", TFieldType::ftString, 4}, {"QTD_LIN", TFieldType::ftInteger}};
const TRegistroModulo kRegistros[] = {{"CdsX100", kX100, "CHAVE"}, {"CdsX990", kX990}};

// Records every hook in the order the base calls it; its own release needs its own member, which a base-class
// destructor could no longer reach.
class TkTesteBloco : public TnDMRegistros {
public:
    static inline std::vector<std::string>* passos = nullptr;
    using TnDMRegistros::TnDMRegistros;

protected:
    std::span<const TRegistroModulo> TabelaRegistros() const override { return kRegistros; }
    void DeclararPainel(TnpqPowerParam& p) override {
        passos->push_back("painel");
        p.Add({.alias = "pX"});
    }
    void AoCriar() override {
        // The table's registers exist when the module binds them.
        x100_ = Registro("CdsX100");
        passos->push_back(x100_ ? "criar com X100" : "criar sem X100");
    }
    void AntesDeExecutar() override { passos->push_back("antes"); }
    void ExecutarModulo() override {
        passos->push_back("executar");
        x100_->AppendRecord({Variant("X100"), Variant(1), Variant(0)});
        if (GetSession().TemConexao()) {
            consulta = ExecutarSQLCache("select 1 as X");
            passos->push_back(EstaNoCache(consulta.get()) ? "consulta no cache" : "consulta fora do cache");
            if (falhar)
                throw Exception("falha no bloco");
        }
    }
    void AoLiberar() override { passos->push_back("liberar " + std::to_string(SomaRegistro(x100_.get()))); }

public:
    std::shared_ptr<TnClientDataSet> consulta;
    bool falhar = false;

private:
    std::shared_ptr<TnClientDataSet> x100_;
};

class ModuloRegistros : public ::testing::Test {
protected:
    void SetUp() override {
        TkTesteBloco::passos = &passos;
        nRegisterClass<TkTesteBloco>(t.registry, "TkTesteBloco");
    }
    void TearDown() override {
        t.session.reset();
        TkTesteBloco::passos = nullptr;
    }
    std::vector<std::string> passos;
    teste::SessaoTeste t;
};

TEST_F(ModuloRegistros, CriacaoExecucaoELiberacaoSaoPassosDaBase) {
    auto dm = std::dynamic_pointer_cast<TkTesteBloco>(t.S().DMs().CriarDM("TkTesteBloco"));
    ASSERT_TRUE(dm);
    EXPECT_EQ(passos, (std::vector<std::string>{"painel", "criar com X100"}));
    EXPECT_NO_THROW(dm->PowerParam().Param("pX"));

    // The table's registers: published, open and empty, with their index and Tags.
    ASSERT_EQ(dm->Registros().size(), 2u);
    auto x100 = dm->FindComponentAs<TnClientDataSet>("cdsx100");
    ASSERT_TRUE(x100);
    EXPECT_TRUE(x100->Active());
    EXPECT_EQ(x100->IndexFieldNames(), "CHAVE");
    EXPECT_EQ(x100->FieldByName("VL").Tag(), kTagVazioSeZero);

    dm->Executar();
    EXPECT_EQ(passos, (std::vector<std::string>{"painel", "criar com X100", "antes", "executar"}));

    // Letting the module go runs its own release while the object is whole (its register still counts its row),
    // then the base closes the registers; a second release does nothing.
    t.S().DMs().DestruirDM("TkTesteBloco");
    EXPECT_EQ(passos.back(), "liberar 1");
    EXPECT_FALSE(x100->Active());
    dm->DataModuleDestroy();
    EXPECT_EQ(std::count(passos.begin(), passos.end(), "liberar 1"), 1);
}

TEST_F(ModuloRegistros, DeclararDeNovoReconstroiOMesmoObjeto) {
    auto dm = std::dynamic_pointer_cast<TkTesteBloco>(t.S().DMs().CriarDM("TkTesteBloco"));
    ASSERT_TRUE(dm);
    auto antes = dm->Registro("CdsX990");
    antes->AppendRecord({Variant("X990"), Variant(2)});
    auto depois = dm->DeclararRegistro("CdsX990", kX100, "CHAVE");
    EXPECT_EQ(antes.get(), depois.get());
    EXPECT_EQ(depois->RecordCount(), 0);
    EXPECT_EQ(depois->FieldCount(), 3);
    EXPECT_EQ(dm->Registros().size(), 2u);
    EXPECT_THROW(dm->DeclararRegistro("CdsVazio", std::span<const TCampoRegistro>()), Exception);
}

// A block's queries are released when its run ends, also when it fails; a dataset the module still holds lives on.
TEST_F(ModuloRegistros, ConsultasDoBlocoSaoLiberadasAoFimDaExecucao) {
    t.S().SetConexao(AbrirConexao("sqlite::memory:"));
    for (bool falhar : {false, true}) {
        SCOPED_TRACE(falhar);
        t.S().DMs().DestruirDM("TkTesteBloco");
        auto dm = std::dynamic_pointer_cast<TkTesteBloco>(t.S().DMs().CriarDM("TkTesteBloco"));
        ASSERT_TRUE(dm);
        dm->falhar = falhar;
        if (falhar)
            EXPECT_THROW(dm->Executar(), Exception);
        else
            dm->Executar();
        EXPECT_EQ(passos.back(), "consulta no cache");
        ASSERT_TRUE(dm->consulta);
        EXPECT_FALSE(dm->EstaNoCache(dm->consulta.get()));
        EXPECT_EQ(dm->consulta->FieldByName("X").AsInteger(), 1);
    }
}

// A copied register keeps the rows it already holds, hidden ones included: the query's rows come after them.
TEST_F(ModuloRegistros, CopiarRegistroMantemAsLinhasOcultas) {
    t.S().SetConexao(AbrirConexao("sqlite::memory:"));
    auto dm = std::dynamic_pointer_cast<TkTesteBloco>(t.S().DMs().CriarDM("TkTesteBloco"));
    ASSERT_TRUE(dm);
    const TRegistroModulo copiado = {"CdsX200", kX100, "CHAVE", "select 2 as CHAVE, 5.5 as VL"};
    const std::pair<const char*, std::function<void(TnClientDataSet&)>> ocultar[] = {
        {"nada", [](TnClientDataSet&) {}},
        {"filtro",
         [](TnClientDataSet& ds) {
             ds.SetFilter("CHAVE = 9");
             ds.SetFiltered(true);
         }},
        {"intervalo", [](TnClientDataSet& ds) { ds.SetRange({Variant(9)}, {Variant(9)}); }},
    };
    for (const auto& [nome, oculta] : ocultar) {
        SCOPED_TRACE(nome);
        auto x200 = dm->DeclararRegistro(copiado.componente, copiado.campos, copiado.indice);
        x200->AppendRecord({Variant("X200"), Variant(1), Variant(0)});
        oculta(*x200);
        dm->CopiarRegistro(copiado, {});
        x200->SetFiltered(false);
        x200->CancelRange();
        EXPECT_EQ(x200->RecordCount(), 2);
        x200->First();
        EXPECT_EQ(x200->FieldByName("CHAVE").AsInteger(), 1);
    }
}

constexpr TCampoRegistro kY200[] = {
    {"REG", TFieldType::ftString, 4},  {"COD", TFieldType::ftInteger},         {"DESCR", TFieldType::ftString, 5},
    {"QTD", TFieldType::ftString, 10}, {"VL", TFieldType::ftFMTBcd, 0, 15, 2},
};
const TRegistroModulo kRegistrosCopia[] = {
    {"CdsY200", kY200, "", "select COD, DESCR, QTD, VL from ITENS where COD > :pMin order by COD"},
};

// Copies its register from the query twice: into the empty register, then onto the rows already there.
class TkCopiaBloco : public TnDMRegistros {
public:
    using TnDMRegistros::TnDMRegistros;
    std::shared_ptr<TnClientDataSet> y200;

protected:
    std::span<const TRegistroModulo> TabelaRegistros() const override { return kRegistrosCopia; }
    void AoCriar() override { y200 = Registro("CdsY200"); }
    void ExecutarModulo() override {
        CopiarRegistro(kRegistrosCopia[0], {0});
        CopiarRegistro(kRegistrosCopia[0], {2});
    }
};

// A register copied from a query takes each column by its field's name, the register code in REG, numbers in a
// text field as the file writes them (decimal comma, only the decimals they have), empty texts as null and texts
// cut to the field's size; a second copy adds its rows after those already there.
TEST_F(ModuloRegistros, RegistroCopiadoDaConsulta) {
    t.S().SetConexao(AbrirConexao("sqlite::memory:"));
    auto& c = t.S().Conexao();
    c.Executar("CREATE TABLE ITENS (COD INTEGER, DESCR VARCHAR(20), QTD NUMERIC(15,3), VL NUMERIC(15,2))");
    c.Executar("INSERT INTO ITENS VALUES (1, 'parafuso', 5.5, 10.5), (2, '', 1234, NULL), (3, 'ação', 0.125, 7)");
    nRegisterClass<TkCopiaBloco>(t.registry, "TkCopiaBloco");
    auto dm = std::dynamic_pointer_cast<TkCopiaBloco>(t.S().DMs().CriarDM("TkCopiaBloco"));
    ASSERT_TRUE(dm);
    dm->Executar();
    std::string linhas;
    for (dm->y200->First(); !dm->y200->Eof(); dm->y200->Next()) {
        for (int i = 0; i < dm->y200->FieldCount(); ++i) {
            const TField& f = dm->y200->Fields(i);
            linhas += (i ? "|" : "") + (f.IsNull() ? std::string("null") : f.AsString());
        }
        linhas += "\n";
    }
    EXPECT_EQ(linhas, "Y200|1|paraf|5,5|10,5\n"
                      "Y200|2|null|1234|null\n"
                      "Y200|3|ação|0,125|7\n"
                      "Y200|3|ação|0,125|7\n");
}

} // namespace
} // namespace ks
