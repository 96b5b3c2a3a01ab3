#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C173 (medicine of an item): one medicine row of the item, numbered within it. Not thread-safe.
class TImpSpedFisC173 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC173(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
