#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Text.h"
#include "shell/core/Variant.h"
#include "shell/process/TnAction.h"

namespace ks {

class Session;
class TnDataModule;

// What the registry knows of one class that can be created by name: its name as registered, how to build an
// instance for a Session, and its class methods for the menu (either may be empty).
struct TClassInfo {
    std::string nome{}; // "TkDoxDPGerarSPEDFisv1"
    std::function<std::shared_ptr<TnDataModule>(Session&)> criar{};
    // Adds the class's menu entries for the modules of the set; empty when the class has no menu entry.
    std::function<void(TnActionList&, const TnPerModulos&)> gerarPrincAction{};
    // The selections a menu entry requires ("CodigoEmpresa;CodigoEstab"); empty function: none.
    std::function<std::string()> pegarVerificaSelecao{};
};

// A function that panel formulas call by name (EXTERNO("NAME", [args])): the arguments as the formula gives them
// (texts of panel items, numbers, texts), the Session of the process whose panel is evaluated; the result takes
// part in the formula. Raises on arguments it cannot read.
using TnFuncaoExpressao = std::function<Variant(Session&, const VariantArray&)>;

// The registry of classes created by name. One per process: Global() is a function-local static inside the kshell
// library, so the executable and every plug-in see the same one. Lookups ignore ASCII case.
// Thread-safe: registration (plug-in loading) and lookups may happen on different threads. A pointer returned by
// Encontrar/Todas stays valid until that class is removed.
class TClassRegistry {
public:
    TClassRegistry() = default;
    TClassRegistry(const TClassRegistry&) = delete;
    TClassRegistry& operator=(const TClassRegistry&) = delete;

    static TClassRegistry& Global();

    // Registers a class. Raises Exception when the name is empty, when `criar` is empty, or when a class of the same
    // name (ignoring case) is already registered.
    void Registrar(TClassInfo info);
    // Removes a class; no-op when the name is unknown.
    void Remover(std::string_view nome);
    // The class of that name (ignoring case); nullptr when unknown.
    const TClassInfo* Encontrar(std::string_view nome) const;
    // Every registered class, sorted by name ignoring case.
    std::vector<const TClassInfo*> Todas() const;

    // Registers a function for the panels' formulas, which may belong to another plug-in than the panel calling it.
    // Raises Exception when the name is empty or already registered (ignoring case).
    void RegistrarFuncao(std::string nome, TnFuncaoExpressao f);
    // A copy of the function of that name (ignoring case); an empty function when none is registered.
    TnFuncaoExpressao EncontrarFuncao(std::string_view nome) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, TClassInfo, CaseInsensitiveLess> classes_;
    std::map<std::string, TnFuncaoExpressao, CaseInsensitiveLess> funcoes_;
};

// Registers class T under `nome`. T must be constructible from Session&. When T declares the static class methods
// `GerarPrincAction(TnActionList&, const TnPerModulos&)` and/or `std::string PegarVerificaSelecao()`, the registry
// records them. Raises as TClassRegistry::Registrar.
template <class T> void nRegisterClass(TClassRegistry& r, std::string nome) {
    TClassInfo info;
    info.nome = std::move(nome);
    info.criar = [](Session& s) -> std::shared_ptr<TnDataModule> { return std::make_shared<T>(s); };
    if constexpr (requires(TnActionList & l, const TnPerModulos& m) { T::GerarPrincAction(l, m); })
        info.gerarPrincAction = [](TnActionList& l, const TnPerModulos& m) { T::GerarPrincAction(l, m); };
    if constexpr (requires {
                      { T::PegarVerificaSelecao() } -> std::convertible_to<std::string>;
                  })
        info.pegarVerificaSelecao = [] { return std::string(T::PegarVerificaSelecao()); };
    r.Registrar(std::move(info));
}

// Removes a class registered with nRegisterClass; no-op when unknown.
inline void nUnRegisterClass(TClassRegistry& r, std::string_view nome) {
    r.Remover(nome);
}

} // namespace ks
