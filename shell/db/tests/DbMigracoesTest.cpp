// The migrations runner on both drivers.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

class DbMigracoes : public teste::DbTeste {
protected:
    bool TemTabela(const std::string& tabela) {
        try {
            auto cur = Conn().Abrir("select count(*) from " + tabela);
            return true;
        } catch (const EDatabaseError&) {
            return false;
        }
    }
    int64_t Contar(const std::string& sql) {
        auto cur = Conn().Abrir(sql);
        cur->Proximo();
        return cur->Valor(0).AsInteger();
    }
};

const std::vector<Migracao> Lista = {
    {"0001_base", "CREATE TABLE EMPRESA (CODIGOEMPRESA INTEGER NOT NULL, NOMEEMPRESA VARCHAR(60), "
                  "PRIMARY KEY (CODIGOEMPRESA));\n"
                  "-- a comment; with a semicolon\n"
                  "INSERT INTO EMPRESA VALUES (1, 'Alfa; Beta'' Ltda');\n"
                  "CREATE INDEX IDX_EMPRESA_NOME ON EMPRESA (NOMEEMPRESA);\n"},
    {"0002_valores", "CREATE TABLE SALDO (CODIGOEMPRESA INTEGER NOT NULL, DATA DATE NOT NULL, VALOR NUMERIC(15,2), "
                     "HORA TIMESTAMP, PRIMARY KEY (CODIGOEMPRESA, DATA)); INSERT INTO SALDO VALUES (1, '2024-01-31', "
                     "10.25, '2024-01-31 10:20:30')"},
};

TEST_P(DbMigracoes, AplicadasUmaVezSo) {
    EXPECT_EQ(AplicarMigracoes(Conn(), Lista), (std::vector<std::string>{"0001_base", "0002_valores"}));
    EXPECT_EQ(PegarValorCampo(Conn(), "EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 1"), Variant("Alfa; Beta' Ltda"));
    EXPECT_EQ(PegarValorCampo(Conn(), "SALDO", "VALOR", "").AsDecimal(), Decimal::FromString("10.25"));

    EXPECT_TRUE(AplicarMigracoes(Conn(), Lista).empty());
    EXPECT_EQ(Contar("select count(*) from EMPRESA"), 1) << "the seed row was not inserted twice";
    EXPECT_EQ(Contar("select count(*) from KDOXMIGRACAO"), 2);

    // a new migration later in the list is the only one applied
    auto mais = Lista;
    mais.push_back({"0003_mais", "CREATE TABLE OUTRA (A INTEGER)"});
    EXPECT_EQ(AplicarMigracoes(*AbrirConexao(Url()), mais), (std::vector<std::string>{"0003_mais"}));
}

TEST_P(DbMigracoes, FalhaDesfazAMigracaoInteiraEParaAli) {
    std::vector<Migracao> lista = {
        Lista[0],
        {"0002_quebrada", "CREATE TABLE METADE (A INTEGER); INSERT INTO TABELA_INEXISTENTE VALUES (1)"},
        {"0003_depois", "CREATE TABLE DEPOIS (A INTEGER)"},
    };
    try {
        AplicarMigracoes(Conn(), lista);
        FAIL() << "a failing migration must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("0002_quebrada"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Conn().InTransaction(1));
    EXPECT_TRUE(TemTabela("EMPRESA")) << "the migration before the failure stays";
    EXPECT_FALSE(TemTabela("METADE")) << "the failing migration is undone as a whole";
    EXPECT_FALSE(TemTabela("DEPOIS")) << "nothing after the failure runs";

    lista[1].sql = "CREATE TABLE METADE (A INTEGER)";
    EXPECT_EQ(AplicarMigracoes(Conn(), lista), (std::vector<std::string>{"0002_quebrada", "0003_depois"}));
}

TEST_P(DbMigracoes, TransacaoAbertaImpede) {
    Conn().StartTransaction(1);
    EXPECT_THROW(AplicarMigracoes(Conn(), Lista), EDatabaseError);
    Conn().RollBack(1);
}

// A database that records a migration the list does not hold was converted by a newer build: converting or
// checking it is refused with the version it is at, and nothing is applied to it.
TEST_P(DbMigracoes, UmBancoDeVersaoMaisNovaEhRecusado) {
    EXPECT_NO_THROW(ConferirVersaoDoBanco(Conn(), Lista)) << "nothing converted yet";
    auto mais = Lista;
    mais.push_back({"0003_mais", "CREATE TABLE OUTRA (A INTEGER)"});
    AplicarMigracoes(Conn(), mais);
    EXPECT_NO_THROW(ConferirVersaoDoBanco(Conn(), mais));

    auto antiga = Lista;
    antiga.push_back({"0002_x_nova_nesta", "CREATE TABLE NOVA (A INTEGER)"});
    for (const auto& chamar : std::vector<std::function<void()>>{[&] { ConferirVersaoDoBanco(Conn(), antiga); },
                                                                 [&] { AplicarMigracoes(Conn(), antiga); }}) {
        try {
            chamar();
            FAIL() << "a newer database must be refused";
        } catch (const EDatabaseError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("está na versão 0003_mais"), std::string::npos) << msg;
            EXPECT_NE(msg.find("conhece até 0002_x_nova_nesta"), std::string::npos) << msg;
        }
        EXPECT_FALSE(Conn().InTransaction(1));
    }
    EXPECT_FALSE(TemTabela("NOVA"));
}

// Conversions of one new database running at once each take the lock before reading what is applied: all of them
// succeed and every migration is applied exactly once.
TEST_P(DbMigracoes, ConversoesSimultaneasAplicamCadaMigracaoUmaVez) {
    std::vector<Migracao> lista = Lista;
    for (int i = 3; i <= 12; ++i)
        lista.push_back({"00" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "_t",
                         "CREATE TABLE T" + std::to_string(i) + " (A INTEGER)"});
    constexpr int kConversoes = 4;
    std::vector<std::unique_ptr<TnSQLConnection>> conexoes;
    for (int i = 0; i < kConversoes; ++i)
        conexoes.push_back(AbrirConexao(Url()));
    std::vector<std::vector<std::string>> aplicadas(kConversoes);
    std::vector<std::string> erros(kConversoes);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kConversoes; ++i)
            threads.emplace_back([&, i] {
                try {
                    aplicadas[static_cast<size_t>(i)] = AplicarMigracoes(*conexoes[static_cast<size_t>(i)], lista);
                } catch (const std::exception& e) {
                    erros[static_cast<size_t>(i)] = e.what();
                }
            });
    }
    std::multiset<std::string> todas;
    for (int i = 0; i < kConversoes; ++i) {
        EXPECT_EQ(erros[static_cast<size_t>(i)], "");
        todas.insert(aplicadas[static_cast<size_t>(i)].begin(), aplicadas[static_cast<size_t>(i)].end());
    }
    std::multiset<std::string> esperadas;
    for (const auto& m : lista)
        esperadas.insert(m.nome);
    EXPECT_EQ(todas, esperadas);
    EXPECT_EQ(Contar("select count(*) from KDOXMIGRACAO"), static_cast<int64_t>(lista.size()));
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbMigracoes, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
