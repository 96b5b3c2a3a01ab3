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
    : membros_(std::move(membros)), limite_(limite) {}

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
    for (auto& ds : membros_)
        ds->SalvarParte(std::to_string(conjuntos_) + "_" + sufixo + "_" + ds->Name() + ".cds");
}

int TFamiliaPartes::Qtd(const std::string& nome) const {
    for (const auto& ds : membros_)
        if (SameText(ds->Name(), nome)) {
            int64_t n = 0;
            for (const auto& parte : ds->Parts())
                n += parte.recordCount;
            return static_cast<int>(n);
        }
    return 0;
}

std::filesystem::path TFamiliaPartes::UltimaParte(const std::string& nome) const {
    for (const auto& ds : membros_)
        if (SameText(ds->Name(), nome) && !ds->Parts().empty())
            return ds->PartFolder() / ds->Parts().back().fileName;
    return {};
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
    conjuntos_ = 0;
}

} // namespace ks
