#pragma once
#include "shell/core/DateTime.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

// Register K280 (a correction of the stock of an earlier date): one SPEDFISK280 row dated the first day of the
// period's month; a correction imported before is a warning and is skipped. Not thread-safe.
class TImpSpedFisK280 : public TImpSpedFis {
public:
    TImpSpedFisK280(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);
    void SetProcessar(bool v) { FProcessar = v; }
    void SetDataIni(ks::TDateTime d) { FDataIni = d; }

private:
    void ProcessarK280(const ks::TRecord& r);

    bool FProcessar = true;
    ks::TDateTime FDataIni;
};

} // namespace kdox
