#include "sped/importspedfiscal/kDoxSpedFisBlocoEFactory.h"

#include "sped/importspedfiscal/kDoxSpedFisLayout.h"

namespace kdox {

namespace {
const char* Nome(int tipoAjuste, const char* e, const char* bloco1) {
    return tipoAjuste == 2 ? e : tipoAjuste == 15 ? bloco1 : "";
}
} // namespace

ks::TRecord& TkDoxSpedFisBlocoEFactory::CriarRegistroE111(ks::TRecords& r, int tipoAjuste) {
    static const std::vector<TCampoLayout> campos{
        {"COD_AJ_APUR", 'T', 8}, {"DESCR_COMPL_AJ", 'T', 500}, {"VL_AJ_APUR", 'N', 16, 2}};
    return CriarRegistroLayout(r, Nome(tipoAjuste, "E111", "1921"), campos);
}

ks::TRecord& TkDoxSpedFisBlocoEFactory::CriarRegistroE112(ks::TRecords& r, int tipoAjuste) {
    static const std::vector<TCampoLayout> campos{
        {"NUM_DA", 'T', 100}, {"NUM_PROC", 'T', 15}, {"IND_PROC", 'T', 1}, {"PROC", 'T', 300}, {"TXT_COMPL", 'T', 300}};
    return CriarRegistroLayout(r, Nome(tipoAjuste, "E112", "1922"), campos);
}

ks::TRecord& TkDoxSpedFisBlocoEFactory::CriarRegistroE113(ks::TRecords& r, int tipoAjuste) {
    static const std::vector<TCampoLayout> campos{
        {"COD_PART", 'T', 60}, {"COD_MOD", 'T', 2},        {"SER", 'T', 4},
        {"SUB", 'N', 3},       {"NUM_DOC", 'N', 9},        {"DT_DOC", 'D', 8},
        {"COD_ITEM", 'T', 60}, {"VL_AJ_ITEM", 'N', 16, 2}, {"CHV_DOCe", 'T', 44}};
    return CriarRegistroLayout(r, Nome(tipoAjuste, "E113", "1923"), campos);
}

ks::TRecord& TkDoxSpedFisBlocoEFactory::CriarRegistroE220(ks::TRecords& r, int) {
    static const std::vector<TCampoLayout> campos{
        {"COD_AJ_APUR", 'T', 8}, {"DESCR_COMPL_AJ", 'T', 500}, {"VL_AJ_APUR", 'N', 16, 2}};
    return CriarRegistroLayout(r, "E220", campos);
}

ks::TRecord& TkDoxSpedFisBlocoEFactory::CriarRegistroE230(ks::TRecords& r, int) {
    static const std::vector<TCampoLayout> campos{
        {"NUM_DA", 'T', 100}, {"NUM_PROC", 'T', 15}, {"IND_PROC", 'T', 1}, {"PROC", 'T', 300}, {"TXT_COMPL", 'T', 300}};
    return CriarRegistroLayout(r, "E230", campos);
}

ks::TRecord& TkDoxSpedFisBlocoEFactory::CriarRegistroE240(ks::TRecords& r, int) {
    static const std::vector<TCampoLayout> campos{
        {"COD_PART", 'T', 60}, {"COD_MOD", 'T', 2},        {"SER", 'T', 4},
        {"SUB", 'N', 3},       {"NUM_DOC", 'N', 9},        {"DT_DOC", 'D', 8},
        {"COD_ITEM", 'T', 60}, {"VL_AJ_ITEM", 'N', 16, 2}, {"CHV_DOCe", 'T', 44}};
    return CriarRegistroLayout(r, "E240", campos);
}

} // namespace kdox
