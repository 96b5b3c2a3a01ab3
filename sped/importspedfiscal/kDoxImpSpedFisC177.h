#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C177 (IPI control seal of an item, for periods up to 2018): the item's seal quantity and its product's seal
// code. Later periods (the Pernambuco incentive) are not imported. Not thread-safe.
class TImpSpedFisC177 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC177(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
