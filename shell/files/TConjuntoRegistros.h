#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/core/Text.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {

// The register datasets of one file run, by component name ("Cds0000", "CdsC100"...), compared without case. The
// datasets belong to the block modules that filled them; these are shared references taken after each block ran,
// so a dataset stays valid while it is listed here. A name that is absent is an "empty reference": the line engine
// and the counters skip it. A plain value owned by the run; not thread-safe.
class TConjuntoRegistros {
public:
    // Lists `ds` under `nome`, replacing an earlier one; a null `ds` removes the name.
    void Definir(std::string nome, std::shared_ptr<TnClientDataSet> ds) {
        if (ds)
            mapa_[std::move(nome)] = std::move(ds);
        else
            mapa_.erase(nome);
    }
    // The dataset of that name, or nullptr when it was not listed.
    TnClientDataSet* Obter(std::string_view nome) const {
        auto it = mapa_.find(nome);
        return it == mapa_.end() ? nullptr : it->second.get();
    }
    // A shared reference to the dataset of that name, or nullptr when it was not listed.
    std::shared_ptr<TnClientDataSet> Compartilhar(std::string_view nome) const {
        auto it = mapa_.find(nome);
        return it == mapa_.end() ? nullptr : it->second;
    }
    void Limpar() { mapa_.clear(); }
    const auto& Todos() const { return mapa_; }

private:
    std::map<std::string, std::shared_ptr<TnClientDataSet>, CaseInsensitiveLess> mapa_;
};

} // namespace ks
