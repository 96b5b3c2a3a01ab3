#pragma once
#include <cstdint>
#include <string>

namespace ks {

// The identity of a fiscal note as the books key it: participant, number, species, series and sub-series. A plain
// value, copied freely.
struct TnCabecalhoNota {
    int64_t CodigoPessoa = 0;
    int64_t NumeroNF = 0;
    std::string EspecieNF;
    std::string SerieNF;
    std::string SubSerieNF;
};

} // namespace ks
