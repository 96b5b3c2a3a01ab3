#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisKProducao.h"

namespace kdox {

// Register K270 (correction of an earlier period's production), with K275 (the corrected inputs) under it: rows of
// SPEDFISK270 and SPEDFISK275 dated the first day of the period's month and numbered by SEQK270 within it. Not
// thread-safe.
class TImpSpedFisK270 : public TImpSpedFisKPai {
public:
    TImpSpedFisK270(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    std::optional<TChaveLinhaK> Preencher(const ks::TRecord& r) override;
};

} // namespace kdox
