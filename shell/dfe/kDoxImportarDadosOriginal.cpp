#include "shell/dfe/kDoxImportarDadosOriginal.h"

#include "shell/core/Text.h"

namespace ks {

void TkDoxImportarDadosOriginal::SetCampo(std::string_view nome, const Variant& valor) {
    if (valor.IsNull())
        return;
    campos_[UpperCase(nome)] = valor;
}

Variant TkDoxImportarDadosOriginal::GetCampo(std::string_view nome) const {
    auto it = campos_.find(UpperCase(nome));
    return it == campos_.end() ? Variant() : it->second;
}

bool TkDoxImportarDadosOriginal::TemCampo(std::string_view nome) const {
    return campos_.count(UpperCase(nome)) > 0;
}

} // namespace ks
