#pragma once
#include <cstdint>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// LCTOFISSAICFECANC: the cancellation document applied to a CF-e coupon's exit entry (a detail row of the entry),
// with the cancellation's number as first and last number.
class TLctoFisSaiCFECanc : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> NumeroNF;
    Nullable<int64_t> NumeroNFFinal;
};

} // namespace ks
