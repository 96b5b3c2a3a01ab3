#pragma once
#include <string>

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of block 0 of an EFD ICMS/IPI file, declared in a parser's record list: each function creates
// the register's record (named after it, identified by its REG field) with its fields in line order, starting with
// INI (the empty text before the first "|") and REG, and returns it (owned by the list). Declaring a register the
// list already holds raises Exception. Stateless.
class TkDoxSpedFisBloco0Factory {
public:
    static ks::TRecord& CriarRegistro0000(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0150(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0190(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0200(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0206(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0210(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0220(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0221(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0450(ks::TRecords& r);
    static ks::TRecord& CriarRegistro0460(ks::TRecords& r);

    // The layout of any register of the table above by its name.
    static ks::TRecord& CriarRegistro(ks::TRecords& r, const std::string& registro);
};

} // namespace kdox
