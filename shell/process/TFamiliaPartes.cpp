#include "shell/process/TFamiliaPartes.h"

#include <system_error>

#include "shell/core/Text.h"
#include "shell/process/Session.h"

namespace ks {

namespace {
int Linhas(const TnClientDataSet& ds) {
    return ds.Active() ? ds.RecordCount() : 0;
}
} // namespace

TFamiliaPartes::TFamiliaPartes(std::vector<std::shared_ptr<TnClientDataSet>> membros, int limite)
    : membros_(std::move(membros)), qtds_(membros_.size(), 0), limite_(limite) {}

TFamiliaPartes::~TFamiliaPartes() {
    Apagar();
}

void TFamiliaPartes::DefinirPastas(Session& sessao) {
    for (auto& ds : membros_)
        if (ds->PartFolder().empty()) {
            ds->SetPartFolder(sessao.NovaPastaTemp("efd_" + ds->Name()));
            pastas_.push_back(ds->PartFolder());
        }
}

bool TFamiliaPartes::AtingiuLimite() const {
    int total = 0;
    for (const auto& ds : membros_)
        total += Linhas(*ds);
    return total > limite_;
}

void TFamiliaPartes::Descarregar(const std::string& sufixo) {
    ++conjuntos_;
    for (size_t i = 0; i < membros_.size(); ++i) {
        auto& ds = *membros_[i];
        qtds_[i] += Linhas(ds);
        ds.SalvarParte(std::to_string(conjuntos_) + "_" + sufixo + "_" + ds.Name() + ".cds");
    }
}

int TFamiliaPartes::Qtd(const std::string& nome) const {
    for (size_t i = 0; i < membros_.size(); ++i)
        if (SameText(membros_[i]->Name(), nome))
            return qtds_[i];
    return 0;
}

void TFamiliaPartes::Apagar() noexcept {
    for (auto& ds : membros_) {
        try {
            ds->LimparPartes(true);
        } catch (...) {
        }
        ds->SetPartFolder({});
    }
    for (const auto& pasta : pastas_) {
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }
    pastas_.clear();
    std::fill(qtds_.begin(), qtds_.end(), 0);
    conjuntos_ = 0;
}

} // namespace ks
