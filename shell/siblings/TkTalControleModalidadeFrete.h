#pragma once
#include <string>

#include "shell/core/DateTime.h"

namespace ks {

// The freight modality of the fiscal module, as the EFD layouts of each period number it. The books store the NF-e's
// modality (0 sender, 1 recipient, 2 third party, 3 own transport of the sender, 4 own transport of the recipient,
// 9 no transport); the file's IND_FRT numbered them otherwise before 2018 and before 2012.
class TkTalControleModalidadeFrete {
public:
    // The IND_FRT code for the stored `modalidade` in a file whose period ends on `dataFinal`; 9 (no freight) for an
    // empty or unknown modality.
    static int GetModFreteExportarConformeAno(const std::string& modalidade, TDateTime dataFinal);
};

} // namespace ks
