#pragma once
#include <memory>
#include <set>

#include "shell/core/DateTime.h"

#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

class TImpSpedFisK200;
class TImpSpedFisK210;
class TImpSpedFisK220;
class TImpSpedFisK230;
class TImpSpedFisK250;
class TImpSpedFisK260;
class TImpSpedFisK270;
class TImpSpedFisK280;
class TImpSpedFisK290;
class TImpSpedFisK300;

// Register K100 (a period of the production and stock control), the top of block K, created for every file: each
// K100 line first writes the pending batch when it has grown past the limit, then switches its children on or off
// for the lines up to the next K100 by the option ImportaRegK (1: stock K200 and K280; 2: all) when the period lies
// inside the import period (the rows an earlier import wrote for it removed first under "Excluir e
// Importar Novamente"), and gives the period-based children the first day of the period's month. A period
// outside the import period is an error node and its lines are passed over. Owns its children. Not thread-safe.
class TImpSpedFisK100 : public TImpSpedFis {
public:
    TImpSpedFisK100(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisK100() override;

private:
    void ProcessarK100(const ks::TRecord& r);
    void Ligar(bool estoque, bool producao);
    // Under "Excluir e Importar Novamente", removes the rows an earlier import wrote for the period (once per period
    // and file, so that rows of this file are never removed).
    void ExcluirAnteriores(ks::TDateTime ini, ks::TDateTime fim);

    std::set<std::pair<double, double>> periodosExcluidos_;

    std::unique_ptr<TImpSpedFisK200> FSpedFisK200;
    std::unique_ptr<TImpSpedFisK210> FSpedFisK210;
    std::unique_ptr<TImpSpedFisK220> FSpedFisK220;
    std::unique_ptr<TImpSpedFisK230> FSpedFisK230;
    std::unique_ptr<TImpSpedFisK250> FSpedFisK250;
    std::unique_ptr<TImpSpedFisK260> FSpedFisK260;
    std::unique_ptr<TImpSpedFisK270> FSpedFisK270;
    std::unique_ptr<TImpSpedFisK280> FSpedFisK280;
    std::unique_ptr<TImpSpedFisK290> FSpedFisK290;
    std::unique_ptr<TImpSpedFisK300> FSpedFisK300;
};

} // namespace kdox
