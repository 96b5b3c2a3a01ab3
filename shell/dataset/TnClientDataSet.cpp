#include "shell/dataset/TnClientDataSet.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/ColumnStore.h"
#include "shell/dataset/DataSetFile.h"
#include "shell/dataset/DataSetFilter.h"
#include "shell/dataset/KeyTable.h"
#include "shell/dataset/OrderedRows.h"

namespace ks {

using detail::ColumnStore;
using detail::OrderedRows;

namespace {
constexpr size_t npos = OrderedRows::npos;
// Inactive indexes kept for a quick restore (IndexFieldNames is switched and switched back often).
constexpr size_t kCachedIndexes = 3;
} // namespace

struct TnClientDataSet::Impl {
    ColumnStore store;
    std::unordered_map<std::string, int, CaseInsensitiveHash, CaseInsensitiveEqual> fieldByName;

    // The order rows were added in, and whether that is still plain id order (no Insert in the middle), which
    // lets a row be found in it by binary search.
    OrderedRows natural;
    bool naturalIsIdOrder = true;
    // The active index (when keyFields is not empty): rows by key, ties by id (creation order).
    OrderedRows index;
    std::vector<int> keyFields;
    // Exact-match lookups on the active index (FindKey, the master link, a range whose ends are equal): runs[k - 1]
    // finds the run of rows whose first k key fields hold given values. Built on demand once enough lookups came
    // without a change of order to pay for the build; dropped when the order changes.
    using KeyRuns = detail::KeyTable;
    std::vector<KeyRuns> runs;
    uint64_t lookups = 0; // exact-match lookups since the order last changed
    // Inactive indexes for a quick restore; any change of rows drops them (TouchValues).
    struct CachedIndex {
        std::vector<int> keys;
        OrderedRows rows;
        std::vector<KeyRuns> runs;
    };
    std::vector<CachedIndex> cache;

    // Cursor: a position in the active order. hasCur is false when no row is visible.
    size_t cur = 0;
    uint32_t curRow = 0;
    bool hasCur = false;
    bool bof = true, eof = true;

    // Visible window [winLo, winHi) of the active order: range and master link; the filter applies on top.
    size_t winLo = 0, winHi = 0;
    bool windowDirty = true;
    std::vector<Variant> rangeLo, rangeHi;

    // Master link: the master's field names, compared with our first index fields. linkDirty: the master's current
    // row changed (or the link itself), so the cursor goes to the first row, and the link's part of the window is
    // looked up again unless the master's key is the one it was computed for (linkKey, valid while linkValid).
    std::vector<std::string> linkFields;
    bool linkDirty = false;
    std::vector<Variant> linkKey;
    bool linkValid = false;
    std::vector<Variant> linkScratch;  // the master's key being read, kept to reuse its memory
    std::vector<int> linkMasterFields; // positions of linkFields in the master (-1: not looked up yet)
    size_t linkLo = 0, linkHi = 0;
    // The range's part of the window, recomputed when windowDirty.
    size_t rangeLoPos = 0, rangeHiPos = 0;
    // Coerced key values and packed bytes of the last lookup, kept to reuse their memory.
    std::vector<Variant> keyBuf;
    std::string packBuf;
    uint32_t firstRow = 0; // the row at the start of the run found, when the last EqualRange used a table
    bool runFound = false;
    std::vector<TnClientDataSet*> children;

    std::unique_ptr<detail::DataSetFilter> filter;
    // RecordCount under a filter scans the window; the result is kept until the rows, the window or the filter
    // change (cursor moves leave it valid).
    uint64_t viewVersion = 0;
    uint64_t countVersion = ~uint64_t(0);
    int count = 0;

    // Edit buffer (Edit/Insert): coerced values in field order.
    std::vector<Variant> buf;
    uint32_t editRow = 0;
    size_t insertPos = npos; // Insert without an index: position in the natural order

    const OrderedRows& Order() const { return keyFields.empty() ? natural : index; }

    int CompareKeys(uint32_t a, uint32_t b) const {
        for (int f : keyFields)
            if (int c = store.Col(static_cast<size_t>(f)).CompareRows(a, b))
                return c;
        return 0;
    }
    bool RowBefore(uint32_t a, uint32_t b) const {
        const int c = CompareKeys(a, b);
        return c < 0 || (c == 0 && a < b);
    }
    // Compares the row's first key.size() index fields with `key` (coerced).
    int ComparePrefix(uint32_t row, std::span<const Variant> key) const {
        for (size_t i = 0; i < key.size(); ++i)
            if (int c = store.Col(static_cast<size_t>(keyFields[i])).CompareTo(row, key[i]))
                return c;
        return 0;
    }
    size_t LowerBound(std::span<const Variant> key) const {
        return index.PartitionPoint([&](uint32_t id) { return ComparePrefix(id, key) < 0; });
    }
    size_t UpperBound(std::span<const Variant> key) const {
        return index.PartitionPoint([&](uint32_t id) { return ComparePrefix(id, key) <= 0; });
    }
    // Where row r belongs in the index; appends in key order take the O(1) path.
    size_t IndexPosFor(uint32_t r) const {
        const size_t n = index.Size();
        if (n == 0 || RowBefore(index.At(n - 1), r))
            return n;
        return index.PartitionPoint([&](uint32_t id) { return RowBefore(id, r); });
    }
    size_t PositionInIndex(uint32_t r) const {
        return index.PartitionPoint([&](uint32_t id) { return RowBefore(id, r); });
    }
    size_t PositionInNatural(uint32_t r) const {
        if (naturalIsIdOrder)
            return natural.PartitionPoint([&](uint32_t id) { return id < r; });
        return natural.Find(r);
    }

    // Puts new row r into the orders (naturalPos: where Insert asked for it, npos for the end); returns its position
    // in the active order.
    size_t PlaceNewRow(uint32_t r, size_t naturalPos) {
        size_t natPos;
        if (naturalPos == npos || naturalPos >= natural.Size()) {
            natPos = natural.Size();
            natural.PushBack(r);
        } else {
            natPos = naturalPos;
            natural.Insert(naturalPos, r);
            naturalIsIdOrder = false;
        }
        if (keyFields.empty())
            return natPos;
        const size_t p = IndexPosFor(r);
        index.Insert(p, r);
        return p;
    }

    void BuildIndex() {
        std::vector<uint32_t> ids = natural.ToVector();
        if (!naturalIsIdOrder)
            std::sort(ids.begin(), ids.end());
        // Rows are often added in key order already (query results, registers filled in file order): one linear
        // check then spares the sort.
        const auto before = [&](uint32_t a, uint32_t b) { return RowBefore(a, b); };
        if (!std::is_sorted(ids.begin(), ids.end(), before))
            std::sort(ids.begin(), ids.end(), before);
        index.Assign(ids);
    }

    // After a change of values that leaves the active order as it was.
    void TouchValues() {
        ++viewVersion;
        windowDirty = true;
        // Inactive indexes were sorted on the old values: none can be restored any more, so their memory goes now.
        cache.clear();
    }
    // After any other change of rows.
    void Touch() {
        TouchValues();
        runs.clear();
        lookups = 0;
    }

    void PackRowPrefix(uint32_t row, size_t k, std::string& out) const {
        out.clear();
        for (size_t i = 0; i < k; ++i)
            store.Col(static_cast<size_t>(keyFields[i])).PackRow(row, out);
    }
    int CompareRowPrefix(uint32_t a, uint32_t b, size_t k) const {
        for (size_t i = 0; i < k; ++i)
            if (int c = store.Col(static_cast<size_t>(keyFields[i])).CompareRows(a, b))
                return c;
        return 0;
    }
    void BuildRuns(size_t k) {
        // Rows are read in id order (the columns' own order, so memory is read straight through); the index gives
        // each row's position.
        std::vector<uint32_t> posOf(store.SlotCount(), UINT32_MAX);
        uint32_t pos = 0;
        index.ForEach(0, index.Size(), [&](uint32_t id) { posOf[id] = pos++; });
        KeyRuns& r = runs[k - 1];
        r.Reset(index.Size());
        // Keys go in by batches: packed and hashed first, their slots asked for, then added, so the misses of a
        // large table overlap instead of queueing one per row.
        constexpr size_t kBatch = 16;
        std::string packed, one;
        uint32_t ends[kBatch], hashes[kBatch], ids[kBatch];
        size_t n = 0;
        const auto flush = [&] {
            size_t from = 0;
            for (size_t i = 0; i < n; ++i) {
                r.Add(std::string_view(packed).substr(from, ends[i] - from), hashes[i], posOf[ids[i]], ids[i]);
                from = ends[i];
            }
            packed.clear();
            n = 0;
        };
        for (uint32_t id = 0; id < posOf.size(); ++id) {
            if (posOf[id] == UINT32_MAX)
                continue;
            PackRowPrefix(id, k, one);
            packed += one;
            ends[n] = static_cast<uint32_t>(packed.size());
            hashes[n] = KeyRuns::Hash(one);
            r.Prefetch(hashes[n]);
            ids[n++] = id;
            if (n == kBatch)
                flush();
        }
        flush();
    }
    // The run of index positions [lo, hi) whose first key.size() fields equal `key` (coerced; lo == hi when none),
    // or false when no table is built for that prefix yet (the caller then searches the index).
    bool FindRun(std::span<const Variant> key, size_t& lo, size_t& hi) {
        const size_t k = key.size();
        if (k == 0 || k > keyFields.size())
            return false;
        if (runs.size() < keyFields.size())
            runs.resize(keyFields.size());
        KeyRuns& r = runs[k - 1];
        if (!r.Built()) {
            // Building reads every row: worth it once the lookups since the last change of order would have cost
            // about as much. A search of a large index costs about as much as adding 30 rows to the table.
            if (++lookups < 16 + index.Size() / 32)
                return false;
            BuildRuns(k);
        }
        packBuf.clear();
        for (size_t i = 0; i < k; ++i)
            store.Col(static_cast<size_t>(keyFields[i])).PackValue(key[i], packBuf);
        if (const KeyRuns::Run* run = r.Find(packBuf)) {
            lo = run->first;
            hi = size_t(run->first) + run->count;
            firstRow = run->row;
        } else {
            lo = hi = 0;
        }
        return true;
    }
    // When the rows of `key` start at position p of the index (the previous row sorts before the key, the row at p
    // not), sets [lo, hi) to them and returns true; false when they lie elsewhere or run long. A child whose master
    // walks the same order (the file writer's loops) finds each master's rows right after the last ones, so this
    // reads a few neighbouring rows instead of looking the key up.
    bool RunAfter(std::span<const Variant> key, size_t p, size_t& lo, size_t& hi) const {
        constexpr size_t kLongestRun = 64;
        const size_t n = index.Size();
        if (p > n || (p > 0 && ComparePrefix(index.At(p - 1), key) >= 0))
            return false;
        size_t end = p;
        while (end < n && end - p < kLongestRun) {
            const int c = ComparePrefix(index.At(end), key);
            if (c > 0)
                break;
            if (c < 0)
                return false; // the key sorts further on
            ++end;
        }
        if (end < n && end - p == kLongestRun && ComparePrefix(index.At(end), key) == 0)
            return false;
        lo = p;
        hi = end;
        return true;
    }
    // The positions [lo, hi) whose first key.size() fields equal `key`, by table or by binary search.
    void EqualRange(std::span<const Variant> key, size_t& lo, size_t& hi) {
        runFound = FindRun(key, lo, hi);
        if (runFound)
            return;
        lo = LowerBound(key);
        // The rows from lo on sort at or after the key: a short run of equal ones ends within a few steps forward
        // (each O(1)), which spares a second search over the whole index.
        constexpr size_t kShortRun = 16;
        const size_t n = index.Size();
        hi = lo;
        while (hi < n && hi - lo < kShortRun && ComparePrefix(index.At(hi), key) == 0)
            ++hi;
        if (hi - lo == kShortRun)
            hi = std::max(lo, UpperBound(key));
    }

    bool Visible(size_t p) const {
        return p >= winLo && p < winHi && (!filter || filter->Matches(store, Order().At(p)));
    }
    // First visible position at or after p; winHi when none.
    size_t NextVisible(size_t p) const {
        p = std::max(p, winLo);
        if (!filter)
            return std::min(p, winHi);
        const auto& o = Order();
        while (p < winHi && !filter->Matches(store, o.At(p)))
            ++p;
        return std::min(p, winHi);
    }
    // Last visible position at or before p; npos when none.
    size_t PrevVisible(size_t p) const {
        if (winHi == winLo || p < winLo)
            return npos;
        p = std::min(p, winHi - 1);
        const auto& o = Order();
        for (;;) {
            if (!filter || filter->Matches(store, o.At(p)))
                return p;
            if (p == winLo)
                return npos;
            --p;
        }
    }
    void SetCursor(size_t p) {
        cur = p;
        curRow = Order().At(p);
        hasCur = true;
    }
    void ClearCursor() {
        hasCur = false;
        bof = eof = true;
    }
    // After a change of rows: stays on position p when visible, else the next visible row, else the previous one.
    void SettleAt(size_t p) {
        size_t q = NextVisible(p);
        if (q == winHi)
            q = p == 0 ? npos : PrevVisible(p - 1);
        if (q == npos || q >= winHi) {
            ClearCursor();
            return;
        }
        SetCursor(q);
        bof = eof = false;
    }
    void GoFirst() {
        const size_t p = NextVisible(winLo);
        if (p >= winHi) {
            ClearCursor();
            return;
        }
        SetCursor(p);
        bof = true;
        eof = false;
    }
};

// ---- Construction ----

TnClientDataSet::TnClientDataSet() : impl_(std::make_unique<Impl>()) {}
TnClientDataSet::TnClientDataSet(std::string name) : name_(std::move(name)), impl_(std::make_unique<Impl>()) {}

TnClientDataSet::~TnClientDataSet() {
    DetachFromMaster();
    for (TnClientDataSet* c : impl_->children) {
        c->master_ = nullptr;
        c->impl_->linkFields.clear();
        c->impl_->linkDirty = true;
    }
}

std::string TnClientDataSet::Err(const std::string& text) const {
    return name_.empty() ? text : name_ + ": " + text;
}

void TnClientDataSet::CheckActive() const {
    if (!Active())
        throw Exception(Err("o conjunto de dados está fechado"));
}

void TnClientDataSet::CheckBrowseMode() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        Post();
}

std::vector<TFieldDef> TnClientDataSet::CurrentDefs() const {
    std::vector<TFieldDef> out;
    out.reserve(fields_.size());
    for (const auto& f : fields_)
        out.push_back(f->def_);
    return out;
}

// ---- Structure ----

void TnClientDataSet::InstallFields(const std::vector<TFieldDef>& defs) {
    if (defs.empty())
        throw Exception(Err("nenhum campo definido"));
    std::unordered_map<std::string, int, CaseInsensitiveHash, CaseInsensitiveEqual> byName;
    for (size_t i = 0; i < defs.size(); ++i)
        if (!byName.emplace(defs[i].Name, static_cast<int>(i)).second)
            throw Exception(Err("campo '" + defs[i].Name + "' definido mais de uma vez"));
    // Keep a field object whose layout is unchanged, so references and row maps held by callers survive.
    std::vector<std::unique_ptr<TField>> next;
    next.reserve(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        const TFieldDef& d = defs[i];
        std::unique_ptr<TField> reuse;
        for (auto& old : fields_)
            if (old && SameText(old->def_.Name, d.Name) && old->def_.DataType == d.DataType &&
                old->def_.Size == d.Size && old->def_.Precision == d.Precision && old->def_.Scale == d.Scale) {
                reuse = std::move(old);
                break;
            }
        if (reuse) {
            reuse->def_ = d;
            reuse->index_ = static_cast<int>(i);
        } else {
            reuse = std::make_unique<TField>(*this, d, static_cast<int>(i));
        }
        next.push_back(std::move(reuse));
    }
    fields_ = std::move(next);
    impl_->fieldByName = std::move(byName);
    impl_->store = ColumnStore(defs);
    impl_->natural.Clear();
    impl_->naturalIsIdOrder = true;
    impl_->index.Clear();
    impl_->cache.clear();
    impl_->buf.clear();
    impl_->Touch();
    impl_->ClearCursor();
    rangeSet_ = false;
    state_ = TDataSetState::dsBrowse;
    RebindRowMaps();
}

void TnClientDataSet::CreateDataSet() {
    std::vector<TFieldDef> defs = defs_.Items();
    const std::vector<int> keys = [&] {
        // Resolve the index against the new definitions before touching anything.
        std::vector<int> k;
        for (const auto& n : Split(indexNames_, ';')) {
            const std::string name = Trim(n);
            if (name.empty())
                continue;
            auto it =
                std::find_if(defs.begin(), defs.end(), [&](const TFieldDef& d) { return SameText(d.Name, name); });
            if (it == defs.end())
                throw EnField(name, Err("campo '" + name + "' do índice não encontrado"));
            k.push_back(static_cast<int>(it - defs.begin()));
        }
        return k;
    }();
    InstallFields(defs);
    impl_->keyFields = keys;
    CompileFilter();
    NotifyChildren();
}

TField& TnClientDataSet::Fields(int i) {
    if (i < 0 || i >= FieldCount())
        throw Exception(Err("índice de campo fora dos limites: " + std::to_string(i)));
    return *fields_[static_cast<size_t>(i)];
}

TField* TnClientDataSet::FindField(std::string_view name) {
    auto it = impl_->fieldByName.find(name);
    return it == impl_->fieldByName.end() ? nullptr : fields_[static_cast<size_t>(it->second)].get();
}

TField& TnClientDataSet::FieldByName(std::string_view name) {
    if (TField* f = FindField(name))
        return *f;
    throw EnField(std::string(name), Err("campo '" + std::string(name) + "' não encontrado"));
}

void TnClientDataSet::FieldDefChanged(const TField& f) {
    const int i = defs_.IndexOf(f.Name());
    if (i >= 0) {
        defs_[i].Tag = f.Tag();
        defs_[i].Visible = f.Visible();
    }
}

void TnClientDataSet::RebindRowMaps() {
    for (auto& [type, map] : rowMaps_)
        TnFieldMapper::MapearFields(*this, *map);
}

// ---- State ----

void TnClientDataSet::Open() {
    if (Active())
        return;
    if (fields_.empty()) {
        CreateDataSet();
        return;
    }
    state_ = TDataSetState::dsBrowse;
    impl_->Touch();
    impl_->ClearCursor();
    NotifyChildren();
}

void TnClientDataSet::Close() {
    if (!Active())
        return;
    state_ = TDataSetState::dsInactive;
    impl_->buf.clear();
    impl_->store = ColumnStore(CurrentDefs());
    impl_->natural.Clear();
    impl_->naturalIsIdOrder = true;
    impl_->index.Clear();
    impl_->cache.clear();
    impl_->Touch();
    impl_->ClearCursor();
    rangeSet_ = false;
    NotifyChildren();
}

// ---- Rows ----

void TnClientDataSet::EmptyDataSet() {
    CheckActive();
    if (state_ != TDataSetState::dsBrowse)
        Cancel();
    impl_->store = ColumnStore(CurrentDefs());
    impl_->natural.Clear();
    impl_->naturalIsIdOrder = true;
    impl_->index.Clear();
    impl_->cache.clear();
    impl_->Touch();
    impl_->ClearCursor();
    NotifyChildren();
}

void TnClientDataSet::AppendRecord(std::vector<Variant> values) {
    CheckBrowseMode();
    if (values.size() > fields_.size())
        throw Exception(Err("mais valores (" + std::to_string(values.size()) + ") que campos (" +
                            std::to_string(fields_.size()) + ")"));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = detail::CoerceToField(fields_[i]->def_, std::move(values[i]));
    PlaceAppended(impl_->store.AddRow(std::move(values)));
}

void TnClientDataSet::AppendRecordsTyped(const TnTypedRowSource& next) {
    CheckBrowseMode();
    TnRowBuilder row(CurrentDefs());
    for (row.Clear(); next(row); row.Clear())
        PlaceAppended(row.Commit(impl_->store));
}

void TnClientDataSet::PlaceAppended(uint32_t r) {
    Impl& m = *impl_;
    const size_t p = m.PlaceNewRow(r, npos);
    m.Touch();
    if (!rangeSet_ && !master_ && !m.filter) {
        // Nothing hides rows: the window is the whole order and the new row is visible.
        m.winLo = m.rangeLoPos = 0;
        m.winHi = m.rangeHiPos = m.Order().Size();
        m.windowDirty = false;
        m.linkValid = false;
        m.SetCursor(p);
        m.bof = m.eof = false;
    } else {
        Refresh();
        m.SettleAt(p);
    }
    NotifyChildren();
}

void TnClientDataSet::ReplaceRecords(const TnRowSource& next) {
    CheckActive();
    std::vector<Variant> row(fields_.size());
    ReplaceRecordsTyped([&](TnRowBuilder& b) {
        if (!next(row))
            return false;
        if (row.size() != fields_.size())
            throw Exception(Err("a linha tem " + std::to_string(row.size()) + " valores para " +
                                std::to_string(fields_.size()) + " campos"));
        for (size_t i = 0; i < row.size(); ++i)
            b.SetValue(static_cast<int>(i), std::move(row[i]));
        return true;
    });
}

void TnClientDataSet::ReplaceRecordsTyped(const TnTypedRowSource& next) {
    CheckActive();
    // The new rows are built aside, so a source that fails half-way leaves the old ones in place.
    std::vector<TFieldDef> defs = CurrentDefs();
    ColumnStore store(defs);
    TnRowBuilder row(std::move(defs));
    for (row.Clear(); next(row); row.Clear())
        row.Commit(store);
    if (state_ != TDataSetState::dsBrowse)
        Cancel();
    Impl& m = *impl_;
    m.store = std::move(store);
    std::vector<uint32_t> ids(m.store.SlotCount());
    std::iota(ids.begin(), ids.end(), 0u);
    m.natural.Assign(ids);
    m.naturalIsIdOrder = true;
    m.index.Clear();
    m.cache.clear();
    if (!m.keyFields.empty())
        m.BuildIndex();
    m.Touch();
    m.ClearCursor();
    if (!ids.empty()) {
        // As after the last AppendRecord: on the last row added, or the nearest visible one.
        const uint32_t last = ids.back();
        const size_t p = m.keyFields.empty() ? m.natural.Size() - 1 : m.PositionInIndex(last);
        Refresh();
        m.SettleAt(p);
    }
    NotifyChildren();
}

int TnClientDataSet::TotalRecordCount() const {
    return Active() ? static_cast<int>(impl_->store.AliveCount()) : 0;
}

int TnClientDataSet::RecordCount() const {
    if (!Active())
        return 0;
    Impl& m = *impl_;
    Refresh();
    if (!m.filter)
        return static_cast<int>(m.winHi - m.winLo);
    if (m.countVersion != m.viewVersion) {
        int n = 0;
        m.Order().ForEach(m.winLo, m.winHi, [&](uint32_t id) { n += m.filter->Matches(m.store, id) ? 1 : 0; });
        m.count = n;
        m.countVersion = m.viewVersion;
    }
    return m.count;
}

int TnClientDataSet::RecNo() const {
    if (!Active())
        return 0;
    Refresh();
    const Impl& m = *impl_;
    if (state_ == TDataSetState::dsInsert || !m.hasCur)
        return 0;
    if (!m.filter)
        return static_cast<int>(m.cur - m.winLo + 1);
    int n = 0;
    m.Order().ForEach(m.winLo, m.cur + 1, [&](uint32_t id) { n += m.filter->Matches(m.store, id) ? 1 : 0; });
    return n;
}

// ---- Navigation ----

void TnClientDataSet::Refresh() const {
    Impl& m = *impl_;
    if (!Active())
        return;
    bool goFirst = false;
    bool linkMoved = false;
    if (m.linkDirty) {
        m.linkDirty = false;
        linkMoved = true;
        goFirst = true;
    }
    if (!m.windowDirty && !linkMoved)
        return;
    if (m.windowDirty) {
        m.windowDirty = false;
        m.linkValid = false;
        m.rangeLoPos = 0;
        m.rangeHiPos = m.Order().Size();
        if (rangeSet_) {
            if (m.rangeLo == m.rangeHi) {
                m.EqualRange(m.rangeLo, m.rangeLoPos, m.rangeHiPos);
            } else {
                m.rangeLoPos = m.LowerBound(m.rangeLo);
                m.rangeHiPos = m.UpperBound(m.rangeHi);
            }
        }
    }
    size_t lo = m.rangeLoPos, hi = m.rangeHiPos;
    if (master_) {
        const TnClientDataSet& ms = *master_;
        ms.Refresh();
        const bool masterHasRow = ms.Active() && (ms.state_ == TDataSetState::dsInsert || ms.impl_->hasCur);
        if (!masterHasRow) {
            m.linkValid = false;
            hi = lo;
        } else {
            std::vector<Variant>& key = m.linkScratch;
            key.resize(m.linkFields.size());
            m.linkMasterFields.resize(m.linkFields.size(), -1);
            for (size_t i = 0; i < m.linkFields.size(); ++i) {
                // The master's field position is remembered; the master may have re-created its fields since.
                int& f = m.linkMasterFields[i];
                if (f < 0 || f >= ms.FieldCount() ||
                    !SameText(ms.fields_[static_cast<size_t>(f)]->Name(), m.linkFields[i])) {
                    auto it = ms.impl_->fieldByName.find(m.linkFields[i]);
                    if (it == ms.impl_->fieldByName.end())
                        throw EnField(m.linkFields[i],
                                      Err("campo de ligação '" + m.linkFields[i] + "' não encontrado no mestre"));
                    f = it->second;
                }
                key[i] = detail::CoerceToField(fields_[static_cast<size_t>(m.keyFields[i])]->def_, ms.GetFieldValue(f));
            }
            // A master that moved to a row with the same key leaves the rows shown as they were.
            if (!m.linkValid || key != m.linkKey) {
                if (!(m.linkValid && m.RunAfter(key, m.linkHi, m.linkLo, m.linkHi)))
                    m.EqualRange(key, m.linkLo, m.linkHi);
                m.linkKey.swap(key);
                m.linkValid = true;
            }
            lo = std::max(lo, m.linkLo);
            hi = std::min(hi, m.linkHi);
        }
    }
    hi = std::max(lo, hi);
    if (lo != m.winLo || hi != m.winHi) {
        m.winLo = lo;
        m.winHi = hi;
        ++m.viewVersion;
    }
    if (goFirst)
        m.GoFirst();
}

bool TnClientDataSet::Eof() const {
    Refresh();
    return !impl_->hasCur || impl_->eof;
}

bool TnClientDataSet::Bof() const {
    Refresh();
    return !impl_->hasCur || impl_->bof;
}

void TnClientDataSet::NotifyChildren() {
    for (TnClientDataSet* c : impl_->children) {
        if (c->state_ == TDataSetState::dsEdit || c->state_ == TDataSetState::dsInsert)
            c->Post();
        c->impl_->linkDirty = true;
        c->NotifyChildren();
    }
}

void TnClientDataSet::First() {
    CheckBrowseMode();
    Refresh();
    impl_->GoFirst();
    NotifyChildren();
}

void TnClientDataSet::Last() {
    CheckBrowseMode();
    Refresh();
    Impl& m = *impl_;
    const size_t p = m.winHi == 0 ? npos : m.PrevVisible(m.winHi - 1);
    if (p == npos) {
        m.ClearCursor();
    } else {
        m.SetCursor(p);
        m.eof = true;
        m.bof = false;
    }
    NotifyChildren();
}

void TnClientDataSet::Next() {
    CheckBrowseMode();
    Refresh();
    Impl& m = *impl_;
    if (!m.hasCur) {
        m.eof = true;
        return;
    }
    const size_t p = m.NextVisible(m.cur + 1);
    if (p >= m.winHi) {
        m.eof = true;
        return;
    }
    m.SetCursor(p);
    m.bof = m.eof = false;
    NotifyChildren();
}

void TnClientDataSet::Prior() {
    CheckBrowseMode();
    Refresh();
    Impl& m = *impl_;
    if (!m.hasCur) {
        m.bof = true;
        return;
    }
    const size_t p = m.cur == 0 ? npos : m.PrevVisible(m.cur - 1);
    if (p == npos) {
        m.bof = true;
        return;
    }
    m.SetCursor(p);
    m.bof = m.eof = false;
    NotifyChildren();
}

int TnClientDataSet::MoveBy(int distance) {
    int moved = 0;
    for (; distance > 0 && !(Next(), Eof()); --distance)
        ++moved;
    for (; distance < 0 && !(Prior(), Bof()); ++distance)
        --moved;
    return moved;
}

// ---- Editing ----

void TnClientDataSet::Append() {
    CheckBrowseMode();
    Impl& m = *impl_;
    m.buf.assign(fields_.size(), Variant());
    m.insertPos = npos;
    state_ = TDataSetState::dsInsert;
    NotifyChildren();
}

void TnClientDataSet::Insert() {
    CheckBrowseMode();
    Refresh();
    Impl& m = *impl_;
    m.buf.assign(fields_.size(), Variant());
    // Without an index the new row goes before the current one in the order rows were added in.
    m.insertPos = (m.keyFields.empty() && m.hasCur) ? m.cur : npos;
    state_ = TDataSetState::dsInsert;
    NotifyChildren();
}

void TnClientDataSet::Edit() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    Refresh();
    Impl& m = *impl_;
    if (!m.hasCur)
        throw Exception(Err("não há registro para editar"));
    m.buf = m.store.GetRow(m.curRow);
    m.editRow = m.curRow;
    state_ = TDataSetState::dsEdit;
}

void TnClientDataSet::Post() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    Impl& m = *impl_;
    size_t p;
    bool orderChanged = true;
    if (state_ == TDataSetState::dsInsert) {
        // The buffer is dropped below: its values (texts above all) move into the store instead of being copied.
        const uint32_t r = m.store.AddRow(std::move(m.buf));
        p = m.PlaceNewRow(r, m.insertPos);
    } else {
        const uint32_t r = m.editRow;
        bool keyChanged = false;
        for (int f : m.keyFields)
            if (m.store.Col(static_cast<size_t>(f)).CompareTo(r, m.buf[static_cast<size_t>(f)]) != 0) {
                keyChanged = true;
                break;
            }
        if (keyChanged) {
            m.index.Erase(m.PositionInIndex(r));
            m.store.SetRow(r, m.buf);
            p = m.IndexPosFor(r);
            m.index.Insert(p, r);
        } else {
            m.store.SetRow(r, m.buf);
            orderChanged = false;
            // The row edited is the current one (moving the cursor posts first), so its position is known.
            if (m.hasCur && m.curRow == r)
                p = m.cur;
            else
                p = m.keyFields.empty() ? m.PositionInNatural(r) : m.PositionInIndex(r);
        }
    }
    state_ = TDataSetState::dsBrowse;
    m.buf.clear();
    if (orderChanged)
        m.Touch();
    else
        m.TouchValues();
    Refresh();
    m.SettleAt(p);
    NotifyChildren();
}

void TnClientDataSet::Cancel() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    state_ = TDataSetState::dsBrowse;
    impl_->buf.clear();
    NotifyChildren();
}

void TnClientDataSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (state_ == TDataSetState::dsEdit)
        Cancel();
    Refresh();
    Impl& m = *impl_;
    if (!m.hasCur)
        throw Exception(Err("não há registro para excluir"));
    const uint32_t r = m.curRow;
    const size_t p = m.cur;
    m.natural.Erase(m.PositionInNatural(r));
    if (!m.keyFields.empty())
        m.index.Erase(m.PositionInIndex(r));
    m.store.DeleteRow(r);
    m.Touch();
    Refresh();
    m.SettleAt(p);
    NotifyChildren();
}

// ---- Field access ----

Variant TnClientDataSet::GetFieldValue(int i) const {
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return impl_->buf[static_cast<size_t>(i)];
    if (!Active())
        return Variant();
    if (impl_->linkDirty)
        Refresh();
    const Impl& m = *impl_;
    return m.hasCur ? m.store.Col(static_cast<size_t>(i)).Get(m.curRow) : Variant();
}

bool TnClientDataSet::FieldIsNull(int i) const {
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return impl_->buf[static_cast<size_t>(i)].IsNull();
    if (!Active())
        return true;
    if (impl_->linkDirty)
        Refresh();
    const Impl& m = *impl_;
    return !m.hasCur || m.store.Col(static_cast<size_t>(i)).IsNull(m.curRow);
}

void TnClientDataSet::SetFieldValue(int i, const Variant& v) {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw Exception(Err("o conjunto de dados não está em modo de edição ou inclusão (campo " +
                            fields_[static_cast<size_t>(i)]->Name() + ")"));
    impl_->buf[static_cast<size_t>(i)] = detail::CoerceToField(fields_[static_cast<size_t>(i)]->def_, v);
    if (!impl_->children.empty())
        NotifyChildren();
}

// ---- Indexes ----

std::vector<int> TnClientDataSet::ResolveIndex(const std::string& names) const {
    std::vector<int> keys;
    for (const auto& n : Split(names, ';')) {
        const std::string name = Trim(n);
        if (name.empty())
            continue;
        auto it = impl_->fieldByName.find(name);
        if (it == impl_->fieldByName.end())
            throw EnField(name, Err("campo '" + name + "' do índice não encontrado"));
        keys.push_back(it->second);
    }
    return keys;
}

void TnClientDataSet::SetIndexFieldNames(const std::string& names) {
    if (!Active() && fields_.empty()) {
        // Not created yet: CreateDataSet resolves the names.
        indexNames_ = names;
        return;
    }
    if (Active())
        CheckBrowseMode();
    Impl& m = *impl_;
    std::vector<int> keys = ResolveIndex(names);
    if (master_ && keys.size() < m.linkFields.size())
        throw Exception(Err("o índice tem menos campos que a ligação com o mestre"));
    indexNames_ = names;
    if (keys == m.keyFields)
        return;
    if (!m.keyFields.empty()) {
        m.cache.push_back({m.keyFields, std::move(m.index), std::move(m.runs)});
        if (m.cache.size() > kCachedIndexes)
            m.cache.erase(m.cache.begin());
    }
    m.index = OrderedRows();
    m.runs.clear();
    m.lookups = 0;
    m.keyFields = std::move(keys);
    if (!m.keyFields.empty()) {
        auto hit = std::find_if(m.cache.begin(), m.cache.end(),
                                [&](const Impl::CachedIndex& c) { return c.keys == m.keyFields; });
        if (hit != m.cache.end()) {
            // No row changed since this index was active: its order and lookup tables still hold.
            m.index = std::move(hit->rows);
            m.runs = std::move(hit->runs);
            m.cache.erase(hit);
        } else {
            m.BuildIndex();
        }
    }
    rangeSet_ = false;
    m.windowDirty = true;
    ++m.viewVersion;
    if (Active()) {
        Refresh();
        m.GoFirst();
        NotifyChildren();
    }
}

bool TnClientDataSet::FindKey(std::span<const Variant> key) {
    CheckBrowseMode();
    Impl& m = *impl_;
    if (m.keyFields.empty())
        throw Exception(Err("FindKey sem índice ativo"));
    if (key.size() > m.keyFields.size())
        throw Exception(Err("a chave tem mais valores que os campos do índice"));
    std::vector<Variant>& k = m.keyBuf;
    k.resize(key.size());
    for (size_t i = 0; i < key.size(); ++i)
        k[i] = detail::CoerceToField(fields_[static_cast<size_t>(m.keyFields[i])]->def_, key[i]);
    Refresh();
    size_t lo, hi;
    m.EqualRange(k, lo, hi);
    for (size_t p = std::max(lo, m.winLo); p < std::min(hi, m.winHi); ++p) {
        // The run's first row is known from the table; others are read from the index.
        const uint32_t id = p == lo && m.runFound ? m.firstRow : m.index.At(p);
        if (!m.filter || m.filter->Matches(m.store, id)) {
            m.cur = p;
            m.curRow = id;
            m.hasCur = true;
            m.bof = m.eof = false;
            NotifyChildren();
            return true;
        }
    }
    return false;
}

void TnClientDataSet::FindNearest(const std::vector<Variant>& key) {
    CheckBrowseMode();
    Impl& m = *impl_;
    if (m.keyFields.empty())
        throw Exception(Err("FindNearest sem índice ativo"));
    if (key.size() > m.keyFields.size())
        throw Exception(Err("a chave tem mais valores que os campos do índice"));
    std::vector<Variant> k;
    for (size_t i = 0; i < key.size(); ++i)
        k.push_back(detail::CoerceToField(fields_[static_cast<size_t>(m.keyFields[i])]->def_, key[i]));
    Refresh();
    const size_t p = m.NextVisible(m.LowerBound(k));
    if (p >= m.winHi) {
        const size_t last = m.winHi == 0 ? npos : m.PrevVisible(m.winHi - 1);
        if (last == npos) {
            m.ClearCursor();
        } else {
            m.SetCursor(last);
            m.eof = true;
            m.bof = false;
        }
    } else {
        m.SetCursor(p);
        m.bof = m.eof = false;
    }
    NotifyChildren();
}

void TnClientDataSet::SetRange(const std::vector<Variant>& lo, const std::vector<Variant>& hi) {
    CheckBrowseMode();
    Impl& m = *impl_;
    if (m.keyFields.empty())
        throw Exception(Err("SetRange sem índice ativo"));
    if (lo.size() > m.keyFields.size() || hi.size() > m.keyFields.size())
        throw Exception(Err("a faixa tem mais valores que os campos do índice"));
    auto coerce = [&](const std::vector<Variant>& v) {
        std::vector<Variant> out;
        for (size_t i = 0; i < v.size(); ++i)
            out.push_back(detail::CoerceToField(fields_[static_cast<size_t>(m.keyFields[i])]->def_, v[i]));
        return out;
    };
    m.rangeLo = coerce(lo);
    m.rangeHi = coerce(hi);
    rangeSet_ = true;
    m.windowDirty = true;
    First();
}

void TnClientDataSet::CancelRange() {
    if (!rangeSet_)
        return;
    CheckBrowseMode();
    rangeSet_ = false;
    impl_->rangeLo.clear();
    impl_->rangeHi.clear();
    impl_->windowDirty = true;
    First();
}

// ---- Master-detail ----

void TnClientDataSet::DetachFromMaster() {
    if (!master_)
        return;
    auto& siblings = master_->impl_->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    master_ = nullptr;
    impl_->linkFields.clear();
}

void TnClientDataSet::SetMasterLink(TnClientDataSet* master, const std::string& masterFields) {
    if (!master)
        throw Exception(Err("mestre não informado"));
    if (master == this)
        throw Exception(Err("um conjunto de dados não pode ser mestre de si mesmo"));
    std::vector<std::string> names;
    for (const auto& n : Split(masterFields, ';'))
        if (std::string t = Trim(n); !t.empty()) {
            master->FieldByName(t);
            names.push_back(std::move(t));
        }
    if (names.empty())
        throw Exception(Err("nenhum campo de ligação com o mestre"));
    if (impl_->keyFields.size() < names.size())
        throw Exception(
            Err("o índice (" + indexNames_ + ") tem menos campos que a ligação com o mestre (" + masterFields + ")"));
    if (Active())
        CheckBrowseMode();
    DetachFromMaster();
    master_ = master;
    impl_->linkFields = std::move(names);
    impl_->linkMasterFields.clear();
    master->impl_->children.push_back(this);
    impl_->linkDirty = true;
    NotifyChildren();
}

void TnClientDataSet::ClearMasterLink() {
    if (!master_)
        return;
    DetachFromMaster();
    impl_->linkDirty = true;
    NotifyChildren();
}

// ---- Filters ----

void TnClientDataSet::CompileFilter() {
    impl_->filter.reset();
    if (filtered_ && !Trim(filterText_).empty())
        impl_->filter = detail::DataSetFilter::Compile(filterText_, CurrentDefs());
    ++impl_->viewVersion;
}

void TnClientDataSet::SetFilter(const std::string& text) {
    if (filtered_ && !fields_.empty() && !Trim(text).empty())
        detail::DataSetFilter::Compile(text, CurrentDefs()); // raises before anything changes
    filterText_ = text;
    if (!filtered_ || fields_.empty())
        return;
    CompileFilter();
    if (Active()) {
        CheckBrowseMode();
        First();
    }
}

void TnClientDataSet::SetFiltered(bool on) {
    if (on == filtered_)
        return;
    if (on && !fields_.empty() && !Trim(filterText_).empty())
        detail::DataSetFilter::Compile(filterText_, CurrentDefs());
    filtered_ = on;
    if (fields_.empty())
        return;
    CompileFilter();
    if (Active()) {
        CheckBrowseMode();
        First();
    }
}

// ---- Copies and files ----

std::unique_ptr<TnClientDataSet> TnClientDataSet::CloneDataSet(bool withData) const {
    auto copy = std::make_unique<TnClientDataSet>(name_);
    const std::vector<TFieldDef> defs = fields_.empty() ? defs_.Items() : CurrentDefs();
    for (const auto& d : defs)
        copy->defs_.Add(d.Name, d.DataType, d.Size, d.Precision, d.Scale, d.Tag).Visible = d.Visible;
    if (!Active()) {
        copy->indexNames_ = indexNames_;
        return copy;
    }
    copy->CreateDataSet();
    if (withData) {
        Refresh();
        const Impl& m = *impl_;
        // Visible rows in the order they were added in, so the copy's index orders ties the same way.
        std::vector<uint32_t> ids;
        m.Order().ForEach(m.winLo, m.winHi, [&](uint32_t id) {
            if (!m.filter || m.filter->Matches(m.store, id))
                ids.push_back(id);
        });
        if (m.keyFields.empty() && !m.naturalIsIdOrder) {
            // Already in natural order.
        } else {
            std::sort(ids.begin(), ids.end());
        }
        Impl& c = *copy->impl_;
        c.store.Reserve(ids.size());
        std::vector<uint32_t> newIds;
        newIds.reserve(ids.size());
        for (uint32_t id : ids)
            newIds.push_back(c.store.AddRow(m.store.GetRow(id)));
        c.natural.Assign(newIds);
        c.Touch();
    }
    copy->SetIndexFieldNames(indexNames_);
    copy->First();
    return copy;
}

void TnClientDataSet::SaveToFile(const std::filesystem::path& path) const {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        const_cast<TnClientDataSet*>(this)->Post();
    detail::WriteDataSetFile(path, CurrentDefs(), impl_->store, impl_->natural);
}

void TnClientDataSet::LoadFromFile(const std::filesystem::path& path) {
    detail::DataSetFileContent content = detail::ReadDataSetFile(path);
    if (Active() && state_ != TDataSetState::dsBrowse)
        Cancel();
    if (content.defs.empty())
        throw Exception(Err("o arquivo " + path.string() + " não tem campos"));
    // A filter the file's fields cannot satisfy would otherwise be dropped and show every row: refuse the file
    // before anything changes instead.
    if (filtered_ && !Trim(filterText_).empty()) {
        try {
            detail::DataSetFilter::Compile(filterText_, content.defs);
        } catch (const Exception& e) {
            throw Exception(Err("o arquivo " + path.string() + " não atende ao filtro ativo: " + e.what()));
        }
    }
    defs_.Clear();
    for (const auto& d : content.defs)
        defs_.Add(d.Name, d.DataType, d.Size, d.Precision, d.Scale, d.Tag).Visible = d.Visible;
    InstallFields(content.defs);
    Impl& m = *impl_;
    // An index over fields the file no longer has is dropped rather than failing the load.
    try {
        m.keyFields = ResolveIndex(indexNames_);
    } catch (const EnField&) {
        indexNames_.clear();
        m.keyFields.clear();
    }
    m.store = std::move(content.store);
    std::vector<uint32_t> ids(m.store.SlotCount());
    std::iota(ids.begin(), ids.end(), 0u);
    m.natural.Assign(ids);
    if (!m.keyFields.empty())
        m.BuildIndex();
    m.Touch();
    CompileFilter();
    Refresh();
    m.GoFirst();
    NotifyChildren();
}

// ---- Part files ----

void TnClientDataSet::SalvarParte(const std::string& fileName) {
    CheckBrowseMode();
    if (partFolder_.empty())
        throw Exception(Err("pasta das partes não definida"));
    std::error_code ec;
    std::filesystem::create_directories(partFolder_, ec);
    if (ec)
        throw Exception(Err("não foi possível criar a pasta " + partFolder_.string() + ": " + ec.message()));
    detail::WriteDataSetFile(partFolder_ / fileName, CurrentDefs(), impl_->store, impl_->natural);
    parts_.push_back({fileName, static_cast<int64_t>(impl_->store.AliveCount())});
    EmptyDataSet();
}

void TnClientDataSet::RegravarParte(int i) {
    CheckBrowseMode();
    if (i < 0 || static_cast<size_t>(i) >= parts_.size())
        throw Exception(
            Err("parte " + std::to_string(i) + " inexistente (" + std::to_string(parts_.size()) + " partes)"));
    auto& parte = parts_[static_cast<size_t>(i)];
    detail::WriteDataSetFile(partFolder_ / parte.fileName, CurrentDefs(), impl_->store, impl_->natural);
    parte.recordCount = static_cast<int64_t>(impl_->store.AliveCount());
}

void TnClientDataSet::CarregarParte(int i) {
    if (i < 0 || static_cast<size_t>(i) >= parts_.size())
        throw Exception(
            Err("parte " + std::to_string(i) + " inexistente (" + std::to_string(parts_.size()) + " partes)"));
    const std::filesystem::path path = partFolder_ / parts_[static_cast<size_t>(i)].fileName;
    detail::DataSetFileContent content = detail::ReadDataSetFile(path);
    bool same = content.defs.size() == fields_.size();
    for (size_t f = 0; same && f < fields_.size(); ++f)
        same = SameText(content.defs[f].Name, fields_[f]->Name()) &&
               content.defs[f].DataType == fields_[f]->DataType() &&
               detail::StoredScale(content.defs[f]) == detail::StoredScale(fields_[f]->def_);
    if (!same)
        throw Exception(Err("o arquivo " + path.string() + " não corresponde aos campos do conjunto de dados"));
    if (!Active()) {
        state_ = TDataSetState::dsBrowse;
    } else if (state_ != TDataSetState::dsBrowse) {
        Cancel();
    }
    Impl& m = *impl_;
    m.store = std::move(content.store);
    std::vector<uint32_t> ids(m.store.SlotCount());
    std::iota(ids.begin(), ids.end(), 0u);
    m.natural.Assign(ids);
    m.naturalIsIdOrder = true;
    m.index.Clear();
    m.cache.clear();
    if (!m.keyFields.empty())
        m.BuildIndex();
    m.Touch();
    Refresh();
    m.GoFirst();
    NotifyChildren();
}

void TnClientDataSet::LimparPartes(bool deleteFiles) {
    if (deleteFiles)
        for (const auto& p : parts_) {
            std::error_code ec;
            std::filesystem::remove(partFolder_ / p.fileName, ec);
        }
    parts_.clear();
}

} // namespace ks
