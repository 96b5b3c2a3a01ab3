#pragma once
#include <string>
#include <vector>

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// The record layouts of block C that the import reads, declared in a parser's record list (C100 in the file's list,
// its children in C100's). Same conventions as the block 0 layouts. Stateless.
class TkDoxSpedFisBlocoCFactory {
public:
    static ks::TRecord& CriarRegistroC100(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC101(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC105(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC110(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC111(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC112(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC113(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC114(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC115(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC116(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC120(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC130(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC140(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC141(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC160(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC165(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC170(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC171(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC172(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC173(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC174(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC175(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC176(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC177(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC178(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC179(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC180(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC181(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC185(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC186(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC190(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC191(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC195(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC197(ks::TRecords& r);

    // ---- consumer notes (C300 family) ----
    static ks::TRecord& CriarRegistroC300(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC310(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC320(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC321(ks::TRecords& r);

    // ---- consumer notes one by one (C350 family; framed by Ini and Fim) ----
    static ks::TRecord& CriarRegistroC350(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC370(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC390(ks::TRecords& r);

    // ---- utility documents (C500 family) ----
    static ks::TRecord& CriarRegistroC500(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC590(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC591(ks::TRecords& r);

    // ---- utility consolidations (C600 family) ----
    static ks::TRecord& CriarRegistroC600(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC601(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC610(ks::TRecords& r);

    // ---- CF-e SAT (C800, and C850 in the file's top level) ----
    static ks::TRecord& CriarRegistroC800(ks::TRecords& r);
    static ks::TRecord& CriarRegistroC850(ks::TRecords& r);

    // ---- fiscal printers (C400 family) ----
    // The group C400 > C405 > (C420, C460 > C470, C490), limited to the registers named in `registros` (all six
    // when empty): a member is created only when it and every ancestor are named. A failure raises Exception
    // "Erro ao criar registros bloco C: " + its message.
    static void CriarRegistrosC400(ks::TRecords& r, const std::vector<std::string>& registros);
    static void CriarRegistroC400(ks::TRecords& r, const std::vector<std::string>& registros);
    static void CriarRegistroC405(ks::TRecords& r, const std::vector<std::string>& registros);
    static void CriarRegistroC420(ks::TRecords& r, const std::vector<std::string>& registros);
    static void CriarRegistroC460(ks::TRecords& r, const std::vector<std::string>& registros);
    static void CriarRegistroC470(ks::TRecords& r, const std::vector<std::string>& registros);
    static void CriarRegistroC490(ks::TRecords& r, const std::vector<std::string>& registros);
};

} // namespace kdox
