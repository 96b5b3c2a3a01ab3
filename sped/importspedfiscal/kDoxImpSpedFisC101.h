#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

// Register C101 (interstate DIFAL and FCP totals of a document): one DIFAL row of the entry, with the destination
// state: the participant's on exits, the establishment's on entries. Not thread-safe.
class TImpSpedFisC101 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC101(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

} // namespace kdox
