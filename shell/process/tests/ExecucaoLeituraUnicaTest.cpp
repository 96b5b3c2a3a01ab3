// A process run reads one snapshot from its first query to its last, on both drivers.
#include <gtest/gtest.h>

#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

// What the reading process saw, and the connection through which "another workstation" commits during the run.
struct TLeituras {
    TnSQLConnection* outra = nullptr;
    std::vector<int64_t> contagens;
};
// Reads the table the way the generators do: a count in validation, then one unit of work per numbered read-only
// transaction and one outside any; another connection commits a row between the reads.
class TkTesteLeitor : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    TLeituras* leituras = nullptr;

    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        Ler();
    }
    void Executar() override {
        TnDMPowerParam::Executar();
        auto& conn = GetSession().Conexao();
        for (int n : {1, 2}) {
            conn.StartTransactionRO(n);
            Ler();
            conn.CommitRO(n);
        }
        Ler();
    }

private:
    void Ler() {
        auto cur = GetSession().Conexao().Abrir("SELECT COUNT(*) FROM T");
        cur->Proximo();
        leituras->contagens.push_back(cur->Valor(0).AsInteger());
        leituras->outra->Executar("INSERT INTO T (A) VALUES (2)");
    }
};

class ExecucaoLeituraUnica : public teste::DbTeste {};

TEST_P(ExecucaoLeituraUnica, ChangesCommittedDuringTheRunAreNotMixedIn) {
    Conn().ExecuteDirect("CREATE TABLE T (A INTEGER)");
    Conn().Executar("INSERT INTO T (A) VALUES (1)");
    auto outra = AbrirConexao(Url());
    TLeituras leituras;
    leituras.outra = outra.get();

    // A process that writes holds read-write transaction 1 for the whole run: on SQLite that excludes the other
    // workstation's writes, so only PostgreSQL can have them committed meanwhile.
    for (bool naoCriarTrans : EhPG() ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
        SCOPED_TRACE(naoCriarTrans);
        teste::SessaoTeste t;
        t.S().SetConexao(AbrirConexao(Url()));
        nRegisterClass<TkTesteLeitor>(t.registry, "TkTesteLeitor");
        auto p = std::dynamic_pointer_cast<TkTesteLeitor>(t.S().DMs().CriarDM("TkTesteLeitor"));
        ASSERT_TRUE(p);
        p->leituras = &leituras;
        p->SetNaoCriarTrans(naoCriarTrans);
        leituras.contagens.clear();
        auto antes = outra->Abrir("SELECT COUNT(*) FROM T");
        antes->Proximo();
        const int64_t noInicio = antes->Valor(0).AsInteger();
        antes.reset();
        ExecutarProcesso(*p);
        // Every read of the run's units and outside its transactions sees the start; a read inside the
        // read-write transaction (the last one, when the process holds it) reads what is committed, as its writes do.
        const int64_t ultima = naoCriarTrans ? noInicio : noInicio + 3;
        EXPECT_EQ(leituras.contagens, (std::vector<int64_t>{noInicio, noInicio, noInicio, ultima}));
        EXPECT_FALSE(t.S().Conexao().EmLeituraDaExecucao());
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ExecucaoLeituraUnica, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
