#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisKProducao.h"

namespace kdox {

// Register K260 (reprocessing or repair of an item), with K265 (what it consumed and returned) under it: rows of
// SPEDFISK260 and SPEDFISK265 dated the first day of the period's month and numbered by SEQK260 within it. Not
// thread-safe.
class TImpSpedFisK260 : public TImpSpedFisKPai {
public:
    TImpSpedFisK260(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    std::optional<TChaveLinhaK> Preencher(const ks::TRecord& r) override;
};

} // namespace kdox
