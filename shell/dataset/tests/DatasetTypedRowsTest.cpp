#include <gtest/gtest.h>

#include <functional>

#include "shell/core/Errors.h"
#include "shell/dataset/TnClientDataSet.h"

using namespace ks;

namespace {

struct Field {
    TFieldType type;
    int size = 0, precision = 0, scale = 0;
};

std::unique_ptr<TnClientDataSet> OneField(const Field& f) {
    auto ds = std::make_unique<TnClientDataSet>("CdsTipado");
    ds->FieldDefs().Add("F", f.type, f.size, f.precision, f.scale);
    ds->CreateDataSet();
    return ds;
}

// What AppendRecord stores for `v`, or the message it raises.
std::string ByVariant(const Field& f, const Variant& v, Variant& stored) {
    auto ds = OneField(f);
    try {
        ds->AppendRecord({v});
    } catch (const Exception& e) {
        return e.what();
    }
    stored = ds->Fields(0).Value();
    return "";
}

// The same through the typed row builder.
std::string ByType(const Field& f, const std::function<void(TnRowBuilder&)>& set, Variant& stored) {
    auto ds = OneField(f);
    bool given = false;
    try {
        ds->ReplaceRecordsTyped([&](TnRowBuilder& row) {
            if (given)
                return false;
            given = true;
            set(row);
            return true;
        });
    } catch (const Exception& e) {
        return e.what();
    }
    ds->First();
    stored = ds->Fields(0).Value();
    return "";
}

TDateTime At(int y, int m, int d, int h, int n) {
    return TDateTime::EncodeDateTime(y, m, d, h, n, 0);
}

} // namespace

// A value set by its type is stored exactly as the same value in a Variant is by AppendRecord: the same converted
// value and type, the same null for empty text, the same error for a value out of the field's range, whether the
// field is of the value's kind (stored directly) or not (converted).
TEST(DatasetTypedRows, TypedValuesAreStoredAsAppendRecordStoresThem) {
    const Decimal d1005 = Decimal::FromString("1.005");
    const Decimal grande = Decimal::FromString("123456789012.5");
    const TDateTime comHora = At(2024, 2, 29, 13, 45);
    struct Case {
        const char* what;
        Field field;
        Variant asVariant;
        std::function<void(TnRowBuilder&)> set;
    };
    const Case cases[] = {
        {"int in integer", {TFieldType::ftInteger}, int64_t(7), [](TnRowBuilder& r) { r.SetInt(0, 7); }},
        {"int over smallint", {TFieldType::ftSmallint}, int64_t(40000), [](TnRowBuilder& r) { r.SetInt(0, 40000); }},
        {"int over integer",
         {TFieldType::ftInteger},
         int64_t(3000000000),
         [](TnRowBuilder& r) { r.SetInt(0, 3000000000); }},
        {"negative word", {TFieldType::ftWord}, int64_t(-1), [](TnRowBuilder& r) { r.SetInt(0, -1); }},
        {"int in decimal", {TFieldType::ftFMTBcd, 0, 15, 2}, int64_t(12), [](TnRowBuilder& r) { r.SetInt(0, 12); }},
        {"int in text", {TFieldType::ftString, 10}, int64_t(12), [](TnRowBuilder& r) { r.SetInt(0, 12); }},
        {"int in float", {TFieldType::ftFloat}, int64_t(3), [](TnRowBuilder& r) { r.SetInt(0, 3); }},
        {"float in float", {TFieldType::ftFloat}, 2.5, [](TnRowBuilder& r) { r.SetFloat(0, 2.5); }},
        {"float in decimal", {TFieldType::ftFMTBcd, 0, 15, 2}, 2.345, [](TnRowBuilder& r) { r.SetFloat(0, 2.345); }},
        {"decimal rounded half away",
         {TFieldType::ftFMTBcd, 0, 15, 2},
         d1005,
         [&](TnRowBuilder& r) { r.SetDecimal(0, d1005); }},
        {"negative decimal rounded",
         {TFieldType::ftBCD, 0, 15, 2},
         -d1005,
         [&](TnRowBuilder& r) { r.SetDecimal(0, -d1005); }},
        {"decimal widened to scale",
         {TFieldType::ftFMTBcd, 0, 15, 4},
         Decimal(5, 1),
         [](TnRowBuilder& r) { r.SetDecimal(0, Decimal(5, 1)); }},
        {"decimal over precision",
         {TFieldType::ftFMTBcd, 0, 12, 2},
         grande,
         [&](TnRowBuilder& r) { r.SetDecimal(0, grande); }},
        {"decimal in integer",
         {TFieldType::ftInteger},
         Decimal(25, 1),
         [](TnRowBuilder& r) { r.SetDecimal(0, Decimal(25, 1)); }},
        {"decimal in currency", {TFieldType::ftCurrency}, d1005, [&](TnRowBuilder& r) { r.SetDecimal(0, d1005); }},
        {"decimal in text", {TFieldType::ftString}, d1005, [&](TnRowBuilder& r) { r.SetDecimal(0, d1005); }},
        {"datetime in date", {TFieldType::ftDate}, comHora, [&](TnRowBuilder& r) { r.SetDateTime(0, comHora); }},
        {"datetime in time", {TFieldType::ftTime}, comHora, [&](TnRowBuilder& r) { r.SetDateTime(0, comHora); }},
        {"datetime kept", {TFieldType::ftDateTime}, comHora, [&](TnRowBuilder& r) { r.SetDateTime(0, comHora); }},
        {"datetime in text", {TFieldType::ftString}, comHora, [&](TnRowBuilder& r) { r.SetDateTime(0, comHora); }},
        {"bool", {TFieldType::ftBoolean}, true, [](TnRowBuilder& r) { r.SetBool(0, true); }},
        {"bool in integer", {TFieldType::ftInteger}, true, [](TnRowBuilder& r) { r.SetBool(0, true); }},
        {"text", {TFieldType::ftString, 10}, "abc", [](TnRowBuilder& r) { r.SetText(0, "abc"); }},
        {"empty text is null", {TFieldType::ftString, 10}, "", [](TnRowBuilder& r) { r.SetText(0, ""); }},
        {"empty text in integer", {TFieldType::ftInteger}, "", [](TnRowBuilder& r) { r.SetText(0, ""); }},
        {"text cut by characters", {TFieldType::ftString, 3}, "açãoX", [](TnRowBuilder& r) { r.SetText(0, "açãoX"); }},
        {"accented text within size in characters",
         {TFieldType::ftString, 4},
         "ação",
         [](TnRowBuilder& r) { r.SetText(0, "ação"); }},
        {"text unbounded", {TFieldType::ftString}, "uma linha", [](TnRowBuilder& r) { r.SetText(0, "uma linha"); }},
        {"memo", {TFieldType::ftMemo}, "nota longa", [](TnRowBuilder& r) { r.SetText(0, "nota longa"); }},
        {"number text in integer", {TFieldType::ftInteger}, "42", [](TnRowBuilder& r) { r.SetText(0, "42"); }},
        {"bad text in integer", {TFieldType::ftInteger}, "4x", [](TnRowBuilder& r) { r.SetText(0, "4x"); }},
        {"date text in date", {TFieldType::ftDate}, "29/02/2024", [](TnRowBuilder& r) { r.SetText(0, "29/02/2024"); }},
        {"null", {TFieldType::ftFMTBcd, 0, 15, 2}, Variant(), [](TnRowBuilder& r) { r.SetNull(0); }},
        {"left unset is null", {TFieldType::ftInteger}, Variant(), [](TnRowBuilder&) {}},
        {"any value", {TFieldType::ftCurrency}, 1.5, [](TnRowBuilder& r) { r.SetValue(0, 1.5); }},
    };
    for (const Case& c : cases) {
        Variant expected, got;
        const std::string expectedError = ByVariant(c.field, c.asVariant, expected);
        const std::string error = ByType(c.field, c.set, got);
        EXPECT_EQ(error, expectedError) << c.what;
        if (!expectedError.empty())
            continue;
        EXPECT_EQ(got.Type(), expected.Type()) << c.what;
        EXPECT_TRUE(got.IsNull() == expected.IsNull() && (got.IsNull() || got.AsString() == expected.AsString()))
            << c.what << ": " << got.AsString() << " != " << expected.AsString();
        if (expected.Type() == VarType::Decimal && got.Type() == VarType::Decimal) {
            EXPECT_EQ(got.AsDecimal().Scale(), expected.AsDecimal().Scale()) << c.what;
        }
    }
}

// Rows built by type replace the old ones only once every row was read: a source or value that raises half-way
// leaves the dataset as it was. The rows come out in order with the index built, the cursor on the last row.
TEST(DatasetTypedRows, ReplacingIsAllOrNothingAndIndexed) {
    auto ds = std::make_unique<TnClientDataSet>("CdsTipado");
    ds->FieldDefs().Add("COD", TFieldType::ftInteger);
    ds->FieldDefs().Add("NOME", TFieldType::ftString, 20);
    ds->FieldDefs().Add("VALOR", TFieldType::ftFMTBcd, 0, 15, 2);
    ds->CreateDataSet();
    ds->AppendRecord({1, "antigo", Decimal(100, 2)});
    ds->SetIndexFieldNames("NOME");

    const char* nomes[] = {"carlos", "ana", "bruno"};
    int k = 0;
    auto fonte = [&](int falhaEm) {
        k = 0;
        return [&, falhaEm](TnRowBuilder& row) {
            if (k == 3)
                return false;
            if (k == falhaEm)
                row.SetInt(0, int64_t(1) << 40); // beyond an integer field
            else
                row.SetInt(0, k + 10);
            row.SetText(1, nomes[k]);
            row.SetDecimal(2, Decimal(k * 111, 1));
            ++k;
            return true;
        };
    };
    EXPECT_THROW(ds->ReplaceRecordsTyped(fonte(1)), EConvertError);
    ASSERT_EQ(ds->RecordCount(), 1);
    ds->First();
    EXPECT_EQ(ds->FieldByName("NOME").AsString(), "antigo");

    ds->ReplaceRecordsTyped(fonte(-1));
    EXPECT_EQ(ds->FieldByName("NOME").AsString(), "bruno"); // the last row added
    ds->First();
    std::string ordem;
    for (; !ds->Eof(); ds->Next())
        ordem += ds->FieldByName("NOME").AsString() + ":" + ds->FieldByName("VALOR").AsString() + " ";
    EXPECT_EQ(ordem, "ana:11,1 bruno:22,2 carlos:0 ");
    EXPECT_THROW(ds->ReplaceRecordsTyped([](TnRowBuilder& row) {
        row.SetInt(3, 1);
        return true;
    }),
                 Exception);
}

// Appending rows built by type gives what AppendRecord gives for the same values: the rows in index order, the
// cursor on the last one added. A row with a value out of range is not added; the rows before it stay.
TEST(DatasetTypedRows, AppendingMatchesAppendRecord) {
    auto make = [] {
        auto ds = std::make_unique<TnClientDataSet>("CdsTipado");
        ds->FieldDefs().Add("COD", TFieldType::ftSmallint);
        ds->FieldDefs().Add("NOME", TFieldType::ftString, 3);
        ds->CreateDataSet();
        ds->AppendRecord({5, "meio"});
        ds->SetIndexFieldNames("COD");
        return ds;
    };
    const struct {
        int64_t cod;
        const char* nome;
    } rows[] = {{9, "fim"}, {1, "início"}, {70000, "fora"}, {7, "nunca"}};

    auto byVariant = make();
    for (const auto& r : rows) {
        if (r.cod > 32767) {
            EXPECT_THROW(byVariant->AppendRecord({r.cod, r.nome}), EConvertError);
            break;
        }
        byVariant->AppendRecord({r.cod, r.nome});
    }
    auto byType = make();
    size_t k = 0;
    EXPECT_THROW(byType->AppendRecordsTyped([&](TnRowBuilder& row) {
        if (k == std::size(rows))
            return false;
        row.SetText(1, rows[k].nome);
        row.SetInt(0, rows[k].cod);
        ++k;
        return true;
    }),
                 EConvertError);

    auto dump = [](TnClientDataSet& ds) {
        std::string s = "cursor " + ds.FieldByName("COD").AsString() + ":";
        for (ds.First(); !ds.Eof(); ds.Next())
            s += " " + ds.FieldByName("COD").AsString() + "=" + ds.FieldByName("NOME").AsString();
        return s;
    };
    const std::string typed = dump(*byType);
    EXPECT_EQ(typed, dump(*byVariant));
    EXPECT_EQ(typed, "cursor 1: 1=iní 5=mei 9=fim");
}
