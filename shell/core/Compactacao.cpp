#include "shell/core/Compactacao.h"

#include <openssl/evp.h>
#include <zlib.h>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

std::string CodificarBase64(std::string_view dados) {
    std::string out(4 * ((dados.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(dados.data()), static_cast<int>(dados.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string DecodificarBase64(std::string_view texto) {
    const std::string t = Trim(texto);
    if (t.size() % 4 != 0)
        throw EConvertError("Texto Base64 inválido.");
    size_t padding = 0;
    while (padding < 2 && padding < t.size() && t[t.size() - 1 - padding] == '=')
        ++padding;
    // EVP_DecodeBlock would take "=" anywhere and blanks inside; the alphabet is checked here instead.
    for (size_t i = 0; i < t.size() - padding; ++i) {
        const char c = t[i];
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok)
            throw EConvertError("Texto Base64 inválido.");
    }
    std::string out(3 * (t.size() / 4) + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
    if (n < 0)
        throw EConvertError("Texto Base64 inválido.");
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

std::string ComprimirZlib(std::string_view dados) {
    uLongf tamanho = compressBound(static_cast<uLong>(dados.size()));
    std::string out(tamanho, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &tamanho, reinterpret_cast<const Bytef*>(dados.data()),
                  static_cast<uLong>(dados.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw Exception("Falha ao compactar os dados.");
    out.resize(tamanho);
    return out;
}

std::string DescomprimirZlib(std::string_view dados) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw Exception("Falha ao descompactar os dados.");
    z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(dados.data()));
    z.avail_in = static_cast<uInt>(dados.size());
    std::string out;
    char bloco[16384];
    int r = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof(bloco);
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            inflateEnd(&z);
            throw EConvertError("Dados compactados inválidos.");
        }
        out.append(bloco, sizeof(bloco) - z.avail_out);
        // No progress with input left means the data stop before the end of the stream.
        if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw EConvertError("Dados compactados inválidos.");
        }
    } while (r != Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

} // namespace ks
