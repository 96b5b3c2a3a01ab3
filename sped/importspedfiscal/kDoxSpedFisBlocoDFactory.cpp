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

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD101(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"VL_FCP_UF_DEST", 'N', 16, 2}, {"VL_ICMS_UF_DEST", 'N', 16, 2}, {"VL_ICMS_UF_REM", 'N', 16, 2}};
    return CriarRegistroLayout(r, "D101", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD110(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"NUM_ITEM", 'N', 3}, {"COD_ITEM", 'T', 60}, {"VL_SERV", 'N', 16, 2}, {"VL_OUT", 'N', 16, 2}};
    return CriarRegistroLayout(r, "D110", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD120(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MUN_ORIG", 'N', 7}, {"COD_MUN_DEST", 'N', 7}, {"VEIC_ID", 'T', 7}, {"UF_ID", 'N', 2}};
    return CriarRegistroLayout(r, "D120", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD130(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_PART_CONSG", 'T', 60},
                                                  {"COD_PART_RED", 'T', 60},
                                                  {"IND_FRT_RED", 'T', 1},
                                                  {"COD_MUN_ORIG", 'N', 7},
                                                  {"COD_MUN_DEST", 'N', 7},
                                                  {"VEIC_ID", 'T', 7},
                                                  {"VL_LIQ_FRT", 'N', 16, 2},
                                                  {"VL_SEC_CAT", 'N', 16, 2},
                                                  {"VL_DESP", 'N', 16, 2},
                                                  {"VL_PEDG", 'N', 16, 2},
                                                  {"VL_OUT", 'N', 16, 2},
                                                  {"VL_FRT", 'N', 16, 2},
                                                  {"UF_ID", 'N', 2}};
    return CriarRegistroLayout(r, "D130", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD160(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"DESPACHO", 'T', 20},      {"CNPJ_CPF_REM", 'T', 14}, {"IE_REM", 'T', 14},     {"COD_MUN_ORI", 'N', 7},
        {"CNPJ_CPF_DEST", 'T', 14}, {"IE_DEST", 'T', 14},      {"COD_MUN_DEST", 'N', 7}};
    return CriarRegistroLayout(r, "D160", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD161(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"IND_CARGA", 'N', 1},      {"CNPJ_CPF_COL", 'T', 14}, {"IE_COL", 'T', 14},     {"COD_MUN_COL", 'N', 7},
        {"CNPJ_CPF_ENTG", 'T', 14}, {"IE_ENTG", 'T', 14},      {"COD_MUN_ENTG", 'N', 7}};
    return CriarRegistroLayout(r, "D161", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD162(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2},  {"SER", 'T', 4},          {"NUM_DOC", 'N', 9},
        {"DT_DOC", 'D', 8},   {"VL_DOC", 'N', 16, 2},   {"VL_MERC", 'N', 16, 2},
        {"QTD_VOL", 'N', 16}, {"PESO_BRT", 'N', 16, 2}, {"PESO_LIQ", 'N', 16, 2}};
    return CriarRegistroLayout(r, "D162", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD195(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_OBS", 'T', 6}, {"TXT_COMPL", 'T', 100}};
    return CriarRegistroLayout(r, "D195", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD197(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_AJ", 'T', 10},      {"DESCR_COMPL_AJ", 'T', 100}, {"COD_ITEM", 'T', 60},    {"VL_BC_ICMS", 'N', 16, 2},
        {"ALIQ_ICMS", 'N', 6, 2}, {"VL_ICMS", 'N', 16, 2},      {"VL_OUTROS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "D197", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD300(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_MOD", 'T', 2},
                                                  {"SER", 'T', 4},
                                                  {"SUB", 'T', 4},
                                                  {"NUM_DOC_INI", 'N', 6},
                                                  {"NUM_DOC_FIN", 'N', 6},
                                                  {"CST_ICMS", 'N', 3},
                                                  {"CFOP", 'N', 4},
                                                  {"ALIQ_ICMS", 'N', 6, 2},
                                                  {"DT_DOC", 'D', 8},
                                                  {"VL_OPR", 'N', 16, 2},
                                                  {"VL_DESC", 'N', 16, 2},
                                                  {"VL_SERV", 'N', 16, 2},
                                                  {"VL_SEG", 'N', 16, 2},
                                                  {"VL_OUT_DESP", 'N', 16, 2},
                                                  {"VL_BC_ICMS", 'N', 16, 2},
                                                  {"VL_ICMS", 'N', 16, 2},
                                                  {"VL_RED_BC", 'N', 16, 2},
                                                  {"COD_OBS", 'T', 6},
                                                  {"COD_CTA", 'T', 10}};
    return CriarRegistroLayout(r, "D300", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD301(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_DOC_CANC", 'N', 6}};
    return CriarRegistroLayout(r, "D301", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD310(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MUN_ORIG", 'N', 7}, {"VL_SERV", 'N', 16, 2}, {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "D310", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD350(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2}, {"ECF_MOD", 'T', 20}, {"ECF_FAB", 'T', 21}, {"ECF_CX", 'N', 3}};
    return CriarRegistroLayout(r, "D350", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD355(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_DOC", 'D', 8},     {"CRO", 'C', 3},
                                                  {"CRZ", 'C', 6},        {"NUM_COO_FIN", 'C', 9},
                                                  {"GT_FIN", 'C', 16, 2}, {"VL_BRT", 'C', 16, 2}};
    return CriarRegistroLayout(r, "D355", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD360(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"VL_PIS", 'N', 16, 2}, {"VL_COFINS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "D360", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD365(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_TOT_PAR", 'T', 7}, {"VLR_ACUM_TOT", 'C', 16, 2}, {"NR_TOT", 'C', 2}, {"DESCR_NR_TOT", 'T', 20}};
    return CriarRegistroLayout(r, "D365", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD390(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 3},        {"CFOP", 'N', 4},          {"ALIQ_ICMS", 'C', 6, 2}, {"VL_OPR", 'C', 16, 2},
        {"VL_BC_ISSQN", 'C', 16, 2}, {"ALIQ_ISSQN", 'C', 6, 2}, {"VL_ISSQN", 'C', 16, 2}, {"VL_BC_ICMS", 'C', 16, 2},
        {"VL_ICMS", 'C', 16, 2},     {"COD_OBS", 'T', 6}};
    return CriarRegistroLayout(r, "D390", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD400(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_PART", 'T', 60},   {"COD_MOD", 'T', 2},       {"COD_SIT", 'T', 2},        {"SER", 'T', 4},
        {"SUB", 'N', 3},         {"NUM_DOC", 'N', 9},       {"DT_DOC", 'D', 8},         {"VL_DOC", 'N', 16, 2},
        {"VL_DESC", 'N', 16, 2}, {"VL_SERV", 'N', 16, 2},   {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2},
        {"VL_PIS", 'N', 16, 2},  {"VL_COFINS", 'N', 16, 2}, {"COD_CTA", 'T', 10}};
    return CriarRegistroLayout(r, "D400", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD410(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2},        {"SER", 'T', 4},        {"SUB", 'N', 3},         {"NUM_DOC_INI", 'N', 6},
        {"NUM_DOC_FIM", 'N', 6},    {"DT_DOC", 'D', 8},     {"CST_ICMS", 'N', 3},    {"CFOP", 'N', 4},
        {"ALIQ_ICMS", 'N', 6, 2},   {"VL_OPR", 'N', 16, 2}, {"VL_DESC", 'N', 16, 2}, {"VL_SERV", 'N', 16, 2},
        {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "D410", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD420(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MUN_ORIG", 'N', 7}, {"VL_SERV", 'N', 16, 2}, {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "D420", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD500(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"IND_OPER", 'T', 1},    {"IND_EMIT", 'T', 1},       {"COD_PART", 'T', 60},
        {"COD_MOD", 'T', 2},     {"COD_SIT", 'N', 2},        {"SER", 'T', 4},
        {"SUB", 'N', 3},         {"NUM_DOC", 'N', 9},        {"DT_DOC", 'D', 8},
        {"DT_A_P", 'D', 8},      {"VL_DOC", 'N', 16, 2},     {"VL_DESC", 'N', 16, 2},
        {"VL_SERV", 'N', 16, 2}, {"VL_SERV_NT", 'N', 16, 2}, {"VL_TERC", 'N', 16, 2},
        {"VL_DA", 'N', 16, 2},   {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2},
        {"COD_INF", 'T', 6},     {"VL_PIS", 'N', 16, 2},     {"VL_COFINS", 'N', 16, 2},
        {"COD_CTA", 'T', 10},    {"TP_ASSINANTE", 'N', 1}};
    return CriarRegistroLayout(r, "D500", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD510(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"NUM_ITEM", 'N', 3},          {"COD_ITEM", 'T', 60},      {"COD_CLASS", 'T', 4},
        {"QTD", 'N', 16, 3},           {"UNID", 'T', 6},           {"VL_ITEM", 'N', 16, 2},
        {"VL_DESC", 'N', 16, 2},       {"CST_ICMS", 'N', 3},       {"CFOP", 'N', 4},
        {"VL_BC_ICMS", 'N', 16, 2},    {"ALIQ_ICMS", 'N', 6, 2},   {"VL_ICMS", 'N', 16, 2},
        {"VL_BC_ICMS_UF", 'N', 16, 2}, {"VL_ICMS_UF", 'N', 16, 2}, {"IND_REC", 'T', 1},
        {"COD_PART", 'T', 60},         {"VL_PIS", 'N', 16, 2},     {"VL_COFINS", 'N', 16, 2},
        {"COD_CTA", 'T', 10}};
    return CriarRegistroLayout(r, "D510", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD530(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"IND_SERV", 'T', 1},    {"DT_INI_SERV", 'D', 8},
                                                  {"DT_FIN_SERV", 'D', 8}, {"PER_FISCAL", 'P', 6},
                                                  {"COD_AREA", 'T', 10},   {"TERMINAL", 'T', 50}};
    return CriarRegistroLayout(r, "D530", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD590(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 3},       {"CFOP", 'N', 4},        {"ALIQ_ICMS", 'N', 6, 2},      {"VL_OPR", 'N', 16, 2},
        {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}, {"VL_BC_ICMS_UF", 'N', 16, 2}, {"VL_ICMS_UF", 'N', 16, 2},
        {"VL_RED_BC", 'N', 16, 2},  {"COD_OBS", 'T', 6}};
    return CriarRegistroLayout(r, "D590", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD700(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"IND_OPER", 'T', 1},        {"IND_EMIT", 'T', 1},         {"COD_PART", 'T', 2},
        {"COD_MOD", 'T', 2},         {"COD_SIT", 'N', 5},          {"SER", 'T', 4},
        {"NUM_DOC", 'N', 10},        {"DT_DOC", 'D', 8},           {"DT_E_S", 'D', 8},
        {"VL_DOC", 'N', 14, 2},      {"VL_DESC", 'N', 15, 2},      {"VL_SERV", 'N', 15, 2},
        {"VL_SERV_NT", 'N', 15, 2},  {"VL_TERC", 'N', 15, 2},      {"VL_DA", 'N', 15, 2},
        {"VL_BC_ICMS", 'N', 15, 2},  {"VL_ICMS", 'N', 15, 2},      {"COD_INF", 'N', 15, 2},
        {"VL_PIS", 'N', 15, 2},      {"VL_COFINS", 'N', 15, 2},    {"CHV_DOCe", 'T', 44},
        {"FIN_DOCe", 'T', 1},        {"TIP_FAT", 'T', 1},          {"COD_MOD_DOC_REF", 'N', 15, 2},
        {"CHV_DOCe_REF", 'T', 44},   {"HASH_DOC_REF", 'N', 15, 2}, {"SER_DOC_REF", 'N', 15, 2},
        {"NUM_DOC_REF", 'N', 15, 2}, {"MES_DOC_REF", 'N', 15, 2},  {"COD_MUN_DEST", 'N', 5},
        {"DED", 'N', 14, 2}};
    return CriarRegistroLayout(r, "D700", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD730(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 5},       {"CFOP", 'N', 10},       {"ALIQ_ICMS", 'N', 5, 2}, {"VL_OPR", 'N', 14, 2},
        {"VL_BC_ICMS", 'N', 14, 2}, {"VL_ICMS", 'N', 14, 2}, {"VL_RED_BC", 'N', 14, 2}};
    return CriarRegistroLayout(r, "D730", campos);
}

ks::TRecord& TkDoxSpedFisBlocoDFactory::CriarRegistroD731(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"VL_FCP_OP", 'N', 14, 2}};
    return CriarRegistroLayout(r, "D731", campos);
}

} // namespace kdox
