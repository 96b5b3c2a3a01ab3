// The read snapshot of a run, on both drivers: what another connection commits meanwhile is seen by none of the
// run's reads, whatever transaction they are in, until the snapshot ends.
#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

class DbLeituraExecucao : public teste::DbTeste {
protected:
    void SetUp() override {
        teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        Conn().ExecuteDirect("CREATE TABLE T (A INTEGER)");
        Conn().Executar("INSERT INTO T (A) VALUES (1)");
        outra_ = AbrirConexao(Url());
    }
    void TearDown() override {
        outra_.reset();
        teste::DbTeste::TearDown();
    }
    int64_t Contar() {
        auto cur = Conn().Abrir("SELECT COUNT(*) FROM T");
        return cur->Proximo() ? cur->Valor(0).AsInteger() : -1;
    }
    // Another workstation commits a row.
    void OutraGrava() { outra_->Executar("INSERT INTO T (A) VALUES (2)"); }

    std::unique_ptr<TnSQLConnection> outra_;
};

TEST_P(DbLeituraExecucao, OtherCommitsAreNotSeenUntilTheSnapshotEnds) {
    Conn().IniciarLeituraDaExecucao();
    OutraGrava();
    EXPECT_EQ(Contar(), 1) << "outside every transaction";
    // The units of work of the run: each read-only transaction, whatever its number, reads the same snapshot.
    for (int n : {1, 2, 1}) {
        SCOPED_TRACE(n);
        Conn().StartTransactionRO(n);
        Conn().StartTransactionRO(n); // nested starts only count
        EXPECT_EQ(Contar(), 1);
        Conn().CommitRO(n);
        EXPECT_TRUE(Conn().InTransactionRO(n));
        OutraGrava();
        EXPECT_EQ(Contar(), 1);
        Conn().RollBackRO(n);
        EXPECT_FALSE(Conn().InTransactionRO(n));
    }
    EXPECT_EQ(Contar(), 1);
    Conn().TerminarLeituraDaExecucao();
    EXPECT_FALSE(Conn().EmLeituraDaExecucao());
    EXPECT_EQ(Contar(), 5);

    // A second run on the same connection takes a new snapshot.
    Conn().IniciarLeituraDaExecucao();
    Conn().StartTransactionRO(1);
    EXPECT_EQ(Contar(), 5);
    OutraGrava();
    EXPECT_EQ(Contar(), 5);
    Conn().TerminarLeituraDaExecucao();
    EXPECT_FALSE(Conn().InTransactionRO(1)) << "ending the snapshot ends the transactions still open in it";
    EXPECT_EQ(Contar(), 6);
}

TEST_P(DbLeituraExecucao, StartsNestAndOnlyTheOuterEndEndsIt) {
    Conn().IniciarLeituraDaExecucao();
    Conn().IniciarLeituraDaExecucao();
    OutraGrava();
    Conn().TerminarLeituraDaExecucao();
    EXPECT_TRUE(Conn().EmLeituraDaExecucao());
    EXPECT_EQ(Contar(), 1);
    Conn().TerminarLeituraDaExecucao();
    EXPECT_EQ(Contar(), 2);
    EXPECT_NO_THROW(Conn().TerminarLeituraDaExecucao()) << "an end without a start does nothing";
    EXPECT_FALSE(Conn().EmLeituraDaExecucao());
}

// The run's own writes go through its read-write transactions, which read what they wrote; the snapshot never
// holds up their commit, on either driver.
TEST_P(DbLeituraExecucao, TheRunsOwnWritesAreReadInTheirTransaction) {
    {
        TLeituraDaExecucao leitura(&Conn());
        Conn().StartTransaction(1);
        Conn().Executar("INSERT INTO T (A) VALUES (3)");
        EXPECT_EQ(Contar(), 2);
        Conn().Commit(1);
        Conn().StartTransactionRO(1);
        EXPECT_EQ(Contar(), 1) << "read-only reads stay on the snapshot";
        Conn().CommitRO(1);
    }
    EXPECT_FALSE(Conn().EmLeituraDaExecucao());
    EXPECT_EQ(Contar(), 2);
    EXPECT_EQ(outra_->Abrir("SELECT COUNT(*) FROM T")->Proximo(), true);
}

// A file outside WAL mode has no snapshot readers: a held read would block the run's own commit, so the run reads
// as it would without a snapshot, and its writes go through.
TEST_P(DbLeituraExecucao, ARollbackJournalFileIsReadWithoutASnapshot) {
    if (EhPG())
        GTEST_SKIP() << "SQLite's journal modes";
    outra_.reset(); // leaving WAL takes the file alone
    Conn().ExecuteDirect("PRAGMA journal_mode=DELETE");
    TLeituraDaExecucao leitura(&Conn());
    EXPECT_TRUE(Conn().EmLeituraDaExecucao());
    Conn().StartTransaction(1);
    Conn().Executar("INSERT INTO T (A) VALUES (3)");
    Conn().Commit(1);
    EXPECT_EQ(Contar(), 2);
}

// A failed read (PostgreSQL aborts the transaction it runs in) is undone with its unit of work, or alone outside
// every unit: the reads after it go on, on the same snapshot. Units may end in any order.
TEST_P(DbLeituraExecucao, AFailedReadDoesNotSpoilTheSnapshot) {
    TLeituraDaExecucao leitura(&Conn());
    OutraGrava();
    EXPECT_THROW(Conn().Abrir("SELECT * FROM TABELA_INEXISTENTE"), EDatabaseError);
    EXPECT_EQ(Contar(), 1);
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        Conn().StartTransactionRO(1);
        EXPECT_THROW(Conn().Abrir("SELECT * FROM TABELA_INEXISTENTE"), EDatabaseError);
        commit ? Conn().CommitRO(1) : Conn().RollBackRO(1);
        Conn().StartTransactionRO(2);
        EXPECT_EQ(Contar(), 1);
        Conn().CommitRO(2);
    }
    Conn().StartTransactionRO(1);
    Conn().StartTransactionRO(2);
    EXPECT_EQ(Contar(), 1);
    Conn().CommitRO(1);
    EXPECT_EQ(Contar(), 1);
    Conn().RollBackRO(2);
    EXPECT_EQ(Contar(), 1);
}

// A read outside every unit that fails after it was opened (on a later row, or on rows left unread) is undone too:
// the reads and units after it go on, on the same snapshot.
TEST_P(DbLeituraExecucao, AReadFailingOnALaterRowDoesNotSpoilTheSnapshot) {
    teste::CriarTabelaFalhaNaSegundaLinha(Conn());
    TLeituraDaExecucao leitura(&Conn());
    OutraGrava();
    for (bool lerAteAFalha : {true, false}) {
        SCOPED_TRACE(lerAteAFalha);
        {
            auto cur = Conn().Abrir(teste::ConsultaFalhaNaSegundaLinha);
            ASSERT_TRUE(cur->Proximo());
            if (lerAteAFalha) {
                EXPECT_THROW(cur->Proximo(), EDatabaseError);
            }
        }
        EXPECT_EQ(Contar(), 1);
        Conn().StartTransactionRO(1);
        EXPECT_EQ(Contar(), 1);
        Conn().CommitRO(1);
    }
}

// A writing transaction of the run reads what is committed, not the snapshot: a row another workstation changed
// during the run can still be written, and each writing transaction sees what the run's earlier ones committed.
TEST_P(DbLeituraExecucao, WritingTransactionsReadWhatIsCommitted) {
    TLeituraDaExecucao leitura(&Conn());
    EXPECT_EQ(Contar(), 1);
    outra_->Executar("UPDATE T SET A = 10 WHERE A = 1");
    Conn().StartTransaction(1);
    EXPECT_EQ(Conn().Executar("UPDATE T SET A = 20 WHERE A = 10"), 1);
    Conn().Commit(1);
    int64_t esperado = 20;
    for (int n : {1, 2, 1}) {
        SCOPED_TRACE(n);
        Conn().StartTransaction(n);
        EXPECT_EQ(Conn().Executar("UPDATE T SET A = A + 1 WHERE A = :A", {Variant(esperado)}), 1)
            << "the previous writing transaction's commit is seen";
        Conn().Commit(n);
        ++esperado;
    }
    // Another workstation reserving keys in between does not stop the run's own reservation.
    Conn().ExecuteDirect("CREATE TABLE K (NOME VARCHAR(20) PRIMARY KEY, N INTEGER)");
    for (int i = 0; i < 2; ++i) {
        outra_->Executar("INSERT INTO K (NOME, N) VALUES ('X', 1) ON CONFLICT (NOME) DO UPDATE SET N = K.N + 1");
        Conn().StartTransaction(1);
        Conn().Executar("INSERT INTO K (NOME, N) VALUES ('X', 1) ON CONFLICT (NOME) DO UPDATE SET N = K.N + 1");
        auto cur = Conn().Abrir("SELECT N FROM K");
        ASSERT_TRUE(cur->Proximo());
        EXPECT_EQ(cur->Valor(0).AsInteger(), 2 * (i + 1));
        cur.reset();
        Conn().Commit(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbLeituraExecucao, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
