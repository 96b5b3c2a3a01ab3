#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ks::detail {

// A sequence of row ids in a chosen order (a dataset's index or the order rows were added in), kept as a list of
// sorted blocks of at most a few thousand ids with a Fenwick tree over the block sizes. Inserting or erasing at any
// position costs a binary search plus a move inside one block, so a million-row index grows row by row without
// shifting the whole sequence; reaching position i costs O(log blocks), and walking forward is O(1) per step.
// Positions are 0-based. Not thread-safe (the walk cache is mutated by reads).
class OrderedRows {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // The id at `pos` (pos < Size()).
    uint32_t At(size_t pos) const;
    void Insert(size_t pos, uint32_t id);
    void PushBack(uint32_t id) { Insert(size_, id); }
    void Erase(size_t pos);
    void Clear();
    // Replaces the content with `ids` in that order.
    void Assign(const std::vector<uint32_t>& ids);
    std::vector<uint32_t> ToVector() const;
    // Position of `id` by a linear scan; npos when absent.
    size_t Find(uint32_t id) const;

    // The first position whose id makes `before` false, for a `before` that holds on a leading run of the sequence
    // and fails on the rest (Size() when it holds everywhere).
    template <class Pred> size_t PartitionPoint(Pred before) const {
        if (size_ == 0)
            return 0;
        // First block whose last id fails: every earlier block lies wholly before the point.
        size_t lo = 0, hi = blocks_.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (before(blocks_[mid].back()))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == blocks_.size())
            return size_;
        const auto& b = blocks_[lo];
        const size_t off = static_cast<size_t>(std::partition_point(b.begin(), b.end(), before) - b.begin());
        return PrefixBefore(lo) + off;
    }

    // Calls f(id) for the positions [from, to) in order.
    template <class F> void ForEach(size_t from, size_t to, F&& f) const {
        if (from >= to)
            return;
        auto [blk, off] = Locate(from);
        size_t left = to - from;
        while (left > 0 && blk < blocks_.size()) {
            const auto& b = blocks_[blk];
            for (; off < b.size() && left > 0; ++off, --left)
                f(b[off]);
            ++blk;
            off = 0;
        }
    }

private:
    // Blocks split when they pass kMaxBlock and are built half full, so inserts have room.
    static constexpr size_t kMaxBlock = 2048;
    static constexpr size_t kFillBlock = kMaxBlock / 2;

    std::pair<size_t, size_t> Locate(size_t pos) const; // block and offset; pos == Size() gives the end of the last
    size_t PrefixBefore(size_t block) const;            // ids in the blocks before `block`
    void FenwickAdd(size_t block, long delta);
    void RebuildFenwick();

    std::vector<std::vector<uint32_t>> blocks_; // empty exactly when size_ == 0; no block is empty
    std::vector<long> fenwick_;                 // 1-based, over the block sizes
    size_t size_ = 0;
    // Walk cache: the block last located and the position of its first id.
    mutable size_t cacheBlock_ = 0;
    mutable size_t cacheStart_ = 0;
    mutable bool cacheValid_ = false;
};

} // namespace ks::detail
