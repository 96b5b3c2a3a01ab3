#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

class TImpSpedFis1360;
class TImpSpedFis1370;

// Register 1350 (a fuel pump of the establishment), with 1360 (its seals) and 1370 (its nozzles) under it, kept as
// the establishment's master data (SPEDFIS1350BOMBA, SPEDFIS1360LACREBOMBA, SPEDFIS1370BICOBOMBA). A pump already
// stored (same series, maker and model) is a warning and is not written again; its new seals and nozzles go under its
// stored SEQ. A new pump takes the next free SEQ of the establishment. Seals and nozzles already stored are passed
// over (with a warning under a new pump); a seal twice in the file is a warning. Owns its children. Not thread-safe.
class TImpSpedFis1350 : public TImpSpedFis {
public:
    TImpSpedFis1350(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFis1350() override;

    // The SEQ of the pump of the last 1350 line (0 before the first) and whether that pump is new.
    int64_t SeqAtual() const { return seqAtual_; }
    bool Importar() const { return FImportar1350; }

private:
    void Processar1350(const ks::TRecord& r);

    int64_t FSeqBomba = -1;
    int64_t seqAtual_ = 0;
    bool FImportar1350 = true;
    std::unique_ptr<TImpSpedFis1360> FImpSpedFis1360;
    std::unique_ptr<TImpSpedFis1370> FImpSpedFis1370;
};

// Register 1990 (the closing of block 1): warns about every nozzle number read in a 1320 line that neither a 1370
// line of the file nor the establishment's stored nozzles declare, then forgets the numbers. Not thread-safe.
class TImpSpedFis1990 : public TImpSpedFis {
public:
    TImpSpedFis1990(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

private:
    void Processar1990(const ks::TRecord& r);
};

} // namespace kdox
