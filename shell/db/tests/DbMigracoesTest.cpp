// The migrations runner on both drivers.
#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Drivers, DbMigracoes, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
