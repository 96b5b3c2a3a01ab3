#include <gtest/gtest.h>

#include <fstream>

#include "shell/core/Errors.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/dataset/tests/DatasetTestUtil.h"

using namespace ks;
using ks::test::TempFolder;
using ks::test::VisibleRows;

namespace {

const std::vector<std::string> kAll = {"TEXTO", "PEQ",  "GRANDE",  "REAL", "MOEDA",
                                       "VALOR", "DATA", "MOMENTO", "FLAG", "NOTA"};

std::unique_ptr<TnClientDataSet> EveryType() {
    auto ds = std::make_unique<TnClientDataSet>("CdsC170");
    ds->FieldDefs().Add("TEXTO", TFieldType::ftString, 20);
    ds->FieldDefs().Add("PEQ", TFieldType::ftSmallint, 0, 0, 0, 1);
    ds->FieldDefs().Add("GRANDE", TFieldType::ftLargeint);
    ds->FieldDefs().Add("REAL", TFieldType::ftFloat);
    ds->FieldDefs().Add("MOEDA", TFieldType::ftCurrency);
    ds->FieldDefs().Add("VALOR", TFieldType::ftFMTBcd, 0, 18, 6, 99);
    ds->FieldDefs().Add("DATA", TFieldType::ftDate);
    ds->FieldDefs().Add("MOMENTO", TFieldType::ftDateTime);
    ds->FieldDefs().Add("FLAG", TFieldType::ftBoolean);
    ds->FieldDefs().Add("NOTA", TFieldType::ftMemo);
    ds->CreateDataSet();
    return ds;
}

void AddRows(TnClientDataSet& ds, int from, int count) {
    for (int i = from; i < from + count; ++i) {
        if (i % 4 == 3) {
            ds.AppendRecord({"só texto " + std::to_string(i)}); // every other field null
            continue;
        }
        ds.AppendRecord({"ação|" + std::to_string(i), i % 7 - 3, int64_t(1) << (20 + i % 40), 0.1 * i,
                         Currency::FromRaw(-12345 * i), Decimal::FromString("-123456789012,123456"),
                         TDateTime::EncodeDate(2024, 1 + i % 12, 1 + i % 28),
                         TDateTime::EncodeDateTime(2023, 5, 6, 7, 8, 9), i % 2 == 0, std::string(500 + i, 'm')});
    }
}

} // namespace

TEST(DatasetFile, SaveAndLoadKeepDefinitionsRowsAndNulls) {
    TempFolder tmp;
    auto ds = EveryType();
    AddRows(*ds, 0, 40);
    ds->SetIndexFieldNames("PEQ;TEXTO");
    const auto before = VisibleRows(*ds, kAll);
    ds->SaveToFile(tmp.Path() / "a.cds");

    TnClientDataSet other("CdsOutro");
    other.FieldDefs().Add("X", TFieldType::ftInteger);
    other.CreateDataSet();
    other.SetIndexFieldNames("X");
    other.LoadFromFile(tmp.Path() / "a.cds");
    ASSERT_EQ(other.FieldCount(), ds->FieldCount());
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const TFieldDef& a = ds->Fields(i).Def();
        const TFieldDef& b = other.Fields(i).Def();
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.DataType, b.DataType);
        EXPECT_EQ(std::tie(a.Size, a.Precision, a.Scale, a.Tag), std::tie(b.Size, b.Precision, b.Scale, b.Tag));
    }
    EXPECT_EQ(other.IndexFieldNames(), "") << "an index over fields the file lacks is dropped";
    other.SetIndexFieldNames("PEQ;TEXTO");
    EXPECT_EQ(VisibleRows(other, kAll), before);

    // Loading into the dataset it came from (same layout) keeps the index and the field objects.
    TField* texto = &ds->FieldByName("TEXTO");
    ds->EmptyDataSet();
    ds->LoadFromFile(tmp.Path() / "a.cds");
    EXPECT_EQ(&ds->FieldByName("TEXTO"), texto);
    EXPECT_EQ(VisibleRows(*ds, kAll), before);
}

TEST(DatasetFile, BrokenFilesRaiseNamingTheFile) {
    TempFolder tmp;
    auto ds = EveryType();
    AddRows(*ds, 0, 10);
    const auto good = tmp.Path() / "bom.cds";
    ds->SaveToFile(good);
    const auto size = std::filesystem::file_size(good);

    const auto notOurs = tmp.Path() / "outro.cds";
    std::ofstream(notOurs) << "not a dataset file at all";
    const auto truncated = tmp.Path() / "cortado.cds";
    std::filesystem::copy_file(good, truncated);
    std::filesystem::resize_file(truncated, size - 7);

    for (const auto& p : {notOurs, truncated, tmp.Path() / "naoexiste.cds"}) {
        TnClientDataSet target("CdsAlvo");
        try {
            target.LoadFromFile(p);
            ADD_FAILURE() << p;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(p.filename().string()), std::string::npos) << e.what();
        }
    }
}

// Code and a short text: a layout that shares PEQ with EveryType, as text instead of a number.
std::unique_ptr<TnClientDataSet> CodeAndText() {
    auto ds = std::make_unique<TnClientDataSet>("CdsOutro");
    ds->FieldDefs().Add("CODIGO", TFieldType::ftInteger);
    ds->FieldDefs().Add("PEQ", TFieldType::ftString, 10);
    ds->CreateDataSet();
    ds->AppendRecord({1, "abc"});
    ds->AppendRecord({2, "xyz"});
    return ds;
}

// A file whose fields the active filter cannot be read against is refused, and the dataset keeps its layout, rows
// and filter: dropping the filter silently would show every row to a caller that asked for some.
TEST(DatasetFile, LoadRefusesAFileTheActiveFilterDoesNotFit) {
    TempFolder tmp;
    CodeAndText()->SaveToFile(tmp.Path() / "outro.cds");
    auto every = EveryType();
    AddRows(*every, 0, 8);
    every->SaveToFile(tmp.Path() / "todos.cds");

    struct Case {
        bool everyType; // the dataset loaded into: EveryType with 8 rows, or CodeAndText
        const char* filter;
        const char* file;
        int rowsAfter; // -1: the load raises
    };
    const Case cases[] = {
        {true, "PEQ > 0", "todos.cds", 3},         // still fits: applies to the loaded rows
        {false, "PEQ = 'abc'", "outro.cds", 1},    // the same layout
        {true, "GRANDE is null", "outro.cds", -1}, // a field the file lacks
        {false, "CODIGO = 1", "todos.cds", -1},    // likewise
        {false, "PEQ = 'abc'", "todos.cds", -1},   // a literal the file's integer field cannot read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.file);
        auto target = c.everyType ? EveryType() : CodeAndText();
        if (c.everyType)
            AddRows(*target, 0, 8);
        target->SetFilter(c.filter);
        target->SetFiltered(true);
        const std::vector<std::string> fields = c.everyType ? kAll : std::vector<std::string>{"CODIGO", "PEQ"};
        const auto visible = VisibleRows(*target, fields);
        const int count = target->FieldCount();
        if (c.rowsAfter >= 0) {
            target->LoadFromFile(tmp.Path() / c.file);
            EXPECT_TRUE(target->Filtered());
            EXPECT_EQ(target->RecordCount(), c.rowsAfter);
            continue;
        }
        try {
            target->LoadFromFile(tmp.Path() / c.file);
            ADD_FAILURE() << "the load should raise";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
        EXPECT_TRUE(target->Filtered());
        EXPECT_EQ(target->Filter(), c.filter);
        EXPECT_EQ(target->FieldCount(), count);
        EXPECT_EQ(VisibleRows(*target, fields), visible);
    }
}

// A producer saves batches as parts; a reader loads each part in turn and gets back exactly those rows.
TEST(DatasetParts, ThreePartsRoundTrip) {
    TempFolder tmp;
    auto ds = EveryType();
    ds->SetPartFolder(tmp.Path() / "c170");
    ds->SetIndexFieldNames("GRANDE");
    const int sizes[] = {25, 1, 12};
    std::vector<std::vector<std::string>> saved;
    int from = 0;
    for (int i = 0; i < 3; ++i) {
        AddRows(*ds, from, sizes[i]);
        from += sizes[i];
        saved.push_back(VisibleRows(*ds, kAll));
        ds->SalvarParte(std::to_string(i + 1) + "_0_CdsC170.cds");
        EXPECT_TRUE(ds->IsEmpty()) << "saving a part empties the dataset";
    }
    ASSERT_EQ(ds->Parts().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ds->Parts()[size_t(i)].fileName, std::to_string(i + 1) + "_0_CdsC170.cds");
        EXPECT_EQ(ds->Parts()[size_t(i)].recordCount, sizes[i]);
    }
    TField* valor = &ds->FieldByName("VALOR");
    valor->SetTag(0);
    for (int i : {2, 0, 1}) {
        ds->CarregarParte(i);
        EXPECT_EQ(ds->RecordCount(), sizes[i]);
        EXPECT_EQ(VisibleRows(*ds, kAll), saved[size_t(i)]) << "part " << i;
        EXPECT_EQ(&ds->FieldByName("VALOR"), valor);
        EXPECT_EQ(valor->Tag(), 0) << "loading a part keeps the fields as they are";
    }
    EXPECT_THROW(ds->CarregarParte(3), Exception);

    // A part saved by a dataset of another layout is refused.
    TnClientDataSet other("CdsC170");
    other.FieldDefs().Add("X", TFieldType::ftInteger);
    other.CreateDataSet();
    other.SetPartFolder(tmp.Path() / "c170");
    other.AppendRecord({1});
    other.SalvarParte("1_0_CdsC170.cds"); // overwrites part 0 of the first dataset
    EXPECT_THROW(ds->CarregarParte(0), Exception);

    ds->LimparPartes(true);
    EXPECT_TRUE(ds->Parts().empty());
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "c170" / "2_0_CdsC170.cds"));
    other.LimparPartes(false);
    EXPECT_TRUE(other.Parts().empty());

    TnClientDataSet noFolder("CdsSemPasta");
    noFolder.FieldDefs().Add("X", TFieldType::ftInteger);
    noFolder.CreateDataSet();
    EXPECT_THROW(noFolder.SalvarParte("x.cds"), Exception);
}

// A loaded part with rows added goes back to its own file and place in the list, with its new count.
TEST(DatasetParts, RewrittenPartKeepsItsPlaceAndTakesItsNewCount) {
    TempFolder tmp;
    auto ds = EveryType();
    ds->SetPartFolder(tmp.Path() / "c170");
    for (int i = 0; i < 2; ++i) {
        AddRows(*ds, i * 10, 3);
        ds->SalvarParte(std::to_string(i + 1) + ".cds");
    }
    ds->CarregarParte(0);
    AddRows(*ds, 20, 2);
    const auto rows = VisibleRows(*ds, kAll);
    ds->RegravarParte(0);
    EXPECT_EQ(ds->RecordCount(), 5) << "the rows stay";
    ASSERT_EQ(ds->Parts().size(), 2u);
    EXPECT_EQ(ds->Parts()[0].fileName, "1.cds");
    EXPECT_EQ(ds->Parts()[0].recordCount, 5);
    EXPECT_EQ(ds->Parts()[1].recordCount, 3);
    ds->CarregarParte(1);
    ds->CarregarParte(0);
    EXPECT_EQ(VisibleRows(*ds, kAll), rows);
    EXPECT_THROW(ds->RegravarParte(2), Exception);
}

TEST(DatasetClone, CopiesStructureAndVisibleRows) {
    auto ds = EveryType();
    AddRows(*ds, 0, 12);
    ds->FieldByName("PEQ").SetTag(5);
    ds->SetIndexFieldNames("PEQ");
    ds->SetRange({-1}, {1});
    const auto visible = VisibleRows(*ds, kAll);
    ASSERT_FALSE(visible.empty());

    auto empty = ds->CloneDataSet(false);
    EXPECT_EQ(empty->Name(), "CdsC170");
    EXPECT_TRUE(empty->Active());
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->FieldByName("PEQ").Tag(), 5);
    EXPECT_EQ(empty->FieldByName("VALOR").Tag(), 99);

    auto full = ds->CloneDataSet(true);
    EXPECT_EQ(full->IndexFieldNames(), "PEQ");
    EXPECT_EQ(VisibleRows(*full, kAll), visible);
    full->First();
    full->Edit();
    full->FieldByName("TEXTO").SetAsString("mudou");
    full->Post();
    EXPECT_EQ(VisibleRows(*ds, kAll), visible) << "the copy is independent";
}
