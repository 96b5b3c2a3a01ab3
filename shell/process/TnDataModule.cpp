#include "shell/process/TnDataModule.h"

#include "shell/core/Errors.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"

namespace ks {

TnDataModule::TnDataModule(Session& session) : session_(session) {}

TnDataModule::~TnDataModule() = default;

void TnDataModule::RegistrarComponente(std::string name, TObjectPtr obj) {
    if (name.empty())
        throw Exception("Componente sem nome em " + name_);
    if (!obj)
        throw Exception("Componente nulo: " + name);
    auto [it, novo] = componentes_.try_emplace(std::move(name), std::move(obj));
    if (!novo)
        throw Exception("Componente já existe: " + it->first);
}

void TnDataModule::RemoverComponente(std::string_view name) {
    if (auto it = componentes_.find(name); it != componentes_.end())
        componentes_.erase(it);
}

TObjectPtr TnDataModule::FindComponent(std::string_view name) const {
    auto it = componentes_.find(name);
    return it == componentes_.end() ? nullptr : it->second;
}

std::shared_ptr<TnDataModule> TnDataModule::CriarDM(std::string_view className, const TnAction* action,
                                                    std::string_view suffix) {
    return session_.DMs().CriarDM(className, action, suffix);
}

void TnDataModule::DestruirDM(std::string_view className, std::string_view suffix) {
    session_.DMs().DestruirDM(className, suffix);
}

std::shared_ptr<TnDataModule> TnDataModule::FindDM(std::string_view name) const {
    return session_.DMs().FindDM(name);
}

} // namespace ks
