#pragma once
#include <memory>
#include <optional>
#include <string>

#include "shell/core/DateTime.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisK235;

// The production order that the last K230 line stored, which its K235 lines consume for.
struct TOrdemProducaoK230 {
    int64_t CodigoProduto = 0;
    std::string CodigoOrdemProducao;
    ks::TDateTime DataLctoFis;
};

// Register K230 (an item produced by a production order), with K235 under it: one SPEDFISK230 row dated the first
// day of the period's month, the order "0" when the line has none; an order imported before is a warning, and the
// inputs of the rest of the period are then passed over. A line that stores no row leaves its K235 lines without an
// order. Owns the K235 importer. Not thread-safe.
class TImpSpedFisK230 : public TImpSpedFis {
public:
    TImpSpedFisK230(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);
    ~TImpSpedFisK230() override;
    // Switches K230 and K235 lines on or off, and forgets the current order.
    void SetProcessar(bool v);
    void SetDataIni(ks::TDateTime d) { FDataIni = d; }
    // The order the K235 lines attach to; nullopt when none.
    const std::optional<TOrdemProducaoK230>& OrdemAtual() const { return atual_; }

private:
    void ProcessarK230(const ks::TRecord& r);

    std::unique_ptr<TImpSpedFisK235> FSpedFisK235;
    bool FProcessar = true;
    ks::TDateTime FDataIni;
    std::optional<TOrdemProducaoK230> atual_;
};

} // namespace kdox
