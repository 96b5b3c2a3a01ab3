#pragma once
#include "shell/core/Currency.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecord;
} // namespace ks

namespace kdox {

// Register C350 (one consumer note, model 02) with its items (C370) and analytic lines (C390): one outgoing entry
// per note, of the configured person; its items take the CFOP, CST and rate of the note's FIRST analytic line (the
// others are ignored) and are folded into the entry's CFOP rows, kept as items at level 4 ("Completo") with the
// note's PIS and COFINS spread over them. Not thread-safe.
class TImpSpedFisC350 : public TImpSpedFis {
public:
    TImpSpedFisC350(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

private:
    void ProcessarC350(const ks::TRecord& r);
    void Nota(const ks::TRecord& r);
    void ProcessarC370(const ks::TRecord& r);
    void Item(const ks::TRecord& r, ks::TLctoFis& e);
    void ProcessarC390(const ks::TRecord& r);
    void Analitico(const ks::TRecord& r, ks::TLctoFis& e);

    // The current note's PIS and COFINS.
    ks::Currency valorPis_, valorCofins_;
    // The required fields of C390 (those of C350 are the base's list).
    TImpSpedFis obrigatoriosC390_;
};

} // namespace kdox
