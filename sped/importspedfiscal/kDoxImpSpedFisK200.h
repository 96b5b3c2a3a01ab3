#pragma once
#include <map>
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

// Register K200 (the stock of an item at the end of the period): one SPEDFISK200 row per line, numbered per item
// code and stock indicator across the file; a row an earlier import of the same period already wrote is a warning
// and is skipped (no check under "Excluir e Importar Novamente"). Not thread-safe.
class TImpSpedFisK200 : public TImpSpedFis {
public:
    TImpSpedFisK200(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);
    void SetProcessar(bool v) { FProcessar = v; }
    bool GetProcessar() const { return FProcessar; }

private:
    void ProcessarK200(const ks::TRecord& r);

    std::map<std::string, int> FDicProdIndicador;
    bool FProcessar = true;
};

} // namespace kdox
