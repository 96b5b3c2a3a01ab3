#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <span>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/OrderedRows.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/dataset/tests/DatasetTestUtil.h"

using namespace ks;
using ks::test::VisibleRows;

namespace {

// A: integer, B: text, C and D: integers, ID: the row's identity.
std::unique_ptr<TnClientDataSet> FourKeyDataSet() {
    auto ds = std::make_unique<TnClientDataSet>("CdsTeste");
    ds->FieldDefs().Add("A", TFieldType::ftInteger);
    ds->FieldDefs().Add("B", TFieldType::ftString, 10);
    ds->FieldDefs().Add("C", TFieldType::ftInteger);
    ds->FieldDefs().Add("D", TFieldType::ftInteger);
    ds->FieldDefs().Add("ID", TFieldType::ftInteger);
    ds->CreateDataSet();
    return ds;
}

} // namespace

// Every combination of A in 1..3, B in x/y/z, C and D in 1..2, added in a scrambled order: a range on the first two
// of four index fields must show exactly the rows whose (A, B) lies between the bounds, both included.
TEST(DatasetRange, InclusiveBoundsOnTwoFieldPrefixOfFourFieldIndex) {
    auto ds = FourKeyDataSet();
    struct R {
        int a;
        std::string b;
        int c, d;
    };
    std::vector<R> rows;
    for (int a = 1; a <= 3; ++a)
        for (const char* b : {"x", "y", "z"})
            for (int c = 1; c <= 2; ++c)
                for (int d = 1; d <= 2; ++d)
                    rows.push_back({a, b, c, d});
    std::mt19937 rng(7);
    std::shuffle(rows.begin(), rows.end(), rng);
    for (size_t i = 0; i < rows.size(); ++i)
        ds->AppendRecord({rows[i].a, rows[i].b, rows[i].c, rows[i].d, int(i)});
    ds->SetIndexFieldNames("a;B;c;D");

    struct Case {
        std::vector<Variant> lo, hi;
        std::function<bool(const R&)> inRange;
    };
    const std::vector<Case> cases = {
        {{2, "x"}, {2, "y"}, [](const R& r) { return r.a == 2 && r.b <= "y"; }},
        {{1, "z"},
         {3, "x"},
         [](const R& r) { return (r.a == 1 && r.b == "z") || r.a == 2 || (r.a == 3 && r.b == "x"); }},
        {{2, "y"}, {2, "y"}, [](const R& r) { return r.a == 2 && r.b == "y"; }},
        // Bounds of different lengths: everything from (1, y) up to the whole of A = 2.
        {{1, "y"}, {2}, [](const R& r) { return (r.a == 1 && r.b >= "y") || r.a == 2; }},
        {{2, "q"}, {2, "w"}, [](const R&) { return false; }},
    };
    for (const auto& c : cases) {
        ds->SetRange(c.lo, c.hi);
        std::vector<std::string> expected;
        std::vector<R> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(), [](const R& x, const R& y) {
            return std::tie(x.a, x.b, x.c, x.d) < std::tie(y.a, y.b, y.c, y.d);
        });
        for (const auto& r : sorted)
            if (c.inRange(r))
                expected.push_back(std::to_string(r.a) + "|" + r.b + "|" + std::to_string(r.c) + "|" +
                                   std::to_string(r.d));
        EXPECT_EQ(VisibleRows(*ds, {"A", "B", "C", "D"}), expected) << c.lo[0].AsString() << c.hi[0].AsString();
        EXPECT_EQ(ds->RecordCount(), int(expected.size()));
        // A row outside the range cannot be found while the range holds.
        EXPECT_FALSE(ds->FindKey({3, "z"}));
    }
    ds->CancelRange();
    EXPECT_EQ(ds->RecordCount(), 36);
    EXPECT_EQ(VisibleRows(*ds, {"A"}).size(), 36u);
    EXPECT_TRUE(ds->FindKey({3, "z"}));
}

TEST(DatasetRange, RowsPostedOutsideTheRangeStayInvisibleUntilCancel) {
    auto ds = FourKeyDataSet();
    for (int a = 1; a <= 4; ++a)
        ds->AppendRecord({a, "x", 1, 1, a});
    ds->SetIndexFieldNames("A;B");
    ds->SetRange({2}, {3});
    EXPECT_EQ(ds->RecordCount(), 2);
    ds->AppendRecord({9, "x", 1, 1, 9});
    ds->Append();
    ds->FieldByName("A").SetAsInteger(2);
    ds->FieldByName("B").SetAsString("x");
    ds->FieldByName("ID").SetAsInteger(22);
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 22) << "the posted row is current when it is in range";
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), (std::vector<std::string>{"2", "22", "3"}));
    ds->CancelRange();
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), (std::vector<std::string>{"1", "2", "22", "3", "4", "9"}));
}

TEST(DatasetFindKey, PrefixNullsConversionAndIndexChanges) {
    auto ds = FourKeyDataSet();
    // ID: A, B, C
    ds->AppendRecord({2, "b", 5, 0, 1});
    ds->AppendRecord({1, "b", 7, 0, 2});
    ds->AppendRecord({2, "a", 6, 0, 3});
    ds->AppendRecord({Variant(), "c", 8, 0, 4});
    ds->AppendRecord({2, "", 9, 0, 5}); // empty text is stored as null
    ds->AppendRecord({2, "a", 4, 0, 6});
    ds->SetIndexFieldNames("A;B;C");

    struct Case {
        std::vector<Variant> key;
        std::optional<int> id; // the row found, none when not found
    };
    const std::vector<Case> cases = {
        {{2}, 5},            // prefix of one field: first of A = 2 in index order (B null first)
        {{2, "a"}, 6},       // two-field prefix: C 4 before C 6
        {{2, "a", 6}, 3},    // full key
        {{Variant()}, 4},    // null key value finds the null row
        {{2, Variant()}, 5}, // null in the second field
        {{2, ""}, 5},        // empty text searches for null, as it is stored
        {{"1"}, 2},          // text converted to the field's type
        {{2, "a", 5}, std::nullopt},
        {{3}, std::nullopt},
    };
    // One array reused for every case, stale values left past the key's length: only the span's values count.
    std::array<Variant, 3> reused = {9, "z", 99};
    for (const auto& c : cases) {
        ds->FindKey({1, "b"}); // a known position to check "unchanged" against
        ASSERT_EQ(ds->FieldByName("ID").AsInteger(), 2);
        const bool found = ds->FindKey(c.key);
        EXPECT_EQ(found, c.id.has_value()) << ::testing::PrintToString(c.key.size());
        EXPECT_EQ(ds->FieldByName("ID").AsInteger(), c.id.value_or(2)) << "case with first key " << c.key[0].AsString();

        ds->FindKey({1, "b"});
        std::copy(c.key.begin(), c.key.end(), reused.begin());
        EXPECT_EQ(ds->FindKey(std::span<const Variant>(reused.data(), c.key.size())), found);
        EXPECT_EQ(ds->FieldByName("ID").AsInteger(), c.id.value_or(2))
            << "reused array, first key " << c.key[0].AsString();
    }

    ds->SetIndexFieldNames("c");
    ASSERT_TRUE(ds->FindKey({7}));
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);
    ds->SetIndexFieldNames("B;A");
    ASSERT_TRUE(ds->FindKey({"b"}));
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2) << "B = b: A 1 before A 2";

    EXPECT_THROW(ds->FindKey({"b", 1, 3}), Exception) << "more values than index fields";
    ds->SetIndexFieldNames("");
    EXPECT_THROW(ds->FindKey({1}), Exception) << "no index";
    EXPECT_THROW(ds->SetIndexFieldNames("A;NAOEXISTE"), EnField);
}

TEST(DatasetFindKey, FindNearestGoesToFirstRowNotBelowTheKey) {
    auto ds = FourKeyDataSet();
    for (int a : {10, 30, 20, 40})
        ds->AppendRecord({a, "x", 0, 0, a});
    ds->SetIndexFieldNames("A");
    ds->FindNearest({25});
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 30);
    ds->FindNearest({30});
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 30);
    ds->FindNearest({5});
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 10);
    ds->FindNearest({50});
    EXPECT_TRUE(ds->Eof());
}

// The index keeps ties in the order rows were created and nulls first; an Edit that changes a key moves the row
// to where a freshly built index would put it, and the cursor follows it.
TEST(DatasetIndex, EditOfKeyFieldKeepsOrderStable) {
    auto ds = FourKeyDataSet();
    const std::vector<std::pair<Variant, int>> rows = {{3, 1}, {1, 2}, {3, 3}, {Variant(), 4}, {1, 5}, {2, 6}};
    for (const auto& [a, id] : rows)
        ds->AppendRecord({a, "x", 0, 0, id});
    ds->SetIndexFieldNames("A");
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), (std::vector<std::string>{"4", "2", "5", "6", "1", "3"}));

    ASSERT_TRUE(ds->FindKey({2}));
    ds->Edit();
    ds->FieldByName("A").SetAsInteger(1);
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 6) << "cursor on the posted row";
    EXPECT_EQ(ds->RecNo(), 4);
    const std::vector<std::string> afterEdit = {"4", "2", "5", "6", "1", "3"};
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), afterEdit);

    ASSERT_TRUE(ds->FindKey({3}));
    ds->Edit();
    ds->FieldByName("A").SetAsInteger(1); // the oldest row joins A = 1 and goes first among them
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
    const std::vector<std::string> moved = {"4", "1", "2", "5", "6", "3"};
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), moved);
    // A fresh index over the same rows gives the same order.
    ds->SetIndexFieldNames("");
    ds->SetIndexFieldNames("A");
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), moved);
}

TEST(DatasetIndex, NavigationEditingAndDeleteWithoutIndex) {
    auto ds = FourKeyDataSet();
    for (int id = 1; id <= 3; ++id)
        ds->AppendRecord({id, "x", 0, 0, id});
    EXPECT_TRUE(ds->Bof() == false && ds->Eof() == false);
    ds->First();
    EXPECT_TRUE(ds->Bof());
    ds->Next();
    ds->Insert(); // before the current row
    ds->FieldByName("ID").SetAsInteger(9);
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), (std::vector<std::string>{"1", "9", "2", "3"}));
    ds->Last();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2) << "deleting the last row goes to the previous one";
    ds->First();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 9) << "deleting goes to the next row";
    ds->Edit();
    ds->FieldByName("ID").SetAsInteger(8);
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 9);
    ds->Edit();
    ds->FieldByName("ID").SetAsInteger(8);
    ds->Next(); // moving posts a pending edit
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), (std::vector<std::string>{"8", "2"}));
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(ds->MoveBy(5), 0);
    EXPECT_EQ(ds->MoveBy(-5), -1);
    EXPECT_EQ(ds->MoveBy(1), 1);
    ds->EmptyDataSet();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Eof() && ds->Bof());
    EXPECT_THROW(ds->Edit(), Exception);
    EXPECT_THROW(ds->Delete(), Exception);
}

// Random appends, key edits, deletes, lookups and index switches against a plain model: a list of rows in
// creation order, sorted stably on demand. Enough rows to split the index's blocks many times.
TEST(DatasetIndex, MatchesAModelUnderRandomOperations) {
    TnClientDataSet ds("CdsModelo");
    ds.FieldDefs().Add("K1", TFieldType::ftInteger);
    ds.FieldDefs().Add("K2", TFieldType::ftString, 4);
    ds.FieldDefs().Add("ID", TFieldType::ftInteger);
    ds.CreateDataSet();

    struct Row {
        std::optional<int> k1;
        std::string k2; // "" = null
        int id;
    };
    std::vector<Row> model; // creation order
    const std::vector<std::string> indexes = {"", "K1", "k2;K1", "K1;K2", "ID"};
    std::string current;

    std::vector<std::string> currentFields; // upper-case names of `current`
    auto keyLess = [&](const Row& x, const Row& y) {
        for (const auto& u : currentFields) {
            if (u == "K1") {
                if (x.k1 != y.k1)
                    return !x.k1.has_value() || (y.k1.has_value() && *x.k1 < *y.k1);
            } else if (u == "K2") {
                if (x.k2 != y.k2)
                    return x.k2 < y.k2;
            } else if (u == "ID") {
                if (x.id != y.id)
                    return x.id < y.id;
            }
        }
        return false;
    };
    auto expectedOrder = [&] {
        std::vector<Row> s = model;
        std::stable_sort(s.begin(), s.end(), keyLess);
        std::vector<std::string> out;
        for (const auto& r : s)
            out.push_back(std::to_string(r.id));
        return out;
    };

    std::mt19937 rng(12345);
    auto rnd = [&](int n) { return int(rng() % unsigned(n)); };
    auto randomK1 = [&]() -> std::optional<int> {
        if (rnd(20) == 0)
            return std::nullopt;
        return rnd(300);
    };
    auto randomK2 = [&] { return rnd(10) == 0 ? std::string() : std::string(1, char('a' + rnd(6))); };
    auto k1Variant = [](const std::optional<int>& k) { return k ? Variant(*k) : Variant(); };
    int nextId = 0;

    for (int step = 0; step < 12000; ++step) {
        const int op = rnd(100);
        if (op < 55) {
            Row r{randomK1(), randomK2(), nextId++};
            if (rnd(2))
                ds.AppendRecord({k1Variant(r.k1), r.k2, r.id});
            else {
                ds.Append();
                ds.FieldByName("k1").SetValue(k1Variant(r.k1));
                ds.FieldByName("K2").SetAsString(r.k2);
                ds.FieldByName("id").SetAsInteger(r.id);
                ds.Post();
            }
            ASSERT_EQ(ds.FieldByName("ID").AsInteger(), r.id) << "cursor on the new row";
            model.push_back(r);
        } else if (op < 75 && !model.empty()) {
            // Reach a random row through the active index: its full key, then along the ties.
            auto it = model.begin() + rnd(int(model.size()));
            const int target = it->id;
            if (current.empty()) {
                ds.First();
            } else {
                std::vector<Variant> key;
                for (const auto& f : Split(current, ';')) {
                    const std::string u = UpperCase(f);
                    key.push_back(u == "K1" ? k1Variant(it->k1) : u == "K2" ? Variant(it->k2) : Variant(it->id));
                }
                ASSERT_TRUE(ds.FindKey(key));
            }
            while (!ds.Eof() && ds.FieldByName("ID").AsInteger() != target)
                ds.Next();
            ASSERT_EQ(ds.FieldByName("ID").AsInteger(), target);
            if (op < 68) {
                it->k1 = randomK1();
                it->k2 = randomK2();
                ds.Edit();
                ds.FieldByName("K1").SetValue(k1Variant(it->k1));
                ds.FieldByName("K2").SetAsString(it->k2);
                ds.Post();
                ASSERT_EQ(ds.FieldByName("ID").AsInteger(), target);
            } else {
                ds.Delete();
                model.erase(it);
            }
        } else if (op < 80) {
            current = indexes[size_t(rnd(int(indexes.size())))];
            ds.SetIndexFieldNames(current);
            currentFields.clear();
            for (const auto& f : Split(current, ';'))
                currentFields.push_back(UpperCase(f));
        } else if (!current.empty()) {
            // FindKey on a one-field prefix: the first row of the model's order with that value.
            const auto first = UpperCase(Split(current, ';')[0]);
            Variant key;
            std::function<bool(const Row&)> match;
            if (first == "K1") {
                const auto k = randomK1();
                key = k1Variant(k);
                match = [k](const Row& r) { return r.k1 == k; };
            } else if (first == "K2") {
                const auto k = randomK2();
                key = k;
                match = [k](const Row& r) { return r.k2 == k; };
            } else {
                const int k = rnd(nextId + 1);
                key = k;
                match = [k](const Row& r) { return r.id == k; };
            }
            std::vector<Row> s = model;
            std::stable_sort(s.begin(), s.end(), keyLess);
            auto hit = std::find_if(s.begin(), s.end(), match);
            ASSERT_EQ(ds.FindKey({key}), hit != s.end());
            if (hit != s.end()) {
                ASSERT_EQ(ds.FieldByName("ID").AsInteger(), hit->id);
            }
        }
        if (step % 1500 == 0 || step == 11999) {
            ASSERT_EQ(ds.RecordCount(), int(model.size()));
            ASSERT_EQ(VisibleRows(ds, {"ID"}), expectedOrder()) << "step " << step << " index '" << current << "'";
        }
    }
}

// The block list behind every index against a plain vector: inserts and erases at random positions, lookups by
// position and partition points.
TEST(DatasetOrderedRows, MatchesAVectorUnderRandomInsertsAndErases) {
    detail::OrderedRows rows;
    std::vector<uint32_t> model;
    std::mt19937 rng(99);
    for (int step = 0; step < 40000; ++step) {
        const unsigned op = rng() % 10;
        if (op < 7 || model.empty()) {
            const size_t pos = rng() % (model.size() + 1);
            const auto id = uint32_t(step);
            rows.Insert(pos, id);
            model.insert(model.begin() + std::ptrdiff_t(pos), id);
        } else {
            const size_t pos = rng() % model.size();
            rows.Erase(pos);
            model.erase(model.begin() + std::ptrdiff_t(pos));
        }
        if (step % 997 == 0) {
            ASSERT_EQ(rows.ToVector(), model);
            for (int probe = 0; probe < 50 && !model.empty(); ++probe) {
                const size_t pos = rng() % model.size();
                ASSERT_EQ(rows.At(pos), model[pos]);
            }
        }
    }
    ASSERT_EQ(rows.Size(), model.size());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(rows.At(i), model[i]); // sequential walk across blocks
    // Partition point on a sorted content.
    std::vector<uint32_t> sorted(10000);
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = uint32_t(i * 2);
    rows.Assign(sorted);
    for (uint32_t v : {0u, 1u, 2u, 4097u, 19998u, 19999u, 50000u}) {
        const size_t expected = size_t(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin());
        EXPECT_EQ(rows.PartitionPoint([v](uint32_t id) { return id < v; }), expected) << v;
    }
    std::vector<uint32_t> seen;
    rows.ForEach(4000, 4100, [&](uint32_t id) { seen.push_back(id); });
    EXPECT_EQ(seen, std::vector<uint32_t>(sorted.begin() + 4000, sorted.begin() + 4100));
}

// ReplaceRecords must leave the dataset as EmptyDataSet followed by AppendRecord for each row would: same values
// (converted to the field types), same order under the active index or without one, cursor on the last row added.
TEST(DatasetReplaceRecords, SameAsEmptyThenAppendRecord) {
    const std::vector<std::vector<Variant>> rows = {
        {3, "x", 2, 0, 1}, {Variant(), "y", 1, 0, 2}, {"1", "abcdefghijkl", 2, 0, 3},
        {3, "", 1, 0, 4},  {1, "x", 1.6, 0, 5},       {2, "z", 2, 0, 6}};
    for (const std::string index : {"", "A;C", "B", "ID"}) {
        SCOPED_TRACE("index " + index);
        auto esperado = FourKeyDataSet(), obtido = FourKeyDataSet();
        for (auto* ds : {esperado.get(), obtido.get()}) {
            ds->SetIndexFieldNames(index);
            ds->AppendRecord({9, "velho", 9, 9, 99}); // replaced by both
        }
        esperado->EmptyDataSet();
        for (const auto& r : rows)
            esperado->AppendRecord(r);
        size_t k = 0;
        obtido->ReplaceRecords([&](std::vector<Variant>& row) {
            if (k == rows.size())
                return false;
            row = rows[k++];
            return true;
        });
        EXPECT_EQ(obtido->FieldByName("ID").AsInteger(), esperado->FieldByName("ID").AsInteger()) << "cursor";
        EXPECT_EQ(obtido->RecNo(), esperado->RecNo());
        const std::vector<std::string> campos = {"A", "B", "C", "D", "ID"};
        EXPECT_EQ(VisibleRows(*obtido, campos), VisibleRows(*esperado, campos));
        // Rows appended afterwards take their place in the same index.
        for (auto* ds : {esperado.get(), obtido.get()})
            ds->AppendRecord({2, "w", 1, 0, 7});
        EXPECT_EQ(VisibleRows(*obtido, campos), VisibleRows(*esperado, campos));
    }
}

// A source that fails, or a value that does not fit its field, leaves the old rows; an empty source empties.
TEST(DatasetReplaceRecords, FailureKeepsTheOldRowsAndEmptySourceEmpties) {
    auto ds = FourKeyDataSet();
    ds->SetIndexFieldNames("A");
    ds->AppendRecord({2, "b", 0, 0, 1});
    ds->AppendRecord({1, "a", 0, 0, 2});
    const std::vector<std::string> antes = {"2", "1"};
    int chamadas = 0;
    EXPECT_THROW(ds->ReplaceRecords([&](std::vector<Variant>& row) {
        if (++chamadas > 2)
            throw EDatabaseError("falhou");
        row = {chamadas, "n", 0, 0, 10 + chamadas};
        return true;
    }),
                 EDatabaseError);
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), antes);
    EXPECT_THROW(ds->ReplaceRecords([&](std::vector<Variant>& row) {
        row = {"não é número", "n", 0, 0, 3};
        return true;
    }),
                 EConvertError);
    EXPECT_EQ(VisibleRows(*ds, {"ID"}), antes);

    ds->ReplaceRecords([](std::vector<Variant>&) { return false; });
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_TRUE(ds->Eof() && ds->Bof());
}

// Many exact-match lookups in a row (FindKey on full keys and prefixes, equal-ended ranges, a child following its
// master) make the dataset look keys up by table instead of by search: every answer must stay the one the index
// order gives, ties in creation order, nulls as values, also after rows are added and after switching indexes.
TEST(DatasetIndex, RepeatedLookupsAgreeWithTheIndexOrder) {
    TnClientDataSet ds("CdsMuitos");
    ds.FieldDefs().Add("K1", TFieldType::ftInteger);
    ds.FieldDefs().Add("K2", TFieldType::ftString, 30);
    ds.FieldDefs().Add("V", TFieldType::ftFMTBcd, 0, 18, 2);
    ds.FieldDefs().Add("ID", TFieldType::ftInteger);
    ds.CreateDataSet();
    struct Row {
        std::optional<int> k1;
        std::string k2;
        int64_t v; // hundredths
        int id;
    };
    std::vector<Row> model;
    std::mt19937 rng(99);
    auto rnd = [&](int n) { return int(rng() % unsigned(n)); };
    auto k1Of = [](const Row& r) { return r.k1 ? Variant(*r.k1) : Variant(); };
    auto add = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // Long texts too, so some packed keys do not fit inline.
            Row r{rnd(15) == 0 ? std::nullopt : std::optional<int>(rnd(40)),
                  rnd(8) == 0 ? std::string() : std::string(size_t(1 + rnd(3) * 9), char('a' + rnd(4))),
                  int64_t(rnd(5)) * 125, int(model.size())};
            ds.AppendRecord({k1Of(r), r.k2, Decimal(r.v, 2), r.id});
            model.push_back(r);
        }
    };
    add(1500);

    // The ids of the rows whose first fields equal those of row `of`, in index order (ties by creation).
    auto expected = [&](const std::vector<std::string>& fields, size_t n, const Row& of) {
        auto same = [&](const Row& a, const Row& b, size_t upto) {
            for (size_t i = 0; i < upto; ++i) {
                const std::string& f = fields[i];
                if ((f == "K1" && a.k1 != b.k1) || (f == "K2" && a.k2 != b.k2) || (f == "V" && a.v != b.v))
                    return false;
            }
            return true;
        };
        std::vector<Row> rows;
        for (const Row& r : model)
            if (same(r, of, n))
                rows.push_back(r);
        // Index order: the remaining index fields, then creation order.
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            for (const std::string& f : fields) {
                if (f == "K1" && a.k1 != b.k1)
                    return a.k1 < b.k1; // nullopt first, as null
                if (f == "K2" && a.k2 != b.k2)
                    return a.k2 < b.k2;
                if (f == "V" && a.v != b.v)
                    return a.v < b.v;
            }
            return false;
        });
        std::vector<int> ids;
        for (const Row& r : rows)
            ids.push_back(r.id);
        return ids;
    };
    auto keyOf = [&](const std::vector<std::string>& fields, size_t n, const Row& r) {
        std::vector<Variant> key;
        for (size_t i = 0; i < n; ++i)
            key.push_back(fields[i] == "K1" ? k1Of(r) : fields[i] == "K2" ? Variant(r.k2) : Variant(Decimal(r.v, 2)));
        return key;
    };

    const std::vector<std::vector<std::string>> indexes = {{"K1", "K2", "V"}, {"K2", "K1"}, {"V", "K2"}};
    for (int round = 0; round < 2; ++round)
        for (const auto& fields : indexes) {
            SCOPED_TRACE(fields[0] + " round " + std::to_string(round));
            std::string names;
            for (const auto& f : fields)
                names += (names.empty() ? "" : ";") + f;
            ds.SetIndexFieldNames(names);
            for (int i = 0; i < 400; ++i) {
                const size_t n = 1 + size_t(rnd(int(fields.size())));
                Row probe = model[size_t(rnd(int(model.size())))];
                if (rnd(10) == 0)
                    probe.k1 = 1000; // no such row
                const std::vector<int> ids = expected(fields, n, probe);
                const std::vector<Variant> key = keyOf(fields, n, probe);
                ASSERT_EQ(ds.FindKey(key), !ids.empty()) << i;
                if (!ids.empty()) {
                    ASSERT_EQ(ds.FieldByName("ID").AsInteger(), ids.front()) << i;
                }
                if (i % 3 == 0) {
                    ds.SetRange(key, key);
                    std::vector<int> seen;
                    for (ds.First(); !ds.Eof(); ds.Next())
                        seen.push_back(int(ds.FieldByName("ID").AsInteger()));
                    ASSERT_EQ(seen, ids) << i;
                    ds.CancelRange();
                }
            }
            add(20); // the order changes: what was looked up before must not be trusted
        }

    // A child following a master row by row, the master's key repeating on consecutive rows.
    TnClientDataSet master("CdsMestre");
    master.FieldDefs().Add("K1", TFieldType::ftInteger);
    master.FieldDefs().Add("K2", TFieldType::ftString, 30);
    master.CreateDataSet();
    std::vector<Row> probes;
    for (int i = 0; i < 600; ++i) {
        const Row& r = model[size_t(rnd(int(model.size())))];
        const int times = 1 + rnd(3);
        for (int t = 0; t < times; ++t) {
            master.AppendRecord({k1Of(r), r.k2});
            probes.push_back(r);
        }
    }
    ds.SetIndexFieldNames("K1;K2;ID");
    ds.SetMasterLink(&master, "K1;K2");
    size_t i = 0;
    for (master.First(); !master.Eof(); master.Next(), ++i) {
        std::vector<int> seen;
        for (ds.First(); !ds.Eof(); ds.Next())
            seen.push_back(int(ds.FieldByName("ID").AsInteger()));
        ASSERT_EQ(seen, expected({"K1", "K2"}, 2, probes[i])) << i;
        if (i == 300) {
            // A row added to the child under the master's current key shows at once.
            Row r = probes[i];
            r.id = int(model.size());
            ds.AppendRecord({k1Of(r), r.k2, Decimal(r.v, 2), r.id});
            model.push_back(r);
            seen.clear();
            for (ds.First(); !ds.Eof(); ds.Next())
                seen.push_back(int(ds.FieldByName("ID").AsInteger()));
            ASSERT_EQ(seen, expected({"K1", "K2"}, 2, probes[i]));
            ASSERT_EQ(seen.back(), r.id);
        }
    }
    EXPECT_EQ(i, probes.size());
}
