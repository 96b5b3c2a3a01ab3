#include "shell/process/TnAction.h"

#include <fmt/format.h>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

TnPerModulos PerModulos(std::initializer_list<int> modulos) {
    TnPerModulos set;
    for (int m : modulos) {
        if (m < 0 || m >= static_cast<int>(set.size()))
            throw Exception(fmt::format("Módulo inválido: {}", m));
        set.set(static_cast<size_t>(m));
    }
    return set;
}

TnAction& TnActionList::Add(TnAction a) {
    return itens_.emplace_back(std::move(a));
}

const TnAction* TnActionList::Find(std::string_view name) const {
    for (const auto& a : itens_)
        if (SameText(a.Name, name))
            return &a;
    return nullptr;
}

TnAction* GerarPrincAction(TnActionList& list, const TnPerModulos& modulos, std::initializer_list<int> modulosDoMenu,
                           std::string category, std::string caption, std::string className, int menuIndex,
                           std::string verificaSelecao) {
    bool presente = false;
    for (int m : modulosDoMenu)
        if (m >= 0 && m < static_cast<int>(modulos.size()) && modulos.test(static_cast<size_t>(m)))
            presente = true;
    if (!presente)
        return nullptr;
    TnAction a;
    a.Category = std::move(category);
    a.Caption = std::move(caption);
    a.Name = "act" + className;
    a.ClassName = std::move(className);
    a.MenuIndex = menuIndex;
    a.VerificaSelecao = std::move(verificaSelecao);
    return &list.Add(std::move(a));
}

} // namespace ks
