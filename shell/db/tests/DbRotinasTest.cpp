// The query routines on both drivers: datasets from queries, their index and refresh, single values, literals.
#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

class DbRotinas : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        auto& c = Conn();
        c.Executar("CREATE TABLE ESTAB (CODIGOEMPRESA INTEGER NOT NULL, CODIGOESTAB INTEGER NOT NULL, "
                   "NOME VARCHAR(40), SIGLAESTADO VARCHAR(2), VALOR NUMERIC(15,2), DATAINICIO DATE, "
                   "PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB))");
        const struct {
            int emp, estab;
            const char* nome;
            const char* uf;
            const char* valor;
            int dia;
        } linhas[] = {
            {2, 1, "Beta Matriz", "SP", "10.50", 1}, {1, 2, "Alfa Filial", "RJ", "0.10", 2},
            {1, 1, "Alfa Matriz", "SP", "0.20", 3},  {2, 3, "Beta Loja", "PR", "1234567890123.45", 4},
            {3, 1, "Gama", nullptr, nullptr, 5},
        };
        for (const auto& l : linhas)
            c.Executar("INSERT INTO ESTAB VALUES (:pEmp, :pEstab, :pNome, :pUF, :pValor, :pData)",
                       {l.emp, l.estab, l.nome, l.uf ? Variant(l.uf) : Null,
                        l.valor ? Variant(Decimal::FromString(l.valor)) : Null, TDateTime::EncodeDate(2024, 3, l.dia)});
    }
};

TEST_P(DbRotinas, IndiceDoOrderBy) {
    const struct {
        const char* sql;
        const char* indice;
    } casos[] = {
        {"select CODIGOEMPRESA, CODIGOESTAB, NOME from ESTAB order by CODIGOEMPRESA, CODIGOESTAB",
         "CODIGOEMPRESA;CODIGOESTAB"},
        // table-qualified names, aliases and ordinals
        {"select E.CODIGOEMPRESA EMP, E.CODIGOESTAB as EST from ESTAB E order by EMP, e.codigoestab", "EMP;EST"},
        {"select NOME, CODIGOEMPRESA from ESTAB order by 2, 1", "CODIGOEMPRESA;NOME"},
        // an ORDER BY expression that is a select item names that item's column
        {"select upper(NOME) as U, E.CODIGOEMPRESA from ESTAB E order by UPPER( nome ), CODIGOEMPRESA",
         "U;CODIGOEMPRESA"},
        // the index stops at the first item that is not a result column, or is descending
        {"select CODIGOEMPRESA, NOME from ESTAB order by CODIGOEMPRESA, upper(NOME), NOME", "CODIGOEMPRESA"},
        {"select CODIGOEMPRESA, NOME from ESTAB order by CODIGOEMPRESA, NOME desc, CODIGOESTAB", "CODIGOEMPRESA"},
        {"select CODIGOEMPRESA, NOME from ESTAB order by CODIGOESTAB, NOME", ""},
        {"select CODIGOEMPRESA, NOME from ESTAB where CODIGOESTAB in (select CODIGOESTAB from ESTAB order by 1)", ""},
        {"select {concat(NOME, SIGLAESTADO)} as NU, NOME from ESTAB order by NU, {concat(NOME, NOME)}, 2", "NU"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        auto ds = ExecutarSQL(Conn(), c.sql);
        EXPECT_EQ(ds->IndexFieldNames(), c.indice);
        EXPECT_EQ(ds->RecordCount(), 5);
    }
}

TEST_P(DbRotinas, BuscaEFaixaSemPrepararNada) {
    auto ds = ExecutarSQL(Conn(),
                          "select CODIGOEMPRESA, CODIGOESTAB, NOME from ESTAB where CODIGOEMPRESA <= :pEmp "
                          "order by CODIGOEMPRESA, CODIGOESTAB",
                          {2});
    ASSERT_EQ(ds->RecordCount(), 4);
    ASSERT_TRUE(ds->FindKey({2, 3}));
    EXPECT_EQ(ds->FieldByName("NOME").AsString(), "Beta Loja");
    EXPECT_FALSE(ds->FindKey({3, 1}));
    ds->SetRange({1}, {1});
    EXPECT_EQ(ds->RecordCount(), 2);
    ds->First();
    EXPECT_EQ(ds->FieldByName("NOME").AsString(), "Alfa Matriz");

    // a descending order has no index, and the rows keep the database's order
    auto desc = ExecutarSQL(Conn(), "select CODIGOEMPRESA, CODIGOESTAB from ESTAB order by CODIGOEMPRESA desc, 2 desc");
    EXPECT_EQ(desc->IndexFieldNames(), "");
    std::string ordem;
    for (desc->First(); !desc->Eof(); desc->Next())
        ordem += desc->FieldByName("CODIGOEMPRESA").AsString() + desc->FieldByName("CODIGOESTAB").AsString() + " ";
    EXPECT_EQ(ordem, "31 23 21 12 11 ");
}

TEST_P(DbRotinas, RefreshReusaOMesmoObjetoECampos) {
    const std::string sql =
        "select CODIGOESTAB, NOME, VALOR from ESTAB where CODIGOEMPRESA = :pEmp order by CODIGOESTAB";
    auto ds = ExecutarSQL(Conn(), sql, {1});
    TnClientDataSet* antes = ds.get();
    TField* nome = &ds->FieldByName("NOME");
    ASSERT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(CommandText(*ds), sql);

    RefreshSQL(*ds, {2});
    EXPECT_EQ(ds.get(), antes);
    EXPECT_EQ(&ds->FieldByName("NOME"), nome);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(nome->AsString(), "Beta Matriz") << "the cursor is on the first row";
    ASSERT_TRUE(ds->FindKey({3})) << "the index is still active";
    EXPECT_EQ(nome->AsString(), "Beta Loja");
    EXPECT_EQ(ds->FieldByName("VALOR").AsDecimal(), Decimal::FromString("1234567890123.45"));

    RefreshSQL(*ds, {9});
    EXPECT_EQ(ds->RecordCount(), 0);

    TnClientDataSet avulso;
    EXPECT_THROW(RefreshSQL(avulso, {}), Exception);
    EXPECT_EQ(CommandText(avulso), "");

    DestruirSQL(ds);
    EXPECT_EQ(ds, nullptr);
    EXPECT_NO_THROW(DestruirSQL(ds));
}

TEST_P(DbRotinas, TiposDosCamposDoResultado) {
    auto colunas = ExecutarSQL(Conn(),
                               "select CODIGOEMPRESA, NOME, VALOR, DATAINICIO, E.CODIGOEMPRESA from ESTAB E "
                               "where CODIGOEMPRESA = :pEmp and CODIGOESTAB = 1",
                               {1});
    auto totais = ExecutarSQL(Conn(),
                              "select CODIGOEMPRESA, count(*) as QTD, max(DATAINICIO) as ULTIMA, sum(VALOR) as "
                              "TOTAL, min(NOME) as PRIMEIRO from ESTAB where CODIGOEMPRESA = :pEmp "
                              "group by CODIGOEMPRESA",
                              {1});
    const struct {
        TnClientDataSet* ds;
        const char* campo;
        TFieldType tipo;
        int tamanho, escala;
    } esperados[] = {
        {colunas.get(), "CODIGOEMPRESA", TFieldType::ftInteger, 0, 0},
        {colunas.get(), "NOME", TFieldType::ftString, 40, 0},
        {colunas.get(), "VALOR", TFieldType::ftFMTBcd, 0, 2},
        {colunas.get(), "DATAINICIO", TFieldType::ftDate, 0, 0},
        {colunas.get(), "CODIGOEMPRESA_1", TFieldType::ftInteger, 0, 0}, // a repeated name
        // aggregates: the database types some, the values type the others
        {totais.get(), "QTD", TFieldType::ftLargeint, 0, 0},
        {totais.get(), "ULTIMA", TFieldType::ftDate, 0, 0},
        {totais.get(), "PRIMEIRO", TFieldType::ftString, 0, 0},
    };
    for (const auto& e : esperados) {
        SCOPED_TRACE(e.campo);
        TField* f = e.ds->FindField(e.campo);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->DataType(), e.tipo);
        EXPECT_EQ(f->Size(), e.tamanho);
        if (e.tipo == TFieldType::ftFMTBcd) {
            EXPECT_EQ(f->Scale(), e.escala);
        }
    }
    EXPECT_EQ(colunas->FieldByName("VALOR").AsDecimal(), Decimal::FromString("0.20"));
    EXPECT_EQ(colunas->FieldByName("DATAINICIO").AsDateTime(), TDateTime::EncodeDate(2024, 3, 3));
    EXPECT_EQ(totais->FieldByName("QTD").AsInteger(), 2);
    EXPECT_EQ(totais->FieldByName("ULTIMA").AsDateTime(), TDateTime::EncodeDate(2024, 3, 3));
    EXPECT_EQ(totais->FieldByName("PRIMEIRO").AsString(), "Alfa Filial");
    // a sum of exact amounts: exact on the server; a floating value on SQLite, still right to the cent
    EXPECT_EQ(totais->FieldByName("TOTAL").AsCurrency(), Currency::FromString("0,3"));
}

// Records what a cursor hands over by type, as the Variant it stands for.
class TGravador final : public TReceptorValor {
public:
    Variant valor;
    void Nulo() override { valor = Variant(); }
    void Inteiro(int64_t v) override { valor = Variant(v); }
    void Real(double v) override { valor = Variant(v); }
    void Exato(const Decimal& v) override { valor = Variant(v); }
    void Data(TDateTime v) override { valor = Variant(v); }
    void Logico(bool v) override { valor = Variant(v); }
    void Texto(std::string_view v) override { valor = Variant(std::string(v)); }
    void Valor(Variant&& v) override { valor = std::move(v); }
};

// Reading a column by type hands over the very value Valor gives, of the same type (decimals at the same scale),
// for every kind of column and expression, nulls and empty texts included; a query's dataset and a register copied
// from it hold those values.
TEST_P(DbRotinas, LeituraPorTipoDaOMesmoValor) {
    Conn().Executar("CREATE TABLE TIPOS (I INTEGER, S VARCHAR(5), N NUMERIC(15,2), D DATE, T TIMESTAMP, B BIGINT)");
    Conn().Executar("INSERT INTO TIPOS VALUES (1, 'ação', 10.5, :pD, :pT, 9000000000)",
                    {TDateTime::EncodeDate(2024, 2, 29), TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 0)});
    Conn().Executar("INSERT INTO TIPOS VALUES (NULL, '', NULL, NULL, NULL, NULL)");
    const std::string sql = "select I, S, N, D, T, B, N * 3 as CONTA, I + 1 as SOMA, S || 'x' as JUNTO, "
                            "coalesce(D, :pPadrao) as QUANDO from TIPOS order by I";
    const std::vector<Variant> params = {TDateTime::EncodeDate(2024, 1, 1)};
    auto cur = Conn().Abrir(sql, params);
    int linhas = 0;
    while (cur->Proximo()) {
        ++linhas;
        for (int i = 0; i < static_cast<int>(cur->Colunas().size()); ++i) {
            SCOPED_TRACE(cur->Colunas()[static_cast<size_t>(i)].nome + " linha " + std::to_string(linhas));
            const Variant esperado = cur->Valor(i);
            TGravador g;
            cur->Ler(i, g);
            ASSERT_EQ(g.valor.Type(), esperado.Type());
            if (esperado.Type() == VarType::Decimal) {
                EXPECT_EQ(g.valor.AsDecimal().Scale(), esperado.AsDecimal().Scale());
            }
            EXPECT_EQ(g.valor.IsNull() ? "null" : g.valor.AsString(), esperado.IsNull() ? "null" : esperado.AsString());
        }
    }
    EXPECT_EQ(linhas, 2);
    auto ds = ExecutarSQL(Conn(), sql, params);
    ds->Last();
    EXPECT_EQ(ds->FieldByName("S").AsString(), "ação");
    EXPECT_EQ(ds->FieldByName("N").AsDecimal().Scale(), 2);
    EXPECT_EQ(ds->FieldByName("CONTA").AsDecimal(), Decimal::FromString("31.5"));
    EXPECT_EQ(ds->FieldByName("QUANDO").AsDateTime(), TDateTime::EncodeDate(2024, 2, 29));
    ds->First();
    EXPECT_TRUE(ds->FieldByName("S").IsNull()); // empty text is null
    EXPECT_TRUE(ds->FieldByName("N").IsNull());
}

TEST_P(DbRotinas, PegarValorCampo) {
    auto& c = Conn();
    EXPECT_EQ(PegarValorCampo(c, "ESTAB", "NOME", "CODIGOEMPRESA = :pEmp and CODIGOESTAB = :pEstab", {2, 3}),
              Variant("Beta Loja"));
    EXPECT_TRUE(PegarValorCampo(c, "ESTAB", "NOME", "CODIGOEMPRESA = :pEmp", {9}).IsNull()) << "no row";
    EXPECT_TRUE(PegarValorCampo(c, "ESTAB", "SIGLAESTADO", "CODIGOEMPRESA = 3").IsNull()) << "a null value";

    Variant v =
        PegarValorCampo(c, "ESTAB", "NOME; SIGLAESTADO;VALOR", "CODIGOEMPRESA = :pEmp and CODIGOESTAB = 1", {2});
    ASSERT_TRUE(v.IsArray());
    ASSERT_EQ(v.AsArray().size(), 3u);
    EXPECT_EQ(v.AsArray()[0], Variant("Beta Matriz"));
    EXPECT_EQ(v.AsArray()[1], Variant("SP"));
    EXPECT_EQ(v.AsArray()[2].AsDecimal(), Decimal::FromString("10.5"));
    EXPECT_TRUE(PegarValorCampo(c, "ESTAB", "NOME;SIGLAESTADO", "CODIGOEMPRESA = 9").IsNull());

    // the condition may choose the row with its own ORDER BY
    EXPECT_EQ(PegarValorCampo(c, "ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = 2 order by 1 desc"), Variant(3));
    EXPECT_FALSE(PegarValorCampo(c, "ESTAB", "CODIGOESTAB", "").IsNull());

    EXPECT_TRUE(PegarTemRegistro(c, "ESTAB", "CODIGOEMPRESA", "SIGLAESTADO = :pUF", {"PR"}));
    EXPECT_FALSE(PegarTemRegistro(c, "ESTAB", "CODIGOEMPRESA", "SIGLAESTADO = :pUF", {"AM"}));

    for (auto [tabela, colunas] : {std::pair{"ESTAB; DROP TABLE ESTAB", "NOME"}, std::pair{"ESTAB", "NOME, VALOR"},
                                   std::pair{"ESTAB", "(select 1)"}, std::pair{"", "NOME"}, std::pair{"ESTAB", ";"}}) {
        SCOPED_TRACE(std::string(tabela) + " / " + colunas);
        EXPECT_THROW(PegarValorCampo(c, tabela, colunas, ""), Exception);
    }
    EXPECT_THROW(PegarTemRegistro(c, "ESTAB", "A B", ""), Exception);
}

TEST_P(DbRotinas, LiteraisVoltamIguaisDoBanco) {
    // what ValorParaSQL writes, the database reads back as the same value
    Conn().Executar("CREATE TABLE LIT (S VARCHAR(40), N NUMERIC(15,2), D DATE, I BIGINT)");
    const Variant texto("O'Brien ''x'' \\n; --");
    const Variant valor(Decimal::FromString("-1234.56"));
    const Variant dia(TDateTime::EncodeDate(2023, 12, 31));
    const Variant grande(int64_t(-9007199254740993));
    Conn().Executar("INSERT INTO LIT VALUES (" + ValorParaSQL(texto) + ", " + ValorParaSQL(valor) + ", " +
                    ValorParaSQL(dia) + ", " + ValorParaSQL(grande) + ")");
    auto v = PegarValorCampo(Conn(), "LIT", "S;N;D;I", "S = " + ValorParaSQL(texto));
    ASSERT_TRUE(v.IsArray());
    EXPECT_EQ(v.AsArray()[0], texto);
    EXPECT_EQ(v.AsArray()[1].AsDecimal(), valor.AsDecimal());
    EXPECT_EQ(v.AsArray()[2].AsDateTime(), dia.AsDateTime());
    EXPECT_EQ(v.AsArray()[3].AsInteger(), grande.AsInteger());
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbRotinas, KDOX_DB_DRIVERS);

TEST(DbRotinasLiterais, FormasSQLEFiltro) {
    const struct {
        Variant v;
        const char* sql;
        const char* filtro;
    } casos[] = {
        {Null, "NULL", "NULL"},
        {Variant("it's"), "'it''s'", "'it''s'"},
        {Variant(""), "''", "''"},
        {Variant(42), "42", "42"},
        {Variant(int64_t(-9000000000)), "-9000000000", "-9000000000"},
        {Variant(2.5), "2.5", "2.5"},
        {Variant(Currency::FromString("-0,5")), "-0.5000", "-0.5000"},
        {Variant(Decimal::FromString("12.50")), "12.50", "12.50"},
        {Variant(TDateTime::EncodeDate(2024, 2, 9)), "'2024-02-09'", "'09/02/2024'"},
        {Variant(TDateTime::EncodeDateTime(2024, 2, 9, 8, 5, 3)), "'2024-02-09 08:05:03'", "'09/02/2024 08:05:03'"},
        {Variant(true), "1", "True"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ValorParaSQL(c.v), c.sql);
        EXPECT_EQ(ValorParaFiltro(c.v), c.filtro);
    }
    EXPECT_THROW(ValorParaSQL(Variant(VariantArray{1, 2})), Exception);
}

} // namespace
} // namespace ks
