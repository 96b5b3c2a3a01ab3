#pragma once
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisK230;

// Register K235 (an input consumed by the current production order): one SPEDFISK235 row under the order of its
// K230 line; nothing when that line stored none. Before 2022, outside SC (and for RS only before 21/12/2018), an
// input that the file's 0210 registers do not list for the produced item fails the line. Not thread-safe.
class TImpSpedFisK235 : public TImpSpedFis {
public:
    TImpSpedFisK235(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisK230& k230);
    void SetProcessar(bool v) { FProcessar = v; }

private:
    void ProcessarK235(const ks::TRecord& r);

    bool FProcessar = true;
    TImpSpedFisK230& k230_;
};

} // namespace kdox
