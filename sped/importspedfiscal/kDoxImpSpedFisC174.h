#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C174 (weapon of an outgoing item): one weapon row of the item. Not thread-safe.
class TImpSpedFisC174 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC174(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
