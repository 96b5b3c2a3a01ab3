#pragma once
#include <string>
#include <vector>

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// A field of an EFD ICMS/IPI record layout after INI and REG: T text, N number (size, decimals, decimal comma),
// D date ddmmyyyy; C currency (size, decimals, decimal comma), P month mmyyyy (its first day).
struct TCampoLayout {
    const char* nome;
    char tipo;
    int tamanho;
    int decimais = 0;
};

// Creates record `registro` in `r`, identified by its REG field, with INI, REG and `campos` in line order; returns
// it (owned by the list). A register the list already holds raises Exception. With `moldura` the first field is
// `Ini` of size 0 and a last field `Fim` of size 0 stands for the empty piece after the closing "|".
ks::TRecord& CriarRegistroLayout(ks::TRecords& r, const std::string& registro, const std::vector<TCampoLayout>& campos,
                                 bool moldura = false);

} // namespace kdox
