// Index and range guards: what a scope changes on a dataset is given back by any way out of it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {
namespace {

std::unique_ptr<TnClientDataSet> Dados() {
    auto ds = std::make_unique<TnClientDataSet>("CdsTeste");
    ds->FieldDefs().Add("A", TFieldType::ftInteger);
    ds->FieldDefs().Add("B", TFieldType::ftString, 10);
    ds->CreateDataSet();
    ds->SetIndexFieldNames("B");
    for (auto [a, b] : {std::pair{2, "x"}, {1, "y"}, {2, "z"}, {3, "w"}})
        ds->AppendRecord({Variant(a), Variant(b)});
    return ds;
}

TEST(DatasetGuardas, IndiceVoltaAoAnteriorPorQualquerSaida) {
    auto ds = Dados();
    {
        TIndiceTemporario i(*ds, "A;B");
        EXPECT_TRUE(i.Mudou());
        EXPECT_EQ(ds->IndexFieldNames(), "A;B");
    }
    EXPECT_EQ(ds->IndexFieldNames(), "B");

    EXPECT_THROW(
        {
            TIndiceTemporario i(*ds, "A");
            throw std::runtime_error("falha");
        },
        std::runtime_error);
    EXPECT_EQ(ds->IndexFieldNames(), "B");

    {
        TIndiceTemporario igual(*ds, "b"); // the same index, told without case: nothing to change
        EXPECT_FALSE(igual.Mudou());
    }
    EXPECT_EQ(ds->IndexFieldNames(), "B");

    EXPECT_THROW((TIndiceTemporario{*ds, "NAOEXISTE"}), EnField);
    EXPECT_EQ(ds->IndexFieldNames(), "B");
}

TEST(DatasetGuardas, RangeCanceladoPorQualquerSaida) {
    auto ds = Dados();
    TIndiceTemporario i(*ds, "A");
    {
        TRangeTemporario r(*ds, {Variant(2)});
        EXPECT_TRUE(ds->HasRange());
        EXPECT_EQ(ds->RecordCount(), 2);
    }
    EXPECT_FALSE(ds->HasRange());
    EXPECT_EQ(ds->RecordCount(), 4);

    EXPECT_THROW(
        {
            TRangeTemporario r(*ds, {Variant(1)}, {Variant(2)});
            EXPECT_EQ(ds->RecordCount(), 3);
            throw std::runtime_error("falha");
        },
        std::runtime_error);
    EXPECT_FALSE(ds->HasRange());
}

TEST(DatasetGuardas, AoSairRodaUmaVezSalvoSeCancelado) {
    int chamadas = 0;
    {
        TAoSair a([&] { ++chamadas; });
    }
    EXPECT_EQ(chamadas, 1);
    EXPECT_THROW(
        {
            TAoSair a([&] { ++chamadas; });
            throw std::runtime_error("falha");
        },
        std::runtime_error);
    EXPECT_EQ(chamadas, 2);
    {
        TAoSair a([&] { ++chamadas; });
        a.Cancelar();
    }
    EXPECT_EQ(chamadas, 2);
    {
        TAoSair a([] { throw std::runtime_error("a limpeza falhou"); }); // swallowed: never leaves a destructor
    }
}

} // namespace
} // namespace ks
