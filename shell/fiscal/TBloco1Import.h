#pragma once
#include <string_view>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// The rows of block 1 that an import writes as they stand, for a TLinhaImport (TLinhaImport.h): the payment-instrument
// totals "LCTOFISSPED1600" and "LCTOFISSPED1601", the extra-apuração ICMS credits "CREDITOFISCALICMS" and their uses
// "CREDITOFISCALUTILICMS" (a use carries its credit's key). Raises Exception for another table.
const TDescricaoImport& DescricaoBloco1(std::string_view tabela);

} // namespace ks
