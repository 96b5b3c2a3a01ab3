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

bool ValidarChaveNFe(std::string_view chave) {
    if (chave.size() != 44 || LimparStrToInscricaoFederal(chave).size() != 44)
        return false;
    int soma = 0, peso = 2;
    for (size_t i = 43; i-- > 0;) {
        soma += (chave[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    const int dv = resto < 2 ? 0 : 11 - resto;
    return chave[43] - '0' == dv;
}

bool ValidarInscrFederal(std::string_view texto, int tipo) {
    const std::string d = LimparStrToInscricaoFederal(texto);
    const size_t n = tipo == 1 ? 11 : 14;
    if (d.size() != n || d.find_first_not_of("0123456789") != std::string::npos ||
        d.find_first_not_of(d[0]) == std::string::npos)
        return false;
    // Each check digit: the modulus 11 of the digits before it weighted (CPF) from 2 up, or (CNPJ) 2 to 9 cycling,
    // from the right; a remainder below 2 gives 0.
    auto digito = [&](size_t ate) {
        int soma = 0, peso = 2;
        for (size_t i = ate; i-- > 0;) {
            soma += (d[i] - '0') * peso;
            peso = tipo == 1 ? peso + 1 : (peso == 9 ? 2 : peso + 1);
        }
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return digito(n - 2) == d[n - 2] - '0' && digito(n - 1) == d[n - 1] - '0';
}

int GetEstadoDaChave(std::string_view chave) {
    if (chave.size() < 2 || chave[0] < '0' || chave[0] > '9' || chave[1] < '0' || chave[1] > '9')
        return 0;
    return (chave[0] - '0') * 10 + (chave[1] - '0');
}

} // namespace ks
