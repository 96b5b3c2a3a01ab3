#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisKProducao.h"

namespace kdox {

// Register K290 (joint production by order), with K291 (the items produced) and K292 (the inputs consumed) under it:
// rows of SPEDFISK290, SPEDFISK291 and SPEDFISK292 dated the first day of the period's month and numbered by SEQK290
// within it. Not thread-safe.
class TImpSpedFisK290 : public TImpSpedFisKPai {
public:
    TImpSpedFisK290(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    std::optional<TChaveLinhaK> Preencher(const ks::TRecord& r) override;
};

} // namespace kdox
