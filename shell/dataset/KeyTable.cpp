#include "shell/dataset/KeyTable.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ks::detail {

namespace {
// Asks the kernel for huge pages under a large table: lookups land anywhere in it, and with small pages nearly every
// one would also miss the processor's address cache. Only whole 2 MiB stretches inside the table are affected; a
// kernel that does not offer huge pages ignores the request.
void HugePages(const void* data, size_t bytes) {
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
} // namespace

uint32_t KeyTable::Hash(std::string_view packed) {
    // Keys are a few packed fields, mostly under 16 bytes: read eight bytes at a time, each word mixed in by a
    // multiplication, then every bit spread over the 32 kept. Cheaper than a general byte hash on such keys.
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * 0xbf58476d1ce4e5b9ULL;
        return h ^ (h >> 31);
    };
    uint64_t h = packed.size() * 0x9e3779b97f4a7c15ULL;
    size_t i = 0;
    for (; i + 8 <= packed.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, packed.data() + i, 8);
        h = mix(h, w);
    }
    if (i < packed.size()) {
        uint64_t w = 0;
        std::memcpy(&w, packed.data() + i, packed.size() - i);
        h = mix(h, w);
    }
    h ^= h >> 29;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

std::string_view KeyTable::KeyOf(const Slot& s) const {
    if (s.len <= kInline)
        return {s.key, s.len};
    uint64_t off;
    std::memcpy(&off, s.key, sizeof off);
    return {arena_.data() + off, s.len};
}

size_t KeyTable::SlotOf(std::string_view packed, uint32_t hash) const {
    size_t slot = Home(hash);
    for (; slots_[slot].run.count != 0; slot = Next(slot)) {
        const Slot& s = slots_[slot];
        if (s.hash == hash && s.len == packed.size() && KeyOf(s) == packed)
            break;
    }
    return slot;
}

void KeyTable::Allocate(size_t slots) {
    std::vector<Slot> fresh;
    fresh.reserve(slots);
    HugePages(fresh.data(), fresh.capacity() * sizeof(Slot));
    fresh.resize(slots);
    fresh.swap(slots_);
}

void KeyTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    Allocate(old.size() * 2);
    for (const Slot& s : old) {
        if (s.run.count == 0)
            continue;
        size_t slot = Home(s.hash);
        while (slots_[slot].run.count != 0)
            slot = Next(slot);
        slots_[slot] = s;
    }
}

void KeyTable::Reset(size_t keys) {
    // Room for `keys` within the load Add keeps to, so a table built from a known number of rows never grows;
    // no more, since every byte of a large table is one more to clear and to miss in cache.
    const size_t slots = std::max<size_t>(16, ((keys + 1) * 5 + 3) / 4);
    slots_.clear();
    Allocate(slots);
    used_ = 0;
    arena_.clear();
}

void KeyTable::Add(std::string_view packed, uint32_t hash, uint32_t pos, uint32_t row) {
    // Linear probing stays short up to about four slots in five taken.
    if ((used_ + 1) * 5 > slots_.size() * 4)
        Grow();
    Slot& s = slots_[SlotOf(packed, hash)];
    if (s.run.count != 0) {
        ++s.run.count;
        if (pos < s.run.first) {
            s.run.first = pos;
            s.run.row = row;
        }
        return;
    }
    ++used_;
    s.hash = hash;
    s.run = {pos, 1, row};
    s.len = static_cast<uint32_t>(packed.size());
    if (packed.size() <= kInline) {
        std::memcpy(s.key, packed.data(), packed.size());
    } else {
        const uint64_t off = arena_.size();
        arena_.append(packed);
        std::memcpy(s.key, &off, sizeof off);
    }
}

const KeyTable::Run* KeyTable::Find(std::string_view packed) const {
    if (slots_.empty())
        return nullptr;
    const Slot& s = slots_[SlotOf(packed, Hash(packed))];
    return s.run.count == 0 ? nullptr : &s.run;
}

} // namespace ks::detail
