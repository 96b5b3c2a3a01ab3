#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TLinhaImport;
} // namespace ks

namespace kdox {

class TImpSpedFisE111;

// Register E220 (an adjustment of the ICMS ST apuração), with E230 (its documents and process) and E240 (the fiscal
// documents behind it): for a company of RS or SC, while the file's last E111 line made a row, each line whose code
// maps to an operation (adjustment kind 3) becomes a row of OUTRAOPERACAOSUBTRIBUT dated the file's final date and
// numbered on per operation within the file; E230 completes it and each E240 adds an INFADICAPURACAOICMSST row. A
// code without operation is an inconsistency and an adjustment already stored a warning; an E220 that makes no row
// leaves its E230 and E240 lines without one. Owns its children. Not thread-safe.
class TImpSpedFisE220 : public TImpSpedFis {
public:
    // `e111`: the importer of the company's E111 lines (nullptr when its state has none).
    TImpSpedFisE220(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, int tipoAjuste, const TImpSpedFisE111* e111);
    ~TImpSpedFisE220() override;

    // The row of the last E220 line; nullptr when that line made none.
    ks::TLinhaImport* Atual() const { return atual_; }
    int64_t ProximaLinhaInfAdic() { return ++linhasInfAdic_; }

private:
    void ProcessarE220(const ks::TRecord& r);
    void Linha(const ks::TRecord& r);

    int FTipoAjuste;
    const TImpSpedFisE111* e111_;
    std::map<int64_t, int64_t> FDicDeletar; // operation -> last SEQ given in this file
    ks::TLinhaImport* atual_ = nullptr;
    int64_t linhasInfAdic_ = 0;
    std::unique_ptr<TImpSpedFis> FImpSpedFisE230;
    std::unique_ptr<TImpSpedFis> FImpSpedFisE240;
};

} // namespace kdox
