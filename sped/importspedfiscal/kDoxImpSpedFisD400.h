#pragma once
#include <memory>

#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

namespace kdox {

class TImpSpedFisD410;

// Register D400 (a daily movement summary of passenger tickets, RMD, model 18; another model is a warning and is
// passed over with its children), with D410 (the tickets summarised) and D420 (amounts by municipality of origin)
// under it: one outgoing entry of kind "RMD" checked and, unless cancelled, dated by the last day of its month;
// each D410 adds a transport row, its amounts to the CFOP row and an item of the configured D190 product; each D420
// an origin-municipality row. Owns its children. Not thread-safe.
class TImpSpedFisD400 : public TImpSpedFisDocumentoD {
public:
    TImpSpedFisD400(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisD400() override;

private:
    bool Aceitar(const ks::TRecord& r) override;
    void Preencher(const ks::TRecord& r) override;

    std::unique_ptr<TImpSpedFisD410> FImpSpedD410;
    std::unique_ptr<TImpSpedFisDetMunicipioOrigem> FImpSpedD420;
};

} // namespace kdox
