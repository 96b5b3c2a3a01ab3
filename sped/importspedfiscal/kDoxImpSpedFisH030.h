#pragma once
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisH010;
struct TInfoLctoInv;

// Register H030 (average ICMS, ICMS ST and FCP per unit of an inventory item): sets the four averages of the
// inventory row that the last H010 line added to; on a row a batch already wrote, as an update queued with the next
// batch. Nothing before any processed H010 line. Not thread-safe.
class TImpSpedFisH030 : public TImpSpedFis {
public:
    TImpSpedFisH030(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros,
                    TImpSpedFisH010& h010);
    void SetProcessarRegistro(bool v) { FProcessarRegistro = v; }
    // The inventory row the next lines complete (not owned; nullptr: none).
    void SetLctoInv(TInfoLctoInv* info) { FLctoInv = info; }

private:
    void ProcessarH030(const ks::TRecord& r);

    bool FProcessarRegistro = false;
    TInfoLctoInv* FLctoInv = nullptr;
    TImpSpedFisH010& h010_;
};

} // namespace kdox
