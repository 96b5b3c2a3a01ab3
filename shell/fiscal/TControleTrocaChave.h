#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ks {

// The exchange of the keys under which an import staged its fiscal entries for the keys under which they were
// saved: one map per staged dataset ("cdsLctoFisEnt", "cdsLctoFisSai"), from the staged key's text parts (company
// and key) to the saved ones. Filled by the staging base after each write and read by whatever queued rows under
// staged keys (the original-document store, the import's own passes). Not thread-safe.
class TControleTrocaChave {
public:
    void Registrar(const std::string& dataset, std::vector<std::string> chaveEncenada,
                   std::vector<std::string> gravada) {
        mapa_[dataset][std::move(chaveEncenada)] = std::move(gravada);
    }
    // The key parts under which the record staged under `chave` in `dataset` was saved; `chave` itself when that
    // record was not exchanged (not saved, or not a staged key).
    std::vector<std::string> PegarChaveTrocada(const std::string& dataset,
                                               const std::vector<std::string>& chave) const {
        auto d = mapa_.find(dataset);
        if (d == mapa_.end())
            return chave;
        auto k = d->second.find(chave);
        return k == d->second.end() ? chave : k->second;
    }
    bool Vazio() const { return mapa_.empty(); }
    void Limpar() { mapa_.clear(); }

private:
    std::map<std::string, std::map<std::vector<std::string>, std::vector<std::string>>> mapa_;
};

} // namespace ks
