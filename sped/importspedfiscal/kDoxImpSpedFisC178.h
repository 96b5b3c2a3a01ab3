#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C178 (IPI taxation by unit of an item): its product takes the IPI classification of the line. Not
// thread-safe.
class TImpSpedFisC178 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC178(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
