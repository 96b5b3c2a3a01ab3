// The shared EFD fixture on every driver: the schema's fiscal-entry tables take the rows the builders write, and
// the values come back as the blocks will read them (exact decimals, dates, 64-bit keys).
#include <gtest/gtest.h>

#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class FixtureEFD : public ks::teste::DbTeste {};

TEST_P(FixtureEFD, EntryWithItemsKeepsValuesAndDerivesCfopRows) {
    TFixtureEFD f(Conn());
    f.Basico().Pessoa().Produto();
    const int64_t chaveGrande = (int64_t(1) << 53) + 1; // not representable as a double
    f.Lancamento(
        {.chave = chaveGrande,
         .data = Data(6, 3, 2024),
         .numero = 123,
         .itens = {{.quantidade = 2.5, .valorTotal = 100, .cfop = 1102, .baseIcms = 100, .aliqIcms = 18, .icms = 18},
                   {.quantidade = 1, .valorTotal = 50.1, .cfop = 1102, .baseIcms = 50.1, .aliqIcms = 18, .icms = 9.02},
                   {.quantidade = 1, .valorTotal = 10, .cfop = 1556}}});
    f.Lancamento({.saida = true,
                  .chave = chaveGrande,
                  .data = Data(7, 3, 2024),
                  .emitente = "P",
                  .itens = {{.valorTotal = 30, .cfop = 5102}}});

    auto cur = Conn().Abrir("select CHAVELCTOFISENT, VALORCONTABIL, DATAENTRADA from LCTOFISENT");
    ASSERT_TRUE(cur->Proximo());
    EXPECT_EQ(cur->Valor(0).AsInteger(), chaveGrande);
    EXPECT_EQ(cur->Valor(1).AsDecimal(), ks::Decimal::FromString("160.10"));
    EXPECT_EQ(cur->Valor(2).AsDateTime(), Data(6, 3, 2024));

    cur = Conn().Abrir("select SEQ, QUANTIDADE, VALORUNITARIO from LCTOFISENTPRODUTO order by SEQ");
    ASSERT_TRUE(cur->Proximo());
    EXPECT_EQ(cur->Valor(0).AsInteger(), 1);
    EXPECT_EQ(cur->Valor(1).AsDecimal(), ks::Decimal::FromString("2.5"));
    EXPECT_EQ(cur->Valor(2).AsDecimal(), ks::Decimal::FromString("40"));

    // One CFOP row per CFOP and rate, summing the items.
    struct Caso {
        int cfop;
        const char *contabil, *base, *imposto;
    };
    const Caso casos[] = {{1102, "150.10", "150.10", "27.02"}, {1556, "10", "0", "0"}};
    cur = Conn().Abrir("select CODIGOCFOP, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO, TIPOIMPOSTO "
                       "from LCTOFISENTCFOP order by CODIGOCFOP");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cfop);
        ASSERT_TRUE(cur->Proximo());
        EXPECT_EQ(cur->Valor(0).AsInteger(), c.cfop);
        EXPECT_EQ(cur->Valor(1).AsDecimal(), ks::Decimal::FromString(c.contabil));
        EXPECT_EQ(cur->Valor(2).AsDecimal(), ks::Decimal::FromString(c.base));
        EXPECT_EQ(cur->Valor(3).AsDecimal(), ks::Decimal::FromString(c.imposto));
        EXPECT_EQ(cur->Valor(4).AsInteger(), 1);
    }
    EXPECT_FALSE(cur->Proximo());

    // The outgoing twin lives in its own tables with its own key space.
    cur = Conn().Abrir("select count(*) from LCTOFISSAIPRODUTO where CHAVELCTOFISSAI = :pChave", {chaveGrande});
    ASSERT_TRUE(cur->Proximo());
    EXPECT_EQ(cur->Valor(0).AsInteger(), 1);
}

TEST_P(FixtureEFD, SharedRowsAreInsertedOnceForTwoEstablishments) {
    TFixtureEFD f(Conn());
    f.Esquema().Empresa().Empresa({.estab = 2,
                                   .uf = "DF",
                                   .nomeEstado = "DISTRITO FEDERAL",
                                   .municipio = 2,
                                   .codigoRais = 5300108,
                                   .nomeMunicipio = "BRASILIA"});
    auto contar = [&](const std::string& sql) {
        auto cur = Conn().Abrir(sql);
        cur->Proximo();
        return cur->Valor(0).AsInteger();
    };
    EXPECT_EQ(contar("select count(*) from EMPRESA"), 1);
    EXPECT_EQ(contar("select count(*) from ESTAB"), 2);
    EXPECT_EQ(contar("select count(*) from CONTADOR"), 1);
    EXPECT_EQ(contar("select count(*) from CFGESTABFIS"), 2);
    EXPECT_EQ(contar("select count(*) from ESTADO"), 2);
}

TEST_P(FixtureEFD, FileNamePatternCanBeEmptied) {
    TFixtureEFD f(Conn());
    f.Basico().PadraoNomeArquivo("");
    auto cur = Conn().Abrir("select NOMEARQUIVOSPEDFIS from OPCAOSISTEMA");
    ASSERT_TRUE(cur->Proximo());
    EXPECT_EQ(cur->Valor(0).AsString(), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, FixtureEFD, KDOX_DB_DRIVERS);

} // namespace
