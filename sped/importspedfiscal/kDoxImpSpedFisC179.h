#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C179 (ST of interstate operations of an outgoing item): one row of the item. Not thread-safe.
class TImpSpedFisC179 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC179(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
