#include "shell/process/TnDMManager.h"

#include "shell/core/Errors.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace ks {

TnDMManager::TnDMManager(Session& session, TClassRegistry& registry) : session_(session), registry_(registry) {}

TnDMManager::~TnDMManager() {
    DestruirTodos();
}

std::string TnDMManager::NomeInstancia(std::string_view className, std::string_view suffix) {
    if (!className.empty() && (className.front() == 'T' || className.front() == 't'))
        className.remove_prefix(1);
    std::string nome(className);
    nome += suffix;
    return nome;
}

std::shared_ptr<TnDataModule> TnDMManager::CriarDM(std::string_view className, const TnAction* action,
                                                   std::string_view suffix) {
    const TClassInfo* info = registry_.Encontrar(className);
    if (!info) {
        session_.Logs().LogDebug("CriarDM: classe não registrada: " + std::string(className));
        return nullptr;
    }
    std::string nome = NomeInstancia(info->nome, suffix);
    if (vivos_.contains(nome))
        throw Exception("Já existe um módulo com o nome " + nome);

    std::shared_ptr<TnDataModule> dm = info->criar(session_);
    if (!dm)
        throw Exception("A classe " + info->nome + " não criou a instância");
    dm->className_ = info->nome;
    dm->name_ = nome;
    if (action)
        dm->action_ = *action;
    // Kept before DataModuleCreate so that the module can already be found by name while it sets itself up (a
    // module may create others that look for it); dropped again when the set-up fails.
    auto it = vivos_.emplace(nome, dm).first;
    try {
        dm->DataModuleCreate();
    } catch (...) {
        vivos_.erase(it);
        throw;
    }
    return dm;
}

namespace {

// The release step of a module the manager lets go; never throws.
void Soltar(TnDataModule& dm) noexcept {
    try {
        dm.DataModuleDestroy();
    } catch (...) {
    }
}

} // namespace

void TnDMManager::DestruirDM(std::string_view className, std::string_view suffix) {
    if (auto it = vivos_.find(NomeInstancia(className, suffix)); it != vivos_.end()) {
        // Moved out before the erase so that a destructor creating or destroying other modules sees a
        // consistent table.
        auto dm = std::move(it->second);
        vivos_.erase(it);
        Soltar(*dm);
    }
}

void TnDMManager::Liberar(std::shared_ptr<TnDataModule>& dm) {
    if (!dm)
        return;
    if (auto it = vivos_.find(dm->Name()); it != vivos_.end() && it->second == dm) {
        auto manter = std::move(it->second);
        vivos_.erase(it);
        Soltar(*manter);
    }
    dm.reset();
}

std::shared_ptr<TnDataModule> TnDMManager::FindDM(std::string_view name) const {
    auto it = vivos_.find(name);
    return it == vivos_.end() ? nullptr : it->second;
}

std::vector<std::string> TnDMManager::Nomes() const {
    std::vector<std::string> out;
    for (const auto& [nome, dm] : vivos_)
        out.push_back(nome);
    return out;
}

void TnDMManager::DestruirTodos() {
    // A module's destructor may let go of others: take them out one at a time.
    while (!vivos_.empty()) {
        auto it = std::prev(vivos_.end());
        auto dm = std::move(it->second);
        vivos_.erase(it);
        Soltar(*dm);
        dm.reset();
    }
}

} // namespace ks
