#pragma once
#include <memory>

#include "shell/core/Currency.h"
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

namespace kdox {

class TImpSpedFisD510;
class TImpSpedFisD530;
class TImpSpedFisD590;

// Register D500 (a communication or telecommunication service document, models 21 and 22), with D510 (items,
// outgoing), D530 (terminal data, outgoing) and D590 (analytic lines) under it: one incoming or outgoing entry with
// its D500 detail row. A cancelled document (02, 03) belongs to the configured SPED person, is dated the end of the
// import period and gets one empty CFOP row (5303 / 1303); a document outside the period, already imported, outside
// the movement filter or whose line fails is dropped whole. Owns its children. Not thread-safe.
class TImpSpedFisD500 : public TImpSpedFisDocumentoD {
public:
    TImpSpedFisD500(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisD500() override;

private:
    void Preencher(const ks::TRecord& r) override;

    std::unique_ptr<TImpSpedFisD510> FImpSpedFisD510;
    std::unique_ptr<TImpSpedFisD530> FImpSpedFisD530;
    std::unique_ptr<TImpSpedFisD590> FImpSpedFisD590;
};

} // namespace kdox
