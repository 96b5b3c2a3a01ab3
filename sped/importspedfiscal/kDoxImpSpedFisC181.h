#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C181 (an incoming item returned: the outgoing document and the converted values): at level 2 one
// complement row of the item; at level 1 a row with only the motive, when the line gives one. Not thread-safe.
class TImpSpedFisC181 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC181(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
