// Numbered transactions on both drivers: what each one sees, where statements go, savepoints.
#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/TSavepoint.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

class DbTransacao : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        Conn().Executar("CREATE TABLE T (A INTEGER NOT NULL, PRIMARY KEY (A))");
    }
    static int64_t Linhas(TnSQLConnection& c) {
        auto cur = c.Abrir("select count(*) from T");
        cur->Proximo();
        return cur->Valor(0).AsInteger();
    }
    void Inserir(int a) { Conn().Executar("INSERT INTO T (A) VALUES (:pA)", {a}); }
};

TEST_P(DbTransacao, LeituraNaoVeEscritaPendenteAteReiniciar) {
    auto& c = Conn();
    Inserir(1);
    c.StartTransaction(1);
    Inserir(2);
    EXPECT_EQ(Linhas(c), 2) << "the read-write transaction sees its own writes";

    c.StartTransactionRO(1);
    EXPECT_EQ(Linhas(c), 1) << "a read-only transaction does not see uncommitted writes";
    Inserir(3); // writes go to the read-write transaction while the read-only one is open
    c.Commit(1);
    EXPECT_EQ(Linhas(c), 1) << "the read-only snapshot stays as it was";
    c.CommitRO(1);

    c.StartTransactionRO(1);
    EXPECT_EQ(Linhas(c), 3) << "a new read-only transaction sees what was committed";
    c.CommitRO(1);
}

TEST_P(DbTransacao, OutraEstacaoSoVeDepoisDoCommit) {
    auto outra = AbrirConexao(Url());
    Inserir(1); // autocommit: visible at once
    EXPECT_EQ(Linhas(*outra), 1);
    Conn().StartTransaction(1);
    Inserir(2);
    EXPECT_EQ(Linhas(*outra), 1);
    Conn().Commit(1);
    EXPECT_EQ(Linhas(*outra), 2);
    Conn().StartTransaction(1);
    Inserir(3);
    Conn().RollBack(1);
    EXPECT_EQ(Linhas(*outra), 2);
    EXPECT_EQ(Linhas(Conn()), 2);
}

TEST_P(DbTransacao, EstadosDasTransacoes) {
    auto& c = Conn();
    // ending a transaction that is not open does nothing
    EXPECT_NO_THROW(c.Commit(1));
    EXPECT_NO_THROW(c.RollBack(1));
    EXPECT_NO_THROW(c.CommitRO(1));
    EXPECT_NO_THROW(c.RollBackRO(2));

    c.StartTransaction(1);
    EXPECT_TRUE(c.InTransaction(1));
    EXPECT_THROW(c.StartTransaction(1), EDatabaseError);
    EXPECT_TRUE(c.InTransaction(1));

    // read-only starts nest: the transaction ends with the commit matching the first start
    c.StartTransactionRO(1);
    c.StartTransactionRO(1);
    c.CommitRO(1);
    EXPECT_TRUE(c.InTransactionRO(1));
    c.RollBackRO(1);
    EXPECT_FALSE(c.InTransactionRO(1));

    c.StartTransactionRO(1);
    Inserir(1);
    c.CommitAll();
    EXPECT_FALSE(c.InTransaction(1));
    EXPECT_FALSE(c.InTransactionRO(1));
    EXPECT_EQ(Linhas(*AbrirConexao(Url())), 1) << "CommitAll committed the write";
}

TEST_P(DbTransacao, EscritaComLeituraAbertaVaiParaAutocommit) {
    // with only a read-only transaction open, changes run in autocommit on the main connection (the read-only
    // connection would refuse them) and stay committed whatever happens to the read-only one
    auto& c = Conn();
    c.StartTransactionRO(1);
    Inserir(1);
    c.ExecuteDirect("INSERT INTO T (A) VALUES (2)");
    c.RollBackRO(1);
    EXPECT_EQ(Linhas(*AbrirConexao(Url())), 2);
}

TEST_P(DbTransacao, SavepointDesfazSoOTrechoComFalha) {
    auto& c = Conn();
    EXPECT_THROW(TSavepoint semTransacao(c), EDatabaseError);

    c.StartTransaction(1);
    Inserir(1);
    {
        TSavepoint sp(c);
        Inserir(2);
        EXPECT_THROW(Inserir(1), EDatabaseError); // duplicate key: PostgreSQL now refuses the transaction
    } // rolled back to the savepoint: row 2 goes, the transaction works again
    {
        TSavepoint sp(c);
        Inserir(3);
        sp.Release();
    }
    {
        TSavepoint fora(c);
        Inserir(4);
        {
            TSavepoint dentro(c);
            Inserir(5);
            dentro.Release();
        }
        fora.RollBack(); // undoes 4 and the released 5 inside it
        Inserir(6);
    }
    c.Commit(1);
    auto cur = AbrirConexao(Url())->Abrir("select A from T order by A");
    std::vector<int64_t> v;
    while (cur->Proximo())
        v.push_back(cur->Valor(0).AsInteger());
    EXPECT_EQ(v, (std::vector<int64_t>{1, 3, 6}));
}

// A commit never reports success with the writes lost. PostgreSQL aborts the transaction at a read that fails after
// it was opened, even on rows nobody read: its commit fails and nothing of it stays. SQLite fails the read alone,
// and only when its failing row is read.
TEST_P(DbTransacao, UmaLeituraQueFalhaNaoDeixaOCommitPerderAEscritaCalado) {
    auto& c = Conn();
    teste::CriarTabelaFalhaNaSegundaLinha(c);
    for (bool lerAteAFalha : {false, true}) {
        SCOPED_TRACE(lerAteAFalha);
        c.StartTransaction(1);
        Inserir(1);
        {
            auto cur = c.Abrir(teste::ConsultaFalhaNaSegundaLinha);
            ASSERT_TRUE(cur->Proximo());
            if (lerAteAFalha) {
                EXPECT_THROW(cur->Proximo(), EDatabaseError);
            }
        }
        bool confirmou = true;
        try {
            c.Commit(1);
        } catch (const EDatabaseError&) {
            confirmou = false;
        }
        EXPECT_FALSE(c.InTransaction(1));
        EXPECT_EQ(Linhas(c), confirmou ? 1 : 0);
        EXPECT_EQ(confirmou, !EhPG());
        c.Executar("DELETE FROM T");
    }
}

TEST_P(DbTransacao, TransacaoFechadaAoDestruirAConexao) {
    {
        auto c = AbrirConexao(Url());
        c->StartTransaction(1);
        c->Executar("INSERT INTO T (A) VALUES (1)");
        c->StartTransactionRO(1);
    }
    EXPECT_EQ(Linhas(Conn()), 0) << "an uncommitted transaction is rolled back";
    Inserir(1); // and it left no lock behind
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbTransacao, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
