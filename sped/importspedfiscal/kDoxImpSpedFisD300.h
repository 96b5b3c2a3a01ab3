#pragma once
#include <memory>

#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

namespace kdox {

class TImpSpedFisD301;

// Register D300 (passenger tickets of one model, series, CST, CFOP and rate issued on a day, by number range), with
// D301 (cancelled numbers of the range) and D310 (amounts by municipality of origin) under it: one outgoing entry of
// kind "BP" for the range with its CFOP row, the configured D190 product's item, a PIS/COFINS line and, with an
// observation, a complement row; each D301 a cancelled entry of its own number (never the factory's current entry);
// each D310 an origin-municipality row. Owns its children. Not thread-safe.
class TImpSpedFisD300 : public TImpSpedFisDocumentoD {
public:
    TImpSpedFisD300(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisD300() override;

private:
    void Preencher(const ks::TRecord& r) override;

    int64_t codigoProduto_;
    std::unique_ptr<TImpSpedFisD301> FImpSpedD301;
    std::unique_ptr<TImpSpedFisDetMunicipioOrigem> FImpSpedD310;
};

} // namespace kdox
