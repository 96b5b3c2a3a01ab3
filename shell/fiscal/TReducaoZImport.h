#pragma once
#include <string_view>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// The fiscal printers and reductions Z that an import writes as they stand, for a TLinhaImport (TLinhaImport.h):
// "IMPRESSORAFISCAL", "LCTOFISSAIREDUCAOZ" and its rate rows "LCTOFISSAIREDUCAOZICMS" and "LCTOFISSAIREDUCAOZISSQN"
// (keyed by the reduction's CODIGOREDUCAOZ). Raises Exception for another table.
const TDescricaoImport& DescricaoReducaoZ(std::string_view tabela);

} // namespace ks
