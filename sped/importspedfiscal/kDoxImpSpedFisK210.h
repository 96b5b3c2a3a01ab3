#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisKProducao.h"

namespace kdox {

// Register K210 (dismantling of an item, by service order), with K215 (the items it gives) under it: rows of
// SPEDFISK210 and SPEDFISK215 dated the first day of the period's month and numbered by SEQK210 within it. Not
// thread-safe.
class TImpSpedFisK210 : public TImpSpedFisKPai {
public:
    TImpSpedFisK210(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    std::optional<TChaveLinhaK> Preencher(const ks::TRecord& r) override;
};

} // namespace kdox
