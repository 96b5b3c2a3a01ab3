#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

// Register C120 (import document of an incoming document): one row of the entry; outgoing documents write nothing. Not
// thread-safe.
class TImpSpedFisC120 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC120(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

} // namespace kdox
