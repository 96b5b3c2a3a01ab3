#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

// Register C160 (vehicle of an outgoing document's transport), for EFD filers: one row of the entry with the carrier
// when COD_PART names one; a COD_PART that block 0 does not know fails the line. Not thread-safe.
class TImpSpedFisC160 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC160(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

private:
    bool EhOptanteSPED();
    int optante_ = -1; // -1 not asked yet
};

} // namespace kdox
