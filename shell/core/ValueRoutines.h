#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ks {

// Small value routines the processes share: rounding of floating values, safe division, padding and cleaning of
// texts. Free functions without state; safe from any thread.

// `value` rounded to `decimals` places (negative: tens, hundreds...), half away from zero. The scaled value is
// first nudged by a relative 1e-9 so that a decimal half stored just below it in binary still rounds up:
// 2.675 -> 2.68, 1.005 -> 1.01, -2.5 -> -3 (0 places). NaN and infinities come back unchanged.
double RoundValor(double value, int decimals);

// `value` cut toward zero at `decimals` places, with the same 1e-9 relative correction, so a product meant as
// 1.15 (stored as 1.1499999...) truncates to 1.15 and not 1.14: 2.999 -> 2.99, -2.999 -> -2.99.
double TruncateValor(double value, int decimals);

// a / b, or 0 when b is 0.
double Dividir(double a, double b);

// `text` filled on the left with `fill` up to `size` characters (UTF-8 characters, not bytes). A text that
// already has `size` characters or more comes back whole, never cut.
std::string PreencherEsquerda(std::string_view text, size_t size, char fill = ' ');

// `text` filled on the right with `fill` up to `size` characters. As PreencherEsquerda, a longer text comes back
// whole: callers that need a fixed width cut it themselves.
std::string PreencherDireita(std::string_view text, size_t size, char fill = ' ');

// The digits of `text`, in order, every other character dropped ("12.345/0001-00" -> "12345000100",
// "01:02:03" -> "010203"). Leading zeros are kept, as the result is used as text (dates as ddmmyyyy, access keys
// of 44 digits). A text without any digit gives `def`.
std::string LimparStrToInteger(std::string_view text, std::string_view def = "");

// The ASCII letters and digits of `text` in order; everything else (spaces, punctuation, accented letters) is
// dropped. Pass the text through LimparAcentuacao first to keep accented letters as plain ones.
std::string LimparStrToAlphaNumeric(std::string_view text);

// `text` without the "0" characters at its start ("000120" -> "120"). A text made only of zeros gives "".
std::string RemoverZerosAEsquerda(std::string_view text);

// Latin accented letters replaced by their plain ASCII letters, case kept ("ação" -> "acao", "ÉÇ" -> "EC",
// "ñ" -> "n", "ß" -> "ss", "æ" -> "ae"); "º" and "ª" become "o" and "a". Other characters are kept as they are.
std::string LimparAcentuacao(std::string_view text);

} // namespace ks
