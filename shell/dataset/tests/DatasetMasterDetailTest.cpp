#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/dataset/tests/DatasetTestUtil.h"

using namespace ks;
using ks::test::VisibleRows;

namespace {

struct Family {
    TnClientDataSet parent{"CdsC100"};
    TnClientDataSet child{"CdsC170"};
    TnClientDataSet grandchild{"CdsC171"};

    Family() {
        parent.FieldDefs().Add("REG", TFieldType::ftString, 4);
        parent.FieldDefs().Add("CHAVELCTOFIS", TFieldType::ftLargeint);
        parent.CreateDataSet();
        // The child's key field has another name: the link pairs fields by position.
        child.FieldDefs().Add("REG", TFieldType::ftString, 4);
        child.FieldDefs().Add("CHAVEPAI", TFieldType::ftLargeint);
        child.FieldDefs().Add("NUM_ITEM", TFieldType::ftInteger);
        child.CreateDataSet();
        grandchild.FieldDefs().Add("REG", TFieldType::ftString, 4);
        grandchild.FieldDefs().Add("CHAVELCTOFIS", TFieldType::ftLargeint);
        grandchild.FieldDefs().Add("NUM_ITEM", TFieldType::ftInteger);
        grandchild.FieldDefs().Add("SEQ", TFieldType::ftInteger);
        grandchild.CreateDataSet();

        for (int64_t k : {30, 10, 20, 40})
            parent.AppendRecord({"C100", k});
        // Document 20 has no items; children come in no particular order.
        for (auto [k, item] : std::vector<std::pair<int, int>>{{40, 1}, {10, 2}, {30, 1}, {10, 1}, {30, 2}, {10, 3}})
            child.AppendRecord({"C170", k, item});
        for (auto [k, item, seq] :
             std::vector<std::tuple<int, int, int>>{{10, 2, 2}, {30, 2, 1}, {10, 2, 1}, {40, 1, 1}})
            grandchild.AppendRecord({"C171", k, item, seq});
        parent.SetIndexFieldNames("CHAVELCTOFIS");
        child.SetIndexFieldNames("CHAVEPAI;NUM_ITEM");
        grandchild.SetIndexFieldNames("CHAVELCTOFIS;NUM_ITEM;SEQ");
    }
};

} // namespace

TEST(DatasetMasterDetail, ChildFollowsTheMasterCursor) {
    Family f;
    f.child.SetMasterLink(&f.parent, "CHAVELCTOFIS");
    struct Step {
        int64_t parentKey;
        std::vector<std::string> items;
    };
    const std::vector<Step> steps = {{10, {"10|1", "10|2", "10|3"}}, {20, {}}, {30, {"30|1", "30|2"}}, {40, {"40|1"}}};
    f.parent.First();
    for (const auto& s : steps) {
        ASSERT_FALSE(f.parent.Eof());
        EXPECT_EQ(f.parent.FieldByName("CHAVELCTOFIS").AsInteger(), s.parentKey);
        EXPECT_EQ(f.child.RecordCount(), int(s.items.size())) << s.parentKey;
        EXPECT_EQ(VisibleRows(f.child, {"CHAVEPAI", "NUM_ITEM"}), s.items);
        f.parent.Next();
    }
    // The master's row without children: nothing to read, and reads give null.
    ASSERT_TRUE(f.parent.FindKey({20}));
    EXPECT_TRUE(f.child.IsEmpty());
    EXPECT_TRUE(f.child.Eof());
    EXPECT_TRUE(f.child.FieldByName("NUM_ITEM").IsNull());
    // Any move of the master re-evaluates the child, also a jump by FindKey or Last, and the child starts at its
    // first row.
    ASSERT_TRUE(f.parent.FindKey({10}));
    f.child.Last();
    f.parent.Last();
    EXPECT_EQ(f.child.FieldByName("NUM_ITEM").AsInteger(), 1);
    EXPECT_EQ(f.child.RecNo(), 1);
    // Rows appended to the child while bound show when they belong to the master's row.
    f.child.AppendRecord({"C170", 40, 7});
    f.child.AppendRecord({"C170", 10, 7});
    EXPECT_EQ(VisibleRows(f.child, {"NUM_ITEM"}), (std::vector<std::string>{"1", "7"}));

    f.child.ClearMasterLink();
    EXPECT_EQ(f.child.RecordCount(), 8);
}

// The writer's nested loops: each parent row, each of its items, each item's own children bound to the item.
TEST(DatasetMasterDetail, ThreeLevelsWrittenLikeTheFileWriter) {
    Family f;
    f.child.SetMasterLink(&f.parent, "CHAVELCTOFIS");
    f.grandchild.SetMasterLink(&f.child, "CHAVEPAI;NUM_ITEM");
    std::vector<std::string> lines;
    for (f.parent.First(); !f.parent.Eof(); f.parent.Next()) {
        lines.push_back("C100 " + f.parent.FieldByName("CHAVELCTOFIS").AsString());
        for (f.child.First(); !f.child.Eof(); f.child.Next()) {
            lines.push_back(" C170 " + f.child.FieldByName("NUM_ITEM").AsString());
            for (f.grandchild.First(); !f.grandchild.Eof(); f.grandchild.Next())
                lines.push_back("  C171 " + f.grandchild.FieldByName("SEQ").AsString());
        }
    }
    const std::vector<std::string> expected = {"C100 10",  " C170 1", " C170 2", "  C171 1", "  C171 2",
                                               " C170 3",  "C100 20", "C100 30", " C170 1",  " C170 2",
                                               "  C171 1", "C100 40", " C170 1", "  C171 1"};
    EXPECT_EQ(lines, expected);
    f.grandchild.ClearMasterLink();
    f.child.ClearMasterLink();
    EXPECT_EQ(f.grandchild.RecordCount(), 4);
}

TEST(DatasetMasterDetail, LinkNeedsEnoughIndexFieldsAndSurvivesEitherDestructionOrder) {
    Family f;
    f.child.SetIndexFieldNames("");
    EXPECT_THROW(f.child.SetMasterLink(&f.parent, "CHAVELCTOFIS"), Exception);
    f.child.SetIndexFieldNames("CHAVEPAI");
    EXPECT_THROW(f.child.SetMasterLink(&f.parent, "CHAVELCTOFIS;REG"), Exception);
    EXPECT_THROW(f.child.SetMasterLink(&f.parent, "NAOEXISTE"), EnField);
    f.child.SetMasterLink(&f.parent, "CHAVELCTOFIS");
    EXPECT_THROW(f.child.SetIndexFieldNames(""), Exception) << "the link needs the index";

    {
        auto master = std::make_unique<TnClientDataSet>("CdsTemp");
        master->FieldDefs().Add("K", TFieldType::ftInteger);
        master->CreateDataSet();
        master->AppendRecord({30});
        f.grandchild.SetMasterLink(master.get(), "K");
        EXPECT_EQ(f.grandchild.RecordCount(), 1);
        master.reset(); // the child is released, not left pointing at a dead master
        EXPECT_EQ(f.grandchild.Master(), nullptr);
        EXPECT_EQ(f.grandchild.RecordCount(), 4);
    }
    {
        auto child = std::make_unique<TnClientDataSet>("CdsTemp");
        child->FieldDefs().Add("K", TFieldType::ftInteger);
        child->CreateDataSet();
        child->SetIndexFieldNames("K");
        child->SetMasterLink(&f.parent, "CHAVELCTOFIS");
        child.reset(); // the master forgets it
        f.parent.First();
        f.parent.Next();
    }
    SUCCEED();
}

// Consecutive master rows of one key show the same children, the child back on its first row each time; a master
// re-created with its fields in another order still links by name.
TEST(DatasetMasterDetail, RepeatedMasterKeysAndAMasterRecreatedInAnotherOrder) {
    Family f;
    f.child.SetMasterLink(&f.parent, "CHAVELCTOFIS");
    f.parent.AppendRecord({"C100", 10});
    f.parent.AppendRecord({"C100", 10});
    f.parent.First();
    for (int i = 0; i < 3; ++i, f.parent.Next()) {
        ASSERT_EQ(f.parent.FieldByName("CHAVELCTOFIS").AsInteger(), 10);
        EXPECT_EQ(f.child.FieldByName("NUM_ITEM").AsInteger(), 1) << i;
        f.child.Last();
        EXPECT_EQ(VisibleRows(f.child, {"NUM_ITEM"}), (std::vector<std::string>{"1", "2", "3"})) << i;
    }

    f.parent.Close();
    f.parent.FieldDefs().Clear();
    f.parent.FieldDefs().Add("CHAVELCTOFIS", TFieldType::ftLargeint);
    f.parent.FieldDefs().Add("REG", TFieldType::ftString, 4);
    f.parent.CreateDataSet();
    f.parent.AppendRecord({30, "C100"});
    EXPECT_EQ(VisibleRows(f.child, {"CHAVEPAI", "NUM_ITEM"}), (std::vector<std::string>{"30|1", "30|2"}));
}

// A master walked forwards and backwards over keys with long, short and no runs of children: each row shows exactly
// its own children.
TEST(DatasetMasterDetail, WalkingTheMasterOverRunsOfEveryLength) {
    TnClientDataSet parent("CdsPai"), child("CdsFilho");
    parent.FieldDefs().Add("K", TFieldType::ftInteger);
    parent.CreateDataSet();
    child.FieldDefs().Add("K", TFieldType::ftInteger);
    child.FieldDefs().Add("N", TFieldType::ftInteger);
    child.CreateDataSet();
    const std::vector<int> runs = {1, 150, 0, 64, 65, 0, 0, 2, 70}; // children of keys 1, 2, ...
    for (size_t k = 0; k < runs.size(); ++k) {
        parent.AppendRecord({int(k + 1)});
        for (int n = 0; n < runs[k]; ++n)
            child.AppendRecord({int(k + 1), n});
    }
    parent.AppendRecord({int(runs.size() + 1)}); // a last key without children
    child.SetIndexFieldNames("K;N");
    parent.SetIndexFieldNames("K");
    child.SetMasterLink(&parent, "K");
    auto expect = [&](int k) {
        const int count = k <= int(runs.size()) ? runs[size_t(k - 1)] : 0;
        ASSERT_EQ(child.RecordCount(), count) << k;
        int n = 0;
        for (child.First(); !child.Eof(); child.Next(), ++n) {
            ASSERT_EQ(child.FieldByName("K").AsInteger(), k);
            ASSERT_EQ(child.FieldByName("N").AsInteger(), n);
        }
        ASSERT_EQ(n, count) << k;
    };
    for (int round = 0; round < 2; ++round) {
        for (parent.First(); !parent.Eof(); parent.Next())
            expect(int(parent.FieldByName("K").AsInteger()));
        for (parent.Last(); !parent.Bof(); parent.Prior())
            expect(int(parent.FieldByName("K").AsInteger()));
    }
}
