#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/dataset/tests/DatasetTestUtil.h"

using namespace ks;
using ks::test::VisibleRows;

namespace {

std::unique_ptr<TnClientDataSet> Sample() {
    auto ds = std::make_unique<TnClientDataSet>("CdsFiltro");
    ds->FieldDefs().Add("ID", TFieldType::ftInteger);
    ds->FieldDefs().Add("NOME", TFieldType::ftString, 20);
    ds->FieldDefs().Add("VALOR", TFieldType::ftFMTBcd, 0, 15, 2);
    ds->FieldDefs().Add("QTD", TFieldType::ftInteger);
    ds->FieldDefs().Add("DATA", TFieldType::ftDate);
    ds->CreateDataSet();
    const auto d = [](int y, int m, int day) { return Variant(TDateTime::EncodeDate(y, m, day)); };
    ds->AppendRecord({1, "a", "1,5", 10, d(2024, 2, 29)});
    ds->AppendRecord({2, "b", "2", 1, d(2024, 3, 1)});
    ds->AppendRecord({3, "O'Brien", "100", 2, d(2024, 3, 15)});
    ds->AppendRecord({4, "", "-3,25", Variant(), Variant()});
    ds->AppendRecord({5, "a", Variant(), 10, d(2023, 12, 31)});
    return ds;
}

std::string Ids(TnClientDataSet& ds) {
    std::string out;
    for (const auto& r : VisibleRows(ds, {"ID"}))
        out += (out.empty() ? "" : ",") + r;
    return out;
}

} // namespace

TEST(DatasetFilter, Language) {
    auto ds = Sample();
    struct Case {
        const char* filter;
        const char* ids;
    };
    const Case cases[] = {
        {"QTD = 10", "1,5"},
        {"qtd = 10", "1,5"},
        {"Qtd <> 10", "2,3,4"}, // null differs from 10
        {"QTD < 5", "2,3"},     // an ordering never holds against null
        {"QTD >= 2", "1,3,5"},
        {"VALOR > 1,5", "2,3"},
        {"VALOR >= 1.50", "1,2,3"},
        {"VALOR < -3", "4"},
        {"VALOR <= -3,25", "4"},
        {"NOME = 'O''Brien'", "3"},
        {"NOME > 'a'", "2"}, // byte order: "O'Brien" sorts before "a"
        {"NOME is null", "4"},
        {"NOME = ''", "4"},
        {"NOME is not null and QTD = 10", "1,5"},
        {"DATA < '01/03/2024'", "1,5"},
        {"DATA = '01/03/2024'", "2"},
        {"DATA >= '01/03/2024' and DATA <= '15/03/2024'", "2,3"},
        {"NOME in ('a', 'b')", "1,2,5"},
        {"QTD in (1,2)", "2,3"},
        {"VALOR in (1.5, 100)", "1,3"},
        {"not (QTD = 10)", "2,3,4"},
        {"not QTD is null", "1,2,3,5"},
        {"(QTD = 1 or QTD = 2) and VALOR < 100", "2"},
        {"QTD = 1 or QTD = 2 and VALOR < 100", "2"}, // and binds tighter than or
        {"QTD = 10 or NOME = 'b' and ID = 1", "1,5"},
        {"ID = QTD", ""},
        {"NOME = 1", ""}, // a number against text compares as text
        {"  ", "1,2,3,4,5"},
    };
    for (const auto& c : cases) {
        ds->SetFilter(c.filter);
        ds->SetFiltered(true);
        EXPECT_EQ(Ids(*ds), c.ids) << c.filter;
        const std::string ids = c.ids;
        EXPECT_EQ(ds->RecordCount(), ids.empty() ? 0 : int(std::count(ids.begin(), ids.end(), ',')) + 1) << c.filter;
        ds->SetFiltered(false);
    }
    EXPECT_EQ(ds->RecordCount(), 5);
}

TEST(DatasetFilter, BadTextRaisesQuotingIt) {
    auto ds = Sample();
    const char* bad[] = {"QTD =",    "NAOEXISTE = 1", "NOME = 'abc", "DATA = 'xx/yy/zzzz'", "QTD == 1",     "QTD = 1 )",
                         "(QTD = 1", "QTD in 1",      "QTD is 1",    "QTD = 1 # 2",         "VALOR = 'abc'"};
    ds->SetFiltered(true);
    for (const char* text : bad) {
        try {
            ds->SetFilter(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
    // A rejected text leaves the previous filter in force.
    ds->SetFilter("QTD = 10");
    EXPECT_THROW(ds->SetFilter("QTD ="), Exception);
    EXPECT_EQ(Ids(*ds), "1,5");
    // Bad text is only parsed when the filter is switched on.
    ds->SetFiltered(false);
    ds->SetFilter("QTD =");
    EXPECT_THROW(ds->SetFiltered(true), Exception);
    EXPECT_FALSE(ds->Filtered());
}

TEST(DatasetFilter, NavigationSearchAndNewRowsRespectTheFilter) {
    auto ds = Sample();
    ds->SetIndexFieldNames("NOME;ID");
    ds->SetFilter("QTD <> 10");
    ds->SetFiltered(true);
    EXPECT_EQ(Ids(*ds), "4,3,2");
    EXPECT_FALSE(ds->FindKey({"a"})) << "rows hidden by the filter are not found";
    ASSERT_TRUE(ds->FindKey({"b"}));
    EXPECT_EQ(ds->RecNo(), 3);
    ds->Last();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);
    ds->Prior();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
    ds->AppendRecord({6, "c", 1, 10, Variant()});
    EXPECT_EQ(Ids(*ds), "4,3,2");
    ds->AppendRecord({7, "c", 1, 11, Variant()});
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 7);
    EXPECT_EQ(ds->RecordCount(), 4);
    ds->Edit();
    ds->FieldByName("QTD").SetAsInteger(10); // the edited row leaves the filter
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 7);
}
