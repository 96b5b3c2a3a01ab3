#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ks::detail {

// A growing array kept in chunks of 4096 elements: appending never moves what is stored, so a column of a million
// rows grows without the copy (and the moment of holding old and new storage at once) of a doubling vector, and
// holds at most one partly used chunk. The first chunk grows from a few elements, so a column of a few rows stays
// small. Elements are value-initialised. Not thread-safe.
template <class T> class Chunked {
public:
    static constexpr size_t kShift = 12;
    static constexpr size_t kChunk = size_t(1) << kShift;

    size_t size() const { return size_; }
    T& operator[](size_t i) { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    const T& operator[](size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    T& back() { return (*this)[size_ - 1]; }

    void push_back(const T& v) {
        if ((size_ & (kChunk - 1)) == 0 || size_ == room_)
            Advance();
        tail_[size_ & (kChunk - 1)] = v;
        ++size_;
    }
    // Room for n elements in all, made now.
    void reserve(size_t n) {
        if (n > room_) {
            MakeRoom(n);
            if (size_ > 0)
                tail_ = chunks_[(size_ - 1) >> kShift].data(); // the first chunk may have moved
        }
    }
    // Gives every chunk back.
    void clear() {
        std::vector<std::vector<T>>().swap(chunks_);
        size_ = room_ = 0;
        tail_ = nullptr;
    }

private:
    // Chunks are allocated at their final size except the first, which doubles from 16 elements up to kChunk; every
    // element of a chunk exists (value-initialised), so appending is a store.
    void MakeRoom(size_t n) {
        while (room_ < n) {
            if (chunks_.empty() || chunks_.back().size() == kChunk) {
                chunks_.emplace_back(chunks_.empty() ? std::min(kChunk, std::max<size_t>(16, n)) : kChunk);
            } else {
                std::vector<T>& first = chunks_.back(); // only the first chunk is ever short
                first.resize(std::min(kChunk, std::max(first.size() * 2, n)));
            }
            room_ = (chunks_.size() - 1) * kChunk + chunks_.back().size();
        }
    }
    // Points tail_ at the chunk element size_ goes to, making room first when there is none.
    void Advance() {
        if (size_ == room_)
            MakeRoom(size_ + 1);
        tail_ = chunks_[size_ >> kShift].data();
    }

    std::vector<std::vector<T>> chunks_;
    size_t size_ = 0;
    size_t room_ = 0;   // elements that fit in the chunks allocated
    T* tail_ = nullptr; // the chunk that the next element goes to
};

// Bytes of many short texts, appended one after another in chunks of 64 KiB that never move, each text whole in one
// chunk; a text is found again by the offset Append returned. Texts longer than kMaxText are not taken (the caller
// keeps them apart), so a chunk wastes at most that much at its end.
class TextArena {
public:
    static constexpr size_t kChunkBits = 16;
    static constexpr size_t kMaxText = (size_t(1) << kChunkBits) / 4;

    // The offset of a copy of `t` (t.size() <= kMaxText).
    uint64_t Append(std::string_view t) {
        if (chunks_.empty() || chunks_.back().size() + t.size() > (size_t(1) << kChunkBits)) {
            chunks_.emplace_back();
            if (chunks_.size() > 1)
                chunks_.back().reserve(size_t(1) << kChunkBits);
        }
        std::string& c = chunks_.back();
        const uint64_t off = (uint64_t(chunks_.size() - 1) << kChunkBits) | c.size();
        c.append(t);
        bytes_ += t.size();
        return off;
    }
    std::string_view At(uint64_t off, size_t len) const {
        return std::string_view(chunks_[off >> kChunkBits].data() + (off & ((uint64_t(1) << kChunkBits) - 1)), len);
    }
    size_t Bytes() const { return bytes_; }
    void clear() {
        std::vector<std::string>().swap(chunks_);
        bytes_ = 0;
    }
    void swap(TextArena& o) {
        chunks_.swap(o.chunks_);
        std::swap(bytes_, o.bytes_);
    }

private:
    std::vector<std::string> chunks_;
    size_t bytes_ = 0;
};

} // namespace ks::detail
