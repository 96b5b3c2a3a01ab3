#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

#include <algorithm>

#include "shell/core/Errors.h"
#include "shell/files/TRecord.h"
#include "sped/importspedfiscal/kDoxSpedFisLayout.h"

namespace kdox {

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC100(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"IND_OPER", 'T', 1},       {"IND_EMIT", 'T', 1},
                                                  {"COD_PART", 'T', 60},      {"COD_MOD", 'T', 2},
                                                  {"COD_SIT", 'N', 2},        {"SER", 'T', 3},
                                                  {"NUM_DOC", 'N', 9},        {"CHV_NFE", 'T', 44},
                                                  {"DT_DOC", 'D', 8},         {"DT_E_S", 'D', 8},
                                                  {"VL_DOC", 'N', 16, 2},     {"IND_PGTO", 'T', 1},
                                                  {"VL_DESC", 'N', 16, 2},    {"VL_ABAT_NT", 'N', 16, 2},
                                                  {"VL_MERC", 'N', 16, 2},    {"IND_FRT", 'T', 1},
                                                  {"VL_FRT", 'N', 16, 2},     {"VL_SEG", 'N', 16, 2},
                                                  {"VL_OUT_DA", 'N', 16, 2},  {"VL_BC_ICMS", 'N', 16, 2},
                                                  {"VL_ICMS", 'N', 16, 2},    {"VL_BC_ICMS_ST", 'N', 16, 2},
                                                  {"VL_ICMS_ST", 'N', 16, 2}, {"VL_IPI", 'N', 16, 2},
                                                  {"VL_PIS", 'N', 16, 2},     {"VL_COFINS", 'N', 16, 2},
                                                  {"VL_PIS_ST", 'N', 16, 2},  {"VL_COFINS_ST", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C100", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC170(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_ITEM", 'N', 3},
                                                  {"COD_ITEM", 'T', 60},
                                                  {"DESCR_COMPL", 'T', 120},
                                                  {"QTD", 'N', 16, 5},
                                                  {"UNID", 'T', 6},
                                                  {"VL_ITEM", 'N', 16, 2},
                                                  {"VL_DESC", 'N', 16, 2},
                                                  {"IND_MOV", 'T', 1},
                                                  {"CST_ICMS", 'T', 3},
                                                  {"CFOP", 'N', 4},
                                                  {"COD_NAT", 'T', 10},
                                                  {"VL_BC_ICMS", 'N', 16, 2},
                                                  {"ALIQ_ICMS", 'N', 6, 2},
                                                  {"VL_ICMS", 'N', 16, 2},
                                                  {"VL_BC_ICMS_ST", 'N', 16, 2},
                                                  {"ALIQ_ST", 'N', 16, 2},
                                                  {"VL_ICMS_ST", 'N', 16, 2},
                                                  {"IND_APUR", 'T', 1},
                                                  {"CST_IPI", 'T', 2},
                                                  {"COD_ENQ", 'T', 3},
                                                  {"VL_BC_IPI", 'N', 16, 2},
                                                  {"ALIQ_IPI", 'N', 6, 2},
                                                  {"VL_IPI", 'N', 16, 2},
                                                  {"CST_PIS", 'N', 2},
                                                  {"VL_BC_PIS", 'N', 16, 2},
                                                  {"ALIQ_PIS_PERCENT", 'N', 8, 4},
                                                  {"QUANT_BC_PIS", 'N', 16, 3},
                                                  {"ALIQ_PIS_REAIS", 'N', 16, 4},
                                                  {"VL_PIS", 'N', 16, 2},
                                                  {"CST_COFINS", 'N', 2},
                                                  {"VL_BC_COFINS", 'N', 16, 2},
                                                  {"ALIQ_COFINS_PERCENT", 'N', 8, 4},
                                                  {"QUANT_BC_COFINS", 'N', 16, 3},
                                                  {"ALIQ_COFINS_REAIS", 'N', 16, 4},
                                                  {"VL_COFINS", 'N', 16, 2},
                                                  {"COD_CTA", 'T', 20},
                                                  {"VL_ABAT_NT", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C170", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC190(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'T', 3},          {"CFOP", 'N', 4},           {"ALIQ_ICMS", 'N', 6, 2},
        {"VL_OPR", 'N', 16, 2},        {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2},
        {"VL_BC_ICMS_ST", 'N', 16, 2}, {"VL_ICMS_ST", 'N', 16, 2}, {"VL_RED_BC", 'N', 16, 2},
        {"VL_IPI", 'N', 16, 2},        {"COD_OBS", 'T', 6}};
    return CriarRegistroLayout(r, "C190", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC191(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"VL_FCP_OP", 'N', 16, 2}, {"VL_FCP_ST", 'N', 16, 2}, {"VL_FCP_RET", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C191", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC195(ks::TRecords& r) {
    // The observation's text is free: it keeps what the books' column (300) can hold.
    static const std::vector<TCampoLayout> campos{{"COD_OBS", 'T', 6}, {"TXT_COMPL", 'T', 300}};
    return CriarRegistroLayout(r, "C195", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC197(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_AJ", 'T', 10},      {"DESCR_COMPL_AJ", 'T', 150}, {"COD_ITEM", 'T', 60},    {"VL_BC_ICMS", 'N', 16, 2},
        {"ALIQ_ICMS", 'N', 6, 2}, {"VL_ICMS", 'N', 16, 2},      {"VL_OUTROS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C197", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC101(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"VL_FCP_UF_DEST", 'N', 16, 2}, {"VL_ICMS_UF_DEST", 'N', 16, 2}, {"VL_ICMS_UF_REM", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C101", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC105(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"OPER", 'N', 1}, {"UF", 'T', 2}};
    return CriarRegistroLayout(r, "C105", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC120(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_DOC_IMP", 'T', 1},
                                                  {"NUM_DOC_IMP", 'T', 10},
                                                  {"PIS_IMP", 'N', 16, 2},
                                                  {"COFINS_IMP", 'N', 16, 2},
                                                  {"NUM_ACDRAW", 'T', 20}};
    return CriarRegistroLayout(r, "C120", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC160(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_PART", 'T', 60},    {"VEIC_ID", 'T', 7},
                                                  {"QTD_VOL", 'N', 16, 2},  {"PESO_BRT", 'N', 16, 2},
                                                  {"PESO_LIQ", 'N', 16, 2}, {"UF_ID", 'T', 2}};
    return CriarRegistroLayout(r, "C160", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC165(ks::TRecords& r) {
    // HORA, NR_PASSE and CPF are read as text: as numbers they would lose their leading zeros.
    static const std::vector<TCampoLayout> campos{
        {"COD_PART", 'T', 60},    {"VEIC_ID", 'T', 7},    {"COD_AUT", 'T', 10},    {"NR_PASSE", 'T', 10},
        {"HORA", 'T', 6},         {"TEMPER", 'N', 16, 1}, {"QTD_VOL", 'N', 16, 2}, {"PESO_BRT", 'N', 16, 2},
        {"PESO_LIQ", 'N', 16, 2}, {"NOM_MOT", 'T', 60},   {"CPF", 'T', 11},        {"UF_ID", 'T', 2}};
    return CriarRegistroLayout(r, "C165", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC110(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_INF", 'T', 6}, {"TXT_COMPL", 'T', 300}};
    return CriarRegistroLayout(r, "C110", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC111(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_PROC", 'T', 15}, {"IND_PROC", 'T', 1}};
    return CriarRegistroLayout(r, "C111", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC112(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_DA", 'T', 1},    {"UF", 'T', 2},        {"NUM_DA", 'T', 128},
                                                  {"COD_AUT", 'T', 128}, {"VL_DA", 'N', 16, 2}, {"DT_VCTO", 'D', 8},
                                                  {"DT_PGTO", 'D', 8}};
    return CriarRegistroLayout(r, "C112", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC115(ks::TRecords& r) {
    // The CPFs are read as text: as numbers they would lose their leading zeros.
    static const std::vector<TCampoLayout> campos{
        {"IND_CARGA", 'N', 1}, {"CNPJ_COL", 'T', 14},   {"IE_COL", 'T', 14},
        {"CPF_COL", 'T', 11},  {"COD_MUN_COL", 'N', 7}, {"CNPJ_ENTG", 'T', 14},
        {"IE_ENTG", 'T', 14},  {"CPF_ENTG", 'T', 11},   {"COD_MUN_ENTG", 'N', 7}};
    return CriarRegistroLayout(r, "C115", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC171(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_TANQUE", 'T', 3}, {"QTD", 'N', 16, 3}};
    return CriarRegistroLayout(r, "C171", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC173(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"LOTE_MED", 'T', 100}, {"QTD_ITEM", 'N', 16, 3}, {"DT_FAB", 'D', 8},        {"DT_VAL", 'D', 8},
        {"IND_MED", 'T', 1},    {"TP_PROD", 'T', 1},      {"VL_TAB_MAX", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C173", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC174(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"IND_ARM", 'T', 1}, {"NUM_ARM", 'T', 10}, {"DESCR_COMPL", 'T', 30}};
    return CriarRegistroLayout(r, "C174", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC175(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"IND_VEIC_OPER", 'T', 1}, {"CNPJ", 'T', 14}, {"UF", 'T', 2}, {"CHASSI_VEIC", 'T', 17}};
    return CriarRegistroLayout(r, "C175", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC179(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"BC_ST_ORIG_DEST", 'N', 16, 2},
                                                  {"ICMS_ST_REP", 'N', 16, 2},
                                                  {"ICMS_ST_COMPL", 'N', 16, 2},
                                                  {"BC_RET", 'N', 16, 2},
                                                  {"ICMS_RET", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C179", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC177(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_SELO_IPI", 'T', 6}, {"QT_SELO_IPI", 'N', 12}};
    return CriarRegistroLayout(r, "C177", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC178(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CL_ENQ", 'T', 5}, {"VL_UNID", 'N', 16, 2}, {"QUANT_PAD", 'N', 16, 3}};
    return CriarRegistroLayout(r, "C178", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC172(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"VL_BC_ISSQN", 'N', 16, 2}, {"ALIQ_ISSQN", 'N', 6, 2}, {"VL_ISSQN", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C172", campos);
}

// ---- the last entry of an item whose ST is reimbursed ----

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC176(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_MOD_ULT_E", 'T', 2},
                                                  {"NUM_DOC_ULT_E", 'N', 9},
                                                  {"SER_ULT_E", 'T', 2},
                                                  {"DT_ULT_E", 'D', 8},
                                                  {"COD_PART_ULT_E", 'T', 60},
                                                  {"QUANT_ULT_E", 'N', 16, 3},
                                                  {"VL_UNIT_ULT_E", 'N', 16, 3},
                                                  {"VL_UNIT_BC_ST", 'N', 16, 3},
                                                  {"CHAVE_NFE_ULT_E", 'T', 44},
                                                  {"NUM_ITEM_ULT_E", 'N', 3},
                                                  {"VL_UNIT_BC_ICMS_ULT_E", 'N', 16, 2},
                                                  {"ALIQ_ICMS_ULT_E", 'N', 16, 2},
                                                  {"VL_UNIT_LIMITE_BC_ICMS_ULT_E", 'N', 16, 2},
                                                  {"VL_UNIT_ICMS_ULT_E", 'N', 16, 3},
                                                  {"ALIQ_ST_ULT_E", 'N', 16, 2},
                                                  {"VL_UNIT_RES", 'N', 16, 3},
                                                  {"COD_RESP_RET", 'N', 1},
                                                  {"COD_MOT_RES", 'N', 1},
                                                  {"CHAVE_NFE_RET", 'T', 44},
                                                  {"COD_PART_NFE_RET", 'T', 60},
                                                  {"SER_NFE_RET", 'T', 3},
                                                  {"NUM_NFE_RET", 'N', 9},
                                                  {"ITEM_NFE_RET", 'N', 3},
                                                  {"COD_DA", 'N', 1},
                                                  {"NUM_DA", 'N', 9},
                                                  {"VL_UNIT_RES_FCP_ST", 'N', 16, 3}};
    return CriarRegistroLayout(r, "C176", campos);
}

// ---- documents, coupons and CF-e referred to by a document's complementary information ----

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC113(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"IND_OPER", 'T', 1}, {"IND_EMIT", 'T', 1}, {"COD_PART", 'T', 60},
                                                  {"COD_MOD", 'T', 2},  {"SER", 'T', 4},      {"SUB", 'N', 3},
                                                  {"NUM_DOC", 'N', 9},  {"DT_DOC", 'D', 8},   {"CHV_DOCe", 'T', 44}};
    return CriarRegistroLayout(r, "C113", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC114(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2}, {"ECF_FAB", 'T', 20}, {"ECF_CX", 'N', 3}, {"NUM_DOC", 'N', 6}, {"DT_DOC", 'D', 8}};
    return CriarRegistroLayout(r, "C114", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC116(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2}, {"NR_SAT", 'T', 9}, {"CHV_CFE", 'T', 44}, {"NUM_CFE", 'N', 6}, {"DT_DOC", 'D', 8}};
    return CriarRegistroLayout(r, "C116", campos);
}

// ---- consumer notes (C300 family) ----

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC300(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2},       {"SER", 'T', 4},     {"SUB", 'T', 3},        {"NUM_DOC_INI", 'N', 6},
        {"NUM_DOC_FIN", 'N', 6},   {"DT_DOC", 'D', 8},  {"VL_DOC", 'N', 16, 2}, {"VL_PIS", 'N', 16, 2},
        {"VL_COFINS", 'N', 16, 2}, {"COD_CTA", 'T', 10}};
    return CriarRegistroLayout(r, "C300", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC310(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_DOC_CANC", 'N', 10}};
    return CriarRegistroLayout(r, "C310", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC320(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 3},       {"CFOP", 'N', 4},        {"ALIQ_ICMS", 'N', 6, 2},  {"VL_OPR", 'N', 16, 2},
        {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}, {"VL_RED_BC", 'N', 16, 2}, {"COD_OBS", 'T', 6}};
    return CriarRegistroLayout(r, "C320", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC321(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_ITEM", 'T', 60},   {"QTD", 'N', 16, 3},     {"UNID", 'T', 6},
        {"VL_ITEM", 'N', 16, 2}, {"VL_DESC", 'N', 16, 2}, {"VL_BC_ICMS", 'N', 16, 2},
        {"VL_ICMS", 'N', 16, 2}, {"VL_PIS", 'N', 16, 2},  {"VL_COFINS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C321", campos);
}

// ---- consumer notes one by one (C350 family) ----

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC350(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"SER", 'T', 3},        {"SUB_SER", 'T', 3},       {"NUM_DOC", 'N', 6},    {"DT_DOC", 'D', 8},
        {"CNPJ_CPF", 'T', 14},  {"VL_MERC", 'C', 15, 2},   {"VL_DOC", 'C', 15, 2}, {"VL_DESC", 'C', 15, 2},
        {"VL_PIS", 'C', 15, 2}, {"VL_COFINS", 'C', 15, 2}, {"COD_CTA", 'T', 20}};
    return CriarRegistroLayout(r, "C350", campos, true);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC370(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_ITEM", 'N', 3},    {"COD_ITEM", 'T', 60},
                                                  {"QTD", 'C', 15, 3},     {"UNID", 'T', 6},
                                                  {"VL_ITEM", 'C', 15, 2}, {"VL_DESC", 'C', 15, 2}};
    return CriarRegistroLayout(r, "C370", campos, true);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC390(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 3},       {"CFOP", 'N', 4},        {"ALIQ_ICMS", 'C', 6, 2},  {"VL_OPR", 'C', 15, 2},
        {"VL_BC_ICMS", 'C', 15, 2}, {"VL_ICMS", 'C', 15, 2}, {"VL_RED_BC", 'C', 15, 2}, {"COD_OBS", 'T', 6}};
    return CriarRegistroLayout(r, "C390", campos, true);
}

// ---- utility documents (C500 family) ----

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC500(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"IND_OPER", 'T', 1},
                                                  {"IND_EMIT", 'T', 1},
                                                  {"COD_PART", 'T', 60},
                                                  {"COD_MOD", 'T', 2},
                                                  {"COD_SIT", 'N', 2},
                                                  {"SER", 'T', 4},
                                                  {"SUB", 'N', 3},
                                                  {"COD_CONS", 'T', 2},
                                                  {"NUM_DOC", 'N', 9},
                                                  {"DT_DOC", 'D', 8},
                                                  {"DT_E_S", 'D', 8},
                                                  {"VL_DOC", 'N', 16, 2},
                                                  {"VL_DESC", 'N', 16, 2},
                                                  {"VL_FORN", 'N', 16, 2},
                                                  {"VL_SERV_NT", 'N', 16, 2},
                                                  {"VL_TERC", 'N', 16, 2},
                                                  {"VL_DA", 'N', 16, 2},
                                                  {"VL_BC_ICMS", 'N', 16, 2},
                                                  {"VL_ICMS", 'N', 16, 2},
                                                  {"VL_BC_ICMS_ST", 'N', 16, 2},
                                                  {"VL_ICMS_ST", 'N', 16, 2},
                                                  {"COD_INF", 'T', 6},
                                                  {"VL_PIS", 'N', 16, 2},
                                                  {"VL_COFINS", 'N', 16, 2},
                                                  {"TP_LIGACAO", 'N', 1},
                                                  {"COD_GRUPO_TENSAO", 'T', 2},
                                                  {"CHV_DOCe", 'T', 44},
                                                  {"FIN_DOCe", 'N', 1},
                                                  {"CHV_DOCe_REF", 'T', 44},
                                                  {"IND_DEST", 'N', 1},
                                                  {"COD_MUN_DEST", 'T', 7},
                                                  {"COD_CTA", 'T', 20},
                                                  {"COD_MOD_DOC_REF", 'T', 2},
                                                  {"HASH_DOC_REF", 'T', 32},
                                                  {"SER_DOC_REF", 'T', 4},
                                                  {"NUM_DOC_REF", 'N', 9},
                                                  {"MES_DOC_REF", 'P', 6},
                                                  {"ENER_INJET", 'N', 16, 2},
                                                  {"OUTRAS_DED", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C500", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC590(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 3},       {"CFOP", 'N', 4},        {"ALIQ_ICMS", 'N', 6, 2},      {"VL_OPR", 'N', 16, 2},
        {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}, {"VL_BC_ICMS_ST", 'N', 16, 2}, {"VL_ICMS_ST", 'N', 16, 2},
        {"VL_RED_BC", 'N', 16, 2},  {"COD_OBS", 'T', 6}};
    return CriarRegistroLayout(r, "C590", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC591(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"VL_FCP_OP", 'N', 16, 2}, {"VL_FCP_ST", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C591", campos);
}

// ---- utility consolidations (C600 family) ----

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC600(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_MOD", 'T', 2},
                                                  {"COD_MUN", 'N', 7},
                                                  {"SER", 'T', 4},
                                                  {"SUB", 'N', 3},
                                                  {"COD_CONS", 'T', 2},
                                                  {"QTD_CONS", 'N', 10},
                                                  {"QTD_CANC", 'N', 10},
                                                  {"DT_DOC", 'D', 8},
                                                  {"VL_DOC", 'N', 16, 2},
                                                  {"VL_DESC", 'N', 16, 2},
                                                  {"CONS", 'N', 16, 2},
                                                  {"VL_FORN", 'N', 16, 2},
                                                  {"VL_SERV_NT", 'N', 16, 2},
                                                  {"VL_TERC", 'N', 16, 2},
                                                  {"VL_DA", 'N', 16, 2},
                                                  {"VL_BC_ICMS", 'N', 16, 2},
                                                  {"VL_ICMS", 'N', 16, 2},
                                                  {"VL_BC_ICMS_ST", 'N', 16, 2},
                                                  {"VL_ICMS_ST", 'N', 16, 2},
                                                  {"VL_PIS", 'N', 16, 2},
                                                  {"VL_COFINS", 'N', 16, 2},
                                                  {"DOC_INICIAL", 'N', 16},
                                                  {"DOC_FINAL", 'N', 16}};
    return CriarRegistroLayout(r, "C600", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC601(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_DOC_CANC", 'N', 9}};
    return CriarRegistroLayout(r, "C601", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC610(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_CLASS", 'N', 4},
                                                  {"COD_ITEM", 'T', 60},
                                                  {"QTD", 'N', 16, 3},
                                                  {"UNID", 'T', 6},
                                                  {"VL_ITEM", 'N', 16, 2},
                                                  {"VL_DESC", 'N', 16, 2},
                                                  {"CST_ICMS", 'N', 3},
                                                  {"CFOP", 'N', 4},
                                                  {"ALIQ_ICMS", 'N', 6, 2},
                                                  {"VL_BC_ICMS", 'N', 16, 2},
                                                  {"VL_ICMS", 'N', 16, 2},
                                                  {"VL_BC_ICMS_ST", 'N', 16, 2},
                                                  {"VL_ICMS_ST", 'N', 16, 2},
                                                  {"VL_PIS", 'N', 16, 2},
                                                  {"VL_COFINS", 'N', 16, 2},
                                                  {"COD_CTA", 'T', 20},
                                                  {"VL_REC_PIS_COFINS", 'N', 16, 2},
                                                  {"VL_BC_PIS_COFINS", 'N', 16, 2},
                                                  {"CST_PIS", 'N', 2},
                                                  {"ALIQ_PIS", 'N', 8, 4},
                                                  {"CST_COFINS", 'N', 2},
                                                  {"ALIQ_COFINS", 'N', 8, 4}};
    return CriarRegistroLayout(r, "C610", campos);
}

// ---- CF-e SAT ----

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC800(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2},       {"COD_SIT", 'N', 2},     {"NUM_CFE", 'N', 6},       {"DT_DOC", 'D', 8},
        {"VL_CFE", 'N', 16, 2},    {"VL_PIS", 'N', 16, 2},  {"VL_COFINS", 'N', 16, 2}, {"CNPJ_CPF", 'T', 14},
        {"NR_SAT", 'T', 9},        {"CHV_CFE", 'T', 44},    {"VL_DESC", 'N', 16, 2},   {"VL_MERC", 'N', 16, 2},
        {"VL_OUT_DA", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}, {"VL_PIS_ST", 'N', 16, 2}, {"VL_COFINS_ST", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C800", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC850(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'N', 3},       {"CFOP", 'N', 4},        {"ALIQ_ICMS", 'N', 6, 2}, {"VL_OPR", 'N', 16, 2},
        {"VL_BC_ICMS", 'N', 16, 2}, {"VL_ICMS", 'N', 16, 2}, {"COD_OBS", 'T', 6}};
    return CriarRegistroLayout(r, "C850", campos);
}

// ---- fiscal printers (C400 family) ----

namespace {

bool Selecionado(const std::vector<std::string>& registros, const char* reg) {
    return registros.empty() || std::find(registros.begin(), registros.end(), reg) != registros.end();
}

} // namespace

void TkDoxSpedFisBlocoCFactory::CriarRegistrosC400(ks::TRecords& r, const std::vector<std::string>& registros) {
    try {
        const std::vector<std::string> copia = registros;
        CriarRegistroC400(r, copia);
    } catch (const std::exception& e) {
        throw ks::Exception(std::string("Erro ao criar registros bloco C: ") + e.what());
    }
}

void TkDoxSpedFisBlocoCFactory::CriarRegistroC400(ks::TRecords& r, const std::vector<std::string>& registros) {
    if (!Selecionado(registros, "C400"))
        return;
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2}, {"ECF_MOD", 'T', 20}, {"ECF_FAB", 'T', 20}, {"ECF_CX", 'N', 3}};
    CriarRegistroC405(CriarRegistroLayout(r, "C400", campos).GetRecords(), registros);
}

void TkDoxSpedFisBlocoCFactory::CriarRegistroC405(ks::TRecords& r, const std::vector<std::string>& registros) {
    if (!Selecionado(registros, "C405"))
        return;
    static const std::vector<TCampoLayout> campos{{"DT_DOC", 'D', 8},     {"CRO", 'C', 3},
                                                  {"CRZ", 'C', 6},        {"NUM_COO_FIN", 'C', 6},
                                                  {"GT_FIN", 'C', 16, 2}, {"VL_BRT", 'C', 16, 2}};
    ks::TRecords& filhos = CriarRegistroLayout(r, "C405", campos).GetRecords();
    CriarRegistroC420(filhos, registros);
    CriarRegistroC460(filhos, registros);
    CriarRegistroC490(filhos, registros);
}

void TkDoxSpedFisBlocoCFactory::CriarRegistroC420(ks::TRecords& r, const std::vector<std::string>& registros) {
    if (!Selecionado(registros, "C420"))
        return;
    static const std::vector<TCampoLayout> campos{
        {"COD_TOT_PAR", 'T', 7}, {"VLR_ACUM_TOT", 'C', 16, 2}, {"NR_TOT", 'C', 2}, {"DESCR_NR_TOT", 'T', 20}};
    CriarRegistroLayout(r, "C420", campos);
}

void TkDoxSpedFisBlocoCFactory::CriarRegistroC460(ks::TRecords& r, const std::vector<std::string>& registros) {
    if (!Selecionado(registros, "C460"))
        return;
    static const std::vector<TCampoLayout> campos{
        {"COD_MOD", 'T', 2},       {"COD_SIT", 'C', 2},    {"NUM_DOC", 'C', 6},
        {"DT_DOC", 'D', 8},        {"VL_DOC", 'C', 16, 2}, {"VL_PIS", 'C', 16, 2},
        {"VL_COFINS", 'C', 16, 2}, {"CPF_CNPJ", 'T', 14},  {"NOM_ADQ", 'T', 60}};
    CriarRegistroC470(CriarRegistroLayout(r, "C460", campos).GetRecords(), registros);
}

void TkDoxSpedFisBlocoCFactory::CriarRegistroC470(ks::TRecords& r, const std::vector<std::string>& registros) {
    if (!Selecionado(registros, "C470"))
        return;
    static const std::vector<TCampoLayout> campos{
        {"COD_ITEM", 'T', 60},   {"QTD", 'C', 16, 3},      {"QTD_CANC", 'C', 16, 3}, {"UNID", 'T', 6},
        {"VL_ITEM", 'C', 16, 2}, {"CST_ICMS", 'C', 3},     {"CFOP", 'C', 4},         {"ALIQ_ICMS", 'C', 6, 2},
        {"VL_PIS", 'C', 16, 2},  {"VL_COFINS", 'C', 16, 2}};
    CriarRegistroLayout(r, "C470", campos);
}

void TkDoxSpedFisBlocoCFactory::CriarRegistroC490(ks::TRecords& r, const std::vector<std::string>& registros) {
    if (!Selecionado(registros, "C490"))
        return;
    static const std::vector<TCampoLayout> campos{
        {"CST_ICMS", 'C', 3},       {"CFOP", 'C', 4},        {"ALIQ_ICMS", 'C', 6, 2}, {"VL_OPR", 'C', 16, 2},
        {"VL_BC_ICMS", 'C', 16, 2}, {"VL_ICMS", 'C', 16, 2}, {"COD_OBS", 'T', 6}};
    CriarRegistroLayout(r, "C490", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC130(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"VL_SERV_NT", 'N', 16, 2}, {"VL_BC_ISSQN", 'N', 16, 2}, {"VL_ISSQN", 'N', 16, 2}, {"VL_BC_IRRF", 'N', 16, 2},
        {"VL_IRRF", 'N', 16, 2},    {"VL_BC_PREV", 'N', 16, 2},  {"VL_PREV", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C130", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC140(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"IND_EMIT", 'T', 1},  {"IND_TIT", 'T', 2},  {"DESC_TIT", 'T', 100},
                                                  {"NUM_TIT", 'T', 100}, {"QTD_PARC", 'N', 2}, {"VL_TIT", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C140", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC141(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_PARC", 'N', 2}, {"DT_VCTO", 'D', 8}, {"VL_PARC", 'N', 16, 2}};
    return CriarRegistroLayout(r, "C141", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC180(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_RESP_RET", 'N', 1},
                                                  {"QUANT_CONV", 'N', 12, 6},
                                                  {"UNID", 'T', 6},
                                                  {"VL_UNIT_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_OP_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_BC_ICMS_ST_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_ST_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_FCP_ST_CONV", 'N', 12, 6},
                                                  {"COD_DA", 'T', 1},
                                                  {"NUM_DA", 'T', 100}};
    return CriarRegistroLayout(r, "C180", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC181(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_MOT_REST_COMPL", 'T', 5},
                                                  {"QUANT_CONV", 'N', 12, 6},
                                                  {"UNID", 'T', 6},
                                                  {"COD_MOD_SAIDA", 'T', 2},
                                                  {"SERIE_SAIDA", 'T', 3},
                                                  {"ECF_FAB_SAIDA", 'T', 21},
                                                  {"NUM_DOC_SAIDA", 'N', 9},
                                                  {"CHV_DFE_SAIDA", 'T', 44},
                                                  {"DT_DOC_SAIDA", 'D', 8},
                                                  {"NUM_ITEM_SAIDA", 'N', 3},
                                                  {"VL_UNIT_CONV_SAIDA", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_OP_ESTOQUE_CONV_SAIDA", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_ST_ESTOQUE_CONV_SAIDA", 'N', 12, 6},
                                                  {"VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_OP_CONV_SAIDA", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_ST_CONV_REST", 'N', 12, 6},
                                                  {"VL_UNIT_FCP_ST_CONV_REST", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_ST_CONV_COMPL", 'N', 12, 6},
                                                  {"VL_UNIT_FCP_ST_CONV_COMPL", 'N', 12, 6}};
    return CriarRegistroLayout(r, "C181", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC185(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_ITEM", 'N', 3},
                                                  {"COD_ITEM", 'T', 60},
                                                  {"CST_ICMS", 'N', 3},
                                                  {"CFOP", 'N', 4},
                                                  {"COD_MOT_REST_COMPL", 'T', 5},
                                                  {"QUANT_CONV", 'N', 12, 6},
                                                  {"UNID", 'T', 6},
                                                  {"VL_UNIT_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_NA_OPERACAO_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_OP_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_OP_ESTOQUE_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_ST_ESTOQUE_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_ST_CONV_REST", 'N', 12, 6},
                                                  {"VL_UNIT_FCP_ST_CONV_REST", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_ST_CONV_COMPL", 'N', 12, 6},
                                                  {"VL_UNIT_FCP_ST_CONV_COMPL", 'N', 12, 6}};
    return CriarRegistroLayout(r, "C185", campos);
}

ks::TRecord& TkDoxSpedFisBlocoCFactory::CriarRegistroC186(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_ITEM", 'N', 3},
                                                  {"COD_ITEM", 'T', 60},
                                                  {"CST_ICMS", 'N', 3},
                                                  {"CFOP", 'N', 4},
                                                  {"COD_MOT_REST_COMPL", 'T', 5},
                                                  {"QUANT_CONV", 'N', 12, 6},
                                                  {"UNID", 'T', 6},
                                                  {"COD_MOD_ENTRADA", 'T', 2},
                                                  {"SERIE_ENTRADA", 'T', 3},
                                                  {"NUM_DOC_ENTRADA", 'N', 9},
                                                  {"CHV_DFE_ENTRADA", 'T', 44},
                                                  {"DT_DOC_ENTRADA", 'D', 8},
                                                  {"NUM_ITEM_ENTRADA", 'N', 3},
                                                  {"VL_UNIT_CONV_ENTRADA", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_OP_CONV_ENTRADA", 'N', 12, 6},
                                                  {"VL_UNIT_BC_ICMS_ST_CONV_ENTRADA", 'N', 12, 6},
                                                  {"VL_UNIT_ICMS_ST_CONV_ENTRADA", 'N', 12, 6},
                                                  {"VL_UNIT_FCP_ST_CONV_ENTRADA", 'N', 12, 6}};
    return CriarRegistroLayout(r, "C186", campos);
}

} // namespace kdox
