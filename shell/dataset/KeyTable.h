#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ks::detail {

// The runs of equal keys in a sorted order of rows, found by the packed bytes of their key (Column::PackRow): an
// exact-match lookup costs a hash and a comparison of bytes, instead of a binary search that reads the columns at
// every step. Built by adding every row of the order once; holds no reference to the rows, so any change of the
// order makes it stale and its owner drops it. 40 to 80 bytes per distinct key (a key longer than 12 bytes adds its
// length). Not thread-safe.
class KeyTable {
public:
    struct Run {
        uint32_t first = 0; // position of the run's first row in the order
        uint32_t count = 0; // rows in the run (never 0 in a run found)
        uint32_t row = 0;   // the row at `first`
    };

    // A table made by the default constructor is not built; Reset builds an empty one, which rows are added to,
    // sized at once for `keys` distinct keys (more still fit: the table then grows).
    bool Built() const { return !slots_.empty(); }
    void Reset(size_t keys = 0);
    // The hash a key is stored and found by.
    static uint32_t Hash(std::string_view packed);
    // Asks for the slot a key of this hash starts its probe at, ahead of an Add: rows added in a batch then wait for
    // memory together instead of one after another.
    void Prefetch(uint32_t hash) const { __builtin_prefetch(&slots_[Home(hash)], 1); }
    // Counts the row at position `pos` into the run of its key: a new run, or one more row of an existing run
    // (whose first position and row become these when `pos` is smaller).
    void Add(std::string_view packed, uint32_t hash, uint32_t pos, uint32_t row);
    void Add(std::string_view packed, uint32_t pos, uint32_t row) { Add(packed, Hash(packed), pos, row); }
    // The run of the key; nullptr when no row has it.
    const Run* Find(std::string_view packed) const;

private:
    static constexpr size_t kInline = 12;
    // One slot holds everything a lookup reads, so a lookup that lands anywhere in a large table touches one
    // cache line (two slots share a line).
    // Aligned so that no slot straddles two cache lines.
    struct alignas(32) Slot {
        uint32_t hash = 0;
        Run run;          // run.count == 0: the slot is empty
        uint32_t len = 0; // bytes of the key: in `key` up to kInline, else in arena_ at the offset `key` holds
        char key[kInline] = {};
    };
    std::string_view KeyOf(const Slot& s) const;
    // The slot a key's probe starts at: the hash scaled to the table, which then needs no power-of-two size.
    size_t Home(uint32_t hash) const { return size_t((uint64_t(hash) * slots_.size()) >> 32); }
    size_t Next(size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }
    size_t SlotOf(std::string_view packed, uint32_t hash) const; // the key's slot, or the empty slot it would take
    void Grow();
    void Allocate(size_t slots);

    std::vector<Slot> slots_; // open addressing with linear probing
    size_t used_ = 0;
    std::string arena_;
};

} // namespace ks::detail
