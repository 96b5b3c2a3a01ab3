#pragma once

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of block D that the import reads (transport documents: D100 in the parser's list, D190 in
// D100's). Same conventions as the other blocks' layouts. Stateless.
class TkDoxSpedFisBlocoDFactory {
public:
    static ks::TRecord& CriarRegistroD100(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD190(ks::TRecords& r);
};

} // namespace kdox
