#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C175 (new vehicle of an item): one vehicle row of the item. Not thread-safe.
class TImpSpedFisC175 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC175(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
