#pragma once
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

// Register K220 (a movement between two items): one SPEDFISK220 row dated by the movement when both items resolve,
// the movement was not imported before and both quantities are positive (a warning per quantity that is not).
// Not thread-safe.
class TImpSpedFisK220 : public TImpSpedFis {
public:
    TImpSpedFisK220(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);
    void SetProcessar(bool v) { FProcessar = v; }

private:
    void ProcessarK220(const ks::TRecord& r);

    bool FProcessar = true;
};

} // namespace kdox
