#pragma once
#include <string>
#include <string_view>

namespace ks {

// Base64 text and zlib compression of bytes, as the document batches kept in the shell's temporary records use
// them (Base64 of zlib-compressed UTF-8 JSON). Free functions without state; safe from any thread.

// Base64 of `dados` (standard alphabet, "=" padding, no line breaks).
std::string CodificarBase64(std::string_view dados);
// The bytes of Base64 text. Blanks and line breaks at either end are ignored. Raises EConvertError "Texto Base64
// inválido." on any other character, a wrong length or misplaced padding.
std::string DecodificarBase64(std::string_view texto);

// `dados` compressed in the zlib format (RFC 1950, with its header and checksum).
std::string ComprimirZlib(std::string_view dados);
// The bytes of zlib-compressed data. Raises EConvertError "Dados compactados inválidos." when the data are not in
// that format, are cut short or fail their checksum.
std::string DescomprimirZlib(std::string_view dados);

} // namespace ks
