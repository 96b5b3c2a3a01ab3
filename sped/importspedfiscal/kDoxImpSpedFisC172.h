#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C172 (ISSQN of an outgoing item): the item takes the ISS base, rate and value, its exempt or other ISS by
// the class of its ST situation, and its CFOP row moves from the item's ICMS rate to the ISS rate with the ISS
// amounts. A line whose ISS value is 0 does nothing. Not thread-safe.
class TImpSpedFisC172 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC172(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
