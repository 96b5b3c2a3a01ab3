#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

// Register C105 (operation with ICMS-ST collected in another state): one row of the entry with the operation and the
// state. Not thread-safe.
class TImpSpedFisC105 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC105(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

} // namespace kdox
