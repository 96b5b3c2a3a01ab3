#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/core/Text.h"
#include "shell/dataset/TnClientDataSet.h"

namespace kdox {

// The register datasets of one EFD ICMS/IPI run, by component name ("Cds0000", "CdsC100", "Cds0200Anterior",
// "CdsSubApuracaoC"...), compared without case. The datasets belong to the block modules that filled them; these
// are shared references taken after each block ran, so a dataset stays valid while it is listed here. A name that
// is absent is an "empty reference": the writer and the counters skip it.
class TDatasetsEFD {
public:
    void Definir(std::string nome, std::shared_ptr<ks::TnClientDataSet> ds) {
        if (ds)
            mapa_[std::move(nome)] = std::move(ds);
        else
            mapa_.erase(nome);
    }
    // The dataset of that name, or nullptr when it was not taken.
    ks::TnClientDataSet* Obter(std::string_view nome) const {
        auto it = mapa_.find(nome);
        return it == mapa_.end() ? nullptr : it->second.get();
    }
    std::shared_ptr<ks::TnClientDataSet> Compartilhar(std::string_view nome) const {
        auto it = mapa_.find(nome);
        return it == mapa_.end() ? nullptr : it->second;
    }
    void Limpar() { mapa_.clear(); }
    const auto& Todos() const { return mapa_; }

private:
    std::map<std::string, std::shared_ptr<ks::TnClientDataSet>, ks::CaseInsensitiveLess> mapa_;
};

} // namespace kdox
