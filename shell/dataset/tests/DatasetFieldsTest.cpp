#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/dataset/TnClientDataSet.h"

using namespace ks;

namespace {

std::unique_ptr<TnClientDataSet> Typed() {
    auto ds = std::make_unique<TnClientDataSet>("CdsTipos");
    ds->FieldDefs().Add("TEXTO", TFieldType::ftString, 5);
    ds->FieldDefs().Add("INTEIRO", TFieldType::ftInteger);
    ds->FieldDefs().Add("VALOR", TFieldType::ftFMTBcd, 0, 15, 2);
    ds->FieldDefs().Add("MOEDA", TFieldType::ftCurrency);
    ds->FieldDefs().Add("DATA", TFieldType::ftDate);
    ds->FieldDefs().Add("HORA", TFieldType::ftTime);
    ds->FieldDefs().Add("FLAG", TFieldType::ftBoolean);
    ds->FieldDefs().Add("NOTA", TFieldType::ftMemo);
    ds->CreateDataSet();
    return ds;
}

} // namespace

// What a field keeps of what is written to it, through both write paths (SetValue on an appended row and the
// loaders' AppendRecord).
TEST(DatasetFields, WritesAreConvertedToTheFieldType) {
    struct Case {
        const char* field;
        Variant in;
        const char* stored; // AsString of the stored value; nullptr = null
    };
    const Case cases[] = {
        {"TEXTO", "abcdefgh", "abcde"},
        {"TEXTO", "açãoéíú", "açãoé"}, // five characters, not five bytes
        {"TEXTO", "", nullptr},
        {"TEXTO", 123456, "12345"},
        {"NOTA", std::string(300, 'x'), nullptr}, // checked below: memo is not cut
        {"INTEIRO", "", nullptr},
        {"INTEIRO", "42", "42"},
        {"VALOR", "1,005", "1,01"}, // half away from zero at the field's scale
        {"VALOR", "-2,345", "-2,35"},
        {"VALOR", 2.675, "2,68"},
        {"VALOR", 7, "7"},
        {"VALOR", "", nullptr},
        {"MOEDA", "10,12345", "10,1234"},
        {"DATA", Variant(TDateTime::EncodeDateTime(2024, 3, 1, 13, 45, 0)), "01/03/2024"},
        {"DATA", "29/02/2024", "29/02/2024"},
        {"FLAG", "True", "True"},
    };
    for (int path = 0; path < 2; ++path) {
        for (const auto& c : cases) {
            auto ds = Typed();
            if (path == 0) {
                ds->Append();
                ds->FieldByName(c.field).SetValue(c.in);
                ds->Post();
            } else {
                std::vector<Variant> row(size_t(ds->FieldCount()));
                row[size_t(ds->FieldByName(c.field).Index())] = c.in;
                ds->AppendRecord(row);
            }
            TField& f = ds->FieldByName(c.field);
            if (std::string(c.field) == "NOTA") {
                EXPECT_EQ(f.AsString().size(), 300u);
                continue;
            }
            if (!c.stored) {
                EXPECT_TRUE(f.IsNull()) << c.field << " " << c.in.AsString();
                EXPECT_TRUE(f.Value().IsNull());
            } else {
                EXPECT_EQ(f.AsString(), c.stored) << c.field << " " << c.in.AsString() << " path " << path;
            }
        }
    }
    auto ds = Typed();
    ds->AppendRecord({Variant(), Variant(), "3,1"});
    EXPECT_EQ(ds->FieldByName("VALOR").AsDecimal().Scale(), 2) << "decimals keep the field's scale";
    ds->Edit();
    ds->FieldByName("HORA").SetAsDateTime(TDateTime::EncodeDateTime(2024, 3, 1, 6, 0, 0));
    ds->Post();
    EXPECT_DOUBLE_EQ(ds->FieldByName("HORA").AsDateTime().Value(), 0.25) << "a time field drops the date";
}

TEST(DatasetFields, WritingRulesAndLookups) {
    auto ds = Typed();
    ds->AppendRecord({"x", 1});
    EXPECT_THROW(ds->FieldByName("TEXTO").SetAsString("y"), Exception) << "browse state";
    EXPECT_EQ(ds->FieldByName("TEXTO").AsString(), "x");
    ds->Edit();
    EXPECT_THROW(ds->FieldByName("INTEIRO").SetAsString("abc"), EConvertError);
    EXPECT_THROW(ds->FieldByName("DATA").SetAsString("31/02/2024"), EConvertError);
    EXPECT_THROW(ds->AppendRecord({1, 2, 3, 4, 5, 6, 7, 8, 9}), Exception) << "more values than fields";
    EXPECT_EQ(&ds->FieldByName("inteiro"), &ds->Fields(1));
    EXPECT_EQ(ds->FindField("NAOEXISTE"), nullptr);
    try {
        ds->FieldByName("NAOEXISTE");
        ADD_FAILURE();
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "NAOEXISTE");
    }
    TnClientDataSet noFields("CdsVazio");
    EXPECT_THROW(noFields.CreateDataSet(), Exception);
    noFields.FieldDefs().Add("A", TFieldType::ftInteger);
    noFields.FieldDefs().Add("a", TFieldType::ftString, 3);
    EXPECT_THROW(noFields.CreateDataSet(), Exception) << "names are case-insensitive, so A and a clash";
}

// Tags are read by the file writer and switched at run time, also by re-creating the dataset with new definitions.
TEST(DatasetFields, TagsAndDefinitionsChangeAtRunTime) {
    TnClientDataSet ds("CdsD197");
    ds.FieldDefs().Add("REG", TFieldType::ftString, 4);
    ds.FieldDefs().Add("VL_OUTROS", TFieldType::ftFMTBcd, 0, 15, 2, 99);
    ds.FieldDefs().Add("CHAVE", TFieldType::ftInteger, 0, 0, 0, 1);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FieldByName("VL_OUTROS").Tag(), 99);
    EXPECT_EQ(ds.FieldByName("CHAVE").Tag(), 1);

    TField* reg = &ds.FieldByName("REG");
    ds.FieldByName("VL_OUTROS").SetTag(0);
    EXPECT_EQ(ds.FieldByName("VL_OUTROS").Tag(), 0);

    ds.AppendRecord({"D197", "1,5", 3});
    ds.Close();
    EXPECT_FALSE(ds.Active());
    ds.FieldDefs()[2].Tag = 0;
    ds.FieldDefs().Add("NOVO", TFieldType::ftInteger, 0, 0, 0, 2);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.FieldByName("VL_OUTROS").Tag(), 0) << "a Tag set on the field survives re-creation";
    EXPECT_EQ(ds.FieldByName("CHAVE").Tag(), 0);
    EXPECT_EQ(ds.FieldByName("NOVO").Tag(), 2);
    EXPECT_EQ(&ds.FieldByName("REG"), reg) << "unchanged fields stay the same objects";
    EXPECT_TRUE(ds.IsEmpty());

    ds.Close();
    ds.Open();
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    ds.Close();
    EXPECT_THROW(ds.First(), Exception) << "navigating a closed dataset";
}

namespace {
struct TMapC100 : TnRowMap {
    TFieldRef CHAVELCTOFIS, COD_PART, NAO_EXISTE;
    KS_ROWMAP(TMapC100, CHAVELCTOFIS, COD_PART, NAO_EXISTE)
};
} // namespace

TEST(DatasetRowMap, MembersBindByNameAndStayValid) {
    TnClientDataSet ds("CdsC100");
    ds.FieldDefs().Add("chavelctofis", TFieldType::ftLargeint);
    ds.FieldDefs().Add("COD_PART", TFieldType::ftString, 60);
    ds.CreateDataSet();
    TMapC100& m = ds.RowMap<TMapC100>();
    EXPECT_EQ(&m, &ds.RowMap<TMapC100>()) << "one map of a class per dataset";
    EXPECT_TRUE(m.CHAVELCTOFIS.Bound());
    EXPECT_TRUE(m.COD_PART.Bound());
    EXPECT_FALSE(m.NAO_EXISTE.Bound());
    try {
        (void)m.NAO_EXISTE.AsString();
        ADD_FAILURE() << "reading an unbound member must raise";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "NAO_EXISTE");
    }

    ds.AppendRecord({7, "P1"});
    ds.AppendRecord({8, "P2"});
    ds.First();
    EXPECT_EQ(m.CHAVELCTOFIS.AsInteger(), 7);
    ds.Next();
    EXPECT_EQ(m.COD_PART.AsString(), "P2") << "members read the current row";
    ds.Edit();
    m.COD_PART.SetAsString("P3");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("COD_PART").AsString(), "P3");

    ds.EmptyDataSet();
    ds.AppendRecord({9, "P9"});
    EXPECT_EQ(m.CHAVELCTOFIS.AsInteger(), 9) << "still bound after EmptyDataSet";

    // Re-created with a field added and one removed: the same map, rebound.
    ds.Close();
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add("CHAVELCTOFIS", TFieldType::ftLargeint);
    ds.FieldDefs().Add("NAO_EXISTE", TFieldType::ftInteger);
    ds.CreateDataSet();
    EXPECT_EQ(&m, &ds.RowMap<TMapC100>());
    EXPECT_TRUE(m.NAO_EXISTE.Bound());
    EXPECT_FALSE(m.COD_PART.Bound());
}
