#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

using ks::TFieldType;

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1b1";

#define KD_LINHA                                                                                                       \
    { "LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar }

constexpr TCampoRegistro k1001[] = {{"REG", TFieldType::ftString, 4}, {"IND_MOV", TFieldType::ftInteger}, KD_LINHA};

constexpr TCampoRegistro k1010[] = {{"REG", TFieldType::ftString, 4},
                                    {"IND_EXP", TFieldType::ftString, 1},
                                    {"IND_CCRF", TFieldType::ftString, 1},
                                    {"IND_COMB", TFieldType::ftString, 1},
                                    {"IND_USINA", TFieldType::ftString, 1},
                                    {"IND_VA", TFieldType::ftString, 1},
                                    {"IND_EE", TFieldType::ftString, 1},
                                    {"IND_CART", TFieldType::ftString, 1},
                                    {"IND_FORM", TFieldType::ftString, 1},
                                    {"IND_AER", TFieldType::ftString, 1},
                                    {"IND_GIAF1", TFieldType::ftString, 1},
                                    {"IND_GIAF3", TFieldType::ftString, 1},
                                    {"IND_GIAF4", TFieldType::ftString, 1},
                                    {"IND_REST_RESSARC_COMPL_ICMS", TFieldType::ftString, 1},
                                    KD_LINHA};

constexpr TCampoRegistro k1100[] = {{"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    {"SEQEXPORT", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"IND_DOC", TFieldType::ftString, 1},
                                    {"NRO_DE", TFieldType::ftString, 14},
                                    {"DT_DE", TFieldType::ftDateTime},
                                    {"NAT_EXP", TFieldType::ftString, 1},
                                    {"NRO_RE", TFieldType::ftLargeint},
                                    {"DT_RE", TFieldType::ftDateTime},
                                    {"CHC_EMB", TFieldType::ftString, 18},
                                    {"DT_CHC", TFieldType::ftDateTime},
                                    {"DT_AVB", TFieldType::ftDateTime},
                                    {"TP_CHC", TFieldType::ftString, 2},
                                    {"PAIS", TFieldType::ftString, 3},
                                    KD_LINHA};

constexpr TCampoRegistro k1105[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SERIE", TFieldType::ftString, 3},
                                    {"NUM_DOC", TFieldType::ftLargeint},
                                    {"CHV_NFE", TFieldType::ftString, 44},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    {"SEQEXPORT", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"CHAVE1105", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
                                    KD_LINHA};

constexpr TCampoRegistro k1110[] = {{"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_PART", TFieldType::ftInteger},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 3},
                                    {"NUM_DOC", TFieldType::ftLargeint},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"CHV_NFE", TFieldType::ftString, 44},
                                    {"NR_MEMO", TFieldType::ftString, 100},
                                    {"QTD", TFieldType::ftFMTBcd, 0, 15, 3},
                                    {"UNID", TFieldType::ftString, 10},
                                    {"SEQEXPORT", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"CHAVE1105", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
                                    KD_LINHA};

constexpr TCampoRegistro k1200[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_AJ_APUR", TFieldType::ftString, 8},
                                    {"SLD_CRED", TFieldType::ftFMTBcd, 0, 14, 2},
                                    {"CRED_APR", TFieldType::ftFMTBcd, 0, 14, 2},
                                    {"CRED_RECEB", TFieldType::ftFMTBcd, 0, 14, 2},
                                    {"CRED_UTIL", TFieldType::ftFMTBcd, 0, 14, 2},
                                    {"SLD_CRED_FIM", TFieldType::ftFMTBcd, 0, 14, 2},
                                    KD_LINHA,
                                    {"Chave", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar}};

constexpr TCampoRegistro k1210[] = {{"REG", TFieldType::ftString, 4},
                                    {"TIPO_UTIL", TFieldType::ftString, 4},
                                    {"NR_DOC", TFieldType::ftString, 255},
                                    {"VL_CRED_UTIL", TFieldType::ftFMTBcd, 0, 14, 2},
                                    {"CHV_DOCe", TFieldType::ftString, 44},
                                    KD_LINHA,
                                    {"Chave", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar}};

constexpr TCampoRegistro k1250[] = {
    {"REG", TFieldType::ftString, 4},
    {"VL_CREDITO_ICMS_OP", TFieldType::ftFMTBcd, 0, 15, 6},
    {"VL_ICMS_ST_REST", TFieldType::ftFMTBcd, 0, 15, 6},
    {"VL_FCP_ST_REST", TFieldType::ftFMTBcd, 0, 15, 6},
    {"VL_ICMS_ST_COMPL", TFieldType::ftFMTBcd, 0, 15, 6},
    {"VL_FCP_ST_COMPL", TFieldType::ftFMTBcd, 0, 15, 6},
};

constexpr TCampoRegistro k1255[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_MOT_REST_COMPL", TFieldType::ftString, 5},
    {"VL_CREDITO_ICMS_OP_MOT", TFieldType::ftFMTBcd, 0, 15, 6},
    {"VL_ICMS_ST_REST_MOT", TFieldType::ftFMTBcd, 0, 15, 6},
    {"VL_FCP_ST_REST_MOT", TFieldType::ftFMTBcd, 0, 15, 6},
    {"VL_ICMS_ST_COMPL_MOT", TFieldType::ftFMTBcd, 0, 15, 6},
    {"VL_FCP_ST_COMPL_MOT", TFieldType::ftFMTBcd, 0, 15, 6},
};

#define KD_QTD(n)                                                                                                      \
    { n, TFieldType::ftFMTBcd, 0, 14, 3 }
#define KD_QUANTIDADES                                                                                                 \
    KD_QTD("ESTQ_ABERT"), KD_QTD("VOL_ENTR"), KD_QTD("VOL_DISP"), KD_QTD("VOL_SAIDAS"), KD_QTD("ESTQ_ESCR"),           \
        KD_QTD("VAL_AJ_PERDA"), KD_QTD("VAL_AJ_GANHO"), KD_QTD("FECH_FISICO")

constexpr TCampoRegistro k1300[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    {"DT_FECH", TFieldType::ftDateTime},
                                    KD_QUANTIDADES,
                                    KD_LINHA};

constexpr TCampoRegistro k1310[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_ITEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
                                    {"DT_FECH", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
                                    {"IDMOVCOMBUST", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
                                    {"NUM_TANQUE", TFieldType::ftString, 3},
                                    KD_QUANTIDADES,
                                    {"CAPARMAZ", TFieldType::ftInteger},
                                    KD_LINHA};

constexpr TCampoRegistro k1320[] = {{"REG", TFieldType::ftString, 4},
                                    {"IDMOVCOMBUST", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
                                    {"NUM_BICO", TFieldType::ftSmallint},
                                    {"NR_INTERV", TFieldType::ftInteger},
                                    {"MOT_INTERV", TFieldType::ftString, 50},
                                    {"NOM_INTERV", TFieldType::ftString, 30},
                                    {"CNPJ_INTERV", TFieldType::ftString, 14},
                                    {"CPF_INTERV", TFieldType::ftString, 11},
                                    KD_QTD("VAL_FECHA"),
                                    KD_QTD("VAL_ABERT"),
                                    KD_QTD("VOL_AFERI"),
                                    KD_QTD("VOL_VENDAS"),
                                    KD_LINHA};

#define KD_SEQ                                                                                                         \
    { "Seq", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar }

constexpr TCampoRegistro k1350[] = {{"REG", TFieldType::ftString, 4},
                                    {"SERIE", TFieldType::ftString, 20},
                                    {"FABRICANTE", TFieldType::ftString, 60},
                                    {"MODELO", TFieldType::ftString, 20},
                                    {"TIPO_MEDICAO", TFieldType::ftString, 1},
                                    KD_LINHA,
                                    KD_SEQ};

constexpr TCampoRegistro k1360[] = {{"REG", TFieldType::ftString, 4},
                                    {"NUM_LACRE", TFieldType::ftString, 20},
                                    {"DT_APLICACAO", TFieldType::ftDateTime},
                                    KD_LINHA,
                                    KD_SEQ};

constexpr TCampoRegistro k1370[] = {{"REG", TFieldType::ftString, 4},
                                    {"NUM_BICO", TFieldType::ftSmallint},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    {"NUM_TANQUE", TFieldType::ftString, 3},
                                    KD_LINHA,
                                    KD_SEQ};

constexpr TCampoRegistro k1400[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    {"MUNIC", TFieldType::ftFMTBcd, 0, 32, 7},
                                    {"VALOR", TFieldType::ftFMTBcd, 0, 14, 2},
                                    KD_LINHA,
                                    {"Chave", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"REFERENPRODUTO", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
                                    {"MODELONFTRANSPORTE", TFieldType::ftBoolean, 0, 0, 0, kTagNaoGravar},
                                    {"GERARREG", TFieldType::ftString, 20, 0, 0, kTagNaoGravar}};

constexpr TCampoRegistro k1600[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_PART", TFieldType::ftString, 60},
                                    {"TOT_CREDITO", TFieldType::ftFMTBcd, 0, 12, 2},
                                    {"TOT_DEBITO", TFieldType::ftFMTBcd, 0, 12, 2},
                                    KD_LINHA};

constexpr TCampoRegistro k1601[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_PART_IP", TFieldType::ftString, 60},
                                    {"COD_PART_IT", TFieldType::ftString, 60},
                                    {"TOT_VS", TFieldType::ftFMTBcd, 0, 12, 2},
                                    {"TOT_ISS", TFieldType::ftFMTBcd, 0, 12, 2},
                                    {"TOT_OUTROS", TFieldType::ftFMTBcd, 0, 32, 4},
                                    KD_LINHA};

constexpr TCampoRegistro k1700[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_DISP", TFieldType::ftString, 2},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 4},
                                    {"SUB", TFieldType::ftString, 3},
                                    {"NUM_DOC_INI", TFieldType::ftFMTBcd, 0, 12, 0},
                                    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 0},
                                    {"NUM_AUT", TFieldType::ftString, 60},
                                    KD_LINHA};

constexpr TCampoRegistro k1710[] = {{"NUM_AUT", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"NUM_DOC_INI", TFieldType::ftFMTBcd, 0, 12, 0},
                                    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 0},
                                    KD_LINHA};

#define KD_IND                                                                                                         \
    { "IND_APUR_ICMS", TFieldType::ftString, 1, 0, 0, kTagNaoGravar }
#define KD_VL(n)                                                                                                       \
    { n, TFieldType::ftFMTBcd, 0, 14, 2 }

constexpr TCampoRegistro k1900[] = {{"REG", TFieldType::ftString, 4},
                                    {"IND_APUR_ICMS", TFieldType::ftString, 1},
                                    {"DESCR_COMPL_OUT_APUR", TFieldType::ftString, 500},
                                    KD_LINHA};

constexpr TCampoRegistro k1910[] = {{"REG", TFieldType::ftString, 4},
                                    KD_IND,
                                    {"DT_INI", TFieldType::ftDateTime},
                                    {"DT_FIN", TFieldType::ftDateTime},
                                    KD_LINHA};

constexpr TCampoRegistro k1920[] = {{"REG", TFieldType::ftString, 4},
                                    KD_IND,
                                    KD_VL("VL_TOT_TRANSF_DEBITOS_OA"),
                                    KD_VL("VL_TOT_AJ_DEBITOS_OA"),
                                    KD_VL("VL_ESTORNOS_CRED_OA"),
                                    KD_VL("VL_TOT_TRANSF_CREDITOS_OA"),
                                    KD_VL("VL_TOT_AJ_CREDITOS_OA"),
                                    KD_VL("VL_ESTORNOS_DEB_OA"),
                                    KD_VL("VL_SLD_CREDOR_ANT_OA"),
                                    KD_VL("VL_SLD_APURADO_OA"),
                                    KD_VL("VL_TOT_DED"),
                                    KD_VL("VL_ICMS_RECOLHER_OA"),
                                    KD_VL("VL_SLD_CREDOR_TRANSP_OA"),
                                    KD_VL("DEB_ESP_OA"),
                                    KD_LINHA};

constexpr TCampoRegistro k1921[] = {{"REG", TFieldType::ftString, 4},
                                    KD_IND,
                                    {"COD_AJ_APUR", TFieldType::ftString, 8},
                                    {"DESCR_COMPL_AJ", TFieldType::ftString, 255},
                                    KD_VL("VL_AJ_APUR"),
                                    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    KD_LINHA};

constexpr TCampoRegistro k1922[] = {{"REG", TFieldType::ftString, 4},
                                    KD_IND,
                                    {"NUM_DA", TFieldType::ftString, 255},
                                    {"NUM_PROC", TFieldType::ftString, 15},
                                    {"IND_PROC", TFieldType::ftString, 1},
                                    {"PROC", TFieldType::ftString, 255},
                                    {"TXT_COMPL", TFieldType::ftString, 255},
                                    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    KD_LINHA,
                                    {"COD_AJ_APUR", TFieldType::ftString, 8, 0, 0, kTagNaoGravar}};

constexpr TCampoRegistro k1923[] = {{"REG", TFieldType::ftString, 4},
                                    KD_IND,
                                    {"COD_PART", TFieldType::ftString, 60},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 4},
                                    {"SUB", TFieldType::ftString, 3},
                                    {"NUM_DOC", TFieldType::ftFMTBcd, 0, 9, 0},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    KD_VL("VL_AJ_ITEM"),
                                    {"CHV_DOCe", TFieldType::ftString, 44},
                                    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
                                    KD_LINHA,
                                    {"COD_AJ_APUR", TFieldType::ftString, 8, 0, 0, kTagNaoGravar},
                                    {"GERARREG", TFieldType::ftString, 20, 0, 0, kTagNaoGravar}};

constexpr TCampoRegistro k1925[] = {{"REG", TFieldType::ftString, 4},
                                    KD_IND,
                                    {"COD_INF_ADIC", TFieldType::ftString, 8},
                                    {"VL_INF_ADIC", TFieldType::ftFloat},
                                    {"DESCR_COMPL_AJ", TFieldType::ftString, 200},
                                    KD_LINHA};

constexpr TCampoRegistro k1926[] = {{"REG", TFieldType::ftString, 4},       KD_IND,
                                    {"COD_OR", TFieldType::ftString, 3},    KD_VL("VL_OR"),
                                    {"DT_VCTO", TFieldType::ftDateTime},    {"COD_REC", TFieldType::ftString, 20},
                                    {"NUM_PROC", TFieldType::ftString, 15}, {"IND_PROC", TFieldType::ftString, 1},
                                    {"PROC", TFieldType::ftString, 50},     {"TXT_COMPL", TFieldType::ftString, 50},
                                    {"MES_REF", TFieldType::ftString, 6},   KD_LINHA};

#define KD_G(n)                                                                                                        \
    { n, TFieldType::ftFMTBcd, 0, 32, 2 }

constexpr TCampoRegistro k1960[] = {{"REG", TFieldType::ftString, 4},
                                    {"IND_AP", TFieldType::ftString, 20},
                                    KD_G("G1_01"),
                                    KD_G("G1_02"),
                                    KD_G("G1_03"),
                                    KD_G("G1_04"),
                                    KD_G("G1_05"),
                                    KD_G("G1_06"),
                                    KD_G("G1_07"),
                                    KD_G("G1_08"),
                                    KD_G("G1_09"),
                                    KD_G("G1_10"),
                                    KD_G("G1_11"),
                                    KD_LINHA};

constexpr TCampoRegistro k1980[] = {{"REG", TFieldType::ftString, 4},
                                    {"IND_AP", TFieldType::ftString, 20},
                                    KD_G("G4_01"),
                                    KD_G("G4_02"),
                                    KD_G("G4_03"),
                                    KD_G("G4_04"),
                                    KD_G("G4_05"),
                                    KD_G("G4_06"),
                                    KD_G("G4_07"),
                                    KD_G("G4_08"),
                                    KD_G("G4_09"),
                                    KD_G("G4_10"),
                                    KD_G("G4_11"),
                                    KD_G("G4_12"),
                                    KD_LINHA};

constexpr TCampoRegistro k1990[] = {{"REG", TFieldType::ftString, 4}, {"QTD_LIN", TFieldType::ftInteger}, KD_LINHA};

#undef KD_G
#undef KD_VL
#undef KD_IND
#undef KD_SEQ
#undef KD_QUANTIDADES
#undef KD_QTD
#undef KD_LINHA

constexpr const char* kIndiceGrupo = "IND_APUR_ICMS";
constexpr const char* kIndiceAjuste = "IND_APUR_ICMS;COD_AJ_APUR";

// The module's registers, in file order. Names keep the case the process and its writer look them up with
// (component names compare without case).
const ks::TRegistroModulo kRegistrosModulo[] = {
    {"Cds1001", k1001},
    {"Cds1010", k1010},
    {"Cds1100", k1100, "CHAVELCTOFIS;SEQEXPORT"},
    {"Cds1105", k1105, "CHAVELCTOFIS;SEQEXPORT;CHAVE1105"},
    {"Cds1110", k1110, "CHAVELCTOFIS;SEQEXPORT;CHAVE1105"},
    {"Cds1200", k1200, "Chave"},
    {"Cds1210", k1210, "Chave"},
    {"Cds1250", k1250},
    {"Cds1255", k1255},
    {"Cds1300", k1300, "DT_FECH;COD_ITEM"},
    {"Cds1310", k1310, "COD_ITEM;DT_FECH;NUM_TANQUE"},
    {"Cds1320", k1320, "IDMOVCOMBUST"},
    {"Cds1350", k1350},
    {"Cds1360", k1360, "Seq;NUM_LACRE"},
    {"Cds1370", k1370, "Seq;NUM_BICO"},
    {"Cds1400", k1400, "Chave"},
    {"Cds1600", k1600},
    {"Cds1601", k1601},
    {"Cds1700", k1700, "NUM_AUT"},
    {"Cds1710", k1710, "NUM_AUT"},
    {"Cds1900", k1900, kIndiceGrupo},
    {"Cds1910", k1910, kIndiceGrupo},
    {"Cds1920", k1920, kIndiceGrupo},
    {"Cds1921", k1921, kIndiceAjuste},
    {"Cds1922", k1922, kIndiceAjuste},
    {"Cds1923", k1923, kIndiceAjuste},
    {"Cds1925", k1925, "IND_APUR_ICMS;COD_INF_ADIC;DESCR_COMPL_AJ"},
    {"Cds1926", k1926, kIndiceGrupo},
    {"Cds1960", k1960},
    {"Cds1980", k1980},
    {"Cds1990", k1990},
};

const ks::TDateTime kInicio1010 = ks::TDateTime::EncodeDate(2012, 7, 1);
const ks::TDateTime kInicioRestituicao = ks::TDateTime::EncodeDate(2020, 1, 1);

// The dataset a panel item carries; null when it carries none (or something else).
std::shared_ptr<ks::TnClientDataSet> DatasetDoItem(ks::TnpqPowerParam& painel, const std::string& alias) {
    return painel.Param(alias).GetObjetoAs<ks::TnClientDataSet>();
}

bool TemRegistros(const std::shared_ptr<ks::TnClientDataSet>& ds) {
    return ks::TnDMRegistros::SomaRegistro(ds.get()) > 0;
}

} // namespace

TkDoxDPGerarSPEDFisV1b1::TkDoxDPGerarSPEDFisV1b1(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1b1::~TkDoxDPGerarSPEDFisV1b1() = default;

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1b1::TabelaRegistros() const {
    return kRegistrosModulo;
}

void TkDoxDPGerarSPEDFisV1b1::DeclararParametrosBloco(ks::TnpqPowerParam& p) {
    p.Add({.alias = "pCdsSubApuracaoC", .oculto = true});
    p.Add({.alias = "pCdsSubApuracaoD", .oculto = true});
    p.Add({.alias = "pCdsC197", .oculto = true});
}

void TkDoxDPGerarSPEDFisV1b1::AoCriar() {
    cds1001_ = Registro("Cds1001");
    cds1010_ = Registro("Cds1010");
    cds1100_ = Registro("Cds1100");
    cds1105_ = Registro("Cds1105");
    cds1110_ = Registro("Cds1110");
    cds1200_ = Registro("Cds1200");
    cds1210_ = Registro("Cds1210");
    cds1250_ = Registro("Cds1250");
    cds1255_ = Registro("Cds1255");
    cds1300_ = Registro("Cds1300");
    cds1310_ = Registro("Cds1310");
    cds1320_ = Registro("Cds1320");
    cds1350_ = Registro("Cds1350");
    cds1360_ = Registro("Cds1360");
    cds1370_ = Registro("Cds1370");
    cds1400_ = Registro("Cds1400");
    cds1600_ = Registro("Cds1600");
    cds1601_ = Registro("Cds1601");
    cds1700_ = Registro("Cds1700");
    cds1710_ = Registro("Cds1710");
    cds1900_ = Registro("Cds1900");
    cds1910_ = Registro("Cds1910");
    cds1920_ = Registro("Cds1920");
    cds1921_ = Registro("Cds1921");
    cds1922_ = Registro("Cds1922");
    cds1923_ = Registro("Cds1923");
    cds1925_ = Registro("Cds1925");
    cds1926_ = Registro("Cds1926");
    cds1960_ = Registro("Cds1960");
    cds1980_ = Registro("Cds1980");
    cds1990_ = Registro("Cds1990");
}

void TkDoxDPGerarSPEDFisV1b1::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kClasse);
}

void TkDoxDPGerarSPEDFisV1b1::ConfigurarRegistrosVersao() {
    TkDoxDPGerarSPEDFisBase::ConfigurarRegistrosVersao();
    if (GetVersaoSPED() <= 12)
        for (const char* campo : {"IND_GIAF1", "IND_GIAF3", "IND_GIAF4"})
            cds1010_->FieldByName(campo).SetTag(kTagNaoGravar);
}

void TkDoxDPGerarSPEDFisV1b1::AntesApuracao() {
    TkDoxDPGerarSPEDFisBase::AntesApuracao();
    // Borrowed from blocks C and D through the process; an item without a dataset counts as an empty one.
    FCdsSubApuracaoC = DatasetDoItem(PowerParam(), "pCdsSubApuracaoC");
    FCdsSubApuracaoD = DatasetDoItem(PowerParam(), "pCdsSubApuracaoD");
    FCdsC197 = DatasetDoItem(PowerParam(), "pCdsC197");
}

bool TkDoxDPGerarSPEDFisV1b1::EhGeracaoAnual() const {
    return GetDataInicial().Month() == 12 && GetDataInicial().Year() == 2020;
}

void TkDoxDPGerarSPEDFisV1b1::AoLiberar() {
    if (partes1923_)
        partes1923_->Apagar();
}

void TkDoxDPGerarSPEDFisV1b1::ExecutarModulo() {
    FQtdArq1923 = 0;
    // A second run starts without the part files of the first.
    if (partes1923_)
        partes1923_->Apagar();
    partes1923_ = std::make_unique<ks::TFamiliaPartes>(std::vector{cds1923_}, 50000);
    // Every register of the block starts empty, so a second run repeats nothing and a register no step reaches
    // writes no line.
    for (const auto& ds : Registros())
        AbrirCds(*ds);
    PopularCds1001();
    PopularCds1100();
    Popular1200();
    PopularCds1300();
    PopularCds1350();
    PopularCds1400();
    PopularCds1600();
    PopularCds1601();
    PopularCds1700();
    PopularCds1900();
    PopularCds1900SC();
    PopularCds1900RS();
    PopularCds1900AM();
    if (DeveGerarReg1960_1980()) {
        PopularCds1960();
        PopularCds1980();
    }
    PopularCds1010();
    PopularCds1990();
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1001() {
    GetProgresso().IncProgressoParcial("1001...");
    AbrirCds(*cds1001_);
    cds1001_->Append();
    LimparCds(*cds1001_);
    cds1001_->FieldByName("REG").SetAsString("1001");
    cds1001_->FieldByName("IND_MOV").SetAsInteger(1);
    cds1001_->Post();
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1010() {
    GetProgresso().IncProgressoParcial("1010...");
    auto& d = *cds1010_;
    AbrirCds(d);
    if (GetDataInicial() < kInicio1010)
        return;
    d.FieldByName("IND_REST_RESSARC_COMPL_ICMS")
        .SetTag(GetDataInicial() < kInicioRestituicao ? kTagNaoGravar : kTagGravar);
    auto sn = [](const std::shared_ptr<ks::TnClientDataSet>& ds) { return std::string(TemRegistros(ds) ? "S" : "N"); };
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1010");
    d.FieldByName("IND_EXP").SetAsString(sn(cds1100_));
    d.FieldByName("IND_CCRF").SetAsString(sn(cds1200_));
    d.FieldByName("IND_COMB").SetAsString(sn(cds1300_));
    d.FieldByName("IND_USINA").SetAsString("N");
    d.FieldByName("IND_VA").SetAsString(sn(cds1400_));
    d.FieldByName("IND_EE").SetAsString("N");
    d.FieldByName("IND_CART").SetAsString(sn(GetDataInicial().Year() >= 2022 ? cds1601_ : cds1600_));
    d.FieldByName("IND_FORM").SetAsString(sn(cds1700_));
    d.FieldByName("IND_AER").SetAsString("N");
    d.FieldByName("IND_GIAF1").SetAsString(sn(cds1960_));
    d.FieldByName("IND_GIAF3").SetAsString("N");
    d.FieldByName("IND_GIAF4").SetAsString(sn(cds1980_));
    d.FieldByName("IND_REST_RESSARC_COMPL_ICMS").SetAsString(sn(cds1250_));
    d.Post();
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1990() {
    GetProgresso().IncProgressoParcial("1990...");
    int linhas = 1 + FQtdArq1923;
    for (const auto& ds : Registros())
        if (ds != cds1990_ && ds != cds1923_)
            linhas += SomaRegistro(ds.get());
    // 1923 lines are written from the part files only; rows still in memory would not be written.
    auto& d = *cds1990_;
    AbrirCds(d);
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1990");
    d.FieldByName("QTD_LIN").SetAsInteger(linhas);
    d.Post();

    cds1001_->First();
    cds1001_->Edit();
    cds1001_->FieldByName("IND_MOV").SetAsInteger(linhas > 2 ? 0 : 1);
    cds1001_->Post();
}

void TkDoxDPGerarSPEDFisV1b1::CopiarLinhas(ks::TnClientDataSet& d, const char* reg, const std::string& sql,
                                           const std::vector<ks::Variant>& params, std::span<const TCopia> copias) {
    AbrirCds(d);
    auto q = ExecutarSQLCache(sql, params);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        d.Append();
        LimparCds(d);
        d.FieldByName("REG").SetAsString(reg);
        for (const auto& [campo, coluna] : copias)
            d.FieldByName(campo).SetValue(q->FieldByName(coluna).Value());
        d.Post();
    }
}

void RegistrarkDoxDPGerarSPEDFisV1b1(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1b1>(registry, kClasse);
}

} // namespace kdox
