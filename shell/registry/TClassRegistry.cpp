#include "shell/registry/TClassRegistry.h"

#include "shell/core/Errors.h"

namespace ks {

TClassRegistry& TClassRegistry::Global() {
    static TClassRegistry registry;
    return registry;
}

void TClassRegistry::Registrar(TClassInfo info) {
    if (info.nome.empty())
        throw Exception("Registro de classe sem nome");
    if (!info.criar)
        throw Exception("Classe sem construtor registrado: " + info.nome);
    std::lock_guard lock(mutex_);
    auto [it, novo] = classes_.try_emplace(info.nome);
    if (!novo)
        throw Exception("Classe já registrada: " + info.nome);
    it->second = std::move(info);
}

void TClassRegistry::Remover(std::string_view nome) {
    std::lock_guard lock(mutex_);
    if (auto it = classes_.find(nome); it != classes_.end())
        classes_.erase(it);
}

const TClassInfo* TClassRegistry::Encontrar(std::string_view nome) const {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(nome);
    return it == classes_.end() ? nullptr : &it->second;
}

std::vector<const TClassInfo*> TClassRegistry::Todas() const {
    std::lock_guard lock(mutex_);
    std::vector<const TClassInfo*> out;
    out.reserve(classes_.size());
    for (const auto& [nome, info] : classes_)
        out.push_back(&info);
    return out;
}

void TClassRegistry::RegistrarFuncao(std::string nome, TnFuncaoExpressao f) {
    if (nome.empty() || !f)
        throw Exception("Registro de função de expressão sem nome ou sem corpo");
    std::lock_guard lock(mutex_);
    auto [it, novo] = funcoes_.try_emplace(nome);
    if (!novo)
        throw Exception("Função de expressão já registrada: " + nome);
    it->second = std::move(f);
}

TnFuncaoExpressao TClassRegistry::EncontrarFuncao(std::string_view nome) const {
    std::lock_guard lock(mutex_);
    auto it = funcoes_.find(nome);
    return it == funcoes_.end() ? TnFuncaoExpressao() : it->second;
}

} // namespace ks
