// Block C consumer documents: sales of model 02 notes (C300 to C390) and of fiscal printers (C400 to C490).
#include <algorithm>
#include <iterator>
#include <string_view>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

// ---- Register datasets, fields in line order (Tag 1: link and working fields the writer never writes) ----

constexpr TCampoRegistro kC300[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_MOD", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 10},
    {"SUB", TFieldType::ftString, 10},
    {"NUM_DOC_INI", TFieldType::ftFMTBcd, 0, 12, 2},
    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DT_DOC", TFieldType::ftDateTime},
    {"VL_DOC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_CTA", TFieldType::ftString, 10},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC310[] = {
    {"REG", TFieldType::ftString, 4},
    {"NUM_DOC_CANC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 4, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC320[] = {
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 5, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RED_BC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_OBS", TFieldType::ftString, 10},
    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 2, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC321[] = {
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"CST_ICMS", TFieldType::ftString, 3, 0, 0, kTagNaoGravar},
    {"CFOP", TFieldType::ftString, 4, 0, 0, kTagNaoGravar},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 5, 2, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftFMTBcd, 0, 12, 3},
    {"UNID", TFieldType::ftString, 10},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"NUM_DOC_FIN", TFieldType::ftFMTBcd, 0, 12, 2, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC350[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"SER", TFieldType::ftString, 2},
    {"SUB_SER", TFieldType::ftString, 20},
    {"NUM_DOC", TFieldType::ftString, 20},
    {"DT_DOC", TFieldType::ftDateTime},
    {"CNPJ_CPF", TFieldType::ftString, 14},
    {"VL_MERC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DOC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 15, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 15, 2},
    {"COD_CTA", TFieldType::ftString, 20},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// The working fields after VL_DESC carry each item's tax situation and amounts to its C390 group.
constexpr TCampoRegistro kC370[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"NUM_ITEM", TFieldType::ftInteger},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftInteger},
    {"UNID", TFieldType::ftString, 20},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 15, 2},
    {"VL_DESC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CODIGOSITUACAOTRIBUT", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar},
    {"CODIGOCFOP", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"ALIQICMS", TFieldType::ftFMTBcd, 0, 7, 2, kTagNaoGravar},
    {"VALORTOTAL", TFieldType::ftFMTBcd, 0, 15, 2, kTagNaoGravar},
    {"BASECALCULOICMS", TFieldType::ftFMTBcd, 0, 15, 2, kTagNaoGravar},
    {"VALORICMS", TFieldType::ftFMTBcd, 0, 15, 2, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC390[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 5, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_RED_BC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_OBS", TFieldType::ftString, 10},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// CRO of C410, C420, C460, C470 and C490 only ties the row to its C405: the writer leaves it out of the line.
constexpr TCampoRegistro kC400[] = {
    {"CodigoImpressora", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_MOD", TFieldType::ftString, 2},
    {"ECF_MOD", TFieldType::ftString, 20},
    {"ECF_FAB", TFieldType::ftString, 21},
    {"ECF_CX", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC405[] = {
    {"CodigoImpressora", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"DT_DOC", TFieldType::ftDateTime},
    {"CRO", TFieldType::ftLargeint},
    {"CRZ", TFieldType::ftFMTBcd, 0, 12, 2},
    {"NUM_COO_FIN", TFieldType::ftFMTBcd, 0, 12, 2},
    {"GT_FIN", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BRT", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ECF_FAB", TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC410[] = {
    {"CodigoImpressora", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ECF_FAB", TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CRO", TFieldType::ftFMTBcd, 0, 12, 2},
};

constexpr TCampoRegistro kC420[] = {
    {"CodigoImpressora", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_TOT_PAR", TFieldType::ftString, 10},
    {"VLR_ACUM_TOT", TFieldType::ftFMTBcd, 0, 12, 2},
    {"NR_TOT", TFieldType::ftSmallint},
    {"DESCR_NR_TOT", TFieldType::ftString, 20},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CRO", TFieldType::ftFMTBcd, 0, 12, 2},
};

constexpr TCampoRegistro kC425[] = {
    {"CodigoImpressora", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"COD_TOT_PAR", TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftFMTBcd, 0, 12, 3},
    {"UNID", TFieldType::ftString, 10},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CRO", TFieldType::ftFMTBcd, 0, 12, 2, kTagNaoGravar},
};

// A cancelled coupon has no DT_DOC: it is tied to its C405 by DataLctoFis, the date of its reduction.
constexpr TCampoRegistro kC460[] = {
    {"CodigoImpressora", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"DataLctoFis", TFieldType::ftDate, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_MOD", TFieldType::ftString, 2},
    {"COD_SIT", TFieldType::ftString, 2},
    {"NUM_DOC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"DT_DOC", TFieldType::ftDateTime},
    {"VL_DOC", TFieldType::ftString, 15},
    {"VL_PIS", TFieldType::ftString, 15},
    {"VL_COFINS", TFieldType::ftString, 15},
    {"CPF_CNPJ", TFieldType::ftString, 14},
    {"NOM_ADQ", TFieldType::ftString, 100},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CRO", TFieldType::ftFMTBcd, 0, 12, 2},
};

constexpr TCampoRegistro kC470[] = {
    {"CodigoImpressora", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftFMTBcd, 0, 14, 3},
    {"QTD_CANC", TFieldType::ftFMTBcd, 0, 14, 3},
    {"UNID", TFieldType::ftString, 10},
    {"VL_ITEM", TFieldType::ftFMTBcd, 0, 12, 2},
    {"CST_ICMS", TFieldType::ftString, 20},
    {"CFOP", TFieldType::ftString, 4},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_PIS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_COFINS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CRO", TFieldType::ftFMTBcd, 0, 12, 2},
};

constexpr TCampoRegistro kC490[] = {
    {"CodigoImpressora", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"DT_DOC", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"CST_ICMS", TFieldType::ftString, 3},
    {"CFOP", TFieldType::ftString, 4},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OPR", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"COD_OBS", TFieldType::ftString, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CRO", TFieldType::ftLargeint},
};

struct TTabelaConsumidor {
    std::string_view componente;
    std::span<const TCampoRegistro> campos;
};

constexpr TTabelaConsumidor kTabelasConsumidor[] = {
    {"CdsC300", kC300}, {"CdsC310", kC310}, {"CdsC320", kC320}, {"CdsC321", kC321}, {"CdsC350", kC350},
    {"CdsC370", kC370}, {"CdsC390", kC390}, {"CdsC400", kC400}, {"CdsC405", kC405}, {"CdsC410", kC410},
    {"CdsC420", kC420}, {"CdsC425", kC425}, {"CdsC460", kC460}, {"CdsC470", kC470}, {"CdsC490", kC490},
};

constexpr const char* kIndiceC490 = "CODIGOIMPRESSORA;DT_DOC;CST_ICMS;CFOP;ALIQ_ICMS;CRO";

// ---- Queries (every value a parameter; NUMERONFFINAL of a single note may be empty and then is the note) ----

constexpr const char* kSQLC300 =
    "select LS.CHAVELCTOFISSAI, LS.NUMERONF, coalesce(LS.NUMERONFFINAL, LS.NUMERONF) as NUMERONFFINAL, LS.SERIENF, "
    "LS.SUBSERIENF, LS.DATALCTOFIS, LS.CDMODELO, LS.VALORCONTABIL, sum(LPC.VALORPIS) as SOMAPIS, "
    "sum(LPC.VALORCOFINS) as SOMACOFINS from LCTOFISSAI LS left join LCTOFISSAIPISCOFINS LPC on LS.CODIGOEMPRESA = "
    "LPC.CODIGOEMPRESA and LS.CHAVELCTOFISSAI = LPC.CHAVELCTOFISSAI where LS.CODIGOEMPRESA = :pCodigoEmpresa and "
    "LS.CODIGOESTAB = :pCodigoEstab and LS.DATALCTOFIS between :pDataInicial and :pDataFinal and LS.CDMODELO in "
    "('2', '02') group by LS.CHAVELCTOFISSAI, LS.NUMERONF, LS.NUMERONFFINAL, LS.SERIENF, LS.SUBSERIENF, "
    "LS.DATALCTOFIS, LS.CDMODELO, LS.VALORCONTABIL order by coalesce(LS.SERIENF, ''), LS.DATALCTOFIS, "
    "LS.CDMODELO, coalesce(LS.SUBSERIENF, ''), LS.NUMERONF, LS.CHAVELCTOFISSAI";

constexpr const char* kSQLC310 =
    "select LS.NUMERONF from LCTOFISSAI LS where LS.CODIGOEMPRESA = :pCodigoEmpresa and LS.CODIGOESTAB = "
    ":pCodigoEstab and LS.DATALCTOFIS between :pDataInicial and :pDataFinal and LS.CANCELADA <> '0' and "
    "LS.CDMODELO in ('2', '02') and LS.NUMERONF >= :pNumeroNF and coalesce(LS.NUMERONFFINAL, LS.NUMERONF) <= "
    ":pNumeroNFFinal and coalesce(LS.SERIENF, '') = :pSerie and coalesce(LS.SUBSERIENF, '') = :pSubSerie order by "
    "LS.NUMERONF";

constexpr const char* kSQLC320 =
    "select SUBSTR(cast(LP.CODIGOCFOP as varchar(10)), 1, 4) as CODIGOCFOP, LP.ALIQICMS, sum(LP.VALORTOTAL) as "
    "VALORTOTAL, sum(LP.BASECALCULOICMS) as BASECALCULOICMS, sum(LP.VALORICMS) as VALORICMS, sum(LP.VALORTOTAL - "
    "LP.BASECALCULOICMS) as VALORREDUC, LP.CODIGOSITUACAOTRIBUT, LP.DATALCTOFIS from LCTOFISSAIPRODUTO LP join "
    "LCTOFISSAI S on S.CODIGOEMPRESA = LP.CODIGOEMPRESA and S.CHAVELCTOFISSAI = LP.CHAVELCTOFISSAI and "
    "S.CODIGOESTAB = LP.CODIGOESTAB where LP.CODIGOEMPRESA = :pCodigoEmpresa and LP.CODIGOESTAB = :pCodigoEstab and "
    "LP.DATALCTOFIS between :pDataInicial and :pDataFinal and S.CDMODELO in ('2', '02') and S.NUMERONF >= "
    ":pNumeroNF and coalesce(S.NUMERONFFINAL, S.NUMERONF) <= :pNumeroNFFinal and coalesce(S.SERIENF, '') = :pSerie "
    "and coalesce(S.SUBSERIENF, '') = :pSubSerie group by SUBSTR(cast(LP.CODIGOCFOP as "
    "varchar(10)), 1, 4), LP.CODIGOSITUACAOTRIBUT, LP.ALIQICMS, LP.DATALCTOFIS order by SUBSTR(cast(LP.CODIGOCFOP "
    "as varchar(10)), 1, 4), LP.CODIGOSITUACAOTRIBUT, LP.ALIQICMS, LP.DATALCTOFIS";

// The CFOP, rate and tax situation of the C320 row are bound values, not spliced text.
constexpr const char* kSQLC321 =
    "select PE.CODIGOPRODUTO, sum(PE.QUANTIDADE) as QUANTIDADE, PE.UNIDADEMEDIDA, sum(PE.VALORTOTAL) as VALORTOTAL, "
    "sum(PE.VALORDESCONTO) as VL_DESC, sum(PE.BASECALCULOICMS) as BASECALCULOICMS, sum(PE.VALORICMS) as VALORICMS, "
    "SUBSTR(cast(PE.CODIGOCFOP as varchar(10)), 1, 4) as CODIGOCFOP, PE.ALIQICMS, sum(LPC.VALORPIS) as VALORPIS, "
    "sum(LPC.VALORCOFINS) as VALORCOFINS, PE.DATALCTOFIS, P.REFERENPRODUTO from LCTOFISSAIPRODUTO PE left join "
    "LCTOFISSAI LCTOS on PE.CODIGOEMPRESA = LCTOS.CODIGOEMPRESA and PE.CHAVELCTOFISSAI = LCTOS.CHAVELCTOFISSAI left "
    "join LCTOFISSAIPISCOFINS LPC on PE.CODIGOEMPRESA = LPC.CODIGOEMPRESA and PE.CHAVELCTOFISSAI = "
    "LPC.CHAVELCTOFISSAI and PE.CODIGOPRODUTO = LPC.CODIGOPRODUTO and PE.SEQ = LPC.SEQ join PRODUTO P on "
    "PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CODIGOPRODUTO = P.CODIGOPRODUTO where PE.CODIGOEMPRESA = "
    ":pCodigoEmpresa and PE.CODIGOESTAB = :pCodigoEstab and PE.DATALCTOFIS between :pDataInicial and :pDataFinal "
    "and LCTOS.CDMODELO in ('2', '02') and LCTOS.NUMERONF >= :pNumeroNF and coalesce(LCTOS.NUMERONFFINAL, "
    "LCTOS.NUMERONF) <= :pNumeroNFFinal and coalesce(LCTOS.SERIENF, '') = :pSerie and coalesce(LCTOS.SUBSERIENF, '') "
    "= :pSubSerie and SUBSTR(cast(PE.CODIGOCFOP as varchar(10)), 1, 4) = :pCfop and "
    "PE.ALIQICMS = :pAliq and PE.CODIGOSITUACAOTRIBUT = :pCst group by PE.CODIGOPRODUTO, PE.UNIDADEMEDIDA, "
    "SUBSTR(cast(PE.CODIGOCFOP as varchar(10)), 1, 4), PE.ALIQICMS, PE.DATALCTOFIS, P.REFERENPRODUTO order by "
    "P.REFERENPRODUTO, PE.CODIGOPRODUTO, PE.UNIDADEMEDIDA";

// One row per note: the account of a note whose products carry several is the lowest of them (a row per account
// would repeat the note's value and items). A note whose cancellation flag is empty is not cancelled.
constexpr const char* kSQLC350 =
    "select S.SERIENF, S.SUBSERIENF, S.NUMERONF, S.DATALCTOFIS, S.VALORCONTABIL, S.VLRDESC, cast(sum(PC.VALORPIS) as "
    "numeric(14,2)) as VALORPIS, cast(sum(PC.VALORCOFINS) as numeric(14,2)) as VALORCOFINS, min(PRO.CONTACTB) as "
    "CONTACTB, S.CHAVELCTOFISSAI, P.INSCRFEDERAL from LCTOFISSAI S left join LCTOFISSAIPISCOFINS PC on "
    "S.CODIGOEMPRESA = PC.CODIGOEMPRESA and S.CHAVELCTOFISSAI = PC.CHAVELCTOFISSAI left join PRODUTO PRO on "
    "PC.CODIGOEMPRESA = PRO.CODIGOEMPRESA and PC.CODIGOPRODUTO = PRO.CODIGOPRODUTO left join PESSOA P on "
    "S.CODIGOPESSOA = P.CODIGOPESSOA where S.CODIGOEMPRESA = :pCodigoEmpresa and S.CODIGOESTAB = :pCodigoEstab and "
    "S.DATALCTOFIS between :pDataInicial and :pDataFinal and S.CDMODELO in ('2', '02') and coalesce(S.CANCELADA, "
    "'0') <> '1' group by S.SERIENF, S.SUBSERIENF, S.NUMERONF, S.DATALCTOFIS, S.VALORCONTABIL, S.VLRDESC, "
    "S.CHAVELCTOFISSAI, P.INSCRFEDERAL order by S.DATALCTOFIS, S.NUMERONF, S.CHAVELCTOFISSAI";

constexpr const char* kSQLC370 =
    "select L.SEQ, L.CODIGOPRODUTO, L.QUANTIDADE, L.UNIDADEMEDIDA, L.VALORUNITARIO, L.VALORDESCONTO, "
    "L.CODIGOSITUACAOTRIBUT, L.CODIGOCFOP, L.ALIQICMS, L.VALORTOTAL, L.BASECALCULOICMS, L.VALORICMS, "
    "P.REFERENPRODUTO from LCTOFISSAIPRODUTO L join PRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "P.CODIGOPRODUTO = L.CODIGOPRODUTO where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab "
    "and L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CHAVELCTOFISSAI = :pChave order by L.SEQ";

constexpr const char* kSQLC400 =
    "select I.CDMODELO, I.DESCRIMPRESSORAFISCAL, I.NUMEROSERIE, I.NRCAIXA, I.CODIGOIMPRESSORAFISCAL from "
    "IMPRESSORAFISCAL I where exists (select 1 from LCTOFISSAIREDUCAOZ Z where Z.CODIGOEMPRESA = :pCodigoEmpresa "
    "and Z.CODIGOESTAB = :pCodigoEstab and Z.DATALCTOFIS between :pDataInicial and :pDataFinal and I.CODIGOEMPRESA "
    "= Z.CODIGOEMPRESA and I.CODIGOESTAB = Z.CODIGOESTAB and I.CODIGOIMPRESSORAFISCAL = Z.CODIGOIMPRESSORAFISCAL "
    "and I.CDMODELO in ('2', '2D', '60')) order by I.CODIGOIMPRESSORAFISCAL";

constexpr const char* kSQLC405 =
    "select Z.DATALCTOFIS, Z.CONTADORREINICIOOPERACAO, Z.CODIGOREDUCAOZ, Z.TOTALGERAL, Z.TOTALBRUTO, "
    "Z.VALORSUBTRIBUTICMS, Z.VALORISENTOICMS, Z.VALORNAOINCIDENCIAICMS, Z.VALORCANCELADOICMS, Z.VALORDESCONTOICMS, "
    "Z.VALORACRESCIMOICMS, Z.VALORSUBTRIBUTISSQN, Z.VALORISENTOISSQN, Z.VALORNAOINCIDENCIAISSQN, "
    "Z.VALORCANCELADOISSQN, Z.VALORDESCONTOISSQN, Z.VALORACRESCIMOISSQN, Z.CUPOMFINAL, Z.CONTADORREDUCAOZ, "
    "Z.CODIGOIMPRESSORAFISCAL from LCTOFISSAIREDUCAOZ Z where Z.CODIGOEMPRESA = :pCodigoEmpresa and Z.CODIGOESTAB = "
    ":pCodigoEstab and Z.DATALCTOFIS between :pDataInicial and :pDataFinal order by Z.CODIGOIMPRESSORAFISCAL, "
    "Z.CODIGOREDUCAOZ";

constexpr const char* kSQLC410 =
    "select sum(LP.VALORPIS) as TOTALPIS, sum(LP.VALORCOFINS) as TOTALCOFINS, LE.DATALCTOFIS from LCTOFISSAIPISCOFINS "
    "LP join LCTOFISSAI LE on LP.CODIGOEMPRESA = LE.CODIGOEMPRESA and LP.CODIGOESTAB = LE.CODIGOESTAB and "
    "LP.CHAVELCTOFISSAI = LE.CHAVELCTOFISSAI where LP.CODIGOEMPRESA = :pCodigoEmpresa and LP.CODIGOESTAB = "
    ":pCodigoEstab and LE.CODIGOREDUCAOZ = :pReducaoZ and (LP.VALORPIS > 0 or LP.VALORCOFINS > 0) group by "
    "LE.DATALCTOFIS order by LE.DATALCTOFIS";

constexpr const char* kSQLC420Aliquotas =
    "select cast('T' as varchar(1)) as TIPO, D.ALIQICMS as ALIQ, D.BASECALCULOICMS as BASE, M.CODIGOREDUCAOZ, "
    "M.CONTADORREINICIOOPERACAO as CRO from LCTOFISSAIREDUCAOZICMS D join LCTOFISSAIREDUCAOZ M on M.CODIGOEMPRESA = "
    "D.CODIGOEMPRESA and M.CODIGOREDUCAOZ = D.CODIGOREDUCAOZ where D.CODIGOEMPRESA = :pCodigoEmpresa and "
    "D.CODIGOREDUCAOZ = :pReducao union select cast('S' as varchar(1)) as TIPO, D.ALIQISSQN as ALIQ, "
    "D.BASECALCULOISSQN as BASE, M.CODIGOREDUCAOZ, M.CONTADORREINICIOOPERACAO as CRO from LCTOFISSAIREDUCAOZISSQN D "
    "join LCTOFISSAIREDUCAOZ M on M.CODIGOEMPRESA = D.CODIGOEMPRESA and M.CODIGOREDUCAOZ = D.CODIGOREDUCAOZ where "
    "D.CODIGOEMPRESA = :pCodigoEmpresa and D.CODIGOREDUCAOZ = :pReducao order by 1, 2";

// Coupons of a reduction. The participant is joined loosely: a coupon names no buyer as a rule, and the buyer it may
// name lives in LCTOFISSAIDETPESSOACUPOM.
constexpr const char* kSQLC460 =
    "select L.ESPECIENF, L.SERIENF, L.SUBSERIENF, L.CDMODELO, L.CDSITUACAO, L.NUMERONF, L.DATALCTOFIS, "
    "L.VALORCONTABIL, 0 as VLRPIS, 0 as VLRCOFINS, L.CHAVELCTOFISSAI, D.INSCRFEDERAL, D.NOMEPESSOA, "
    "Z.CODIGOIMPRESSORAFISCAL, Z.CONTADORREINICIOOPERACAO from LCTOFISSAI L left join PESSOA P on P.CODIGOPESSOA = "
    "L.CODIGOPESSOA join LCTOFISSAIREDUCAOZ Z on Z.CODIGOEMPRESA = L.CODIGOEMPRESA and Z.CODIGOESTAB = "
    "L.CODIGOESTAB and Z.CODIGOREDUCAOZ = L.CODIGOREDUCAOZ left join LCTOFISSAIDETPESSOACUPOM D on D.CODIGOEMPRESA "
    "= L.CODIGOEMPRESA and D.CODIGOESTAB = L.CODIGOESTAB and D.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI where "
    "L.CODIGOEMPRESA = :pCodigoEmpresa and "
    "L.CODIGOESTAB = :pCodigoEstab and L.CDMODELO in ('2', '2D', '60') and L.CODIGOREDUCAOZ = :pReducao order by "
    "L.DATALCTOFIS, L.NUMERONF, coalesce(L.ESPECIENF, ''), coalesce(L.SERIENF, ''), coalesce(L.SUBSERIENF, ''), "
    "L.CHAVELCTOFISSAI";

constexpr const char* kSQLC470 =
    "select L.CODIGOPRODUTO, L.QUANTIDADE, L.UNIDADEMEDIDA, (L.VALORTOTAL - L.VALORDESCONTO) as VALORLIQ, "
    "L.CODIGOSITUACAOTRIBUT, L.CODIGOCFOP, L.ALIQICMS, P.REFERENPRODUTO, L.BASECALCULOICMS, L.VALORICMS, "
    "L.OUTRASICMS, L.VALORDESPESA from LCTOFISSAIPRODUTO L join PRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "P.CODIGOPRODUTO = L.CODIGOPRODUTO where L.CODIGOEMPRESA = :pCodigoEmrpesa and L.CODIGOESTAB = :pCodigoEstab and "
    "L.CHAVELCTOFISSAI = :pChaveLctoFis order by L.SEQ";

constexpr const char* kSQLComposicaoC490 =
    "select COMPOSICAOC490 from CFGSPEDFIS where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab";

// ---- Small rules ----

// An empty text is stored as null, so a key of an empty text looks for null.
Variant TextoChave(const std::string& s) {
    return s.empty() ? Variant() : Variant(s);
}

std::string Texto(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

// The two digits after the origin digit of a CST ("060" -> "60"); "" when it is shorter.
std::string TributacaoCST(const std::string& cst) {
    return cst.size() >= 3 ? cst.substr(1, 2) : std::string();
}

// Reduced base: the part of the value outside the base is the reduction.
bool CSTReducaoBase(const std::string& cst) {
    const std::string t = TributacaoCST(cst);
    return t == "20" || t == "70";
}

// Situations whose ICMS has neither base nor rate in the summaries of the printers.
bool CSTSemBase(const std::string& t, bool incluiDiferimento) {
    return t == "30" || t == "40" || t == "41" || t == "50" || t == "60" || t == "61" ||
           (incluiDiferimento && t == "51");
}

// A rate as a totalizer code part: two integer digits at least and two decimals, without the comma (7 -> "0700").
std::string TextoAliquotaTotalizador(const Decimal& aliq) {
    const Decimal a = aliq.Round(2).Rescale(2);
    const auto m = a.Mantissa() < 0 ? -a.Mantissa() : a.Mantissa();
    std::string inteiro = ks::Decimal(m / 100, 0).ToPlainString();
    if (inteiro.size() < 2)
        inteiro.insert(0, 2 - inteiro.size(), '0');
    // Thousands keep their separator; only the decimal comma goes.
    for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3)
        inteiro.insert(static_cast<size_t>(i), ".");
    const int centavos = static_cast<int>(m % 100);
    std::string r = (a.Mantissa() < 0 ? "-" : "") + inteiro;
    r += static_cast<char>('0' + centavos / 10);
    r += static_cast<char>('0' + centavos % 10);
    return r;
}

// An amount as the coupon's text fields hold it: up to two decimals, none when they are zero ("12,5", "10").
std::string TextoValorCupom(const Decimal& v) {
    return v.Round(2).ToString();
}

// The amount a coupon's text field holds; 0 when it is empty or not a number.
Decimal ValorTextoCupom(const ks::TField& f) {
    const std::string t = Texto(f);
    if (t.empty())
        return Decimal::FromInt(0);
    try {
        return Decimal::FromString(t);
    } catch (const std::exception&) {
        return Decimal::FromInt(0);
    }
}

// Whether a federal registration (CNPJ or CPF, formatted or not) holds any digit.
bool TemInscricao(const std::string& inscricao) {
    return std::any_of(inscricao.begin(), inscricao.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

Decimal Dec(const ks::TField& f) {
    return f.IsNull() ? Decimal::FromInt(0) : f.AsDecimal();
}

// Without PIS/COFINS in the file their values are written empty.
void LimparPisCofins(TnClientDataSet& ds, bool geraPisCofins) {
    if (geraPisCofins)
        return;
    ds.FieldByName("VL_PIS").Clear();
    ds.FieldByName("VL_COFINS").Clear();
}

void Somar(ks::TField& f, const Decimal& v) {
    f.SetAsDecimal(Dec(f) + v);
}

} // namespace

std::span<const TCampoRegistro> TkDoxDPGerarSPEDFisV1bC::CamposRegistroConsumidor(std::string_view componente) {
    for (const auto& t : kTabelasConsumidor)
        if (ks::SameText(t.componente, componente))
            return t.campos;
    throw ks::Exception("Registro desconhecido: " + std::string(componente));
}

int TkDoxDPGerarSPEDFisV1bC::LinhasConsumidor() const {
    int n = 0;
    for (const char* nome : {"CdsC300", "CdsC310", "CdsC320", "CdsC321", "CdsC350", "CdsC370", "CdsC390", "CdsC400",
                             "CdsC405", "CdsC410", "CdsC420", "CdsC425", "CdsC460", "CdsC490"})
        n += SomaRegistro(Registro(nome).get());
    return n;
}

// ---- C300: daily summaries of model 02 notes ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC300() {
    for (const char* nome : {"CdsC300", "CdsC310", "CdsC320", "CdsC321"})
        AbrirCds(*Registro(nome));
    if (GetSomenteAberEncer() || GetPerfil() == "A")
        return;
    auto& c = *Registro("CdsC300");
    auto q = ExecutarSQLCache(kSQLC300, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& notas = *q;
    const auto& fNumero = notas.FieldByName("NUMERONF");
    const auto& fFinal = notas.FieldByName("NUMERONFFINAL");
    const auto& fSerie = notas.FieldByName("SERIENF");
    const auto& fSub = notas.FieldByName("SUBSERIENF");
    const auto& fData = notas.FieldByName("DATALCTOFIS");
    const auto& fModelo = notas.FieldByName("CDMODELO");
    struct TChaveFaixa {
        std::string serie, modelo, sub;
        TDateTime data;
        bool operator==(const TChaveFaixa&) const = default;
    };
    auto chaveLinha = [&] {
        return TChaveFaixa{Texto(fSerie), LimpaTexto(Texto(fModelo), 2, "0", "L"), Texto(fSub),
                           fData.AsDateTime().DateOf()};
    };

    int64_t inicioFaixa = -1;
    notas.First();
    while (!notas.Eof()) {
        const TChaveFaixa chave = chaveLinha();
        const int64_t numero = fNumero.AsInteger();
        const int64_t final = fFinal.AsInteger();
        if (c.FindKey({TextoChave(chave.serie), Variant(chave.data), TextoChave(chave.modelo), TextoChave(chave.sub),
                       Variant(Decimal::FromInt(numero - 1))})) {
            c.Edit();
        } else {
            c.Append();
            LimparCds(c);
            inicioFaixa = numero;
            c.FieldByName("NUM_DOC_INI").SetAsDecimal(Decimal::FromInt(numero));
        }
        c.FieldByName("REG").SetAsString("C300");
        c.FieldByName("COD_MOD").SetAsString(chave.modelo);
        c.FieldByName("SER").SetAsString(chave.serie);
        c.FieldByName("SUB").SetAsString(chave.sub);
        c.FieldByName("NUM_DOC_FIN").SetAsDecimal(Decimal::FromInt(final));
        c.FieldByName("DT_DOC").SetAsDateTime(chave.data);
        Somar(c.FieldByName("VL_DOC"), Dec(notas.FieldByName("VALORCONTABIL")));
        Somar(c.FieldByName("VL_PIS"), Dec(notas.FieldByName("SOMAPIS")));
        Somar(c.FieldByName("VL_COFINS"), Dec(notas.FieldByName("SOMACOFINS")));
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.Post();

        notas.Next();
        // The range goes on only with the next number of the same series, day, model and sub-series: any other
        // row closes it, so every range gets its cancelled notes and its summary.
        const bool continua = !notas.Eof() && fNumero.AsInteger() == final + 1 && chaveLinha() == chave;
        if (!continua) {
            PopularCdsC310(chave.data, inicioFaixa, final, chave.serie, chave.sub);
            PopularCdsC320(chave.data, inicioFaixa, final, chave.serie, chave.sub);
        }
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC310(TDateTime _AData, int64_t _ANumerNF, int64_t _ANumeroNFFinal,
                                             const std::string& _ASerie, const std::string& _ASubSerie) {
    auto& c = *Registro("CdsC310");
    auto q = ExecutarSQLCache(kSQLC310, {GetCodigoEmpresa(), GetCodigoEstab(), _AData, _AData, _ANumerNF,
                                         _ANumeroNFFinal, _ASerie, _ASubSerie});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C310");
        c.FieldByName("NUM_DOC_CANC").SetAsDecimal(Decimal::FromInt(q->FieldByName("NUMERONF").AsInteger()));
        c.FieldByName("NUM_DOC_FIN").SetAsDecimal(Decimal::FromInt(_ANumeroNFFinal));
        c.FieldByName("DT_DOC").SetAsDateTime(_AData);
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC320(TDateTime _AData, int64_t _ANumerNF, int64_t _ANumeroNFFinal,
                                             const std::string& _ASerie, const std::string& _ASubSerie) {
    if (GetSomenteAberEncer())
        return;
    auto& c = *Registro("CdsC320");
    auto q = ExecutarSQLCache(kSQLC320, {GetCodigoEmpresa(), GetCodigoEstab(), _AData, _AData, _ANumerNF,
                                         _ANumeroNFFinal, _ASerie, _ASubSerie});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string cst = LimpaTexto(Texto(q->FieldByName("CODIGOSITUACAOTRIBUT")), 3, "0", "L");
        const std::string cfop = Texto(q->FieldByName("CODIGOCFOP"));
        const Decimal aliq = Dec(q->FieldByName("ALIQICMS"));
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C320");
        c.FieldByName("CST_ICMS").SetAsString(cst);
        c.FieldByName("CFOP").SetAsString(LimpaTexto(cfop.substr(0, 4), 0, "", ""));
        c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
        c.FieldByName("VL_OPR").SetAsDecimal(Dec(q->FieldByName("VALORTOTAL")));
        c.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(q->FieldByName("BASECALCULOICMS")));
        c.FieldByName("VL_ICMS").SetAsDecimal(Dec(q->FieldByName("VALORICMS")));
        c.FieldByName("VL_RED_BC")
            .SetAsDecimal(CSTReducaoBase(cst) ? Dec(q->FieldByName("VALORREDUC")) : Decimal::FromInt(0));
        c.FieldByName("NUM_DOC_FIN").SetAsDecimal(Decimal::FromInt(_ANumeroNFFinal));
        c.FieldByName("DT_DOC").SetAsDateTime(_AData);
        c.FieldByName("COD_OBS").Clear();
        c.Post();
        PopularCdsC321(cst, cfop, aliq, _AData, _ANumerNF, _ANumeroNFFinal, _ASerie, _ASubSerie);
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC321(const std::string& _ACST, const std::string& _ACFOP, const Decimal& _AAliq,
                                             TDateTime _AData, int64_t _ANumeroNF, int64_t _ANumeroNFFinal,
                                             const std::string& _ASerie, const std::string& _ASubSerie) {
    if (GetPerfil() == "C")
        return;
    auto& c = *Registro("CdsC321");
    auto q =
        ExecutarSQLCache(kSQLC321, {GetCodigoEmpresa(), GetCodigoEstab(), _AData, _AData, _ANumeroNF, _ANumeroNFFinal,
                                    _ASerie, _ASubSerie, _ACFOP, _AAliq, Variant(_ACST).AsIntegerDef(0)});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C321");
        c.FieldByName("COD_ITEM").SetAsString(Texto(q->FieldByName("REFERENPRODUTO")));
        c.FieldByName("QTD").SetAsDecimal(Dec(q->FieldByName("QUANTIDADE")));
        c.FieldByName("UNID").SetAsString(ks::UpperCase(LimpaTexto(Texto(q->FieldByName("UNIDADEMEDIDA")), 0, "", "")));
        c.FieldByName("VL_ITEM").SetAsDecimal(Dec(q->FieldByName("VALORTOTAL")));
        c.FieldByName("VL_DESC").SetAsDecimal(Dec(q->FieldByName("VL_DESC")));
        c.FieldByName("VL_BC_ICMS").SetAsDecimal(Dec(q->FieldByName("BASECALCULOICMS")));
        c.FieldByName("VL_ICMS").SetAsDecimal(Dec(q->FieldByName("VALORICMS")));
        c.FieldByName("VL_PIS").SetAsDecimal(Dec(q->FieldByName("VALORPIS")));
        c.FieldByName("VL_COFINS").SetAsDecimal(Dec(q->FieldByName("VALORCOFINS")));
        c.FieldByName("CST_ICMS").SetAsString(_ACST);
        c.FieldByName("CFOP").SetAsString(LimpaTexto(_ACFOP.substr(0, 4), 0, "", ""));
        c.FieldByName("ALIQ_ICMS").SetAsDecimal(_AAliq);
        c.FieldByName("DT_DOC").SetAsDateTime(q->FieldByName("DATALCTOFIS").AsDateTime().DateOf());
        c.FieldByName("NUM_DOC_FIN").SetAsDecimal(Decimal::FromInt(_ANumeroNFFinal));
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.Post();
    }
}

// ---- C350: model 02 notes one by one ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC350() {
    for (const char* nome : {"CdsC350", "CdsC370", "CdsC390"})
        AbrirCds(*Registro(nome));
    if (GetSomenteAberEncer() || GetPerfil() != "A")
        return;
    auto& c = *Registro("CdsC350");
    auto q = ExecutarSQLCache(kSQLC350, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        const int64_t chave = q->FieldByName("CHAVELCTOFISSAI").AsInteger();
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C350");
        c.FieldByName("IND_OPER").SetAsInteger(1);
        // The series is not carried.
        c.FieldByName("SER").Clear();
        c.FieldByName("SUB_SER").SetAsString(Texto(q->FieldByName("SUBSERIENF")));
        c.FieldByName("NUM_DOC").SetAsString(Texto(q->FieldByName("NUMERONF")));
        c.FieldByName("DT_DOC").SetAsDateTime(q->FieldByName("DATALCTOFIS").AsDateTime().DateOf());
        const std::string inscricao = Texto(q->FieldByName("INSCRFEDERAL"));
        if (TemInscricao(inscricao))
            c.FieldByName("CNPJ_CPF").SetAsString(LimpaTexto(inscricao, 0, "", ""));
        c.FieldByName("VL_MERC").SetAsDecimal(Decimal::FromInt(0));
        c.FieldByName("VL_DOC").SetAsDecimal(Dec(q->FieldByName("VALORCONTABIL")));
        c.FieldByName("VL_DESC").SetAsDecimal(Dec(q->FieldByName("VLRDESC")));
        c.FieldByName("VL_PIS").SetAsDecimal(Dec(q->FieldByName("VALORPIS")));
        c.FieldByName("VL_COFINS").SetAsDecimal(Dec(q->FieldByName("VALORCOFINS")));
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.FieldByName("COD_CTA").SetAsString(Texto(q->FieldByName("CONTACTB")));
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        c.Post();
        PopularCdsC370(chave, 1);
        PopularCdsC390(chave, 1);
    }
    Registro("CdsC370")->SetIndexFieldNames("CHAVELCTOFIS;IND_OPER");
    Registro("CdsC390")->SetIndexFieldNames("CHAVELCTOFIS;IND_OPER");
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC370(int64_t _AChave, int32_t _AInd) {
    auto& c = *Registro("CdsC370");
    auto q = ExecutarSQLCache(kSQLC370, RetornaParansEmpresaEstabDataIniFim(_AChave));
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
        c.FieldByName("IND_OPER").SetAsInteger(_AInd);
        c.FieldByName("REG").SetAsString("C370");
        c.FieldByName("NUM_ITEM").SetAsInteger(q->FieldByName("SEQ").AsInteger());
        c.FieldByName("COD_ITEM").SetAsString(Texto(q->FieldByName("REFERENPRODUTO")));
        // The register holds whole quantities: a fraction is rounded, half away from zero.
        c.FieldByName("QTD").SetAsInteger(static_cast<int64_t>(Dec(q->FieldByName("QUANTIDADE")).Round(0).Trunc()));
        c.FieldByName("UNID").SetAsString(ks::UpperCase(Texto(q->FieldByName("UNIDADEMEDIDA"))));
        c.FieldByName("VL_ITEM").SetAsDecimal(Dec(q->FieldByName("VALORTOTAL")));
        c.FieldByName("VL_DESC").SetAsDecimal(Dec(q->FieldByName("VALORDESCONTO")));
        for (const char* campo :
             {"CODIGOSITUACAOTRIBUT", "CODIGOCFOP", "ALIQICMS", "VALORTOTAL", "BASECALCULOICMS", "VALORICMS"})
            c.FieldByName(campo).SetValue(q->FieldByName(campo).Value());
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC390(int64_t _AChave, int32_t _AInd) {
    auto& itens = *Registro("CdsC370");
    auto& c = *Registro("CdsC390");
    ks::TIndiceTemporario indiceItens(itens, "CHAVELCTOFIS;IND_OPER");
    ks::TRangeTemporario faixa(itens, {Variant(_AChave), Variant(int64_t{_AInd})});
    c.SetIndexFieldNames("CHAVELCTOFIS;IND_OPER;CST_ICMS;CFOP;ALIQ_ICMS");
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const std::string cfop = LimpaTexto(Texto(itens.FieldByName("CODIGOCFOP")).substr(0, 4), 0, "", "");
        const std::string cst = LimpaTexto(Texto(itens.FieldByName("CODIGOSITUACAOTRIBUT")), 3, "0", "L");
        const Decimal aliq = Dec(itens.FieldByName("ALIQICMS"));
        if (c.FindKey({Variant(_AChave), Variant(int64_t{_AInd}), Variant(cst), Variant(cfop), Variant(aliq)})) {
            c.Edit();
        } else {
            c.Append();
            LimparCds(c);
            c.FieldByName("REG").SetAsString("C390");
            c.FieldByName("IND_OPER").SetAsInteger(_AInd);
            c.FieldByName("CHAVELCTOFIS").SetAsInteger(_AChave);
            c.FieldByName("CST_ICMS").SetAsString(cst);
            c.FieldByName("CFOP").SetAsString(cfop);
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
            c.FieldByName("COD_OBS").Clear();
        }
        const Decimal total = Dec(itens.FieldByName("VALORTOTAL"));
        const Decimal base = Dec(itens.FieldByName("BASECALCULOICMS"));
        Somar(c.FieldByName("VL_OPR"), total);
        Somar(c.FieldByName("VL_BC_ICMS"), base);
        Somar(c.FieldByName("VL_ICMS"), Dec(itens.FieldByName("VALORICMS")));
        // What the reduced base leaves out of the value, as C320 reports it; a discount is no reduction.
        if (CSTReducaoBase(cst))
            Somar(c.FieldByName("VL_RED_BC"), total - base);
        c.Post();
    }
}

// ---- C400: fiscal printers ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC400() {
    FSomaRegistroCdsC470_ = 0;
    FLetraComposicaoC490_.reset();
    for (const char* nome : {"CdsC400", "CdsC405", "CdsC410", "CdsC420", "CdsC425", "CdsC460", "CdsC470", "CdsC490"})
        AbrirCds(*Registro(nome));
    auto c470 = Registro("CdsC470");
    Registro("CdsC490")->SetIndexFieldNames(kIndiceC490);
    if (GetSomenteAberEncer())
        return;
    auto& c = *Registro("CdsC400");
    auto q = ExecutarSQLCache(kSQLC400, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair devolver([&] { DestruirSQL(q); });

    c470->LimparPartes(true);
    c470->SetPartFolder(GetSession().NovaPastaTemp("efd_CdsC470"));
    for (q->First(); !q->Eof(); q->Next()) {
        const int32_t impressora = static_cast<int32_t>(q->FieldByName("CODIGOIMPRESSORAFISCAL").AsInteger());
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C400");
        c.FieldByName("COD_MOD").SetAsString(LimpaTexto(Texto(q->FieldByName("CDMODELO")), 2, "0", "L"));
        c.FieldByName("ECF_MOD").SetAsString(Texto(q->FieldByName("DESCRIMPRESSORAFISCAL")));
        c.FieldByName("ECF_FAB").SetAsString(Texto(q->FieldByName("NUMEROSERIE")));
        c.FieldByName("ECF_CX").SetAsDecimal(Dec(q->FieldByName("NRCAIXA")));
        c.FieldByName("CodigoImpressora").SetAsInteger(impressora);
        c.Post();
        PopularCdsC405(impressora);
        // One file per printer keeps at most one printer's items in memory.
        FSomaRegistroCdsC470_ += SomaRegistro(c470.get());
        c470->SalvarParte(c470->Name() + "_" + std::to_string(impressora) + ".cds");
    }
    c.SetIndexFieldNames("");
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC405(int32_t _AImpressora) {
    auto& c = *Registro("CdsC405");
    auto q = ExecutarSQLCache(kSQLC405, RetornaParansEmpresaEstabDataIniFim(), true);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto& z = *q;
    z.SetIndexFieldNames("CODIGOIMPRESSORAFISCAL;CODIGOREDUCAOZ");
    ks::TRangeTemporario faixa(z, {Variant(int64_t{_AImpressora})});
    for (z.First(); !z.Eof(); z.Next()) {
        const TDateTime data = z.FieldByName("DATALCTOFIS").AsDateTime().DateOf();
        const int64_t cro = z.FieldByName("CONTADORREINICIOOPERACAO").AsInteger();
        const int32_t reducao = static_cast<int32_t>(z.FieldByName("CODIGOREDUCAOZ").AsInteger());
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C405");
        c.FieldByName("CodigoImpressora").SetAsInteger(_AImpressora);
        c.FieldByName("DT_DOC").SetAsDateTime(data);
        c.FieldByName("CRO").SetAsInteger(cro);
        c.FieldByName("CRZ").SetAsDecimal(Dec(z.FieldByName("CONTADORREDUCAOZ")));
        c.FieldByName("GT_FIN").SetAsDecimal(Dec(z.FieldByName("TOTALGERAL")));
        c.FieldByName("VL_BRT").SetAsDecimal(Dec(z.FieldByName("TOTALBRUTO")));
        c.FieldByName("NUM_COO_FIN").SetAsDecimal(Dec(z.FieldByName("CUPOMFINAL")));
        c.Post();
        PopularCdsC410(reducao, _AImpressora, data, cro);
        PopularCdsC420(reducao, _AImpressora, z);
        PopularCdsC460(reducao, data);
        // C490 is built from the coupons' items; only profile A reports the coupons themselves.
        if (GetPerfil() != "A") {
            Registro("CdsC460")->EmptyDataSet();
            Registro("CdsC470")->EmptyDataSet();
        }
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC410(int32_t _ANumeroCOO, int32_t _AImpressora, TDateTime /*_AData*/,
                                             int64_t _AContadorReinicioOperacao) {
    if (GetPerfil() == "C" || !GetGeraPISCOFINS())
        return;
    auto& c = *Registro("CdsC410");
    auto q = ExecutarSQLCache(kSQLC410, RetornaFiltroBaseEmpresaEstabChave(_ANumeroCOO));
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C410");
        c.FieldByName("DT_DOC").SetAsDateTime(q->FieldByName("DATALCTOFIS").AsDateTime().DateOf());
        c.FieldByName("VL_PIS").SetAsDecimal(Dec(q->FieldByName("TOTALPIS")));
        c.FieldByName("VL_COFINS").SetAsDecimal(Dec(q->FieldByName("TOTALCOFINS")));
        c.FieldByName("CRO").SetAsDecimal(Decimal::FromInt(_AContadorReinicioOperacao));
        c.FieldByName("CodigoImpressora").SetAsInteger(_AImpressora);
        c.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC420(int32_t _ANumeroCOO, int32_t _AImpressora, TnClientDataSet& _ADados) {
    auto& c = *Registro("CdsC420");
    ks::TIndiceTemporario indice(c, "DT_DOC;CodigoImpressora;COD_TOT_PAR;VLR_ACUM_TOT;CRO");
    const TDateTime dataC405 = Registro("CdsC405")->FieldByName("DT_DOC").AsDateTime();
    const TDateTime dataReducao = _ADados.FieldByName("DATALCTOFIS").AsDateTime().DateOf();
    const Decimal croReducao = Decimal::FromInt(_ADados.FieldByName("CONTADORREINICIOOPERACAO").AsInteger());

    // A non-rate totalizer, once per reduction, with its items when the profile reports them.
    auto adicionarC420 = [&](TDateTime data, const std::string& codigo, const Decimal& valor, const Decimal& cro) {
        if (c.FindKey({Variant(data), Variant(int64_t{_AImpressora}), Variant(codigo), Variant(valor), Variant(cro)}))
            return;
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C420");
        c.FieldByName("DT_DOC").SetAsDateTime(dataC405);
        c.FieldByName("COD_TOT_PAR").SetAsString(codigo);
        c.FieldByName("CodigoImpressora").SetAsInteger(_AImpressora);
        c.FieldByName("VLR_ACUM_TOT").SetAsDecimal(valor);
        c.FieldByName("CRO").SetAsDecimal(cro);
        c.FieldByName("NR_TOT").Clear();
        c.Post();
        static constexpr std::pair<std::string_view, const char*> kColunaItem[] = {
            {"F1", "CODIGOSITUACAOTRIBUT"}, {"DT", "VALORDESCONTO"}, {"AT", "VALORDESPESA"},
            {"I1", "ISENTASICMS"},          {"N1", "OUTRASICMS"},
        };
        for (const auto& [cod, coluna] : kColunaItem)
            if (cod == codigo)
                PopularCdsC425(_ANumeroCOO, _AImpressora, cro.Trunc(), dataC405, valor, coluna, codigo, valor);
    };
    auto adicionarSePositivo = [&](const char* coluna, const std::string& codigo) {
        const Decimal v = Dec(_ADados.FieldByName(coluna));
        if (v > Decimal::FromInt(0))
            adicionarC420(dataReducao, codigo, v, croReducao);
    };

    static constexpr std::pair<const char*, const char*> kNaoAliquota[] = {
        {"VALORSUBTRIBUTICMS", "F1"},     {"VALORISENTOICMS", "I1"},       {"VALORNAOINCIDENCIAICMS", "N1"},
        {"VALORSUBTRIBUTISSQN", "FS1"},   {"VALORISENTOISSQN", "IS1"},     {"VALORNAOINCIDENCIAISSQN", "NS1"},
        {"VALORDESCONTOICMS", "DT"},      {"VALORCANCELADOICMS", "Can-T"}, {"VALORACRESCIMOICMS", "AT"},
        {"VALORCANCELADOISSQN", "Can-S"},
    };
    for (const auto& [coluna, codigo] : kNaoAliquota)
        adicionarSePositivo(coluna, codigo);

    static constexpr std::pair<const char*, const char*> kAposAliquota[] = {
        {"VALORCANCELADOICMS", "Can-T"}, {"VALORDESCONTOICMS", "DT"},   {"VALORACRESCIMOICMS", "AT"},
        {"VALORDESCONTOISSQN", "DS"},    {"VALORACRESCIMOISSQN", "AS"},
    };
    auto q = ExecutarSQLCache(kSQLC420Aliquotas, {GetCodigoEmpresa(), _ANumeroCOO});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    bool algumaAliquota = false;
    for (q->First(); !q->Eof(); q->Next()) {
        algumaAliquota = true;
        const std::string tipo = Texto(q->FieldByName("TIPO"));
        const Decimal aliq = Dec(q->FieldByName("ALIQ"));
        const Decimal cro = Decimal::FromInt(q->FieldByName("CRO").AsInteger());
        const std::string codigo = tipo + TextoAliquotaTotalizador(aliq);
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C420");
        c.FieldByName("DT_DOC").SetAsDateTime(dataC405);
        c.FieldByName("COD_TOT_PAR").SetAsString(codigo);
        c.FieldByName("VLR_ACUM_TOT").SetAsDecimal(Dec(q->FieldByName("BASE")));
        c.FieldByName("CRO").SetAsDecimal(cro);
        c.FieldByName("NR_TOT").SetAsInteger(0);
        c.FieldByName("DESCR_NR_TOT").Clear();
        c.FieldByName("CodigoImpressora").SetAsInteger(_AImpressora);
        c.Post();
        PopularCdsC425(_ANumeroCOO, _AImpressora, cro.Trunc(), dataC405, aliq,
                       tipo == "T" ? "ALIQICMS" : "ALIQSUBTRIBUT", codigo, Decimal::FromInt(0));
        for (const auto& [coluna, cod] : kAposAliquota)
            adicionarSePositivo(coluna, cod);
    }
    // The ISSQN discount and increase are totals of the reduction whether or not it has a rate total.
    if (!algumaAliquota)
        for (const auto& [coluna, cod] : kAposAliquota)
            adicionarSePositivo(coluna, cod);
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC425(const std::string& _ATipo, const std::string& _ACampo) {
    // The column is spliced into the text: only the item columns this module names are accepted.
    static constexpr std::string_view kColunas[] = {"CODIGOSITUACAOTRIBUT", "VALORDESCONTO", "VALORDESPESA",
                                                    "ISENTASICMS",          "OUTRASICMS",    "ALIQICMS",
                                                    "ALIQSUBTRIBUT"};
    if (std::find(std::begin(kColunas), std::end(kColunas), _ACampo) == std::end(kColunas))
        throw ks::Exception("Coluna de item desconhecida: " + _ACampo);
    std::string sql = "select LSP.CODIGOPRODUTO, sum(LSP.QUANTIDADE) as QUANTIDADE, P.UNIDADEMEDIDA, "
                      "sum(LSP.VALORTOTAL - LSP.ISENTASICMS - LSP.OUTRASICMS - LSP.VALORDESCONTO) as VALORLIQ, "
                      "sum(LP.VALORPIS) as VALORPIS, ";
    if (_ATipo == "F1" || _ATipo == "N1")
        sql += "sum(LSP.OUTRASICMS) as OUTRASICMS, ";
    else if (_ATipo == "I1")
        sql += "sum(LSP." + _ACampo + ") as " + _ACampo + ", ";
    sql += "sum(LP.VALORCOFINS) as VALORCOFINS, P.REFERENPRODUTO from LCTOFISSAIPRODUTO LSP join LCTOFISSAI LE on "
           "LSP.CODIGOEMPRESA = LE.CODIGOEMPRESA and LSP.CODIGOESTAB = LE.CODIGOESTAB and LSP.CHAVELCTOFISSAI = "
           "LE.CHAVELCTOFISSAI join PRODUTO P on LSP.CODIGOEMPRESA = P.CODIGOEMPRESA and LSP.CODIGOPRODUTO = "
           "P.CODIGOPRODUTO left join LCTOFISSAIPISCOFINS LP on LP.CODIGOEMPRESA = LSP.CODIGOEMPRESA and "
           "LP.CODIGOESTAB = LSP.CODIGOESTAB and LP.CHAVELCTOFISSAI = LSP.CHAVELCTOFISSAI and LP.CODIGOPRODUTO = "
           "LSP.CODIGOPRODUTO and LP.SEQ = LSP.SEQ where LSP.CODIGOEMPRESA = :pCodigoEmpresa and LSP.CODIGOESTAB = "
           ":pCodigoEstab and LE.CODIGOREDUCAOZ = :pReducaoZ and LSP.DATALCTOFIS = :pDATALCTOFIS ";
    if (_ATipo == "F1")
        sql += " and LSP." + _ACampo +
               " in (010, 060, 070, 110, 160, 170, 210, 260, 270, 310, 360, 370, 410, 460, 470, 510, 560, 570, 610, "
               "660, 670, 710, 760, 770, 810, 860, 870) ";
    else if (_ATipo == "I1")
        sql += " and LSP.CODIGOSITUACAOTRIBUT in (030, 040, 130, 140, 230, 240, 330, 340, 430, 440, 530, 540, 630, "
               "640, 730, 740, 830, 840) ";
    else if (_ATipo == "N1")
        sql += " and LSP.CODIGOSITUACAOTRIBUT in (020, 041, 050, 051, 061, 090, 120, 141, 150, 151, 190, 220, 241, "
               "250, 251, 290, 320, 341, 350, 351, 390, 420, 441, 450, 451, 490, 520, 541, 550, 551, 590, 620, 641, "
               "650, 651, 690, 720, 741, 750, 751, 790, 820, 841, 850, 851, 890)  and (LSP.OUTRASICMS <> 0) ";
    else
        sql += " and LSP." + _ACampo + " = :pALIQ ";
    sql += " group by LSP.CODIGOPRODUTO, P.UNIDADEMEDIDA, LSP.DATALCTOFIS, P.REFERENPRODUTO order by "
           "P.REFERENPRODUTO, LSP.CODIGOPRODUTO";
    return sql;
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC425(int32_t _ANumeroCOO, int32_t _AImpressora, int64_t _ACROArquivo,
                                             TDateTime _AData, const Decimal& _AAliq, const std::string& _ACampo,
                                             const std::string& _ATipo, const Decimal& _AValor) {
    if (GetPerfil() != "B")
        return;
    const bool porSituacao = _ATipo == "F1" || _ATipo == "I1" || _ATipo == "N1";
    std::vector<Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), Variant(int64_t{_ANumeroCOO}), _AData};
    if (!porSituacao)
        params.emplace_back(_AAliq);
    auto& c = *Registro("CdsC425");
    auto q = ExecutarSQLCache(MontarSQLC425(_ATipo, _ACampo), params);
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    const bool valorDoTotalizador = _ATipo == "DT" || _ATipo == "AT" || _ATipo == "FS1" || _ATipo == "IS1" ||
                                    _ATipo == "NS1" || _ATipo == "DS" || _ATipo == "AS";
    for (q->First(); !q->Eof(); q->Next()) {
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C425");
        c.FieldByName("CodigoImpressora").SetAsInteger(_AImpressora);
        c.FieldByName("COD_TOT_PAR").SetAsString(_ATipo);
        c.FieldByName("DT_DOC").SetAsDateTime(_AData);
        c.FieldByName("COD_ITEM").SetAsString(Texto(q->FieldByName("REFERENPRODUTO")));
        c.FieldByName("QTD").SetAsDecimal(Dec(q->FieldByName("QUANTIDADE")));
        c.FieldByName("UNID").SetAsString(ks::UpperCase(Texto(q->FieldByName("UNIDADEMEDIDA"))));
        c.FieldByName("VL_PIS").SetAsDecimal(Dec(q->FieldByName("VALORPIS")));
        c.FieldByName("VL_COFINS").SetAsDecimal(Dec(q->FieldByName("VALORCOFINS")));
        c.FieldByName("CRO").SetAsDecimal(Decimal::FromInt(_ACROArquivo));
        Decimal valor;
        if (valorDoTotalizador)
            valor = _AValor;
        else if (_ATipo == "F1" || _ATipo == "N1")
            valor = Dec(q->FieldByName("OUTRASICMS"));
        else if (_ATipo == "I1")
            valor = Dec(q->FieldByName("ISENTASICMS"));
        else
            valor = Dec(q->FieldByName("VALORLIQ"));
        c.FieldByName("VL_ITEM").SetAsDecimal(valor);
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.Post();
    }
}

// ---- C460: coupons of a reduction ----

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC460(int32_t _ANumeroCOO, TDateTime _AData) {
    auto& c = *Registro("CdsC460");
    auto q = ExecutarSQLCache(kSQLC460, {GetCodigoEmpresa(), GetCodigoEstab(), _ANumeroCOO});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    auto chaveCupomC460 = [&] {
        std::string k;
        for (const char* f : {"DATALCTOFIS", "NUMERONF", "ESPECIENF", "SERIENF", "SUBSERIENF"})
            k += Texto(q->FieldByName(f)) + ";";
        return k;
    };
    std::string anterior;
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string chave = chaveCupomC460();
        const std::string sit = LimpaTexto(TrocarCDSituacao(Texto(q->FieldByName("CDSITUACAO"))), 2, "0", "L");
        const bool cancelado = sit == "02";
        const Decimal valor = Dec(q->FieldByName("VALORCONTABIL"));
        const Decimal pis = Dec(q->FieldByName("VLRPIS"));
        const Decimal cofins = Dec(q->FieldByName("VLRCOFINS"));
        if (chave != anterior) {
            c.Append();
            LimparCds(c);
            c.FieldByName("REG").SetAsString("C460");
            c.FieldByName("COD_MOD").SetAsString(LimpaTexto(Texto(q->FieldByName("CDMODELO")), 2, "0", "L"));
            c.FieldByName("COD_SIT").SetAsString(sit);
            c.FieldByName("NUM_DOC").SetAsDecimal(Dec(q->FieldByName("NUMERONF")));
            c.FieldByName("CodigoImpressora").SetAsInteger(q->FieldByName("CODIGOIMPRESSORAFISCAL").AsInteger());
            c.FieldByName("DataLctoFis").SetAsDateTime(_AData);
            c.FieldByName("CRO").SetAsDecimal(Dec(q->FieldByName("CONTADORREINICIOOPERACAO")));
            // A cancelled coupon keeps only its model, situation and number.
            if (!cancelado) {
                c.FieldByName("DT_DOC").SetAsDateTime(_AData);
                c.FieldByName("VL_DOC").SetAsString(TextoValorCupom(valor));
                c.FieldByName("VL_PIS").SetAsString(TextoValorCupom(pis));
                c.FieldByName("VL_COFINS").SetAsString(TextoValorCupom(cofins));
                c.FieldByName("CHAVELCTOFIS").SetAsInteger(q->FieldByName("CHAVELCTOFISSAI").AsInteger());
                const std::string inscricao = Texto(q->FieldByName("INSCRFEDERAL"));
                if (TemInscricao(inscricao)) {
                    c.FieldByName("CPF_CNPJ").SetAsString(LimpaTexto(inscricao, 0, "", ""));
                    c.FieldByName("NOM_ADQ").SetAsString(ks::Trim(Texto(q->FieldByName("NOMEPESSOA"))));
                }
            }
        } else {
            // Entries of one coupon add their amounts to it.
            c.Edit();
            for (const auto& [campo, v] :
                 {std::pair{"VL_DOC", valor}, std::pair{"VL_PIS", pis}, std::pair{"VL_COFINS", cofins}})
                c.FieldByName(campo).SetAsString(TextoValorCupom(ValorTextoCupom(c.FieldByName(campo)) + v));
        }
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.Post();
        if (!cancelado)
            PopularCdsC470(q->FieldByName("CHAVELCTOFISSAI").AsInteger(),
                           static_cast<int32_t>(q->FieldByName("CODIGOIMPRESSORAFISCAL").AsInteger()), _AData,
                           q->FieldByName("CONTADORREINICIOOPERACAO").AsInteger());
        anterior = chave;
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC470(int64_t _ANumeroCOO, int32_t _AImpressora, TDateTime _AData,
                                             int64_t _AContadorReinicioOperacao) {
    auto& c = *Registro("CdsC470");
    auto q = ExecutarSQLCache(kSQLC470, RetornaFiltroBaseEmpresaEstabChave(_ANumeroCOO));
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    const int64_t chaveCupom = Registro("CdsC460")->FieldByName("CHAVELCTOFIS").AsInteger();
    auto& progresso = GetProgresso();
    for (q->First(); !q->Eof(); q->Next()) {
        progresso.IncProgressoParcial(c.Name(), 1);
        const std::string cst = LimpaTexto(Texto(q->FieldByName("CODIGOSITUACAOTRIBUT")), 3, "0", "L");
        const std::string cfop = LimpaTexto(Texto(q->FieldByName("CODIGOCFOP")), 4, "0", "L");
        const Decimal aliq =
            CSTSemBase(TributacaoCST(cst), false) ? Decimal::FromInt(0) : Dec(q->FieldByName("ALIQICMS"));
        const Decimal valorItem = Dec(q->FieldByName("VALORLIQ"));
        c.Append();
        LimparCds(c);
        c.FieldByName("REG").SetAsString("C470");
        c.FieldByName("COD_ITEM").SetAsString(Texto(q->FieldByName("REFERENPRODUTO")));
        c.FieldByName("QTD").SetAsDecimal(Dec(q->FieldByName("QUANTIDADE")));
        c.FieldByName("QTD_CANC").SetAsDecimal(Decimal::FromInt(0));
        c.FieldByName("UNID").SetAsString(ks::UpperCase(Texto(q->FieldByName("UNIDADEMEDIDA"))));
        c.FieldByName("VL_ITEM").SetAsDecimal(valorItem);
        c.FieldByName("CST_ICMS").SetAsString(cst);
        c.FieldByName("CFOP").SetAsString(cfop);
        c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
        c.FieldByName("VL_PIS").SetAsDecimal(Decimal::FromInt(0));
        c.FieldByName("VL_COFINS").SetAsDecimal(Decimal::FromInt(0));
        LimparPisCofins(c, GetGeraPISCOFINS());
        c.FieldByName("CRO").SetAsDecimal(Decimal::FromInt(_AContadorReinicioOperacao));
        c.FieldByName("CodigoImpressora").SetAsInteger(_AImpressora);
        c.FieldByName("CHAVELCTOFIS").SetAsInteger(chaveCupom);
        c.FieldByName("DT_DOC").SetAsDateTime(_AData);
        c.Post();

        TnValoresC490 v;
        v.ACodigoImpressora = _AImpressora;
        v._AContadorReinicioOperacao = _AContadorReinicioOperacao;
        v._AData = _AData;
        v.ACSTICMS = cst;
        v._ACFOP = cfop;
        v.AALIQICMS = aliq;
        v.AVLRITEM = valorItem + Dec(q->FieldByName("VALORDESPESA"));
        v.AVLRBCICMS = Dec(q->FieldByName("BASECALCULOICMS"));
        v.AVLROUTRAS = Dec(q->FieldByName("OUTRASICMS"));
        v.AVLRICMSITEM = Dec(q->FieldByName("VALORICMS"));
        PopularCdsC490(v);
    }
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC490(const TnValoresC490& _ARecordC490) {
    auto& c = *Registro("CdsC490");
    const auto& r = _ARecordC490;
    const std::string tributacao = TributacaoCST(r.ACSTICMS);
    auto acumularC490 = [&](const Decimal& operacao, const Decimal& base, const Decimal& aliq, const Decimal& icms) {
        if (c.FindKey({Variant(int64_t{r.ACodigoImpressora}), Variant(r._AData), Variant(r.ACSTICMS), Variant(r._ACFOP),
                       Variant(aliq), Variant(r._AContadorReinicioOperacao)})) {
            c.Edit();
        } else {
            c.Append();
            LimparCds(c);
            c.FieldByName("CodigoImpressora").SetAsInteger(r.ACodigoImpressora);
            c.FieldByName("DT_DOC").SetAsDateTime(r._AData);
            c.FieldByName("REG").SetAsString("C490");
            c.FieldByName("CST_ICMS").SetAsString(r.ACSTICMS);
            c.FieldByName("CFOP").SetAsString(r._ACFOP);
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
            c.FieldByName("COD_OBS").Clear();
            c.FieldByName("CRO").SetAsInteger(r._AContadorReinicioOperacao);
        }
        Somar(c.FieldByName("VL_OPR"), operacao);
        Somar(c.FieldByName("VL_BC_ICMS"), base);
        Somar(c.FieldByName("VL_ICMS"), icms);
        if (CSTSemBase(tributacao, true)) {
            c.FieldByName("VL_BC_ICMS").SetAsDecimal(Decimal::FromInt(0));
            c.FieldByName("VL_ICMS").SetAsDecimal(Decimal::FromInt(0));
        }
        c.Post();
    };

    if (LetraComposicaoC490() == "C") {
        acumularC490(r.AVLRITEM, r.AVLRBCICMS, r.AALIQICMS, r.AVLRICMSITEM);
    } else if (tributacao == "20") {
        // The reduced part goes to a row of rate 0 of its own.
        acumularC490(r.AVLRBCICMS, r.AVLRBCICMS, r.AALIQICMS, r.AVLRICMSITEM);
        acumularC490(r.AVLROUTRAS, Decimal::FromInt(0), Decimal::FromInt(0), Decimal::FromInt(0));
    } else if (tributacao == "90") {
        acumularC490(r.AVLRITEM, r.AVLRBCICMS, r.AALIQICMS, r.AVLRICMSITEM);
    } else {
        acumularC490(r.AVLRITEM, r.AVLRITEM, r.AALIQICMS, r.AVLRICMSITEM);
    }
}

std::string TkDoxDPGerarSPEDFisV1bC::LetraComposicaoC490() {
    if (!FLetraComposicaoC490_) {
        auto q = ExecutarSQLCache(kSQLComposicaoC490, RetornaParansEmpresaEstab());
        ks::TAoSair devolver([&] { DestruirSQL(q); });
        q->First();
        FLetraComposicaoC490_ =
            q->Eof() ? std::string() : ks::UpperCase(ks::Trim(Texto(q->FieldByName("COMPOSICAOC490"))));
    }
    return *FLetraComposicaoC490_;
}

} // namespace kdox
