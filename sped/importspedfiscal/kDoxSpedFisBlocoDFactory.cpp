#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"

#include "sped/importspedfiscal/kDoxSpedFisLayout.h"

namespace kdox {

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD100(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"IND_OPER", 'T', 1},     {"IND_EMIT", 'T', 1},     {"COD_PART", 'T', 60},
        {"COD_MOD", 'T', 2},      {"COD_SIT", 'N', 2},      {"SER", 'T', 4},
        {"SUB", 'T', 3},          {"NUM_DOC", 'N', 9},      {"CHV_CTE", 'T', 44},
        {"DT_DOC", 'D', 8},       {"DT_A_P", 'D', 8},       {"TP_CTE", 'N', 1},
        {"CHV_CTE_REF", 'T', 44}, {"VL_DOC", 'N', 16, 2},   {"VL_DESC", 'N', 16, 2},
        {"IND_FRT", 'T', 1},      {"VL_SERV", 'N', 16, 2},  {"VL_BC_ICMS", 'N', 16, 2},
        {"VL_ICMS", 'N', 16, 2},  {"VL_NT", 'N', 16, 2},    {"COD_INF", 'T', 6},
        {"COD_CTA", 'T', 10},     {"COD_MUN_ORIG", 'N', 7}, {"COD_MUN_DEST", 'N', 7}};
    return CriarRegistroLayout(r, "D100", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD190(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 3},      {"CFOP", 'N', 4},           {"ALIQ_ICMS", 'N', 6, 2},
        {"VL_OPR", 'N', 16, 2},    {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2},
        {"VL_RED_BC", 'N', 16, 2}, {"COD_OBS", 'T', 6},        {"CFOP7DIG", 'N', 7}};
    return CriarRegistroLayout(r, "D190", campos);
}

} // namespace kdox
