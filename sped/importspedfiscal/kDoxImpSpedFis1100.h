#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

class TImpSpedFis1105;

// A 1110 line as the export importer keeps it until the end of the parse: the note by which the exported goods had
// been received (COD_PART holds the person code found for the line's participant, as text).
struct TRegistro1110 {
    std::string FCOD_PART, FCOD_MOD, FSER;
    int64_t FNUM_DOC = 0;
    ks::TDateTime FDT_DOC;
    std::string FCHV_NFE, FNR_MEMO;
    double FQTD = 0;
    std::string FUNID;
    std::string FNUMEROLINHA; // the line prefix of the line it came from
};

// A 1105 line: an exit note that carried the exported goods, with its 1110 lines.
struct TRegistro1105 {
    std::string FCOD_MOD, FSERIE;
    int64_t FNUM_DOC = 0;
    std::string FCHV_NFE;
    ks::TDateTime FDT_DOC;
    std::string FCOD_ITEM;
    std::vector<TRegistro1110> FLstRegistro1110;
};

// A 1100 line: the values of its export row (by column of LCTOFISSAIEXPORT, null when not set) and its 1105 lines.
struct TRegistro1100 {
    std::vector<std::pair<std::string, ks::Variant>> FLctoFisSaiExport;
    std::vector<TRegistro1105> FLstRegistro1105;
};

// Register 1100 (an export), with 1105 (the exit notes that carried it) and 1110 (the notes the goods had come by):
// the lines are only collected during the parse; ProcessarRegistros, which the driver calls once the file's entries
// are written, finds the exit notes (and the entry notes) in the books and writes one LCTOFISSAIEXPORT row per 1100
// and exit note, and one LCTOFISSAIEXPENT row per linked 1110. A note not found is passed over without a message.
// Owns its children and the collected records. Not thread-safe.
class TImpSpedFis1100 : public TImpSpedFis {
public:
    TImpSpedFis1100(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFis1100() override;

    // Builds the export and link rows of the collected records and hands them to the options' write hook.
    void ProcessarRegistros();
    const std::vector<TRegistro1100>& Registros() const { return FLstRegistro1100; }

private:
    void Processar1100(const ks::TRecord& r);
    void Processar1105(const ks::TRecord& r);
    void Processar1110(const ks::TRecord& r);
    // The kind and series a note is looked up by.
    static std::string Especie(const std::string& codMod);
    static std::string Serie(const std::string& serie);

    std::vector<TRegistro1100> FLstRegistro1100;
    std::unique_ptr<TImpSpedFis1105> FImpSpedFis1105;
};

} // namespace kdox
