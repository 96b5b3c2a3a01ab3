#pragma once
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisH010;

// Register H020 (the ICMS situation of an inventory item): one LCTOINVCST row tied to the item row that its own H010
// line made; nothing when that line made none. Not thread-safe.
class TImpSpedFisH020 : public TImpSpedFis {
public:
    TImpSpedFisH020(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros,
                    TImpSpedFisH010& h010);
    void SetProcessarRegistro(bool v) { FProcessarRegistro = v; }

private:
    void ProcessarH020(const ks::TRecord& r);

    bool FProcessarRegistro = false;
    TImpSpedFisH010& h010_;
};

} // namespace kdox
