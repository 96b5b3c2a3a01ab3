#pragma once

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of block D that the import reads, each in the list its importer hands over: the documents
// (D100, D300, D350, D400, D500, D700) in the parser's list, their children in their parent's (D120 and D731 next to
// D110 and D730, D161, D162 in D160's, D197 in D195's). Same conventions as the other blocks' layouts. Stateless.
class TkDoxSpedFisBlocoDFactory {
public:
    static ks::TRecord& CriarRegistroD100(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD190(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD101(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD110(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD120(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD130(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD160(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD161(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD162(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD195(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD197(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD300(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD301(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD310(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD350(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD355(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD360(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD365(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD390(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD400(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD410(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD420(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD500(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD510(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD530(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD590(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD700(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD730(ks::TRecords& r);
    static ks::TRecord& CriarRegistroD731(ks::TRecords& r);
};

} // namespace kdox
