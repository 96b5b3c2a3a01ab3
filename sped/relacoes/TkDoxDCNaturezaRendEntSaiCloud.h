#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/dataset/TnClientDataSet.h"
#include "shell/process/TnDMPowerParam.h"

namespace kdox {

// The income-nature lookup of the service grids: an in-memory list offering the natures allowed for incoming
// services or for outgoing ones, according to the movement the lookup's filter asks for. It counts the filter items
// it has seen over its whole life, so only the first fetch of a module whose filter holds one item can give the
// outgoing list. Not thread-safe.
class TkDoxDCNaturezaRendEntSaiCloud : public ks::TnDMPowerParam {
public:
    explicit TkDoxDCNaturezaRendEntSaiCloud(ks::Session& session);
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    int PegarTipoObjeto() const { return 2; }
    std::string ChavePrimaria() const { return "CODIGONATUREZARENDIMENTO"; }
    int ChecarPerfCadNaoTrazNada() const { return 2; }

    void DataModuleCreate() override;
    // A cloud grid's fetch: the filter's items (field name, value). Empties the list and fills it for outgoing
    // services when this is the module's first item seen and it was a "TIPOMOV" of 1, for incoming otherwise; a
    // "TIPOMOV" value that is not a number counts as 11. Raises EDatabaseError when the natures cannot be read (the
    // list stays empty).
    void FetchRegistros(const std::vector<std::pair<std::string, std::string>>& filtro);
    // Fills the list with the natures of a movement (1 outgoing, otherwise incoming).
    void PopularGrid(int tipoMov);

    ks::TnClientDataSet& Dados() { return *dados_; }
    int ExecutionCount() const { return FExecutionCount; }

private:
    std::shared_ptr<ks::TnClientDataSet> dados_;
    int FExecutionCount = 0;
};

} // namespace kdox
