#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/SQLRotinas.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"
#include "shell/process/TFamiliaPartes.h"
#include "shell/registry/TClassRegistry.h"
#include "shell/siblings/TkTalControleModalidadeFrete.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1bD";

#define KD_LINHA                                                                                                       \
    { "LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar }
#define KD_CHAVES                                                                                                      \
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar}, {                                                \
        "IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar                                                      \
    }
#define KD_CHAVES_SEQ                                                                                                  \
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},                                                  \
        {"SEQ", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar}, {                                                     \
        "IND_OPER", TFieldType::ftString, 1, 0, 0, kTagNaoGravar                                                       \
    }
#define KD_VALOR(nome)                                                                                                 \
    { nome, TFieldType::ftFMTBcd, 0, 14, 2 }

constexpr TCampoRegistro kD001[] = {{"REG", TFieldType::ftString, 4}, {"IND_MOV", TFieldType::ftInteger}, KD_LINHA};
constexpr TCampoRegistro kD990[] = {{"REG", TFieldType::ftString, 4}, {"QTD_LIN", TFieldType::ftInteger}, KD_LINHA};

constexpr TCampoRegistro kD100[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"IND_OPER", TFieldType::ftString, 1},
    {"IND_EMIT", TFieldType::ftString, 1},
    {"COD_PART", TFieldType::ftString, 60},
    {"COD_MOD", TFieldType::ftString, 2},
    {"COD_SIT", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 10},
    {"SUB", TFieldType::ftString, 3},
    {"NUM_DOC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CHV_CTE", TFieldType::ftString, 44},
    {"DT_DOC", TFieldType::ftDateTime},
    {"DT_A_P", TFieldType::ftDateTime},
    {"TP_CT-e", TFieldType::ftString, 1},
    {"CHV_CTE_REF", TFieldType::ftString, 44},
    KD_VALOR("VL_DOC"),
    KD_VALOR("VL_DESC"),
    {"IND_FRT", TFieldType::ftString, 1},
    KD_VALOR("VL_SERV"),
    KD_VALOR("VL_BC_ICMS"),
    KD_VALOR("VL_ICMS"),
    KD_VALOR("VL_NT"),
    {"COD_INF", TFieldType::ftString, 20},
    {"COD_CTA", TFieldType::ftString, 10},
    {"COD_MUN_ORIG", TFieldType::ftInteger},
    {"COD_MUN_DEST", TFieldType::ftInteger},
    KD_LINHA,
};

constexpr TCampoRegistro kD101[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    KD_VALOR("VL_FCP_UF_DEST"),
                                    KD_VALOR("VL_ICMS_UF_DEST"),
                                    KD_VALOR("VL_ICMS_UF_REM"),
                                    KD_LINHA};
constexpr TCampoRegistro kD110[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"NUM_ITEM", TFieldType::ftInteger},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_OUT"),
                                    KD_LINHA};
constexpr TCampoRegistro kD120[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MUN_ORIG", TFieldType::ftInteger},
                                    {"COD_MUN_DEST", TFieldType::ftInteger},
                                    {"VEIC_ID", TFieldType::ftString, 20},
                                    {"UF_ID", TFieldType::ftString, 2},
                                    KD_LINHA};
constexpr TCampoRegistro kD130[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_PART_CONSG", TFieldType::ftString, 60},
                                    {"COD_PART_RED", TFieldType::ftString, 60},
                                    {"IND_FRT_RED", TFieldType::ftString, 1},
                                    {"COD_MUN_ORIG", TFieldType::ftInteger},
                                    {"COD_MUN_DEST", TFieldType::ftInteger},
                                    {"VEIC_ID", TFieldType::ftString, 10},
                                    KD_VALOR("VL_LIQ_FRT"),
                                    KD_VALOR("VL_SEC_CAT"),
                                    KD_VALOR("VL_DESP"),
                                    KD_VALOR("VL_PEDG"),
                                    KD_VALOR("VL_OUT"),
                                    KD_VALOR("VL_FRT"),
                                    {"UF_ID", TFieldType::ftString, 2},
                                    KD_LINHA};
constexpr TCampoRegistro kD140[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_PART_CONSG", TFieldType::ftString, 60},
                                    {"COD_MUN_ORIG", TFieldType::ftInteger},
                                    {"COD_MUN_DEST", TFieldType::ftInteger},
                                    {"IND_VEIC", TFieldType::ftString, 1},
                                    {"VEIC_ID", TFieldType::ftString, 10},
                                    {"IND_NAV", TFieldType::ftString, 1},
                                    {"VIAGEM", TFieldType::ftFMTBcd, 0, 15, 0},
                                    KD_VALOR("VL_FRT_LIQ"),
                                    KD_VALOR("VL_DESP_PORT"),
                                    KD_VALOR("VL_DESP_CAR_DESC"),
                                    KD_VALOR("VL_OUT"),
                                    KD_VALOR("VL_FRT_BRT"),
                                    KD_VALOR("VL_FRT_MM"),
                                    KD_LINHA};
constexpr TCampoRegistro kD150[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MUN_ORIG", TFieldType::ftInteger},
                                    {"COD_MUN_DEST", TFieldType::ftInteger},
                                    {"VEIC_ID", TFieldType::ftString, 10},
                                    {"VIAGEM", TFieldType::ftFMTBcd, 0, 15, 0},
                                    {"IND_TFA", TFieldType::ftString, 1},
                                    KD_VALOR("VL_PESO_TX"),
                                    KD_VALOR("VL_TX_TERR"),
                                    {"VL_TX_RED", TFieldType::ftFMTBcd, 0, 32, 4},
                                    {"VL_OUT", TFieldType::ftFMTBcd, 0, 32, 4},
                                    KD_VALOR("VL_TX_ADV"),
                                    KD_LINHA};
constexpr TCampoRegistro kD160[] = {KD_CHAVES_SEQ,
                                    {"REG", TFieldType::ftString, 4},
                                    {"DESPACHO", TFieldType::ftString, 20},
                                    {"CNPJ_CPF_REM", TFieldType::ftString, 14},
                                    {"IE_REM", TFieldType::ftString, 25},
                                    {"COD_MUN_ORI", TFieldType::ftInteger},
                                    {"CNPJ_CPF_DEST", TFieldType::ftString, 25},
                                    {"IE_DEST", TFieldType::ftString, 25},
                                    {"COD_MUN_DEST", TFieldType::ftInteger},
                                    KD_LINHA};
constexpr TCampoRegistro kD161[] = {KD_CHAVES_SEQ,
                                    {"REG", TFieldType::ftString, 4},
                                    {"IND_CARGA", TFieldType::ftSmallint},
                                    {"CNPJ_COL", TFieldType::ftString, 14},
                                    {"IE_COL", TFieldType::ftString, 25},
                                    {"COD_MUN_COL", TFieldType::ftInteger},
                                    {"CNPJ_ENTG", TFieldType::ftString, 14},
                                    {"IE_ENTG", TFieldType::ftString, 25},
                                    {"COD_MUN_ENTG", TFieldType::ftInteger},
                                    KD_LINHA};
constexpr TCampoRegistro kD162[] = {KD_CHAVES_SEQ,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 4},
                                    {"NUM_DOC", TFieldType::ftString, 9},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    KD_VALOR("VL_DOC"),
                                    KD_VALOR("VL_MERC"),
                                    {"QTD_VOL", TFieldType::ftFMTBcd, 0, 15, 0},
                                    {"PESO_BRT", TFieldType::ftFMTBcd, 0, 15, 2},
                                    {"PESO_LIQ", TFieldType::ftFMTBcd, 0, 15, 2},
                                    KD_LINHA};
constexpr TCampoRegistro kD170[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_PART_CONSG", TFieldType::ftString, 20},
                                    {"COD_PART_RED", TFieldType::ftString, 20},
                                    {"COD_MUN_ORIG", TFieldType::ftInteger},
                                    {"COD_MUN_DEST", TFieldType::ftInteger},
                                    {"OTM", TFieldType::ftString, 20},
                                    {"IND_NAT_FRT", TFieldType::ftString, 1},
                                    KD_VALOR("VL_LIQ_FRT"),
                                    KD_VALOR("VL_GRIS"),
                                    KD_VALOR("VL_PDG"),
                                    KD_VALOR("VL_OUT"),
                                    KD_VALOR("VL_FRT"),
                                    {"VEIC_ID", TFieldType::ftString, 10},
                                    {"UF_ID", TFieldType::ftString, 2},
                                    KD_LINHA};
// Declared for the writer's layout; nothing fills it.
constexpr TCampoRegistro kD180[] = {{"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"NUM_SEQ", TFieldType::ftInteger},
                                    {"IND_EMIT", TFieldType::ftString, 1},
                                    {"CNPJ_CPF_EMIT", TFieldType::ftString, 14},
                                    {"UF_EMIT", TFieldType::ftString, 2},
                                    {"IE_EMIT", TFieldType::ftString, 14},
                                    {"COD_MUN_ORIG", TFieldType::ftInteger},
                                    {"CNPJ_CPF_TOM", TFieldType::ftString, 14},
                                    {"UF_TOM", TFieldType::ftString, 2},
                                    {"IE_TOM", TFieldType::ftString, 14},
                                    {"COD_MUN_DEST", TFieldType::ftInteger},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 4},
                                    {"SUB", TFieldType::ftString, 3},
                                    {"NUM_DOC", TFieldType::ftInteger},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    KD_VALOR("VL_DOC"),
                                    KD_LINHA};
constexpr TCampoRegistro kD190[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_RED_BC"),
                                    {"COD_OBS", TFieldType::ftString, 10},
                                    {"CFOP7DIG", TFieldType::ftString, 7, 0, 0, 2},
                                    KD_LINHA};
// The observations of a transport document and their adjustments (CHAVECONTROLE is the document's key).
constexpr TCampoRegistro kD195[] = {KD_CHAVES,
                                    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"CHAVECONTROLE", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    {"FORCAR0460", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_OBS", TFieldType::ftString, 10},
                                    {"TXT_COMPL", TFieldType::ftString, 300},
                                    KD_LINHA};
constexpr TCampoRegistro kD197[] = {KD_CHAVES,
                                    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"CHAVECONTROLE", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_AJ", TFieldType::ftString, 10},
                                    {"DESCR_COMPL_AJ", TFieldType::ftString, 310},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    {"VL_OUTROS", TFieldType::ftFMTBcd, 0, 14, 2, kTagVazioSeZero},
                                    KD_LINHA,
                                    {"VL_OUTROS_FORMAT", TFieldType::ftString, 1, 0, 0, kTagNaoGravar}};
// Communication services. D500's values keep nulls where the books have none (written empty).
constexpr TCampoRegistro kD500[] = {{"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"IND_OPER", TFieldType::ftInteger},
                                    {"IND_EMIT", TFieldType::ftString, 1},
                                    {"COD_PART", TFieldType::ftString, 60},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"COD_SIT", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 10},
                                    {"SUB", TFieldType::ftString, 2},
                                    {"NUM_DOC", TFieldType::ftString, 9},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"DT_A_P", TFieldType::ftDateTime},
                                    KD_VALOR("VL_DOC"),
                                    KD_VALOR("VL_DESC"),
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_SERV_NT"),
                                    KD_VALOR("VL_TERC"),
                                    KD_VALOR("VL_DA"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    {"COD_INF", TFieldType::ftString, 6},
                                    KD_VALOR("VL_PIS"),
                                    KD_VALOR("VL_COFINS"),
                                    {"COD_CTA", TFieldType::ftString, 60},
                                    {"TP_ASSINANTE", TFieldType::ftString, 1},
                                    KD_LINHA};
constexpr TCampoRegistro kD510[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"NUM_ITEM", TFieldType::ftInteger},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    {"COD_CLASS", TFieldType::ftString, 4},
                                    {"QTD", TFieldType::ftFMTBcd, 0, 15, 3},
                                    {"UNID", TFieldType::ftString, 10},
                                    KD_VALOR("VL_ITEM"),
                                    KD_VALOR("VL_DESC"),
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_BC_ICMS_ST"),
                                    KD_VALOR("VL_ICMS_ST"),
                                    {"IND_REC", TFieldType::ftString, 1},
                                    {"COD_PART", TFieldType::ftString, 10},
                                    KD_VALOR("VL_PIS"),
                                    KD_VALOR("VL_COFINS"),
                                    {"COD_CTA", TFieldType::ftString, 10},
                                    {"VL_RED_BC", TFieldType::ftFMTBcd, 0, 15, 4, kTagNaoGravar},
                                    KD_LINHA};
constexpr TCampoRegistro kD530[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"IND_SERV", TFieldType::ftString, 1},
                                    {"DT_INI_SERV", TFieldType::ftDateTime},
                                    {"DT_FIN_SERV", TFieldType::ftDateTime},
                                    {"PER_FISCAL", TFieldType::ftString, 6},
                                    {"COD_AREA", TFieldType::ftString, 10},
                                    {"TERMINAL", TFieldType::ftString, 50},
                                    KD_LINHA};
constexpr TCampoRegistro kD590[] = {KD_CHAVES,
                                    {"REG", TFieldType::ftString, 4},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_BC_ICMS_ST"),
                                    KD_VALOR("VL_ICMS_ST"),
                                    KD_VALOR("VL_RED_BC"),
                                    {"COD_OBS", TFieldType::ftString, 10},
                                    KD_LINHA};
constexpr TCampoRegistro kSubApuracao[] = {
    {"COD_AJUSTE_POS3", TFieldType::ftInteger},
    {"COD_AJUSTE_POS4", TFieldType::ftInteger},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 14, 2},
};

#undef KD_LINHA
#undef KD_CHAVES
#undef KD_CHAVES_SEQ
#undef KD_VALOR

constexpr const char* kIndiceDoc = "CHAVELCTOFIS;IND_OPER";
constexpr const char* kIndiceDocSeq = "CHAVELCTOFIS;IND_OPER;SEQ";

const ks::TRegistroModulo kRegistrosModulo[] = {
    {"CdsD001", kD001},
    {"CdsD100", kD100, kIndiceDoc},
    {"CdsD101", kD101, kIndiceDoc},
    {"CdsD110", kD110, kIndiceDoc},
    {"CdsD120", kD120, kIndiceDoc},
    {"CdsD130", kD130, kIndiceDoc},
    {"CdsD140", kD140, kIndiceDoc},
    {"CdsD150", kD150, kIndiceDoc},
    {"CdsD160", kD160, kIndiceDocSeq},
    {"CdsD161", kD161, kIndiceDocSeq},
    {"CdsD162", kD162, kIndiceDocSeq},
    {"CdsD170", kD170, kIndiceDoc},
    {"CdsD180", kD180, "CHAVELCTOFIS"},
    {"CdsD190", kD190, kIndiceDoc},
    {"CdsD195", kD195, "CHAVELCTOFIS;IND_OPER;CHAVECONTROLE;COD_OBS"},
    {"CdsD197", kD197, "CHAVELCTOFIS;IND_OPER;SEQ;CHAVECONTROLE"},
    {"CdsD500", kD500, kIndiceDoc},
    {"CdsD510", kD510, "CHAVELCTOFIS;IND_OPER;NUM_ITEM"},
    {"CdsD530", kD530, kIndiceDoc},
    {"CdsD590", kD590, kIndiceDoc},
    {"CdsD990", kD990},
    {"CdsSubApuracao", kSubApuracao, "COD_AJUSTE_POS3;COD_AJUSTE_POS4"},
};

// The family saved to part files, in saving order.
constexpr const char* kFamiliaParte[] = {"CdsD100", "CdsD190", "CdsD195", "CdsD197"};
constexpr int kLimiteRegistrosFamilia = 29999;

// The stored models of block D's documents.
constexpr const char* kModelosD = kModelosTransporteD;

// Registers counted by D990 from memory (D100, D190, D195 and D197 are counted from their part files).
constexpr const char* kContadosEmMemoria[] = {"CdsD101", "CdsD110", "CdsD120", "CdsD130", "CdsD140",
                                              "CdsD150", "CdsD160", "CdsD161", "CdsD162", "CdsD170",
                                              "CdsD500", "CdsD510", "CdsD530", "CdsD590"};

const TDateTime kFim2024 = TDateTime::EncodeDate(2024, 12, 31);

// The documents of one direction of one day (the day is both :pDataInicial and :pDataFinal). {L} is "ENT" or "SAI",
// a fixed literal of this unit; every value is a parameter. One row per document and product account: the not-taxed
// total and the CFOP account are computed per document in derived tables, so items never multiply them.
std::string MontarSQLD100(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    const std::string k = "CHAVELCTOFIS" + l;
    // The CFOP rows of the day's block D documents only, found through the documents' date index rather than by a
    // scan of every CFOP row of the establishment.
    const std::string documentosDoDia =
        " join LCTOFIS" + l + " DD on DD.CODIGOEMPRESA = F.CODIGOEMPRESA and DD.CODIGOESTAB = F.CODIGOESTAB and DD." +
        k + " = F." + k +
        " where DD.CODIGOEMPRESA = :pCodigoEmpresa and DD.CODIGOESTAB = :pCodigoEstab and DD.DATALCTOFIS between "
        ":pDataInicial and :pDataFinal and DD.CDMODELO in (" +
        std::string(kModelosD) + ")";
    std::string cab = "L.CODIGOPESSOA, L.CDMODELO, L.SERIENF, L.ESPECIENF, L.SUBSERIENF, L.NUMERONF, " +
                      std::string(saida ? "L.DATALCTOFIS" : "L.DATAEMISSAO") +
                      ", L.DATALCTOFIS, L.VALORCONTABIL, L.VLRDESC, L.VLRFRETE, NT.VALORNTRIBUTADO, CC.CONTACFOP, "
                      "L.VLRABATNTRIB, L." +
                      k + ", L.CHAVENFE" + l +
                      ", PR.CONTACTB, L.MODALIDADEFRETE, L.CANCELADA, L.CDSITUACAO, L.EMITENTENF, MO.CODIGORAIS, "
                      "MD.CODIGORAIS, L.SIGLAESTADOORIGEM, L.SIGLAESTADODESTINO, L.CHAVENFE" +
                      l + "REF, L.TIPOCTE" + (saida ? ", L.DATAPRESTACAOSERVICO" : "");
    std::string sql =
        "select " + std::string(saida ? "1" : "0") +
        " as IND_EMIT, L.CODIGOPESSOA, L.CDMODELO, L.SERIENF, L.ESPECIENF, L.SUBSERIENF, L.NUMERONF, " +
        std::string(saida ? "L.DATALCTOFIS" : "L.DATAEMISSAO") +
        " as DATAEMISSAO, L.DATALCTOFIS, L.VALORCONTABIL, L.VLRDESC, L.VLRFRETE, cast(sum(coalesce(I.BASECALCULOICMS, "
        "0)) as numeric(15,2)) as BASECALCULOICMS, cast(sum(coalesce(I.VALORICMS, 0)) as numeric(15,2)) as "
        "VALORICMS, NT.VALORNTRIBUTADO, CC.CONTACFOP, L.VLRABATNTRIB, L." +
        k + " as CHAVE, L.CHAVENFE" + l +
        " as CHAVENFE, PR.CONTACTB, L.MODALIDADEFRETE, L.CANCELADA, L.CDSITUACAO, L.EMITENTENF, MO.CODIGORAIS as "
        "CODIGORAISORIG, MD.CODIGORAIS as CODIGORAISDEST, L.SIGLAESTADOORIGEM, L.SIGLAESTADODESTINO, L.CHAVENFE" +
        l + "REF as CHAVENFEREF, L.TIPOCTE" + (saida ? ", L.DATAPRESTACAOSERVICO" : "") + " from LCTOFIS" + l +
        " L join (select F.CODIGOEMPRESA, F.CODIGOESTAB, F." + k +
        ", cast(sum(coalesce(F.ISENTASIMPOSTO, 0)) as numeric(15,2)) + cast(sum(coalesce(F.OUTRASIMPOSTO, 0)) as "
        "numeric(15,2)) + cast(sum(coalesce(F.VALOREXVALORADICIONAL, 0)) as numeric(15,2)) as VALORNTRIBUTADO from "
        "LCTOFIS" +
        l + "CFOP F" + documentosDoDia + " group by F.CODIGOEMPRESA, F.CODIGOESTAB, F." + k +
        ") NT on NT.CODIGOEMPRESA = L.CODIGOEMPRESA and NT.CODIGOESTAB = L.CODIGOESTAB and NT." + k + " = L." + k +
        " join (select F.CODIGOEMPRESA, F.CODIGOESTAB, F." + k + ", max(C.CONTACTBLIVRO) as CONTACFOP from LCTOFIS" +
        l +
        "CFOP F left join CFOP C on C.CODIGOEMPRESA = F.CODIGOEMPRESA and C.CODIGOESTAB = F.CODIGOESTAB and "
        "C.CODIGOCFOP = F.CODIGOCFOP" +
        documentosDoDia + " group by F.CODIGOEMPRESA, F.CODIGOESTAB, F." + k +
        ") CC on CC.CODIGOEMPRESA = L.CODIGOEMPRESA and CC.CODIGOESTAB = L.CODIGOESTAB and CC." + k + " = L." + k +
        " left join LCTOFIS" + l +
        "PRODUTO I on I.CODIGOEMPRESA = L.CODIGOEMPRESA and I.CODIGOESTAB = L.CODIGOESTAB "
        "and I." +
        k + " = L." + k +
        " left join PRODUTO PR on PR.CODIGOEMPRESA = I.CODIGOEMPRESA and PR.CODIGOPRODUTO = I.CODIGOPRODUTO left join "
        "MUNICIPIO MO on MO.SIGLAESTADO = L.SIGLAESTADOORIGEM and MO.CODIGOMUNIC = L.CODIGOMUNICORIGEM left join "
        "MUNICIPIO MD on MD.SIGLAESTADO = L.SIGLAESTADODESTINO and MD.CODIGOMUNIC = L.CODIGOMUNICDESTINO where "
        "L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
        ":pDataInicial and :pDataFinal and L.CDMODELO in (" +
        kModelosD + ") group by " + cab + " order by " + std::string(saida ? "L.DATALCTOFIS" : "L.DATAEMISSAO") +
        ", L." + k + ", coalesce(PR.CONTACTB, 0)";
    return sql;
}

// The complement observations of operations 16001/16002 of the day, both directions, for COD_INF and D190's COD_OBS.
std::string MontarSQLObservacoes() {
    auto parte = [](bool saida) {
        const std::string l = saida ? "SAI" : "ENT";
        return "select " + std::string(saida ? "1" : "0") +
               " as IND_EMIT, L.NUMERONF, L.SERIENF, L.SUBSERIENF, L.CDMODELO, C.SEQ, C.CODIGOOBS, C.CODOBS0450 from "
               "LCTOFIS" +
               l + "COMPL C join LCTOFIS" + l +
               " L on L.CODIGOEMPRESA = C.CODIGOEMPRESA and L.CODIGOESTAB = "
               "C.CODIGOESTAB and L.CHAVELCTOFIS" +
               l + " = C.CHAVELCTOFIS" + l +
               " where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
               ":pDataInicial and :pDataFinal and L.CDMODELO in (" +
               kModelosD + ") and C.CODIGOOPERACAOFIS in (16001, 16002)";
    };
    return parte(true) + " union " + parte(false) + " order by IND_EMIT, NUMERONF, SERIENF, SUBSERIENF, CDMODELO, SEQ";
}

constexpr const char* kSQLD101 =
    "select 1 as IND_EMIT, L.CHAVELCTOFISSAI as CHAVELCTOFIS, cast(sum(coalesce(D.VLRICMSFCPUFDEST, 0)) as "
    "numeric(15,2)) as VLRICMSFCPUFDEST, cast(sum(coalesce(D.VLRICMSINTUFDEST, 0)) as numeric(15,2)) as "
    "VLRICMSINTUFDEST, cast(sum(coalesce(D.VLRICMSINTUFREM, 0)) as numeric(15,2)) as VLRICMSINTUFREM from "
    "LCTOFISSAI L join LCTOFISSAIDIFAL D on D.CODIGOEMPRESA = L.CODIGOEMPRESA and D.CODIGOESTAB = L.CODIGOESTAB and "
    "D.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab "
    "and L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CDMODELO in ('57', '63', '67') group by "
    "L.CHAVELCTOFISSAI having sum(coalesce(D.VLRICMSFCPUFDEST, 0)) + sum(coalesce(D.VLRICMSINTUFDEST, 0)) + "
    "sum(coalesce(D.VLRICMSINTUFREM, 0)) > 0 union select 0 as IND_EMIT, L.CHAVELCTOFISENT as CHAVELCTOFIS, "
    "cast(sum(coalesce(D.VLRICMSFCPUFDEST, 0)) as numeric(15,2)) as VLRICMSFCPUFDEST, "
    "cast(sum(coalesce(D.VLRICMSINTUFDEST, 0)) as numeric(15,2)) as VLRICMSINTUFDEST, "
    "cast(sum(coalesce(D.VLRICMSINTUFREM, 0)) as numeric(15,2)) as VLRICMSINTUFREM from LCTOFISENT L join "
    "LCTOFISENTDIFAL D on D.CODIGOEMPRESA = L.CODIGOEMPRESA and D.CODIGOESTAB = L.CODIGOESTAB and D.CHAVELCTOFISENT = "
    "L.CHAVELCTOFISENT where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS "
    "between :pDataInicial and :pDataFinal and L.CDMODELO in ('57', '63', '67') group by L.CHAVELCTOFISENT having "
    "sum(coalesce(D.VLRICMSFCPUFDEST, 0)) + sum(coalesce(D.VLRICMSINTUFDEST, 0)) + sum(coalesce(D.VLRICMSINTUFREM, "
    "0)) > 0 order by IND_EMIT, CHAVELCTOFIS";

constexpr const char* kSQLD110 =
    "select I.CHAVELCTOFISSAI as CHAVELCTOFIS, I.SEQ, I.CODIGOPRODUTO, I.VALORTOTAL, P.REFERENPRODUTO from "
    "LCTOFISSAIPRODUTO I left join PRODUTO P on P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CODIGOPRODUTO = "
    "I.CODIGOPRODUTO where I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = :pCodigoEstab and I.DATALCTOFIS "
    "between :pDataInicial and :pDataFinal order by I.CHAVELCTOFISSAI, I.SEQ";

// The transport complement of the day's issued documents (one row per document), every column any of D120 to D170
// reads.
constexpr const char* kSQLComplementoTransporte =
    "select T.CHAVELCTOFISSAI as CHAVELCTOFIS, T.CDPARTCONSG, T.CDPARTRED, T.INDTPFRETE, T.CDRAISORIG, T.CDRAISDEST, "
    "T.VEICID, T.UFID, T.INDTPVEIC, T.INDTPNAV, T.VIAGEM, T.INDTPTARIF, T.VLRLIQFRETE, T.VLRSECCAT, T.VLRDESP, "
    "T.VLRPEDG, T.VLROUT, T.VLRFRETE, T.VLRFRETEMM, T.VLRPESOTX, T.VLRTXTERR, T.VLRTXRED, T.VLRTX, T.OPETRANSMULT, "
    "T.INDNATFRETE, T.VLGRIS from LCTOFISSAISPEDD130 T where T.CODIGOEMPRESA = :pCodigoEmpresa and T.CODIGOESTAB = "
    ":pCodigoEstab and T.DATALCTOFIS between :pDataInicial and :pDataFinal order by T.CHAVELCTOFISSAI";

constexpr const char* kSQLD160 =
    "select C.CHAVELCTOFISSAI as CHAVELCTOFIS, C.SEQ, C.INSCRFEDERAL, C.INSCRESTAD, C.INSCRFEDERALDEST, "
    "C.INSCRESTADDEST, T.CDRAISORIG, T.CDRAISDEST, M.CODIGORAIS as CODIGORAISCONFRETE, C.DESPACHO, C.TIPOINSCR, "
    "C.TIPOINSCRDEST from LCTOFISSAICONFRETE C join LCTOFISSAISPEDD130 T on T.CODIGOEMPRESA = C.CODIGOEMPRESA and "
    "T.CODIGOESTAB = C.CODIGOESTAB and T.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI left join MUNICIPIO M on M.SIGLAESTADO = "
    "C.SIGLAESTADODEST and M.CODIGOMUNIC = C.CODIGOMUNICIPIODEST where C.CODIGOEMPRESA = :pCodigoEmpresa and "
    "C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and :pDataFinal order by "
    "C.CHAVELCTOFISSAI, C.SEQ";

// Only the dispatches whose collection place differs from the sender, or whose delivery place differs from the
// recipient.
constexpr const char* kSQLD161 =
    "select C.CHAVELCTOFISSAI as CHAVELCTOFIS, C.SEQ, T.TIPOTRANSPORTE, C.INSCRFEDERALCOL, C.IECOL, MC.CODIGORAIS, "
    "C.INSCRFEDERALENTG, C.IEENTG, ME.CODIGORAIS as CODIGORAIS2 from LCTOFISSAICONFRETE C join LCTOFISSAISPEDD130 T "
    "on T.CODIGOEMPRESA = C.CODIGOEMPRESA and T.CODIGOESTAB = C.CODIGOESTAB and T.CHAVELCTOFISSAI = "
    "C.CHAVELCTOFISSAI left join MUNICIPIO MC on MC.SIGLAESTADO = C.SIGLAESTCOL and MC.CODIGOMUNIC = C.CODMUNICOL "
    "left join MUNICIPIO ME on ME.SIGLAESTADO = C.SIGLAESTENT and ME.CODIGOMUNIC = C.CODMUNIENT where "
    "C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial "
    "and :pDataFinal and (upper(coalesce(C.SIGLAESTCOL, '')) <> upper(coalesce(C.SIGLAESTADO, '')) or "
    "trim(coalesce(C.INSCRFEDERALCOL, '')) <> trim(coalesce(C.INSCRFEDERAL, '')) or trim(coalesce(C.IECOL, '')) <> "
    "trim(coalesce(C.INSCRESTAD, '')) or upper(coalesce(C.SIGLAESTENT, '')) <> upper(coalesce(C.SIGLAESTADODEST, "
    "'')) or trim(coalesce(C.INSCRFEDERALENTG, '')) <> trim(coalesce(C.INSCRFEDERALDEST, '')) or "
    "trim(coalesce(C.IEENTG, '')) <> trim(coalesce(C.INSCRESTADDEST, ''))) order by C.CHAVELCTOFISSAI, C.SEQ";

// The documents transported by one dispatch, within the run's period; CFOPs of 5359/6359 (the carrier's own
// shipments) carry none.
constexpr const char* kSQLD162 =
    "select C.CHAVELCTOFISSAI as CHAVELCTOFIS, C.SEQ, C.CDMODELO, C.SERIENF, C.NUMERONF, C.DATAEMISSAONF, "
    "C.VALORTOTALNF, C.VLRMERC, C.QTDVOLUME, C.PESOBRT, C.PESOLIQ from LCTOFISSAICONFRETE C where C.CODIGOEMPRESA = "
    ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and :pDataFinal and "
    "C.CHAVELCTOFISSAI = :pChaveLcto and C.SEQ = :pSeq and not exists (select 1 from LCTOFISSAICFOP F where "
    "F.CODIGOEMPRESA = C.CODIGOEMPRESA and F.CODIGOESTAB = C.CODIGOESTAB and F.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI "
    "and substr(cast(F.CODIGOCFOP as varchar(10)), 1, 4) in ('5359', '6359')) order by C.CHAVELCTOFISSAI, C.SEQ";

// The analytical groups of one direction of the day: CST, CFOP, rate and whether the item has a substitution row.
std::string MontarSQLD190(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    const std::string k = "CHAVELCTOFIS" + l;
    const std::string seq = "coalesce(S.SEQ, 0)";
    return "select I." + k +
           " as CHAVELCTOFIS, I.CODIGOSITUACAOTRIBUT as CSTSTICMS, I.CODIGOCFOP, I.ALIQICMS as "
           "ALIQIMPOSTO, " +
           seq +
           " as SEQ, cast(sum(coalesce(I.VALORTOTAL, 0)) as numeric(15,2)) as VL_OPR, "
           "cast(sum(coalesce(I.BASECALCULOICMS, 0)) as numeric(15,2)) as VL_BC_ICMS, cast(sum(coalesce(I.VALORICMS, "
           "0)) as numeric(15,2)) as VL_ICMS, cast(sum(coalesce(I.ISENTASICMS, 0) + coalesce(I.OUTRASICMS, 0)) as "
           "numeric(15,2)) as VL_RED_BC from LCTOFIS" +
           l + "PRODUTO I join LCTOFIS" + l +
           " L on L.CODIGOEMPRESA = I.CODIGOEMPRESA and L.CODIGOESTAB = "
           "I.CODIGOESTAB and L." +
           k + " = I." + k + " left join LCTOFIS" + l +
           "SUBTRIBUT S on S.CODIGOEMPRESA = I.CODIGOEMPRESA and S.CODIGOESTAB = I.CODIGOESTAB and S." + k + " = I." +
           k +
           " and S.CODIGOPRODUTO = I.CODIGOPRODUTO and S.SEQ = I.SEQ where I.CODIGOEMPRESA = :pCodigoEmpresa and "
           "I.CODIGOESTAB = :pCodigoEstab and I.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CDMODELO in (" +
           kModelosD + ") group by I." + k + ", I.CODIGOSITUACAOTRIBUT, I.CODIGOCFOP, I.ALIQICMS, " + seq +
           " order by I." + k + ", I.CODIGOSITUACAOTRIBUT, I.CODIGOCFOP, I.ALIQICMS, " + seq;
}

// The communication documents (models 21 and 22) of one direction in the period, one row per document. An output
// that a master file (Convênio 115) of the period covers by series, model, number range and dates is reported
// there, not here.
std::string MontarSQLD500(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    const std::string k = "CHAVELCTOFIS" + l;
    const std::string data = saida ? "L.DATAPRESTACAOSERVICO" : "L.DATAEMISSAO";
    const std::string grupo = "L." + k +
                              ", L.CODIGOPESSOA, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, L.DATALCTOFIS, "
                              "L.CDMODELO, L.CDSITUACAO, L.EMITENTENF, X.VALORTERCEIRO, X.TIPOASSINANTE, " +
                              data;
    std::string sql = "select L." + k +
                      " as CHAVE, L.CODIGOPESSOA, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.SUBSERIENF, L.DATALCTOFIS, "
                      "L.CDMODELO, L.CDSITUACAO, L.EMITENTENF, X.VALORTERCEIRO, X.TIPOASSINANTE, " +
                      data + (saida ? " as DATAPRESTACAOSERVICO" : " as DATAEMISSAO") +
                      ", cast(sum(L.VALORCONTABIL) as numeric(15,2)) as VALORCONTABIL, cast(sum(L.VLRDESC) as "
                      "numeric(15,2)) as VLRDESC, cast(sum(L.VLRFRETE) as numeric(15,2)) as VLRFRETE, "
                      "cast(sum(L.VLROUTRDESP) as numeric(15,2)) as VLROUTRDESP from LCTOFIS" +
                      l + " L left join LCTOFIS" + l +
                      "SPEDD500 X on X.CODIGOEMPRESA = L.CODIGOEMPRESA and X.CODIGOESTAB = L.CODIGOESTAB and X." + k +
                      " = L." + k +
                      " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS "
                      "between :pDataInicial and :pDataFinal and L.CDMODELO in ('21', '22')";
    if (saida)
        sql += " and " + CondicaoForaDeArquivoMestre("L");
    // The books impose no order; the file lists the documents by date and key, the same on every driver.
    return sql + " group by " + grupo + " order by L.DATALCTOFIS, L." + k;
}

// A document's totals of the period (T1 and T4): its CFOP rows' sums and the greatest ledger account of their CFOPs.
std::string MontarSQLD500Totais(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    return "select cast(sum(F.BASECALCULOIMPOSTO) as numeric(15,2)) as BASECALCULOIMPOSTO, "
           "cast(sum(F.ISENTASIMPOSTO) as numeric(15,2)) as ISENTASIMPOSTO, cast(sum(F.OUTRASIMPOSTO) as "
           "numeric(15,2)) as OUTRASIMPOSTO, cast(sum(F.VALORIMPOSTO) as numeric(15,2)) as VALORIMPOSTO, "
           "max(C.CONTACTBLIVRO) as CONTACTBLIVRO from LCTOFIS" +
           l +
           "CFOP F left join CFOP C on C.CODIGOEMPRESA = F.CODIGOEMPRESA and C.CODIGOESTAB = F.CODIGOESTAB and "
           "C.CODIGOCFOP = F.CODIGOCFOP where F.CODIGOEMPRESA = :pCodigoEmpresa and F.CODIGOESTAB = "
           ":pCodigoEstab and F.DATALCTOFIS between :pDataInicial and :pDataFinal and F.CHAVELCTOFIS" +
           l + " = :pChave";
}

// A document's complement rows of the period (T2: the first one's 0450 code; entries' D590: the greatest
// observation code).
std::string MontarSQLD500Complementos(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    return "select C.CODOBS0450, C.CODIGOOBS from LCTOFIS" + l +
           "COMPL C where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS "
           "between :pDataInicial and :pDataFinal and C.CHAVELCTOFIS" +
           l + " = :pChave order by C.SEQ";
}

// A document's PIS and COFINS of the period (T3).
std::string MontarSQLD500PisCofins(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    return "select cast(sum(P.VALORPIS) as numeric(15,2)) as VALORPIS, cast(sum(P.VALORCOFINS) as numeric(15,2)) as "
           "VALORCOFINS from LCTOFIS" +
           l +
           "PISCOFINS P where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOESTAB = :pCodigoEstab and "
           "P.DATALCTOFIS between :pDataInicial and :pDataFinal and P.CHAVELCTOFIS" +
           l + " = :pChave";
}

// The items of an output with their D510 complement (items without one are not reported).
constexpr const char* kSQLD510 =
    "select I.SEQ, P.REFERENPRODUTO, X.CODIGOCLASS, I.QUANTIDADE, I.UNIDADEMEDIDA, I.VALORTOTAL, I.VALORDESCONTO, "
    "I.CODIGOSITUACAOTRIBUT, I.CODIGOCFOP, I.BASECALCULOICMS, I.ALIQICMS, I.VALORICMS, I.BASECALCULOSUBTRIBUT, "
    "I.VALORSUBTRIBUT, X.INDRECEITA, X.CODIGOPESSOA, PC.VALORPIS, PC.VALORCOFINS, P.CONTACTB, I.ISENTASICMS, "
    "I.OUTRASICMS from LCTOFISSAIPRODUTO I join LCTOFISSAIPRODUTOSPEDD510 X on X.CODIGOEMPRESA = I.CODIGOEMPRESA and "
    "X.CODIGOESTAB = I.CODIGOESTAB and X.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI and X.SEQ = I.SEQ join PRODUTO P on "
    "P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CODIGOPRODUTO = I.CODIGOPRODUTO join LCTOFISSAI L on L.CODIGOEMPRESA = "
    "I.CODIGOEMPRESA and L.CODIGOESTAB = I.CODIGOESTAB and L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI left join "
    "LCTOFISSAIPISCOFINS PC on PC.CODIGOEMPRESA = I.CODIGOEMPRESA and PC.CODIGOESTAB = I.CODIGOESTAB and "
    "PC.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI and PC.SEQ = I.SEQ where I.CODIGOEMPRESA = :pCodigoEmpresa and "
    "I.CODIGOESTAB = :pCodigoEstab and I.DATALCTOFIS between :pDataInicial and :pDataFinal and I.CHAVELCTOFISSAI = "
    ":pChave order by I.SEQ";

constexpr const char* kSQLD530 =
    "select D.CHAVELCTOFISSAI as CHAVELCTOFIS, D.SEQ, D.INDSERV, D.DATAINISERV, D.DATAFIMSERV, D.PERFISCAL, "
    "D.CODIGOAREA, D.TERMINAL from LCTOFISSAISPEDD530 D join LCTOFISSAI L on L.CODIGOEMPRESA = D.CODIGOEMPRESA and "
    "L.CODIGOESTAB = D.CODIGOESTAB and L.CHAVELCTOFISSAI = D.CHAVELCTOFISSAI where D.CODIGOEMPRESA = :pCodigoEmpresa "
    "and D.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal order by "
    "D.CHAVELCTOFISSAI, D.SEQ";

// The analytical groups of an entry: CST, the CFOP's first four digits and rate.
constexpr const char* kSQLD590Entrada =
    "select I.CODIGOSITUACAOTRIBUT, substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4) as CFOP, I.ALIQICMS, "
    "cast(sum(coalesce(I.VALORTOTAL, 0)) - sum(coalesce(I.VALORDESCONTO, 0)) as numeric(15,2)) as VL_OPR, "
    "cast(sum(coalesce(I.BASECALCULOICMS, 0)) as numeric(15,2)) as VL_BC_ICMS, cast(sum(coalesce(I.VALORICMS, 0)) "
    "as numeric(15,2)) as VL_ICMS, cast(sum(coalesce(I.BASECALCULOSUBTRIBUT, 0)) as numeric(15,2)) as "
    "VL_BC_ICMS_ST, cast(sum(coalesce(I.VALORSUBTRIBUT, 0)) as numeric(15,2)) as VL_ICMS_ST, "
    "cast(sum(coalesce(I.OUTRASICMS, 0)) + sum(coalesce(I.ISENTASICMS, 0)) as numeric(15,2)) as VL_RED_BC from "
    "LCTOFISENTPRODUTO I join LCTOFISENT L on L.CODIGOEMPRESA = I.CODIGOEMPRESA and L.CODIGOESTAB = I.CODIGOESTAB "
    "and L.CHAVELCTOFISENT = I.CHAVELCTOFISENT where I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = "
    ":pCodigoEstab and I.DATALCTOFIS between :pDataInicial and :pDataFinal and I.CHAVELCTOFISENT = :pChave group "
    "by I.CODIGOSITUACAOTRIBUT, substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4), I.ALIQICMS order by "
    "I.CODIGOSITUACAOTRIBUT, CFOP, I.ALIQICMS";

// The tax situation of a CST: its second and third characters as a number (-1 when they are not one).
int SituacaoCST(const std::string& cst) {
    if (cst.size() < 3)
        return -1;
    return static_cast<int>(Variant(cst.substr(1, 2)).AsIntegerDef(-1));
}

bool Em(const std::string& v, std::initializer_list<const char*> lista) {
    for (const char* x : lista)
        if (v == x)
            return true;
    return false;
}

std::string Texto(const ks::TFieldRef& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

} // namespace

TkDoxDPGerarSPEDFisV1bD::TkDoxDPGerarSPEDFisV1bD(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1bD::~TkDoxDPGerarSPEDFisV1bD() {
    LimparTemps();
}

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1bD::TabelaRegistros() const {
    // Built once from two constant tables, never changed afterwards.
    static const std::vector<ks::TRegistroModulo> tabela = [] {
        std::vector<ks::TRegistroModulo> t(std::begin(kRegistrosModulo), std::end(kRegistrosModulo));
        const auto consolidados = RegistrosConsolidadosD();
        t.insert(t.end(), consolidados.begin(), consolidados.end());
        const auto impressoras = RegistrosImpressorasD();
        t.insert(t.end(), impressoras.begin(), impressoras.end());
        return t;
    }();
    return tabela;
}

void TkDoxDPGerarSPEDFisV1bD::AoCriar() {
    cdsD001_ = Registro("CdsD001");
    cdsD100_ = Registro("CdsD100");
    cdsD101_ = Registro("CdsD101");
    cdsD110_ = Registro("CdsD110");
    cdsD120_ = Registro("CdsD120");
    cdsD130_ = Registro("CdsD130");
    cdsD140_ = Registro("CdsD140");
    cdsD150_ = Registro("CdsD150");
    cdsD160_ = Registro("CdsD160");
    cdsD161_ = Registro("CdsD161");
    cdsD162_ = Registro("CdsD162");
    cdsD170_ = Registro("CdsD170");
    cdsD190_ = Registro("CdsD190");
    cdsD195_ = Registro("CdsD195");
    cdsD197_ = Registro("CdsD197");
    cdsD500_ = Registro("CdsD500");
    cdsD510_ = Registro("CdsD510");
    cdsD530_ = Registro("CdsD530");
    cdsD590_ = Registro("CdsD590");
    cdsD990_ = Registro("CdsD990");
    std::vector<std::shared_ptr<TnClientDataSet>> membros;
    for (const char* nome : kFamiliaParte)
        membros.push_back(Registro(nome));
    familia_ = std::make_unique<ks::TFamiliaPartes>(std::move(membros), kLimiteRegistrosFamilia);
}

void TkDoxDPGerarSPEDFisV1bD::AoLiberar() {
    LimparTemps();
}

void TkDoxDPGerarSPEDFisV1bD::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kClasse);
}

void TkDoxDPGerarSPEDFisV1bD::ConfigurarRegistrosVersao() {
    TkDoxDPGerarSPEDFisBase::ConfigurarRegistrosVersao();
    const int tag = GetVersaoSPED() < 12 ? kTagNaoGravar : kTagGravar;
    cdsD100_->FieldByName("COD_MUN_ORIG").SetTag(tag);
    cdsD100_->FieldByName("COD_MUN_DEST").SetTag(tag);
}

void TkDoxDPGerarSPEDFisV1bD::ConfigurarRegistrosUF() {
    // RS ends its D197 line with a one-character text in VL_OUTROS' place.
    const bool rs = ks::UpperCase(GetUF()) == "RS";
    cdsD197_->FieldByName("VL_OUTROS").SetTag(rs ? kTagNaoGravar : kTagVazioSeZero);
    cdsD197_->FieldByName("VL_OUTROS_FORMAT").SetTag(rs ? kTagGravar : kTagNaoGravar);
}

void TkDoxDPGerarSPEDFisV1bD::ExecutarModulo() {
    ConfigurarRegistrosUF();
    AbrirCds(*cdsD001_);
    AbrirCds(*cdsD990_);
    PopularCdsD001();
    PopularCdsD990();
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD001() {
    cdsD001_->Append();
    LimparCds(*cdsD001_);
    cdsD001_->FieldByName("REG").SetAsString("D001");
    cdsD001_->FieldByName("IND_MOV").SetAsInteger(1);
    cdsD001_->Post();
    PopularCdsD100();
    PopularCdsD300();
    PopularCdsD350();
    PopularCdsD400();
    PopularCdsD500();
    PopularCdsD600();
    PopularCdsD695();
    PopularCdsD700();
    PopularCdsD750();
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD990() {
    if (!cdsD990_->Active())
        AbrirCds(*cdsD990_);
    int linhas = 2;
    for (const char* nome : kFamiliaParte)
        linhas += familia_->Qtd(nome);
    for (const char* nome : kContadosEmMemoria)
        linhas += SomaRegistro(Registro(nome).get());
    for (const auto& r : RegistrosConsolidadosD())
        linhas += SomaRegistro(Registro(r.componente).get());
    for (const auto& r : RegistrosImpressorasD())
        linhas += SomaRegistro(Registro(r.componente).get());
    cdsD990_->EmptyDataSet();
    cdsD990_->Append();
    LimparCds(*cdsD990_);
    cdsD990_->FieldByName("REG").SetAsString("D990");
    cdsD990_->FieldByName("QTD_LIN").SetAsInteger(linhas);
    cdsD990_->Post();

    cdsD001_->First();
    if (cdsD001_->Eof())
        return;
    cdsD001_->Edit();
    cdsD001_->FieldByName("IND_MOV").SetAsInteger(linhas > 2 ? 0 : 1);
    cdsD001_->Post();
}

int TkDoxDPGerarSPEDFisV1bD::QtdEmPartes(const std::string& registro) const {
    return familia_ ? familia_->Qtd("Cds" + registro) : 0;
}

// ---- Part files ----

void TkDoxDPGerarSPEDFisV1bD::SetarDirTempCaptionCDS() {
    familia_->DefinirPastas(GetSession());
}

void TkDoxDPGerarSPEDFisV1bD::LimparTemps() {
    if (familia_)
        familia_->Apagar();
}

bool TkDoxDPGerarSPEDFisV1bD::VerificarQtdParaGravarCds() const {
    return familia_->AtingiuLimite();
}

void TkDoxDPGerarSPEDFisV1bD::GravarTempRegistroD100(const std::string& indicador) {
    familia_->Descarregar(indicador);
}

void TkDoxDPGerarSPEDFisV1bD::SetarCarregarDados(bool v) {
    FCarregarD110_ = FCarregarD120_ = FCarregarD130_ = FCarregarD150_ = FCarregarD160_ = FCarregarD161_ =
        FCarregarD170_ = FCarregarD190_ = FCarregarD195_ = FCarregarD197_ = v;
}

TnClientDataSet& TkDoxDPGerarSPEDFisV1bD::FonteDoDia(std::shared_ptr<TnClientDataSet>& fonte, bool& carregar,
                                                     const std::string& sql, const std::string& indice) {
    if (!fonte || carregar) {
        DestruirSQL(fonte);
        fonte = ExecutarSQLCache(sql, {GetCodigoEmpresa(), GetCodigoEstab(), FDataIniD100_, FDataFimD100_});
        fonte->SetIndexFieldNames(indice);
        carregar = false;
    }
    return *fonte;
}

bool TkDoxDPGerarSPEDFisV1bD::EstadoBrasileiro(const std::string& uf) {
    const std::string u = ks::UpperCase(ks::Trim(uf));
    for (const auto& [sigla, brasil] : estadosBrasil_)
        if (sigla == u)
            return brasil;
    const Variant v = ks::PegarValorCampo(GetSession().Conexao(), "ESTADO", "ESTADOBRASIL",
                                          "SIGLAESTADO = :pSiglaEstado", {Variant(u)});
    const bool brasil = v.AsIntegerDef(0) == 1;
    estadosBrasil_.emplace_back(u, brasil);
    return brasil;
}

// ---- D100 ----

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD100() {
    GetProgresso().IncProgressoParcial("D100", 0);
    LimparTemps();
    for (const char* nome : {"CdsD100", "CdsD101", "CdsD110", "CdsD120", "CdsD130", "CdsD140", "CdsD150", "CdsD160",
                             "CdsD161", "CdsD162", "CdsD170", "CdsD190", "CdsD195", "CdsD197", "CdsSubApuracao"})
        AbrirCds(*Registro(nome));
    if (GetSomenteAberEncer())
        return;
    SetarDirTempCaptionCDS();
    SetarCarregarDados(true);
    ks::TAoSair liberar([this] {
        for (auto* f : {&curDadosD110_, &curDadosD120_, &curDadosD130_, &curDadosD140_, &curDadosD150_, &curDadosD160_,
                        &curDadosD161_, &curDadosD170_})
            DestruirSQL(*f);
    });
    PassarDirecao(0);
    PassarDirecao(1);
}

void TkDoxDPGerarSPEDFisV1bD::PassarDirecao(int32_t ind) {
    const bool saida = ind == 1;
    std::shared_ptr<TnClientDataSet> dados;
    ks::TAoSair liberar([&] {
        DestruirSQL(dados);
        DestruirSQL(FCurDadosD101_);
        DestruirSQL(curDadosObs_);
        DestruirSQL(curDadosD190_);
        LiberarDadosD195();
    });
    const std::string sql = MontarSQLD100(saida);
    const std::string legenda = saida ? "Saídas D100..." : "Entradas D100...";
    auto& progresso = GetProgresso();
    for (TDateTime dia = GetDataInicial().DateOf(); dia <= GetDataFinal(); dia = dia.IncDay(1)) {
        FDataIniD100_ = FDataFimD100_ = dia;
        SetarCarregarDados(true);
        DestruirSQL(FCurDadosD101_);
        DestruirSQL(curDadosObs_);
        DestruirSQL(dados);
        dados = ExecutarSQLCache(sql, {GetCodigoEmpresa(), GetCodigoEstab(), dia, dia});
        progresso.IncProgressoParcial(legenda + " " + dia.ToString(), 0);
        curDadosObs_ = ExecutarSQLCache(MontarSQLObservacoes(), {GetCodigoEmpresa(), GetCodigoEstab(), dia, dia});
        curDadosObs_->SetIndexFieldNames("IND_EMIT;NUMERONF;SERIENF;SUBSERIENF;CDMODELO");
        const auto& m = dados->RowMap<TMapD100>();
        for (dados->First(); !dados->Eof(); dados->Next()) {
            progresso.IncProgressoParcial("D100", 1);
            if (VerificarQtdParaGravarCds())
                GravarTempRegistroD100(std::to_string(ind));
            // The document's complement observations: the last non-blank 0450 code and observation code.
            std::string codInf, codObs;
            {
                ks::TRangeTemporario faixa(*curDadosObs_, {Variant(int64_t{ind}), Variant(m.NUMERONF.AsInteger()),
                                                           Variant(Texto(m.SERIENF)), Variant(Texto(m.SUBSERIENF)),
                                                           Variant(Texto(m.CDMODELO))});
                for (curDadosObs_->First(); !curDadosObs_->Eof(); curDadosObs_->Next()) {
                    const std::string inf = ks::Trim(curDadosObs_->FieldByName("CODOBS0450").AsString());
                    const std::string obs = ks::Trim(curDadosObs_->FieldByName("CODIGOOBS").AsString());
                    if (!inf.empty())
                        codInf = inf;
                    if (!obs.empty())
                        codObs = obs;
                }
            }
            NovoDocumento(m, ind, codInf);
            FilhosDoDocumento(m, ind, codObs);
        }
        if (SomaRegistro(cdsD100_.get()) > 0)
            GravarTempRegistroD100(std::to_string(ind));
    }
}

void TkDoxDPGerarSPEDFisV1bD::NovoDocumento(const TMapD100& m, int32_t ind, const std::string& codInf) {
    auto& c = *cdsD100_;
    c.Append();
    LimparCds(c);
    auto set = [&](const char* campo, const Variant& v) { c.FieldByName(campo).SetValue(v); };
    const std::string modelo = Texto(m.CDMODELO);
    const int64_t situacao = m.CDSITUACAO.IsNull() ? 0 : m.CDSITUACAO.AsInteger();
    const TDateTime dataLcto = m.DATALCTOFIS.AsDateTime().DateOf();

    set("CHAVELCTOFIS", Variant(m.CHAVE.AsInteger()));
    set("REG", Variant("D100"));
    set("IND_OPER", Variant(std::to_string(ind)));
    set("IND_EMIT", Variant(std::string(Texto(m.EMITENTENF) == "P" ? "0" : "1")));
    set("COD_MOD", Variant(LimpaTexto(modelo, 2, "0", "L")));
    const std::string sit =
        LimpaTexto(TrocarCDSituacao(m.CDSITUACAO.IsNull() ? "0" : m.CDSITUACAO.AsString()), 2, "0", "L");
    set("COD_SIT", Variant(sit));
    set("SER", Variant(Texto(m.SERIENF)));
    set("SUB", Variant(modelo == "63" ? std::string() : Texto(m.SUBSERIENF)));
    set("NUM_DOC", m.NUMERONF.IsNull() ? Variant() : Variant(Decimal::FromInt(m.NUMERONF.AsInteger())));
    set("CHV_CTE", Variant(situacao == 5 ? std::string() : Texto(m.CHAVENFE)));

    // A document that is not regular keeps only its identity.
    if (Em(sit, {"02", "03", "04", "05"})) {
        for (const char* f :
             {"COD_PART", "DT_DOC", "DT_A_P", "TP_CT-e", "CHV_CTE_REF", "VL_DOC", "VL_DESC", "IND_FRT", "VL_SERV",
              "VL_BC_ICMS", "VL_ICMS", "VL_NT", "COD_INF", "COD_CTA", "COD_MUN_ORIG", "COD_MUN_DEST"})
            c.FieldByName(f).Clear();
        c.Post();
        return;
    }

    set("COD_PART", Variant(modelo == "63" ? std::string() : Texto(m.CODIGOPESSOA)));
    const bool cte = Em(modelo, {"57", "67", "63"});
    const int64_t tipoCte = m.TIPOCTE.IsNull() ? -1 : m.TIPOCTE.AsInteger();
    if (cte) {
        set("TP_CT-e", Variant(m.TIPOCTE.IsNull() ? std::string("0") : std::to_string(tipoCte)));
        // The referenced key goes with substitutions and, until 2024, with annulments; from 2025 with
        // substitutions and with the new complement-by-annulment type.
        const bool ref = dataLcto > kFim2024 ? (tipoCte == 3 || tipoCte == 6) : (tipoCte == 3 || tipoCte == 5);
        set("CHV_CTE_REF", Variant(ref ? Texto(m.CHAVENFEREF) : std::string()));
    } else {
        c.FieldByName("TP_CT-e").Clear();
        c.FieldByName("CHV_CTE_REF").Clear();
    }

    Variant dtDoc = m.DATAEMISSAO.Value(), dtAP = m.DATALCTOFIS.Value();
    if (ind == 1 && GetUtilizaEscriDocExtemporaneo() && (situacao == 1 || situacao == 3 || situacao == 7) &&
        !m.DATAPRESTACAOSERVICO.IsNull()) {
        dtDoc = m.DATAPRESTACAOSERVICO.Value();
        dtAP = m.DATAPRESTACAOSERVICO.Value();
    }
    set("DT_DOC", dtDoc);
    set("DT_A_P", dtAP);
    auto dec = [](const ks::TFieldRef& f) { return Variant(f.IsNull() ? Decimal::FromInt(0) : f.AsDecimal()); };
    set("VL_DOC", dec(m.VALORCONTABIL));
    set("VL_DESC", dec(m.VLRDESC));
    set("VL_SERV", dec(m.VALORCONTABIL));
    set("VL_BC_ICMS", dec(m.BASECALCULOICMS));
    set("VL_ICMS", dec(m.VALORICMS));
    set("VL_NT", dec(m.VALORNTRIBUTADO));
    if (modelo == "63")
        c.FieldByName("IND_FRT").Clear();
    else
        set("IND_FRT", Variant(std::to_string(ks::TkTalControleModalidadeFrete::GetModFreteExportarConformeAno(
                           Texto(m.MODALIDADEFRETE), GetDataFinal()))));
    set("COD_INF", Variant(codInf));
    const int64_t contaCfop = Variant(Texto(m.CONTACFOP)).AsIntegerDef(0);
    set("COD_CTA", Variant(contaCfop != 0 ? Texto(m.CONTACFOP) : Texto(m.CONTACTB)));

    // Municipalities of the service's start and end: national codes for Brazilian states, 9999999 abroad (a CT-e of
    // the new types from 2025 started abroad: 9999998).
    c.FieldByName("COD_MUN_ORIG").Clear();
    c.FieldByName("COD_MUN_DEST").Clear();
    if (Em(modelo, {"57", "63", "67", "8"})) {
        const std::string ufOrig = ks::Trim(Texto(m.SIGLAESTADOORIGEM));
        const std::string ufDest = ks::Trim(Texto(m.SIGLAESTADODESTINO));
        if (!ufOrig.empty()) {
            if (EstadoBrasileiro(ufOrig))
                set("COD_MUN_ORIG", m.CODIGORAISORIG.Value());
            else
                set("COD_MUN_ORIG",
                    Variant(int64_t{
                        modelo == "57" && dataLcto > kFim2024 && (tipoCte == 5 || tipoCte == 6) ? 9999998 : 9999999}));
        }
        if (!ufDest.empty())
            set("COD_MUN_DEST", EstadoBrasileiro(ufDest) ? m.CODIGORAISDEST.Value() : Variant(int64_t{9999999}));
    }
    c.Post();
}

void TkDoxDPGerarSPEDFisV1bD::FilhosDoDocumento(const TMapD100& m, int32_t ind, const std::string& codObs) {
    const int64_t chave = m.CHAVE.AsInteger();
    const std::string modelo = Texto(m.CDMODELO);
    const int64_t tipoCte = m.TIPOCTE.IsNull() ? -1 : m.TIPOCTE.AsInteger();
    PopularCdsD101(chave, ind);
    if (modelo == "7" || modelo == "07") {
        if (ind == 1)
            PopularCdsD110(chave, ind);
        PopularCdsD120(chave, ind);
    }
    if (Em(modelo, {"8", "08", "8B"}) ||
        (modelo == "57" && (tipoCte == 5 || tipoCte == 6) && GetDataInicial() > kFim2024))
        PopularCdsD130(chave, ind, modelo);
    if (modelo == "9" || modelo == "09")
        PopularCdsD140(chave, ind);
    if (modelo == "10")
        PopularCdsD150(chave, ind);
    if (modelo == "26")
        PopularCdsD170(chave, ind);
    if (ind == 1 && !Em(modelo, {"7", "07", "57", "67"}))
        PopularCdsD160(chave, modelo);
    PopularCdsD190(chave, ind, codObs);
    if (GetDataInicial() >= TDateTime::EncodeDate(2012, 7, 1))
        PopularCdsD195(chave, ind, CabecalhoNotaDaLinha(m));
    if (ks::SameText(GetUF(), "RS"))
        AcumularSubApuracaoRS(chave, ind);
}

// ---- D101 to D190 ----

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD101(int64_t chave, int32_t ind) {
    if (!FCurDadosD101_) {
        FCurDadosD101_ =
            ExecutarSQLCache(kSQLD101, {GetCodigoEmpresa(), GetCodigoEstab(), FDataIniD100_, FDataFimD100_});
        FCurDadosD101_->SetIndexFieldNames("IND_EMIT;CHAVELCTOFIS");
    }
    auto& f = *FCurDadosD101_;
    ks::TRangeTemporario faixa(f, {Variant(int64_t{ind}), Variant(chave)});
    f.First();
    if (f.Eof())
        return;
    auto& c = *cdsD101_;
    c.Append();
    LimparCds(c);
    c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
    c.FieldByName("REG").SetAsString("D101");
    c.FieldByName("IND_OPER").SetAsInteger(ind);
    c.FieldByName("VL_FCP_UF_DEST").SetAsDecimal(f.FieldByName("VLRICMSFCPUFDEST").AsDecimal());
    c.FieldByName("VL_ICMS_UF_DEST").SetAsDecimal(f.FieldByName("VLRICMSINTUFDEST").AsDecimal());
    c.FieldByName("VL_ICMS_UF_REM").SetAsDecimal(f.FieldByName("VLRICMSINTUFREM").AsDecimal());
    c.Post();
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD110(int64_t chave, int32_t ind) {
    if (GetPerfil() == "C")
        return;
    auto& f = FonteDoDia(curDadosD110_, FCarregarD110_, kSQLD110, "CHAVELCTOFIS;SEQ");
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD110_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("REG").SetAsString("D110");
        c.FieldByName("NUM_ITEM").SetAsInteger(f.FieldByName("SEQ").AsInteger());
        const std::string ref = ks::Trim(f.FieldByName("REFERENPRODUTO").AsString());
        c.FieldByName("COD_ITEM").SetAsString(ref.empty() ? f.FieldByName("CODIGOPRODUTO").AsString() : ref);
        c.FieldByName("VL_SERV").SetAsDecimal(f.FieldByName("VALORTOTAL").AsDecimal());
        c.FieldByName("VL_OUT").SetAsDecimal(Decimal::FromInt(0));
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD120(int64_t chave, int32_t ind) {
    if (ind == 0 || GetPerfil() == "C")
        return;
    auto& f = FonteDoDia(curDadosD120_, FCarregarD120_, kSQLComplementoTransporte, "CHAVELCTOFIS");
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD120_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("D120");
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("COD_MUN_ORIG").SetAsInteger(f.FieldByName("CDRAISORIG").AsInteger());
        c.FieldByName("COD_MUN_DEST").SetAsInteger(f.FieldByName("CDRAISDEST").AsInteger());
        c.FieldByName("VEIC_ID").SetAsString(f.FieldByName("VEICID").AsString());
        c.FieldByName("UF_ID").SetAsString(f.FieldByName("UFID").AsString());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD130(int64_t chave, int32_t ind, const std::string& modelo) {
    if (ind == 0 || GetPerfil() == "C")
        return;
    auto& f = FonteDoDia(curDadosD130_, FCarregarD130_, kSQLComplementoTransporte, "CHAVELCTOFIS");
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD130_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("REG").SetAsString("D130");
        c.FieldByName("IND_FRT_RED").SetAsString(f.FieldByName("INDTPFRETE").AsString());
        if (modelo == "57" || modelo == "8") {
            auto municipio = [&](const char* campo) {
                const int64_t v = f.FieldByName(campo).AsInteger();
                return v == 0 ? int64_t{9999999} : v;
            };
            c.FieldByName("COD_MUN_ORIG").SetAsInteger(municipio("CDRAISORIG"));
            c.FieldByName("COD_MUN_DEST").SetAsInteger(municipio("CDRAISDEST"));
        }
        c.FieldByName("VEIC_ID").SetAsString(f.FieldByName("VEICID").AsString());
        for (const auto& [campo, fonte] : {std::pair{"VL_LIQ_FRT", "VLRLIQFRETE"}, std::pair{"VL_SEC_CAT", "VLRSECCAT"},
                                           std::pair{"VL_DESP", "VLRDESP"}, std::pair{"VL_PEDG", "VLRPEDG"},
                                           std::pair{"VL_OUT", "VLROUT"}, std::pair{"VL_FRT", "VLRFRETE"}})
            c.FieldByName(campo).SetAsDecimal(f.FieldByName(fonte).AsDecimal());
        c.FieldByName("UF_ID").SetAsString(f.FieldByName("UFID").AsString());
        for (const auto& [campo, fonte] :
             {std::pair{"COD_PART_CONSG", "CDPARTCONSG"}, std::pair{"COD_PART_RED", "CDPARTRED"}})
            if (f.FieldByName(fonte).AsInteger() > 0)
                c.FieldByName(campo).SetAsString(LimpaTexto(f.FieldByName(fonte).AsString(), 0, "", ""));
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD140(int64_t chave, int32_t ind) {
    if (ind == 0 || GetPerfil() == "C")
        return;
    // The waterway source has no reload flag of its own: it is read again for every document.
    bool recarregar = true;
    auto& f = FonteDoDia(curDadosD140_, recarregar, kSQLComplementoTransporte, "CHAVELCTOFIS");
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD140_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("D140");
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("COD_PART_CONSG").SetAsString(ks::Utf8Left(f.FieldByName("CDPARTCONSG").AsString(), 60));
        c.FieldByName("COD_MUN_ORIG").SetAsInteger(f.FieldByName("CDRAISORIG").AsInteger());
        c.FieldByName("COD_MUN_DEST").SetAsInteger(f.FieldByName("CDRAISDEST").AsInteger());
        c.FieldByName("IND_VEIC").SetAsString(f.FieldByName("INDTPVEIC").AsString());
        c.FieldByName("VEIC_ID").SetAsString(f.FieldByName("VEICID").AsString());
        c.FieldByName("IND_NAV").SetAsString(f.FieldByName("INDTPNAV").AsString());
        c.FieldByName("VIAGEM").SetAsDecimal(f.FieldByName("VIAGEM").AsDecimal());
        for (const auto& [campo, fonte] : {std::pair{"VL_FRT_LIQ", "VLRLIQFRETE"}, std::pair{"VL_DESP_PORT", "VLRDESP"},
                                           std::pair{"VL_DESP_CAR_DESC", "VLRSECCAT"}, std::pair{"VL_OUT", "VLROUT"},
                                           std::pair{"VL_FRT_BRT", "VLRFRETE"}, std::pair{"VL_FRT_MM", "VLRFRETEMM"}})
            c.FieldByName(campo).SetAsDecimal(f.FieldByName(fonte).AsDecimal());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD150(int64_t chave, int32_t ind) {
    if (ind == 0 || GetPerfil() == "C")
        return;
    auto& f = FonteDoDia(curDadosD150_, FCarregarD150_, kSQLComplementoTransporte, "CHAVELCTOFIS");
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD150_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("D150");
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("COD_MUN_ORIG").SetAsInteger(f.FieldByName("CDRAISORIG").AsInteger());
        c.FieldByName("COD_MUN_DEST").SetAsInteger(f.FieldByName("CDRAISDEST").AsInteger());
        c.FieldByName("VEIC_ID").SetAsString(f.FieldByName("VEICID").AsString());
        c.FieldByName("VIAGEM").SetAsDecimal(f.FieldByName("VIAGEM").AsDecimal());
        c.FieldByName("IND_TFA").SetAsString(f.FieldByName("INDTPTARIF").AsString());
        for (const auto& [campo, fonte] :
             {std::pair{"VL_PESO_TX", "VLRPESOTX"}, std::pair{"VL_TX_TERR", "VLRTXTERR"},
              std::pair{"VL_TX_RED", "VLRTXRED"}, std::pair{"VL_OUT", "VLROUT"}, std::pair{"VL_TX_ADV", "VLRTX"}})
            c.FieldByName(campo).SetAsDecimal(f.FieldByName(fonte).AsDecimal());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD170(int64_t chave, int32_t ind) {
    if (ind == 0 || GetPerfil() == "C")
        return;
    auto& f = FonteDoDia(curDadosD170_, FCarregarD170_, kSQLComplementoTransporte, "CHAVELCTOFIS");
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD170_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("D170");
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("COD_PART_CONSG").SetAsString(f.FieldByName("CDPARTCONSG").AsString());
        c.FieldByName("COD_PART_RED").SetAsString(f.FieldByName("CDPARTRED").AsString());
        c.FieldByName("COD_MUN_ORIG").SetAsInteger(f.FieldByName("CDRAISORIG").AsInteger());
        c.FieldByName("COD_MUN_DEST").SetAsInteger(f.FieldByName("CDRAISDEST").AsInteger());
        c.FieldByName("OTM").SetAsString(f.FieldByName("OPETRANSMULT").AsString());
        c.FieldByName("IND_NAT_FRT").SetAsString(f.FieldByName("INDNATFRETE").AsString());
        for (const auto& [campo, fonte] :
             {std::pair{"VL_LIQ_FRT", "VLRLIQFRETE"}, std::pair{"VL_GRIS", "VLGRIS"}, std::pair{"VL_PDG", "VLRPEDG"},
              std::pair{"VL_OUT", "VLROUT"}, std::pair{"VL_FRT", "VLRFRETE"}})
            c.FieldByName(campo).SetAsDecimal(f.FieldByName(fonte).AsDecimal());
        c.FieldByName("VEIC_ID").SetAsString(f.FieldByName("VEICID").AsString());
        c.FieldByName("UF_ID").SetAsString(f.FieldByName("UFID").AsString());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD160(int64_t chave, const std::string& modelo) {
    if (GetPerfil() == "C")
        return;
    auto& f = FonteDoDia(curDadosD160_, FCarregarD160_, kSQLD160, "CHAVELCTOFIS;SEQ");
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD160_;
    const bool comDocumentos = Em(modelo, {"8", "08", "8B", "9", "09", "10", "11", "26", "27"});
    for (f.First(); !f.Eof(); f.Next()) {
        const int32_t seq = static_cast<int32_t>(f.FieldByName("SEQ").AsInteger());
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("D160");
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsString("1");
        c.FieldByName("SEQ").SetAsInteger(seq);
        c.FieldByName("DESPACHO").SetAsString(LimpaTexto(f.FieldByName("DESPACHO").AsString(), 0, "", ""));
        // A foreign party (registration type 4) has no Brazilian numbers.
        if (f.FieldByName("TIPOINSCR").AsInteger() != 4) {
            c.FieldByName("CNPJ_CPF_REM").SetAsString(LimpaTexto(f.FieldByName("INSCRFEDERAL").AsString(), 0, "", ""));
            c.FieldByName("IE_REM").SetAsString(LimpaTexto(f.FieldByName("INSCRESTAD").AsString(), 0, "", ""));
        }
        c.FieldByName("COD_MUN_ORI").SetAsInteger(f.FieldByName("CDRAISORIG").AsInteger());
        if (f.FieldByName("TIPOINSCRDEST").AsInteger() != 4) {
            c.FieldByName("CNPJ_CPF_DEST")
                .SetAsString(LimpaTexto(f.FieldByName("INSCRFEDERALDEST").AsString(), 0, "", ""));
            c.FieldByName("IE_DEST").SetAsString(LimpaTexto(f.FieldByName("INSCRESTADDEST").AsString(), 0, "", ""));
        }
        const std::string destino = ks::Trim(f.FieldByName("CODIGORAISCONFRETE").AsString());
        c.FieldByName("COD_MUN_DEST")
            .SetAsInteger(destino.empty() ? f.FieldByName("CDRAISDEST").AsInteger() : Variant(destino).AsIntegerDef(0));
        c.Post();
        PopularCdsD161(chave, seq);
        if (comDocumentos)
            PopularCdsD162(chave, seq);
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD161(int64_t chave, int32_t seq) {
    if (GetPerfil() != "A")
        return;
    auto& f = FonteDoDia(curDadosD161_, FCarregarD161_, kSQLD161, "CHAVELCTOFIS;SEQ");
    ks::TRangeTemporario faixa(f, {Variant(chave), Variant(int64_t{seq})});
    auto& c = *cdsD161_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("D161");
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsString("1");
        c.FieldByName("SEQ").SetAsInteger(seq);
        const int64_t tipo = f.FieldByName("TIPOTRANSPORTE").AsInteger();
        c.FieldByName("IND_CARGA").SetAsInteger(tipo == 1 ? 0 : tipo == 2 ? 3 : tipo == 3 ? 5 : 9);
        c.FieldByName("CNPJ_COL").SetAsString(LimpaTexto(f.FieldByName("INSCRFEDERALCOL").AsString(), 0, "", ""));
        c.FieldByName("IE_COL").SetAsString(LimpaTexto(f.FieldByName("IECOL").AsString(), 0, "", ""));
        c.FieldByName("COD_MUN_COL").SetAsInteger(f.FieldByName("CODIGORAIS").AsInteger());
        c.FieldByName("CNPJ_ENTG").SetAsString(LimpaTexto(f.FieldByName("INSCRFEDERALENTG").AsString(), 0, "", ""));
        c.FieldByName("IE_ENTG").SetAsString(LimpaTexto(f.FieldByName("IEENTG").AsString(), 0, "", ""));
        c.FieldByName("COD_MUN_ENTG").SetAsInteger(f.FieldByName("CODIGORAIS2").AsInteger());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD162(int64_t chave, int32_t seq) {
    auto f = ExecutarSQLCache(kSQLD162, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(),
                                         Variant(chave), Variant(int64_t{seq})});
    ks::TAoSair devolver([&] { DestruirSQL(f); });
    auto& c = *cdsD162_;
    for (f->First(); !f->Eof(); f->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("D162");
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsString("1");
        c.FieldByName("SEQ").SetAsInteger(seq);
        c.FieldByName("COD_MOD").SetAsString(LimpaTexto(f->FieldByName("CDMODELO").AsString(), 2, "0", "L"));
        c.FieldByName("SER").SetAsString(f->FieldByName("SERIENF").AsString());
        c.FieldByName("NUM_DOC").SetAsString(f->FieldByName("NUMERONF").AsString());
        c.FieldByName("DT_DOC").SetValue(f->FieldByName("DATAEMISSAONF").Value());
        c.FieldByName("VL_DOC").SetAsDecimal(f->FieldByName("VALORTOTALNF").AsDecimal());
        c.FieldByName("VL_MERC").SetAsDecimal(f->FieldByName("VLRMERC").AsDecimal());
        c.FieldByName("QTD_VOL").SetAsDecimal(f->FieldByName("QTDVOLUME").AsDecimal().Round(0));
        c.FieldByName("PESO_BRT").SetAsDecimal(f->FieldByName("PESOBRT").AsDecimal());
        c.FieldByName("PESO_LIQ").SetAsDecimal(f->FieldByName("PESOLIQ").AsDecimal());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD190(int64_t chave, int32_t ind, const std::string& codObs) {
    auto& f = FonteDoDia(curDadosD190_, FCarregarD190_, MontarSQLD190(ind == 1), "CHAVELCTOFIS");
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD190_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("REG").SetAsString("D190");
        const std::string cst = LimpaTexto(f.FieldByName("CSTSTICMS").AsString(), 3, "0", "L");
        c.FieldByName("CST_ICMS").SetAsString(cst);
        c.FieldByName("CFOP").SetAsString(LimpaTexto(f.FieldByName("CODIGOCFOP").AsString(), 4, "", ""));
        c.FieldByName("VL_OPR").SetAsDecimal(f.FieldByName("VL_OPR").AsDecimal());
        // Situations without own ICMS (ST charged before, exempt, not taxed, suspended) report no rate or base.
        const int64_t situacao = Variant(cst.substr(cst.size() >= 2 ? cst.size() - 2 : 0)).AsIntegerDef(0);
        const Decimal zero = Decimal::FromInt(0);
        if (situacao == 30 || situacao == 40 || situacao == 41 || situacao == 50 || situacao == 60) {
            for (const char* campo : {"ALIQ_ICMS", "VL_BC_ICMS", "VL_ICMS", "VL_RED_BC"})
                c.FieldByName(campo).SetAsDecimal(zero);
        } else {
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(f.FieldByName("ALIQIMPOSTO").AsDecimal());
            c.FieldByName("VL_BC_ICMS").SetAsDecimal(f.FieldByName("VL_BC_ICMS").AsDecimal());
            c.FieldByName("VL_ICMS").SetAsDecimal(f.FieldByName("VL_ICMS").AsDecimal());
            const Decimal reducao = f.FieldByName("VL_RED_BC").AsDecimal();
            const bool comReducao =
                reducao != zero && (situacao == 20 || (situacao == 70 && f.FieldByName("SEQ").AsInteger() != 0));
            c.FieldByName("VL_RED_BC").SetAsDecimal(comReducao ? reducao : zero);
        }
        c.FieldByName("COD_OBS").SetAsString(ks::Utf8Left(codObs, 10));
        c.Post();
    }
}

// ---- D500 to D590 ----

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD500() {
    GetProgresso().IncProgressoParcial("D500", 0);
    for (auto* ds : {cdsD500_.get(), cdsD510_.get(), cdsD530_.get(), cdsD590_.get()})
        AbrirCds(*ds);
    if (GetSomenteAberEncer())
        return;
    ks::TAoSair liberar([this] { DestruirSQL(curDadosD530_); });
    auto& c = *cdsD500_;
    for (int32_t ind : {0, 1}) {
        if (ind == 1 && GetPerfil() != "A")
            break;
        const bool saida = ind == 1;
        auto dados = ExecutarSQLCache(MontarSQLD500(saida), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair devolver([&] { DestruirSQL(dados); });
        int64_t numero = 0;
        for (dados->First(); !dados->Eof(); dados->Next()) {
            GetProgresso().IncProgressoParcial("D500", 1);
            ++numero;
            auto campo = [&](const char* nome) -> ks::TField& { return dados->FieldByName(nome); };
            const int64_t chave = campo("CHAVE").AsInteger();
            const std::string sit = LimpaTexto(campo("CDSITUACAO").AsString(), 2, "0", "L");
            const int64_t situacao = Variant(sit).AsIntegerDef(0);
            c.Append();
            LimparCds(c);
            auto set = [&](const char* f, const Variant& v) { c.FieldByName(f).SetValue(v); };
            set("CHAVELCTOFIS", Variant(numero));
            set("REG", Variant("D500"));
            set("IND_OPER", Variant(int64_t{ind}));
            set("IND_EMIT", Variant(std::string(campo("EMITENTENF").AsString() == "P" ? "0" : "1")));
            set("COD_MOD", Variant(LimpaTexto(campo("CDMODELO").AsString(), 2, "0", "L")));
            set("COD_SIT", Variant(sit));
            set("SER", Variant(campo("SERIENF").AsString()));
            set("NUM_DOC", Variant(campo("NUMERONF").AsString()));
            Variant dtDoc = saida ? campo("DATALCTOFIS").Value() : campo("DATAEMISSAO").Value();
            Variant dtAP = campo("DATALCTOFIS").Value();
            if (saida && GetUtilizaEscriDocExtemporaneo() && (situacao == 1 || situacao == 3 || situacao == 7) &&
                !campo("DATAPRESTACAOSERVICO").IsNull())
                dtDoc = dtAP = campo("DATAPRESTACAOSERVICO").Value();
            set("DT_DOC", dtDoc);
            // Every value field starts empty: what the document has fills it.
            for (const char* f : {"DT_A_P", "VL_DOC", "VL_DESC", "VL_SERV", "VL_SERV_NT", "VL_TERC", "VL_DA",
                                  "VL_BC_ICMS", "VL_ICMS", "VL_PIS", "VL_COFINS"})
                c.FieldByName(f).Clear();
            if (sit == "02" || sit == "03" || sit == "04") {
                c.Post();
                continue;
            }

            const std::vector<Variant> porChave = {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(),
                                                   GetDataFinal(), Variant(chave)};
            auto totais = ExecutarSQLCache(MontarSQLD500Totais(saida), porChave);
            auto compl_ = ExecutarSQLCache(MontarSQLD500Complementos(saida), porChave);
            auto pisCofins = ExecutarSQLCache(MontarSQLD500PisCofins(saida), porChave);
            ks::TAoSair devolverTotais([&] {
                DestruirSQL(totais);
                DestruirSQL(compl_);
                DestruirSQL(pisCofins);
            });
            totais->First();
            compl_->First();
            pisCofins->First();
            auto bruto = [](ks::TField& f) { return f.IsNull() ? Variant() : Variant(f.AsDecimal()); };
            auto ouZero = [](ks::TField& f) { return Variant(f.IsNull() ? Decimal::FromInt(0) : f.AsDecimal()); };
            auto total = [&](const char* nome) -> ks::TField& { return totais->FieldByName(nome); };

            set("DT_A_P", dtAP);
            set("COD_PART", Variant(campo("CODIGOPESSOA").AsString()));
            set("SUB", Variant(campo("SUBSERIENF").AsString()));
            set("VL_DOC", bruto(campo("VALORCONTABIL")));
            set("VL_DESC", ouZero(campo("VLRDESC")));
            if (saida) {
                set("VL_SERV", bruto(total("BASECALCULOIMPOSTO")));
                set("VL_SERV_NT", bruto(total("ISENTASIMPOSTO")));
                set("VL_TERC", bruto(campo("VALORTERCEIRO")));
            } else {
                const Decimal terceiros =
                    campo("VALORTERCEIRO").IsNull() ? Decimal::FromInt(0) : campo("VALORTERCEIRO").AsDecimal();
                set("VL_SERV", Variant(campo("VALORCONTABIL").AsDecimal() - terceiros));
                set("VL_SERV_NT",
                    Variant(ouZero(total("ISENTASIMPOSTO")).AsDecimal() + ouZero(total("OUTRASIMPOSTO")).AsDecimal()));
                set("VL_TERC", Variant(terceiros));
            }
            set("VL_DA", ouZero(campo("VLROUTRDESP")));
            set("VL_BC_ICMS", bruto(total("BASECALCULOIMPOSTO")));
            set("VL_ICMS", bruto(total("VALORIMPOSTO")));
            set("COD_INF",
                compl_->Eof() ? Variant(std::string()) : Variant(compl_->FieldByName("CODOBS0450").AsString()));
            set("VL_PIS", ouZero(pisCofins->FieldByName("VALORPIS")));
            set("VL_COFINS", ouZero(pisCofins->FieldByName("VALORCOFINS")));
            set("COD_CTA",
                total("CONTACTBLIVRO").IsNull() ? Variant(std::string()) : Variant(total("CONTACTBLIVRO").AsString()));
            const bool comAssinante = GetDataInicial() > TDateTime::EncodeDate(2009, 12, 31);
            set("TP_ASSINANTE", comAssinante ? Variant(campo("TIPOASSINANTE").AsString()) : Variant(std::string()));
            if (saida) {
                PopularCdsD510(numero, ind, chave);
                PopularCdsD530(numero, chave, ind);
            }
            PopularCdsD590(numero, ind, chave);
            if (!GetGeraPISCOFINS()) {
                c.FieldByName("VL_PIS").Clear();
                c.FieldByName("VL_COFINS").Clear();
            }
            c.Post();
        }
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD510(int64_t numero, int32_t ind, int64_t chave) {
    auto f = ExecutarSQLCache(kSQLD510,
                              {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(), Variant(chave)});
    ks::TAoSair devolver([&] { DestruirSQL(f); });
    auto& c = *cdsD510_;
    const Decimal zero = Decimal::FromInt(0);
    for (f->First(); !f->Eof(); f->Next()) {
        auto campo = [&](const char* nome) -> ks::TField& { return f->FieldByName(nome); };
        auto dec = [&](const char* nome) { return campo(nome).IsNull() ? zero : campo(nome).AsDecimal(); };
        c.Append();
        LimparCds(c);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("REG").SetAsString("D510");
        c.FieldByName("NUM_ITEM").SetAsInteger(campo("SEQ").AsInteger());
        c.FieldByName("COD_ITEM").SetAsString(campo("REFERENPRODUTO").AsString());
        c.FieldByName("COD_CLASS").SetAsString(campo("CODIGOCLASS").AsString());
        c.FieldByName("QTD").SetAsDecimal(dec("QUANTIDADE"));
        c.FieldByName("UNID").SetAsString(ks::UpperCase(campo("UNIDADEMEDIDA").AsString()));
        c.FieldByName("VL_ITEM").SetAsDecimal(dec("VALORTOTAL"));
        c.FieldByName("VL_DESC").SetAsDecimal(dec("VALORDESCONTO"));
        c.FieldByName("CST_ICMS").SetAsString(LimpaTexto(campo("CODIGOSITUACAOTRIBUT").AsString(), 3, "0", "L"));
        c.FieldByName("CFOP").SetAsString(LimpaTexto(campo("CODIGOCFOP").AsString(), 4, "0", "L"));
        const std::string receita = campo("INDRECEITA").AsString();
        // Revenue of third parties, of another kind or not the establishment's carries no ICMS of the item.
        const bool semIcms = receita == "1" || receita == "5" || receita == "9";
        c.FieldByName("VL_BC_ICMS").SetAsDecimal(semIcms ? zero : dec("BASECALCULOICMS"));
        c.FieldByName("ALIQ_ICMS").SetAsDecimal(semIcms ? zero : dec("ALIQICMS"));
        c.FieldByName("VL_ICMS").SetAsDecimal(semIcms ? zero : dec("VALORICMS"));
        c.FieldByName("VL_BC_ICMS_ST").SetAsDecimal(dec("BASECALCULOSUBTRIBUT"));
        c.FieldByName("VL_ICMS_ST").SetAsDecimal(dec("VALORSUBTRIBUT"));
        c.FieldByName("IND_REC").SetAsString(receita);
        c.FieldByName("COD_PART").SetAsString(campo("CODIGOPESSOA").AsString());
        if (GetGeraPISCOFINS()) {
            c.FieldByName("VL_PIS").SetAsDecimal(dec("VALORPIS"));
            c.FieldByName("VL_COFINS").SetAsDecimal(dec("VALORCOFINS"));
        } else {
            c.FieldByName("VL_PIS").Clear();
            c.FieldByName("VL_COFINS").Clear();
        }
        c.FieldByName("COD_CTA").SetAsString(campo("CONTACTB").AsString());
        c.FieldByName("VL_RED_BC").SetAsDecimal(dec("ISENTASICMS") + dec("OUTRASICMS"));
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD530(int64_t numero, int64_t chave, int32_t ind) {
    if (!curDadosD530_) {
        curDadosD530_ = ExecutarSQLCache(kSQLD530, RetornaParansEmpresaEstabDataIniFim());
        curDadosD530_->SetIndexFieldNames("CHAVELCTOFIS;SEQ");
    }
    auto& f = *curDadosD530_;
    ks::TRangeTemporario faixa(f, {Variant(chave)});
    auto& c = *cdsD530_;
    for (f.First(); !f.Eof(); f.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        c.FieldByName("IND_OPER").SetAsInteger(ind);
        c.FieldByName("REG").SetAsString("D530");
        c.FieldByName("IND_SERV").SetAsString(f.FieldByName("INDSERV").AsString());
        c.FieldByName("DT_INI_SERV").SetValue(f.FieldByName("DATAINISERV").Value());
        c.FieldByName("DT_FIN_SERV").SetValue(f.FieldByName("DATAFIMSERV").Value());
        // The fiscal period is the month and year of its date ("052024").
        const auto& periodo = f.FieldByName("PERFISCAL");
        c.FieldByName("PER_FISCAL")
            .SetAsString(periodo.IsNull() ? std::string() : periodo.AsDateTime().Format("mmyyyy"));
        c.FieldByName("COD_AREA").SetAsString(f.FieldByName("CODIGOAREA").AsString());
        c.FieldByName("TERMINAL").SetAsString(f.FieldByName("TERMINAL").AsString());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD590(int64_t numero, int32_t ind, int64_t chave) {
    auto& g = *cdsD590_;
    const Decimal zero = Decimal::FromInt(0);
    if (ind == 1) {
        auto& itens = *cdsD510_;
        ks::TRangeTemporario faixaItens(itens, {Variant(numero), Variant(int64_t{ind})});
        ks::TIndiceTemporario indice(g, "CHAVELCTOFIS;IND_OPER;CST_ICMS;CFOP;ALIQ_ICMS");
        for (itens.First(); !itens.Eof(); itens.Next()) {
            auto item = [&](const char* nome) { return itens.FieldByName(nome).AsDecimal(); };
            const std::string cst = itens.FieldByName("CST_ICMS").AsString();
            const std::string cfop = itens.FieldByName("CFOP").AsString();
            const Decimal aliq = item("ALIQ_ICMS");
            if (g.FindKey({Variant(numero), Variant(int64_t{1}), Variant(cst), Variant(cfop), Variant(aliq)})) {
                g.Edit();
            } else {
                g.Append();
                LimparCds(g);
                g.FieldByName("REG").SetAsString("D590");
                g.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
                g.FieldByName("IND_OPER").SetAsInteger(1);
                g.FieldByName("CST_ICMS").SetAsString(cst);
                g.FieldByName("CFOP").SetAsString(cfop);
                g.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
            }
            const int situacao = SituacaoCST(cst);
            if (situacao == 30 || situacao == 40 || situacao == 41 || situacao == 50 || situacao == 60)
                for (const char* f : {"VL_BC_ICMS", "ALIQ_ICMS", "VL_ICMS"})
                    g.FieldByName(f).SetAsDecimal(zero);
            auto somar = [&](const char* campo, const Decimal& v) {
                auto& f = g.FieldByName(campo);
                f.SetAsDecimal((f.AsDecimal() + v).Round(2));
            };
            somar("VL_OPR", item("VL_ITEM") + item("VL_ICMS_ST") - item("VL_DESC"));
            for (const char* f : {"VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_ST", "VL_ICMS_ST"})
                somar(f, item(f));
            if (situacao == 20 || situacao == 70)
                somar("VL_RED_BC", item("VL_RED_BC"));
            g.Post();
        }
        return;
    }
    const std::vector<Variant> porChave = {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(),
                                           Variant(chave)};
    auto grupos = ExecutarSQLCache(kSQLD590Entrada, porChave);
    auto compl_ = ExecutarSQLCache(MontarSQLD500Complementos(false), porChave);
    ks::TAoSair devolver([&] {
        DestruirSQL(grupos);
        DestruirSQL(compl_);
    });
    std::string codObs;
    for (compl_->First(); !compl_->Eof(); compl_->Next()) {
        const std::string obs = compl_->FieldByName("CODIGOOBS").AsString();
        if (obs > codObs)
            codObs = obs;
    }
    for (grupos->First(); !grupos->Eof(); grupos->Next()) {
        auto valor = [&](const char* nome) { return grupos->FieldByName(nome).AsDecimal(); };
        const std::string cst = LimpaTexto(grupos->FieldByName("CODIGOSITUACAOTRIBUT").AsString(), 3, "0", "L");
        g.Append();
        LimparCds(g);
        g.FieldByName("REG").SetAsString("D590");
        g.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        g.FieldByName("CST_ICMS").SetAsString(cst);
        g.FieldByName("CFOP").SetAsString(grupos->FieldByName("CFOP").AsString());
        g.FieldByName("ALIQ_ICMS").SetAsDecimal(valor("ALIQICMS"));
        for (const char* f : {"VL_OPR", "VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_ST", "VL_ICMS_ST"})
            g.FieldByName(f).SetAsDecimal(valor(f));
        g.FieldByName("COD_OBS").SetAsString(ks::Utf8Left(codObs, 10));
        const int64_t cstNumero = Variant(cst).AsIntegerDef(-1);
        g.FieldByName("VL_RED_BC").SetAsDecimal(cstNumero == 20 || cstNumero == 70 ? valor("VL_RED_BC") : zero);
        g.Post();
    }
}

void RegistrarkDoxDPGerarSPEDFisV1bD(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1bD>(registry, kClasse);
}

} // namespace kdox
