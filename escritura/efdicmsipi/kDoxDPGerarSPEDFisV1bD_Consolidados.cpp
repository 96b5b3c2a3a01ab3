// Block D's summaries of passenger tickets (D300, D301, D310), daily movement summaries of transport (D400 to
// D420), the communication services of profile B consolidated by day (D600, D610, D690)
// and the master files of communication services (D695, D696, D697).
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/msg/TnFraProgresso.h"
#include <nlohmann/json.hpp>

namespace kdox {

namespace {

using ks::Decimal;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

#define KD_LINHA                                                                                                       \
    { "LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar }
#define KD_CHAVE                                                                                                       \
    { "CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar }
#define KD_VALOR(nome)                                                                                                 \
    { nome, TFieldType::ftFMTBcd, 0, 14, 2 }

// Summaries of passenger tickets (models 13 to 16) and daily movement summaries of transport (model 18).
constexpr TCampoRegistro kD300[] = {KD_CHAVE,
                                    {"CODIGORAIS", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 10},
                                    {"SUB", TFieldType::ftString, 10},
                                    {"NUM_DOC_INI", TFieldType::ftString, 20},
                                    {"NUM_DOC_FIN", TFieldType::ftString, 20},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_DESC"),
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_SEG"),
                                    KD_VALOR("VL_OUT DESP"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_RED_BC"),
                                    {"COD_OBS", TFieldType::ftString, 20},
                                    {"COD_CTA", TFieldType::ftString, 20},
                                    KD_LINHA};
constexpr TCampoRegistro kD301[] = {
    KD_CHAVE, {"REG", TFieldType::ftString, 4}, {"NUM_DOC_CANC", TFieldType::ftString, 20}, KD_LINHA};
constexpr TCampoRegistro kD310[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MUN_ORIG", TFieldType::ftString, 7},
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_LINHA};
// D400's values are texts: a summary writes its zero values as "0" and those the books lack empty.
constexpr TCampoRegistro kD400[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_PART", TFieldType::ftString, 60},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"COD_SIT", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 10},
                                    {"SUB", TFieldType::ftString, 10},
                                    {"NUM_DOC", TFieldType::ftString, 20},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"VL_DOC", TFieldType::ftString, 14},
                                    {"VL_DESC", TFieldType::ftString, 14},
                                    {"VL_SERV", TFieldType::ftString, 14},
                                    {"VL_BC_ICMS", TFieldType::ftString, 14},
                                    {"VL_ICMS", TFieldType::ftString, 14},
                                    {"VL_PIS", TFieldType::ftString, 14},
                                    {"VL_COFINS", TFieldType::ftString, 14},
                                    {"COD_CTA", TFieldType::ftString, 60},
                                    KD_LINHA};
constexpr TCampoRegistro kD410[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 10},
                                    {"SUB", TFieldType::ftString, 10},
                                    {"NUM_DOC_INI", TFieldType::ftString, 20},
                                    {"NUM_DOC_FIN", TFieldType::ftString, 20},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_DESC"),
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_LINHA};

constexpr TCampoRegistro kD600[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"COD_MUN", TFieldType::ftString, 7},
                                    {"SER", TFieldType::ftString, 10},
                                    {"SUB", TFieldType::ftString, 10},
                                    {"COD_CONS", TFieldType::ftString, 2},
                                    {"QTD_CONS", TFieldType::ftInteger},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    KD_VALOR("VL_DOC"),
                                    KD_VALOR("VL_DESC"),
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_SERV_NT"),
                                    KD_VALOR("VL_TERC"),
                                    KD_VALOR("VL_DA"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_PIS"),
                                    KD_VALOR("VL_COFINS"),
                                    KD_LINHA};
constexpr TCampoRegistro kD610[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_CLASS", TFieldType::ftString, 4},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    {"QTD", TFieldType::ftFMTBcd, 0, 15, 3},
                                    {"UNID", TFieldType::ftString, 6},
                                    KD_VALOR("VL_ITEM"),
                                    KD_VALOR("VL_DESC"),
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 6, 3},
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_BC_ICMS_ST"),
                                    KD_VALOR("VL_ICMS_ST"),
                                    KD_VALOR("VL_RED_BC"),
                                    KD_VALOR("VL_PIS"),
                                    KD_VALOR("VL_COFINS"),
                                    {"COD_CTA", TFieldType::ftString, 60},
                                    KD_LINHA};
constexpr TCampoRegistro kD690[] = {KD_CHAVE,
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
constexpr TCampoRegistro kD695[] = {{"Chave", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 10},
                                    {"NRO_ORD_INI", TFieldType::ftInteger},
                                    {"NRO_ORD_FIN", TFieldType::ftInteger},
                                    {"DT_DOC_INI", TFieldType::ftDateTime},
                                    {"DT_DOC_FIN", TFieldType::ftDateTime},
                                    {"NOM_MEST", TFieldType::ftString, 33},
                                    {"CHV_COD_DIG", TFieldType::ftString, 32},
                                    KD_LINHA};
constexpr TCampoRegistro kD696[] = {{"Chave", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_BC_ICMS_UF"),
                                    KD_VALOR("VL_ICMS_UF"),
                                    KD_VALOR("VL_RED_BC"),
                                    {"COD_OBS", TFieldType::ftString, 10},
                                    KD_LINHA};
// Declared for the writer and the counts; nothing fills it.
constexpr TCampoRegistro kD697[] = {{"REG", TFieldType::ftString, 4},
                                    {"UF", TFieldType::ftString, 2},
                                    KD_VALOR("VL_BC_ICMS_ST"),
                                    KD_VALOR("VL_ICMS_ST"),
                                    KD_LINHA};

// NFCom (model 62). The values are decimals: a line shows the same text a copied column would, and sums never
// carry binary-fraction noise.
constexpr TCampoRegistro kD700[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"IND_OPER", TFieldType::ftString, 1},
                                    {"IND_EMIT", TFieldType::ftString, 1},
                                    {"COD_PART", TFieldType::ftString, 60},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"COD_SIT", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 20},
                                    {"NUM_DOC", TFieldType::ftString, 20},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"DT_E_S", TFieldType::ftDateTime},
                                    KD_VALOR("VL_DOC"),
                                    KD_VALOR("VL_DESC"),
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_SERV_NT"),
                                    KD_VALOR("VL_TERC"),
                                    KD_VALOR("VL_DA"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    {"COD_INF", TFieldType::ftString, 20},
                                    KD_VALOR("VL_PIS"),
                                    KD_VALOR("VL_COFINS"),
                                    {"CHV_DOCe", TFieldType::ftString, 44},
                                    {"FIN_DOCe", TFieldType::ftString, 20},
                                    {"TIP_FAT", TFieldType::ftString, 20},
                                    {"COD_MOD_DOC_REF", TFieldType::ftString, 20},
                                    {"CHV_DOCe_REF", TFieldType::ftString, 44},
                                    {"HASH_DOC_REF", TFieldType::ftString, 20},
                                    {"SER_DOC_REF", TFieldType::ftString, 20},
                                    {"NUM_DOC_REF", TFieldType::ftString, 20},
                                    {"MES_DOC_REF", TFieldType::ftString, 20},
                                    {"COD_MUN_DEST", TFieldType::ftString, 20},
                                    KD_LINHA,
                                    {"VL_DEDUCOES", TFieldType::ftFMTBcd, 0, 14, 2, kTagNaoGravar}};
constexpr TCampoRegistro kD730[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"CST_ICMS", TFieldType::ftString, 3},
                                    {"CFOP", TFieldType::ftString, 4},
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_OPR"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_RED_BC"),
                                    {"COD_OBS", TFieldType::ftString, 20},
                                    KD_LINHA};
constexpr TCampoRegistro kD731[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"CST_ICMS", TFieldType::ftString, 3, 0, 0, kTagNaoGravar},
                                    {"CFOP", TFieldType::ftString, 4, 0, 0, kTagNaoGravar},
                                    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 14, 2, kTagNaoGravar},
                                    KD_VALOR("VL_FCP_OP"),
                                    KD_LINHA};
constexpr TCampoRegistro kD735[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_OBS", TFieldType::ftString, 20},
                                    {"TXT_COMPL", TFieldType::ftString, 300},
                                    KD_LINHA};
constexpr TCampoRegistro kD737[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_OBS", TFieldType::ftString, 20, 0, 0, kTagNaoGravar},
                                    {"COD_AJ", TFieldType::ftString, 22},
                                    {"DESCR_COMPL_AJ", TFieldType::ftString, 300},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("ALIQ_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_OUTROS"),
                                    KD_LINHA};
constexpr TCampoRegistro kD750[] = {KD_CHAVE,
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 20},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"QTD_CONS", TFieldType::ftInteger},
                                    {"IND_PREPAGO", TFieldType::ftString, 20},
                                    KD_VALOR("VL_DOC"),
                                    KD_VALOR("VL_SERV"),
                                    KD_VALOR("VL_SERV_NT"),
                                    KD_VALOR("VL_TERC"),
                                    KD_VALOR("VL_DESC"),
                                    KD_VALOR("VL_DA"),
                                    KD_VALOR("VL_BC_ICMS"),
                                    KD_VALOR("VL_ICMS"),
                                    KD_VALOR("VL_PIS"),
                                    KD_VALOR("VL_COFINS"),
                                    KD_LINHA,
                                    {"VL_DEDUCOES", TFieldType::ftFMTBcd, 0, 14, 2, kTagNaoGravar}};

#undef KD_LINHA
#undef KD_CHAVE
#undef KD_VALOR

constexpr const char* kIndiceAnalitico = "CHAVELCTOFIS;CST_ICMS;CFOP;ALIQ_ICMS";

const ks::TRegistroModulo kRegistrosConsolidados[] = {
    {"CdsD300", kD300, "CHAVELCTOFIS"},
    {"CdsD301", kD301, "CHAVELCTOFIS"},
    {"CdsD310", kD310, "CHAVELCTOFIS"},
    {"CdsD400", kD400, "CHAVELCTOFIS"},
    {"CdsD410", kD410, "CHAVELCTOFIS"},
    {"CdsD411", kD301, "CHAVELCTOFIS"},
    {"CdsD420", kD310, "CHAVELCTOFIS"},
    {"CdsD600", kD600, "SER;SUB;DT_DOC;COD_MOD;COD_MUN;COD_CONS"},
    {"CdsD610", kD610, "CHAVELCTOFIS"},
    {"CdsD690", kD690, "CHAVELCTOFIS"},
    {"CdsD695", kD695},
    {"CdsD696", kD696, "Chave"},
    {"CdsD697", kD697},
    {"CdsD700", kD700, "CHAVELCTOFIS;IND_OPER"},
    {"CdsD730", kD730, kIndiceAnalitico},
    {"CdsD731", kD731, kIndiceAnalitico},
    {"CdsD735", kD735, "CHAVELCTOFIS;COD_OBS"},
    {"CdsD737", kD737, "CHAVELCTOFIS;COD_OBS"},
    {"CdsD750", kD750, "CHAVELCTOFIS;COD_MOD;SER;DT_DOC;IND_PREPAGO"},
    {"CdsD760", kD730, kIndiceAnalitico},
    {"CdsD761", kD731, kIndiceAnalitico},
};

// An output's origin municipality and its D500 complement, for the consolidation of profile B.
constexpr const char* kJuncaoD600 =
    " left join MUNICIPIO M on M.SIGLAESTADO = L.SIGLAESTADOORIGEM and M.CODIGOMUNIC = L.CODIGOMUNICORIGEM left join "
    "LCTOFISSAISPEDD500 X on X.CODIGOEMPRESA = L.CODIGOEMPRESA and X.CODIGOESTAB = L.CODIGOESTAB and "
    "X.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI";

// The consolidation group of an output, with the same texts on every driver (no null in a group column).
constexpr const char* kGrupoD600 =
    "L.CDMODELO, L.SERIENF, coalesce(L.SUBSERIENF, '') as SUBSERIENF, L.DATALCTOFIS, coalesce(M.CODIGORAIS, 0) as "
    "CODIGORAIS, coalesce(X.CODIGOCONSUMO, '') as CODIGOCONSUMO";
constexpr const char* kGrupoD600SemNomes =
    "L.CDMODELO, L.SERIENF, coalesce(L.SUBSERIENF, ''), L.DATALCTOFIS, coalesce(M.CODIGORAIS, 0), "
    "coalesce(X.CODIGOCONSUMO, '')";

// The outputs of models 21 and 22 of the period that are consolidated: neither cancelled nor covered by a master
// file. An output with a complement is a row of its own (its items are found by the complement's key).
std::string MontarSQLD600() {
    return std::string("select ") + kGrupoD600 +
           ", L.CDSITUACAO, L.EMITENTENF, coalesce(X.CHAVELCTOFISSAI, 0) as CHAVECOMPL, "
           "cast(sum(coalesce(X.VALORTERCEIRO, 0)) as numeric(15,2)) as VALORTERCEIRO, count(*) as QTD_CONS, "
           "cast(sum(coalesce(L.VALORCONTABIL, 0)) as numeric(15,2)) as VALORCONTABIL, "
           "cast(sum(coalesce(L.VLRDESC, 0)) as numeric(15,2)) as VLRDESC, cast(sum(coalesce(L.VLRFRETE, 0)) as "
           "numeric(15,2)) as VLRFRETE, cast(sum(coalesce(L.VLROUTRDESP, 0)) as numeric(15,2)) as VLROUTRDESP from "
           "LCTOFISSAI L" +
           kJuncaoD600 +
           " where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and L.CDMODELO in ('21', '22') and coalesce(L.CDSITUACAO, 0) not in (2, 3) "
           "and " +
           CondicaoForaDeArquivoMestre("L") + " group by " + kGrupoD600SemNomes +
           ", L.CDSITUACAO, L.EMITENTENF, coalesce(X.CHAVELCTOFISSAI, 0) order by L.SERIENF, "
           "coalesce(L.SUBSERIENF, ''), L.DATALCTOFIS, L.CDMODELO, L.CDSITUACAO, L.EMITENTENF, "
           "coalesce(M.CODIGORAIS, 0), coalesce(X.CODIGOCONSUMO, ''), coalesce(X.CHAVELCTOFISSAI, 0)";
}

// The CFOP or PIS/COFINS totals of each consolidation group (`tabela` is "CFOP" or "PISCOFINS", `somas` the
// summed columns). Cancelled outputs count here, as their values belong to the day; outputs of a master file do
// not, as that file reports them.
std::string MontarSQLD600Totais(const std::string& tabela, const std::vector<std::string>& somas) {
    std::string sql = std::string("select ") + kGrupoD600;
    for (const auto& s : somas)
        sql += ", cast(sum(coalesce(F." + s + ", 0)) as numeric(15,2)) as " + s;
    return sql + " from LCTOFISSAI" + tabela +
           " F join LCTOFISSAI L on L.CODIGOEMPRESA = F.CODIGOEMPRESA and L.CODIGOESTAB = F.CODIGOESTAB and "
           "L.CHAVELCTOFISSAI = F.CHAVELCTOFISSAI" +
           kJuncaoD600 +
           " where F.CODIGOEMPRESA = :pCodigoEmpresa and F.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and L.CDMODELO in ('21', '22') and " +
           CondicaoForaDeArquivoMestre("L") + " group by " + kGrupoD600SemNomes;
}

// The items of the period's outputs that have a D510 complement, grouped per output by class, product, unit, CST,
// CFOP (its first four digits), rate and account, with their own PIS and COFINS.
std::string MontarSqlD610() {
    const std::string grupo =
        "I.CHAVELCTOFISSAI, coalesce(X.CODIGOCLASS, ''), coalesce(P.REFERENPRODUTO, ''), "
        "coalesce(I.UNIDADEMEDIDA, ''), coalesce(I.CODIGOSITUACAOTRIBUT, 0), substr(cast(I.CODIGOCFOP as "
        "varchar(10)), 1, 4), coalesce(I.ALIQICMS, 0), coalesce(P.CONTACTB, 0)";
    return "select I.CHAVELCTOFISSAI, coalesce(X.CODIGOCLASS, '') as CODIGOCLASS, coalesce(P.REFERENPRODUTO, '') as "
           "REFERENPRODUTO, coalesce(I.UNIDADEMEDIDA, '') as UNIDADEMEDIDA, coalesce(I.CODIGOSITUACAOTRIBUT, 0) as "
           "CODIGOSITUACAOTRIBUT, substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4) as CODIGOCFOP, "
           "coalesce(I.ALIQICMS, 0) as ALIQICMS, coalesce(P.CONTACTB, 0) as CONTACTB, "
           "cast(sum(coalesce(I.OUTRASICMS, 0)) as numeric(15,2)) as OUTRASICMS, cast(sum(coalesce(I.QUANTIDADE, 0)) "
           "as numeric(15,3)) as QUANTIDADE, cast(sum(coalesce(I.VALORTOTAL, 0)) as numeric(15,2)) as VALORTOTAL, "
           "cast(sum(coalesce(I.VALORDESCONTO, 0)) as numeric(15,2)) as VALORDESCONTO, "
           "cast(sum(coalesce(I.BASECALCULOICMS, 0)) as numeric(15,2)) as BASECALCULOICMS, "
           "cast(sum(coalesce(I.VALORICMS, 0)) as numeric(15,2)) as VALORICMS, "
           "cast(sum(coalesce(I.BASECALCULOSUBTRIBUT, 0)) as numeric(15,2)) as BASECALCULOSUBTRIBUT, "
           "cast(sum(coalesce(I.VALORSUBTRIBUT, 0)) as numeric(15,2)) as VALORSUBTRIBUT, "
           "cast(sum(coalesce(PC.VALORPIS, 0)) as numeric(15,2)) as VALORPIS, cast(sum(coalesce(PC.VALORCOFINS, 0)) "
           "as numeric(15,2)) as VALORCOFINS from LCTOFISSAIPRODUTO I join LCTOFISSAIPRODUTOSPEDD510 X on "
           "X.CODIGOEMPRESA = I.CODIGOEMPRESA and X.CODIGOESTAB = I.CODIGOESTAB and X.CHAVELCTOFISSAI = "
           "I.CHAVELCTOFISSAI and X.SEQ = I.SEQ join LCTOFISSAI L on L.CODIGOEMPRESA = I.CODIGOEMPRESA and "
           "L.CODIGOESTAB = I.CODIGOESTAB and L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI left join PRODUTO P on "
           "P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CODIGOPRODUTO = I.CODIGOPRODUTO left join LCTOFISSAIPISCOFINS PC "
           "on PC.CODIGOEMPRESA = I.CODIGOEMPRESA and PC.CODIGOESTAB = I.CODIGOESTAB and PC.CHAVELCTOFISSAI = "
           "I.CHAVELCTOFISSAI and PC.SEQ = I.SEQ where I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = "
           ":pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CDMODELO in ('21', '22') "
           "group by " +
           grupo + " order by " + grupo;
}

// The master files of the period, in the order they were recorded.
constexpr const char* kSQLD695 =
    "select M.SEQ, M.CODIGOMODELO, M.SERIENF, M.NUMERONFINI, M.NUMERONFFIM, M.DATALCTOFISINI, M.DATALCTOFISFIM, "
    "M.ARQUIVOMESTRENFSC, M.AUTENTICARQMESTRE from LCTOFISSAISPEDD695 M where M.CODIGOEMPRESA = :pCodigoEmpresa and "
    "M.CODIGOESTAB = :pCodigoEstab and M.DATALCTOFIS between :pDataInicial and :pDataFinal order by M.SEQ";

// The items of the outputs a master file covers, by CST, CFOP (first four digits) and rate. An output that is a
// single document has no last number: its own number closes its range.
constexpr const char* kSQLD696 =
    "select coalesce(I.CODIGOSITUACAOTRIBUT, 0) as CODIGOSITUACAOTRIBUT, substr(cast(I.CODIGOCFOP as varchar(10)), "
    "1, 4) as CFOP, coalesce(I.ALIQICMS, 0) as ALIQICMS, cast(sum(coalesce(I.VALORTOTAL, 0)) as numeric(15,2)) as "
    "VALORTOTAL, cast(sum(coalesce(I.BASECALCULOICMS, 0)) as numeric(15,2)) as BASECALCULOICMS, "
    "cast(sum(coalesce(I.VALORICMS, 0)) as numeric(15,2)) as VALORICMS from LCTOFISSAIPRODUTO I join LCTOFISSAI L on "
    "L.CODIGOEMPRESA = I.CODIGOEMPRESA and L.CODIGOESTAB = I.CODIGOESTAB and L.CHAVELCTOFISSAI = I.CHAVELCTOFISSAI "
    "where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.CDMODELO = :pModelo and "
    "L.SERIENF = :pSerie and L.NUMERONF >= :pNumeroIni and coalesce(L.NUMERONFFINAL, L.NUMERONF) <= :pNumeroFim and "
    "L.DATALCTOFIS between :pDataIni and :pDataFim group by coalesce(I.CODIGOSITUACAOTRIBUT, 0), "
    "substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4), coalesce(I.ALIQICMS, 0) order by "
    "coalesce(I.CODIGOSITUACAOTRIBUT, 0), substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4), coalesce(I.ALIQICMS, 0)";

Decimal Dec(TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? Decimal::FromInt(0) : f.AsDecimal();
}

std::string Txt(TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
}

// The text key of a consolidation group on the current row of a query that has the group's columns.
std::string ChaveGrupoD600(TnClientDataSet& ds) {
    std::string k;
    for (const char* c : {"CDMODELO", "SERIENF", "SUBSERIENF", "DATALCTOFIS", "CODIGORAIS", "CODIGOCONSUMO"})
        k += Txt(ds, c) + '\x1f';
    return k;
}

} // namespace

std::span<const ks::TRegistroModulo> RegistrosConsolidadosD() {
    return kRegistrosConsolidados;
}

std::string CondicaoForaDeArquivoMestre(const std::string& l) {
    return "not exists (select 1 from LCTOFISSAISPEDD695 MA where MA.CODIGOEMPRESA = " + l +
           ".CODIGOEMPRESA and MA.CODIGOESTAB = " + l +
           ".CODIGOESTAB and MA.DATALCTOFIS between :pDataInicial and :pDataFinal and MA.SERIENF = " + l +
           ".SERIENF and MA.CODIGOMODELO = " + l + ".CDMODELO and ((" + l +
           ".NUMERONF between MA.NUMERONFINI and MA.NUMERONFFIM) or (" + l +
           ".NUMERONFFINAL between MA.NUMERONFINI and MA.NUMERONFFIM)) and " + l +
           ".DATALCTOFIS between MA.DATALCTOFISINI and MA.DATALCTOFISFIM)";
}

// ---- D300, D301, D310 (summaries of passenger tickets) ----

namespace {

// The valid tickets (models 13 to 16) of the period, one row per model, series, sub-series, numbers and day, with
// their items' CST, CFOP and rate (the greatest), sums, account, observation and origin.
constexpr const char* kSQLD300 =
    "select L.CDMODELO, L.SERIENF, coalesce(L.SUBSERIENF, '') as SUBSERIENF, L.NUMERONF, coalesce(L.NUMERONFFINAL, "
    "L.NUMERONF) as NUMERONFFINAL, L.DATALCTOFIS, max(I.CODIGOSITUACAOTRIBUT) as CST, max(substr(cast(I.CODIGOCFOP as "
    "varchar(10)), 1, 4)) as CFOP, max(I.ALIQICMS) as ALIQICMS, cast(sum(coalesce(I.VALORTOTAL, 0)) as "
    "numeric(15,2)) as VALORTOTAL, cast(sum(coalesce(I.VALORDESCONTO, 0)) as numeric(15,2)) as VALORDESCONTO, "
    "cast(sum(coalesce(I.VLRSEGURO, 0)) as numeric(15,2)) as VLRSEGURO, cast(sum(coalesce(I.VALORDESPESA, 0)) as "
    "numeric(15,2)) as VALORDESPESA, cast(sum(coalesce(I.BASECALCULOICMS, 0)) as numeric(15,2)) as BASECALCULOICMS, "
    "cast(sum(coalesce(I.VALORICMS, 0)) as numeric(15,2)) as VALORICMS, cast(sum(coalesce(I.ISENTASICMS, 0) + "
    "coalesce(I.OUTRASICMS, 0)) as numeric(15,2)) as REDUCAO, max(coalesce(C.CONTACTBLIVRO, P.CONTACTB)) as CONTA, "
    "max(CO.CODIGOOBS) as CODIGOOBS, max(M.CODIGORAIS) as CODIGORAIS from LCTOFISSAI L left join LCTOFISSAIPRODUTO I "
    "on I.CODIGOEMPRESA = L.CODIGOEMPRESA and I.CODIGOESTAB = L.CODIGOESTAB and I.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI "
    "left join PRODUTO P on P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CODIGOPRODUTO = I.CODIGOPRODUTO left join CFOP C "
    "on C.CODIGOEMPRESA = I.CODIGOEMPRESA and C.CODIGOESTAB = I.CODIGOESTAB and C.CODIGOCFOP = I.CODIGOCFOP left join "
    "(select CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, max(CODIGOOBS) as CODIGOOBS from LCTOFISSAICOMPL where "
    "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and "
    ":pDataFinal group by CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI) CO on CO.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "CO.CODIGOESTAB = L.CODIGOESTAB and CO.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI left join MUNICIPIO M on "
    "M.SIGLAESTADO = L.SIGLAESTADOORIGEM and M.CODIGOMUNIC = L.CODIGOMUNICORIGEM where L.CODIGOEMPRESA = "
    ":pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and "
    "L.CANCELADA = '0' and L.CDMODELO in ('13', '14', '15', '16') group by L.CDMODELO, L.SERIENF, "
    "coalesce(L.SUBSERIENF, ''), L.NUMERONF, coalesce(L.NUMERONFFINAL, L.NUMERONF), L.DATALCTOFIS order by "
    "L.CDMODELO, L.SERIENF, coalesce(L.SUBSERIENF, ''), L.NUMERONF, coalesce(L.NUMERONFFINAL, L.NUMERONF), "
    "L.DATALCTOFIS";

// The cancelled tickets of the period.
constexpr const char* kSQLD301 =
    "select L.NUMERONF, L.CDMODELO, L.SERIENF, coalesce(L.SUBSERIENF, '') as SUBSERIENF, L.DATALCTOFIS from "
    "LCTOFISSAI L where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS "
    "between :pDataInicial and :pDataFinal and L.CANCELADA = '1' and L.CDMODELO in ('13', '14', '15', '16') order by "
    "L.NUMERONF, L.CDMODELO, L.SERIENF, coalesce(L.SUBSERIENF, ''), L.DATALCTOFIS";

// The values per municipality of origin of the valid tickets of one D300 line: a ticket's own detail when it has
// one, otherwise its items under its origin.
constexpr const char* kSQLD310 =
    "select coalesce(M.CODIGORAIS, 0) as CODIGORAIS, cast(sum(coalesce(X.VALORTOTAL, 0)) as numeric(15,2)) as "
    "VALORTOTAL, cast(sum(coalesce(X.BASECALCULOICMS, 0)) as numeric(15,2)) as BASECALCULOICMS, "
    "cast(sum(coalesce(X.VALORICMS, 0)) as numeric(15,2)) as VALORICMS from (select D.SIGLAESTADO, D.CODIGOMUNIC, "
    "D.VALORTOTAL, D.BASECALCULOICMS, D.VALORICMS from LCTOFISSAIDETMUNICIPIOORIGEM D join LCTOFISSAI L on "
    "L.CODIGOEMPRESA = D.CODIGOEMPRESA and L.CODIGOESTAB = D.CODIGOESTAB and L.CHAVELCTOFISSAI = D.CHAVELCTOFISSAI "
    "where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.CANCELADA = '0' and L.CDMODELO "
    "= :pModelo and L.SERIENF = :pSerie and coalesce(L.SUBSERIENF, '') = :pSubserie and L.DATALCTOFIS = :pData and "
    "L.NUMERONF >= :pNumeroIni and coalesce(L.NUMERONFFINAL, L.NUMERONF) <= :pNumeroFim union all select "
    "L.SIGLAESTADOORIGEM, L.CODIGOMUNICORIGEM, I.VALORTOTAL, I.BASECALCULOICMS, I.VALORICMS from LCTOFISSAIPRODUTO I "
    "join LCTOFISSAI L on L.CODIGOEMPRESA = I.CODIGOEMPRESA and L.CODIGOESTAB = I.CODIGOESTAB and L.CHAVELCTOFISSAI "
    "= I.CHAVELCTOFISSAI where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.CANCELADA = "
    "'0' and L.CDMODELO = :pModelo and L.SERIENF = :pSerie and coalesce(L.SUBSERIENF, '') = :pSubserie and "
    "L.DATALCTOFIS = :pData and L.NUMERONF >= :pNumeroIni and coalesce(L.NUMERONFFINAL, L.NUMERONF) <= :pNumeroFim "
    "and not exists (select 1 from LCTOFISSAIDETMUNICIPIOORIGEM D where D.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "D.CODIGOESTAB = L.CODIGOESTAB and D.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI)) X left join MUNICIPIO M on "
    "M.SIGLAESTADO = X.SIGLAESTADO and M.CODIGOMUNIC = X.CODIGOMUNIC group by coalesce(M.CODIGORAIS, 0) order by "
    "coalesce(M.CODIGORAIS, 0)";

// The identity of a D300 line: whether the next ticket continues it.
struct TIdentidadeD300 {
    std::string modelo, serie, subserie;
    int64_t cst = -1, cfop = -1;
    Decimal aliq;
    double data = 0;
    bool operator==(const TIdentidadeD300&) const = default;

    static TIdentidadeD300 De(TnClientDataSet& q) {
        return {Txt(q, "CDMODELO"),
                Txt(q, "SERIENF"),
                Txt(q, "SUBSERIENF"),
                Variant(Txt(q, "CST")).AsIntegerDef(-1),
                Variant(Txt(q, "CFOP")).AsIntegerDef(-1),
                Dec(q, "ALIQICMS"),
                q.FieldByName("DATALCTOFIS").AsDateTime().Value()};
    }
};

} // namespace

struct TkDoxDPGerarSPEDFisV1bD::TBilheteCancelado {
    int64_t numero;
    std::string modelo, serie, subserie;
    double data;
};

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD300() {
    GetProgresso().IncProgressoParcial("D300", 0);
    for (const char* nome : {"CdsD300", "CdsD301", "CdsD310"})
        AbrirCds(*Registro(nome));
    if (GetSomenteAberEncer())
        return;
    auto docs = ExecutarSQLCache(kSQLD300, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(docs); });
    auto& q = *docs;
    q.First();
    if (q.Eof())
        return;
    std::vector<TBilheteCancelado> cancelados;
    {
        auto c = ExecutarSQLCache(kSQLD301, RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair devolver([&] { DestruirSQL(c); });
        for (c->First(); !c->Eof(); c->Next())
            cancelados.push_back({c->FieldByName("NUMERONF").AsInteger(), Txt(*c, "CDMODELO"), Txt(*c, "SERIENF"),
                                  Txt(*c, "SUBSERIENF"), c->FieldByName("DATALCTOFIS").AsDateTime().Value()});
    }
    auto& d300 = *Registro("CdsD300");
    int64_t numero = 1;
    bool aberta = false;
    TIdentidadeD300 linha;
    std::map<std::string, Decimal> valores;
    int64_t inicio = 0, fim = 0;
    std::string codObs, codCta;
    while (!q.Eof()) {
        GetProgresso().IncProgressoParcial("D300", 1);
        if (!aberta) {
            if (q.FieldByName("CFOP").IsNull())
                throw ks::Exception("Não localizado detalhamento do item em documento obrigatório.\nVerificar o "
                                    "Documento Fiscal Número:" +
                                    Txt(q, "NUMERONF"));
            aberta = true;
            linha = TIdentidadeD300::De(q);
            valores.clear();
            inicio = q.FieldByName("NUMERONF").AsInteger();
            codObs.clear();
            codCta.clear();
            d300.Append();
            LimparCds(d300);
            d300.FieldByName("REG").SetAsString("D300");
            d300.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
            d300.FieldByName("COD_MOD").SetAsString(linha.modelo);
            d300.FieldByName("SER").SetAsString(linha.serie);
            d300.FieldByName("SUB").SetAsString(linha.subserie);
            d300.FieldByName("NUM_DOC_INI").SetAsString(std::to_string(inicio));
            d300.FieldByName("CST_ICMS").SetAsString(LimpaTexto(Txt(q, "CST"), 3, "0", "L"));
            d300.FieldByName("CFOP").SetAsString(Txt(q, "CFOP"));
            d300.FieldByName("ALIQ_ICMS").SetAsDecimal(linha.aliq);
            d300.FieldByName("DT_DOC").SetValue(q.FieldByName("DATALCTOFIS").Value());
            d300.FieldByName("CODIGORAIS").SetValue(q.FieldByName("CODIGORAIS").Value());
        }
        fim = q.FieldByName("NUMERONFFINAL").AsInteger();
        auto somar = [&](const char* campo, const Decimal& v) { valores[campo] = valores[campo] + v; };
        somar("VL_OPR", Dec(q, "VALORTOTAL"));
        somar("VL_SERV", Dec(q, "VALORTOTAL"));
        somar("VL_DESC", Dec(q, "VALORDESCONTO"));
        somar("VL_SEG", Dec(q, "VLRSEGURO"));
        somar("VL_OUT DESP", Dec(q, "VALORDESPESA"));
        if (linha.cst == 20 || linha.cst == 70)
            somar("VL_RED_BC", Dec(q, "REDUCAO"));
        somar("VL_BC_ICMS", Dec(q, "BASECALCULOICMS"));
        somar("VL_ICMS", Dec(q, "VALORICMS"));
        if (codObs.empty())
            codObs = Txt(q, "CODIGOOBS");
        if (codCta.empty())
            codCta = Txt(q, "CONTA");
        q.Next();
        if (!q.Eof() && TIdentidadeD300::De(q) == linha)
            continue;
        d300.FieldByName("NUM_DOC_FIN").SetAsString(std::to_string(fim));
        for (const char* campo :
             {"VL_OPR", "VL_DESC", "VL_SERV", "VL_SEG", "VL_OUT DESP", "VL_BC_ICMS", "VL_ICMS", "VL_RED_BC"})
            d300.FieldByName(campo).SetAsDecimal(valores[campo]);
        d300.FieldByName("COD_OBS").SetAsString(codObs);
        d300.FieldByName("COD_CTA").SetAsString(codCta);
        d300.Post();
        PopularCdsD301(numero, linha.modelo, linha.serie, linha.subserie, linha.data, inicio, fim, cancelados);
        PopularCdsD310(numero, linha.modelo, linha.serie, linha.subserie, linha.data, inicio, fim);
        ++numero;
        aberta = false;
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD301(int64_t numero, const std::string& modelo, const std::string& serie,
                                             const std::string& subserie, double data, int64_t inicio, int64_t fim,
                                             std::vector<TBilheteCancelado>& cancelados) {
    auto& d301 = *Registro("CdsD301");
    // A cancelled ticket belongs to the line of its model, series, sub-series and day whose numbers hold it, and is
    // listed once.
    std::erase_if(cancelados, [&](const TBilheteCancelado& b) {
        if (b.modelo != modelo || b.serie != serie || b.subserie != subserie || b.data != data || b.numero < inicio ||
            b.numero > fim)
            return false;
        d301.Append();
        LimparCds(d301);
        d301.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        d301.FieldByName("REG").SetAsString("D301");
        d301.FieldByName("NUM_DOC_CANC").SetAsString(std::to_string(b.numero));
        d301.Post();
        return true;
    });
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD310(int64_t numero, const std::string& modelo, const std::string& serie,
                                             const std::string& subserie, double data, int64_t inicio, int64_t fim) {
    if (GetPerfil() == "C")
        return;
    auto q =
        ExecutarSQLCache(kSQLD310, {GetCodigoEmpresa(), GetCodigoEstab(), Variant(modelo), Variant(serie),
                                    Variant(subserie), Variant(ks::TDateTime(data)), Variant(inicio), Variant(fim)});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    GravarPorMunicipio(*Registro("CdsD310"), "D310", numero, *q);
}

void TkDoxDPGerarSPEDFisV1bD::GravarPorMunicipio(TnClientDataSet& destino, const char* reg, int64_t chave,
                                                 TnClientDataSet& q) {
    for (q.First(); !q.Eof(); q.Next()) {
        const int64_t rais = q.FieldByName("CODIGORAIS").AsInteger();
        destino.Append();
        LimparCds(destino);
        destino.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        destino.FieldByName("REG").SetAsString(reg);
        destino.FieldByName("COD_MUN_ORIG").SetAsString(rais ? std::to_string(rais) : std::string());
        destino.FieldByName("VL_SERV").SetAsDecimal(Dec(q, "VALORTOTAL"));
        destino.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(q, "BASECALCULOICMS"));
        destino.FieldByName("VL_ICMS").SetAsDecimal(Dec(q, "VALORICMS"));
        destino.Post();
    }
}

// ---- D400, D410, D411, D420 (daily movement summaries of transport) ----

namespace {

// The summaries (model 18) of the period, one row each: its CFOP rows' totals (only summaries with CFOP rows whose
// CFOP is configured) and its PIS/COFINS rows' totals, each summed apart so that neither multiplies the other, with
// the greatest account of each.
constexpr const char* kSQLD400 =
    "select L.CHAVELCTOFISSAI, L.CDMODELO, L.SERIENF, L.SUBSERIENF, L.NUMERONF, L.DATALCTOFIS, L.VALORCONTABIL, "
    "L.VLRDESC, L.CDSITUACAO, L.CODIGOPESSOA, CF.BASECALCULOIMPOSTO, CF.VALORIMPOSTO, CF.CONTACFOP, PC.VALORPIS, "
    "PC.VALORCOFINS, PC.CONTACTB from LCTOFISSAI L join (select F.CODIGOEMPRESA, F.CODIGOESTAB, F.CHAVELCTOFISSAI, "
    "cast(sum(coalesce(F.BASECALCULOIMPOSTO, 0)) as numeric(15,2)) as BASECALCULOIMPOSTO, "
    "cast(sum(coalesce(F.VALORIMPOSTO, 0)) as numeric(15,2)) as VALORIMPOSTO, max(C.CODIGOTABCTBFISVLRCONTABIL) as "
    "CONTACFOP from LCTOFISSAICFOP F join CFOP C on C.CODIGOEMPRESA = F.CODIGOEMPRESA and C.CODIGOESTAB = "
    "F.CODIGOESTAB and C.CODIGOCFOP = F.CODIGOCFOP where F.CODIGOEMPRESA = :pCodigoEmpresa and F.CODIGOESTAB = "
    ":pCodigoEstab and F.DATALCTOFIS between :pDataInicial and :pDataFinal group by F.CODIGOEMPRESA, F.CODIGOESTAB, "
    "F.CHAVELCTOFISSAI) CF on CF.CODIGOEMPRESA = L.CODIGOEMPRESA and CF.CODIGOESTAB = L.CODIGOESTAB and "
    "CF.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI left join (select X.CODIGOEMPRESA, X.CODIGOESTAB, X.CHAVELCTOFISSAI, "
    "cast(sum(X.VALORPIS) as numeric(15,2)) as VALORPIS, cast(sum(X.VALORCOFINS) as numeric(15,2)) as VALORCOFINS, "
    "max(P.CONTACTB) as CONTACTB from LCTOFISSAIPISCOFINS X left join PRODUTO P on P.CODIGOEMPRESA = X.CODIGOEMPRESA "
    "and P.CODIGOPRODUTO = X.CODIGOPRODUTO where X.CODIGOEMPRESA = :pCodigoEmpresa and X.CODIGOESTAB = :pCodigoEstab "
    "group by X.CODIGOEMPRESA, X.CODIGOESTAB, X.CHAVELCTOFISSAI) PC on PC.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "PC.CODIGOESTAB = L.CODIGOESTAB and PC.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI where L.CODIGOEMPRESA = "
    ":pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and "
    "L.CDMODELO = '18' order by L.DATALCTOFIS, L.CHAVELCTOFISSAI";

// The transport documents a summary lists, each with the summary's item of the same sequence.
constexpr const char* kSQLD410 =
    "select C.SEQ, C.CODIGOTIPODCTOSINTEGRA, C.SERIENF, C.SUBSERIENF, C.NUMERONF, C.NUMERONFFINAL, C.DATALCTOFIS, "
    "I.CODIGOSITUACAOTRIBUT, substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4) as CODIGOCFOP, I.ALIQICMS, "
    "I.VALORTOTAL, I.VALORDESCONTO, I.BASECALCULOICMS, I.VALORICMS from LCTOFISSAICONFRETE C join LCTOFISSAI L on "
    "L.CODIGOEMPRESA = C.CODIGOEMPRESA and L.CODIGOESTAB = C.CODIGOESTAB and L.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI "
    "join LCTOFISSAIPRODUTO I on I.CODIGOEMPRESA = C.CODIGOEMPRESA and I.CODIGOESTAB = C.CODIGOESTAB and "
    "I.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI and I.SEQ = C.SEQ where C.CODIGOEMPRESA = :pCodigoEmpresa and "
    "C.CODIGOESTAB = :pCodigoEstab and C.CHAVELCTOFISSAI = :pChave and L.CDMODELO = '18' order by C.SEQ";

// A summary's values per municipality of origin.
constexpr const char* kSQLD420 =
    "select M.CODIGORAIS, D.VALORTOTAL, D.BASECALCULOICMS, D.VALORICMS from LCTOFISSAIDETMUNICIPIOORIGEM D join "
    "MUNICIPIO M on M.SIGLAESTADO = D.SIGLAESTADO and M.CODIGOMUNIC = D.CODIGOMUNIC where D.CODIGOEMPRESA = "
    ":pCodigoEmpresa and D.CODIGOESTAB = :pCodigoEstab and D.CHAVELCTOFISSAI = :pChave order by D.SEQ";

// A D400 value as text: two decimals with a comma when not zero, "0" when zero, empty when the books have none.
Variant TextoD400(TnClientDataSet& q, const char* campo) {
    const auto& f = q.FieldByName(campo);
    if (f.IsNull())
        return Variant(std::string());
    const Decimal v = f.AsDecimal();
    if (v == Decimal::FromInt(0))
        return Variant(std::string("0"));
    std::string t = v.Rescale(2).ToPlainString();
    std::replace(t.begin(), t.end(), '.', ',');
    return Variant(t);
}

} // namespace

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD400() {
    GetProgresso().IncProgressoParcial("D400", 0);
    for (const char* nome : {"CdsD400", "CdsD410", "CdsD411", "CdsD420"})
        AbrirCds(*Registro(nome));
    if (GetSomenteAberEncer())
        return;
    auto dados = ExecutarSQLCache(kSQLD400, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(dados); });
    auto& q = *dados;
    auto& d400 = *Registro("CdsD400");
    for (q.First(); !q.Eof(); q.Next()) {
        GetProgresso().IncProgressoParcial("D400", 1);
        const int64_t chave = q.FieldByName("CHAVELCTOFISSAI").AsInteger();
        const std::string situacao = LimpaTexto(Txt(q, "CDSITUACAO"), 2, "0", "L");
        d400.Append();
        LimparCds(d400);
        auto set = [&](const char* f, const Variant& v) { d400.FieldByName(f).SetValue(v); };
        set("REG", Variant("D400"));
        set("CHAVELCTOFIS", Variant(chave));
        set("COD_MOD", Variant(LimpaTexto(Txt(q, "CDMODELO"), 2, "0", "L")));
        set("SER", Variant(Txt(q, "SERIENF")));
        set("SUB", Variant(Txt(q, "SUBSERIENF")));
        set("NUM_DOC", Variant(Txt(q, "NUMERONF")));
        if (situacao == "02" || situacao == "03") {
            set("COD_SIT", Variant(situacao));
            d400.Post();
            continue;
        }
        set("COD_SIT", Variant(TrocarCDSituacao(situacao)));
        set("COD_PART", Variant(Txt(q, "CODIGOPESSOA")));
        set("DT_DOC", q.FieldByName("DATALCTOFIS").Value());
        set("VL_DOC", TextoD400(q, "VALORCONTABIL"));
        set("VL_SERV", TextoD400(q, "VALORCONTABIL"));
        set("VL_DESC", TextoD400(q, "VLRDESC"));
        set("VL_BC_ICMS", TextoD400(q, "BASECALCULOIMPOSTO"));
        set("VL_ICMS", TextoD400(q, "VALORIMPOSTO"));
        set("VL_PIS", GetGeraPISCOFINS() ? TextoD400(q, "VALORPIS") : Variant(std::string()));
        set("VL_COFINS", GetGeraPISCOFINS() ? TextoD400(q, "VALORCOFINS") : Variant(std::string()));
        const std::string contaCfop = Txt(q, "CONTACFOP");
        set("COD_CTA", Variant(contaCfop.empty() ? Txt(q, "CONTACTB") : contaCfop));
        d400.Post();
        PopularCdsD410(chave);
        PopularCdsD420(chave);
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD410(int64_t chave) {
    auto q = ExecutarSQLCache(kSQLD410, {GetCodigoEmpresa(), GetCodigoEstab(), Variant(chave)});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    auto& d410 = *Registro("CdsD410");
    for (q->First(); !q->Eof(); q->Next()) {
        d410.Append();
        LimparCds(d410);
        d410.FieldByName("REG").SetAsString("D410");
        d410.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        d410.FieldByName("COD_MOD").SetAsString(Txt(*q, "CODIGOTIPODCTOSINTEGRA"));
        d410.FieldByName("SER").SetAsString(Txt(*q, "SERIENF"));
        d410.FieldByName("SUB").SetAsString(Txt(*q, "SUBSERIENF"));
        d410.FieldByName("NUM_DOC_INI").SetAsString(Txt(*q, "NUMERONF"));
        d410.FieldByName("NUM_DOC_FIN").SetAsString(Txt(*q, "NUMERONFFINAL"));
        d410.FieldByName("DT_DOC").SetValue(q->FieldByName("DATALCTOFIS").Value());
        d410.FieldByName("CST_ICMS").SetAsString(LimpaTexto(Txt(*q, "CODIGOSITUACAOTRIBUT"), 3, "0", "L"));
        d410.FieldByName("CFOP").SetAsString(Txt(*q, "CODIGOCFOP"));
        d410.FieldByName("ALIQ_ICMS").SetAsDecimal(Dec(*q, "ALIQICMS"));
        const Decimal total = Dec(*q, "VALORTOTAL");
        d410.FieldByName("VL_OPR").SetAsDecimal(total);
        d410.FieldByName("VL_SERV").SetAsDecimal(total);
        d410.FieldByName("VL_DESC").SetAsDecimal(Dec(*q, "VALORDESCONTO"));
        d410.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(*q, "BASECALCULOICMS"));
        d410.FieldByName("VL_ICMS").SetAsDecimal(Dec(*q, "VALORICMS"));
        // A listed document without value was cancelled.
        if (total == Decimal::FromInt(0))
            PopularCdsD411(chave, q->FieldByName("NUMERONF").AsInteger());
        d410.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD411(int64_t chave, int64_t numero) {
    auto& d411 = *Registro("CdsD411");
    d411.Append();
    LimparCds(d411);
    d411.FieldByName("REG").SetAsString("D411");
    d411.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
    d411.FieldByName("NUM_DOC_CANC").SetAsString(std::to_string(numero));
    d411.Post();
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD420(int64_t chave) {
    if (GetPerfil() == "C")
        return;
    auto q = ExecutarSQLCache(kSQLD420, {GetCodigoEmpresa(), GetCodigoEstab(), Variant(chave)});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    GravarPorMunicipio(*Registro("CdsD420"), "D420", chave, *q);
}

// ---- D600, D610, D690 ----

// The lines of the consolidation while they are built: D600 lines by group (each with its number), D610 and D690
// lines in creation order with the first line of each key, so that a document merged into an existing D600 line
// adds its items to the lines it finds, in every driver alike.
struct TkDoxDPGerarSPEDFisV1bD::TConsolidacaoD600 {
    struct TLinha {
        int64_t numero = 0;
        std::map<std::string, Variant> campos;
        std::map<std::string, Decimal> valores;
    };
    std::vector<TLinha> d610, d690;
    std::map<std::string, size_t> chaveD610, chaveD690;
    // The items of the period by complement key.
    std::shared_ptr<TnClientDataSet> itens;

    // Appends `linhas` to `ds` as register `reg`; PIS and COFINS (where the register has them) stay empty unless
    // the run reports them.
    static void Gravar(TnClientDataSet& ds, const char* reg, const std::vector<TLinha>& linhas, bool pisCofins) {
        for (const auto& l : linhas) {
            ds.Append();
            LimparCds(ds);
            ds.FieldByName("CHAVELCTOFIS").SetAsInteger(l.numero);
            ds.FieldByName("REG").SetAsString(reg);
            for (const auto& [campo, v] : l.campos)
                ds.FieldByName(campo).SetValue(v);
            for (const auto& [campo, v] : l.valores)
                ds.FieldByName(campo).SetAsDecimal(v);
            if (!pisCofins)
                for (const char* campo : {"VL_PIS", "VL_COFINS"})
                    if (auto* f = ds.FindField(campo))
                        f->Clear();
            ds.Post();
        }
    }
};

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD600() {
    GetProgresso().IncProgressoParcial("D600", 0);
    auto& d600 = *Registro("CdsD600");
    for (const char* nome : {"CdsD600", "CdsD610", "CdsD690"})
        AbrirCds(*Registro(nome));
    if (GetPerfil() != "B")
        return;

    auto linhas = ExecutarSQLCache(MontarSQLD600(), RetornaParansEmpresaEstabDataIniFim());
    auto cfops = ExecutarSQLCache(
        MontarSQLD600Totais("CFOP", {"BASECALCULOIMPOSTO", "ISENTASIMPOSTO", "OUTRASIMPOSTO", "VALORIMPOSTO"}),
        RetornaParansEmpresaEstabDataIniFim());
    auto pisCofins = ExecutarSQLCache(MontarSQLD600Totais("PISCOFINS", {"VALORPIS", "VALORCOFINS"}),
                                      RetornaParansEmpresaEstabDataIniFim());
    TConsolidacaoD600 c;
    c.itens = ExecutarSQLCache(MontarSqlD610(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] {
        DestruirSQL(linhas);
        DestruirSQL(cfops);
        DestruirSQL(pisCofins);
        DestruirSQL(c.itens);
    });
    c.itens->SetIndexFieldNames("CHAVELCTOFISSAI");

    // Each group's totals, read once.
    std::map<std::string, std::map<std::string, Decimal>> totais;
    for (auto* q : {cfops.get(), pisCofins.get()})
        for (q->First(); !q->Eof(); q->Next()) {
            auto& t = totais[ChaveGrupoD600(*q)];
            for (const char* s :
                 {"BASECALCULOIMPOSTO", "ISENTASIMPOSTO", "OUTRASIMPOSTO", "VALORIMPOSTO", "VALORPIS", "VALORCOFINS"})
                if (q->FindField(s))
                    t[s] = Dec(*q, s);
        }

    std::vector<TConsolidacaoD600::TLinha> d600s;
    std::map<std::string, size_t> porGrupo;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        GetProgresso().IncProgressoParcial("D600", 1);
        const std::string grupo = ChaveGrupoD600(*linhas);
        const std::string codCons = LimpaTexto(Txt(*linhas, "CODIGOCONSUMO"), 2, "0", "L");
        auto [it, novo] = porGrupo.try_emplace(grupo, d600s.size());
        if (novo) {
            TConsolidacaoD600::TLinha l;
            l.numero = static_cast<int64_t>(d600s.size()) + 1;
            l.campos["QTD_CONS"] = Variant(int64_t{0});
            l.campos["COD_MOD"] = Variant(Txt(*linhas, "CDMODELO"));
            const int64_t rais = linhas->FieldByName("CODIGORAIS").AsInteger();
            l.campos["COD_MUN"] = Variant(rais ? std::to_string(rais) : std::string());
            l.campos["SER"] = Variant(Txt(*linhas, "SERIENF"));
            l.campos["SUB"] = Variant(Txt(*linhas, "SUBSERIENF"));
            l.campos["COD_CONS"] = Variant(codCons);
            l.campos["DT_DOC"] = linhas->FieldByName("DATALCTOFIS").Value();
            auto& t = totais[grupo];
            l.valores["VL_SERV_NT"] = t["ISENTASIMPOSTO"] + t["OUTRASIMPOSTO"];
            l.valores["VL_BC_ICMS"] = t["BASECALCULOIMPOSTO"];
            l.valores["VL_ICMS"] = t["VALORIMPOSTO"];
            l.valores["VL_PIS"] = t["VALORPIS"];
            l.valores["VL_COFINS"] = t["VALORCOFINS"];
            d600s.push_back(std::move(l));
        }
        auto& l = d600s[it->second];
        auto somar = [&](const char* campo, const Decimal& v) { l.valores[campo] = l.valores[campo] + v; };
        somar("VL_DOC", Dec(*linhas, "VALORCONTABIL"));
        somar("VL_SERV", Dec(*linhas, "VALORCONTABIL"));
        somar("VL_DESC", Dec(*linhas, "VLRDESC"));
        somar("VL_TERC", Dec(*linhas, "VALORTERCEIRO"));
        somar("VL_DA", Dec(*linhas, "VLROUTRDESP"));
        l.campos["QTD_CONS"] = Variant(l.campos["QTD_CONS"].AsInteger() + linhas->FieldByName("QTD_CONS").AsInteger());
        PopularCdsD610(c, l.numero, linhas->FieldByName("CHAVECOMPL").AsInteger(), !novo);
    }

    TConsolidacaoD600::Gravar(d600, "D600", d600s, GetGeraPISCOFINS());
    TConsolidacaoD600::Gravar(*Registro("CdsD610"), "D610", c.d610, GetGeraPISCOFINS());
    TConsolidacaoD600::Gravar(*Registro("CdsD690"), "D690", c.d690, true);
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD610(TConsolidacaoD600& c, int64_t numero, int64_t chaveComplemento,
                                             bool agrupar) {
    if (chaveComplemento == 0)
        return;
    auto& item = *c.itens;
    ks::TRangeTemporario faixa(item, {Variant(chaveComplemento)});
    for (item.First(); !item.Eof(); item.Next()) {
        const std::string codClass = Txt(item, "CODIGOCLASS");
        const std::string codItem = Txt(item, "REFERENPRODUTO");
        const std::string cst = LimpaTexto(Txt(item, "CODIGOSITUACAOTRIBUT"), 3, "0", "L");
        const std::string cfop = Txt(item, "CODIGOCFOP");
        const Decimal aliq = Dec(item, "ALIQICMS");
        const std::string chave = codItem + '\x1f' + cst + '\x1f' + cfop + '\x1f' + aliq.ToString() + '\x1f' +
                                  codClass + '\x1f' + std::to_string(numero);
        // Each item carries its own quantity, reduced base, PIS and COFINS, so lines that merge items add what each
        // brings.
        const std::map<std::string, Decimal> valores = {
            {"QTD", Dec(item, "QUANTIDADE")},        {"VL_ITEM", Dec(item, "VALORTOTAL")},
            {"VL_DESC", Dec(item, "VALORDESCONTO")}, {"VL_BC_ICMS", Dec(item, "BASECALCULOICMS")},
            {"VL_ICMS", Dec(item, "VALORICMS")},     {"VL_RED_BC", Dec(item, "OUTRASICMS")},
            {"VL_PIS", Dec(item, "VALORPIS")},       {"VL_COFINS", Dec(item, "VALORCOFINS")}};
        auto existente = c.chaveD610.find(chave);
        if (agrupar && existente != c.chaveD610.end()) {
            auto& alvo = c.d610[existente->second];
            for (const auto& [campo, v] : valores)
                alvo.valores[campo] = alvo.valores[campo] + v;
        } else {
            TConsolidacaoD600::TLinha l;
            l.numero = numero;
            const int64_t conta = item.FieldByName("CONTACTB").AsInteger();
            l.campos = {{"COD_CLASS", Variant(codClass)},
                        {"COD_ITEM", Variant(codItem)},
                        {"UNID", Variant(ks::UpperCase(Txt(item, "UNIDADEMEDIDA")))},
                        {"CST_ICMS", Variant(cst)},
                        {"CFOP", Variant(cfop)},
                        {"ALIQ_ICMS", Variant(aliq)},
                        {"COD_CTA", Variant(conta ? std::to_string(conta) : std::string())}};
            l.valores = valores;
            l.valores["VL_BC_ICMS_ST"] = Decimal::FromInt(0);
            l.valores["VL_ICMS_ST"] = Decimal::FromInt(0);
            c.chaveD610.try_emplace(chave, c.d610.size());
            c.d610.push_back(std::move(l));
        }
        PopularCdsD690(c, numero, item);
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD690(TConsolidacaoD600& c, int64_t numero, TnClientDataSet& item) {
    const std::string cst = LimpaTexto(Txt(item, "CODIGOSITUACAOTRIBUT"), 3, "0", "L");
    const std::string cfop = Txt(item, "CODIGOCFOP");
    const Decimal aliq = Dec(item, "ALIQICMS");
    const std::string chave = std::to_string(numero) + '\x1f' + cst + '\x1f' + cfop + '\x1f' + aliq.ToString();
    auto [it, novo] = c.chaveD690.try_emplace(chave, c.d690.size());
    if (novo) {
        TConsolidacaoD600::TLinha l;
        l.numero = numero;
        l.campos = {{"CST_ICMS", Variant(cst)}, {"CFOP", Variant(cfop)}, {"ALIQ_ICMS", Variant(aliq)}};
        c.d690.push_back(std::move(l));
    }
    auto& l = c.d690[it->second];
    auto somar = [&](const char* campo, const char* coluna) {
        l.valores[campo] = l.valores[campo] + Dec(item, coluna);
    };
    somar("VL_OPR", "VALORTOTAL");
    somar("VL_BC_ICMS", "BASECALCULOICMS");
    somar("VL_ICMS", "VALORICMS");
    somar("VL_BC_ICMS_ST", "BASECALCULOSUBTRIBUT");
    somar("VL_ICMS_ST", "VALORSUBTRIBUT");
    somar("VL_RED_BC", "OUTRASICMS");
}

// ---- D695, D696 ----

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD695() {
    GetProgresso().IncProgressoParcial("D695", 0);
    for (const char* nome : {"CdsD695", "CdsD696", "CdsD697"})
        AbrirCds(*Registro(nome));
    if (GetPerfil() == "C")
        return;
    auto arquivos = ExecutarSQLCache(kSQLD695, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] {
        DestruirSQL(arquivos);
        DestruirSQL(curDadosD696_);
    });
    auto& d695 = *Registro("CdsD695");
    int32_t numero = 0;
    for (arquivos->First(); !arquivos->Eof(); arquivos->Next()) {
        ++numero;
        d695.Append();
        LimparCds(d695);
        d695.FieldByName("Chave").SetAsInteger(numero);
        d695.FieldByName("REG").SetAsString("D695");
        d695.FieldByName("COD_MOD").SetAsString(Txt(*arquivos, "CODIGOMODELO"));
        d695.FieldByName("SER").SetAsString(Txt(*arquivos, "SERIENF"));
        d695.FieldByName("NRO_ORD_INI").SetValue(arquivos->FieldByName("NUMERONFINI").Value());
        d695.FieldByName("NRO_ORD_FIN").SetValue(arquivos->FieldByName("NUMERONFFIM").Value());
        d695.FieldByName("DT_DOC_INI").SetValue(arquivos->FieldByName("DATALCTOFISINI").Value());
        d695.FieldByName("DT_DOC_FIN").SetValue(arquivos->FieldByName("DATALCTOFISFIM").Value());
        d695.FieldByName("NOM_MEST").SetAsString(Txt(*arquivos, "ARQUIVOMESTRENFSC"));
        d695.FieldByName("CHV_COD_DIG").SetAsString(Txt(*arquivos, "AUTENTICARQMESTRE"));
        d695.Post();
        PopularCdsD696(numero, *arquivos);
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD696(int32_t numero, TnClientDataSet& arquivo) {
    DestruirSQL(curDadosD696_);
    curDadosD696_ = ExecutarSQLCache(
        kSQLD696, {GetCodigoEmpresa(), GetCodigoEstab(), arquivo.FieldByName("CODIGOMODELO").Value(),
                   arquivo.FieldByName("SERIENF").Value(), arquivo.FieldByName("NUMERONFINI").Value(),
                   arquivo.FieldByName("NUMERONFFIM").Value(), arquivo.FieldByName("DATALCTOFISINI").Value(),
                   arquivo.FieldByName("DATALCTOFISFIM").Value()});
    auto& q = *curDadosD696_;
    auto& d696 = *Registro("CdsD696");
    for (q.First(); !q.Eof(); q.Next()) {
        d696.Append();
        LimparCds(d696);
        d696.FieldByName("Chave").SetAsInteger(numero);
        d696.FieldByName("REG").SetAsString("D696");
        d696.FieldByName("CST_ICMS").SetAsString(LimpaTexto(Txt(q, "CODIGOSITUACAOTRIBUT"), 3, "0", "L"));
        d696.FieldByName("CFOP").SetAsString(Txt(q, "CFOP"));
        d696.FieldByName("ALIQ_ICMS").SetAsDecimal(Dec(q, "ALIQICMS"));
        d696.FieldByName("VL_OPR").SetAsDecimal(Dec(q, "VALORTOTAL"));
        d696.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(q, "BASECALCULOICMS"));
        d696.FieldByName("VL_ICMS").SetAsDecimal(Dec(q, "VALORICMS"));
        for (const char* campo : {"VL_BC_ICMS_UF", "VL_ICMS_UF", "VL_RED_BC"})
            d696.FieldByName(campo).SetAsDecimal(Decimal::FromInt(0));
        d696.Post();
    }
}

// ---- D700 to D761 (NFCom) ----

namespace {

// `l` is "ENT" or "SAI", a fixed literal of this unit: the per-document aggregates of an NFCom of the period.
std::string AgregadosNFCom(const std::string& l) {
    const std::string k = "CHAVELCTOFIS" + l;
    auto por = [&](const std::string& alias) {
        return " on " + alias + ".CODIGOEMPRESA = S.CODIGOEMPRESA and " + alias + ".CODIGOESTAB = S.CODIGOESTAB and " +
               alias + "." + k + " = S." + k;
    };
    return " left join (select CODIGOEMPRESA, CODIGOESTAB, " + k +
           ", cast(sum(coalesce(BASECALCULOIMPOSTO, 0)) as numeric(14,2)) as BASECALCULOIMPOSTO, "
           "cast(sum(coalesce(ISENTASIMPOSTO, 0)) as numeric(14,2)) as ISENTASIMPOSTO, "
           "cast(sum(coalesce(OUTRASIMPOSTO, 0)) as numeric(14,2)) as OUTRASIMPOSTO, cast(sum(coalesce(VALORIMPOSTO, "
           "0)) as numeric(14,2)) as VALORIMPOSTO from LCTOFIS" +
           l +
           "CFOP where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between "
           ":pDataInicial and :pDataFinal group by CODIGOEMPRESA, CODIGOESTAB, " +
           k + ") CF" + por("CF") + " left join (select CODIGOEMPRESA, CODIGOESTAB, " + k +
           ", cast(sum(coalesce(VALORPIS, 0)) as numeric(14,2)) as VALORPIS, cast(sum(coalesce(VALORCOFINS, 0)) as "
           "numeric(14,2)) as VALORCOFINS from LCTOFIS" +
           l +
           "PISCOFINS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab group by CODIGOEMPRESA, "
           "CODIGOESTAB, " +
           k + ") PC" + por("PC");
}

// The NFCom of one direction of the period, one row per document, by date and key.
std::string MontarSQLD700(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    const std::string k = "CHAVELCTOFIS" + l;
    return "select '" + std::string(saida ? "1" : "0") +
           "' as INDOPER, case when S.EMITENTENF = 'P' then '0' else '1' end as INDEMIT, S.CODIGOPESSOA, "
           "S.CDMODELO, S.CDSITUACAO, S.SERIENF, S.NUMERONF, S.DATALCTOFIS, " +
           (saida ? "S.DATAPRESTACAOSERVICO" : "S.DATAEMISSAO") + " as DATAEMISSAO, S." + k +
           " as CHAVELCTOFIS, (select max(C.CODOBS0450) from LCTOFIS" + l +
           "COMPL C where C.CODIGOEMPRESA = S.CODIGOEMPRESA and C.CODIGOESTAB = S.CODIGOESTAB and C." + k + " = S." +
           k + ") as CODOBS0450, S.CHAVENFE" + l +
           " as CHAVENFE, D.FINALIDADEEMISSAO, D.TIPOFATURAMENTO, D.DEDUCOES, case when D.FINALIDADEEMISSAO = 3 "
           "then S.CHAVENFE" +
           l + "REF end as CHAVENFEREF, " + (saida ? "M.CODIGORAIS" : "cast(null as integer)") +
           " as CODIGOMUNICDESTINO, S.VALORCONTABIL, S.VLRDESC, S.VLROUTRDESP, PC.VALORPIS, PC.VALORCOFINS, "
           "CF.BASECALCULOIMPOSTO, CF.ISENTASIMPOSTO, CF.OUTRASIMPOSTO, CF.VALORIMPOSTO from LCTOFIS" +
           l + "SPEDD500 D join LCTOFIS" + l +
           " S on S.CODIGOEMPRESA = D.CODIGOEMPRESA and S.CODIGOESTAB = D.CODIGOESTAB and S." + k + " = D." + k +
           AgregadosNFCom(l) +
           " left join MUNICIPIO M on M.SIGLAESTADO = S.SIGLAESTADODESTINO and M.CODIGOMUNIC = S.CODIGOMUNICDESTINO "
           "where D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOESTAB = :pCodigoEstab and D.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and S.CDMODELO in ('62') order by S.DATALCTOFIS, S." +
           k;
}

// The item groups of one NFCom (:pChaveLcto) by CST, CFOP (first four digits), rate and whether the item's tax
// situation leaves it out, with the greatest observation code of the document.
std::string MontarSQLD730(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    const std::string k = "CHAVELCTOFIS" + l;
    const std::string grupo = "coalesce(I.CODIGOSITUACAOTRIBUT, 0), substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4), "
                              "coalesce(I.ALIQICMS, 0), coalesce(I.INDICADORSITTRIBUT, 0)";
    return "select coalesce(I.CODIGOSITUACAOTRIBUT, 0) as CST, substr(cast(I.CODIGOCFOP as varchar(10)), 1, 4) as "
           "CFOP, coalesce(I.ALIQICMS, 0) as ALIQICMS, coalesce(I.INDICADORSITTRIBUT, 0) as INDICADORSITTRIBUT, "
           "cast(sum(coalesce(I.VALORTOTAL, 0)) as numeric(14,2)) as VALORTOTAL, cast(sum(coalesce(I.BASECALCULOICMS, "
           "0)) as numeric(14,2)) as BASECALCULOICMS, cast(sum(coalesce(I.VALORICMS, 0)) as numeric(14,2)) as "
           "VALORICMS, cast(sum(coalesce(I.ISENTASICMS, 0)) as numeric(14,2)) as ISENTASICMS, (select "
           "max(C.CODIGOOBS) from LCTOFIS" +
           l + "COMPL C where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C." + k +
           " = :pChaveLcto) as CODIGOOBS from LCTOFIS" + l +
           "PRODUTO I where I.CODIGOEMPRESA = :pCodigoEmpresa and I.CODIGOESTAB = :pCodigoEstab and I." + k +
           " = :pChaveLcto group by " + grupo + " order by " + grupo;
}

// The FCP groups of the documents `filtro` selects in the FCP table of one direction.
std::string MontarSQLFCP(bool saida, const std::string& filtro) {
    const std::string grupo = "coalesce(L.CST, 0), substr(cast(L.CODIGOCFOP as varchar(10)), 1, 4), "
                              "coalesce(L.ALIQIMPOSTO, 0)";
    return "select coalesce(L.CST, 0) as CST, substr(cast(L.CODIGOCFOP as varchar(10)), 1, 4) as CFOP, "
           "coalesce(L.ALIQIMPOSTO, 0) as ALIQICMS, cast(sum(coalesce(L.VALORFCPICMS, 0)) as numeric(14,2)) as "
           "VALORFCPICMS from LCTOFIS" +
           std::string(saida ? "SAI" : "ENT") +
           "SPEDC191 L where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and " + filtro +
           " group by " + grupo + " order by " + grupo;
}

// The observations of one NFCom: each code with its texts, in order of code and first appearance.
std::string MontarSQLD735(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    return "select C.CODIGOOBS, C.COMPLOBS, min(C.SEQ) as SEQ from LCTOFIS" + l +
           "COMPL C where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.CHAVELCTOFIS" + l +
           " = :pChaveLcto and C.CODIGOOBS is not null group by C.CODIGOOBS, C.COMPLOBS order by C.CODIGOOBS, "
           "min(C.SEQ)";
}

// The complements of one NFCom with the adjustment code of their fiscal operation (one per operation) and the
// item's code as block 0 lists it.
std::string MontarSQLD737(bool saida) {
    const std::string l = saida ? "SAI" : "ENT";
    return "select C.SEQ, C.CODIGOOBS, C.COMPLOBS, (select max({concat(OA.SIGLAESTADO, OA.CODIGOAJUSTE)}) from "
           "OPERACAOFISAJUSTE OA where OA.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS) as CODIGOAJUSTE, P.REFERENPRODUTO, "
           "C.BASECALCULOCOMPL, C.ALIQCOMPL, C.VALORCOMPL, C.DESCRICAOCOMPL, C.CODIGOOPERACAOFIS from LCTOFIS" +
           l +
           "COMPL C left join PRODUTO P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPRODUTO = C.CODIGOPRODUTO "
           "where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.CHAVELCTOFIS" +
           l + " = :pChaveLcto and C.CODIGOOBS is not null order by C.CODIGOOBS, C.SEQ";
}

// The outgoing NFCom of the period in consolidation order (model, day, series, payment form, key).
std::string MontarSQLD750() {
    return "select S.CHAVELCTOFISSAI, S.CDMODELO, S.SERIENF, S.DATAPRESTACAOSERVICO as DATAEMISSAO, "
           "coalesce(D.FORMAPAGAMENTO, '') as FORMAPAGAMENTO, cast(coalesce(S.VALORCONTABIL, 0) as numeric(14,2)) as "
           "VALORCONTABIL, cast(coalesce(CF.BASECALCULOIMPOSTO, 0) as numeric(14,2)) as BASECALCULOIMPOSTO, "
           "cast(coalesce(CF.ISENTASIMPOSTO, 0) as numeric(14,2)) as ISENTASIMPOSTO, cast(coalesce(CF.OUTRASIMPOSTO, "
           "0) as numeric(14,2)) as OUTRASIMPOSTO, cast(coalesce(S.VLRDESC, 0) as numeric(14,2)) as VLRDESC, "
           "cast(coalesce(S.VLROUTRDESP, 0) as numeric(14,2)) as VLROUTRDESP, cast(coalesce(CF.VALORIMPOSTO, 0) as "
           "numeric(14,2)) as VALORIMPOSTO, cast(coalesce(PC.VALORPIS, 0) as numeric(14,2)) as VALORPIS, "
           "cast(coalesce(PC.VALORCOFINS, 0) as numeric(14,2)) as VALORCOFINS, D.DEDUCOES, S.CDSITUACAO, "
           "D.FINALIDADEEMISSAO from LCTOFISSAISPEDD500 D join LCTOFISSAI S on S.CODIGOEMPRESA = D.CODIGOEMPRESA and "
           "S.CODIGOESTAB = D.CODIGOESTAB and S.CHAVELCTOFISSAI = D.CHAVELCTOFISSAI" +
           AgregadosNFCom("SAI") +
           " where D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOESTAB = :pCodigoEstab and D.DATALCTOFIS between "
           ":pDataInicial and :pDataFinal and S.CDMODELO in ('62') order by S.CDMODELO, "
           "coalesce(S.DATAPRESTACAOSERVICO, S.DATALCTOFIS), S.SERIENF, coalesce(D.FORMAPAGAMENTO, ''), "
           "S.CHAVELCTOFISSAI";
}

// The item groups of a batch of outgoing NFCom (the keys as a JSON array in :pChaves) by CST, CFOP and rate, with
// the greatest observation code of the batch's documents.
constexpr const char* kSQLD760 =
    "select coalesce(LP.CODIGOSITUACAOTRIBUT, 0) as CST, substr(cast(LP.CODIGOCFOP as varchar(10)), 1, 4) as CFOP, "
    "coalesce(LP.ALIQICMS, 0) as ALIQICMS, cast(sum(coalesce(LP.VALORTOTAL, 0)) as numeric(14,2)) as VALORTOTAL, "
    "cast(sum(coalesce(LP.BASECALCULOICMS, 0)) as numeric(14,2)) as BASECALCULOICMS, cast(sum(coalesce(LP.VALORICMS, "
    "0)) as numeric(14,2)) as VALORICMS, cast(sum(coalesce(LP.ISENTASICMS, 0)) as numeric(14,2)) as ISENTASICMS, "
    "cast(sum(coalesce(LP.OUTRASICMS, 0)) as numeric(14,2)) as OUTRASICMS, (select max(LCOMPL.CODIGOOBS) from "
    "LCTOFISSAICOMPL LCOMPL where LCOMPL.CODIGOEMPRESA = :pCodigoEmpresa and LCOMPL.CODIGOESTAB = :pCodigoEstab and "
    "cast(LCOMPL.CHAVELCTOFISSAI as varchar(20)) in {lista(:pChaves)}) as CODIGOOBS from LCTOFISSAIPRODUTO LP where "
    "LP.CODIGOEMPRESA = :pCodigoEmpresa and LP.CODIGOESTAB = :pCodigoEstab and cast(LP.CHAVELCTOFISSAI as "
    "varchar(20)) in {lista(:pChaves)} group by coalesce(LP.CODIGOSITUACAOTRIBUT, 0), substr(cast(LP.CODIGOCFOP as "
    "varchar(10)), 1, 4), coalesce(LP.ALIQICMS, 0) order by coalesce(LP.CODIGOSITUACAOTRIBUT, 0), "
    "substr(cast(LP.CODIGOCFOP as varchar(10)), 1, 4), coalesce(LP.ALIQICMS, 0)";

// The FCP option of the establishment: the one that turns on the FCP registers of block C.
constexpr const char* kSQLOpcaoFCP =
    "select GERARC191 from CFGSPEDFIS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab";

// The most keys one query lists.
constexpr size_t kChavesPorLote = 900;

const ks::TDateTime kInicioDeducoes = ks::TDateTime::EncodeDate(2025, 1, 1);

// Runs `consultar` for the keys in batches of at most kChavesPorLote, each batch as the JSON array the {lista(:p)}
// escape reads, so that no statement grows with the number of documents.
void PorLotes(const std::vector<std::string>& chaves, const std::function<void(const std::string&)>& consultar) {
    for (size_t ini = 0; ini < chaves.size(); ini += kChavesPorLote) {
        const auto fim = std::min(chaves.size(), ini + kChavesPorLote);
        consultar(nlohmann::json(std::vector<std::string>(chaves.begin() + static_cast<std::ptrdiff_t>(ini),
                                                          chaves.begin() + static_cast<std::ptrdiff_t>(fim)))
                      .dump());
    }
}

Variant Valor(TnClientDataSet& ds, const char* campo) {
    const auto& f = ds.FieldByName(campo);
    return f.IsNull() ? Variant() : Variant(f.AsDecimal());
}

// The text key of an analytical line (CST filled to 3, CFOP, rate) of one D750.
std::string ChaveAnalitica(const std::string& cst, const std::string& cfop, const Decimal& aliq) {
    return cst + '\x1f' + cfop + '\x1f' + aliq.ToString();
}

} // namespace

bool TkDoxDPGerarSPEDFisV1bD::ConsolidaNFCom() const {
    const std::string uf = ks::UpperCase(GetUF());
    const std::string perfil = GetPerfil();
    return (perfil == "A" || perfil == "B") && (uf == "SP" || uf == "SC" || uf == "RS");
}

bool TkDoxDPGerarSPEDFisV1bD::GerarFCPNFCom() {
    auto q = ExecutarSQLCache(kSQLOpcaoFCP, RetornaParansEmpresaEstab());
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    q->First();
    return !q->Eof() && Txt(*q, "GERARC191") == "1";
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD700() {
    GetProgresso().IncProgressoParcial("D700", 0);
    for (const char* nome : {"CdsD700", "CdsD730", "CdsD731", "CdsD735", "CdsD737"})
        AbrirCds(*Registro(nome));
    auto& d700 = *Registro("CdsD700");
    const bool comDeducoes = GetDataInicial() >= kInicioDeducoes;
    d700.FieldByName("VL_DEDUCOES").SetTag(comDeducoes ? kTagGravar : kTagNaoGravar);
    const bool fcp = GerarFCPNFCom();
    const bool consolida = ConsolidaNFCom();
    const std::string perfil = GetPerfil();
    int64_t numero = 0;
    for (int32_t ind : {0, 1}) {
        if (ind == 1 && perfil != "A" && perfil != "B" && perfil != "C")
            break;
        auto dados = ExecutarSQLCache(MontarSQLD700(ind == 1), RetornaParansEmpresaEstabDataIniFim());
        ks::TAoSair liberar([&] { DestruirSQL(dados); });
        auto& q = *dados;
        for (q.First(); !q.Eof(); q.Next()) {
            GetProgresso().IncProgressoParcial("D700", 1);
            const int64_t situacao = Variant(Txt(q, "CDSITUACAO")).AsIntegerDef(-1);
            const int64_t finalidade = Variant(Txt(q, "FINALIDADEEMISSAO")).AsIntegerDef(0);
            // The regular outgoing documents of a consolidating state are reported by D750 only.
            if (ind == 1 && consolida && situacao == 0 && finalidade == 0)
                continue;
            if (situacao != 0 && situacao != 8)
                continue;
            ++numero;
            d700.Append();
            LimparCds(d700);
            auto set = [&](const char* f, const Variant& v) { d700.FieldByName(f).SetValue(v); };
            set("CHAVELCTOFIS", Variant(numero));
            set("REG", Variant("D700"));
            set("IND_OPER", Variant(Txt(q, "INDOPER")));
            set("IND_EMIT", Variant(Txt(q, "INDEMIT")));
            set("COD_PART", Variant(ind == 0 ? Txt(q, "CODIGOPESSOA") : std::string()));
            set("COD_MOD", Variant(Txt(q, "CDMODELO")));
            set("COD_SIT", Variant(LimpaTexto(Txt(q, "CDSITUACAO"), 2, "0", "L")));
            set("SER", Variant(Txt(q, "SERIENF")));
            set("NUM_DOC", Variant(Txt(q, "NUMERONF")));
            set("DT_DOC", q.FieldByName("DATAEMISSAO").Value());
            if (ind == 0)
                set("DT_E_S", q.FieldByName("DATALCTOFIS").Value());
            set("VL_DESC", Valor(q, "VLRDESC"));
            set("VL_SERV", Valor(q, "BASECALCULOIMPOSTO"));
            set("VL_SERV_NT", Variant(Dec(q, "ISENTASIMPOSTO") + Dec(q, "OUTRASIMPOSTO")));
            set("VL_TERC", Variant(Decimal::FromInt(0)));
            set("VL_DA", Valor(q, "VLROUTRDESP"));
            set("VL_BC_ICMS", Valor(q, "BASECALCULOIMPOSTO"));
            set("VL_ICMS", Valor(q, "VALORIMPOSTO"));
            set("COD_INF", Variant(Txt(q, "CODOBS0450")));
            set("VL_PIS", Valor(q, "VALORPIS"));
            set("VL_COFINS", Valor(q, "VALORCOFINS"));
            set("CHV_DOCe", Variant(Txt(q, "CHAVENFE")));
            set("FIN_DOCe", Variant(Txt(q, "FINALIDADEEMISSAO")));
            set("TIP_FAT", Variant(Txt(q, "TIPOFATURAMENTO")));
            set("CHV_DOCe_REF", Variant(Txt(q, "CHAVENFEREF")));
            set("COD_MUN_DEST", Variant(Txt(q, "CODIGOMUNICDESTINO")));
            if (comDeducoes) {
                set("VL_DEDUCOES", Valor(q, "DEDUCOES"));
                const Decimal doc = Dec(q, "VALORCONTABIL") - Dec(q, "DEDUCOES");
                set("VL_DOC", Variant(doc < Decimal::FromInt(0) ? Decimal::FromInt(0) : doc));
            } else {
                set("VL_DOC", Valor(q, "VALORCONTABIL"));
            }
            d700.Post();
            const int64_t chave = q.FieldByName("CHAVELCTOFIS").AsInteger();
            PopularCdsD730(numero, ind, chave);
            if (fcp)
                PopularCdsD731(numero, ind, chave);
            PopularCdsD735(numero, ind, chave);
            PopularCdsD737(numero, ind, chave);
        }
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD730(int64_t numero, int32_t ind, int64_t chave) {
    auto q = ExecutarSQLCache(MontarSQLD730(ind == 1), {GetCodigoEmpresa(), GetCodigoEstab(), Variant(chave)});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    auto& d730 = *Registro("CdsD730");
    for (q->First(); !q->Eof(); q->Next()) {
        if (Variant(Txt(*q, "INDICADORSITTRIBUT")).AsIntegerDef(0) == 1)
            continue;
        d730.Append();
        LimparCds(d730);
        d730.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        d730.FieldByName("REG").SetAsString("D730");
        d730.FieldByName("CST_ICMS").SetAsString(LimpaTexto(Txt(*q, "CST"), 3, "0", "L"));
        d730.FieldByName("CFOP").SetAsString(Txt(*q, "CFOP"));
        d730.FieldByName("ALIQ_ICMS").SetAsDecimal(Dec(*q, "ALIQICMS"));
        d730.FieldByName("VL_OPR").SetAsDecimal(Dec(*q, "VALORTOTAL"));
        d730.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(*q, "BASECALCULOICMS"));
        d730.FieldByName("VL_ICMS").SetAsDecimal(Dec(*q, "VALORICMS"));
        d730.FieldByName("VL_RED_BC").SetAsDecimal(Dec(*q, "ISENTASICMS"));
        d730.FieldByName("COD_OBS").SetAsString(Txt(*q, "CODIGOOBS"));
        d730.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD731(int64_t numero, int32_t ind, int64_t chave) {
    const std::string k = ind == 1 ? "L.CHAVELCTOFISSAI" : "L.CHAVELCTOFISENT";
    auto q = ExecutarSQLCache(MontarSQLFCP(ind == 1, k + " = :pChaveLcto"),
                              {GetCodigoEmpresa(), GetCodigoEstab(), Variant(chave)});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    auto& d731 = *Registro("CdsD731");
    for (q->First(); !q->Eof(); q->Next()) {
        if (Dec(*q, "VALORFCPICMS") <= Decimal::FromInt(0))
            continue;
        d731.Append();
        LimparCds(d731);
        d731.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        d731.FieldByName("REG").SetAsString("D731");
        d731.FieldByName("CST_ICMS").SetAsString(LimpaTexto(Txt(*q, "CST"), 3, "0", "L"));
        d731.FieldByName("CFOP").SetAsString(Txt(*q, "CFOP"));
        d731.FieldByName("ALIQ_ICMS").SetAsDecimal(Dec(*q, "ALIQICMS"));
        d731.FieldByName("VL_FCP_OP").SetAsDecimal(Dec(*q, "VALORFCPICMS"));
        d731.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD735(int64_t numero, int32_t ind, int64_t chave) {
    auto q = ExecutarSQLCache(MontarSQLD735(ind == 1), {GetCodigoEmpresa(), GetCodigoEstab(), Variant(chave)});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    auto& d735 = *Registro("CdsD735");
    std::string anterior;
    bool primeiro = true;
    for (q->First(); !q->Eof(); q->Next()) {
        // The rows come by code: of several texts of one code only the first reaches the file.
        const std::string codigo = Txt(*q, "CODIGOOBS");
        if (!primeiro && codigo == anterior)
            continue;
        primeiro = false;
        anterior = codigo;
        d735.Append();
        LimparCds(d735);
        d735.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        d735.FieldByName("REG").SetAsString("D735");
        d735.FieldByName("COD_OBS").SetAsString(codigo);
        d735.FieldByName("TXT_COMPL").SetAsString(Txt(*q, "COMPLOBS"));
        d735.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD737(int64_t numero, int32_t ind, int64_t chave) {
    auto q = ExecutarSQLCache(MontarSQLD737(ind == 1), {GetCodigoEmpresa(), GetCodigoEstab(), Variant(chave)});
    ks::TAoSair liberar([&] { DestruirSQL(q); });
    auto& d737 = *Registro("CdsD737");
    for (q->First(); !q->Eof(); q->Next()) {
        const int64_t operacao = Variant(Txt(*q, "CODIGOOPERACAOFIS")).AsIntegerDef(0);
        d737.Append();
        LimparCds(d737);
        d737.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        d737.FieldByName("REG").SetAsString("D737");
        d737.FieldByName("COD_OBS").SetAsString(Txt(*q, "CODIGOOBS"));
        d737.FieldByName("COD_AJ").SetAsString(ks::Utf8Left(Txt(*q, "CODIGOAJUSTE"), 22));
        d737.FieldByName("DESCR_COMPL_AJ")
            .SetAsString(Txt(*q, operacao == 122610 || operacao == 122605 ? "DESCRICAOCOMPL" : "COMPLOBS"));
        d737.FieldByName("COD_ITEM").SetAsString(Txt(*q, "REFERENPRODUTO"));
        d737.FieldByName("VL_BC_ICMS").SetValue(Valor(*q, "BASECALCULOCOMPL"));
        d737.FieldByName("ALIQ_ICMS").SetValue(Valor(*q, "ALIQCOMPL"));
        d737.FieldByName("VL_ICMS").SetValue(Valor(*q, "VALORCOMPL"));
        // The books keep no other value for an NFCom adjustment: written empty.
        d737.FieldByName("VL_OUTROS").Clear();
        d737.Post();
    }
}

// One D750 while its documents are added: the group's identity, its documents' keys and the sums.
struct TkDoxDPGerarSPEDFisV1bD::TGrupoD750 {
    int64_t numero = 0;
    std::string modelo, serie, forma;
    Variant data;
    int64_t qtd = 0;
    std::vector<std::string> chaves;
    std::map<std::string, Decimal> somas;
};

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD750() {
    for (const char* nome : {"CdsD750", "CdsD760", "CdsD761"})
        AbrirCds(*Registro(nome));
    const std::string perfil = GetPerfil();
    if (perfil != "A" && perfil != "B")
        return;
    GetProgresso().IncProgressoParcial("D750", 0);
    auto& d750 = *Registro("CdsD750");
    d750.FieldByName("VL_DEDUCOES").SetTag(GetDataInicial() >= kInicioDeducoes ? kTagGravar : kTagNaoGravar);
    if (!ConsolidaNFCom())
        return;
    const bool fcp = GerarFCPNFCom();
    auto dados = ExecutarSQLCache(MontarSQLD750(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(dados); });
    auto& q = *dados;
    int64_t numero = 0;
    std::optional<TGrupoD750> aberto;
    auto novo = [&] {
        TGrupoD750 g;
        g.numero = ++numero;
        g.modelo = Txt(q, "CDMODELO");
        g.serie = Txt(q, "SERIENF");
        g.forma = Txt(q, "FORMAPAGAMENTO");
        g.data = q.FieldByName("DATAEMISSAO").Value();
        return g;
    };
    auto emitir = [&](std::optional<TGrupoD750>& g) {
        if (g)
            GravarD750(*g, fcp);
        g.reset();
    };
    for (q.First(); !q.Eof(); q.Next()) {
        GetProgresso().IncProgressoParcial("D750", 1);
        const std::string chave = Txt(q, "CHAVELCTOFISSAI");
        const int64_t situacao = Variant(Txt(q, "CDSITUACAO")).AsIntegerDef(-1);
        const int64_t finalidade = Variant(Txt(q, "FINALIDADEEMISSAO")).AsIntegerDef(0);
        if (finalidade != 0 || situacao != 0) {
            // A document out of the ordinary is a consolidation of its own, counted without values.
            emitir(aberto);
            std::optional<TGrupoD750> proprio = novo();
            proprio->qtd = 1;
            proprio->chaves.push_back(chave);
            emitir(proprio);
            continue;
        }
        const bool mesmo = aberto && aberto->modelo == Txt(q, "CDMODELO") && aberto->serie == Txt(q, "SERIENF") &&
                           aberto->forma == Txt(q, "FORMAPAGAMENTO") &&
                           aberto->data.AsString() == q.FieldByName("DATAEMISSAO").Value().AsString();
        if (!mesmo) {
            emitir(aberto);
            aberto = novo();
        }
        auto& g = *aberto;
        ++g.qtd;
        g.chaves.push_back(chave);
        auto somar = [&](const char* campo, const Decimal& v) { g.somas[campo] = g.somas[campo] + v; };
        somar("VL_DOC", Dec(q, "VALORCONTABIL"));
        somar("VL_SERV", Dec(q, "BASECALCULOIMPOSTO"));
        somar("VL_BC_ICMS", Dec(q, "BASECALCULOIMPOSTO"));
        somar("VL_DESC", Dec(q, "VLRDESC"));
        somar("VL_DA", Dec(q, "VLROUTRDESP"));
        somar("VL_ICMS", Dec(q, "VALORIMPOSTO"));
        somar("VL_PIS", Dec(q, "VALORPIS"));
        somar("VL_COFINS", Dec(q, "VALORCOFINS"));
        somar("VL_DEDUCOES", Dec(q, "DEDUCOES"));
        somar("VL_SERV_NT", Dec(q, "ISENTASIMPOSTO") + Dec(q, "OUTRASIMPOSTO"));
    }
    emitir(aberto);
}

void TkDoxDPGerarSPEDFisV1bD::GravarD750(TGrupoD750& g, bool fcp) {
    if (g.qtd == 0)
        return;
    auto& d750 = *Registro("CdsD750");
    d750.Append();
    LimparCds(d750);
    d750.FieldByName("CHAVELCTOFIS").SetAsInteger(g.numero);
    d750.FieldByName("REG").SetAsString("D750");
    d750.FieldByName("COD_MOD").SetAsString(g.modelo);
    d750.FieldByName("SER").SetAsString(g.serie);
    d750.FieldByName("DT_DOC").SetValue(g.data);
    d750.FieldByName("IND_PREPAGO").SetAsString(g.forma);
    d750.FieldByName("QTD_CONS").SetAsInteger(g.qtd);
    auto soma = [&](const char* campo) { return g.somas[campo].Round(2); };
    for (const char* campo :
         {"VL_SERV", "VL_DESC", "VL_DA", "VL_BC_ICMS", "VL_ICMS", "VL_PIS", "VL_COFINS", "VL_SERV_NT", "VL_TERC"})
        d750.FieldByName(campo).SetAsDecimal(soma(campo));
    if (GetDataInicial() >= kInicioDeducoes) {
        d750.FieldByName("VL_DEDUCOES").SetAsDecimal(soma("VL_DEDUCOES"));
        const Decimal doc = (g.somas["VL_DOC"] - g.somas["VL_DEDUCOES"]).Round(2);
        d750.FieldByName("VL_DOC").SetAsDecimal(doc < Decimal::FromInt(0) ? Decimal::FromInt(0) : doc);
    } else {
        d750.FieldByName("VL_DOC").SetAsDecimal(soma("VL_DOC"));
    }
    d750.Post();
    PopularCdsD760(g.numero, g.chaves);
    if (fcp)
        PopularCdsD761(g.numero, g.chaves);
    g.chaves.clear();
    g.qtd = 0;
    g.somas.clear();
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD760(int64_t numero, const std::vector<std::string>& chaves) {
    if (chaves.empty())
        return;
    auto& d760 = *Registro("CdsD760");
    struct TLinha {
        std::string cst, cfop, codObs;
        Decimal aliq;
        std::map<std::string, Decimal> valores;
    };
    std::vector<TLinha> linhas;
    std::map<std::string, size_t> porChave;
    // The groups of every batch merge here.
    PorLotes(chaves, [&](const std::string& lista) {
        auto q = ExecutarSQLCache(kSQLD760, {GetCodigoEmpresa(), GetCodigoEstab(), Variant(lista)});
        ks::TAoSair liberar([&] { DestruirSQL(q); });
        for (q->First(); !q->Eof(); q->Next()) {
            const std::string cst = LimpaTexto(Txt(*q, "CST"), 3, "0", "L");
            const std::string cfop = Txt(*q, "CFOP");
            const Decimal aliq = Dec(*q, "ALIQICMS");
            auto [it, novo] = porChave.try_emplace(ChaveAnalitica(cst, cfop, aliq), linhas.size());
            if (novo)
                linhas.push_back(TLinha{cst, cfop, {}, aliq, {}});
            auto& l = linhas[it->second];
            auto somar = [&](const char* campo, const Decimal& v) { l.valores[campo] = l.valores[campo] + v; };
            somar("VL_OPR", Dec(*q, "VALORTOTAL"));
            somar("VL_BC_ICMS", Dec(*q, "BASECALCULOICMS"));
            somar("VL_ICMS", Dec(*q, "VALORICMS"));
            somar("VL_RED_BC", Dec(*q, "ISENTASICMS") + Dec(*q, "OUTRASICMS"));
            if (l.codObs.empty())
                l.codObs = Txt(*q, "CODIGOOBS");
        }
    });
    for (auto& l : linhas) {
        d760.Append();
        LimparCds(d760);
        d760.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        d760.FieldByName("REG").SetAsString("D760");
        d760.FieldByName("CST_ICMS").SetAsString(l.cst);
        d760.FieldByName("CFOP").SetAsString(l.cfop);
        d760.FieldByName("ALIQ_ICMS").SetAsDecimal(l.aliq);
        for (const char* campo : {"VL_OPR", "VL_BC_ICMS", "VL_ICMS", "VL_RED_BC"})
            d760.FieldByName(campo).SetAsDecimal(l.valores[campo]);
        d760.FieldByName("COD_OBS").SetAsString(l.codObs);
        d760.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bD::PopularCdsD761(int64_t numero, const std::vector<std::string>& chaves) {
    if (chaves.empty())
        return;
    // One D761 per D760 of the consolidation, with the same key texts, 0 until an FCP group matches it.
    struct TLinha {
        std::string cst, cfop;
        Decimal aliq, fcp;
    };
    std::vector<TLinha> linhas;
    std::map<std::string, size_t> porChave;
    auto& d760 = *Registro("CdsD760");
    {
        ks::TRangeTemporario faixa(d760, {Variant(numero)});
        for (d760.First(); !d760.Eof(); d760.Next()) {
            TLinha l{Txt(d760, "CST_ICMS"), Txt(d760, "CFOP"), Dec(d760, "ALIQ_ICMS"), Decimal::FromInt(0)};
            porChave.try_emplace(ChaveAnalitica(l.cst, l.cfop, l.aliq), linhas.size());
            linhas.push_back(std::move(l));
        }
    }
    PorLotes(chaves, [&](const std::string& lista) {
        auto q = ExecutarSQLCache(MontarSQLFCP(true, "cast(L.CHAVELCTOFISSAI as varchar(20)) in {lista(:pChaves)}"),
                                  {GetCodigoEmpresa(), GetCodigoEstab(), Variant(lista)});
        ks::TAoSair liberar([&] { DestruirSQL(q); });
        for (q->First(); !q->Eof(); q->Next()) {
            auto it = porChave.find(
                ChaveAnalitica(LimpaTexto(Txt(*q, "CST"), 3, "0", "L"), Txt(*q, "CFOP"), Dec(*q, "ALIQICMS")));
            if (it != porChave.end())
                linhas[it->second].fcp = linhas[it->second].fcp + Dec(*q, "VALORFCPICMS");
        }
    });
    auto& d761 = *Registro("CdsD761");
    for (const auto& l : linhas) {
        d761.Append();
        LimparCds(d761);
        d761.FieldByName("CHAVELCTOFIS").SetAsInteger(numero);
        d761.FieldByName("REG").SetAsString("D761");
        d761.FieldByName("CST_ICMS").SetAsString(l.cst);
        d761.FieldByName("CFOP").SetAsString(l.cfop);
        d761.FieldByName("ALIQ_ICMS").SetAsDecimal(l.aliq);
        d761.FieldByName("VL_FCP_OP").SetAsDecimal(l.fcp);
        d761.Post();
    }
}

} // namespace kdox
