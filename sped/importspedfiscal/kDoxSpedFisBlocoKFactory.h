#pragma once

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of block K (production and stock control) that the import reads: K100 in the parser's list,
// its children in K100's, and the children of K210 ... K300 in their parent's list. Same conventions as the other
// blocks' layouts. Stateless.
class TkDoxSpedFisBlocoKFactory {
public:
    static ks::TRecord& CriarRegistroK100(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK200(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK210(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK215(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK220(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK230(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK235(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK250(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK255(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK260(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK265(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK270(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK275(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK280(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK290(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK291(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK292(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK300(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK301(ks::TRecords& r);
    static ks::TRecord& CriarRegistroK302(ks::TRecords& r);
};

} // namespace kdox
