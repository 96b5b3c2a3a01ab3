#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisKProducao.h"

namespace kdox {

// Register K250 (production by third parties), with K255 (the inputs they consumed) under it: rows of SPEDFISK250 and
// SPEDFISK255 dated by the production date. Not thread-safe.
class TImpSpedFisK250 : public TImpSpedFisKPai {
public:
    TImpSpedFisK250(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    std::optional<TChaveLinhaK> Preencher(const ks::TRecord& r) override;
};

} // namespace kdox
