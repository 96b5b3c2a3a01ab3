#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

// Register C165 (fuel transport of an outgoing document): one row of the entry with the carrier, which must be known
// from block 0, the pass time and the driver. Not thread-safe.
class TImpSpedFisC165 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC165(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

} // namespace kdox
