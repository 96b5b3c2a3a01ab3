#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisUtil.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecord;
} // namespace ks

namespace kdox {

// Register C600 (a day's consolidation of the outgoing utility documents of one municipality, class and series)
// with C601 (a cancelled bill) and C610 (an item): one outgoing entry per consolidation, numbered with its first and
// last bill, with its consumption detail; one cancelled entry per C601, dated at the end of the period; one item per
// C610 folded into the CFOP rows. A municipality the books lack fails the line. Not thread-safe.
class TImpSpedFisC600 : public TImpSpedFis {
public:
    TImpSpedFisC600(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

private:
    void ProcessarC600(const ks::TRecord& r);
    void Consolidado(const ks::TRecord& r);
    void ProcessarC601(const ks::TRecord& r);
    void ProcessarC610(const ks::TRecord& r);
    void Item(const ks::TRecord& r, ks::TLctoFis& e);

    TCacheMunicEstado municipios_;
};

} // namespace kdox
