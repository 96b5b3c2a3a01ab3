#include "sped/importspedfiscal/kDoxSpedFisBlocoHFactory.h"

#include "sped/importspedfiscal/kDoxSpedFisLayout.h"

namespace kdox {

ks::TRecord& TkDoxSpedFisBlocoHFactory::CriarRegistroH005(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_INV", 'D', 8}, {"VL_INV", 'N', 16, 2}, {"MOT_INV", 'T', 2}};
    return CriarRegistroLayout(r, "H005", campos);
}

ks::TRecord& TkDoxSpedFisBlocoHFactory::CriarRegistroH010(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_ITEM", 'T', 60},   {"UNID", 'T', 6},          {"QTD", 'N', 16, 3},   {"VL_UNIT", 'N', 16, 6},
        {"VL_ITEM", 'N', 16, 2}, {"IND_PROP", 'T', 1},      {"COD_PART", 'T', 60}, {"TXT_COMP", 'T', 10},
        {"COD_CTA", 'T', 10},    {"VL_ITEM_IR", 'N', 14, 2}};
    return CriarRegistroLayout(r, "H010", campos);
}

ks::TRecord& TkDoxSpedFisBlocoHFactory::CriarRegistroH020(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 3}, {"BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "H020", campos);
}

ks::TRecord& TkDoxSpedFisBlocoHFactory::CriarRegistroH030(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"VL_ICMS_OP", 'N', 16, 6}, {"VL_BC_ICMS_ST", 'N', 16, 6}, {"VL_ICMS_ST", 'N', 16, 6}, {"VL_FCP", 'N', 16, 6}};
    return CriarRegistroLayout(r, "H030", campos);
}

} // namespace kdox
