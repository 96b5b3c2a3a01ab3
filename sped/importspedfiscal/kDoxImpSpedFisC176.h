#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C176 (the last incoming document of an item whose ST is reimbursed): queues the reimbursement in the
// options' resolver, which links the item to the item of that document once the file is written. Not thread-safe.
class TImpSpedFisC176 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC176(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;
};

} // namespace kdox
