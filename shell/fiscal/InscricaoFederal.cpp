#include "shell/fiscal/InscricaoFederal.h"

#include <algorithm>

namespace ks {

std::string LimparStrToInscricaoFederal(std::string_view texto) {
    std::string r;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            r += c;
    return r;
}

std::string FormatarConteudoMascara(std::string_view texto, std::string_view mascara) {
    const std::string digitos = LimparStrToInscricaoFederal(texto);
    const auto vagas =
        static_cast<size_t>(std::count_if(mascara.begin(), mascara.end(), [](char c) { return c == '9' || c == '#'; }));
    if (vagas == 0 || digitos.size() > vagas)
        return digitos;
    const std::string cheio = std::string(vagas - digitos.size(), '0') + digitos;
    std::string r;
    size_t i = 0;
    for (char c : mascara)
        r += (c == '9' || c == '#') ? cheio[i++] : c;
    return r;
}

std::string FormatarInscrFederal(std::string_view texto, int tipo) {
    return FormatarConteudoMascara(texto, tipo == 1 ? "999.999.999-99" : "99.999.999/9999-99");
}

} // namespace ks
