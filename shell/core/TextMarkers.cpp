#include "shell/core/TextMarkers.h"

#include <algorithm>
#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "shell/core/Errors.h"

namespace ks {

namespace {

char Dobrar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

size_t PosicaoMarcador(std::string_view texto, std::string_view procurado, size_t desde, bool ignorarCaixa) {
    if (procurado.empty() || desde > texto.size())
        return std::string_view::npos;
    if (!ignorarCaixa)
        return texto.find(procurado, desde);
    // Only ASCII letters are folded, so a match always starts and ends on character boundaries of UTF-8 text.
    const auto it = std::search(texto.begin() + static_cast<std::ptrdiff_t>(desde), texto.end(), procurado.begin(),
                                procurado.end(), [](char a, char b) { return Dobrar(a) == Dobrar(b); });
    return it == texto.end() ? std::string_view::npos : static_cast<size_t>(it - texto.begin());
}

std::string RecortarEntre(std::string& resto, std::string_view inicio, std::string_view fim, bool ignorarCaixa) {
    const size_t a = PosicaoMarcador(resto, inicio, 0, ignorarCaixa);
    if (a == std::string::npos)
        return "";
    const size_t b = PosicaoMarcador(resto, fim, a + inicio.size(), ignorarCaixa);
    if (b == std::string::npos)
        return "";
    const size_t ate = b + fim.size();
    std::string pedaco = resto.substr(a, ate - a);
    resto.erase(a, ate - a);
    return pedaco;
}

std::string PegarEntre(std::string_view texto, std::string_view inicio, std::string_view fim, bool ignorarCaixa) {
    const size_t a = PosicaoMarcador(texto, inicio, 0, ignorarCaixa);
    if (a == std::string_view::npos)
        return "";
    const size_t de = a + inicio.size();
    const size_t b = PosicaoMarcador(texto, fim, de, ignorarCaixa);
    if (b == std::string_view::npos)
        return "";
    return std::string(texto.substr(de, b - de));
}

std::string PegarProximoToken(std::string& resto, std::string_view marcador, bool ignorarCaixa) {
    const size_t p = PosicaoMarcador(resto, marcador, 0, ignorarCaixa);
    if (p == std::string::npos) {
        std::string tudo = std::move(resto);
        resto.clear();
        return tudo;
    }
    std::string token = resto.substr(0, p);
    resto.erase(0, p + marcador.size());
    return token;
}

size_t GetOcorrencias(std::string_view texto, std::string_view procurado, bool ignorarCaixa) {
    size_t n = 0;
    for (size_t p = PosicaoMarcador(texto, procurado, 0, ignorarCaixa); p != std::string_view::npos;
         p = PosicaoMarcador(texto, procurado, p + procurado.size(), ignorarCaixa))
        ++n;
    return n;
}

std::string ReplaceComRegex(std::string_view texto, std::string_view padrao, std::string_view troca) {
    const auto u = [](std::string_view s) {
        return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    };
    UErrorCode ec = U_ZERO_ERROR;
    UParseError pe{};
    const std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(u(padrao), 0, pe, ec));
    if (U_FAILURE(ec))
        throw Exception("Expressão regular inválida: " + std::string(padrao));
    const icu::UnicodeString fonte = u(texto);
    const std::unique_ptr<icu::RegexMatcher> m(p->matcher(fonte, ec));
    icu::UnicodeString resultado;
    if (U_SUCCESS(ec))
        resultado = m->replaceAll(u(troca), ec);
    if (U_FAILURE(ec))
        throw Exception("Expressão regular inválida: " + std::string(padrao) + " (" + u_errorName(ec) + ")");
    std::string out;
    resultado.toUTF8String(out);
    return out;
}

} // namespace ks
