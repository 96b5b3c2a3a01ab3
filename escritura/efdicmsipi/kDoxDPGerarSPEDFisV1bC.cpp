#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC_Complementos.h"

#include <algorithm>
#include <system_error>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/TTransacaoEscopo.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"
#include "shell/process/TFamiliaPartes.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1bC";

// Register datasets, fields in line order. Tag 1: link and working fields the writer never writes.
constexpr TCampoRegistro kC001[] = {
    {"REG", TFieldType::ftString, 4},
    {"IND_MOV", TFieldType::ftInteger},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC100[] = {
    {"DataLctoFis", TFieldType::ftDate, 0, 0, 0, kTagNaoGravar},
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"IND_OPER", TFieldType::ftInteger},
    {"IND_EMIT", TFieldType::ftString, 1},
    {"COD_PART", TFieldType::ftString, 60},
    {"COD_MOD", TFieldType::ftString, 2},
    {"COD_SIT", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 3},
    {"NUM_DOC", TFieldType::ftInteger},
    {"CHV_NFE", TFieldType::ftString, 44},
    {"DT_DOC", TFieldType::ftDate},
    {"DT_E_S", TFieldType::ftDate},
    {"VL_DOC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_PGTO", TFieldType::ftString, 1},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ABAT_NT", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_MERC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_FRT", TFieldType::ftString, 1},
    {"VL_FRT", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_SEG", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUT_DA", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_IPI", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// ALIQ_PIS and ALIQ_COFINS keep the four places of their source columns (periods before 2012 round them to two);
// the working sums are exact decimals, as the values they add.
constexpr TCampoRegistro kC170[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"NUM_ITEM", TFieldType::ftInteger},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"DESCR_COMPL", TFieldType::ftString, 120},
    {"QTD", TFieldType::ftFMTBcd, 0, 16, 5},
    {"UNID", TFieldType::ftString, 10},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_MOV", TFieldType::ftString, 1},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"COD_NAT", TFieldType::ftString, 10},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_APUR", TFieldType::ftString, 1},
    {"CST_IPI", TFieldType::ftString, 2},
    {"COD_ENQ", TFieldType::ftString, 3},
    {"VL_BC_IPI", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_IPI", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_IPI", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CST_PIS", TFieldType::ftString, 2},
    {"VL_BC_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_PIS", TFieldType::ftFMTBcd, 0, 12, 4},
    {"QUANT_BC_PIS", TFieldType::ftFMTBcd, 0, 12, 3},
    {"VL_ALIQ_PIS", TFieldType::ftFMTBcd, 0, 14, 4},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CST_COFINS", TFieldType::ftString, 2},
    {"VL_BC_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_COFINS", TFieldType::ftFMTBcd, 0, 12, 4},
    {"QUANT_BC_COFINS", TFieldType::ftFMTBcd, 0, 14, 3},
    {"VL_ALIQ_COFINS", TFieldType::ftFMTBcd, 0, 14, 4},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_CTA", TFieldType::ftString, 60},
    {"VL_ABATNTRIB", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ISENTAS_OUTRAS", TFieldType::ftFMTBcd, 0, 15, 2, kTagNaoGravar},
    {"SEGURO_FRETE_DESP", TFieldType::ftFMTBcd, 0, 15, 2, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"GERARREG", TFieldType::ftString, 20, 0, 0, kTagNaoGravar},
    {"COD_ITEM_BUSCA_HIST", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC190[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RED_BC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_IPI", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CODIGOPESSOA", TFieldType::ftString, 20, 0, 0, kTagNaoGravar},
    {"COD_OBS", TFieldType::ftString, 6},
    {"NUMERONF", TFieldType::ftString, 20, 0, 0, kTagNaoGravar},
    {"ESPECIENF", TFieldType::ftString, 5, 0, 0, kTagNaoGravar},
    {"SERIENF", TFieldType::ftString, 5, 0, 0, kTagNaoGravar},
    {"SUBSERIENF", TFieldType::ftString, 5, 0, 0, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CDMODELO", TFieldType::ftString, 3, 0, 0, kTagNaoGravar},
};

// The five key fields repeat the parent C190's CST, CFOP and rate, under which the writer nests the line.
constexpr TCampoRegistro kC191[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"CST", TFieldType::ftString, 3, 0, 0, kTagNaoGravar},
    {"CFOP", TFieldType::ftString, 4, 0, 0, kTagNaoGravar},
    {"ALIQ", TFieldType::ftFMTBcd, 0, 12, 2, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"VL_FCP_OP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_FCP_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_FCP_RET", TFieldType::ftFMTBcd, 0, 12, 2},
};

constexpr TCampoRegistro kC990[] = {
    {"REG", TFieldType::ftString, 4},
    {"QTD_LIN", TFieldType::ftInteger},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// ICMS of adjustment codes by sub-apuração, handed to block 1.
constexpr TCampoRegistro kSubApuracao[] = {
    {"COD_AJUSTE_POS3", TFieldType::ftInteger},
    {"COD_AJUSTE_POS4", TFieldType::ftInteger},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 15, 2},
};

constexpr const char* kIndiceC100 = "CHAVELCTOFIS;IND_OPER";
constexpr const char* kIndiceC170 = "CHAVELCTOFIS;IND_OPER;NUM_ITEM";
// A C190 group is one CST, CFOP and rate of one document: the document's key leads, so two documents that share
// number, series and model never pour their items into one group.
constexpr const char* kIndiceC190 = "CHAVELCTOFIS;IND_OPER;CST_ICMS;CFOP;ALIQ_ICMS";

const ks::TRegistroModulo kRegistrosModulo[] = {
    {"CdsC001", kC001},
    {"CdsC100", kC100, kIndiceC100},
    {"CdsC101", kC101, kIndiceComplementoC100},
    {"CdsC105", kC105, kIndiceC105},
    {"CdsC110", kC110, kIndiceC110},
    {"CdsC111", kC111, kIndiceC110},
    {"CdsC112", kC112, kIndiceC110},
    {"CdsC113", kC113, kIndiceC110},
    {"CdsC114", kC114, kIndiceC110},
    {"CdsC115", kC115, kIndiceC110},
    {"CdsC116", kC116, kIndiceC110},
    {"CdsC120", kC120, kIndiceComplementoC100},
    {"CdsC130", kC130, kIndiceComplementoC100},
    {"CdsC140", kC140, kIndiceComplementoC100},
    {"CdsC141", kC141, kIndiceC141},
    {"CdsC160", kC160, kIndiceComplementoC100},
    {"CdsC165", kC165, kIndiceComplementoC100},
    {"CdsC170", kC170, kIndiceC170},
    {"CdsC171", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC171"), kIndiceC170},
    {"CdsC172", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC172"), kIndiceC170},
    {"CdsC173", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC173"), kIndiceC170},
    {"CdsC174", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC174"), kIndiceC170},
    {"CdsC175", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC175"), kIndiceC170},
    {"CdsC176", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC176"), kIndiceC170},
    {"CdsC177", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC177"), kIndiceC100},
    {"CdsC178", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC178"), kIndiceC170},
    {"CdsC179", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("CdsC179"), kIndiceC170},
    {"cdsCabC18x", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("cdsCabC18x"), "CHAVELCTOFIS;NUMERONF;CODIGOPESSOA"},
    {"cdsC180", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("cdsC180"), kIndiceC170},
    {"cdsC181", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("cdsC181"), kIndiceC170},
    {"cdsC185", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("cdsC185"), kIndiceC100},
    {"cdsC186", TkDoxDPGerarSPEDFisV1bC::CamposComplementoItem("cdsC186"), kIndiceC100},
    {"CdsC190", kC190, kIndiceC190},
    {"CdsC191", kC191},
    // ---- Consumer documents (C300-C490) ----
    {"CdsC300", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC300"), "SER;DT_DOC;COD_MOD;SUB;NUM_DOC_FIN"},
    {"CdsC310", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC310"), "DT_DOC;NUM_DOC_FIN"},
    {"CdsC320", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC320"),
     "DT_DOC;NUM_DOC_FIN;CST_ICMS;CFOP;ALIQ_ICMS"},
    {"CdsC321", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC321"),
     "DT_DOC;NUM_DOC_FIN;CST_ICMS;CFOP;ALIQ_ICMS;COD_ITEM"},
    {"CdsC350", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC350"), "CHAVELCTOFIS;IND_OPER"},
    {"CdsC370", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC370"), "CHAVELCTOFIS;IND_OPER"},
    {"CdsC390", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC390"), "CHAVELCTOFIS;IND_OPER"},
    {"CdsC400", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC400"), "CodigoImpressora"},
    {"CdsC405", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC405"), "CodigoImpressora;DT_DOC"},
    {"CdsC410", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC410"), "CodigoImpressora;DT_DOC;CRO"},
    {"CdsC420", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC420"), "CodigoImpressora;DT_DOC;CRO"},
    {"CdsC425", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC425"),
     "CodigoImpressora;DT_DOC;CRO;COD_TOT_PAR"},
    {"CdsC460", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC460"), "CodigoImpressora;DataLctoFis;CRO"},
    {"CdsC470", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC470"),
     "CodigoImpressora;DT_DOC;CHAVELCTOFIS;COD_ITEM;VL_ITEM"},
    {"CdsC490", TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor("CdsC490"),
     "CODIGOIMPRESSORA;DT_DOC;CST_ICMS;CFOP;ALIQ_ICMS;CRO"},
    {"CdsC195", CamposC195(), "CHAVELCTOFIS;IND_OPER;COD_OBS;TXT_COMPL"},
    {"CdsC197", CamposC197(), "CHAVELCTOFIS;IND_OPER;SEQ;COD_AJ;COD_ITEM;ALIQ_ICMS"},
    {"CdsC990", kC990},
    {"CdsC500", CamposUtilidades("CdsC500"), "CHAVELCTOFIS;IND_OPER"},
    {"CdsC510", CamposUtilidades("CdsC510"), "CHAVELCTOFIS;IND_OPER;NUM_ITEM"},
    {"CdsC590", CamposUtilidades("CdsC590"), "CHAVELCTOFIS;IND_OPER"},
    {"CdsC591", CamposUtilidades("CdsC591"), "CHAVELCTOFIS;IND_OPER"},
    {"CdsC595", CamposUtilidades("CdsC595"), "CHAVELCTOFIS;IND_OPER;SEQ"},
    {"CdsC597", CamposUtilidades("CdsC597"), "CHAVELCTOFIS;IND_OPER;SEQ"},
    {"CdsC800", CamposSAT("CdsC800")},
    {"CdsC850", CamposSAT("CdsC850"), "ChaveLctoFis;CST_ICMS;CFOP;ALIQ_ICMS"},
    {"CdsC855", CamposSAT("CdsC855")},
    {"CdsC857", CamposSAT("CdsC857"), "CHAVELCTOFIS;IND_OPER;SEQ;COD_AJ;COD_ITEM;ALIQ_ICMS"},
    {"CdsC860", CamposSAT("CdsC860")},
    {"CdsC870", CamposSAT("CdsC870"), "SEQC860;COD_ITEM;UNID;CFOP;CST_ICMS"},
    {"CdsC890", CamposSAT("CdsC890")},
    {"CdsC895", CamposSAT("CdsC895")},
    // C897 is accumulated on its key but written under C860 by its SAT serial and day (the writer's order).
    {"CdsC897", CamposSAT("CdsC897")},
    {"CdsSubApuracao", kSubApuracao},
};

// The registers C990 counts by their rows in memory (a register the module does not declare counts 0). The paged
// family (C100, C170, C190 ...) is counted by the rows moved to part files; C600, C601 and C610 are never written.
constexpr const char* kContadosC990[] = {
    "CdsC001", "CdsC105", "CdsC111", "CdsC112", "CdsC114", "CdsC115", "CdsC116", "CdsC120", "CdsC130", "CdsC140",
    "CdsC141", "CdsC160", "CdsC165", "CdsC171", "CdsC172", "CdsC173", "CdsC174", "CdsC175", "CdsC176", "CdsC177",
    "CdsC178", "CdsC179", "CdsC180", "CdsC181", "CdsC185", "CdsC186", "CdsC191", "CdsC300", "CdsC310", "CdsC320",
    "CdsC321", "CdsC350", "CdsC370", "CdsC390", "CdsC400", "CdsC405", "CdsC410", "CdsC420", "CdsC425", "CdsC460",
    "CdsC490", "CdsC500", "CdsC510", "CdsC590", "CdsC591", "CdsC495", "CdsC800", "CdsC850", "CdsC855", "CdsC857",
    "CdsC860", "CdsC870", "CdsC890", "CdsC895", "CdsC897"};

// The family datasets that live in part files, in spill order.
constexpr const char* kFamiliaParte[] = {"CdsC100", "CdsC101", "CdsC170", "CdsC190",
                                         "CdsC110", "CdsC113", "CdsC195", "CdsC197"};
constexpr int kLimiteRegistrosFamilia = 34999;

// The C100 source of one direction: one row per fiscal entry, item values summed by the database. {L} is "ENT" or
// "SAI" (a fixed literal of this unit); every value is a parameter.
std::string MontarSQLC100(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    std::string cab = "L.CODIGOEMPRESA, L.CODIGOPESSOA, L.CDMODELO, L.SERIENF, L.NUMERONF, L.CHAVENFE" + l +
                      ", L.DATALCTOFIS, L.CHAVELCTOFIS" + l +
                      ", L.MODALIDADEFRETE, L.VALORCONTABIL, L.VLRDESC, L.SUBSERIENF, L.VLRABATNTRIB, L.VLRFRETE, "
                      "L.VLRSEGURO, L.VLROUTRDESP, L.EMITENTENF, L.CDSITUACAO, L.INDPAGTO, L.CANCELADA, L.ESPECIENF, "
                      "P.PRODUTRURAL, P.SIGLAESTADO";
    cab += saida ? ", L.DATAPRESTACAOSERVICO" : ", L.DATAEMISSAO, L.DATAENTRADA, L.VALORFUNRURAL";
    auto soma = [](const std::string& expr, const std::string& nome) {
        return ", cast(sum(" + expr + ") as numeric(18,2)) as " + nome;
    };
    std::string sql = "select " + std::string(saida ? "1" : "0") + " as IND_EMIT, " + cab + ", L.CHAVENFE" + l +
                      " as CHAVENFE, L.CHAVELCTOFIS" + l + " as CHAVE";
    if (saida)
        sql += ", L.DATALCTOFIS as DATAEMISSAO, cast(0 as numeric(15,2)) as VALORFUNRURAL";
    sql += soma("coalesce(I.BASECALCULOICMS, 0)", "BASECALCULOICMS") + soma("coalesce(I.VALORICMS, 0)", "VALORICMS") +
           soma("coalesce(I.BASECALCULOSUBTRIBUT, 0)", "BASECALCULOSUBTRIBUT") +
           soma("coalesce(I.VALORSUBTRIBUT, 0)", "VALORSUBTRIBUT") + soma("coalesce(I.VALORTOTAL, 0)", "VALORTOTAL") +
           soma("case when C.APURAIPI = '1' then coalesce(I.VALORIPI, 0) else 0 end", "VALORIPI") +
           soma("case when coalesce(PC.CDSITUATRIBUTPIS, '') <> '05' then coalesce(PC.VALORPIS, 0) else 0 end",
                "VALORPIS") +
           soma("case when coalesce(PC.CDSITUATRIBUTPIS, '') <> '05' then coalesce(PC.VALORCOFINS, 0) else 0 end",
                "VALORCOFINS") +
           soma("case when PC.CDSITUATRIBUTPIS = '05' then coalesce(PC.VALORPIS, 0) else 0 end", "VALORPISST") +
           soma("case when PC.CDSITUATRIBUTPIS = '05' then coalesce(PC.VALORCOFINS, 0) else 0 end", "VALORCOFINSST");
    // The participant is joined loosely: an NFC-e names none and is still a document of the period.
    sql += " from LCTOFIS" + l + " L left join LCTOFIS" + l +
           "PRODUTO I on I.CODIGOEMPRESA = L.CODIGOEMPRESA and I.CODIGOESTAB = L.CODIGOESTAB and I.CHAVELCTOFIS" + l +
           " = L.CHAVELCTOFIS" + l + " left join LCTOFIS" + l +
           "PISCOFINS PC on PC.CODIGOEMPRESA = I.CODIGOEMPRESA and PC.CODIGOESTAB = I.CODIGOESTAB and "
           "PC.CHAVELCTOFIS" +
           l + " = I.CHAVELCTOFIS" + l +
           " and PC.CODIGOPRODUTO = I.CODIGOPRODUTO and PC.SEQ = I.SEQ left join CFOP C on C.CODIGOEMPRESA = "
           "I.CODIGOEMPRESA and C.CODIGOESTAB = I.CODIGOESTAB and C.CODIGOCFOP = I.CODIGOCFOP left join PESSOA P on "
           "P.CODIGOPESSOA = L.CODIGOPESSOA where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab "
           "and L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CDMODELO in ('1', '01', '1B', '4', '04', "
           "'55'" +
           std::string(saida ? ", '65'" : "") +
           ") and L.MODALIDADEFRETE in ('0', '1', '2', '3', '4', '9') and exists (select 1 from LCTOFIS" + l +
           "CFOP F where F.CODIGOEMPRESA = L.CODIGOEMPRESA and F.CODIGOESTAB = L.CODIGOESTAB and F.CHAVELCTOFIS" + l +
           " = L.CHAVELCTOFIS" + l +
           " and F.TIPOIMPOSTO in (1, 3)) and (L.FINALIDADEEMISSAONF is null or L.FINALIDADEEMISSAONF not in (5, 6) "
           "or (L.FINALIDADEEMISSAONF = 5 and L.TIPONOTACREDITO in (3, 4, 6)) or (L.FINALIDADEEMISSAONF = 6 and "
           "L.TIPONOTADEBITO = 7)) group by " +
           cab;
    // Nulls sort alike on every driver.
    sql += " order by L.CODIGOEMPRESA, L.DATALCTOFIS, coalesce(L.EMITENTENF, ''), coalesce(L.CODIGOPESSOA, 0), "
           "coalesce(L.CDMODELO, ''), coalesce(L.CDSITUACAO, 0), coalesce(L.NUMERONF, 0), coalesce(L.SERIENF, ''), "
           "coalesce(L.CHAVENFE" +
           l + ", ''), L.CHAVELCTOFIS" + l;
    return sql;
}

// The items of one day of one direction, in key and sequence order.
std::string MontarSQLC170(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    const std::string k = "CHAVELCTOFIS" + l;
    std::string sql =
        "select I." + k +
        " as CHAVELCTOFIS, I.SEQ, I.QUANTIDADE, PC.QUANTIDADE as QUANTIDADET, I.UNIDADEMEDIDA, I.VALORUNITARIO, "
        "I.VALORDESCONTO, I.CODIGOSITUACAOTRIBUT, I.CODIGOCFOP, I.BASECALCULOICMS, I.ALIQICMS, I.VALORICMS, "
        "I.BASECALCULOSUBTRIBUT, I.ALIQSUBTRIBUT, cast(case when coalesce(I.VALORSUBTRIBUT, 0) = 0 and "
        "ST.CODIGOOPERACAOFIS in (11400, 11443) then ST.VALORSUBTRIBUT else I.VALORSUBTRIBUT end as numeric(14,2)) "
        "as VALORSUBTRIBUT, I.CSTIPI, I.BASECALCULOIPI, I.ALIQIPI, I.VALORIPI, PC.CDSITUATRIBUTPIS, "
        "PC.BASECALCULOPISCOFINS as BASEPIS, PC.ALIQPIS, PC.VALORPIS, PC.CDSITUATRIBUTCOFINS, PC.BASECALCULOPISCOFINS "
        "as BASECOFINS, PC.ALIQCOFINS, PC.VALORCOFINS, coalesce(C.CONTACTBLIVRO, PRO.CONTACTB) as CONTACTB, "
        "I.ISENTASICMS, I.OUTRASICMS, I.INDMOV, I.VALORTOTAL, ";
    sql += saida ? "I.BASECALCULOISS, I.ALIQISS, I.VALORISS, "
                 : "cast(0 as numeric(15,2)) as BASECALCULOISS, cast(0 as numeric(7,2)) as ALIQISS, cast(0 as "
                   "numeric(15,2)) as VALORISS, ";
    sql += "PRO.REFERENPRODUTO, PRO.CODIGOPRODUTO, I.VLRFRETE, I.VLRSEGURO, I.ABATNAOTRIB, I.VALORDESPESA, "
           "ST.CODIGOOPERACAOFIS, PRO.CLASSENQIPI, IPM.CODIGOIPM as CODITEMIPM, L.CDMODELO, ";
    sql += saida ? "cast('' as varchar(1)) as DESCRICAOCOMPLREGC170" : "I.DESCRICAOCOMPLREGC170";
    sql += " from LCTOFIS" + l + "PRODUTO I join LCTOFIS" + l +
           " L on L.CODIGOEMPRESA = I.CODIGOEMPRESA and L.CODIGOESTAB = I.CODIGOESTAB and L." + k + " = I." + k +
           " left join LCTOFIS" + l +
           "PISCOFINS PC on PC.CODIGOEMPRESA = I.CODIGOEMPRESA and PC.CODIGOESTAB = " + "I.CODIGOESTAB and PC." + k +
           " = I." + k +
           " and PC.CODIGOPRODUTO = I.CODIGOPRODUTO and PC.SEQ = I.SEQ join PRODUTO PRO on PRO.CODIGOEMPRESA = "
           "I.CODIGOEMPRESA and PRO.CODIGOPRODUTO = I.CODIGOPRODUTO join CFOP C on C.CODIGOEMPRESA = I.CODIGOEMPRESA "
           "and C.CODIGOESTAB = I.CODIGOESTAB and C.CODIGOCFOP = I.CODIGOCFOP left join LCTOFIS" +
           l + "SUBTRIBUT ST on ST.CODIGOEMPRESA = I.CODIGOEMPRESA and ST.CODIGOESTAB = I.CODIGOESTAB and ST." + k +
           " = I." + k +
           " and ST.CODIGOPRODUTO = I.CODIGOPRODUTO and ST.SEQ = I.SEQ join ESTAB E on E.CODIGOEMPRESA = "
           "I.CODIGOEMPRESA and E.CODIGOESTAB = I.CODIGOESTAB left join PRODUTOCODITEMIPM IPM on IPM.CODIGOEMPRESA = "
           "I.CODIGOEMPRESA and IPM.CODIGOPRODUTO = I.CODIGOPRODUTO and IPM.SIGLAESTADO = E.SIGLAESTADO where "
           "I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = :pCodigoEstab and I.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and L.CDMODELO in ('1', '01', '1B', '4', '04', '55', '65') and "
           "L.MODALIDADEFRETE in ('0', '1', '2', '3', '4', '9') and exists (select 1 from LCTOFIS" +
           l + "CFOP F where F.CODIGOEMPRESA = L.CODIGOEMPRESA and F.CODIGOESTAB = L.CODIGOESTAB and F." + k + " = L." +
           k + " and F.TIPOIMPOSTO in (1, 3)) order by I." + k + ", I.SEQ";
    return sql;
}

// The FCP sums of one direction by document, CFOP (its first four digits: extensions of one CFOP are one group),
// situation and rate.
std::string MontarSQLC191(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    const std::string cfop = "cast(substr(cast(CODIGOCFOP as varchar(10)), 1, 4) as integer)";
    return "select CHAVELCTOFIS" + l + " as CHAVELCTOFIS, " + cfop +
           " as CODIGOCFOP, CST, ALIQIMPOSTO, cast(sum(VALORFCPICMS) as numeric(14,2)) as VALORFCPICMS, "
           "cast(sum(VALORFCPST) as numeric(14,2)) as VALORFCPST, cast(sum(VALORFCPSTRETIDO) as numeric(14,2)) as "
           "VALORFCPSTRETIDO from LCTOFIS" +
           l +
           "SPEDC191 where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between "
           ":pDataInicial and :pDataFinal group by CHAVELCTOFIS" +
           l + ", " + cfop + ", CST, ALIQIMPOSTO order by CHAVELCTOFIS" + l + ", " + cfop + ", CST, ALIQIMPOSTO";
}
constexpr const char* kIndiceC191 = "CHAVELCTOFIS;CST;CODIGOCFOP;ALIQIMPOSTO";

constexpr const char* kSQLOpcaoC191 =
    "select GERARC191 from CFGSPEDFIS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab";

constexpr const char* kSQLOpcaoIPI =
    "select O.APURAIPI, O.PERIODOAPUIPI from OPCAOIPI O where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = "
    ":pCodigoEstab and O.DATAIPI = (select max(X.DATAIPI) from OPCAOIPI X where X.CODIGOEMPRESA = :pCodigoEmpresa and "
    "X.CODIGOESTAB = :pCodigoEstab and X.DATAIPI <= :pDataInicial)";

constexpr const char* kSQLPrimeiroCFOPEntrada =
    "select CODIGOCFOP from LCTOFISENTCFOP where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
    "CHAVELCTOFISENT = :pChave order by CODIGOCFOP";

constexpr const char* kSQLCfopApuraIPI =
    "select APURAIPI from CFOP where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CODIGOCFOP "
    "= :pCfop";

constexpr const char* kSQLOpcaoSimples =
    "select O.OPTANTE from OPCAOSSIMPLESFEDERAL O where O.CODIGOEMPRESA = :pCodigoEmpresa and O.DATAOPCAO = (select "
    "max(X.DATAOPCAO) from OPCAOSSIMPLESFEDERAL X where X.CODIGOEMPRESA = :pCodigoEmpresa and X.DATAOPCAO <= "
    ":pDataFinal)";

constexpr const char* kSQLOpcoesCfgSpedFis =
    "select GERARC173, GERARC178, GERARC18X, GERARC186 from CFGSPEDFIS where CODIGOEMPRESA = :pCodigoEmpresa and "
    "CODIGOESTAB = :pCodigoEstab";

constexpr const char* kSQLBeneficioProdepe =
    "select O.BENEFPRODEPE from OPCAOICMSPE O where O.CODIGOEMPRESA = :pCodigoEmpresa and O.CODIGOESTAB = "
    ":pCodigoEstab and O.DATAOPCAO = (select max(X.DATAOPCAO) from OPCAOICMSPE X where X.CODIGOEMPRESA = "
    ":pCodigoEmpresa and X.CODIGOESTAB = :pCodigoEstab and X.DATAOPCAO <= :pDataInicial)";

constexpr const char* kSQLContaProduto =
    "select CONTACTB from PRODUTO where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPRODUTO = :pCodigoProduto";

// The observation of operation 1779 of a document, by direction: whether the period has any, then the document's.
std::string MontarSQLObs1779(bool saida, bool doDocumento) {
    const std::string l = saida ? "SAI" : "ENT";
    std::string sql = "select CODIGOOBS from LCTOFIS" + l +
                      "COMPL where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
                      "CODIGOOPERACAOFIS = 1779 and DATALCTOFIS between :pDataInicial and :pDataFinal";
    if (doDocumento)
        sql += " and CHAVELCTOFIS" + l + " = :pChave";
    return sql + " order by SEQ";
}

// Regular situations: the only ones whose C100 carries values and children.
bool SituacaoRegular(const std::string& sit) {
    return sit == "00" || sit == "01" || sit == "06" || sit == "07" || sit == "08";
}

// CSTs whose exempt and other values are the reduced part of the base (base reduction, with or without ST), whatever
// the origin digit.
bool CSTComReducao(const std::string& cst) {
    const std::string t = cst.size() >= 2 ? cst.substr(cst.size() - 2) : cst;
    return t == "20" || t == "70";
}

std::string TextoLimpo(const ks::TFieldRef& f, int tamanho) {
    if (f.IsNull())
        return "";
    return TkDoxDPGerarSPEDFisBase::LimpaTexto(ks::Trim(f.AsString()), tamanho, "0", "L");
}

const TDateTime kInicio2010 = TDateTime::EncodeDate(2010, 1, 1);
const TDateTime kInicio2012 = TDateTime::EncodeDate(2012, 1, 1);
const TDateTime kInicio2019 = TDateTime::EncodeDate(2019, 1, 1);
const TDateTime kInicio2023 = TDateTime::EncodeDate(2023, 1, 1);

} // namespace

TkDoxDPGerarSPEDFisV1bC::TkDoxDPGerarSPEDFisV1bC(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1bC::~TkDoxDPGerarSPEDFisV1bC() {
    ApagarArquivosParte();
}

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1bC::TabelaRegistros() const {
    return kRegistrosModulo;
}

void TkDoxDPGerarSPEDFisV1bC::AoCriar() {
    cdsC001_ = Registro("CdsC001");
    cdsC100_ = Registro("CdsC100");
    cdsC170_ = Registro("CdsC170");
    cdsC190_ = Registro("CdsC190");
    cdsC191_ = Registro("CdsC191");
    cdsC990_ = Registro("CdsC990");
    cdsC171_ = Registro("CdsC171");
    cdsC172_ = Registro("CdsC172");
    cdsC173_ = Registro("CdsC173");
    cdsC174_ = Registro("CdsC174");
    cdsC175_ = Registro("CdsC175");
    cdsC176_ = Registro("CdsC176");
    cdsC177_ = Registro("CdsC177");
    cdsC178_ = Registro("CdsC178");
    cdsC179_ = Registro("CdsC179");
    cdsCabC18x_ = Registro("cdsCabC18x");
    cdsC195_ = Registro("CdsC195");
    cdsC197_ = Registro("CdsC197");
    cdsSubApuracao_ = Registro("CdsSubApuracao");
    std::vector<std::shared_ptr<TnClientDataSet>> familia;
    for (const char* nome : kFamiliaParte)
        familia.push_back(Registro(nome));
    familiaC100_ = std::make_unique<ks::TFamiliaPartes>(std::move(familia), kLimiteRegistrosFamilia);
}

void TkDoxDPGerarSPEDFisV1bC::AoLiberar() {
    ApagarArquivosParte();
}

void TkDoxDPGerarSPEDFisV1bC::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kClasse);
}

std::string TkDoxDPGerarSPEDFisV1bC::GetMsgBlocoC() {
    if (!ProximaMsg())
        return "";
    return ks::Trim(FMsgBlocoC_[FPosArrayMsg_++]);
}

void TkDoxDPGerarSPEDFisV1bC::ConfigurarRegistrosVersao() {
    TkDoxDPGerarSPEDFisBase::ConfigurarRegistrosVersao();
    cdsC170_->FieldByName("VL_ABATNTRIB").SetTag(GetDataInicial() < kInicio2019 ? kTagNaoGravar : kTagGravar);
    ConfigurarComplementosC100Versao();
    ConfigurarVersaoC176();
    ConfigurarVersaoC177();
}

void TkDoxDPGerarSPEDFisV1bC::ExecutarModulo() {
    CarregarOpcoesC18X();
    beneficioProdepe_ = opcaoC178_ = opcaoC173_ = -1;
    FAvisos_.clear();
    ks::TTransacaoLeitura leitura(GetSession().Conexao());
    fPodeCODIGOOBSCOMPL_[0] = fPodeCODIGOOBSCOMPL_[1] = 0;
    FSEQC860_ = 1;
    cfopApuraIPI_.clear();
    AbrirCds(*cdsC001_);
    AbrirCds(*cdsC990_);
    PopularCdsC001();
    PopularCdsC100();
    PopularCdsC300();
    PopularCdsC350();
    PopularCdsC400();
    PopularCdsC500();
    PopularCdsC800();
    PopularCdsC860();
    leitura.Confirmar();
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC001() {
    cdsC001_->Append();
    LimparCds(*cdsC001_);
    cdsC001_->FieldByName("REG").SetAsString("C001");
    cdsC001_->FieldByName("IND_MOV").SetAsInteger(1);
    cdsC001_->Post();
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC990() {
    if (!cdsC990_->Active())
        AbrirCds(*cdsC990_);
    // Every register of the block, in memory or in its part files.
    int linhas = FSomaRegistroCdsC470_ + 1;
    for (const char* nome : kContadosC990)
        linhas += SomaRegistro(Registro(nome).get());
    // The C100 family is written from its parts only: what is left in memory after the last part is working rows.
    for (const char* nome : kFamiliaParte)
        linhas += familiaC100_->Qtd(nome);
    for (const char* nome : {"CdsC595", "CdsC597"})
        linhas += (familiaC595_ ? familiaC595_->Qtd(nome) : 0) + SomaRegistro(Registro(nome).get());
    cdsC990_->EmptyDataSet();
    cdsC990_->Append();
    LimparCds(*cdsC990_);
    cdsC990_->FieldByName("REG").SetAsString("C990");
    cdsC990_->FieldByName("QTD_LIN").SetAsInteger(linhas);
    cdsC990_->Post();

    cdsC001_->First();
    if (cdsC001_->Eof())
        return;
    cdsC001_->Edit();
    cdsC001_->FieldByName("IND_MOV").SetAsInteger(linhas > 2 ? 0 : 1);
    cdsC001_->Post();
}

std::string TkDoxDPGerarSPEDFisV1bC::TextoSQLDocumentos(bool saida) {
    return MontarSQLC100(saida);
}

std::string TkDoxDPGerarSPEDFisV1bC::TextoSQLItens(bool saida) {
    return MontarSQLC170(saida);
}

int TkDoxDPGerarSPEDFisV1bC::QtdEmPartes(const std::string& registro) const {
    if (familiaC595_ && (ks::SameText(registro, "C595") || ks::SameText(registro, "C597")))
        return familiaC595_->Qtd("Cds" + registro);
    return familiaC100_ ? familiaC100_->Qtd("Cds" + registro) : 0;
}

// ---- Shared rules ----

bool TkDoxDPGerarSPEDFisV1bC::EhPEAPartir2019() const {
    return GetDataInicial() >= kInicio2019 && ks::UpperCase(GetUF()) == "PE";
}

bool TkDoxDPGerarSPEDFisV1bC::DeveGerarC191() {
    if (GetDataInicial() < kInicio2019)
        return false;
    auto q = ExecutarSQLCache(kSQLOpcaoC191, RetornaParansEmpresaEstab());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    return !q->Eof() && q->FieldByName("GERARC191").AsString() == "1";
}

bool TkDoxDPGerarSPEDFisV1bC::DeveGerarC190SemItens(int32_t direcao) const {
    if (ks::UpperCase(GetUF()) != "RS" || direcao != 0 || FModeloDctoFiscalLcto_ != "55" ||
        FEmitenteDctoFiscalLcto_ != "T")
        return false;
    return cdsC100_->FieldByName("COD_SIT").AsString() == "08" &&
           cdsC100_->FieldByName("VL_DOC").AsDecimal() == Decimal::FromInt(0);
}

std::string TkDoxDPGerarSPEDFisV1bC::PrimeiroCFOPEntrada(int64_t chave) {
    auto q = ExecutarSQLCache(kSQLPrimeiroCFOPEntrada, {GetCodigoEmpresa(), GetCodigoEstab(), chave});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    if (q->Eof())
        return "";
    return LimpaTexto(q->FieldByName("CODIGOCFOP").AsString(), 0, "", "").substr(0, 4);
}

bool TkDoxDPGerarSPEDFisV1bC::NovaDataC100(TDateTime data, TDateTime& inicio, TDateTime& fim) {
    return AtualizarMaiorData(data, inicio, fim);
}

bool TkDoxDPGerarSPEDFisV1bC::AtualizarMaiorData(TDateTime data, TDateTime& lembrada, TDateTime& copia) {
    if (!(data > lembrada))
        return false;
    lembrada = data;
    copia = data;
    return true;
}

std::string TkDoxDPGerarSPEDFisV1bC::RetornarCodItemBuscaHist(const TMapC170& m, int32_t ind, bool produtorRural,
                                                              const std::string& ufPessoa) const {
    if (ind == 0 && ufPessoa == "PR" && produtorRural && ks::UpperCase(m.CODITEMIPM.AsString()) == "EPPP" &&
        GetDataInicial().Year() >= 2019)
        return "EPPP";
    return m.REFERENPRODUTO.AsString();
}

bool TkDoxDPGerarSPEDFisV1bC::ItemSemCadastro0200(const TMapC170& m, int32_t ind, bool produtorRural,
                                                  const std::string& ufPessoa) const {
    return ind == 0 && ks::UpperCase(ufPessoa) == "MG" && produtorRural && !ks::Trim(m.CODITEMIPM.AsString()).empty() &&
           m.CDMODELO.AsString() == "55" && FEmitenteDctoFiscalLcto_ == "P";
}

bool TkDoxDPGerarSPEDFisV1bC::CfopApuraIPI(const std::string& codNat) {
    for (const auto& [cfop, apura] : cfopApuraIPI_)
        if (cfop == codNat)
            return apura;
    auto q =
        ExecutarSQLCache(kSQLCfopApuraIPI, {GetCodigoEmpresa(), GetCodigoEstab(), Variant(codNat).AsIntegerDef(0)});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    const bool apura = !q->Eof() && ks::Trim(q->FieldByName("APURAIPI").AsString()) == "1";
    cfopApuraIPI_.emplace_back(codNat, apura);
    return apura;
}

// ---- Settings and shared routines ----

bool TkDoxDPGerarSPEDFisV1bC::VerificaFilial() {
    ControleSimplesFederal();
    return ks::UpperCase(GetUF()) == "CE" && GetPerfil() == "B" && FSimplesNacional_ == 1;
}

void TkDoxDPGerarSPEDFisV1bC::ControleSimplesFederal() {
    auto q = ExecutarSQLCache(kSQLOpcaoSimples, {GetCodigoEmpresa(), GetDataFinal().DateOf()});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    FSimplesNacional_ = !q->Eof() && q->FieldByName("OPTANTE").AsString() == "1" ? 1 : 2;
}

bool TkDoxDPGerarSPEDFisV1bC::OpcaoCfgSpedFis(const char* coluna, int& guardada) {
    if (guardada < 0) {
        auto q = ExecutarSQLCache(kSQLOpcoesCfgSpedFis, RetornaParansEmpresaEstab());
        ks::TAoSair devolver([&] { DestruirSQL(q); });
        q->First();
        guardada = !q->Eof() && q->FieldByName(coluna).AsString() == "1" ? 1 : 0;
    }
    return guardada == 1;
}

void TkDoxDPGerarSPEDFisV1bC::VerificarGeracaoC18X() {
    // The fiscal module decides for RJ and for the other states by its own rules; both are kept as the
    // establishment's two switches, asked afresh for every run.
    int c18x = -1, c186 = -1;
    FDeveGerarRegistrosC18XSpedFis_ = OpcaoCfgSpedFis("GERARC18X", c18x);
    FDeveGerarRegistrosC186SpedFis_ = OpcaoCfgSpedFis("GERARC186", c186);
}

bool TkDoxDPGerarSPEDFisV1bC::OpcaoC178() {
    return OpcaoCfgSpedFis("GERARC178", opcaoC178_);
}

bool TkDoxDPGerarSPEDFisV1bC::OpcaoC173() {
    return OpcaoCfgSpedFis("GERARC173", opcaoC173_);
}

bool TkDoxDPGerarSPEDFisV1bC::DeveGerarC178(int32_t direcao, const std::string& classeIPI) {
    return direcao != 0 && !classeIPI.empty() && OpcaoC178();
}

bool TkDoxDPGerarSPEDFisV1bC::EhCSTReducaoBase(int64_t cst) {
    if (cst < 0 || cst > 870)
        return false;
    const int64_t resto = cst % 100;
    return resto == 20 || resto == 70;
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLTipoIncentivoProdepe() {
    return "select O.TIPOINCENTIVO from ICMSPEPRODEPSEFII O where O.CODIGOEMPRESA = :pCodigoEmpresa and "
           "O.CODIGOESTAB = :pCodigoEstab and O.DATALCTOFIS = (select max(PE.DATALCTOFIS) from ICMSPEPRODEPSEFII PE "
           "where PE.CODIGOEMPRESA = :pCodigoEmpresa and PE.CODIGOESTAB = :pCodigoEstab and PE.DATALCTOFIS <= "
           ":pDataInicial)";
}

void TkDoxDPGerarSPEDFisV1bC::CarregarDadosTipoIncentivoProdepSefII() {
    if (curDadosTipoIncentivoProdepSefII_)
        return;
    curDadosTipoIncentivoProdepSefII_ = ExecutarSQLCache(
        MontarSQLTipoIncentivoProdepe(), {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf()});
}

int TkDoxDPGerarSPEDFisV1bC::GetTipoIncentivoProdepSefII() {
    CarregarDadosTipoIncentivoProdepSefII();
    auto& q = *curDadosTipoIncentivoProdepSefII_;
    q.First();
    if (q.Eof() || q.FieldByName("TIPOINCENTIVO").IsNull())
        return 0;
    return static_cast<int>(q.FieldByName("TIPOINCENTIVO").AsInteger());
}

bool TkDoxDPGerarSPEDFisV1bC::EhCodigoAjusteInformativo(const std::string& uf, const std::string& codigoAjuste) {
    const size_t pos = ks::UpperCase(uf) == "RN" ? 3 : 2;
    return codigoAjuste.size() > pos && codigoAjuste[pos] == '9';
}

bool TkDoxDPGerarSPEDFisV1bC::TemBeneficioProdepe() {
    if (beneficioProdepe_ < 0) {
        auto q =
            ExecutarSQLCache(kSQLBeneficioProdepe, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf()});
        ks::TAoSair devolver([&] { DestruirSQL(q); });
        q->First();
        beneficioProdepe_ = !q->Eof() && q->FieldByName("BENEFPRODEPE").AsString() == "1" ? 1 : 0;
    }
    return beneficioProdepe_ == 1;
}

bool TkDoxDPGerarSPEDFisV1bC::DocumentoComplementar() const {
    return FCabecalhoC100_.situacao == "06" || FCabecalhoC100_.situacao == "07";
}

bool TkDoxDPGerarSPEDFisV1bC::VigenciaLayout2020() const {
    return GetDataInicial() >= TDateTime::EncodeDate(2020, 1, 1);
}

bool TkDoxDPGerarSPEDFisV1bC::VigenciaLayout2022() const {
    return GetDataInicial() >= TDateTime::EncodeDate(2022, 1, 1);
}

void TkDoxDPGerarSPEDFisV1bC::AplicarFaixa(TnClientDataSet& ds, const Variant& b, double a, const std::string& c,
                                           const std::string& d) {
    const std::vector<Variant> chave = {Variant(a), b, Variant(c), Variant(d)};
    ds.SetRange(chave, chave);
}

namespace {
// The text of `campo` of the current row of `ds`; "" when the dataset or the field is missing.
std::string CampoC500(const TnClientDataSet* ds, const char* campo) {
    if (!ds || !ds->Active())
        return "";
    const auto* f = const_cast<TnClientDataSet*>(ds)->FindField(campo);
    return f && !f->IsNull() ? ks::Trim(f->AsString()) : std::string();
}
} // namespace

bool TkDoxDPGerarSPEDFisV1bC::EhNF3eSaida() const {
    const auto c500 = Registro("CdsC500");
    return CampoC500(c500.get(), "COD_MOD") == "66" && CampoC500(c500.get(), "IND_OPER") == "1";
}

bool TkDoxDPGerarSPEDFisV1bC::DestinatarioContribuinteC500() const {
    return CampoC500(Registro("CdsC500").get(), "IND_DEST") == "1";
}

bool TkDoxDPGerarSPEDFisV1bC::InformaCodPartC500() const {
    return !(VigenciaLayout2020() && EhNF3eSaida() && !DestinatarioContribuinteC500());
}

void TkDoxDPGerarSPEDFisV1bC::ConfigurarCamposC500Versao() {
    const auto c500 = Registro("CdsC500");
    if (!c500)
        return;
    static constexpr const char* kDe2020[] = {"CHV_DOCe", "FIN_DOCe",     "CHV_DOCe_REF",
                                              "IND_DEST", "COD_MUN_DEST", "COD_CTA"};
    static constexpr const char* kDe2022[] = {"COD_MOD_DOC_REF", "HASH_DOC_REF", "SER_DOC_REF", "NUM_DOC_REF",
                                              "MES_DOC_REF",     "ENER_INJET",   "OUTRAS_DED"};
    const std::pair<bool, std::span<const char* const>> grupos[] = {{VigenciaLayout2020(), kDe2020},
                                                                    {VigenciaLayout2022(), kDe2022}};
    for (const auto& [vigente, campos] : grupos)
        for (const char* campo : campos)
            if (auto* f = c500->FindField(campo))
                f->SetTag(vigente ? kTagGravar : kTagNaoGravar);
}

std::string TkDoxDPGerarSPEDFisV1bC::GetContaContabilProduto(int64_t codigoProduto) {
    auto q = ExecutarSQLCache(kSQLContaProduto, {GetCodigoEmpresa(), codigoProduto});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    if (q->Eof() || q->FieldByName("CONTACTB").IsNull() || q->FieldByName("CONTACTB").AsInteger() == 0)
        return "";
    return q->FieldByName("CONTACTB").AsString();
}

// ---- Part files ----

void TkDoxDPGerarSPEDFisV1bC::DefinirPastasParte() {
    familiaC100_->DefinirPastas(GetSession());
}

void TkDoxDPGerarSPEDFisV1bC::ApagarArquivosParte() {
    if (familiaC100_)
        familiaC100_->Apagar();
}

bool TkDoxDPGerarSPEDFisV1bC::AtingiuLimiteRegistros() const {
    return familiaC100_->AtingiuLimite();
}

void TkDoxDPGerarSPEDFisV1bC::DescarregarParteC100(const std::string& sufixo) {
    // Profile C writes no item; the items served only the summaries.
    if (GetPerfil() == "C")
        cdsC170_->EmptyDataSet();
    familiaC100_->Descarregar(sufixo);
    // The items put aside for C18x name the part their document's items went to.
    if (FDeveGerarRegistrosC18XSpedFis_ && FGer170Excl_)
        FGer170Excl_->Fechar(familiaC100_->UltimaParte(cdsC170_->Name()).string());
}

// ---- C100 ----

void TkDoxDPGerarSPEDFisV1bC::IniciarDatasetsC100() {
    for (const char* nome : kFamiliaParte)
        AbrirCds(*Registro(nome));
    AbrirCds(*cdsC191_);
    AbrirCds(*Registro("CdsSubApuracao"));
    FSeq195_ = 0;
    ApagarArquivosParte();
    IniciarComplementosC100();
}

void TkDoxDPGerarSPEDFisV1bC::CarregarOpcaoIPI() {
    auto q = ExecutarSQLCache(kSQLOpcaoIPI, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf()});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    FOptanteIPI_ = false;
    FIndApuIPI_.clear();
    q->First();
    if (q->Eof())
        return;
    FOptanteIPI_ = q->FieldByName("APURAIPI").AsString() == "1";
    const auto& periodo = q->FieldByName("PERIODOAPUIPI");
    if (!periodo.IsNull())
        FIndApuIPI_ = ks::Trim(periodo.AsString()) == "3" ? "0" : "1";
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC100() {
    IniciarDatasetsC100();
    if (GetSomenteAberEncer())
        return;
    CarregarOpcaoIPI();
    DefinirPastasParte();
    ks::TAoSair finalizarItens([&] { FinalizarItensC100(); });
    IniciarItensC100();
    PassarDirecao(0);
    PassarDirecao(1);
    ConcluirC18X();
}

void TkDoxDPGerarSPEDFisV1bC::PassarDirecao(int32_t direcao) {
    const bool saida = direcao == 1;
    std::shared_ptr<TnClientDataSet> dados;
    ks::TAoSair liberar([&] {
        DestruirSQL(dados);
        DestruirSQL(curDadosC170_);
        DestruirSQL(curDadosC191_);
        LiberarDadosC195();
        LiberarComplementosC100();
    });
    CarregarDadosC191(direcao);
    const std::string sqlDocumentos = MontarSQLC100(saida);

    FCabecalhoC100_ = {};
    FDataInicialC100_ = FDataFinalC100_ = TDateTime();
    // The per-day caches are the direction's own: each pass loads them again from its first date.
    FDataInicialC195_ = FDataInicialC197MG_ = FDataInicialC197SC_ = TDateTime();
    const bool pulaNegadas = saida && GetDataInicial() >= kInicio2023;

    bool algum = false;
    // The document identity of the last row that opened a document, for its C190.
    int64_t numero = 0;
    std::string pessoa, serie, subserie;
    // The documents are read one day at a time, so memory holds one day of them: the rows come in the order of the
    // whole period's query (by date first), and a document's entries of one day keep following each other.
    for (TDateTime dia = GetDataInicial().DateOf(); dia <= GetDataFinal(); dia = dia.IncDay(1)) {
        DestruirSQL(dados);
        dados = ExecutarSQLCache(sqlDocumentos, {GetCodigoEmpresa(), GetCodigoEstab(), dia, dia});
        const auto& m = dados->RowMap<TMapC100>();
        for (dados->First(); !dados->Eof(); dados->Next()) {
            const int64_t cdSituacao = m.CDSITUACAO.AsInteger();
            // From 2023 denied and voided numbers of own issue are not reported.
            if (pulaNegadas && (cdSituacao == 4 || cdSituacao == 5))
                continue;

            TnCabecalhoRegC100 cab;
            cab.direcao = m.IND_EMIT.AsInteger();
            cab.emitente = m.EMITENTENF.AsString();
            cab.pessoa = m.CODIGOPESSOA.AsString();
            cab.modelo = LimpaTexto(m.CDMODELO.AsString(), 2, "0", "L");
            cab.situacao = LimpaTexto(TrocarCDSituacao(m.CDSITUACAO.AsString()), 2, "0", "L");
            cab.serie = m.SERIENF.AsString();
            cab.numero = m.NUMERONF.AsInteger();
            cab.chaveNfe = m.CHAVENFE.AsString();
            cab.emissao = m.DATAEMISSAO.AsDateTime();

            const bool novo = !(cab == FCabecalhoC100_);
            if (novo) {
                if (algum)
                    PopularCdsC190(cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger(), direcao, numero, pessoa, serie,
                                   subserie);
                if (AtingiuLimiteRegistros())
                    DescarregarParteC100(std::to_string(direcao));
                NovoDocumento(m, cab);
                numero = cab.numero;
                pessoa = cab.pessoa;
                serie = cab.serie;
                subserie = m.SUBSERIENF.AsString();
            } else {
                cdsC100_->Edit();
            }
            algum = true;

            const std::string sit = cdsC100_->FieldByName("COD_SIT").AsString();
            if (SituacaoRegular(sit)) {
                FCarregarDadosFilhosC100_ =
                    NovaDataC100(m.DATALCTOFIS.AsDateTime().DateOf(), FDataInicialC100_, FDataFinalC100_);
                PreencherValores(m, !novo);
                PopularComplementosC100(m, direcao);
                if (FDeveGerarRegistrosC18XSpedFis_)
                    PopularCdsCabC18x();
                PopularCdsC170(m.CHAVE.AsInteger(), direcao, m.PRODUTRURAL.AsString() == "1", m.SIGLAESTADO.AsString());
                PopularCdsC177(m.CHAVE.AsInteger(), direcao);
                if (novo)
                    PopularDuplicatasC100(direcao);
                PopularCdsC195(m.CHAVE.AsInteger(), direcao, CabecalhoNotaDe(m), novo);
            }
            if (FModeloDctoFiscalLcto_ == "65")
                for (const char* f : {"COD_PART", "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI", "VL_PIS", "VL_COFINS",
                                      "VL_PIS_ST", "VL_COFINS_ST"})
                    cdsC100_->FieldByName(f).Clear();
            if (!GetGeraPISCOFINS())
                for (const char* f : {"VL_PIS", "VL_COFINS", "VL_PIS_ST", "VL_COFINS_ST"})
                    cdsC100_->FieldByName(f).Clear();
            cdsC100_->Post();
        }
    }
    if (algum)
        PopularCdsC190(cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger(), direcao, numero, pessoa, serie, subserie);
    DescarregarParteC100(std::to_string(direcao));
}

void TkDoxDPGerarSPEDFisV1bC::NovoDocumento(const TMapC100& m, const TnCabecalhoRegC100& cab) {
    auto& c = *cdsC100_;
    c.Append();
    LimparCds(c);
    // Written empty unless the document's situation fills them.
    for (const char* f :
         {"COD_PART",      "DT_DOC",     "DT_E_S", "IND_PGTO", "IND_FRT",   "VL_DOC",     "VL_DESC",
          "VL_ABAT_NT",    "VL_MERC",    "VL_FRT", "VL_SEG",   "VL_OUT_DA", "VL_BC_ICMS", "VL_ICMS",
          "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI", "VL_PIS",   "VL_COFINS", "VL_PIS_ST",  "VL_COFINS_ST"})
        c.FieldByName(f).Clear();
    FSeq170_ = 0;
    FModeloDctoFiscalLcto_ = m.CDMODELO.AsString();
    FEmitenteDctoFiscalLcto_ = m.EMITENTENF.AsString();
    FCabecalhoC100_ = cab;

    c.FieldByName("REG").SetAsString("C100");
    c.FieldByName("DataLctoFis").SetAsDateTime(m.DATALCTOFIS.AsDateTime().DateOf());
    c.FieldByName("IND_OPER").SetAsInteger(cab.direcao);
    c.FieldByName("IND_EMIT").SetAsString(cab.emitente == "P" ? "0" : "1");
    c.FieldByName("COD_MOD").SetAsString(cab.modelo);
    c.FieldByName("COD_SIT").SetAsString(cab.situacao);
    // The books keep series of up to five characters; the register holds three.
    c.FieldByName("SER").SetAsString(m.NUMERONF.IsNull() ? std::string("U") : ks::Utf8Left(cab.serie, 3));
    c.FieldByName("NUM_DOC").SetValue(m.NUMERONF.Value());
    c.FieldByName("CHAVELCTOFIS").SetAsInteger(m.CHAVE.AsInteger());
    c.FieldByName("CHV_NFE").SetAsString(cab.chaveNfe);
}

void TkDoxDPGerarSPEDFisV1bC::PreencherValores(const TMapC100& m, bool somar) {
    auto& c = *cdsC100_;
    // VL_IPI counts only for an IPI taxpayer.
    const std::pair<const char*, const ks::TFieldRef*> valores[] = {
        {"VL_DOC", &m.VALORCONTABIL},      {"VL_DESC", &m.VLRDESC},
        {"VL_ABAT_NT", &m.VLRABATNTRIB},   {"VL_MERC", &m.VALORTOTAL},
        {"VL_FRT", &m.VLRFRETE},           {"VL_SEG", &m.VLRSEGURO},
        {"VL_OUT_DA", &m.VLROUTRDESP},     {"VL_BC_ICMS", &m.BASECALCULOICMS},
        {"VL_ICMS", &m.VALORICMS},         {"VL_BC_ICMS_ST", &m.BASECALCULOSUBTRIBUT},
        {"VL_ICMS_ST", &m.VALORSUBTRIBUT}, {"VL_IPI", FOptanteIPI_ ? &m.VALORIPI : nullptr},
        {"VL_PIS", &m.VALORPIS},           {"VL_COFINS", &m.VALORCOFINS},
        {"VL_PIS_ST", &m.VALORPISST},      {"VL_COFINS_ST", &m.VALORCOFINSST},
    };
    for (const auto& [campo, fonte] : valores) {
        auto& f = c.FieldByName(campo);
        const Decimal v = fonte ? fonte->AsDecimal() : Decimal::FromInt(0);
        f.SetAsDecimal(somar ? f.AsDecimal() + v : v);
    }
    if (somar)
        return;

    const bool saida = FCabecalhoC100_.direcao == 1;
    const std::string& sit = FCabecalhoC100_.situacao;
    const bool extemporaneo = sit == "01" || sit == "07";
    auto dataOu = [](const ks::TFieldRef& f, const ks::TFieldRef& alternativa) {
        return (f.Bound() && !f.IsNull() ? f.AsDateTime() : alternativa.AsDateTime()).DateOf();
    };
    c.FieldByName("COD_PART").SetAsString(m.CODIGOPESSOA.AsString());
    if (saida && ((GetUtilizaEscriDocExtemporaneo() && extemporaneo) || sit == "08"))
        c.FieldByName("DT_DOC").SetAsDateTime(dataOu(m.DATAPRESTACAOSERVICO, m.DATAEMISSAO));
    else
        c.FieldByName("DT_DOC").SetAsDateTime(m.DATAEMISSAO.AsDateTime().DateOf());
    if (!saida && extemporaneo)
        c.FieldByName("DT_E_S").SetAsDateTime(dataOu(m.DATAENTRADA, m.DATAEMISSAO));
    else if (saida && GetUtilizaEscriDocExtemporaneo() && extemporaneo)
        c.FieldByName("DT_E_S").SetAsDateTime(dataOu(m.DATAPRESTACAOSERVICO, m.DATAEMISSAO));
    else
        c.FieldByName("DT_E_S").SetAsDateTime(m.DATALCTOFIS.AsDateTime().DateOf());
    const std::string pgto = ks::Trim(m.INDPAGTO.AsString());
    if (!pgto.empty())
        c.FieldByName("IND_PGTO").SetAsString(pgto);
    // The books keep the freight modality in the current layout's codes.
    c.FieldByName("IND_FRT").SetAsString(ks::Trim(m.MODALIDADEFRETE.AsString()));
}

// ---- C170 ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC170(int64_t _AChave, int32_t _AInd, bool _AProdutorRural,
                                             const std::string& _ASiglaEstadoPessoa) {
    if (FCarregarDadosFilhosC100_ || !curDadosC170_) {
        DestruirSQL(curDadosC170_);
        curDadosC170_ = ExecutarSQLCache(MontarSQLC170(_AInd != 0),
                                         {GetCodigoEmpresa(), GetCodigoEstab(), FDataInicialC100_, FDataFinalC100_});
        curDadosC170_->SetIndexFieldNames("CHAVELCTOFIS");
    }
    auto& itens = *curDadosC170_;
    const auto& m = itens.RowMap<TMapC170>();
    ks::TRangeTemporario faixa(itens, {Variant(_AChave)});

    auto& c = *cdsC170_;
    auto& c100 = *cdsC100_;
    const int64_t chaveDocumento = c100.FieldByName("CHAVELCTOFIS").AsInteger();
    const bool pisCofinsDuasCasas = GetDataInicial() < kInicio2012;
    auto& progresso = GetProgresso();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // Also where a cancelled run stops.
        progresso.IncProgressoParcial(c.Name(), 1);
        c.Append();
        LimparCds(c);
        ++FSeq170_;
        auto set = [&](const char* campo, const Variant& v) { c.FieldByName(campo).SetValue(v); };
        auto dec = [](const ks::TFieldRef& f) { return Variant(f.AsDecimal()); };

        set("REG", Variant("C170"));
        set("CHAVELCTOFIS", Variant(chaveDocumento));
        set("IND_OPER", Variant(int64_t{_AInd}));
        set("NUM_ITEM", Variant(int64_t{FSeq170_}));
        const std::string busca = RetornarCodItemBuscaHist(m, _AInd, _AProdutorRural, _ASiglaEstadoPessoa);
        set("COD_ITEM_BUSCA_HIST", Variant(busca));
        set("COD_ITEM", Variant(busca));
        set("DESCR_COMPL", Variant(std::string()));
        set("QTD", dec(m.QUANTIDADE));
        set("UNID", Variant(ks::UpperCase(m.UNIDADEMEDIDA.AsString())));
        set("VL_ITEM", dec(m.VALORTOTAL));
        set("VL_DESC", dec(m.VALORDESCONTO));
        set("IND_MOV", Variant(std::string(Variant(m.INDMOV.AsString()).AsIntegerDef(1) == 1 ? "0" : "1")));
        set("CST_ICMS", Variant(TextoLimpo(m.CODIGOSITUACAOTRIBUT, 3)));
        const std::string natureza = LimpaTexto(m.CODIGOCFOP.AsString(), 0, "", "");
        set("CFOP", Variant(natureza.substr(0, 4)));
        set("COD_NAT", Variant(natureza));
        set("VL_BC_ICMS", dec(m.BASECALCULOICMS));
        set("ALIQ_ICMS", dec(m.ALIQICMS));
        set("VL_ICMS", dec(m.VALORICMS));
        set("GERARREG", Variant(std::string(
                            ItemSemCadastro0200(m, _AInd, _AProdutorRural, _ASiglaEstadoPessoa) ? "NAOGERA0200" : "")));

        // Substitution charged by operation 11400/11443 belongs to the document, not to the item: the item shows
        // none and the C100 gives it back.
        const int64_t operacao = m.CODIGOOPERACAOFIS.IsNull() ? 0 : m.CODIGOOPERACAOFIS.AsInteger();
        if (operacao == 11400 || operacao == 11443) {
            for (const auto& [campo, valor] : {std::pair{"VL_BC_ICMS_ST", m.BASECALCULOSUBTRIBUT.AsDecimal()},
                                               std::pair{"VL_ICMS_ST", m.VALORSUBTRIBUT.AsDecimal()}}) {
                auto& f = c100.FieldByName(campo);
                const Decimal atual = f.AsDecimal();
                f.SetAsDecimal(valor > atual ? Decimal::FromInt(0) : atual - valor);
            }
        } else {
            set("VL_BC_ICMS_ST", dec(m.BASECALCULOSUBTRIBUT));
            set("ALIQ_ST", dec(m.ALIQSUBTRIBUT));
            set("VL_ICMS_ST", dec(m.VALORSUBTRIBUT));
        }

        set("IND_APUR", Variant(FIndApuIPI_));
        set("CST_IPI", Variant(TextoLimpo(m.CSTIPI, 2)));
        set("VL_BC_IPI", dec(m.BASECALCULOIPI));
        set("ALIQ_IPI", dec(m.ALIQIPI));
        set("VL_IPI", dec(m.VALORIPI));
        auto aliquota = [&](const ks::TFieldRef& f) {
            return Variant(pisCofinsDuasCasas ? f.AsDecimal().Round(2) : f.AsDecimal());
        };
        set("CST_PIS", Variant(TextoLimpo(m.CDSITUATRIBUTPIS, 2)));
        set("CST_COFINS", Variant(TextoLimpo(m.CDSITUATRIBUTCOFINS, 2)));
        if (ks::Trim(m.CDSITUATRIBUTPIS.AsString()) == "3" && ks::Trim(m.CDSITUATRIBUTCOFINS.AsString()) == "3") {
            // Taxed by quantity: the base is the quantity and the rate a value per unit.
            set("QUANT_BC_PIS", dec(m.QUANTIDADET));
            set("VL_ALIQ_PIS", dec(m.ALIQPIS));
            set("QUANT_BC_COFINS", dec(m.QUANTIDADET));
            set("VL_ALIQ_COFINS", dec(m.ALIQCOFINS));
        } else {
            set("VL_BC_PIS", dec(m.BASEPIS));
            set("ALIQ_PIS", aliquota(m.ALIQPIS));
            set("VL_BC_COFINS", dec(m.BASECOFINS));
            set("ALIQ_COFINS", aliquota(m.ALIQCOFINS));
        }
        set("VL_PIS", dec(m.VALORPIS));
        set("VL_COFINS", dec(m.VALORCOFINS));
        set("COD_CTA", Variant(m.CONTACTB.IsNull() ? std::string() : m.CONTACTB.AsString()));
        set("ISENTAS_OUTRAS", Variant(m.ISENTASICMS.AsDecimal() + m.OUTRASICMS.AsDecimal()));
        set("VL_ABATNTRIB", dec(m.ABATNAOTRIB));
        set("SEGURO_FRETE_DESP",
            Variant(m.VLRFRETE.AsDecimal() + m.VLRSEGURO.AsDecimal() + m.VALORDESPESA.AsDecimal()));
        if (!GetGeraPISCOFINS())
            for (const char* f :
                 {"CST_PIS", "VL_BC_PIS", "ALIQ_PIS", "QUANT_BC_PIS", "VL_ALIQ_PIS", "VL_PIS", "CST_COFINS",
                  "VL_BC_COFINS", "ALIQ_COFINS", "QUANT_BC_COFINS", "VL_ALIQ_COFINS", "VL_COFINS"})
                c.FieldByName(f).Clear();
        c.Post();
        PopularComplementosC170(m, _AChave, _AInd);
    }
}

// ---- C190 ----

void TkDoxDPGerarSPEDFisV1bC::CarregarDadosC191(int32_t direcao) {
    DestruirSQL(curDadosC191_);
    if (!DeveGerarC191())
        return;
    curDadosC191_ = ExecutarSQLCache(MontarSQLC191(direcao == 1), RetornaParansEmpresaEstabDataIniFim());
    curDadosC191_->SetIndexFieldNames(kIndiceC191);
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC191(int64_t _AChave, int32_t _AInd, int64_t _ACST, int64_t _ACFOP,
                                             const Decimal& _AALIQ) {
    if (!curDadosC191_)
        return;
    auto& fcp = *curDadosC191_;
    ks::TRangeTemporario faixa(fcp, {Variant(_AChave), Variant(_ACST), Variant(_ACFOP), Variant(_AALIQ)});
    auto& c = *cdsC191_;
    for (fcp.First(); !fcp.Eof(); fcp.Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(fcp.FieldByName("CHAVELCTOFIS").AsInteger());
        c.FieldByName("IND_OPER").SetAsInteger(_AInd);
        c.FieldByName("CST").SetAsString(LimpaTexto(fcp.FieldByName("CST").AsString(), 3, "0", "L"));
        c.FieldByName("CFOP").SetAsString(fcp.FieldByName("CODIGOCFOP").AsString());
        c.FieldByName("ALIQ").SetAsDecimal(fcp.FieldByName("ALIQIMPOSTO").AsDecimal());
        c.FieldByName("REG").SetAsString("C191");
        c.FieldByName("VL_FCP_OP").SetAsDecimal(fcp.FieldByName("VALORFCPICMS").AsDecimal());
        c.FieldByName("VL_FCP_ST").SetAsDecimal(fcp.FieldByName("VALORFCPST").AsDecimal());
        c.FieldByName("VL_FCP_RET").SetAsDecimal(fcp.FieldByName("VALORFCPSTRETIDO").AsDecimal());
        c.Post();
    }
}

std::string TkDoxDPGerarSPEDFisV1bC::CodigoObservacaoDocumento(int64_t chave, int32_t ind) {
    const bool saida = ind == 1;
    int& pode = fPodeCODIGOOBSCOMPL_[saida ? 1 : 0];
    if (pode == 0) {
        auto q = ExecutarSQLCache(MontarSQLObs1779(saida, false), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair devolver([&] { DestruirSQL(q); });
        q->First();
        pode = q->Eof() ? 2 : 1;
    }
    if (pode != 1)
        return "";
    auto q = ExecutarSQLCache(MontarSQLObs1779(saida, true), RetornaParansEmpresaEstabDataIniFim(chave));
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    q->First();
    return q->Eof() ? std::string() : LimpaTexto(q->FieldByName("CODIGOOBS").AsString(), 0, "", "");
}

void TkDoxDPGerarSPEDFisV1bC::RemoverItensDoDocumento(int64_t chave, int32_t ind, bool (*remover)(TnClientDataSet&)) {
    auto& c = *cdsC170_;
    ks::TIndiceTemporario indice(c, kIndiceC170);
    ks::TRangeTemporario faixa(c, {Variant(chave), Variant(int64_t{ind})});
    c.First();
    while (!c.Eof()) {
        if (remover(c)) {
            // Its complements go with it, so that C990 counts only lines the writer writes.
            RemoverC177DoItem();
            RemoverComplementosDoItem({chave, int64_t{ind}, c.FieldByName("NUM_ITEM").AsInteger()});
            c.Delete();
        } else {
            c.Next();
        }
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC190(int64_t _AChave, int32_t _AInd, int64_t _ANuemeroNF,
                                             const std::string& _ACodPessoa, const std::string& _ASERIENF,
                                             const std::string& _ASUBSERIENF) {
    auto& g = *cdsC190_;
    auto& itens = *cdsC170_;
    ks::TIndiceTemporario indiceGrupos(g, kIndiceC190);
    bool criouGrupo = false;
    {
        ks::TIndiceTemporario indiceItens(itens, kIndiceC170);
        ks::TRangeTemporario faixa(itens, {Variant(_AChave), Variant(int64_t{_AInd})});
        itens.First();
        const bool comObs = GetDataInicial() >= kInicio2010;
        const std::string codObs = comObs && !itens.Eof() ? CodigoObservacaoDocumento(_AChave, _AInd) : "";
        const bool saida = _AInd == 1;
        for (; !itens.Eof(); itens.Next()) {
            const std::string cst = itens.FieldByName("CST_ICMS").AsString();
            const std::string cfop = itens.FieldByName("CFOP").AsString();
            const Decimal aliq = itens.FieldByName("ALIQ_ICMS").AsDecimal();
            auto item = [&](const char* campo) { return itens.FieldByName(campo).AsDecimal(); };
            const bool novoGrupo =
                !g.FindKey({Variant(_AChave), Variant(int64_t{_AInd}), Variant(cst), Variant(cfop), Variant(aliq)});
            if (!novoGrupo) {
                g.Edit();
            } else {
                g.Append();
                LimparCds(g);
                g.FieldByName("REG").SetAsString("C190");
                g.FieldByName("IND_OPER").SetAsInteger(_AInd);
                g.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
                g.FieldByName("CST_ICMS").SetAsString(cst);
                g.FieldByName("CFOP").SetAsString(cfop);
                g.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
                criouGrupo = true;
            }
            auto somar = [&](const char* campo, const Decimal& v) {
                auto& f = g.FieldByName(campo);
                f.SetAsDecimal(f.AsDecimal() + v);
            };
            // The value-composition mode of the books counts the IPI in the operation value in both directions.
            somar("VL_OPR", item("VL_ITEM") + item("VL_IPI") + item("VL_ICMS_ST") + item("SEGURO_FRETE_DESP") -
                                item("VL_DESC") - item("VL_ABATNTRIB"));
            somar("VL_BC_ICMS", item("VL_BC_ICMS"));
            g.FieldByName("VL_ICMS").SetAsDecimal((g.FieldByName("VL_ICMS").AsDecimal() + item("VL_ICMS")).Round(2));
            somar("VL_BC_ICMS_ST", item("VL_BC_ICMS_ST"));
            somar("VL_ICMS_ST", item("VL_ICMS_ST"));
            somar("VL_IPI", item("VL_IPI"));

            // IPI reported only by an IPI taxpayer, and only for a CFOP whose configuration computes it.
            auto zerarIpiDoItem = [&] {
                itens.Edit();
                for (const char* f : {"VL_BC_IPI", "ALIQ_IPI", "VL_IPI"})
                    itens.FieldByName(f).SetAsDecimal(Decimal::FromInt(0));
            };
            if (!FOptanteIPI_) {
                g.FieldByName("VL_IPI").SetAsDecimal(Decimal::FromInt(0));
                zerarIpiDoItem();
                itens.Post();
            } else if (!itens.FieldByName("IND_APUR").AsString().empty() &&
                       !CfopApuraIPI(itens.FieldByName("COD_NAT").AsString())) {
                zerarIpiDoItem();
                itens.FieldByName("IND_APUR").Clear();
                itens.FieldByName("CST_IPI").Clear();
                itens.Post();
                g.FieldByName("VL_IPI").SetAsDecimal(Decimal::FromInt(0));
            }

            g.FieldByName("NUMERONF").SetAsString(std::to_string(_ANuemeroNF));
            if (!saida)
                g.FieldByName("CODIGOPESSOA").SetAsString(_ACodPessoa);
            g.FieldByName("SERIENF").SetAsString(_ASERIENF);
            g.FieldByName("SUBSERIENF").SetAsString(_ASUBSERIENF);
            g.FieldByName("CDMODELO").SetAsString(FModeloDctoFiscalLcto_);
            if (comObs)
                g.FieldByName("COD_OBS").SetAsString(codObs);
            if (CSTComReducao(cst))
                somar("VL_RED_BC", item("ISENTAS_OUTRAS"));
            g.Post();
            if (novoGrupo)
                PopularCdsC191(_AChave, _AInd, Variant(cst).AsIntegerDef(-1), Variant(cfop).AsIntegerDef(-1), aliq);
        }
    }

    if (!criouGrupo && DeveGerarC190SemItens(_AInd)) {
        const std::string cfop = PrimeiroCFOPEntrada(_AChave);
        if (!cfop.empty()) {
            g.Append();
            LimparCds(g);
            g.FieldByName("REG").SetAsString("C190");
            g.FieldByName("IND_OPER").SetAsInteger(_AInd);
            g.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
            g.FieldByName("CST_ICMS").SetAsString("090");
            g.FieldByName("CFOP").SetAsString(cfop);
            g.FieldByName("NUMERONF").SetAsString(std::to_string(_ANuemeroNF));
            g.FieldByName("CODIGOPESSOA").SetAsString(_ACodPessoa);
            g.FieldByName("SERIENF").SetAsString(_ASERIENF);
            g.FieldByName("SUBSERIENF").SetAsString(_ASUBSERIENF);
            g.FieldByName("CDMODELO").SetAsString(FModeloDctoFiscalLcto_);
            g.Post();
        }
    }

    // Items that the file does not report once the summary holds them.
    const std::string sit = cdsC100_->FieldByName("COD_SIT").AsString();
    if (!FGerarC170Mod55EmP_ && FModeloDctoFiscalLcto_ == "55" && FEmitenteDctoFiscalLcto_ == "P" && GetPerfil() != "C")
        // Own NF-e: the authority has the items from the NF-e itself; only items with a C176 stay.
        RemoverC170SemC176(_AChave, _AInd);
    if (_AInd == 0 && (sit == "06" || sit == "07"))
        RemoverItensDoDocumento(_AChave, _AInd, [](TnClientDataSet& ds) {
            return ds.FieldByName("QTD").AsDecimal() == Decimal::FromInt(0);
        });
    if (FModeloDctoFiscalLcto_ == "65")
        RemoverItensDoDocumento(_AChave, _AInd, [](TnClientDataSet&) { return true; });
}

void RegistrarkDoxDPGerarSPEDFisV1bC(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1bC>(registry, kClasse);
}

} // namespace kdox
