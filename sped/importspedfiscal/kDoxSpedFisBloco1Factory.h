#pragma once

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of block 1 that the import reads (fuel movement: 1300 and 1310 in the parser's list, 1320 in
// the list of 1310). Same conventions as the other blocks' layouts. Stateless.
class TkDoxSpedFisBloco1Factory {
public:
    static ks::TRecord& CriarRegistro1300(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1310(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1320(ks::TRecords& r);
};

} // namespace kdox
