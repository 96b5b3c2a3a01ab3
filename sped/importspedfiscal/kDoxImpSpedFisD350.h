#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/fiscal/TProximoCodigo.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRegistroImport;
} // namespace ks

namespace kdox {

class TImpSpedFisD355;

// Register D350 (a fiscal printer issuing transport tickets), with D355 (a reduction Z of it), D360 (its PIS and
// COFINS), D365 (its partial totals) and D390 (its analytic lines) under it. A serial number no printer of the
// establishment has registers a printer (numbered on from the establishment's greatest code). Each accepted D355
// becomes a reduction Z (LCTOFISSAIREDUCAOZ) with its ICMS and ISSQN rate rows; each D390 an outgoing entry of kind
// "CF" tied to it. A reduction outside the period or already stored is a warning and its lines add nothing; a D390
// whose CFOP has no registered nature takes the whole reduction, with the entries made for it, out of the batch.
// Owns its children. Not thread-safe.
class TImpSpedFisD350 : public TImpSpedFis {
public:
    TImpSpedFisD350(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisD350() override;

    // The CRC-16 (ARC: polynomial 0xA001 reflected, initial 0) of a text's bytes.
    static uint16_t Crc16(const std::string& texto);
    // The origin key of a reduction: "CF " and the CRC-16 of company, establishment, printer, "CF" and the date
    // (dd/mm/yyyy) joined.
    static std::string ChaveOrigem(int64_t empresa, int64_t estab, int64_t impressora, ks::TDateTime data);

private:
    void ProcessarD350(const ks::TRecord& r);

    int64_t FSequencialImpressora = 0;
    std::map<std::string, int64_t> FListaImpressorasProcuradas; // serial -> printer code (-1: none)
    std::unique_ptr<TImpSpedFisD355> FImpSpedD355;
};

} // namespace kdox
