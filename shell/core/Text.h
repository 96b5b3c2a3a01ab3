#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// ---- Case-insensitive identifiers (ASCII folding: class names, aliases, field and component names, tables) ----
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b); // <0, 0, >0
std::string UpperCase(std::string_view s);               // ASCII only; other bytes kept
std::string LowerCase(std::string_view s);
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};
struct CaseInsensitiveHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
};
struct CaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

// ---- Encodings ----
// UTF-8 to Windows-1252; a character outside the code page becomes "?". Invalid UTF-8 bytes become "?".
// The text is taken in its composed form (NFC) first, so "a" followed by a combining tilde becomes "ã"; text
// below U+0300 (ASCII, Portuguese letters) is already composed and goes through without normalisation.
std::string Utf8ToCp1252(std::string_view utf8);
// Appends the Windows-1252 form of utf8 to out (no allocation when out has room); same rules as Utf8ToCp1252.
void AppendCp1252(std::string& out, std::string_view utf8);
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control of the same
// value.
std::string Cp1252ToUtf8(std::string_view cp1252);
// Decodes a file's bytes by BOM (UTF-8, UTF-16 LE/BE), XML declaration encoding, else Windows-1252.
// An XML declaration without encoding means UTF-8; an unknown declared encoding is read as Windows-1252.
std::string DecodeInput(std::string_view bytes);
// Number of characters (code points) of a UTF-8 text.
size_t Utf8Length(std::string_view s);
// The first `n` characters of a UTF-8 text.
std::string Utf8Left(std::string_view s, size_t n);

// ---- Brazilian number text (fixed settings: decimal ",", thousands ".", never the machine's locale) ----
// The platform's plain text of a double: rounded to 15 significant digits, then the shortest form, with a decimal
// comma and no exponent ("1234,5", "0,1", "-3"; 0.1 + 0.2 gives "0,3").
std::string FloatToStr(double v);
// Fixed decimals, no thousands separator ("1234,50" for 2). As the platform, the value is first taken to 15
// significant digits and those are rounded half away from zero: 2.675 -> "2,68", 0.005 -> "0,01".
std::string FloatToStrF(double v, int decimals);
// Reads number text as NumberText's grammar (shell/core/NumberText.h): "1234,5", "-0,5", "1.234,56", "1e3",
// machine text "12.5", "1.234.567"; blanks around the text are ignored. The result is the double nearest to the
// exact value of the text. Raises EConvertError "'<text>' não é um valor de ponto flutuante válido" on other text
// and on a value beyond the double's range.
double StrToFloat(std::string_view text);
bool TryStrToFloat(std::string_view text, double& out);
// Integer text is stricter than number text: decimal digits with an optional sign, nothing else (codes and keys
// are read with it, where "1.234" must not pass). Raises EConvertError on other text or beyond 64 bits.
int64_t StrToInt(std::string_view text);
bool TryStrToInt(std::string_view text, int64_t& out);
int64_t StrToIntDef(std::string_view text, int64_t def);

// Without the blanks and control characters (bytes up to ' ') at both ends.
std::string Trim(std::string_view s);
// Splits at a single-character separator; empty items kept ("a;;b" -> a, "", b). An empty text gives no item.
std::vector<std::string> Split(std::string_view s, char sep);
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool ignoreCase = false);

} // namespace ks
