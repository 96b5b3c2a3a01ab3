#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shell/dataset/Chunked.h"

using ks::detail::Chunked;
using ks::detail::TextArena;

// Appends, reservations of every size (inside the first chunk, across chunks, below the size) and clears, against a
// plain vector: every element stays where it was put, across the first chunk's growth and the chunk boundaries.
TEST(DatasetChunked, KeepsEveryElementThroughGrowthAndReserves) {
    std::mt19937 rng(5);
    Chunked<int64_t> c;
    std::vector<int64_t> model;
    for (int round = 0; round < 3; ++round) {
        c.clear();
        model.clear();
        for (int step = 0; step < 10000; ++step) {
            if (rng() % 30 == 0)
                c.reserve(model.size() + rng() % (step < 500 ? 64 : 9000)); // sometimes no more than is there
            c.push_back(step);
            model.push_back(step);
            if (step % 97 == 0) {
                const size_t i = rng() % model.size();
                c[i] += 1;
                model[i] += 1;
            }
        }
    }
    ASSERT_EQ(c.size(), model.size());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(c[i], model[i]) << i;
}

// Texts of every length up to the largest taken come back byte for byte, whichever chunk they landed in.
TEST(DatasetChunked, ArenaReturnsEveryText) {
    TextArena a;
    std::vector<std::pair<uint64_t, std::string>> kept;
    std::mt19937 rng(9);
    for (int i = 0; i < 3000; ++i) {
        std::string t(rng() % 40 == 0 ? TextArena::kMaxText : rng() % 300, char('a' + i % 26));
        if (!t.empty())
            t[0] = char('A' + i % 26);
        kept.emplace_back(a.Append(t), t);
    }
    for (const auto& [off, t] : kept)
        ASSERT_EQ(a.At(off, t.size()), t);
}
