#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/fiscal/TImpFabrica.h"

namespace ks {
namespace {

TEST(ImpFabrica, NewObjectsStartWithZeroAmountsAndEmptyCodesAndGoToTheirPlaces) {
    TImpFabrica f;
    f.SetDeletarAnteriores(true);
    TLctoFisEnt& e = f.NovoLctoFisEnt();
    EXPECT_EQ(f.LctoFis(), &e);
    EXPECT_TRUE(e.DeletarAnterior);
    EXPECT_TRUE(e.ValorContabil == Currency());
    EXPECT_TRUE(e.NumeroNF.IsNull());
    EXPECT_TRUE(e.DataLctoFis.IsNull());

    TLctoFisProduto& item = f.NovoLctoFisEntProduto();
    TLctofisCFOP& cfop = f.NovoLctoFisEntCFOP();
    f.NovoLctoFisEntPisCofins();
    EXPECT_TRUE(item.Quantidade == Decimal());
    EXPECT_TRUE(item.Seq.IsNull());
    EXPECT_EQ(f.LctoFisProduto(), &item);
    EXPECT_EQ(f.LctoFisCFOP(), &cfop);
    EXPECT_EQ(e.LctoFisProdutoList.size(), 1u);
    EXPECT_EQ(e.LctoFisCFOPList.size(), 1u);
    EXPECT_EQ(e.LctoFisPISCOFINS.size(), 1u);

    // A new entry forgets the rows of the previous one; a product goes to the head when moved there.
    TLctoFisSai& s = f.NovoLctoFisSai();
    EXPECT_EQ(f.LctoFisProduto(), nullptr);
    TProduto& p = f.NovoProduto();
    f.MoverParaInicio(p);
    ASSERT_EQ(f.LstLctosCriados().size(), 3u);
    EXPECT_EQ(f.LstLctosCriados()[0].get(), &p);
    EXPECT_EQ(f.LstLctosCriados()[1].get(), &e);
    EXPECT_EQ(f.LstLctosCriados()[2].get(), &s);

    f.LimparListaLctos();
    EXPECT_TRUE(f.LstLctosCriados().empty());
    EXPECT_EQ(f.LctoFis(), nullptr);
}

TEST(ImpFabrica, ARowNeedsACurrentEntryOfItsSide) {
    TImpFabrica f;
    EXPECT_THROW(f.NovoLctoFisEntCFOP(), Exception);
    f.NovoLctoFisSai();
    EXPECT_THROW(f.NovoLctoFisEntProduto(), Exception);
    EXPECT_NO_THROW(f.NovoLctoFisSaiProduto());
    f.LimparReferencias();
    EXPECT_THROW(f.NovoLctoFisSaiPisCofins(), Exception);
    // An explicit list needs no current entry.
    TLctoFisEnt outro;
    EXPECT_NO_THROW(f.NovoLctoFisEntCFOP(&outro.LctoFisCFOPList));
    EXPECT_EQ(outro.LctoFisCFOPList.size(), 1u);
}

TEST(ImpFabrica, AttributesAreReachedByNameAndCopiedBetweenKinds) {
    TLctoFisEnt e;
    struct Caso {
        const char* nome;
        Variant valor;
        std::string lido;
    } casos[] = {
        {"numeronf", Variant(int64_t(123)), "123"},
        {"ValorContabil", Variant("10,5"), "10,5"},
        {"DataLctoFis", Variant(TDateTime::EncodeDate(2024, 3, 1)), "01/03/2024"},
        {"SerieNF", Variant("1"), "1"},
        {"ChaveNFe", Variant("3524"), "3524"},
        {"DataEntrada", Variant(), ""},
    };
    for (const auto& c : casos) {
        e.SetValor(c.nome, c.valor);
        EXPECT_EQ(e.Valor(c.nome).AsString(), c.lido) << c.nome;
    }
    EXPECT_THROW(e.SetValor("NaoExiste", 1), Exception);
    EXPECT_THROW(e.SetValor("NumeroNF", "abc"), EConvertError);

    // Incoming to outgoing: shared attributes copy, side-only ones are skipped.
    e.DataEntrada = TDateTime::EncodeDate(2024, 3, 2);
    TLctoFisSai s;
    CopiarValores(e, s);
    EXPECT_TRUE(s.NumeroNF == int64_t(123));
    EXPECT_TRUE(s.ValorContabil == Currency::FromString("10,5"));
    EXPECT_EQ(s.SerieNF, "1");
    EXPECT_EQ(s.Descricao().Indice("DataEntrada"), -1);
}

} // namespace
} // namespace ks
