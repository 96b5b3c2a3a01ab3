#pragma once
// The register datasets of the document complements of block C (C101, C105, C110 to C116, C120 to C165), fields
// in line order, read by the module's register table. Every one starts with the C100's key (CHAVELCTOFIS and
// IND_OPER, never written); the children of C110 also keep the C110's code and text (never written), under which
// the writer nests them.
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"

namespace kdox {

inline constexpr TCampoRegistro kC101[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"VL_FCP_UF_DEST", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS_UF_DEST", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS_UF_REM", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC105[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"OPER", ks::TFieldType::ftInteger},
    {"UF", ks::TFieldType::ftString, 2},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC110[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"COD_INF", ks::TFieldType::ftString, 10},
    {"TXT_COMPL", ks::TFieldType::ftString, 300},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC111[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"COD_INF", ks::TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"TXT_COMPL", ks::TFieldType::ftString, 300, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"NUM_PROC", ks::TFieldType::ftString, 15},
    {"IND_PROC", ks::TFieldType::ftString, 1},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC112[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"COD_INF", ks::TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"TXT_COMPL", ks::TFieldType::ftString, 300, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"COD_DA", ks::TFieldType::ftString, 1},
    {"UF", ks::TFieldType::ftString, 2},
    {"NUM_DA", ks::TFieldType::ftString, 128},
    {"COD_AUT", ks::TFieldType::ftString, 128},
    {"VL_DA", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"DT_VCTO", ks::TFieldType::ftDate},
    {"DT_PGTO", ks::TFieldType::ftDate},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// INDOPER is the direction of the referred document (IND_OPER is the referring C100's).
inline constexpr TCampoRegistro kC113[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"COD_INF", ks::TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"TXT_COMPL", ks::TFieldType::ftString, 300, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"INDOPER", ks::TFieldType::ftInteger},
    {"IND_EMIT", ks::TFieldType::ftString, 1},
    {"COD_PART", ks::TFieldType::ftString, 60},
    {"COD_MOD", ks::TFieldType::ftString, 2},
    {"SER", ks::TFieldType::ftString, 5},
    {"SUB", ks::TFieldType::ftString, 5},
    {"NUM_DOC", ks::TFieldType::ftString, 9},
    {"DT_DOC", ks::TFieldType::ftDate},
    {"CHV_DOCe", ks::TFieldType::ftString, 44},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC114[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"COD_INF", ks::TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"TXT_COMPL", ks::TFieldType::ftString, 300, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"COD_MOD", ks::TFieldType::ftString, 2},
    {"ECF_FAB", ks::TFieldType::ftString, 21},
    {"ECF_CX", ks::TFieldType::ftSmallint},
    {"NUM_DOC", ks::TFieldType::ftString, 9},
    {"DT_DOC", ks::TFieldType::ftDate},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC115[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"COD_INF", ks::TFieldType::ftString, 6, 0, 0, kTagNaoGravar},
    {"TXT_COMPL", ks::TFieldType::ftString, 300, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"IND_CARGA", ks::TFieldType::ftInteger},
    {"CNPJ_COL", ks::TFieldType::ftString, 18},
    {"IE_COL", ks::TFieldType::ftString, 25},
    {"CPF_COL", ks::TFieldType::ftString, 18},
    {"COD_MUN_COL", ks::TFieldType::ftInteger},
    {"CNPJ_ENTG", ks::TFieldType::ftString, 18},
    {"IE_ENTG", ks::TFieldType::ftString, 25},
    {"CPF_ENTG", ks::TFieldType::ftString, 18},
    {"COD_MUN_ENTG", ks::TFieldType::ftInteger},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC116[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"COD_INF", ks::TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"TXT_COMPL", ks::TFieldType::ftString, 300, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"COD_MOD", ks::TFieldType::ftString, 2},
    {"NR_SAT", ks::TFieldType::ftString, 9},
    {"CHV_CFE", ks::TFieldType::ftString, 44},
    {"NUM_CFE", ks::TFieldType::ftString, 9},
    {"DT_DOC", ks::TFieldType::ftDate},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC120[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"COD_DOC_IMP", ks::TFieldType::ftString, 1},
    {"NUM_DOC_IMP", ks::TFieldType::ftString, 100},
    {"PIS_IMP", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"COFINS_IMP", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"NUM_ACDRAW", ks::TFieldType::ftString, 11},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC130[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"VL_SERV_NT", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ISSQN", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ISSQN", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_IRRF", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_IRRF", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_PREV", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PREV", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC140[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"IND_EMIT", ks::TFieldType::ftString, 1},
    {"IND_TIT", ks::TFieldType::ftString, 2},
    {"DESC_TIT", ks::TFieldType::ftString, 100},
    {"NUM_TIT", ks::TFieldType::ftString, 10},
    {"QTD_PARC", ks::TFieldType::ftInteger},
    {"VL_TIT", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// NUM_TIT is the invoice's (C140) number, under which the writer nests the line; TITULO the instalment's own title,
// by which its instalments are told apart when a document has several titles.
inline constexpr TCampoRegistro kC141[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"NUM_TIT", ks::TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"TITULO", ks::TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"NUM_PARC", ks::TFieldType::ftInteger},
    {"DT_VCTO", ks::TFieldType::ftDateTime},
    {"VL_PARC", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC160[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"COD_PART", ks::TFieldType::ftString, 60},
    {"VEIC_ID", ks::TFieldType::ftString, 10},
    {"QTD_VOL", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"PESO_BRT", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"PESO_LIQ", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"UF_ID", ks::TFieldType::ftString, 2},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

inline constexpr TCampoRegistro kC165[] = {
    {"CHAVELCTOFIS", ks::TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", ks::TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", ks::TFieldType::ftString, 4},
    {"COD_PART", ks::TFieldType::ftString, 60},
    {"VEIC_ID", ks::TFieldType::ftString, 10},
    {"COD_AUT", ks::TFieldType::ftString, 10},
    {"NR_PASSE", ks::TFieldType::ftString, 10},
    {"HORA", ks::TFieldType::ftString, 6},
    {"TEMPER", ks::TFieldType::ftString, 10},
    {"QTD_VOL", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"PESO_BRT", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"PESO_LIQ", ks::TFieldType::ftFMTBcd, 0, 12, 2},
    {"NOM_MOT", ks::TFieldType::ftString, 50},
    {"CPF", ks::TFieldType::ftString, 11},
    {"UF_ID", ks::TFieldType::ftString, 2},
    {"LinhaTXT", ks::TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// The complements hang under their C100 by its key; C110's children under their C110 by its code too.
inline constexpr const char* kIndiceComplementoC100 = "CHAVELCTOFIS;IND_OPER";
inline constexpr const char* kIndiceC105 = "CHAVELCTOFIS;IND_OPER;OPER;UF";
inline constexpr const char* kIndiceC110 = "CHAVELCTOFIS;IND_OPER;COD_INF";
inline constexpr const char* kIndiceC141 = "CHAVELCTOFIS;IND_OPER;NUM_TIT";

} // namespace kdox
