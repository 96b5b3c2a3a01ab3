#pragma once
#include <string>
#include <string_view>

namespace ks {

// Text operations by start and end markers, for taking pieces out of texts that are not always well-formed
// documents (several XML documents in one file, an answer wrapped in another). Free functions without state; safe
// from any thread. Markers are found ignoring ASCII case unless `ignorarCaixa` is false; positions are byte
// positions of the UTF-8 text, and a marker never matches in the middle of a character.

// Cuts the first piece of `resto` that runs from `inicio` to the end of the first `fim` after it (both markers
// included), removes it from `resto` and returns it. When either marker is missing nothing is cut: the result is
// "" and `resto` is left as it was.
std::string RecortarEntre(std::string& resto, std::string_view inicio, std::string_view fim, bool ignorarCaixa = true);

// The text strictly between the first `inicio` and the first `fim` after it; `texto` is not changed. "" when either
// marker is missing.
std::string PegarEntre(std::string_view texto, std::string_view inicio, std::string_view fim, bool ignorarCaixa = true);

// The text of `resto` before the first `marcador`; that text and the marker are removed from `resto`. When the
// marker is missing the whole of `resto` is returned and `resto` becomes "" (the last token of a list has no
// marker after it). An empty marker gives the whole text as well.
std::string PegarProximoToken(std::string& resto, std::string_view marcador, bool ignorarCaixa = true);

// How many times `procurado` occurs in `texto`, occurrences not overlapping ("aaaa" holds "aa" twice). An empty
// `procurado` occurs 0 times.
size_t GetOcorrencias(std::string_view texto, std::string_view procurado, bool ignorarCaixa = true);

// Position of the first `procurado` in `texto` from `desde` on, or std::string_view::npos.
size_t PosicaoMarcador(std::string_view texto, std::string_view procurado, size_t desde = 0, bool ignorarCaixa = true);

// `texto` with every match of the regular expression `padrao` replaced by `troca` ("$1" in `troca` is the first
// group's text, "\$" a dollar sign). ICU's syntax, close to Perl's: "\s", "[\s\S]*", "(?i)". The matcher keeps its
// backtracking state on the heap, so a pattern such as "<a([\s\S]*)>" over a text of megabytes cannot overflow the
// stack. Raises Exception naming the pattern when it is not a valid expression.
std::string ReplaceComRegex(std::string_view texto, std::string_view padrao, std::string_view troca);

} // namespace ks
