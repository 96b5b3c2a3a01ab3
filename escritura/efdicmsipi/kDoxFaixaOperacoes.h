#pragma once
// Operation-code lists written as ranges, for the tables of the block E state routines.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kdox::operacoes {

// Codes from `de` to `ate` with step `passo`, then the single codes `mais`.
inline std::vector<int32_t> Faixa(int32_t de, int32_t ate, int32_t passo = 1, std::vector<int32_t> mais = {}) {
    std::vector<int32_t> r;
    for (int32_t c = de; c <= ate; c += passo)
        r.push_back(c);
    r.insert(r.end(), mais.begin(), mais.end());
    return r;
}

inline std::vector<int32_t> Juntar(std::initializer_list<std::vector<int32_t>> partes) {
    std::vector<int32_t> r;
    for (const auto& p : partes)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

} // namespace kdox::operacoes
