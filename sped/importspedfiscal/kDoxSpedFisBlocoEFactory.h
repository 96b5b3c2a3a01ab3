#pragma once

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of the ICMS apuração adjustments that the import reads: E111 in the parser's list, E112 and
// E113 in E111's. The adjustment type names them: 2 gives E111, E112, E113; 15 gives 1921, 1922, 1923 (same
// fields); any other an empty name that matches no line. Same conventions as the other blocks' layouts. Stateless.
class TkDoxSpedFisBlocoEFactory {
public:
    static ks::TRecord& CriarRegistroE111(ks::TRecords& r, int tipoAjuste);
    static ks::TRecord& CriarRegistroE112(ks::TRecords& r, int tipoAjuste);
    static ks::TRecord& CriarRegistroE113(ks::TRecords& r, int tipoAjuste);
    // The ST adjustments (E220 in the parser's list, E230 and E240 in E220's); the type is not used.
    static ks::TRecord& CriarRegistroE220(ks::TRecords& r, int tipoAjuste);
    static ks::TRecord& CriarRegistroE230(ks::TRecords& r, int tipoAjuste);
    static ks::TRecord& CriarRegistroE240(ks::TRecords& r, int tipoAjuste);
};

} // namespace kdox
