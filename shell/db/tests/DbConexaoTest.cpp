// The connection on both drivers: parameter binding, brace escapes as the database runs them, value types.
#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

using teste::DbTeste;

class DbConexao : public DbTeste {};

std::vector<std::string> Coluna(TCursorSQL& c, int i = 0) {
    std::vector<std::string> v;
    while (c.Proximo())
        v.push_back(c.Valor(i).AsString());
    return v;
}

TEST_P(DbConexao, ParametrosNomeadosLigadosPelaPrimeiraOcorrencia) {
    auto& c = Conn();
    c.Executar("CREATE TABLE P (A INTEGER, B VARCHAR(20), C VARCHAR(20))");
    // the same name twice, in another case: one value
    c.Executar("INSERT INTO P (A, B, C) VALUES (:pA, :pTexto, :PTEXTO)", {1, "x"});
    c.Executar("INSERT INTO P (A, B, C) VALUES (:pA, :pB, :pC)", {2, "y", ":pA"});
    c.Executar("INSERT INTO P (A, B, C) VALUES (:pA, :pB, :pC)", {3, "x", "z"});

    // names inside strings and comments are text: only :pCod and :pNome are bound
    auto cur = c.Abrir("select A from P where A >= :pCod and C <> ':pCod' -- and A = :pOutro\n"
                       " and (B = :pNome /* or :pOutro */ or C = :PNOME) order by A",
                       {1, "x"});
    EXPECT_EQ(Coluna(*cur), (std::vector<std::string>{"1", "3"}));
    cur.reset();

    auto lit = c.Abrir("select C from P where C = ':pA'");
    EXPECT_EQ(Coluna(*lit), (std::vector<std::string>{":pA"}));
    lit.reset();

    if (EhPG()) { // "::" is a cast, not a parameter
        auto cast = c.Abrir("select A::varchar(5) || '!' from P where A = :pA::integer", {"2"});
        EXPECT_EQ(Coluna(*cast), (std::vector<std::string>{"2!"}));
    }
}

TEST_P(DbConexao, NumeroDeValoresDiferenteDosParametrosLevanta) {
    Conn().Executar("CREATE TABLE P (A INTEGER, B INTEGER)");
    for (const std::vector<Variant>& valores : {std::vector<Variant>{1}, std::vector<Variant>{1, 2, 3}}) {
        try {
            Conn().Executar("INSERT INTO P (A, B) VALUES (:pA, :pB)", valores);
            ADD_FAILURE() << "aceitou " << valores.size() << " valores";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(":pA, :pB"), std::string::npos) << e.what();
        }
    }
}

TEST_P(DbConexao, EscapesRodamNoBanco) {
    auto& c = Conn();
    c.Executar("CREATE TABLE UM (D DATE, S VARCHAR(10), N INTEGER, NULO INTEGER)");
    c.Executar("INSERT INTO UM VALUES (:pD, 'AbC', -7, NULL)", {TDateTime::EncodeDate(2024, 1, 31)});
    const struct {
        const char* expr;
        std::vector<Variant> params;
        const char* esperado; // the field's text
    } casos[] = {
        {"{concat(S, '-', N)}", {}, "AbC--7"},
        {"{IFNULL(NULO, 5)}", {}, "5"},
        {"{IFNULL(N, 5)}", {}, "-7"},
        {"{month(D)}", {}, "1"},
        {"{year(D)}", {}, "2024"},
        {"EXTRACT(MONTH FROM D)", {}, "1"},
        // the day is kept and clipped to the end of a shorter month
        {"{fn TIMESTAMPADD(MONTH, 1, D)}", {}, "29/02/2024"},
        {"{fn TIMESTAMPADD(MONTH, -2, D)}", {}, "30/11/2023"},
        {"CAST({fn TIMESTAMPADD(MONTH, :pMeses, D)} AS DATE)", {13}, "28/02/2025"},
        {"{LCASE(S)}", {}, "abc"},
        {"{uCase(S)}", {}, "ABC"},
        {"{substring(S, 2, 2)}", {}, "bC"},
        {"{fn abs(N)}", {}, "7"},
        {"{CONVERT(N, VARCHAR(10))}", {}, "-7"},
        {"CAST(N / 3.0 AS NUMERIC(10,2))", {}, "-2,33"},
        {"{concat({LCASE(S)}, {CONVERT({fn abs(N)}, VARCHAR(3))})}", {}, "abc7"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.expr);
        try {
            auto ds = ExecutarSQL(c, std::string("select ") + caso.expr + " as R from UM", caso.params);
            EXPECT_EQ(ds->FieldByName("R").AsString(), caso.esperado);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_P(DbConexao, LimiteDeLinhasFechaAConsulta) {
    auto& c = Conn();
    c.Executar("CREATE TABLE L (A INTEGER)");
    for (int i = 1; i <= 5; ++i)
        c.Executar("INSERT INTO L VALUES (:pA)", {i});
    EXPECT_EQ(Coluna(*c.Abrir("SELECT {LIMIT(1)} A FROM L ORDER BY A DESC")), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Coluna(*c.Abrir("select {limit(1, 2)} A from L order by A")), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(Coluna(*c.Abrir("select A from L where A in (select {LIMIT(2)} A from L order by A desc) order by A")),
              (std::vector<std::string>{"4", "5"}));
}

TEST_P(DbConexao, SemConversaoOsEscapesFicam) {
    Conn().Executar("CREATE TABLE UM (A INTEGER)");
    Conn().Executar("INSERT INTO UM VALUES (1)");
    // the escape reaches the database as written, which rejects it; the parameters are still bound
    EXPECT_THROW(Conn().Abrir("select {fn abs(A)} from UM", {}, true), EDatabaseError);
    auto cur = Conn().Abrir("select A from UM where A = :pA", {1}, true);
    EXPECT_EQ(Coluna(*cur), (std::vector<std::string>{"1"}));
}

TEST_P(DbConexao, TiposDeclaradosEValoresExatos) {
    auto& c = Conn();
    c.Executar("CREATE TABLE V (N NUMERIC(15,2), Q NUMERIC(15,6), I INTEGER, G BIGINT, S SMALLINT, D DATE, "
               "H TIMESTAMP, C VARCHAR(10))");
    const TDateTime dia = TDateTime::EncodeDate(2024, 2, 29);
    const TDateTime hora = TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 30);
    c.Executar("INSERT INTO V VALUES (:pN, :pQ, :pI, :pG, :pS, :pD, :pH, :pC)",
               {Decimal::FromString("1234567890123.45"), Decimal::FromString("123456789.123456"), 2147483647,
                int64_t(9007199254740993), 7, dia, hora, "ação"});
    c.Executar("INSERT INTO V (N, Q) VALUES (:pN, :pQ)", {Currency::FromString("0,1"), 0.2});

    auto cur = c.Abrir("select N, Q, I, G, S, D, H, C from V order by I");
    const auto& col = cur->Colunas();
    ASSERT_EQ(col.size(), 8u);
    EXPECT_EQ(col[0].tipo, TTipoColuna::Numerico);
    EXPECT_EQ(col[0].precisao, 15);
    EXPECT_EQ(col[0].escala, 2);
    EXPECT_EQ(col[1].escala, 6);
    EXPECT_EQ(col[2].tipo, TTipoColuna::Inteiro);
    EXPECT_EQ(col[2].bytes, 4);
    EXPECT_EQ(col[3].bytes, 8);
    EXPECT_EQ(col[4].bytes, 2);
    EXPECT_EQ(col[5].tipo, TTipoColuna::Data);
    EXPECT_EQ(col[6].tipo, TTipoColuna::DataHora);
    EXPECT_EQ(col[7].tipo, TTipoColuna::Texto);
    EXPECT_EQ(col[7].tamanho, 10);

    // nulls first on SQLite, last on PostgreSQL: find the full row by its value
    bool achou = false;
    while (cur->Proximo()) {
        if (cur->Valor(2).IsNull()) {
            EXPECT_EQ(cur->Valor(0).Type(), VarType::Decimal);
            EXPECT_EQ(cur->Valor(0).AsDecimal(), Decimal::FromString("0.10"));
            EXPECT_EQ(cur->Valor(1).AsDecimal(), Decimal::FromString("0.2"));
            EXPECT_TRUE(cur->Valor(5).IsNull());
            continue;
        }
        achou = true;
        const Decimal n = cur->Valor(0).AsDecimal();
        EXPECT_EQ(n, Decimal::FromString("1234567890123.45"));
        EXPECT_EQ(n.Scale(), 2);
        EXPECT_EQ(cur->Valor(1).AsDecimal(), Decimal::FromString("123456789.123456"));
        EXPECT_EQ(cur->Valor(2).AsInteger(), 2147483647);
        EXPECT_EQ(cur->Valor(3).AsInteger(), int64_t(9007199254740993));
        EXPECT_EQ(cur->Valor(4).AsInteger(), 7);
        EXPECT_EQ(cur->Valor(5).Type(), VarType::DateTime);
        EXPECT_EQ(cur->Valor(5).AsDateTime(), dia);
        EXPECT_EQ(cur->Valor(6).AsDateTime().ToISO(), hora.ToISO());
        EXPECT_EQ(cur->Valor(7).AsString(), "ação");
    }
    EXPECT_TRUE(achou);
}

TEST_P(DbConexao, MesmoComandoEmDoisCursoresAbertos) {
    auto& c = Conn();
    c.Executar("CREATE TABLE M (A INTEGER)");
    for (int i = 1; i <= 3; ++i)
        c.Executar("INSERT INTO M VALUES (:pA)", {i});
    // the cached statement is busy with the outer cursor: the inner one must not reset it
    const std::string sql = "select A from M where A >= :pA order by A";
    auto fora = c.Abrir(sql, {1});
    std::vector<std::string> pares;
    while (fora->Proximo()) {
        auto dentro = c.Abrir(sql, {fora->Valor(0)});
        while (dentro->Proximo())
            pares.push_back(fora->Valor(0).AsString() + dentro->Valor(0).AsString());
    }
    EXPECT_EQ(pares, (std::vector<std::string>{"11", "12", "13", "22", "23", "33"}));
}

// Rows arrive as they are read: a cursor stays usable while other commands run on its connection, and a row the
// database fails to compute raises at that row, after the ones before it were read, leaving the connection usable.
TEST_P(DbConexao, CursorAbertoEnquantoOutrosComandosRodam) {
    auto& c = Conn();
    c.Executar("CREATE TABLE F (A INTEGER)");
    c.Executar("CREATE TABLE G (B INTEGER)");
    for (int i = 1; i <= 4; ++i)
        c.Executar("INSERT INTO F VALUES (:pA)", {i});
    auto cur = c.Abrir("select A from F order by A");
    std::vector<int64_t> lidos;
    while (cur->Proximo()) {
        lidos.push_back(cur->Valor(0).AsInteger());
        c.Executar("INSERT INTO G VALUES (:pB)", {cur->Valor(0)});
        auto contagem = c.Abrir("select COUNT(*) from G");
        ASSERT_TRUE(contagem->Proximo());
        EXPECT_EQ(contagem->Valor(0).AsInteger(), static_cast<int64_t>(lidos.size()));
    }
    EXPECT_EQ(lidos, (std::vector<int64_t>{1, 2, 3, 4}));

    // 10 / (A - 3) fails on the third row only
    auto falha = c.Abrir("select 10 / (A - 3) from F"); // no sort: rows go out as they are computed
    std::vector<int64_t> antes;
    try {
        while (falha->Proximo())
            antes.push_back(falha->Valor(0).AsInteger());
        if (EhPG())
            ADD_FAILURE() << "a divisão por zero passou";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("10 / (A - 3) from F"), std::string::npos) << e.what();
    }
    // SQLite gives NULL for a division by zero; the server refuses it
    if (EhPG()) {
        EXPECT_EQ(antes, (std::vector<int64_t>{-5, -10}));
    }
    falha.reset();
    EXPECT_EQ(Coluna(*c.Abrir("select COUNT(*) from G")), (std::vector<std::string>{"4"}));
}

TEST_P(DbConexao, ErroDoBancoTrazAMensagemEOComando) {
    try {
        Conn().Abrir("select X from TABELA_QUE_NAO_EXISTE");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("TABELA_QUE_NAO_EXISTE"), std::string::npos);
    }
    EXPECT_EQ(Conn().PegarTipoCon(), 3);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbConexao, KDOX_DB_DRIVERS);

TEST(DbConexaoEndereco, EnderecoDesconhecidoNaoRepeteOTexto) {
    try {
        AbrirConexao("mysql://usuario:segredo@host/db");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos);
    }
}

TEST(DbConexaoEndereco, MemoriaTemUmaConexaoSo) {
    // an in-memory database cannot be opened twice: its read-only transactions read through the main connection
    auto c = AbrirConexao("sqlite::memory:");
    c->Executar("CREATE TABLE T (A INTEGER)");
    c->StartTransaction(1);
    c->Executar("INSERT INTO T VALUES (1)");
    c->StartTransactionRO(1);
    auto cur = c->Abrir("select count(*) from T");
    ASSERT_TRUE(cur->Proximo());
    EXPECT_EQ(cur->Valor(0).AsInteger(), 1);
    cur.reset();
    c->CommitRO(1);
    c->Commit(1);
    EXPECT_THROW(c->StartTransaction(2), EDatabaseError);
}

} // namespace
} // namespace ks
