// Transactions held for a scope: committed when confirmed, rolled back by any other way out.
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/db/TTransacaoEscopo.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

class DbTransacaoEscopo : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        Conn().Executar("CREATE TABLE T (A INTEGER NOT NULL, PRIMARY KEY (A))");
    }
    int64_t Linhas() {
        auto cur = Conn().Abrir("select count(*) from T");
        cur->Proximo();
        return cur->Valor(0).AsInteger();
    }
    void Inserir(int a) { Conn().Executar("INSERT INTO T (A) VALUES (:pA)", {a}); }
};

TEST_P(DbTransacaoEscopo, EscritaConfirmadaFicaEInterrompidaSeDesfaz) {
    {
        TTransacaoEscrita t(Conn());
        EXPECT_TRUE(Conn().InTransaction(1));
        Inserir(1);
        t.Confirmar();
        EXPECT_FALSE(Conn().InTransaction(1));
    }
    EXPECT_EQ(Linhas(), 1);

    EXPECT_THROW(
        {
            TTransacaoEscrita t(Conn());
            Inserir(2);
            throw std::runtime_error("falha no meio");
        },
        std::runtime_error);
    EXPECT_FALSE(Conn().InTransaction(1));
    EXPECT_EQ(Linhas(), 1) << "the write of the interrupted scope is rolled back";

    {
        TTransacaoEscrita t(Conn());
        Inserir(3);
        t.Desfazer();
        t.Confirmar(); // after Desfazer nothing is left to commit
    }
    EXPECT_EQ(Linhas(), 1);
}

TEST_P(DbTransacaoEscopo, SegundaEscritaNoMesmoNumeroFalhaSemDesfazerAPrimeira) {
    TTransacaoEscrita t(Conn());
    Inserir(1);
    EXPECT_THROW(TTransacaoEscrita{Conn()}, EDatabaseError);
    EXPECT_TRUE(Conn().InTransaction(1)) << "the guard that failed to start must not end the open transaction";
    t.Confirmar();
    EXPECT_EQ(Linhas(), 1);
}

TEST_P(DbTransacaoEscopo, LeiturasAninhadasTerminamNaDeFora) {
    Inserir(1);
    {
        TTransacaoLeitura fora(Conn());
        {
            TTransacaoLeitura dentro(Conn());
            EXPECT_TRUE(Conn().InTransactionRO(1));
            dentro.Confirmar();
        }
        EXPECT_TRUE(Conn().InTransactionRO(1)) << "the inner guard only counts";
        // fora ends without Confirmar: rolled back, and closed.
    }
    EXPECT_FALSE(Conn().InTransactionRO(1));

    EXPECT_THROW(
        {
            TTransacaoLeitura t(Conn());
            EXPECT_EQ(Linhas(), 1);
            throw std::runtime_error("falha na leitura");
        },
        std::runtime_error);
    EXPECT_FALSE(Conn().InTransactionRO(1));
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbTransacaoEscopo, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
