#pragma once
// Builders of the consumer documents block C reads beyond the common fixture: PIS/COFINS rows of an item. Every value
// is bound; table and column names are literals of this file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/EFDFixture.h"

namespace kdox::teste {

class TFixtureConsumidor {
public:
    explicit TFixtureConsumidor(TFixtureEFD& f) : f_(f) {}

    // The PIS/COFINS row of item `seq` of outgoing entry `chave`.
    TFixtureConsumidor& PisCofins(int64_t chave, int seq, int produto, double pis, double cofins) {
        f_.Linha("LCTOFISSAIPISCOFINS", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"CHAVELCTOFISSAI", chave},
                                         {"SEQ", seq},
                                         {"CODIGOPRODUTO", produto},
                                         {"CDSITUATRIBUTPIS", "01"},
                                         {"CDSITUATRIBUTCOFINS", "01"},
                                         {"VALORPIS", Num(pis)},
                                         {"VALORCOFINS", Num(cofins)}});
        return *this;
    }

private:
    TFixtureEFD& f_;
};

} // namespace kdox::teste
