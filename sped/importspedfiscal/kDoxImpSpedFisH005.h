#pragma once
#include <memory>
#include <set>
#include <utility>

#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

class TImpSpedFisH010;

// Register H005 (the opening of an inventory): an inventory whose month lies in the import period switches its
// item lines on, dated the first day of that month and with its reason; any other is a warning and its lines are
// passed over. An inventory imported again replaces the earlier one under "Excluir e
// Importar Novamente". Owns the H010 importer. Not thread-safe.
class TImpSpedFisH005 : public TImpSpedFis {
public:
    TImpSpedFisH005(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisH005() override;

private:
    void ProcessarH005(const ks::TRecord& r);
    // Under "Excluir e Importar Novamente", removes an earlier import of the inventory of that date and reason (once
    // per inventory and file).
    void ExcluirAnteriores(ks::TDateTime data, int64_t motivo);

    std::set<std::pair<double, int64_t>> excluidos_;

    std::unique_ptr<TImpSpedFisH010> FImpSpedFisH0010;
};

} // namespace kdox
