#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C171 (fuel tank of an incoming item): one tank row of the item. Not thread-safe.
class TImpSpedFisC171 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC171(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
