#pragma once

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of block H (inventory) that the import reads. Every one of them goes in the list it is given;
// the importers give the parser's top-level list. Same conventions as the other blocks' layouts. Stateless.
class TkDoxSpedFisBlocoHFactory {
public:
    static ks::TRecord& CriarRegistroH005(ks::TRecords& r);
    static ks::TRecord& CriarRegistroH010(ks::TRecords& r);
    static ks::TRecord& CriarRegistroH020(ks::TRecords& r);
    static ks::TRecord& CriarRegistroH030(ks::TRecords& r);
};

} // namespace kdox
