#pragma once

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of block 1 that the import reads, each in the list its importer hands over: 1100, 1200, 1300,
// 1310, 1350, 1600, 1601 and 1990 in the parser's list; 1105 in 1100's, 1110 in 1105's, 1210 in 1200's, 1320 in
// 1310's, 1360 and 1370 in 1350's. Same conventions as the other blocks' layouts. Stateless.
class TkDoxSpedFisBloco1Factory {
public:
    static ks::TRecord& CriarRegistro1300(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1310(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1320(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1100(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1105(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1110(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1200(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1210(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1350(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1360(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1370(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1600(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1601(ks::TRecords& r);
    static ks::TRecord& CriarRegistro1990(ks::TRecords& r);
};

} // namespace kdox
