#include "shell/dataset/KeyTable.h"

#include <cstring>
#include <functional>

namespace ks::detail {

uint32_t KeyTable::Hash(std::string_view packed) {
    // The library's byte hash with its bits spread again: slots take the low bits.
    uint64_t x = std::hash<std::string_view>()(packed);
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ULL;
    x ^= x >> 27;
    return static_cast<uint32_t>(x);
}

std::string_view KeyTable::KeyOf(const Entry& e) const {
    if (e.len <= kInline)
        return {e.key, e.len};
    uint64_t off;
    std::memcpy(&off, e.key, sizeof off);
    return {arena_.data() + off, e.len};
}

size_t KeyTable::SlotOf(std::string_view packed, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& e = entries_[slots_[slot] - 1];
        if (e.hash == hash && e.len == packed.size() && KeyOf(e) == packed)
            break;
    }
    return slot;
}

void KeyTable::Grow() {
    std::vector<uint32_t>(slots_.size() * 2).swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        size_t slot = entries_[i].hash & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = i + 1;
    }
}

void KeyTable::Reset() {
    slots_.assign(16, 0);
    entries_.clear();
    arena_.clear();
}

void KeyTable::Add(std::string_view packed, uint32_t pos, uint32_t row) {
    // Linear probing stays short up to about four slots in five taken.
    if ((entries_.size() + 1) * 5 > slots_.size() * 4)
        Grow();
    const uint32_t hash = Hash(packed);
    const size_t slot = SlotOf(packed, hash);
    if (slots_[slot] != 0) {
        Run& r = entries_[slots_[slot] - 1].run;
        ++r.count;
        if (pos < r.first) {
            r.first = pos;
            r.row = row;
        }
        return;
    }
    Entry& e = entries_.emplace_back();
    e.run = {pos, 1, row};
    e.hash = hash;
    e.len = static_cast<uint32_t>(packed.size());
    if (packed.size() <= kInline) {
        std::memcpy(e.key, packed.data(), packed.size());
    } else {
        const uint64_t off = arena_.size();
        arena_.append(packed);
        std::memcpy(e.key, &off, sizeof off);
    }
    slots_[slot] = static_cast<uint32_t>(entries_.size());
}

const KeyTable::Run* KeyTable::Find(std::string_view packed) const {
    if (slots_.empty())
        return nullptr;
    const size_t slot = SlotOf(packed, Hash(packed));
    return slots_[slot] == 0 ? nullptr : &entries_[slots_[slot] - 1].run;
}

} // namespace ks::detail
