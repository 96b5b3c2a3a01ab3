#pragma once
#include <optional>

#include "shell/core/Currency.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisC100;

// Register C191 (the FCP amounts of the C190 line above it): one FCP row of the current entry keyed by that line's
// CST, CFOP and rate, for files from 2019 on and only when the establishment imports them (CFGESTABFIS
// IMPORTARFCPC191 '1'). Nothing without a current entry. Not thread-safe.
class TImpSpedFisC191 : public TImpSpedFis {
public:
    TImpSpedFisC191(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

    // The key of the enclosing C190 line, set by the C190 importer before its children are read.
    int64_t FCST = 0, FCFOP = 0, FSEQ = 0;
    ks::Currency FALIQ;

private:
    void ProcessarC191(const ks::TRecord& r);
    bool Habilitado();

    TImpSpedFisC100& c100_;
    std::optional<bool> habilitado_;
};

} // namespace kdox
