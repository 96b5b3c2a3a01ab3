// SQL that must mean the same on every driver: the same field types and the same values, whatever the database.
#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

class DbConformidade : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        auto& c = Conn();
        c.Executar("CREATE TABLE CONF (ID INTEGER NOT NULL, BASE NUMERIC(15,2), ALIQ NUMERIC(7,2), "
                   "QTD NUMERIC(15,6), N INTEGER, D DATE, NOME VARCHAR(40), PRIMARY KEY (ID))");
        const struct {
            int id;
            const char *base, *aliq, *qtd;
            int n, mes;
            const char* nome;
        } linhas[] = {
            {1, "150.00", "7.00", "3", 3, 3, "Bruno"},
            {2, "1.00", "12.00", "0.5", 4, 12, "Álvaro"},
            {3, "2.50", "0", "1.25", 5, 1, "alvaro"},
            {4, "0.01", "0", "0", 0, 2, "ação"},
        };
        for (const auto& l : linhas)
            c.Executar("INSERT INTO CONF VALUES (:pId, :pBase, :pAliq, :pQtd, :pN, :pD, :pNome)",
                       {l.id, Decimal::FromString(l.base), Decimal::FromString(l.aliq), Decimal::FromString(l.qtd), l.n,
                        TDateTime::EncodeDate(2024, l.mes, 15), l.nome});
    }

    // The first row's field R as "type value": decimals with their scale's digits, dates ISO.
    std::string Primeiro(const std::string& sql, const std::vector<Variant>& params = {}) {
        auto ds = ExecutarSQL(Conn(), sql, params);
        const TField& f = ds->FieldByName("R");
        std::string tipo = FieldTypeName(f.DataType());
        if (f.DataType() == TFieldType::ftFMTBcd)
            tipo += "(" + std::to_string(f.Scale()) + ")";
        if (ds->Eof())
            return tipo + " sem linhas";
        const Variant v = f.Value();
        if (v.IsNull())
            return tipo + " null";
        switch (v.Type()) {
        case VarType::Decimal:
            return tipo + " " + v.AsDecimal().ToPlainString();
        case VarType::DateTime:
            return tipo + " " + v.AsDateTime().ToISO();
        default:
            return tipo + " " + v.AsString();
        }
    }
};

TEST_P(DbConformidade, ContasTiposEParametros) {
    const TDateTime data = TDateTime::EncodeDate(2024, 3, 15);
    const struct {
        const char* sql;
        std::vector<Variant> params;
        const char* esperado;
    } casos[] = {
        // decimal columns compute as decimals, whole amounts included
        {"select BASE * ALIQ / 100 as R from CONF where ID = 1", {}, "ftFMTBcd(8) 10.50000000"},
        {"select BASE / 3 as R from CONF where ID = 2", {}, "ftFMTBcd(8) 0.33333333"},
        {"select BASE * 2 as R from CONF where ID = 1", {}, "ftFMTBcd(8) 300.00000000"},
        {"select BASE + ALIQ as R from CONF where ID = 1", {}, "ftFMTBcd(8) 157.00000000"},
        {"select QTD * BASE as R from CONF where ID = 3", {}, "ftFMTBcd(8) 3.12500000"},
        {"select BASE as R from CONF where ID = 1", {}, "ftFMTBcd(2) 150.00"},
        {"select QTD as R from CONF where ID = 2", {}, "ftFMTBcd(6) 0.500000"},
        // integers stay integers, their division included
        {"select N / 2 as R from CONF where ID = 1", {}, "ftLargeint 1"},
        {"select N * 2 as R from CONF where ID = 1", {}, "ftLargeint 6"},
        // aggregates: the type of the expression, never of the values
        {"select SUM(BASE) as R from CONF where ID = 1", {}, "ftFMTBcd(8) 150.00000000"},
        {"select SUM(BASE) as R from CONF", {}, "ftFMTBcd(8) 153.51000000"},
        {"select AVG(BASE) as R from CONF", {}, "ftFMTBcd(8) 38.37750000"},
        {"select AVG(BASE) as R from CONF where ID <= 3", {}, "ftFMTBcd(8) 51.16666667"},
        {"select AVG(N) as R from CONF", {}, "ftFMTBcd(8) 3.00000000"},
        {"select MAX(BASE) as R from CONF", {}, "ftFMTBcd(8) 150.00000000"},
        {"select COUNT(*) as R from CONF", {}, "ftLargeint 4"},
        {"select SUM(N) as R from CONF", {}, "ftLargeint 12"},
        {"select COUNT(*) as R from CONF where ID > 10", {}, "ftLargeint 0"},
        // decimal parameters stay exact
        {"select BASE * :pFator as R from CONF where ID = 1", {Decimal::FromString("0.1")}, "ftFMTBcd(8) 15.00000000"},
        {"select COUNT(*) as R from CONF where BASE = :pV", {Decimal::FromString("2.50")}, "ftLargeint 1"},
        {"select COUNT(*) as R from CONF where BASE = :pV", {Currency::FromString("150")}, "ftLargeint 1"},
        {"select COUNT(*) as R from CONF where BASE > :pV", {Decimal::FromString("1.005")}, "ftLargeint 2"},
        // null parameters: typed by their place, or as text where the place says nothing
        {"select COUNT(*) as R from CONF where :pId is null or ID = :pId", {Null}, "ftLargeint 4"},
        {"select COUNT(*) as R from CONF where :pId is null or ID = :pId", {2}, "ftLargeint 1"},
        {"select COALESCE(:pV, BASE) as R from CONF where ID = 1", {Null}, "ftFMTBcd(8) 150.00000000"},
        // date parameters in the brace functions and against date columns
        {"select {month(:pData)} as R from CONF where ID = 1", {data}, "ftLargeint 3"},
        {"select {year(:pData)} as R from CONF where ID = 1", {data}, "ftLargeint 2024"},
        {"select CAST({fn TIMESTAMPADD(MONTH, 1, :pData)} AS DATE) as R from CONF where ID = 1",
         {TDateTime::EncodeDate(2024, 1, 31)},
         "ftDate 2024-02-29"},
        {"select COUNT(*) as R from CONF where D >= :pData", {data}, "ftLargeint 2"},
        {"select COUNT(*) as R from CONF where {month(D)} = {month(:pData)}", {data}, "ftLargeint 1"},
        // texts compare in pt-BR order, byte-equal for equality
        {"select COUNT(*) as R from CONF where NOME = :pNome", {"Álvaro"}, "ftLargeint 1"},
        {"select COUNT(*) as R from CONF where NOME = :pNome", {"ALVARO"}, "ftLargeint 0"},
        {"select COUNT(*) as R from CONF where NOME < :pNome", {"Bruno"}, "ftLargeint 3"},
        {"select MIN(NOME) as R from CONF", {}, "ftString ação"},
        {"select MAX(NOME) as R from CONF", {}, "ftString Bruno"},
        {"select {UCASE(NOME)} as R from CONF where ID = 2", {}, "ftString ÁLVARO"},
        {"select {LCASE(NOME)} as R from CONF where ID = 2", {}, "ftString álvaro"},
        {"select UPPER(NOME) as R from CONF where ID = 4", {}, "ftString AÇÃO"},
        {"select COUNT(*) as R from CONF where UPPER(NOME) = :pNome", {"AÇÃO"}, "ftLargeint 1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql);
        try {
            EXPECT_EQ(Primeiro(caso.sql, caso.params), caso.esperado);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_P(DbConformidade, NomesOrdenadosComoNoBrasil) {
    auto& c = Conn();
    c.Executar("CREATE TABLE NOMES (NOME VARCHAR(40) NOT NULL, PRIMARY KEY (NOME))");
    for (const char* n : {"Bruno", "Zé", "álvaro", "Alvaro", "bruno", "Álvaro", "alvaro", "ação", "acao", "Ana"})
        c.Executar("INSERT INTO NOMES VALUES (:pNome)", {n});
    std::vector<std::string> nomes;
    auto cur = c.Abrir("select NOME from NOMES order by NOME");
    while (cur->Proximo())
        nomes.push_back(cur->Valor(0).AsString());
    // accents and case only break ties between otherwise equal names: lower case first, then the accented ones
    EXPECT_EQ(nomes, (std::vector<std::string>{"acao", "ação", "alvaro", "Alvaro", "álvaro", "Álvaro", "Ana", "bruno",
                                               "Bruno", "Zé"}));
    // the key knows the names apart: no two of them are equal
    EXPECT_THROW(c.Executar("INSERT INTO NOMES VALUES (:pNome)", {"Álvaro"}), EDatabaseError);
}

TEST_P(DbConformidade, ValorQueOTipoNaoComportaNomeiaTabelaEColuna) {
    auto& c = Conn();
    c.Executar("CREATE TABLE RUIM (I INTEGER, V NUMERIC(15,2), D DATE)");
    // values a careless tool may leave behind; the server takes only the first two, which no Decimal or date holds
    const struct {
        const char* coluna;
        const char* literal;
        const char* mostrado;
        bool servidorAceita;
    } casos[] = {
        {"V", "'NaN'", "NaN", true},
        {"D", "'infinity'", "infinity", true},
        {"D", "'31/02/2024'", "31/02/2024", false},
        {"I", "'doze'", "doze", false},
    };
    for (const auto& caso : casos) {
        if (EhPG() && !caso.servidorAceita)
            continue;
        SCOPED_TRACE(caso.literal);
        c.Executar("DELETE FROM RUIM");
        c.Executar(std::string("INSERT INTO RUIM (") + caso.coluna + ") VALUES (" + caso.literal + ")");
        try {
            ExecutarSQL(c, std::string("select ") + caso.coluna + " as X from RUIM");
            ADD_FAILURE() << "leu " << caso.literal;
        } catch (const EDatabaseError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(std::string("RUIM.") + caso.coluna), std::string::npos) << msg;
            EXPECT_NE(msg.find(caso.mostrado), std::string::npos) << msg;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbConformidade, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
