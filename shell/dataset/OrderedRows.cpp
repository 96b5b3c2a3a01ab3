#include "shell/dataset/OrderedRows.h"

namespace ks::detail {

uint32_t OrderedRows::At(size_t pos) const {
    if (cacheValid_) {
        const size_t n = blocks_[cacheBlock_].size();
        if (pos >= cacheStart_ && pos < cacheStart_ + n)
            return blocks_[cacheBlock_][pos - cacheStart_];
        // Walking forward into the next block is the common case (First/Next loops).
        if (pos == cacheStart_ + n && cacheBlock_ + 1 < blocks_.size()) {
            cacheStart_ += n;
            ++cacheBlock_;
            return blocks_[cacheBlock_][0];
        }
    }
    auto [blk, off] = Locate(pos);
    cacheBlock_ = blk;
    cacheStart_ = pos - off;
    cacheValid_ = true;
    return blocks_[blk][off];
}

std::pair<size_t, size_t> OrderedRows::Locate(size_t pos) const {
    if (pos >= size_)
        return {blocks_.empty() ? 0 : blocks_.size() - 1, blocks_.empty() ? 0 : blocks_.back().size()};
    // Fenwick descent: the largest block index whose prefix count is <= pos.
    size_t idx = 0;
    size_t rem = pos;
    size_t step = 1;
    while (step * 2 <= blocks_.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        const size_t next = idx + step;
        if (next <= blocks_.size() && static_cast<size_t>(fenwick_[next]) <= rem) {
            idx = next;
            rem -= static_cast<size_t>(fenwick_[next]);
        }
    }
    return {idx, rem};
}

size_t OrderedRows::PrefixBefore(size_t block) const {
    long sum = 0;
    for (size_t i = block; i > 0; i -= i & (~i + 1))
        sum += fenwick_[i];
    return static_cast<size_t>(sum);
}

void OrderedRows::FenwickAdd(size_t block, long delta) {
    for (size_t i = block + 1; i < fenwick_.size(); i += i & (~i + 1))
        fenwick_[i] += delta;
}

void OrderedRows::RebuildFenwick() {
    fenwick_.assign(blocks_.size() + 1, 0);
    for (size_t i = 1; i <= blocks_.size(); ++i) {
        fenwick_[i] += static_cast<long>(blocks_[i - 1].size());
        const size_t parent = i + (i & (~i + 1));
        if (parent <= blocks_.size())
            fenwick_[parent] += fenwick_[i];
    }
}

void OrderedRows::Insert(size_t pos, uint32_t id) {
    cacheValid_ = false;
    if (blocks_.empty()) {
        blocks_.emplace_back();
        blocks_.back().reserve(kFillBlock);
        blocks_.back().push_back(id);
        size_ = 1;
        RebuildFenwick();
        return;
    }
    auto [blk, off] = Locate(pos);
    auto& b = blocks_[blk];
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(off), id);
    ++size_;
    if (b.size() <= kMaxBlock) {
        FenwickAdd(blk, 1);
        return;
    }
    std::vector<uint32_t> tail(b.begin() + static_cast<std::ptrdiff_t>(kFillBlock), b.end());
    b.resize(kFillBlock);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(blk) + 1, std::move(tail));
    RebuildFenwick();
}

void OrderedRows::Erase(size_t pos) {
    cacheValid_ = false;
    auto [blk, off] = Locate(pos);
    auto& b = blocks_[blk];
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(off));
    --size_;
    if (!b.empty()) {
        FenwickAdd(blk, -1);
        return;
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(blk));
    RebuildFenwick();
}

void OrderedRows::Clear() {
    cacheValid_ = false;
    blocks_.clear();
    fenwick_.clear();
    size_ = 0;
}

void OrderedRows::Assign(const std::vector<uint32_t>& ids) {
    Clear();
    for (size_t i = 0; i < ids.size(); i += kFillBlock) {
        const size_t end = std::min(ids.size(), i + kFillBlock);
        blocks_.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(i),
                             ids.begin() + static_cast<std::ptrdiff_t>(end));
    }
    size_ = ids.size();
    RebuildFenwick();
}

std::vector<uint32_t> OrderedRows::ToVector() const {
    std::vector<uint32_t> out;
    out.reserve(size_);
    for (const auto& b : blocks_)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

size_t OrderedRows::Find(uint32_t id) const {
    size_t pos = 0;
    for (const auto& b : blocks_) {
        auto it = std::find(b.begin(), b.end(), id);
        if (it != b.end())
            return pos + static_cast<size_t>(it - b.begin());
        pos += b.size();
    }
    return npos;
}

} // namespace ks::detail
