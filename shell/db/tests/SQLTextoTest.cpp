// Text conversions of SQL statements: named parameters, brace escapes, statement splitting, ORDER BY items.
#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/SQLTexto.h"

namespace ks {
namespace {

struct CasoParametros {
    const char* sql;
    const char* sqlite;
    const char* pg;
    std::vector<std::string> nomes;
};

TEST(DbTextoParametros, PosicoesPelaPrimeiraOcorrencia) {
    const CasoParametros casos[] = {
        {"select * from T where A = :pA and B = :pB",
         "select * from T where A = ?1 and B = ?2",
         "select * from T where A = $1 and B = $2",
         {"pA", "pB"}},
        // a repeated name (in any case) binds the same value
        {"where A = :pEmp and B > :pData and C = :PEMP and D < :pdata",
         "where A = ?1 and B > ?2 and C = ?1 and D < ?2",
         "where A = $1 and B > $2 and C = $1 and D < $2",
         {"pEmp", "pData"}},
        // inside strings, quoted identifiers and comments nothing is a parameter
        {"select ':pX', \"a:pY\", 'it''s :pZ' -- :pW\n, :pV /* :pU */ from T",
         "select ':pX', \"a:pY\", 'it''s :pZ' -- :pW\n, ?1 /* :pU */ from T",
         "select ':pX', \"a:pY\", 'it''s :pZ' -- :pW\n, $1 /* :pU */ from T",
         {"pV"}},
        // a cast and a time literal are not parameters; a colon before a digit is not one either
        {"select X::numeric(15,2), '10:30', A[1:2], :p_1 from T",
         "select X::numeric(15,2), '10:30', A[1:2], ?1 from T",
         "select X::numeric(15,2), '10:30', A[1:2], $1 from T",
         {"p_1"}},
        {"select 1", "select 1", "select 1", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        auto l = ConverterParametros(c.sql, TDialeto::SQLite);
        auto p = ConverterParametros(c.sql, TDialeto::PostgreSQL);
        EXPECT_EQ(l.texto, c.sqlite);
        EXPECT_EQ(p.texto, c.pg);
        EXPECT_EQ(l.nomes, c.nomes);
        EXPECT_EQ(p.nomes, c.nomes);
    }
}

struct CasoEscape {
    const char* sql;
    const char* sqlite;
    const char* pg;
};

TEST(DbTextoEscapes, ConvertidosPorDialeto) {
    const CasoEscape casos[] = {
        {"select {concat(A, B)} from T", "select (A || B) from T", "select (A || B) from T"},
        // commas and parentheses of nested calls stay inside their argument
        {"{concat('%', CAST(X AS VARCHAR(3)), f(a, b))}", "('%' || CAST(X AS VARCHAR(3)) || f(a, b))",
         "('%' || CAST(X AS VARCHAR(3)) || f(a, b))"},
        {"{CONCAT('a,b', 'c)')}", "('a,b' || 'c)')", "('a,b' || 'c)')"},
        {"{IFNULL(D.COD,0)} = 0", "COALESCE(D.COD, 0) = 0", "COALESCE(D.COD, 0) = 0"},
        {"{month(L.DATA)}", "CAST(strftime('%m', L.DATA) AS INTEGER)", "CAST(EXTRACT(MONTH FROM L.DATA) AS INTEGER)"},
        {"{year(L.DATA)}", "CAST(strftime('%Y', L.DATA) AS INTEGER)", "CAST(EXTRACT(YEAR FROM L.DATA) AS INTEGER)"},
        {"{fn TIMESTAMPADD(MONTH, Q - 1, D)}", "kdox_addmonths(D, Q - 1)", "(D + (Q - 1) * INTERVAL '1 month')"},
        {"R in {lista(:pRefs)}", "R in (select value from json_each(:pRefs))",
         "R in (select json_array_elements_text(cast(:pRefs as json)))"},
        {"{LCASE(X)}={uCase(Y)}", "LOWER(X)=UPPER(Y)", "LOWER(X)=UPPER(Y)"},
        {"{substring(CAST(C as varchar(10)), 1, 4)}", "SUBSTR(CAST(C as varchar(10)), 1, 4)",
         "SUBSTR(CAST(C as varchar(10)), 1, 4)"},
        // escapes inside escapes
        {"{SUBSTRING({CONVERT(P.CFOP, VARCHAR(4))}, 1, 1)}", "SUBSTR(CAST(P.CFOP AS VARCHAR(4)), 1, 1)",
         "SUBSTR(CAST(P.CFOP AS VARCHAR(4)), 1, 1)"},
        {"{fn abs(V)}", "ABS(V)", "ABS(V)"},
        // the row limit leaves its place and closes the query, or the subquery it stands in
        {"SELECT {LIMIT(1)} D FROM T ORDER BY D DESC ", "SELECT   D FROM T ORDER BY D DESC LIMIT 1 ",
         "SELECT   D FROM T ORDER BY D DESC LIMIT 1 "},
        {"select * from (select {limit(10, 5000)} A from T order by A) X;",
         "select * from (select   A from T order by A LIMIT 5000 OFFSET 10) X;",
         "select * from (select   A from T order by A LIMIT 5000 OFFSET 10) X;"},
        // braces in strings and comments are text
        {"select '{concat(a)}' -- {x(\n", "select '{concat(a)}' -- {x(\n", "select '{concat(a)}' -- {x(\n"},
        // parameters inside escapes survive for the parameter pass
        {"{IFNULL(:pValor, 0)}", "COALESCE(:pValor, 0)", "COALESCE(:pValor, 0)"},
        // raw dialect SQL: rewritten for SQLite only
        {"EXTRACT(MONTH FROM DATALCTOFIS)", "CAST(strftime('%m', DATALCTOFIS) AS INTEGER)",
         "EXTRACT(MONTH FROM DATALCTOFIS)"},
        {"cast(kdox(X) as date)", "date(kdox(X))", "cast(kdox(X) as date)"},
        {"CAST(A.V * 2 AS NUMERIC(14, 2))", "ROUND(A.V * 2, 2)", "CAST(A.V * 2 AS NUMERIC(14, 2))"},
        {"CAST(X AS VARCHAR(10))", "CAST(X AS VARCHAR(10))", "CAST(X AS VARCHAR(10))"},
        {"select X::date, T.extract from T", "select X::date, T.extract from T", "select X::date, T.extract from T"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ConverterFuncoesSQL(c.sql, TDialeto::SQLite), c.sqlite);
        EXPECT_EQ(ConverterFuncoesSQL(c.sql, TDialeto::PostgreSQL), c.pg);
    }
}

TEST(DbTextoEscapes, EscapeDesconhecidoOuMalFormadoLevanta) {
    const struct {
        const char* sql;
        const char* trecho; // the message names what is wrong
    } casos[] = {
        {"select {fn nada(1)} from T", "nada"}, {"select {concat(a, b) from T", "concat"},
        {"select {concat(a, b", "concat"},      {"select {fn TIMESTAMPADD(DAY, 1, D)}", "DAY"},
        {"select {IFNULL(a)}", "IFNULL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            ConverterFuncoesSQL(c.sql, TDialeto::SQLite);
            ADD_FAILURE() << "não levantou";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
    }
}

TEST(DbTextoComandos, DivideNoPontoEVirgulaForaDeTextoEComentario) {
    auto v = DividirComandos("CREATE TABLE A (X VARCHAR(5));\n-- comentário; sem comando\n"
                             "INSERT INTO A VALUES ('a;b');/* ; */ INSERT INTO A VALUES ('c')\n;\n  ;");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], "CREATE TABLE A (X VARCHAR(5))");
    EXPECT_EQ(v[1], "-- comentário; sem comando\nINSERT INTO A VALUES ('a;b')");
    EXPECT_EQ(v[2], "/* ; */ INSERT INTO A VALUES ('c')");
}

TEST(DbTextoDDL, DecimaisETextosComoOSQLiteOsDeclara) {
    const std::pair<const char*, const char*> casos[] = {
        {"CREATE TABLE T (V NUMERIC(15,2), A decimal(7, 2) NOT NULL, N VARCHAR(10), C CHAR(1), I INTEGER)",
         "CREATE TABLE T (V NUMERIC_REAL(15,2), A NUMERIC_REAL(7, 2) NOT NULL, N VARCHAR(10) COLLATE PTBR, "
         "C CHAR(1) COLLATE PTBR, I INTEGER)"},
        {"alter table T add column Q NUMERIC(15,6)", "alter table T add column Q NUMERIC_REAL(15,6)"},
        {"CREATE TEMP TABLE T (S VARCHAR(5) NOT NULL, PRIMARY KEY (S))",
         "CREATE TEMP TABLE T (S VARCHAR(5) COLLATE PTBR NOT NULL, PRIMARY KEY (S))"},
        // a collation written by hand wins; strings, comments and qualified names are not types
        {"CREATE TABLE T (S VARCHAR(5) NOT NULL COLLATE BINARY, D VARCHAR(3) DEFAULT 'NUMERIC(1,1)' -- CHAR(2)\n)",
         "CREATE TABLE T (S VARCHAR(5) NOT NULL COLLATE BINARY, D VARCHAR(3) COLLATE PTBR DEFAULT 'NUMERIC(1,1)' -- "
         "CHAR(2)\n)"},
        // only statements that define columns change
        {"CREATE TABLE T2 AS SELECT CAST(V AS NUMERIC(15,2)) AS V FROM T",
         "CREATE TABLE T2 AS SELECT CAST(V AS NUMERIC(15,2)) AS V FROM T"},
        {"CREATE INDEX T_V ON T (V)", "CREATE INDEX T_V ON T (V)"},
        {"select CAST(V AS NUMERIC(15,2)) from T", "select CAST(V AS NUMERIC(15,2)) from T"},
        {"PRAGMA journal_mode=WAL", "PRAGMA journal_mode=WAL"},
        // an unbalanced type keeps the rest of the statement, for the database to complain about it
        {"ALTER TABLE T ADD COLUMN X NUMERIC(15, 2 NOT NULL", "ALTER TABLE T ADD COLUMN X NUMERIC_REAL(15, 2 NOT NULL"},
    };
    for (const auto& [sql, esperado] : casos)
        EXPECT_EQ(ConverterTiposDDLSQLite(sql), esperado) << sql;
}

TEST(DbTextoComandos, ConsultaPelaPrimeiraPalavra) {
    const std::pair<const char*, bool> casos[] = {
        {"select 1", true},
        {"  -- x\n (SELECT 1) union select 2", true},
        {"/* a */ with X as (select 1) select * from X", true},
        {"VALUES (1)", true},
        {"insert into T select * from U", false},
        {"update T set A = 1", false},
        {"selected", false},
        {"", false},
    };
    for (const auto& [sql, esperado] : casos)
        EXPECT_EQ(EhConsulta(sql), esperado) << sql;
}

TEST(DbTextoOrdem, ItensDoOrderByExterno) {
    struct Caso {
        const char* sql;
        std::vector<std::pair<std::string, bool>> itens;
    };
    const Caso casos[] = {
        {"select A, B from T order by A, T.B desc", {{"A", false}, {"T.B", true}}},
        {"select * from (select A from U order by A) X order by 2, 1", {{"2", false}, {"1", false}}},
        {"select A from T where B in (select B from U order by B)", {}},
        {"select A, row_number() over (order by B) from T ORDER BY f(A, B) ASC NULLS LAST, C COLLATE \"C\" DESC limit "
         "3",
         {{"f(A, B)", false}, {"C", true}}},
        {"select A from T order by A union select A from U", {}},
        {"select A from T -- order by A\n", {}},
        {"select A \"order by\" from T order by \"order by\";", {{"\"order by\"", false}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        std::vector<std::pair<std::string, bool>> obtidos;
        for (const auto& i : ItensOrderBy(c.sql))
            obtidos.emplace_back(i.expressao, i.descendente);
        EXPECT_EQ(obtidos, c.itens);
    }
}

TEST(DbTextoOrdem, ItensDoSelectSemApelidos) {
    const std::pair<const char*, std::vector<std::string>> casos[] = {
        {"select E.A as X, E.B Y, C, f(D, E) Z, A + B, CASE WHEN A THEN 1 ELSE 0 END, 'a' || B \"Q\" from T",
         {"E.A", "E.B", "C", "f(D, E)", "A + B", "CASE WHEN A THEN 1 ELSE 0 END", "'a' || B"}},
        {"SELECT DISTINCT A, (select max(B) from U) M FROM T union select 1, 2 from V",
         {"A", "(select max(B) from U)"}},
        {"select *, T.* from T", {"*", "T.*"}},
        {"update T set A = 1", {}},
    };
    for (const auto& [sql, itens] : casos)
        EXPECT_EQ(ItensSelect(sql), itens) << sql;
}

TEST(DbTextoNumeros, FormaSQL) {
    EXPECT_EQ(NumeroSQL(0.1), "0.1");
    EXPECT_EQ(NumeroSQL(-3.0), "-3");
    EXPECT_EQ(NumeroSQL(1234567.125), "1234567.125");
    EXPECT_EQ(NumeroSQL(0.00001), "0.00001");
    EXPECT_EQ(NumeroSQL(1e300), "1e+300");
    EXPECT_EQ(NumeroSQL(Currency::FromRaw(-123400)), "-12.3400");
    EXPECT_EQ(NumeroSQL(Currency::FromRaw(5)), "0.0005");
}

} // namespace
} // namespace ks
