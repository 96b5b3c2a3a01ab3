#include "shell/core/ValueRoutines.h"

#include <cmath>

#include "shell/core/Text.h"

namespace ks {

namespace {

// Relative tolerance for binary noise: a product such as 2.675 * 100 lands at 267.49999999999997.
constexpr double kNoise = 1e-9;

// Multiplies or divides by 10^|decimals| so that the wanted place becomes the units.
double Scale(double v, int decimals) {
    return decimals >= 0 ? v * std::pow(10.0, decimals) : v / std::pow(10.0, -decimals);
}

double Unscale(double v, int decimals) {
    return decimals >= 0 ? v / std::pow(10.0, decimals) : v * std::pow(10.0, -decimals);
}

// Plain ASCII spelling of a Latin-1 or Windows-1252 letter; nullptr when the character is not an accented letter.
const char* PlainLetter(char32_t cp) {
    // clang-format off
    static constexpr const char* latin1[64] = {
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",       // C0..CF
        "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", nullptr, "ss", // D0..DF
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",       // E0..EF
        "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", nullptr, "y", // F0..FF
    };
    // clang-format on
    if (cp >= 0xC0 && cp <= 0xFF)
        return latin1[cp - 0xC0];
    switch (cp) {
    case 0xAA:
        return "a"; // ª
    case 0xBA:
        return "o"; // º
    case 0x160:
        return "S";
    case 0x161:
        return "s";
    case 0x17D:
        return "Z";
    case 0x17E:
        return "z";
    case 0x178:
        return "Y";
    case 0x152:
        return "OE";
    case 0x153:
        return "oe";
    default:
        return nullptr;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

double RoundValor(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const double x = Scale(value, decimals);
    const double ax = std::fabs(x);
    if (ax >= 4503599627370496.0) // 2^52: no fraction left to round
        return value;
    double r = std::floor(ax);
    if (ax - r >= 0.5 - ax * kNoise)
        r += 1;
    return r == 0 ? 0.0 : Unscale(std::copysign(r, x), decimals);
}

double TruncateValor(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const double x = Scale(value, decimals);
    const double ax = std::fabs(x);
    if (ax >= 4503599627370496.0)
        return value;
    double r = std::floor(ax);
    if (ax - r >= 1 - ax * kNoise)
        r += 1;
    return r == 0 ? 0.0 : Unscale(std::copysign(r, x), decimals);
}

double Dividir(double a, double b) {
    return b == 0 ? 0.0 : a / b;
}

std::string PreencherEsquerda(std::string_view text, size_t size, char fill) {
    const size_t len = Utf8Length(text);
    std::string out;
    if (len < size)
        out.assign(size - len, fill);
    out.append(text);
    return out;
}

std::string PreencherDireita(std::string_view text, size_t size, char fill) {
    const size_t len = Utf8Length(text);
    std::string out(text);
    if (len < size)
        out.append(size - len, fill);
    return out;
}

std::string LimparStrToInteger(std::string_view text, std::string_view def) {
    std::string out;
    for (char c : text)
        if (IsDigit(c))
            out += c;
    return out.empty() ? std::string(def) : out;
}

std::string LimparStrToAlphaNumeric(std::string_view text) {
    std::string out;
    for (char c : text)
        if (IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            out += c;
    return out;
}

std::string RemoverZerosAEsquerda(std::string_view text) {
    const size_t p = text.find_first_not_of('0');
    return p == std::string_view::npos ? std::string() : std::string(text.substr(p));
}

std::string LimparAcentuacao(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out += text[i++];
            continue;
        }
        // Two-byte sequences cover every letter of the table (U+00AA..U+017E).
        if ((b0 & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            const char32_t cp = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            if (const char* plain = PlainLetter(cp)) {
                out += plain;
                i += 2;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

} // namespace ks
