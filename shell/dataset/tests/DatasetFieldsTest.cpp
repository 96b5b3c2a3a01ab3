#include <gtest/gtest.h>

#include <algorithm>

#include "shell/core/Errors.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/dataset/tests/DatasetTestUtil.h"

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

// Decimals are kept in 64 bits while they fit; a value with more digits widens the column, and every value, before
// and after, reads, sorts, is found and survives a file round trip unchanged.
TEST(DatasetFieldStorage, DecimalsBeyondSixtyFourBitsWidenTheColumn) {
    const std::vector<std::string> values = {
        "0.000001",
        "-9223372036854.775807",
        "9223372036854.775807", // the largest mantissas 64 bits hold
        "9223372036854.775808",
        "-123456789012345678901.5", // one more, and far more, digits
        "1.5",
        "-0.000001",
    };
    TnClientDataSet ds("CdsValores");
    ds.FieldDefs().Add("V", TFieldType::ftFMTBcd, 0, 30, 6);
    ds.FieldDefs().Add("ID", TFieldType::ftInteger);
    ds.CreateDataSet();
    ds.SetIndexFieldNames("V");
    for (size_t i = 0; i < values.size(); ++i)
        ds.AppendRecord({Decimal::FromString(values[i]), int(i)});
    std::vector<std::string> sorted = values;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return Decimal::FromString(a) < Decimal::FromString(b);
    });
    auto read = [](TnClientDataSet& d) {
        std::vector<std::string> out;
        for (d.First(); !d.Eof(); d.Next())
            out.push_back(d.FieldByName("V").AsDecimal().ToString());
        return out;
    };
    std::vector<std::string> expected;
    for (const auto& v : sorted)
        expected.push_back(Decimal::FromString(v).Rescale(6).ToString());
    EXPECT_EQ(read(ds), expected);
    for (const auto& v : values)
        EXPECT_TRUE(ds.FindKey({Decimal::FromString(v)})) << v;

    // An edit back into 64 bits keeps the wide column right.
    ASSERT_TRUE(ds.FindKey({Decimal::FromString("-123456789012345678901.5")}));
    ds.Edit();
    ds.FieldByName("V").SetAsDecimal(Decimal::FromString("2"));
    ds.Post();
    EXPECT_TRUE(ds.FindKey({Decimal::FromString("2")}));
    EXPECT_FALSE(ds.FindKey({Decimal::FromString("-123456789012345678901.5")}));

    ks::test::TempFolder tmp;
    ds.SaveToFile(tmp.Path() / "v.cds");
    TnClientDataSet back;
    back.LoadFromFile(tmp.Path() / "v.cds");
    back.SetIndexFieldNames("V");
    EXPECT_EQ(read(back), read(ds));
}

// Texts live in one arena per field, repeats stored once: values stay right through edits that replace them over
// and over (the arena is rebuilt as dead bytes pile up), nulls, repeats, long texts and deletes.
TEST(DatasetFieldStorage, TextsSurviveRepeatedEditsAndRepeats) {
    TnClientDataSet ds("CdsTextos");
    ds.FieldDefs().Add("T", TFieldType::ftMemo);
    ds.FieldDefs().Add("ID", TFieldType::ftInteger);
    ds.CreateDataSet();
    std::vector<std::string> model;
    auto text = [](int i, int round) {
        switch (i % 4) {
        case 0:
            return std::string("H010"); // the same text in many rows
        case 1:
            return std::string(); // null
        case 2:
            return "produto " + std::to_string(i * 7 + round); // distinct
        default:
            return std::to_string(i) + std::string(size_t(100 + i % 50), char('a' + round)); // longer, distinct
        }
    };
    for (int i = 0; i < 6000; ++i) {
        model.push_back(text(i, 0));
        ds.AppendRecord({model.back(), i});
    }
    for (int round = 1; round <= 8; ++round)
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const int i = int(ds.FieldByName("ID").AsInteger());
            if (i % 2 == round % 2)
                continue;
            model[size_t(i)] = text(i, round);
            ds.Edit();
            ds.FieldByName("T").SetAsString(model[size_t(i)]);
            ds.Post();
        }
    ds.First();
    ds.Delete();
    model.erase(model.begin());
    const std::string big(size_t(1) << 24, 'x'); // far too long for the shared arena
    ds.AppendRecord({big, 6000});
    model.push_back(big);
    size_t k = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++k) {
        ASSERT_LT(k, model.size());
        ASSERT_EQ(ds.FieldByName("T").AsString(), model[k]) << k;
        ASSERT_EQ(ds.FieldByName("T").IsNull(), model[k].empty()) << k;
    }
    EXPECT_EQ(k, model.size());
    ds.SetIndexFieldNames("T;ID");
    EXPECT_TRUE(ds.FindKey({"H010"}));
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 4);
    EXPECT_TRUE(ds.FindKey({big}));
}
