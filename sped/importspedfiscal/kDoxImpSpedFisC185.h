#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C185 (an outgoing item under ST: the converted unit values): at level 2 one complement row of the item;
// at level 1 a row with only the product, the item number and the motive, when the line gives a motive. The item
// code must be a product of the file's 0200. Not thread-safe.
class TImpSpedFisC185 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC185(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

// Register C186 (an outgoing item returned: the incoming document and its converted values), as C185.
class TImpSpedFisC186 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC186(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
