#pragma once
#include <memory>

#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

namespace kdox {

class TImpSpedFisD730;
class TImpSpedFisD731;

// Register D700 (NFCom, model 62; other models are passed over with their children), with D730 (analytic lines) and
// D731 (their FCP) under it: one incoming or outgoing entry of kind "NFCOM" with its D500 detail row; each D730
// adds the configured D500 product's line and its amounts to the CFOP row, each D731 an FCP row (when the
// establishment imports FCP). Statuses 02 to 05 are cancelled. Owns its children. Not thread-safe.
class TImpSpedFisD700 : public TImpSpedFisDocumentoD {
public:
    TImpSpedFisD700(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisD700() override;

private:
    bool Aceitar(const ks::TRecord& r) override;
    void Preencher(const ks::TRecord& r) override;

    std::unique_ptr<TImpSpedFisD730> FImpSpedFisD730;
    std::unique_ptr<TImpSpedFisD731> FImpSpedFisD731;
};

} // namespace kdox
