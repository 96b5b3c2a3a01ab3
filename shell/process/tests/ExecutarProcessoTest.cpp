#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

// Test tables get the process id in their name: test programs run in parallel on one PostgreSQL database.
std::string Tabela() {
    return "KDOX_T_EXECPROC_" + std::to_string(getpid());
}

// Writes one row, then fails when asked to.
class TkTesteGravador : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    void DataModuleCreate() override {
        PowerParam().Add({.alias = "pFalhar", .dicionario = "DICSIMNAO", .padrao = "0"});
        PowerParam().Add({.alias = "pObrigatorio", .padrao = "x", .obrigatorio = true});
    }
    void Executar() override {
        TnDMPowerParam::Executar();
        GetSession().Conexao().Executar("INSERT INTO " + Tabela() + " (X) VALUES (:pX)", {Variant(1)});
        if (PowerParam().Param("pFalhar").AsInteger() == 1)
            throw Exception("falha pedida");
    }
};

class ProcessTransaction : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string url;
        if (std::string_view(GetParam()) == "sqlite") {
            url = "sqlite:" + (t.pasta.Path() / "t.db").string();
        } else {
            const char* pg = std::getenv("KDOX_TEST_PG");
            if (!pg || !*pg)
                GTEST_SKIP() << "KDOX_TEST_PG not set";
            url = pg;
        }
        t.S().SetConexao(AbrirConexao(url));
        Con().ExecuteDirect("CREATE TABLE " + Tabela() + " (X INTEGER)");
        nRegisterClass<TkTesteGravador>(t.registry, "TkTesteGravador");
    }
    void TearDown() override {
        if (t.S().TemConexao()) {
            Con().RollBack(1);
            Con().ExecuteDirect("DROP TABLE " + Tabela());
        }
    }
    TnSQLConnection& Con() { return t.S().Conexao(); }
    int64_t Linhas() {
        auto c = Con().Abrir("SELECT COUNT(*) FROM " + Tabela());
        c->Proximo();
        return c->Valor(0).AsInteger();
    }
    std::shared_ptr<TnDMPowerParam> Processo(bool falhar, bool naoCriarTrans) {
        t.S().DMs().DestruirDM("TkTesteGravador");
        auto p = std::dynamic_pointer_cast<TnDMPowerParam>(t.S().DMs().CriarDM("TkTesteGravador"));
        p->PowerParam().Param("pFalhar").SetValue(falhar ? "Sim" : "Não");
        p->SetNaoCriarTrans(naoCriarTrans);
        return p;
    }
    teste::SessaoTeste t;
};

TEST_P(ProcessTransaction, RunIsCommittedOrRolledBackAsAWhole) {
    struct Caso {
        bool falhar, naoCriarTrans;
        int64_t linhasDepois;
    };
    const Caso casos[] = {
        {false, false, 1}, // committed
        {true, false, 1},  // rolled back: the row written before the failure is gone
        {true, true, 2},   // no transaction: the row stays although the run failed
        {false, true, 3},
    };
    for (const auto& c : casos) {
        auto p = Processo(c.falhar, c.naoCriarTrans);
        if (c.falhar)
            EXPECT_THROW(ExecutarProcesso(*p), Exception);
        else
            EXPECT_NO_THROW(ExecutarProcesso(*p));
        EXPECT_FALSE(Con().InTransaction(1));
        EXPECT_EQ(Linhas(), c.linhasDepois) << c.falhar << c.naoCriarTrans;
    }
}

TEST_P(ProcessTransaction, ARunInsideAnOpenTransactionLeavesItToTheCaller) {
    Con().StartTransaction(1);
    ExecutarProcesso(*Processo(false, false));
    EXPECT_TRUE(Con().InTransaction(1));
    Con().RollBack(1);
    EXPECT_EQ(Linhas(), 0);
}

TEST_P(ProcessTransaction, InvalidPanelStopsBeforeAnyWrite) {
    auto p = Processo(false, false);
    p->PowerParam().Param("pObrigatorio").SetValue("");
    EXPECT_THROW(ExecutarProcesso(*p), EnParam);
    EXPECT_EQ(Linhas(), 0);
}

INSTANTIATE_TEST_SUITE_P(Process, ProcessTransaction, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace ks
