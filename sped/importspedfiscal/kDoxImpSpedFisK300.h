#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisKProducao.h"

namespace kdox {

// Register K300 (production by third parties in joint production), with K301 (the items produced) and K302 (the inputs
// consumed) under it: rows of SPEDFISK300, SPEDFISK301 and SPEDFISK302 dated the first day of the period's month. Not
// thread-safe.
class TImpSpedFisK300 : public TImpSpedFisKPai {
public:
    TImpSpedFisK300(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    std::optional<TChaveLinhaK> Preencher(const ks::TRecord& r) override;
};

} // namespace kdox
