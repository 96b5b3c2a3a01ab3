#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Variant.h"

namespace ks {

// The values of a statement's named parameters, gathered while its text is built: each value added gets a name of
// its own (":pSel1", ":pSel2"...), so conditions made in any order bind in the order their names first appear.
// A plain value; not thread-safe.
class TParametrosSQL {
public:
    // Adds a value and returns its parameter text (":pSel<n>").
    std::string Novo(Variant v);
    const std::vector<Variant>& Valores() const { return valores_; }

private:
    std::vector<Variant> valores_;
};

// The condition a selection of the parameter panel stands for on column `coluna`: the selection lists codes and
// ranges separated by ";" or "," ("1;3;5-7", "01.01;02.01..02.09"); a range is "a..b", or, for numeric codes,
// also "a-b". `tipo` 1 reads the codes as integers, 2 as text. Every code reaches SQL as a bound parameter taken from
// `params`; `coluna` is spliced as is and must come from the caller's fixed list.
// Returns "" for a blank selection (no filter); " AND " + the condition when `comAnd`, else the condition. A
// selection whose parts are neither codes nor ranges chooses nothing ("1 = 0").
std::string FilterInterval(const std::string& coluna, std::string_view selecao, int tipo, bool comAnd,
                           TParametrosSQL& params);

} // namespace ks
