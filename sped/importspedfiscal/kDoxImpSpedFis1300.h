#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "shell/core/DateTime.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFis1310;
class TImpSpedFis1350;
class TImpSpedFis1320;

// Register 1300 (the movement of one fuel on one closing date): not stored itself, it hands its product and date to
// the tank lines (1310) that follow. Owns the 1310 importer and the pumps' (1350). Not thread-safe.
class TImpSpedFis1300 : public TImpSpedFis {
public:
    TImpSpedFis1300(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFis1300() override;

private:
    void Processar1300(const ks::TRecord& r);
    std::unique_ptr<TImpSpedFis1310> FImpSpedFis1310;
    std::unique_ptr<TImpSpedFis1350> FImpSpedFis1350;
};

// Register 1310 (the movement of one tank): one LCTOFISSPED1310MOVCOMBUST row, numbered on from the table's next
// free IDMOVCOMBUST; a tank, product and date stored before is a warning and is skipped with its readings (no check
// under "Excluir e Importar Novamente", whose earlier rows of the same tank and date are removed). A product the
// file does not declare fails the line. Owns the 1320 importer. Not thread-safe.
class TImpSpedFis1310 : public TImpSpedFis {
public:
    TImpSpedFis1310(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFis1310() override;
    void SetProduto(std::string codItem, ks::TDateTime fechamento);
    // The IDMOVCOMBUST of the tank of the last 1310 line; 0 when that line was skipped.
    int64_t IdAtual() const { return idAtual_; }

private:
    void Processar1310(const ks::TRecord& r);

    std::string FCOD_ITEM;
    ks::TDateTime FDT_FECH;
    int64_t FSeqSped1310 = -1;
    int64_t idAtual_ = 0;
    std::unique_ptr<TImpSpedFis1320> FImpSpedFis1320;
};

// Register 1320 (a nozzle reading of the current tank): one LCTOFISSPED1320VOLVENDA row; readings of one nozzle that
// follow each other are numbered 1, 2, 3. Nothing while the tank was skipped. Not thread-safe.
class TImpSpedFis1320 : public TImpSpedFis {
public:
    TImpSpedFis1320(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros,
                    TImpSpedFis1310& tanque);
    void SetSeq(int64_t s) { FSeq = s; }

private:
    void Processar1320(const ks::TRecord& r);

    TImpSpedFis1310& FImpSpedFis1310;
    int64_t FOldNUMBICO = 0;
    int64_t FSeq = 1;
};

} // namespace kdox
