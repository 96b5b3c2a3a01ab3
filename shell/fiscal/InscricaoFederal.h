#pragma once
#include <string>
#include <string_view>

namespace ks {

// The digits of a federal id (CNPJ or CPF) without its mask ("11.222.333/0001-81" -> "11222333000181").
std::string LimparStrToInscricaoFederal(std::string_view texto);

// A federal id with its mask: `tipo` 1 a CPF ("123.456.789-09"), 2 a CNPJ ("11.222.333/0001-81"). The digits are
// taken from `texto` (masked or not) and padded with zeros on the left to 11 or 14; more digits than that leave
// them unmasked.
std::string FormatarInscrFederal(std::string_view texto, int tipo);

// Whether the digits of `texto` (masked or not) form a valid CPF (`tipo` 1: 11 digits) or CNPJ (`tipo` 2: 14
// digits) by their check digits; a wrong count of digits, or all digits equal, is not valid.
bool ValidarInscrFederal(std::string_view texto, int tipo);

// The digits of `texto` placed in the '9' and '#' positions of `mascara` (other characters are kept), right-aligned:
// missing leading digits become zeros. An empty mask, or more digits than the mask holds, gives the digits alone.
std::string FormatarConteudoMascara(std::string_view texto, std::string_view mascara);

// Whether an NF-e access key is well formed: 44 digits whose last one is the modulus-11 check digit of the others
// (weights 2 to 9 from the right; a remainder of 0 or 1 gives 0).
bool ValidarChaveNFe(std::string_view chave);

// The IBGE code of the issuer's state, with which an access key begins: its first two characters read as a number
// (35 for SP, 51 for MT); 0 when the key is shorter or they are not digits. The rest of the key is not checked.
int GetEstadoDaChave(std::string_view chave);

} // namespace ks
