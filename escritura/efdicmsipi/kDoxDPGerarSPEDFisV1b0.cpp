#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <unordered_set>

#include "shell/controls/ControleCIAP.h"
#include "shell/controls/ControleEstab.h"
#include "shell/controls/ControleSPEDFis.h"
#include <nlohmann/json.hpp>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

using ks::TDateTime;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

namespace {

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1b0";

constexpr TFieldType S = TFieldType::ftString;
constexpr TFieldType I = TFieldType::ftInteger;
constexpr TFieldType D = TFieldType::ftDate;
constexpr TFieldType F = TFieldType::ftFloat;
constexpr TFieldType B = TFieldType::ftFMTBcd;

// ---- Register datasets, fields in line order (name, type, size, precision, scale, Tag) ----

constexpr TCampoRegistro k0000[] = {
    {"REG", S, 4},     {"COD_VER", S, 3},    {"COD_FIN", I},     {"DT_INI", D},
    {"DT_FIN", D},     {"NOME", S, 100},     {"CNPJ", S, 18},    {"CPF", S, 14},
    {"UF", S, 2},      {"IE", S, 20},        {"COD_MUN", I},     {"IM", S, 20},
    {"SUFRAMA", S, 9}, {"IND_PERFIL", S, 1}, {"IND_ATIV", S, 1}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0001[] = {{"REG", S, 4}, {"IND_MOV", I}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0002[] = {{"REG", S, 4}, {"CLAS_ESTAB_IND", S, 2}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0005[] = {
    {"REG", S, 4},
    {"FANTASIA", S, 20},
    {"CEP", S, 8},
    {"END", S, 55},
    {"NUM", S, 10},
    {"COMPL", S, 50},
    {"BAIRRO", S, 30},
    {"FONE", S, 10},
    {"FAX", S, 10},
    {"EMAIL", S, 100},
    {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0015[] = {
    {"REG", S, 4}, {"UF_ST", S, 2}, {"IE_ST", S, 25}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0100[] = {
    {"REG", S, 4},   {"NOME", S, 50}, {"CPF", S, 11},    {"CRC", S, 15},   {"CNPJ", S, 14},
    {"CEP", S, 8},   {"END", S, 56},  {"NUM", S, 10},    {"COMPL", S, 20}, {"BAIRRO", S, 20},
    {"FONE", S, 10}, {"FAX", S, 10},  {"EMAIL", S, 100}, {"COD_MUN", I},   {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0150[] = {
    {"REG", S, 4},     {"COD_PART", S, 60},
    {"NOME", S, 50},   {"COD_PAIS", I},
    {"CNPJ", S, 14},   {"CPF", S, 11},
    {"IE", S, 25},     {"COD_MUN", I},
    {"SUFRAMA", S, 9}, {"END", S, 56},
    {"NUM", S, 10},    {"COMPL", S, 20},
    {"BAIRRO", S, 30}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0175[] = {
    {"REG", S, 4},        {"COD_PART", S, 60, 0, 0, kTagNaoGravar}, {"DT_ALT", D}, {"NR_CAMPO", S, 2},
    {"CONT_ANT", S, 100}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0190[] = {
    {"REG", S, 4}, {"UNID", S, 10}, {"DESCR", S, 100}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0200[] = {
    {"REG", S, 4},
    {"COD_ITEM", S, 60},
    {"DESCR_ITEM", S, 120},
    {"COD_BARRA", S, 100},
    {"COD_ANT_ITEM", S, 60},
    {"UNID_INV", S, 10},
    {"TIPO_ITEM", S, 2},
    {"COD_NCM", S, 8},
    {"EX_IPI", S, 3},
    {"COD_GEN", S, 2},
    {"COD_LST", S, 5},
    {"ALIQ_ICMS", B, 0, 12, 2},
    {"CEST", S, 10},
    {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
    {"CONTROLE", S, 60, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0205[] = {
    {"REG", S, 4},
    {"COD_ITEM", S, 60, 0, 0, kTagNaoGravar},
    {"DESCR_ANT_ITEM", S, 100},
    {"DT_INI", D},
    {"DT_FIM", D},
    {"COD_ANT_ITEM", S, 60},
    {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0206[] = {{"REG", S, 4},
                                    {"COD_ITEM", S, 60, 0, 0, kTagNaoGravar},
                                    {"COD_COMB", S, 100},
                                    {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0210[] = {{"REG", S, 4},
                                    {"COD_ITEM", S, 60, 0, 0, kTagNaoGravar},
                                    {"COD_ITEM_COMP", S, 60},
                                    {"QTD_COMP", S, 30},
                                    {"PERDA", S, 30}};
constexpr TCampoRegistro k0220[] = {
    {"REG", S, 4},         {"COD_ITEM", S, 60, 0, 0, kTagNaoGravar}, {"UNID_CONV", S, 10}, {"FAT_CONV", B, 0, 15, 6},
    {"COD_BARRA", S, 100}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0221[] = {
    {"REG", S, 4}, {"COD_ITEM", S, 60, 0, 0, kTagNaoGravar}, {"COD_ITEM_ATOMICO", S, 60}, {"QTD_CONTIDA", B, 0, 15, 6}};
constexpr TCampoRegistro k0300[] = {
    {"REG", S, 4},       {"COD_IND_BEM", S, 60}, {"IDENT_MERC", I}, {"DESCR_ITEM", S, 300},
    {"COD_PRNC", S, 60}, {"COD_CTA", S, 60},     {"NR_PARC", S, 3}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0305[] = {
    {"REG", S, 4},
    {"COD_CCUS", S, 60},
    {"FUNC", S, 300},
    {"VIDA_UTIL", S, 3},
    {"COD_IND_BEM", S, 60, 0, 0, kTagNaoGravar},
    {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0400[] = {
    {"REG", S, 4}, {"COD_NAT", S, 10}, {"DESCR_NAT", S, 100}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0450[] = {
    {"REG", S, 4}, {"COD_INF", S, 6}, {"TXT", S, 150}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0460[] = {
    {"REG", S, 4}, {"COD_OBS", S, 100}, {"TXT", S, 150}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0500[] = {
    {"REG", S, 4},   {"DT_ALT", D},      {"COD_NAT_CC", S, 2}, {"IND_CTA", S, 1},
    {"NIVEL", S, 5}, {"COD_CTA", S, 60}, {"NOME_CTA", S, 60},  {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro k0600[] = {
    {"REG", S, 4}, {"DT_ALT", D}, {"COD_CCUS", S, 60}, {"CCUS", S, 60}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};
constexpr TCampoRegistro k0990[] = {{"REG", S, 4}, {"QTD_LIN", I}, {"LinhaTXT", F, 0, 0, 0, kTagNaoGravar}};

// Installment rule of a good (LCTOBEM.REGRACALCULO) -> NR_PARC of 0300.
std::string NumeroParcelas(const Variant& regra) {
    switch (regra.AsIntegerDef(0)) {
    case 1:
        return "60";
    case 2:
        return "48";
    case 3:
        return "12";
    case 4:
        return "36";
    case 5:
        return "42";
    case 6:
        return "24";
    case 7:
        return "30";
    case 8:
        return "1";
    default:
        return {};
    }
}

// Use of a good (LCTOBEM.UTILIZACAOBEM) -> the cost-centre text of 0600 when goods are not tied to cost centres.
std::string TextoUtilizacaoBem(int64_t uso) {
    switch (uso) {
    case 1:
        return "Área operacional";
    case 2:
        return "Área administrativa";
    case 3:
        return "Área produtiva";
    case 4:
        return "Área de apoio a produção";
    case 5:
        return "Área administrativa";
    default:
        return {};
    }
}

// The customer switch that turns the cost centres of the goods off; no installation of this system sets it.
constexpr bool kEhVintra = false;

TDateTime Dia(int d, int m, int a) {
    return TDateTime::EncodeDate(a, m, d);
}

using ks::TIndiceTemporario;
using ks::TRangeTemporario;

std::string Txt(TnClientDataSet& ds, const char* campo) {
    return ds.FieldByName(campo).AsString();
}

void Set(TnClientDataSet& ds, const char* campo, const Variant& v) {
    ds.FieldByName(campo).SetValue(v);
}

// A decimal as "#0.000..." with `casas` places and a decimal comma.
std::string FormatarDecimal(const Variant& v, int casas) {
    const ks::Decimal d = v.IsNull() ? ks::Decimal() : v.AsDecimal();
    std::string t = d.Rescale(casas).ToPlainString();
    std::replace(t.begin(), t.end(), '.', ',');
    return t;
}

// The integer a text of decimal digits holds (surrounding blanks ignored); nullopt otherwise.
std::optional<int64_t> InteiroDoTexto(const std::string& texto) {
    int64_t v = 0;
    if (!ks::TryStrToInt(ks::Trim(texto), v))
        return std::nullopt;
    return v;
}

// The lists of bound placeholders ":<prefixo>0, :<prefixo>1, ..." of a chunked IN condition.
std::string Marcadores(const char* prefixo, size_t n) {
    std::string r;
    for (size_t i = 0; i < n; ++i) {
        if (i)
            r += ", ";
        r += ":";
        r += prefixo;
        r += std::to_string(i);
    }
    return r;
}

constexpr size_t kLotePessoas = 1000;
// The references of one product query as a table of one column, from a single bound JSON array of texts: one query
// however many references, and no statement text that grows with them.
constexpr int kLimiteParte0150 = 25000;
constexpr int kLimiteParte0200Anterior = 50000;
// The rows of a dataset whose products are read and held at once: the products of a whole block of items would
// otherwise sit in memory together.
constexpr int kLoteProdutos = 2000;

// ---- Queries ----

const std::string kSQLPessoas =
    "select P.CODIGOPESSOA, P.NOMEPESSOA, P.INSCRFEDERAL, P.SUFRAMA, P.LOGRADPESSOA, P.ENDERECOPESSOA, "
    "P.NUMENDERPESSOA, P.COMPLENDERPESSOA, P.BAIRROENDERPESSOA, P.CODIGOMUNIC, P.INSCRESTAD, P.SIGLAESTADO, "
    "U.CODIGOPAIS, P.TIPOINSCR, P.PRODUTRURAL, P.INSCRPROD, U.SIGLAESTADO ESTADOCADASTRADO "
    "from PESSOA P left join ESTADO U on U.SIGLAESTADO = P.SIGLAESTADO "
    "where P.CODIGOPESSOA in (" +
    Marcadores("pPessoa", kLotePessoas) + ") order by P.CODIGOPESSOA";

const char* const kSQLMunicDifal =
    "select PE.CODIGOPESSOA, LF.CHAVELCTOFISSAI as CHAVELCTOFIS, DF.SIGLAESTADODEST, DF.MUNICIPIODEST, LF.CDMODELO, "
    "cast('S' as varchar(1)) as TPMOVIMENTO from LCTOFISSAIDIFAL DF join LCTOFISSAI LF on DF.CODIGOEMPRESA = "
    "LF.CODIGOEMPRESA and DF.CODIGOESTAB = LF.CODIGOESTAB and DF.CHAVELCTOFISSAI = LF.CHAVELCTOFISSAI join PESSOA "
    "PE on LF.CODIGOPESSOA = PE.CODIGOPESSOA where DF.CODIGOEMPRESA = :pCodigoEmpresa and DF.CODIGOESTAB = "
    ":pCodigoEstab and DF.DATALCTOFIS between :pDataIni and :pDataFim "
    "union all "
    "select PE.CODIGOPESSOA, LF.CHAVELCTOFISENT as CHAVELCTOFIS, DF.SIGLAESTADODEST, DF.MUNICIPIODEST, LF.CDMODELO, "
    "cast('E' as varchar(1)) as TPMOVIMENTO from LCTOFISENTDIFAL DF join LCTOFISENT LF on DF.CODIGOEMPRESA = "
    "LF.CODIGOEMPRESA and DF.CODIGOESTAB = LF.CODIGOESTAB and DF.CHAVELCTOFISENT = LF.CHAVELCTOFISENT join PESSOA "
    "PE on LF.CODIGOPESSOA = PE.CODIGOPESSOA where DF.CODIGOEMPRESA = :pCodigoEmpresa and DF.CODIGOESTAB = "
    ":pCodigoEstab and DF.DATALCTOFIS between :pDataIni and :pDataFim "
    "order by 1, 2";

// Every change of the period, ranged by participant afterwards.
const char* const kSQL0175 = "SELECT CODIGOPESSOA, DATAALTER, NUMCAMPO, VLRANTERIOR FROM SPEDFIS0175 "
                             "WHERE DATAALTER >= :pDataInicial AND DATAALTER <= :pDataFinal "
                             "AND VLRANTERIOR IS NOT NULL ORDER BY CODIGOPESSOA, DATAALTER, NUMCAMPO";

const char* const kSQLUnidades =
    "select distinct cast(upper(P.UNIDADEMEDIDA) as varchar(10)) UNIDADEMEDIDA , cast(upper(U.NOMEUN) as "
    "varchar(100)) NOMEUN from PRODUTO P left join UNIDMEDIDANOME U on U.CODIGOUN = P.UNIDADEMEDIDA AND "
    "U.CODIGOEMPRESA = P.CODIGOEMPRESA where P.CODIGOEMPRESA = :pCODIGOEMPRESA and U.NOMEUN is not null "
    "union all "
    "select distinct cast(upper(S.CODIGOUN) as varchar(10)) UNIDADEMEDIDA , cast(upper(U.NOMEUN) as varchar(100)) "
    "NOMEUN from SPEDFIS0220 S left join UNIDMEDIDANOME U on U.CODIGOUN = S.CODIGOUN AND U.CODIGOEMPRESA = "
    "S.CODIGOEMPRESA where S.CODIGOEMPRESA = :pCODIGOEMPRESA and U.NOMEUN is not null order by 1";

// The units of the products of the period's documents that have an ICMS CFOP row (tax kind 1 or 3); a unit
// without a name is described by itself.
const char* const kSQLUnidadesPeriodo =
    "select distinct cast(upper(PR.UNIDADEMEDIDA) as varchar(10)) UNIDADEMEDIDA, "
    "cast(upper({IFNULL(U.NOMEUN, PR.UNIDADEMEDIDA)}) as varchar(100)) NOMEUN "
    "from LCTOFISSAI L join LCTOFISSAIPRODUTO LP on LP.CODIGOEMPRESA = L.CODIGOEMPRESA and LP.CODIGOESTAB = "
    "L.CODIGOESTAB and LP.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI join PRODUTO PR on PR.CODIGOEMPRESA = "
    "LP.CODIGOEMPRESA and PR.CODIGOPRODUTO = LP.CODIGOPRODUTO left join UNIDMEDIDANOME U on U.CODIGOEMPRESA = "
    "PR.CODIGOEMPRESA and U.CODIGOUN = PR.UNIDADEMEDIDA where L.CODIGOEMPRESA = :pCodigoEmpresa and "
    "L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and "
    "PR.UNIDADEMEDIDA is not null and exists (select 1 from LCTOFISSAICFOP C where C.CODIGOEMPRESA = "
    "L.CODIGOEMPRESA and C.CODIGOESTAB = L.CODIGOESTAB and C.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI and "
    "C.TIPOIMPOSTO in (1, 3)) "
    "union "
    "select distinct cast(upper(PR.UNIDADEMEDIDA) as varchar(10)) UNIDADEMEDIDA, "
    "cast(upper({IFNULL(U.NOMEUN, PR.UNIDADEMEDIDA)}) as varchar(100)) NOMEUN "
    "from LCTOFISENT L join LCTOFISENTPRODUTO LP on LP.CODIGOEMPRESA = L.CODIGOEMPRESA and LP.CODIGOESTAB = "
    "L.CODIGOESTAB and LP.CHAVELCTOFISENT = L.CHAVELCTOFISENT join PRODUTO PR on PR.CODIGOEMPRESA = "
    "LP.CODIGOEMPRESA and PR.CODIGOPRODUTO = LP.CODIGOPRODUTO left join UNIDMEDIDANOME U on U.CODIGOEMPRESA = "
    "PR.CODIGOEMPRESA and U.CODIGOUN = PR.UNIDADEMEDIDA where L.CODIGOEMPRESA = :pCodigoEmpresa and "
    "L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and "
    "PR.UNIDADEMEDIDA is not null and exists (select 1 from LCTOFISENTCFOP C where C.CODIGOEMPRESA = "
    "L.CODIGOEMPRESA and C.CODIGOESTAB = L.CODIGOESTAB and C.CHAVELCTOFISENT = L.CHAVELCTOFISENT and "
    "C.TIPOIMPOSTO in (1, 3)) "
    "order by 1";

// Product lookup: the per-establishment item type overrides the product's when the company keeps types per
// establishment; the rate is that of the establishment's state. The references are one parameter, a JSON array
// (the shell's {lista( escape).
// The reference is compared and ordered as "REFERENPRODUTO || ''", a text without the column's collation: equal
// references are byte-equal anyway, and so SQLite seeks and orders them by their bytes through the index
// PRODUTO_REFERENCIA_BYTES, with no collation call and no sort.
const char* const kSQLProdutosTipoEstab =
    "select P.CODIGOPRODUTO, P.REFERENPRODUTO, P.DESCRPRODUTO, P.CODBARRA, P.UNIDADEMEDIDA, CASE WHEN "
    "PT.INDICADORTIPO IS NOT NULL THEN PT.INDICADORTIPO ELSE P.INDICADORTIPO END INDICADORTIPO, P.CODIGONCM, "
    "P.EXIPI, P.CODGEN, C.NUMEROCEST, P.CODLST, PI.ALIQICMS, P.CODCOMB from PRODUTO P left join CEST C on "
    "P.CODIGOCEST = C.CODIGOCEST join ESTAB EST on P.CODIGOEMPRESA = EST.CODIGOEMPRESA left join PRODUTOTIPOITEM "
    "PT on P.CODIGOEMPRESA = PT.CODIGOEMPRESA and P.CODIGOPRODUTO = PT.CODIGOPRODUTO and EST.CODIGOESTAB = "
    "PT.CODIGOESTAB left join PRODUTOALIQICMS PI on P.CODIGOEMPRESA = PI.CODIGOEMPRESA and P.CODIGOPRODUTO = "
    "PI.CODIGOPRODUTO and EST.SIGLAESTADO = PI.SIGLAESTADO where P.CODIGOEMPRESA = :pCodigoEmpresa and "
    "EST.CODIGOESTAB = :pCodigoEstab and (P.REFERENPRODUTO || '') in {lista(:pReferencias)} order by (P.REFERENPRODUTO "
    "|| ''), "
    "P.CODIGOPRODUTO";
const char* const kSQLProdutos =
    "select P.CODIGOPRODUTO, P.REFERENPRODUTO, P.DESCRPRODUTO, P.CODBARRA, P.UNIDADEMEDIDA, P.INDICADORTIPO, "
    "P.CODIGONCM, P.EXIPI, P.CODGEN, C.NUMEROCEST, P.CODLST, PI.ALIQICMS, P.CODCOMB from PRODUTO P join ESTAB EST "
    "on P.CODIGOEMPRESA = EST.CODIGOEMPRESA left join CEST C on P.CODIGOCEST = C.CODIGOCEST left join "
    "PRODUTOALIQICMS PI on P.CODIGOEMPRESA = PI.CODIGOEMPRESA and P.CODIGOPRODUTO = PI.CODIGOPRODUTO and "
    "EST.SIGLAESTADO = PI.SIGLAESTADO where P.CODIGOEMPRESA = :pCodigoEmpresa and EST.CODIGOESTAB = :pCodigoEstab "
    "and (P.REFERENPRODUTO || '') in {lista(:pReferencias)} order by (P.REFERENPRODUTO || ''), P.CODIGOPRODUTO";

const char* const kSQL0205 =
    "select S.DATAINI , S.DATAALTER , S.VLRANTERIOR , S.NUMCAMPO , P.CODIGOPRODUTO from SPEDFIS0205 S join PRODUTO P "
    "on  S.CODIGOEMPRESA = P.CODIGOEMPRESA and S.CODIGOPRODUTO = P.CODIGOPRODUTO where S.CODIGOEMPRESA     = "
    ":pCODIGOEMPRESA and (S.DATAINI >= :pDataInicial or S.DATAINI is null) and (S.DATAALTER between :pDataInicial "
    "and :pDataFinal) and S.DATAALTER = (select MAX(SP.DATAALTER)  FROM SPEDFIS0205 SP  WHERE SP.CODIGOEMPRESA = "
    "S.CODIGOEMPRESA  AND SP.CODIGOPRODUTO = S.CODIGOPRODUTO  AND SP.NUMCAMPO = S.NUMCAMPO  AND (SP.DATAINI >= "
    ":pDataInicial or SP.DATAINI is null)  and (SP.DATAALTER between :pDataInicial and :pDataFinal)) order by "
    "P.CODIGOPRODUTO, S.NUMCAMPO";

const char* const kSQL0210 =
    "select D.CODIGOEMPRESA, D.CODIGOPRODUTO, D.CODIGOINSUMO, P.REFERENPRODUTO REFERENINSUMO, D.QUANTIDADE, D.PERDA "
    "from SPEDFIS0210 D join PRODUTO P on P.CODIGOEMPRESA = D.CODIGOEMPRESA and P.CODIGOPRODUTO = D.CODIGOINSUMO "
    "where D.CODIGOEMPRESA = :pCODIGOEMPRESA and D.CODIGOESTAB = :pCODIGOESTAB order by D.CODIGOPRODUTO, "
    "D.CODIGOINSUMO";

const char* const kSQL0220 =
    "select distinct cast({Concat(cast(SP.CODIGOPRODUTO as varchar(15)), UPPER(SP.CODIGOUN))} as varchar(25)) CODUN, "
    "SP.CODIGOPRODUTO, cast(upper(SP.CODIGOUN) as varchar(10)) CODIGOUN, SP.FATOR, SP.CODIGOBARRAS from SPEDFIS0220 "
    "SP join (select LSP.CODIGOEMPRESA, LSP.CODIGOPRODUTO, LSP.UNIDADEMEDIDA from LCTOFISSAIPRODUTO LSP where "
    "LSP.CODIGOEMPRESA = :pCODIGOEMPRESA and LSP.CODIGOESTAB = :pCODIGOESTAB and LSP.DATALCTOFIS between "
    ":pDataInicial and :pDatafinal union select LEP.CODIGOEMPRESA, LEP.CODIGOPRODUTO, LEP.UNIDADEMEDIDA from "
    "LCTOFISENTPRODUTO LEP where LEP.CODIGOEMPRESA = :pCODIGOEMPRESA and LEP.CODIGOESTAB = :pCODIGOESTAB and "
    "LEP.DATALCTOFIS between :pDataInicial and :pDatafinal) LCTOFISPRODUTO on LCTOFISPRODUTO.CODIGOEMPRESA = "
    "SP.CODIGOEMPRESA and LCTOFISPRODUTO.CODIGOPRODUTO = SP.CODIGOPRODUTO and LCTOFISPRODUTO.UNIDADEMEDIDA = "
    "SP.CODIGOUN where SP.CODIGOEMPRESA = :pCODIGOEMPRESA order by SP.CODIGOPRODUTO, CODIGOUN";

// Every composition of the company's items, ranged by the item's reference afterwards.
const char* const kSQL0221 =
    "select P.REFERENPRODUTO REFERENITEM, S.CODIGOPRODUTOATOMICO, S.QTDCONTIDA, (select PA.REFERENPRODUTO from "
    "PRODUTO PA where PA.CODIGOPRODUTO = S.CODIGOPRODUTOATOMICO and PA.CODIGOEMPRESA = :pCODIGOEMPRESA) AS "
    "REFERENPRODUTO from SPEDFIS0221 S join PRODUTO P on (P.CODIGOEMPRESA = S.CODIGOEMPRESA and P.CODIGOPRODUTO = "
    "S.CODIGOPRODUTO) where P.CODIGOEMPRESA = :pCODIGOEMPRESA order by P.REFERENPRODUTO, S.CODIGOPRODUTOATOMICO";

const char* const kSQL0200Anterior =
    "SELECT DISTINCT S.CODIGOEMPRESA, S.CODIGOPRODUTO, L.CODIGOPRODUTOATOMICO, L.QTDCONTIDA, P.REFERENPRODUTO AS "
    "COD_ITEM, PS.REFERENPRODUTO FROM LCTOFISSAIPRODUTO S JOIN PRODUTO P ON P.CODIGOEMPRESA = S.CODIGOEMPRESA AND "
    "P.CODIGOPRODUTO = S.CODIGOPRODUTO AND P.INDICADORTIPO = 0 LEFT JOIN SPEDFIS0221 L ON L.CODIGOEMPRESA = "
    "S.CODIGOEMPRESA AND L.CODIGOPRODUTO = P.CODIGOPRODUTO LEFT JOIN PRODUTO PS ON PS.CODIGOEMPRESA = "
    "S.CODIGOEMPRESA AND PS.CODIGOPRODUTO = L.CODIGOPRODUTOATOMICO WHERE S.CODIGOEMPRESA = :PCODIGOEMPRESA AND "
    "S.CODIGOESTAB = :PCODIGOESTAB AND S.DATALCTOFIS BETWEEN :pInicioAnoAnterior AND :pFimAnoAnterior "
    "ORDER BY 5, 6";

const char* const kSQL0300 =
    "select distinct L.CHAVELCTOBEM ,L.CHAVELCTOBEMPRINC ,L.DESCRBEM ,L.CONTACTB ,L.REGRACALCULO ,L.UTILIZACAOBEM "
    ",L.DESCRISAOFUNCAOBEM ,L.VIDAUTIL ,L.CODIGOBEM ,L.CODIGOPATRIMONIOOBJCTB  ,L.IDENTIFICACAOMERCADORIA from "
    "LCTOBEM L left join LCTOBEMCREDITO BC on BC.CODIGOEMPRESA = :pCodigoEmpresa and BC.CODIGOESTAB = :pCodigoEstab "
    "and BC.CHAVELCTOBEM = L.CHAVELCTOBEM and BC.DATAAPURACAO between :pDataInicial and :pDataFinal where "
    "L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and (L.DATAVENDA is null or L.DATAVENDA >= "
    ":pDataInicial) and L.DATALCTOFIS <= :pDataFinal and L.VALORCREDITOICMS <> 0 and BC.VALORTOTALVENDAS <> 0 and "
    "L.DATALIMITECALCULO >= :pDataInicial  union select L.CHAVELCTOBEM ,L.CHAVELCTOBEMPRINC ,L.DESCRBEM ,L.CONTACTB "
    ",L.REGRACALCULO ,L.UTILIZACAOBEM ,L.DESCRISAOFUNCAOBEM ,L.VIDAUTIL ,L.CODIGOBEM ,L.CODIGOPATRIMONIOOBJCTB "
    ",L.IDENTIFICACAOMERCADORIA from LCTOBEM L join (select distinct LC.CHAVELCTOBEMPRINC from LCTOBEM LC join "
    "LCTOBEMCREDITO LBC on LBC.CODIGOEMPRESA = :pCodigoEmpresa and LBC.CODIGOESTAB = :pCodigoEstab and "
    "LBC.CHAVELCTOBEM = LC.CHAVELCTOBEM and LBC.DATAAPURACAO between :pDataInicial and :pDataFinal where "
    "LC.CODIGOEMPRESA = :pCodigoEmpresa and LC.CODIGOESTAB = :pCodigoEstab and (LC.DATAVENDA is null or "
    "LC.DATAVENDA >= :pDataInicial) and LC.DATALCTOFIS <= :pDataFinal and LC.VALORCREDITOICMS <> 0 and "
    "LBC.VALORTOTALVENDAS <> 0 and LC.DATALIMITECALCULO >= :pDataInicial and LC.CHAVELCTOBEMPRINC is not null) BP on "
    "BP.CHAVELCTOBEMPRINC = L.CHAVELCTOBEM where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab "
    "and (L.DATAVENDA is null or L.DATAVENDA >= :pDataInicial) and L.DATALCTOFIS <= :pDataFinal and "
    "L.VALORCREDITOICMS = 0 and L.DATALIMITECALCULO >= :pDataInicial order by 1";

const char* const kSQL0300Chave =
    "SELECT L.CHAVELCTOBEM, L.CHAVELCTOBEMPRINC, L.DESCRBEM, L.CONTACTB, L.REGRACALCULO, L.DESCRISAOFUNCAOBEM, "
    "L.VIDAUTIL, L.CODIGOBEM, L.CODIGOPATRIMONIOOBJCTB, L.UTILIZACAOBEM FROM LCTOBEM L WHERE L.CODIGOEMPRESA = "
    ":PCODIGOEMPRESA AND L.CODIGOESTAB = :PCODIGOESTAB AND L.CHAVELCTOBEM = :PCHAVELCTOBEM ";

const char* const kSQLCentroCusto =
    "SELECT CAST('1' AS VARCHAR(1)) ORIGEM, L.CODIGOBEM, CC.CODIGOCENTROCUSTO, CC.DESCRCENTROCUSTO FROM LCTOBEM L "
    "JOIN PATBEM B ON L.CODIGOBEM = B.CODIGOBEM JOIN PATBEMCONTACONTABIL PC ON L.CODIGOBEM = PC.CODIGOBEM AND "
    "PC.DATAINICIAL <= :PDATAFINAL JOIN CENTROCUSTO CC ON CC.CODIGOEMPRESA = PC.CODIGOEMPRESA AND "
    "CC.CODIGOCENTROCUSTO = PC.CODIGOCENTROCUSTO WHERE L.CODIGOEMPRESA = :PCODIGOEMPRESA AND L.CODIGOESTAB = "
    ":PCODIGOESTAB AND (L.DATAVENDA IS NULL OR L.DATAVENDA >= :PDATAINICIAL) AND L.DATALCTOFIS <= :PDATAFINAL AND "
    "(PC.DATAINICIAL = (SELECT MAX(P2.DATAINICIAL) FROM PATBEMCONTACONTABIL P2 WHERE P2.CODIGOBEM = L.CODIGOBEM AND "
    "P2.DATAINICIAL <= :PDATAFINAL)) UNION ALL SELECT CAST('2' AS VARCHAR(1)) ORIGEM, L.CODIGOPATRIMONIOOBJCTB, "
    "CC.CODIGOCENTROCUSTO, CC.DESCRCENTROCUSTO FROM LCTOBEM L JOIN PATRIMONIOOBJCCUSTO PCC ON L.CODIGOEMPRESA = "
    "PCC.CODIGOEMPRESA AND L.CODIGOPATRIMONIOOBJCTB = PCC.CODIGOPATRIMONIOOBJCTB AND PCC.DATALCTOPAT <= :PDATAFINAL "
    "JOIN CENTROCUSTO CC ON CC.CODIGOEMPRESA = PCC.CODIGOEMPRESA AND CC.CODIGOCENTROCUSTO = PCC.CODIGOCENTROCUSTO "
    "WHERE L.CODIGOEMPRESA = :PCODIGOEMPRESA AND L.CODIGOESTAB = :PCODIGOESTAB AND (L.DATAVENDA IS NULL OR "
    "L.DATAVENDA >= :PDATAINICIAL) AND L.DATALCTOFIS <= :PDATAFINAL AND (PCC.DATALCTOPAT = (SELECT "
    "MAX(PCC2.DATALCTOPAT) FROM PATRIMONIOOBJCCUSTO PCC2 WHERE PCC2.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
    "PCC2.CODIGOPATRIMONIOOBJCTB = L.CODIGOPATRIMONIOOBJCTB AND PCC2.DATALCTOPAT <= :PDATAFINAL)) ORDER BY 1, 2 ";

const char* const kSQLConta = "select TIPOCONTA , CLASSIFCONTA , DESCRCONTA , DATAHORACADAST from PLANOESPEC where "
                              "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaContabil";

const char* const kSQLCFOP = "select CODIGOCFOP , DESCRCFOP from CFOP where CODIGOEMPRESA = :pCodigoEmpresa and "
                             "CODIGOESTAB = :pCodigoEstab order by CODIGOCFOP";

// With automatic numbering: the stored codes of the entries' referred documents without a complement text. The
// information table is per company, so the join keeps to the run's company.
const char* const kSQL0450Auto =
    "select O.CODIGOINFCOMPL, O.DESCRINFCOMPL from SPEDFIS0450 O join LCTOFISENTSPEDC113 LC on LC.CODIGOINFCOMPL = "
    "O.CODIGOINFCOMPL and LC.CODIGOEMPRESA = O.CODIGOEMPRESA where LC.CODIGOEMPRESA = :pCodigoEmpresa and "
    "LC.CODIGOESTAB = :pCodigoEstab and LC.DATALCTOFIS between :pDataInicial and :pDataFinal and "
    "(LC.COMPLINFCOMPL is null or trim(LC.COMPLINFCOMPL) = '') group by O.CODIGOINFCOMPL, O.DESCRINFCOMPL "
    "order by O.CODIGOINFCOMPL";
const char* const kSQL0450 =
    "select O.CODIGOINFCOMPL, O.DESCRINFCOMPL from SPEDFIS0450 O where O.CODIGOEMPRESA = :pCODIGOEMPRESA and (exists "
    "(select 1 from LCTOFISSAI S where S.CODIGOEMPRESA=:pCODIGOEMPRESA and S.CODIGOESTAB=:pCODIGOESTAB and "
    "S.DATALCTOFIS between :pDataInicial and :pDatafinal) or exists (select 1 from LCTOFISENT E where "
    "E.CODIGOEMPRESA=:pCODIGOEMPRESA and E.CODIGOESTAB=:pCODIGOESTAB and E.DATALCTOFIS between :pDataInicial and "
    ":pDatafinal)) order by O.CODIGOINFCOMPL";

const char* const kSQL0460 =
    "select H.CODIGOOBS, H.DESCROBS from SPEDFIS0460 H where H.CODIGOEMPRESA = :pCODIGOEMPRESA and(exists (select 1 "
    "from LCTOFISSAICOMPL S where H.CODIGOOBS = S.CODIGOOBS and S.CODIGOEMPRESA=:pCODIGOEMPRESA and "
    "S.CODIGOESTAB=:pCODIGOESTAB and S.DATALCTOFIS between :pDataInicial and :pDatafinal) or exists (select 1 from "
    "LCTOFISENTCOMPL E where H.CODIGOOBS = E.CODIGOOBS and E.CODIGOEMPRESA=:pCODIGOEMPRESA and "
    "E.CODIGOESTAB=:pCODIGOESTAB and E.DATALCTOFIS between :pDataInicial and :pDatafinal) or exists (select 1 from "
    "LCTOFISENTSUBTRIBUT E where H.CODIGOOBS = E.CODIGOOBS and E.CODIGOEMPRESA=:pCODIGOEMPRESA and "
    "E.CODIGOESTAB=:pCODIGOESTAB and E.DATALCTOFIS between :pDataInicial and :pDatafinal) or exists (select 1 from "
    "LCTOFISSAISUBTRIBUT E where H.CODIGOOBS = E.CODIGOOBS and E.CODIGOEMPRESA=:pCODIGOEMPRESA and "
    "E.CODIGOESTAB=:pCODIGOESTAB and E.DATALCTOFIS between :pDataInicial and :pDatafinal)) order by H.CODIGOOBS";

const char* const kSQL0460Anexo =
    "SELECT L.CODIGOOBS ,      S.DESCROBS FROM LCTOFISENTANEXORS L JOIN SPEDFIS0460 S ON   S.CODIGOEMPRESA = "
    "L.CODIGOEMPRESA AND   S.CODIGOOBS = L.CODIGOOBS WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.CODIGOESTAB = "
    ":pCodigoEstab AND L.DATALCTOFIS BETWEEN :pDataIni AND :pDataFim AND L.CODIGOANEXO = 1 AND L.TIPOANEXO = 14 "
    "ORDER BY L.CODIGOOBS";

// The module's registers, in file order.
const ks::TRegistroModulo kRegistrosModulo[] = {
    {"Cds0000", k0000},
    {"Cds0001", k0001},
    {"Cds0002", k0002},
    {"Cds0005", k0005},
    {"Cds0015", k0015},
    {"Cds0100", k0100},
    {"Cds0150", k0150, "COD_PART"},
    {"Cds0175", k0175, "COD_PART;DT_ALT;NR_CAMPO"},
    {"Cds0190", k0190, "UNID"},
    {"Cds0200", k0200, "COD_ITEM"},
    {"Cds0205", k0205, "COD_ITEM;DT_INI"},
    {"Cds0206", k0206, "COD_ITEM"},
    {"Cds0210", k0210, "COD_ITEM"},
    {"Cds0220", k0220, "COD_ITEM"},
    {"Cds0221", k0221, "COD_ITEM"},
    {"Cds0200Anterior", k0200, "COD_ITEM"},
    {"Cds0221Anterior", k0221, "COD_ITEM"},
    {"Cds0300", k0300, "COD_IND_BEM"},
    {"Cds0305", k0305, "COD_IND_BEM"},
    {"Cds0400", k0400, "COD_NAT"},
    {"Cds0450", k0450, "COD_INF"},
    {"Cds0460", k0460, "COD_OBS"},
    {"Cds0500", k0500, "COD_CTA"},
    {"Cds0600", k0600, "COD_CCUS"},
    {"Cds0990", k0990},
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------

std::string FormataCOD_LST(const Variant& codigo) {
    if (codigo.IsNull())
        return {};
    ks::Decimal d;
    try {
        d = codigo.AsDecimal();
    } catch (const ks::EConvertError&) {
        return {};
    }
    d = d.Rescale(2);
    if (d.Mantissa() <= 0)
        return {};
    const int64_t centesimos = static_cast<int64_t>(d.Mantissa());
    const int64_t inteiro = centesimos / 100, fracao = centesimos % 100;
    if (inteiro >= 100)
        return {};
    return ks::PreencherEsquerda(std::to_string(inteiro), 2, '0') + "." +
           ks::PreencherEsquerda(std::to_string(fracao), 2, '0');
}

TkDoxDPGerarSPEDFisV1b0::TkDoxDPGerarSPEDFisV1b0(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1b0::~TkDoxDPGerarSPEDFisV1b0() {
    // A module made without the manager is never released by it: its part files go with the object.
    LiberarPartes();
}

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1b0::TabelaRegistros() const {
    return kRegistrosModulo;
}

void TkDoxDPGerarSPEDFisV1b0::DeclararParametrosBloco(ks::TnpqPowerParam& p) {
    p.Add(ParamTipoDeclaracao());
    p.Add(ParamIndPerfil());
    p.Add(ParamCodigoContador());
    p.Add({.alias = "pGerarReg0300",
           .caption = "Gerar Registros de Bens",
           .dicionario = std::string(ks::DICSIMNAO),
           .padrao = "0"});
    p.Add({.alias = "pGerarReg0210", .dicionario = std::string(ks::DICSIMNAO), .padrao = "0", .oculto = true});
    p.Add({.alias = "pGerarReg0221", .dicionario = std::string(ks::DICSIMNAO), .padrao = "0"});
}

void TkDoxDPGerarSPEDFisV1b0::AoCriar() {
    cds0000_ = Registro("Cds0000");
    cds0001_ = Registro("Cds0001");
    cds0002_ = Registro("Cds0002");
    cds0005_ = Registro("Cds0005");
    cds0015_ = Registro("Cds0015");
    cds0100_ = Registro("Cds0100");
    cds0150_ = Registro("Cds0150");
    cds0175_ = Registro("Cds0175");
    cds0190_ = Registro("Cds0190");
    cds0200_ = Registro("Cds0200");
    cds0205_ = Registro("Cds0205");
    cds0206_ = Registro("Cds0206");
    cds0210_ = Registro("Cds0210");
    cds0220_ = Registro("Cds0220");
    cds0221_ = Registro("Cds0221");
    cds0200Anterior_ = Registro("Cds0200Anterior");
    cds0221Anterior_ = Registro("Cds0221Anterior");
    cds0300_ = Registro("Cds0300");
    cds0305_ = Registro("Cds0305");
    cds0400_ = Registro("Cds0400");
    cds0450_ = Registro("Cds0450");
    cds0460_ = Registro("Cds0460");
    cds0500_ = Registro("Cds0500");
    cds0600_ = Registro("Cds0600");
    cds0990_ = Registro("Cds0990");
}

void TkDoxDPGerarSPEDFisV1b0::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kClasse);
}

void TkDoxDPGerarSPEDFisV1b0::AoLiberar() {
    LiberarPartes();
}

void TkDoxDPGerarSPEDFisV1b0::LiberarPartes() noexcept {
    for (auto* ds : {cds0150_.get(), cds0175_.get(), cds0200Anterior_.get(), cds0221Anterior_.get()}) {
        if (!ds)
            continue;
        try {
            ds->LimparPartes(true);
        } catch (...) {
        }
    }
    if (!pastaPartes_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(pastaPartes_, ec);
        pastaPartes_.clear();
    }
    curSPEDFIS0175_.reset();
    FCdsMunicDifal_.reset();
    cur0205_.reset();
    cur0210_.reset();
    cur0220_.reset();
    cur0221_.reset();
    curUnidades_.reset();
    curUnidadesPeriodo_.reset();
    curCFOP_.reset();
    curCentroCusto_.reset();
    curDados0300_.reset();
}

// ---- Switches ----

int64_t TkDoxDPGerarSPEDFisV1b0::ParamSimNao(const char* alias) const {
    return ks::StrToIntDef(ks::Trim(Param(alias)), 1);
}

TDateTime TkDoxDPGerarSPEDFisV1b0::ParamData(const char* alias) const {
    return PowerParam().Param(alias).AsDate();
}

bool TkDoxDPGerarSPEDFisV1b0::Gera0002() {
    if (GetDataInicial().DateOf() <= Dia(31, 12, 2019))
        return false;
    if (!controleSPEDFis_)
        controleSPEDFis_ = std::make_unique<ks::ControleSPEDFis>(GetSession().Conexao());
    controleSPEDFis_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleSPEDFis_->SetCodigoEstab(GetCodigoEstab());
    controleSPEDFis_->CarregarDados(false);
    return controleSPEDFis_->GetIndAtividade() == "0" && !controleSPEDFis_->GetClassificacaoIndustrial().empty();
}

bool TkDoxDPGerarSPEDFisV1b0::Gera0300() const {
    return GetDataInicial().DateOf() > Dia(31, 12, 2010) && ParamSimNao("pGerarReg0300") == 1;
}

bool TkDoxDPGerarSPEDFisV1b0::Gera0210() const {
    return ParamSimNao("pGerarReg0210") == 1 && GetDataInicial().DateOf() <= Dia(31, 12, 2021);
}

bool TkDoxDPGerarSPEDFisV1b0::Gera0221() const {
    return ParamSimNao("pGerarReg0221") == 1 && GetDataInicial().DateOf() >= Dia(1, 1, 2024);
}

bool TkDoxDPGerarSPEDFisV1b0::Gera0221Anterior() const {
    return ParamSimNao("pGerarReg0221") == 1 && GetDataInicial().DateOf() == Dia(1, 1, 2024);
}

// ---- Messages ----

void TkDoxDPGerarSPEDFisV1b0::RegistrarErroLocal(const std::string& texto) {
    MsgTree(FMsgItemEmpresa_, texto, ks::kMsgErro);
}

void TkDoxDPGerarSPEDFisV1b0::Avisar(const std::string& texto, int tipo) {
    MsgTree(FItem_, texto, tipo);
}

// ---- Layout ----

void TkDoxDPGerarSPEDFisV1b0::ConfigurarRegistrosVersao() {
    TkDoxDPGerarSPEDFisBase::ConfigurarRegistrosVersao();
    cds0200_->FieldByName("CEST").SetTag(GetVersaoSPED() <= 10 ? kTagNaoGravar : kTagGravar);
    cds0220_->FieldByName("COD_BARRA").SetTag(GetDataInicial().DateOf() < Dia(1, 1, 2022) ? kTagNaoGravar : kTagGravar);
    // A new run starts with zero rates written; the first zero rate switches the field to "empty when zero".
    cds0200_->FieldByName("ALIQ_ICMS").SetTag(kTagGravar);
    cds0200Anterior_->FieldByName("ALIQ_ICMS").SetTag(kTagGravar);
}

// ---- 0000 ----

void TkDoxDPGerarSPEDFisV1b0::PopularCds0000() {
    auto& conn = GetSession().Conexao();
    if (!controleSPEDFis_)
        controleSPEDFis_ = std::make_unique<ks::ControleSPEDFis>(conn);
    controleSPEDFis_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleSPEDFis_->SetCodigoEstab(GetCodigoEstab());
    FDataFinal_ = ParamData("pDataFinal");
    FDataInicial_ = ParamData("pDataInicial");
    if (controleSPEDFis_->CarregarDados(false) && !controleSPEDFis_->GetDataInicial().IsEmpty())
        FDataInicial_ = controleSPEDFis_->GetDataInicial();

    auto estab = ExecutarSQL("select NOMEESTAB, SIGLAESTADO, CODIGOMUNIC, INSCRFEDERAL, SUFRAMA, INSCRESTAD, "
                             "INSCRMUNIC, TIPOINSCR from ESTAB where CODIGOEMPRESA = :pCodigoEmpresa and "
                             "CODIGOESTAB = :pCodigoEstab",
                             RetornaParansEmpresaEstab());
    if (estab->IsEmpty())
        throw ks::Exception("Erro ao gerar dados da Filial no Bloco 0 - Registro 0000!");
    const Variant ieHistorico =
        ks::PegarValorCampo(conn, "ESTABHISTORICO", "INSCRESTAD",
                            "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND DATAHISTORICO <= "
                            ":pDataFinal ORDER BY DATAHISTORICO DESC",
                            {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()), Variant(GetDataFinal().DateOf())});
    const int64_t socioResp = ks::PegarValorCampo(conn, "CFGEMPRESAGEM", "SOCIORESPCNPJ",
                                                  "CODIGOEMPRESA = :pCodigoEmpresa", {Variant(GetCodigoEmpresa())})
                                  .AsIntegerDef(0);

    const std::string ufEstab = ks::Trim(Txt(*estab, "SIGLAESTADO"));
    curDadosSocio_.reset();
    if (estab->FieldByName("TIPOINSCR").AsInteger() == 3 && ks::SameText(ufEstab, "MT") && socioResp != 0) {
        Variant socio = ks::PegarValorCampo(conn, "SOCIO",
                                            "NOMESOCIO;INSCRFEDERAL;SIGLAESTADO;CODIGOMUNIC;CEPENDERSOCIO;"
                                            "ENDERECOSOCIO;NUMENDERSOCIO;COMPLENDERSOCIO;BAIRROENDERSOCIO;DDDFONE;"
                                            "NUMEROFONE;DDDFAX;NUMEROFAX;EMAIL",
                                            "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOSOCIO = :pCodigoSocio",
                                            {Variant(GetCodigoEmpresa()), Variant(socioResp)});
        // A partner code that names no partner leaves the establishment as the entity of the file.
        if (!socio.IsNull())
            curDadosSocio_ = socio.AsArray();
    }

    auto& ds = *cds0000_;
    if (!ds.Active())
        AbrirCds(ds);
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0000");
    Set(ds, "COD_VER", ks::PreencherEsquerda(std::to_string(GetVersaoSPED()), 3, '0'));
    Set(ds, "COD_FIN", PowerParam().Param("pTipoDeclaracao").AsInteger());
    Set(ds, "DT_INI", ParamData("pDataInicial"));
    Set(ds, "DT_FIN", ParamData("pDataFinal"));
    Set(ds, "IND_PERFIL", GetPerfil().empty() ? Param("pIndPerfil") : GetPerfil());
    const std::string ieHist = ks::Trim(ieHistorico.AsString());
    Set(ds, "IE", RetornoCNPJCPF(ieHist.empty() ? estab->FieldByName("INSCRESTAD").Value() : Variant(ieHist), 3));

    std::string uf;
    Variant municipio;
    if (curDadosSocio_) {
        const auto& s = *curDadosSocio_;
        Set(ds, "NOME", s[0]);
        Set(ds, "CNPJ", RetornoCNPJCPF(s[1], 1));
        Set(ds, "CPF", RetornoCNPJCPF(s[1], 2));
        uf = ks::Trim(s[2].AsString());
        municipio = s[3];
        // IM and SUFRAMA are the establishment's: the partner reports neither.
    } else {
        Set(ds, "NOME", estab->FieldByName("NOMEESTAB").Value());
        Set(ds, "CNPJ", RetornoCNPJCPF(estab->FieldByName("INSCRFEDERAL").Value(), 1));
        Set(ds, "CPF", RetornoCNPJCPF(estab->FieldByName("INSCRFEDERAL").Value(), 2));
        uf = ufEstab;
        municipio = estab->FieldByName("CODIGOMUNIC").Value();
        Set(ds, "IM", RetornoCNPJCPF(estab->FieldByName("INSCRMUNIC").Value(), 3));
        Set(ds, "SUFRAMA", RetornoCNPJCPF(estab->FieldByName("SUFRAMA").Value(), 3));
    }
    Set(ds, "UF", uf);
    const std::string codMun = RetornaCodigoMunicipio(uf, Variant(municipio.AsIntegerDef(0)), "");
    if (codMun.empty())
        ds.FieldByName("COD_MUN").Clear();
    else
        Set(ds, "COD_MUN", ks::StrToIntDef(codMun, 0));

    const std::string indAtiv =
        ks::Trim(ks::PegarValorCampo(conn, "CFGSPEDFIS", "INDATIVIDADE",
                                     "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab",
                                     RetornaParansEmpresaEstab())
                     .AsString());
    Set(ds, "IND_ATIV", indAtiv.empty() ? std::string("1") : indAtiv);
    ds.Post();

    SetMunicPadrao(ds.FieldByName("COD_MUN").AsString());
    SetUF(ds.FieldByName("UF").AsString());
}

// ---- Executar ----

void TkDoxDPGerarSPEDFisV1b0::ExecutarModulo() {
    auto& conn = GetSession().Conexao();
    FCasheAliquotaICMSProduto_.clear();
    CarregarCFOP();

    if (!controleSPEDFis_)
        controleSPEDFis_ = std::make_unique<ks::ControleSPEDFis>(conn);
    controleSPEDFis_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleSPEDFis_->SetCodigoEstab(GetCodigoEstab());
    if (!controleEstab_)
        controleEstab_ = std::make_unique<ks::ControleEstab>(conn);
    controleEstab_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleEstab_->SetCodigoEstab(GetCodigoEstab());
    FDataFinal_ = ParamData("pDataFinal");
    FDataInicial_ = ParamData("pDataInicial");
    if (controleSPEDFis_->CarregarDados(false) && !controleSPEDFis_->GetDataInicial().IsEmpty())
        FDataInicial_ = controleSPEDFis_->GetDataInicial();

    // From 2012 on the phones of 0005 and 0100 may hold eleven characters (area code and a nine-digit number).
    const bool fones11 = GetDataInicial().DateOf() > Dia(31, 12, 2011);
    auto alargar = [&](const char* nome, std::span<const TCampoRegistro> tabela) {
        std::vector<TCampoRegistro> campos(tabela.begin(), tabela.end());
        for (auto& c : campos)
            if (std::string_view(c.nome) == "FONE" || std::string_view(c.nome) == "FAX")
                c.tamanho = fones11 ? 11 : 10;
        DeclararRegistro(nome, campos);
    };
    alargar("Cds0005", k0005);
    alargar("Cds0100", k0100);

    for (auto* ds : {cds0001_.get(), cds0002_.get(), cds0005_.get(), cds0015_.get(),         cds0100_.get(),
                     cds0175_.get(), cds0190_.get(), cds0205_.get(), cds0206_.get(),         cds0220_.get(),
                     cds0221_.get(), cds0300_.get(), cds0305_.get(), cds0450_.get(),         cds0460_.get(),
                     cds0500_.get(), cds0600_.get(), cds0990_.get(), cds0200Anterior_.get(), cds0221Anterior_.get()})
        AbrirCds(*ds);

    PopularCds0001();
    if (Gera0002())
        PopularCds0002();
    PopularCds0005();
    PopularCds0015();
    PopularCds0100();
    if (Gera0300())
        PopularCds0300();
    PopularCds0450();
    PopularCds0460();
    PopularCds0990();
}

// ---- Identification registers ----

void TkDoxDPGerarSPEDFisV1b0::PopularCds0001() {
    auto& ds = *cds0001_;
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0001");
    Set(ds, "IND_MOV", 0);
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0002() {
    auto& ds = *cds0002_;
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0002");
    Set(ds, "CLAS_ESTAB_IND", controleSPEDFis_ ? controleSPEDFis_->GetClassificacaoIndustrial() : std::string());
    ds.Post();
}

namespace {
// Area code followed by exactly eight characters of number (cleaned, padded or cut), trimmed at the end.
std::string Fone0005(const Variant& ddd, const Variant& numero) {
    return ks::Trim(ks::Trim(ddd.AsString()) +
                    TkDoxDPGerarSPEDFisBase::LimpaTexto(ks::Trim(numero.AsString()), 8, " ", "R"));
}

// Area code and number as they are, each left out when it is empty or "0".
std::string Fone0100(const Variant& ddd, const Variant& numero) {
    auto parte = [](const Variant& v) {
        std::string t = v.AsString();
        return (t.empty() || t == "0") ? std::string() : t;
    };
    return parte(ddd) + parte(numero);
}
} // namespace

void TkDoxDPGerarSPEDFisV1b0::PopularCds0005() {
    auto& ds = *cds0005_;
    ks::TAoSair liberar([this] { curDadosSocio_.reset(); });

    if (curDadosSocio_) {
        const auto& s = *curDadosSocio_;
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0005");
        Set(ds, "FANTASIA", s[0]);
        Set(ds, "CEP", LimpaTexto(s[4].AsString(), 0, "0", "L"));
        Set(ds, "END", ks::Trim(s[5].AsString()));
        Set(ds, "NUM", s[6]);
        Set(ds, "COMPL", s[7]);
        Set(ds, "BAIRRO", s[8]);
        Set(ds, "FONE", Fone0005(s[9], s[10]));
        Set(ds, "FAX", Fone0005(s[11], s[12]));
        Set(ds, "EMAIL", s[13]);
        ds.Post();
        return;
    }
    auto e =
        ExecutarSQL("select E.NOMEFANTASIA, E.CEPENDERESTAB, TL.DESCRTIPOLOGRAD, E.ENDERECOESTAB, E.NUMENDERESTAB, "
                    "E.COMPLENDERESTAB, E.BAIRROENDERESTAB, E.DDDFONE, E.NUMEROFONE, E.DDDFAX, E.NUMEROFAX, "
                    "E.EMAIL from ESTAB E join TIPOLOGRADOURO TL on TL.CODIGOTIPOLOGRAD = E.CODIGOTIPOLOGRAD "
                    "where E.CODIGOEMPRESA = :pCodigoEmpresa and E.CODIGOESTAB = :pCodigoEstab",
                    RetornaParansEmpresaEstab());
    if (e->IsEmpty())
        throw ks::Exception("Erro ao gerar dados da Filial no Bloco 0 - Registro 0005!");
    auto v = [&](const char* c) { return e->FieldByName(c).Value(); };
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0005");
    Set(ds, "FANTASIA", v("NOMEFANTASIA"));
    Set(ds, "CEP", LimpaTexto(Txt(*e, "CEPENDERESTAB"), 0, "0", "L"));
    Set(ds, "END", ks::Trim(Txt(*e, "DESCRTIPOLOGRAD")) + " " + ks::Trim(Txt(*e, "ENDERECOESTAB")));
    Set(ds, "NUM", v("NUMENDERESTAB"));
    Set(ds, "COMPL", v("COMPLENDERESTAB"));
    Set(ds, "BAIRRO", v("BAIRROENDERESTAB"));
    Set(ds, "FONE", Fone0005(v("DDDFONE"), v("NUMEROFONE")));
    Set(ds, "FAX", Fone0005(v("DDDFAX"), v("NUMEROFAX")));
    Set(ds, "EMAIL", v("EMAIL"));
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0015() {
    auto q = ExecutarSQL("select SIGLAESTADO, INSCRESTAD from SUBTRIBUTINSCRESTAD where CodigoEmpresa= :pCodigoEmpresa "
                         "and CodigoEstab=:pCodigoEstab order by SIGLAESTADO",
                         RetornaParansEmpresaEstab());
    auto& ds = *cds0015_;
    for (q->First(); !q->Eof(); q->Next()) {
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0015");
        Set(ds, "UF_ST", q->FieldByName("SIGLAESTADO").Value());
        Set(ds, "IE_ST", LimpaTexto(Txt(*q, "INSCRESTAD"), 0, "0", "L"));
        ds.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0100() {
    auto c = ExecutarSQL("select C.NOMECONT, C.INSCRFEDERAL, C.NUMEROREG, C.CEPENDERCONT, TL.DESCRTIPOLOGRAD "
                         "LOGRADCONT, C.ENDERECOCONT, C.NUMENDERCONT, C.COMPLENDERCONT, C.BAIRROENDERCONT, C.DDDFONE, "
                         "C.NUMEROFONE, C.DDDFAX, C.NUMEROFAX, C.EMAIL, C.CODIGOMUNIC, C.SIGLAESTADO from CONTADOR C "
                         "LEFT join TIPOLOGRADOURO TL on TL.CODIGOTIPOLOGRAD = C.CODIGOTIPOLOGRAD where C.CODIGOCONT = "
                         "(select F.CONTADORRESPFISCAL from CFGESTABFIS F where F.CODIGOEMPRESA = :pCodigoEmpresa and "
                         "F.CODIGOESTAB = :pCodigoEstab)",
                         RetornaParansEmpresaEstab());
    if (c->IsEmpty())
        throw ks::Exception("Erro ao gerar dados da Filial no Bloco 0 - Registro 0100!");
    auto v = [&](const char* n) { return c->FieldByName(n).Value(); };
    auto& ds = *cds0100_;
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0100");
    Set(ds, "NOME", v("NOMECONT"));
    Set(ds, "CPF", RetornoCNPJCPF(v("INSCRFEDERAL"), 2));
    Set(ds, "CRC", v("NUMEROREG"));
    Set(ds, "CEP", LimpaTexto(Txt(*c, "CEPENDERCONT"), 0, "0", "L"));
    Set(ds, "END", ks::Trim(Txt(*c, "LOGRADCONT")) + " " + ks::Trim(Txt(*c, "ENDERECOCONT")));
    Set(ds, "NUM", v("NUMENDERCONT"));
    Set(ds, "COMPL", v("COMPLENDERCONT"));
    Set(ds, "BAIRRO", v("BAIRROENDERCONT"));
    Set(ds, "FONE", Fone0100(v("DDDFONE"), v("NUMEROFONE")));
    Set(ds, "FAX", Fone0100(v("DDDFAX"), v("NUMEROFAX")));
    Set(ds, "EMAIL", v("EMAIL"));
    // The establishment's municipality stands in for the accountant's when that one is missing or unknown.
    const std::string mun = RetornaCodigoMunicipio(Txt(*c, "SIGLAESTADO"), v("CODIGOMUNIC"), GetMunicPadrao());
    if (auto n = InteiroDoTexto(mun))
        Set(ds, "COD_MUN", *n);
    else
        ds.FieldByName("COD_MUN").Clear();
    // The accounting firm chosen in the panel; none: no CNPJ.
    const int64_t firma = PowerParam().Param("pCodigoContador").AsInteger();
    const Variant cnpj = ks::PegarValorCampo(GetSession().Conexao(), "CONTADOR", "INSCRFEDERAL",
                                             "CODIGOCONT = :pCodigoCont", {Variant(firma)});
    Set(ds, "CNPJ", RetornoCNPJCPF(cnpj, 1));
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0990() {
    int qtd = 1;
    for (auto* ds : {cds0000_.get(), cds0001_.get(), cds0002_.get(), cds0005_.get(), cds0015_.get(), cds0100_.get(),
                     cds0190_.get(), cds0200_.get(), cds0205_.get(), cds0206_.get(), cds0220_.get(), cds0221_.get(),
                     cds0300_.get(), cds0305_.get(), cds0500_.get(), cds0600_.get(), cds0400_.get(), cds0450_.get(),
                     cds0460_.get()})
        qtd += SomaRegistro(ds);
    qtd += FQtdArq0150Soma_ + FQtdArq0175Soma_ + FQtd0200Anterior_ + FQtd0221Anterior_;

    auto& ds = *cds0990_;
    if (!ds.Active())
        AbrirCds(ds);
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0990");
    Set(ds, "QTD_LIN", qtd);
    ds.Post();

    auto& d1 = *cds0001_;
    if (d1.Active() && !d1.IsEmpty()) {
        d1.First();
        d1.Edit();
        Set(d1, "IND_MOV", qtd < 3 ? 1 : 0);
        d1.Post();
    }
}

// ---- Part files ----

void TkDoxDPGerarSPEDFisV1b0::PrepararPastaPartes() {
    if (!pastaPartes_.empty())
        return;
    pastaPartes_ = GetSession().NovaPastaTemp("Bloco0");
    for (auto* ds : {cds0150_.get(), cds0175_.get(), cds0200Anterior_.get(), cds0221Anterior_.get()})
        ds->SetPartFolder(pastaPartes_);
}

void TkDoxDPGerarSPEDFisV1b0::SalvarParte0150() {
    PrepararPastaPartes();
    ++FQtdArq0150_;
    ++FQtdArq0175_;
    FQtdArq0150Soma_ += cds0150_->RecordCount();
    FQtdArq0175Soma_ += cds0175_->RecordCount();
    cds0150_->SalvarParte(std::to_string(FQtdArq0150_) + "_" + cds0150_->Name() + ".cds");
    cds0175_->SalvarParte(std::to_string(FQtdArq0175_) + "_" + cds0175_->Name() + ".cds");
}

void TkDoxDPGerarSPEDFisV1b0::SalvarParte0200Anterior() {
    PrepararPastaPartes();
    ++FQtdArq_;
    FQtd0200Anterior_ += cds0200Anterior_->RecordCount();
    FQtd0221Anterior_ += cds0221Anterior_->RecordCount();
    cds0200Anterior_->SalvarParte(std::to_string(FQtdArq_) + "_" + cds0200Anterior_->Name() + ".cds");
    cds0221Anterior_->SalvarParte(std::to_string(FQtdArq_) + "_" + cds0221Anterior_->Name() + ".cds");
}

// ---- Participants ----

void TkDoxDPGerarSPEDFisV1b0::PopularCds0150(TnClientDataSet& ds, const std::string& campo) {
    if (!cds0150_->Active())
        AbrirCds(*cds0150_);
    if (!cds0175_->Active())
        AbrirCds(*cds0175_);
    if (!ds.Active())
        return;
    auto& conn = GetSession().Conexao();
    if (!FTemRegistro0175_)
        FTemRegistro0175_ = ks::PegarTemRegistro(
            conn, "SPEDFIS0175", "CODIGOPESSOA", "DATAALTER >= :pDataInicial and DATAALTER <= :pDataFinal",
            {Variant(GetDataInicial().DateOf()), Variant(GetDataFinal().DateOf())});

    // The rows gathered so far go to their part also when the run stops on an error.
    ks::TAoSair salvarNoErro([this] { SalvarParte0150(); });
    {
        TIndiceTemporario indice(*cds0150_, "COD_PART");
        auto& campoCodigo = ds.FieldByName(campo);
        auto& progresso = GetProgresso();
        const std::string textoProgresso = "Gerando: " + cds0150_->Name();
        std::vector<int64_t> lote;
        lote.reserve(kLotePessoas);

        auto buscar = [&] {
            std::vector<Variant> params;
            params.reserve(kLotePessoas);
            for (size_t i = 0; i < kLotePessoas; ++i)
                params.emplace_back(lote[std::min(i, lote.size() - 1)]); // a short batch repeats its last code
            lote.clear();
            if (!FCdsMunicDifal_)
                FCdsMunicDifal_ = ExecutarSQL(kSQLMunicDifal, RetornaParansEmpresaEstabDataIniFim());
            auto pessoas = ExecutarSQL(kSQLPessoas, params);
            for (pessoas->First(); !pessoas->Eof(); pessoas->Next()) {
                AdicionarCds0150(*pessoas);
                if (*FTemRegistro0175_)
                    PopularCds0175(Txt(*pessoas, "CODIGOPESSOA"));
            }
        };

        for (ds.First(); !ds.Eof(); ds.Next()) {
            progresso.IncProgressoParcial(textoProgresso, 1);
            const auto codigo = InteiroDoTexto(campoCodigo.AsString());
            if (codigo && *codigo != 0 && FLstaControlePessoaLocal_.insert(*codigo).second)
                lote.push_back(*codigo);
            if (lote.size() >= kLotePessoas)
                buscar();
            if (cds0150_->RecordCount() + cds0175_->RecordCount() >= kLimiteParte0150)
                SalvarParte0150();
        }
        if (!lote.empty())
            buscar();
    }
    salvarNoErro.Cancelar();
    SalvarParte0150();
}

void TkDoxDPGerarSPEDFisV1b0::AdicionarCds0150(TnClientDataSet& p) {
    auto v = [&](const char* c) { return p.FieldByName(c).Value(); };
    const int64_t codigo = p.FieldByName("CODIGOPESSOA").AsInteger();
    const std::string nome = Txt(p, "NOMEPESSOA");
    const std::string identificacao = "Código = " + std::to_string(codigo) + "     Nome = \"" + nome + "\"";

    int64_t municipio = 0;
    if (p.FieldByName("CODIGOMUNIC").IsNull()) {
        if (p.FieldByName("TIPOINSCR").AsInteger() != 4)
            Avisar("Foi encontrado um Cliente/Fornecedor sem Município informado. Favor corrigir e gerar novamente o "
                   "arquivo.  " +
                       identificacao,
                   ks::kMsgErro);
    } else {
        municipio = p.FieldByName("CODIGOMUNIC").AsInteger();
    }
    if (p.FieldByName("ESTADOCADASTRADO").IsNull())
        Avisar("Foi encontrado um Cliente/Fornecedor cujo estado (\"" + Txt(p, "SIGLAESTADO") +
                   "\") não está cadastrado; ele foi informado como brasileiro.  " + identificacao,
               ks::kMsgAviso);

    auto& ds = *cds0150_;
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0150");
    Set(ds, "COD_PART", std::to_string(codigo));
    Set(ds, "NOME", nome);
    Set(ds, "CNPJ", RetornoCNPJCPF(v("INSCRFEDERAL"), 1));
    Set(ds, "CPF", RetornoCNPJCPF(v("INSCRFEDERAL"), 2));
    Set(ds, "SUFRAMA", v("SUFRAMA"));

    // An unmappable municipality with no default of the establishment leaves COD_MUN at 0, with an error node:
    // the file cannot be sent that way and the user must correct the register.
    auto municipioPara = [&](const std::string& uf, const Variant& cod) {
        const std::string m = RetornaCodigoMunicipio(uf, cod, GetMunicPadrao());
        if (auto n = InteiroDoTexto(m)) {
            Set(ds, "COD_MUN", *n);
            return;
        }
        Avisar("Foi encontrado um Cliente/Fornecedor cujo Município não tem código IBGE. Favor corrigir e gerar "
               "novamente o arquivo.  " +
                   identificacao,
               ks::kMsgErro);
    };
    bool difal = false;
    if (FCdsMunicDifal_ && FCdsMunicDifal_->FindKey({Variant(codigo)})) {
        difal = ks::Trim(Txt(*FCdsMunicDifal_, "CDMODELO")) == "55" &&
                FCdsMunicDifal_->FieldByName("MUNICIPIODEST").AsInteger() > 0;
        if (difal)
            municipioPara(Txt(*FCdsMunicDifal_, "SIGLAESTADODEST"),
                          FCdsMunicDifal_->FieldByName("MUNICIPIODEST").Value());
    }
    if (!difal && municipio != 0 && ds.FieldByName("COD_MUN").AsInteger() == 0)
        municipioPara(Txt(p, "SIGLAESTADO"), Variant(municipio));

    Set(ds, "END", ks::Trim(Txt(p, "LOGRADPESSOA")) + " " + ks::Trim(Txt(p, "ENDERECOPESSOA")));
    Set(ds, "NUM", v("NUMENDERPESSOA"));
    Set(ds, "COMPL", v("COMPLENDERPESSOA"));
    Set(ds, "BAIRRO", v("BAIRROENDERPESSOA"));

    std::string ie;
    if (Txt(p, "PRODUTRURAL") == "1")
        ie = LimpaTexto(Txt(p, "INSCRPROD"), 0, "0", "L");
    else if (ks::UpperCase(ks::Trim(Txt(p, "INSCRESTAD"))) != "ISENTO")
        ie = LimpaTexto(Txt(p, "INSCRESTAD"), 0, "0", "L");
    if (ks::Trim(ie).find_first_not_of('0') == std::string::npos)
        ie.clear();
    Set(ds, "IE", ie);

    // A state row's country code marks a foreign pseudo-state; null, 0 and Brazil's own code (1058) are Brazil.
    const int64_t pais = p.FieldByName("CODIGOPAIS").AsInteger();
    if (pais == 0 || pais == 1058) {
        Set(ds, "COD_PAIS", 1058);
    } else {
        Set(ds, "COD_PAIS", pais);
        ds.FieldByName("CNPJ").Clear();
        ds.FieldByName("CPF").Clear();
        ds.FieldByName("COD_MUN").Clear();
    }
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0175(const std::string& codigo) {
    if (!curSPEDFIS0175_)
        curSPEDFIS0175_ =
            ExecutarSQLCache(kSQL0175, {Variant(GetDataInicial().DateOf()), Variant(GetDataFinal().DateOf())});
    auto& q = *curSPEDFIS0175_;
    auto& ds = *cds0175_;
    TRangeTemporario range(q, {Variant(ks::StrToIntDef(ks::Trim(codigo), 0))});
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string campo = LimpaTexto(Txt(q, "NUMCAMPO"), 2, "0", "L");
        if (campo == "07")
            continue;
        const std::string codPart = Txt(q, "CODIGOPESSOA");
        const Variant data = Variant(q.FieldByName("DATAALTER").AsDateTime().DateOf());
        if (ds.FindKey({Variant(codPart), data, Variant(campo)}))
            continue;
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0175");
        Set(ds, "COD_PART", codPart);
        Set(ds, "DT_ALT", data);
        Set(ds, "NR_CAMPO", campo);
        Set(ds, "CONT_ANT", q.FieldByName("VLRANTERIOR").Value());
        ds.Post();
    }
}

// ---- Units ----

void TkDoxDPGerarSPEDFisV1b0::PopularCds0190(const std::string& unidade) {
    auto& ds = *cds0190_;
    if (!ds.Active())
        AbrirCds(ds);
    TIndiceTemporario indice(ds, "UNID");
    auto adicionar = [&](const std::string& unid, const Variant& descr) {
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0190");
        Set(ds, "UNID", unid);
        Set(ds, "DESCR", descr);
        ds.Post();
    };
    if (!unidade.empty()) {
        if (!curUnidades_)
            curUnidades_ = ExecutarSQLCache(kSQLUnidades, {Variant(GetCodigoEmpresa())});
        const std::string unid = ks::UpperCase(unidade);
        // The unit's rows all hold the unit itself: once listed, it has nothing more to add.
        if (ds.FindKey({Variant(unid)}))
            return;
        TRangeTemporario range(*curUnidades_, {Variant(unid)});
        if (curUnidades_->IsEmpty()) {
            if (!ds.FindKey({Variant(unid)}))
                adicionar(unid, Variant(unid));
            return;
        }
        for (curUnidades_->First(); !curUnidades_->Eof(); curUnidades_->Next()) {
            const std::string u = ks::UpperCase(Txt(*curUnidades_, "UNIDADEMEDIDA"));
            if (!ds.FindKey({Variant(u)}))
                adicionar(u, curUnidades_->FieldByName("NOMEUN").Value());
        }
        return;
    }
    if (!curUnidadesPeriodo_)
        curUnidadesPeriodo_ = ExecutarSQLCache(kSQLUnidadesPeriodo, RetornaParansEmpresaEstabDataIniFim());
    auto& q = *curUnidadesPeriodo_;
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string u = ks::UpperCase(Txt(q, "UNIDADEMEDIDA"));
        if (!u.empty() && !ds.FindKey({Variant(u)}))
            adicionar(u, q.FieldByName("NOMEUN").Value());
    }
}

// ---- Items ----

std::string TkDoxDPGerarSPEDFisV1b0::AjustarCodigoFilial(const std::string& codigo) const {
    if (codigo.find("CFGFL") == std::string::npos)
        return codigo;
    const auto sustenido = codigo.find('#');
    const std::string parte = sustenido == std::string::npos ? std::string() : codigo.substr(0, sustenido);
    if (parte.size() <= 7 || parte.find('0') == std::string::npos)
        return codigo;
    const auto cfgfl = parte.find("CFGFL");
    if (cfgfl == std::string::npos || cfgfl + 5 >= parte.size() || parte[cfgfl + 5] != '0')
        return codigo;
    std::string r = codigo;
    r.erase(r.find('0'), 1);
    return r;
}

void TkDoxDPGerarSPEDFisV1b0::CarregarProdutos(std::vector<std::string> codigos) {
    produtos_.clear();
    std::erase(codigos, std::string());
    std::sort(codigos.begin(), codigos.end());
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    if (codigos.empty())
        return;

    auto& conn = GetSession().Conexao();
    const bool tipoPorEstab = ks::PegarValorCampo(conn, "CFGEMPRESAFIS", "UTILIZATIPOITEMESTAB",
                                                  "CODIGOEMPRESA = :pCodigoEmpresa", {Variant(GetCodigoEmpresa())})
                                  .AsIntegerDef(0) == 1;
    std::string sql = tipoPorEstab ? kSQLProdutosTipoEstab : kSQLProdutos;
    // A byte that is not UTF-8 cannot be in the database's texts: replaced, its reference simply finds nothing.
    const std::string referencias =
        nlohmann::json(codigos).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::vector<std::string>().swap(codigos);

    // The rows go from the driver's cursor straight into the list, in the query's column order.
    enum {
        cCodigo,
        cReferencia,
        cDescricao,
        cCodBarra,
        cUnidade,
        cTipo,
        cNcm,
        cExIpi,
        cCodGen,
        cCest,
        cCodLst,
        cAliq,
        cCodComb
    };
    auto cursor = conn.Abrir(sql, {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()), Variant(referencias)});
    while (cursor->Proximo()) {
        auto texto = [&](int coluna) { return cursor->Valor(coluna).AsString(); };
        TProduto0200& p = produtos_.emplace_back();
        p.codigo = cursor->Valor(cCodigo).AsInteger();
        p.referencia = texto(cReferencia);
        p.descricao = texto(cDescricao);
        p.codBarra = texto(cCodBarra);
        p.unidade = texto(cUnidade);
        p.tipo = cursor->Valor(cTipo);
        p.ncm = texto(cNcm);
        p.exIpi = texto(cExIpi);
        p.codGen = texto(cCodGen);
        p.numeroCest = texto(cCest);
        p.codLst = cursor->Valor(cCodLst);
        p.aliqIcms = cursor->Valor(cAliq);
        p.codComb = texto(cCodComb);
    }
    cursor.reset();

    // By reference as bytes (the lookup's order, whatever the database's collation), keeping the query's order of
    // codes within one reference: the first, the lowest code, gives the 0200 and the others are only named.
    // A database that sorts texts by bytes already gave that order.
    auto porReferencia = [](const TProduto0200& a, const TProduto0200& b) { return a.referencia < b.referencia; };
    if (!std::is_sorted(produtos_.begin(), produtos_.end(), porReferencia))
        std::stable_sort(produtos_.begin(), produtos_.end(), porReferencia);
    auto fim = produtos_.begin();
    for (auto it = produtos_.begin(); it != produtos_.end();) {
        auto fimRef =
            std::find_if(it, produtos_.end(), [&](const TProduto0200& p) { return p.referencia != it->referencia; });
        if (fimRef - it > 1 && referenciasAvisadas_.insert(it->referencia).second) {
            std::string lista;
            for (auto r = it; r != fimRef; ++r)
                lista += (lista.empty() ? "" : ", ") + std::to_string(r->codigo);
            Avisar("A referência \"" + it->referencia + "\" pertence a mais de um produto (códigos " + lista +
                       "); o registro 0200 foi gerado com o produto " + std::to_string(it->codigo) + ".",
                   ks::kMsgAviso);
        }
        if (fim != it)
            *fim = std::move(*it);
        ++fim;
        it = fimRef;
    }
    produtos_.erase(fim, produtos_.end());
}

const TkDoxDPGerarSPEDFisV1b0::TProduto0200*
TkDoxDPGerarSPEDFisV1b0::EncontrarProduto(const std::string& codigo) const {
    auto it = std::lower_bound(produtos_.begin(), produtos_.end(), codigo,
                               [](const TProduto0200& p, const std::string& c) { return p.referencia < c; });
    return it == produtos_.end() || it->referencia != codigo ? nullptr : &*it;
}

void TkDoxDPGerarSPEDFisV1b0::PorLotesDeProdutos(TnClientDataSet& ds, const std::function<std::string()>& codigo,
                                                 const std::function<void()>& tratar) {
    referenciasAvisadas_.clear();
    const int total = ds.RecordCount();
    for (int inicio = 0; inicio < total; inicio += kLoteProdutos) {
        const int fim = std::min(total, inicio + kLoteProdutos);
        std::vector<std::string> codigos;
        ds.First();
        ds.MoveBy(inicio);
        for (int i = inicio; i < fim; ++i, ds.Next())
            if (std::string c = codigo(); !c.empty())
                codigos.push_back(std::move(c));
        CarregarProdutos(std::move(codigos));
        ds.First();
        ds.MoveBy(inicio);
        for (int i = inicio; i < fim; ++i, ds.Next())
            tratar();
    }
    std::vector<TProduto0200>().swap(produtos_);
    referenciasAvisadas_.clear();
}

std::optional<ks::Decimal> TkDoxDPGerarSPEDFisV1b0::AliquotaICMSProduto(const std::string& codigo) const {
    auto it = FCasheAliquotaICMSProduto_.find(codigo);
    return it == FCasheAliquotaICMSProduto_.end() ? std::nullopt : std::optional<ks::Decimal>(it->second);
}

TkDoxDPGerarSPEDFisV1b0::TCampos0200::TCampos0200(TnClientDataSet& ds)
    : reg(ds.FieldByName("REG")), codItem(ds.FieldByName("COD_ITEM")), descrItem(ds.FieldByName("DESCR_ITEM")),
      codBarra(ds.FieldByName("COD_BARRA")), unidInv(ds.FieldByName("UNID_INV")), tipoItem(ds.FieldByName("TIPO_ITEM")),
      controle(ds.FieldByName("CONTROLE")), codNcm(ds.FieldByName("COD_NCM")), exIpi(ds.FieldByName("EX_IPI")),
      aliqIcms(ds.FieldByName("ALIQ_ICMS")), codGen(ds.FieldByName("COD_GEN")), cest(ds.FieldByName("CEST")),
      codLst(ds.FieldByName("COD_LST")) {}

void TkDoxDPGerarSPEDFisV1b0::PreencherCds0200(TnClientDataSet& ds, const TCampos0200& f, const TProduto0200& p,
                                               const std::string& codItem, const std::string& controle) {
    const int64_t tipo = p.tipo.AsIntegerDef(-1);
    // The row as LimparCds leaves a fresh one (null texts, zero numbers), filled here and added in one step.
    std::vector<Variant> linha(static_cast<size_t>(ds.FieldCount()));
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ks::EhCampoNumerico(ds.Fields(i).DataType()))
            linha[static_cast<size_t>(i)] = Variant(0);
    auto definir = [&](const ks::TField& campo, Variant valor) {
        linha[static_cast<size_t>(campo.Index())] = std::move(valor);
    };
    definir(f.reg, Variant("0200"));
    definir(f.codItem, Variant(codItem));
    definir(f.descrItem, Variant(p.descricao));
    definir(f.codBarra, Variant(LimpaTexto(p.codBarra, 0, "0", "L")));
    definir(f.unidInv, Variant(ks::UpperCase(p.unidade)));
    definir(f.tipoItem, Variant(LimpaTexto(p.tipo.AsString(), 2, "0", "L")));
    definir(f.controle, Variant(controle));
    if (tipo != 9) { // a service has no NCM
        if (ks::Trim(p.ncm).empty())
            Avisar("Produto " + std::to_string(p.codigo) +
                       " não possui NCM informada. Favor verificar cadastro de produtos. ",
                   ks::kMsgAviso);
        const std::string digitos = ks::LimparStrToInteger(p.ncm, "0");
        if (digitos.find_first_not_of('0') != std::string::npos)
            definir(f.codNcm, Variant(LimpaTexto(p.ncm, 0, "0", "L")));
    }
    definir(f.exIpi, Variant(p.exIpi));
    const ks::Decimal taxa = p.aliqIcms.IsNull() ? ks::Decimal() : p.aliqIcms.AsDecimal();
    // Only the items that have a rate are kept: the others answer "none" by being absent.
    if (!p.aliqIcms.IsNull())
        FCasheAliquotaICMSProduto_.try_emplace(controle, taxa);
    definir(f.aliqIcms, Variant(taxa));
    if (taxa == ks::Decimal())
        f.aliqIcms.SetTag(kTagVazioSeZero);
    if (!ks::LimparStrToAlphaNumeric(p.codGen).empty())
        definir(f.codGen, Variant(LimpaTexto(p.codGen, 2, "0", "L")));
    definir(f.cest, Variant(ks::Trim(p.numeroCest).empty() ? p.numeroCest : LimpaTexto(p.numeroCest, 7, "0", "L")));
    definir(f.codLst, Variant(FormataCOD_LST(p.codLst)));
    ds.AppendRecord(std::move(linha));
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0200(TnClientDataSet& ds, const std::string& campo) {
    if (!cds0200_->Active())
        AbrirCds(*cds0200_);
    if (!ds.Active())
        return;
    const bool ehProprio0210 = &ds == cds0210_.get();
    const bool ehC170 = ks::SameText(ds.Name(), "CdsC170");
    const bool eh1400 = ks::SameText(ds.Name(), "Cds1400");
    const bool eh1923 = ks::SameText(ds.Name(), "Cds1923");
    const std::string uf = ks::UpperCase(ks::Trim(GetUF()));
    const bool ufPulaVazio1400 = uf == "ES" || uf == "RJ" || uf == "BA" || uf == "RS";
    const bool ufPulaTransporte = uf == "MG" || uf == "BA";
    const bool codigoEscrito = ehC170 && ks::SameText(campo, "COD_ITEM_BUSCA_HIST");
    const bool periodoUsoConsumo = GetDataInicial().DateOf() > Dia(31, 12, 2022);

    if (!controleEstab_)
        controleEstab_ = std::make_unique<ks::ControleEstab>(GetSession().Conexao());
    controleEstab_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleEstab_->SetCodigoEstab(GetCodigoEstab());
    const bool distingue = controleEstab_->GetValorOpcaoTexto("DISTINGUIRITENSMTZFL") == "1";

    TIndiceTemporario indice(*cds0200_, "CONTROLE");
    auto& campoCodigo = ds.FieldByName(campo);
    ks::TField* campoCodItem = ds.FindField("COD_ITEM");
    ks::TField* campoGerarReg = ds.FindField("GERARREG");
    ks::TField* campoTransporte = ds.FindField("MODELONFTRANSPORTE");
    auto codigoDaLinha = [&] {
        const std::string c = campoCodigo.AsString();
        return distingue ? AjustarCodigoFilial(c) : c;
    };

    // The products of the codes 0200 does not list yet, read once for each lot of rows.
    auto codigoSemProduto = [&] {
        if (campoCodigo.IsNull())
            return std::string();
        std::string c = codigoDaLinha();
        return c.empty() || cds0200_->FindKey({Variant(c)}) ? std::string() : c;
    };

    auto& progresso = GetProgresso();
    const std::string textoProgresso = "Gerando: " + cds0200_->Name();
    const TCampos0200 campos0200(*cds0200_);
    PorLotesDeProdutos(ds, codigoSemProduto, [&] {
        if (eh1400 || eh1923 || ehC170) {
            if (eh1400 && ufPulaVazio1400 && campoCodItem && ks::Trim(campoCodItem->AsString()).empty())
                return;
            if (campoGerarReg && ks::Trim(campoGerarReg->AsString()) == "NAOGERA0200")
                return;
        }
        if ((ehC170 || eh1400) && campoCodItem && campoCodItem->AsString() == "EPPP") {
            // The establishment's own primary product: one fixed item, whatever its rows hold.
            if (!cds0200_->FindKey({Variant("EPPP")})) {
                auto& d = *cds0200_;
                d.Append();
                LimparCds(d);
                Set(d, "REG", "0200");
                Set(d, "COD_ITEM", "EPPP");
                Set(d, "DESCR_ITEM", "ENTRADA DE PRODUTO PRIMÁRIO PRÓPRIO");
                Set(d, "UNID_INV", "UN");
                Set(d, "TIPO_ITEM", "99");
                Set(d, "CONTROLE", "EPPP");
                d.Post();
                PopularCds0190("UN");
            }
            return;
        }
        progresso.IncProgressoParcial(textoProgresso, 1);
        const std::string codigo = codigoDaLinha();
        if (codigo.empty())
            return;
        const std::string escrito = (codigoEscrito && campoCodItem) ? campoCodItem->AsString() : std::string();
        if (cds0200_->FindKey({Variant(codigo)}))
            return;
        if (ufPulaTransporte && campoTransporte && !campoTransporte->IsNull() && campoTransporte->AsBoolean())
            return;
        const TProduto0200* p = EncontrarProduto(codigo);
        if (!p)
            return;

        const std::string codItem = ks::Utf8Left(escrito.empty() ? codigo : escrito, 60);
        PreencherCds0200(*cds0200_, campos0200, *p, codItem, codigo);
        const std::string tipoItem = LimpaTexto(p->tipo.AsString(), 2, "0", "L");
        PopularCds0190(ks::UpperCase(p->unidade));
        PopularCds0205(p->codigo, p->referencia);
        if (!ehProprio0210)
            PopularCds0210(p->codigo, p->referencia);
        if (!p->codComb.empty()) {
            // Under the item's written code, so the fuel code is written with its 0200.
            auto& d = *cds0206_;
            d.Append();
            LimparCds(d);
            Set(d, "REG", "0206");
            Set(d, "COD_ITEM", codItem);
            Set(d, "COD_COMB", p->codComb);
            d.Post();
        }
        const bool usoConsumo = periodoUsoConsumo && p->tipo.AsIntegerDef(-1) == 7;
        PopularCds0220(p->codigo, usoConsumo ? std::string("USOCONSUMO") : codItem);
        if (tipoItem == "00")
            PopularCds0221(codItem);
    });
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0205(int64_t codigoProduto, const std::string& referencia) {
    if (!cur0205_)
        cur0205_ = ExecutarSQLCache(kSQL0205, {Variant(GetCodigoEmpresa()), Variant(GetDataInicial().DateOf()),
                                               Variant(GetDataFinal().DateOf())});
    auto& q = *cur0205_;
    auto& ds = *cds0205_;
    if (!ds.Active())
        AbrirCds(ds);
    TDateTime inicioJanela = ParamData("pDataInicial").DateOf();
    const TDateTime fDataInicial = FDataInicial_.DateOf();
    const bool comCodigoAnterior = GetDataInicial().DateOf() > Dia(31, 12, 2009);
    TRangeTemporario range(q, {Variant(codigoProduto)});
    for (q.First(); !q.Eof(); q.Next()) {
        const TDateTime dataIni = q.FieldByName("DATAINI").AsDateTime().DateOf();
        const TDateTime inicio = dataIni.IsEmpty() ? fDataInicial : dataIni;
        if (inicio < inicioJanela)
            inicioJanela = inicio;
        const int64_t numCampo = q.FieldByName("NUMCAMPO").AsInteger();
        const Variant anterior = q.FieldByName("VLRANTERIOR").Value();
        const TDateTime alteracao = q.FieldByName("DATAALTER").AsDateTime().DateOf();
        if (alteracao < fDataInicial || inicioJanela < fDataInicial)
            continue;
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0205");
        if (numCampo == 3)
            Set(ds, "DESCR_ANT_ITEM", anterior);
        Set(ds, "DT_INI", inicioJanela);
        Set(ds, "DT_FIM", std::min(alteracao, FDataFinal_.DateOf()));
        if (numCampo == 2 && comCodigoAnterior)
            Set(ds, "COD_ANT_ITEM", anterior);
        Set(ds, "COD_ITEM", ks::Trim(referencia).empty() ? std::to_string(codigoProduto) : referencia);
        ds.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0210(int64_t codigoProduto, const std::string& referencia) {
    if (!Gera0210())
        return;
    if (!cur0210_)
        cur0210_ = ExecutarSQLCache(kSQL0210, RetornaParansEmpresaEstab());
    auto& q = *cur0210_;
    auto& ds = *cds0210_;
    if (!ds.Active())
        AbrirCds(ds);
    TRangeTemporario range(q, {Variant(codigoProduto)});
    for (q.First(); !q.Eof(); q.Next()) {
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0210");
        Set(ds, "COD_ITEM", referencia);
        Set(ds, "COD_ITEM_COMP", q.FieldByName("REFERENINSUMO").Value());
        Set(ds, "QTD_COMP", FormatarDecimal(q.FieldByName("QUANTIDADE").Value(), 6));
        Set(ds, "PERDA", FormatarDecimal(q.FieldByName("PERDA").Value(), 4));
        ds.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0220(int64_t codigoProduto, const std::string& codigoVinculo) {
    if (!cur0220_)
        cur0220_ = ExecutarSQLCache(kSQL0220, RetornaParansEmpresaEstabDataIniFim());
    auto& q = *cur0220_;
    auto& ds = *cds0220_;
    if (!ds.Active())
        AbrirCds(ds);
    TRangeTemporario range(q, {Variant(codigoProduto)});
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string unidade = ks::UpperCase(Txt(q, "CODIGOUN"));
        PopularCds0190(unidade);
        if (codigoVinculo == "USOCONSUMO")
            continue;
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0220");
        Set(ds, "COD_ITEM", ks::Trim(codigoVinculo).empty() ? std::to_string(codigoProduto) : codigoVinculo);
        Set(ds, "UNID_CONV", unidade);
        Set(ds, "FAT_CONV", q.FieldByName("FATOR").Value());
        Set(ds, "COD_BARRA", q.FieldByName("CODIGOBARRAS").Value());
        ds.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0221(const std::string& codigoItem) {
    if (!Gera0221())
        return;
    if (!cur0221_)
        cur0221_ = ExecutarSQLCache(kSQL0221, {Variant(GetCodigoEmpresa())});
    auto& q = *cur0221_;
    auto& ds = *cds0221_;
    if (!ds.Active())
        AbrirCds(ds);
    TRangeTemporario range(q, {Variant(codigoItem)});
    auto adicionar = [&](const Variant& atomico, const Variant& qtd) {
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0221");
        Set(ds, "COD_ITEM", codigoItem);
        Set(ds, "COD_ITEM_ATOMICO", atomico);
        Set(ds, "QTD_CONTIDA", qtd);
        ds.Post();
    };
    if (q.IsEmpty()) {
        adicionar(Variant(codigoItem), Variant(1)); // the item is its own atomic item
        return;
    }
    for (q.First(); !q.Eof(); q.Next())
        adicionar(q.FieldByName("REFERENPRODUTO").Value(), q.FieldByName("QTDCONTIDA").Value());
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0200Anterior2024() {
    if (!Gera0221Anterior())
        return;
    auto& d200 = *cds0200Anterior_;
    auto& d221 = *cds0221Anterior_;
    if (!d200.Active())
        AbrirCds(d200);
    if (!d221.Active())
        AbrirCds(d221);
    if (!cds0200_->Active())
        AbrirCds(*cds0200_);

    // The previous year, as bound dates. Rows come ordered by item, so all the components of an item follow it.
    auto q = ExecutarSQL(kSQL0200Anterior, {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()),
                                            Variant(Dia(1, 1, 2023)), Variant(Dia(31, 12, 2023))});
    {
        TIndiceTemporario i200(d200, "CONTROLE");
        TIndiceTemporario i221(d221, "COD_ITEM;COD_ITEM_ATOMICO");
        TIndiceTemporario iAtual(*cds0200_, "COD_ITEM");
        auto codigoSemProduto = [&] {
            std::string c = Txt(*q, "COD_ITEM");
            return c.empty() || cds0200_->FindKey({Variant(c)}) ? std::string() : c;
        };
        auto adicionar0221 = [&] {
            d221.Append();
            LimparCds(d221);
            Set(d221, "REG", "0221");
            const std::string cod = Txt(*q, "COD_ITEM");
            Set(d221, "COD_ITEM", cod);
            if (q->FieldByName("CODIGOPRODUTOATOMICO").IsNull()) {
                Set(d221, "COD_ITEM_ATOMICO", cod);
                Set(d221, "QTD_CONTIDA", 1);
            } else {
                Set(d221, "COD_ITEM_ATOMICO", q->FieldByName("REFERENPRODUTO").Value());
                Set(d221, "QTD_CONTIDA", q->FieldByName("QTDCONTIDA").Value());
            }
            d221.Post();
        };
        auto& progresso = GetProgresso();
        const std::string textoProgresso = "Gerando: " + d200.Name();
        const TCampos0200 campos0200(d200);
        PorLotesDeProdutos(*q, codigoSemProduto, [&] {
            progresso.IncProgressoParcial(textoProgresso, 1);
            const std::string codigo = Txt(*q, "COD_ITEM");
            if (codigo.empty() || cds0200_->FindKey({Variant(codigo)}))
                return;
            if (itens0200Anterior_.count(codigo)) {
                adicionar0221();
                return;
            }
            const TProduto0200* p = EncontrarProduto(codigo);
            if (!p)
                return;
            // A part is closed only between items, so an item's 0221 rows always share its part.
            if (d200.RecordCount() + d221.RecordCount() >= kLimiteParte0200Anterior)
                SalvarParte0200Anterior();
            PreencherCds0200(d200, campos0200, *p, codigo, codigo);
            itens0200Anterior_.insert(codigo);
            PopularCds0190(ks::UpperCase(p->unidade));
            adicionar0221();
        });
    }
    SalvarParte0200Anterior();
}

// ---- CIAP goods, cost centres and accounts ----

bool TkDoxDPGerarSPEDFisV1b0::UsaCentroCusto() {
    if (kEhVintra)
        return false;
    return ks::PegarValorCampo(GetSession().Conexao(), "CFGEMPRESAPAT", "UTILCENTROCUSTO",
                               "CODIGOEMPRESA = :pCodigoEmpresa AND INICIOUTILCENTROCUSTO <= :pDataInicial",
                               {Variant(GetCodigoEmpresa()), Variant(GetDataInicial().DateOf())})
               .AsIntegerDef(0) == 1;
}

void TkDoxDPGerarSPEDFisV1b0::CarregarCentroDeCusto() {
    const std::string chave = std::to_string(GetCodigoEmpresa()) + ";" + std::to_string(GetCodigoEstab()) + ";" +
                              GetDataInicial().ToString() + ";" + GetDataFinal().ToString();
    if (!curCentroCusto_ || chave != FChaveCentroDeCusto_)
        curCentroCusto_ =
            ExecutarSQLCache(kSQLCentroCusto, {Variant(GetDataFinal().DateOf()), Variant(GetCodigoEmpresa()),
                                               Variant(GetCodigoEstab()), Variant(GetDataInicial().DateOf())});
    FChaveCentroDeCusto_ = chave;
}

void TkDoxDPGerarSPEDFisV1b0::Passo0600(int64_t codigo, TDateTime data, const std::string& texto) {
    auto& ds = *cds0600_;
    if (!ds.Active())
        AbrirCds(ds);
    if (codigo == 0 || ds.FindKey({Variant(std::to_string(codigo))}))
        return;
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0600");
    Set(ds, "DT_ALT", data.DateOf());
    Set(ds, "COD_CCUS", std::to_string(codigo));
    Set(ds, "CCUS", texto);
    ds.Post();
}

std::string TkDoxDPGerarSPEDFisV1b0::PassoCentroCusto(bool usaCentroCusto, const Variant& codigoBem,
                                                      const Variant& codigoObj, const Variant& utilizacao) {
    std::string codCcus;
    if (usaCentroCusto) {
        std::string origem;
        Variant chave;
        if (!ks::Trim(codigoBem.AsString()).empty()) {
            origem = "1";
            chave = codigoBem;
        } else if (!ks::Trim(codigoObj.AsString()).empty()) {
            origem = "2";
            chave = codigoObj;
        }
        if (!origem.empty()) {
            CarregarCentroDeCusto();
            if (curCentroCusto_->FindKey({Variant(origem), chave})) {
                codCcus = Txt(*curCentroCusto_, "CODIGOCENTROCUSTO");
                Passo0600(curCentroCusto_->FieldByName("CODIGOCENTROCUSTO").AsInteger(), GetDataInicial(),
                          Txt(*curCentroCusto_, "DESCRCENTROCUSTO"));
            } else {
                FHaBemSemCentroCusto_ = true;
            }
        }
    }
    if (codCcus.empty()) {
        const int64_t uso = utilizacao.AsIntegerDef(1);
        codCcus = std::to_string(uso);
        Passo0600(uso, GetDataInicial(), TextoUtilizacaoBem(uso));
    }
    return codCcus;
}

std::string TkDoxDPGerarSPEDFisV1b0::PassoConta(int64_t conta) {
    // No account: the goods refer to none (a "0" would name a 0500 that does not exist).
    if (conta == 0)
        return {};
    const std::string texto = std::to_string(conta);
    auto& ds = *cds0500_;
    if (!ds.Active())
        AbrirCds(ds);
    if (ds.FindKey({Variant(texto)}) || contasAusentes_.count(conta))
        return texto;
    auto q = ExecutarSQLCache(kSQLConta, {Variant(GetCodigoEmpresa()), Variant(conta)});
    if (q->IsEmpty()) {
        contasAusentes_.insert(conta);
        Avisar("A conta contábil " + texto +
                   " não foi encontrada no plano de contas da empresa; o registro 0500 dela não foi gerado.",
               ks::kMsgErro);
        DestruirSQL(q);
        return texto;
    }
    const auto segmentos = ks::Split(ks::Trim(Txt(*q, "CLASSIFCONTA")), '.');
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0500");
    Set(ds, "COD_CTA", texto);
    Set(ds, "DT_ALT", q->FieldByName("DATAHORACADAST").Value());
    Set(ds, "COD_NAT_CC", ks::PreencherEsquerda(segmentos.empty() ? std::string() : segmentos.front(), 2, '0'));
    Set(ds, "IND_CTA", q->FieldByName("TIPOCONTA").AsInteger() == 1 ? "S" : "A");
    Set(ds, "NIVEL", std::to_string(segmentos.size()));
    Set(ds, "NOME_CTA", q->FieldByName("DESCRCONTA").Value());
    ds.Post();
    DestruirSQL(q);
    return texto;
}

void TkDoxDPGerarSPEDFisV1b0::Adicionar0300(TnClientDataSet& bens, bool pularComponentes, bool identPorPrincipal,
                                            bool usaCentroCusto, bool creditoComponente) {
    auto& d300 = *cds0300_;
    auto& d305 = *cds0305_;
    if (!d300.Active())
        AbrirCds(d300);
    if (!d305.Active())
        AbrirCds(d305);
    ks::TField* campoIdent = bens.FindField("IDENTIFICACAOMERCADORIA");
    const bool regraSC =
        ks::SameText(ks::Trim(GetUF()), "SC") && GetDataInicial().DateOf() >= Dia(1, 10, 2024) && !creditoComponente;
    for (bens.First(); !bens.Eof(); bens.Next()) {
        const int64_t identificacao = campoIdent ? campoIdent->AsInteger() : 0;
        if (pularComponentes && identificacao == 2)
            continue;
        const std::string chave = Txt(bens, "CHAVELCTOBEM");
        const bool temPrincipal = !bens.FieldByName("CHAVELCTOBEMPRINC").IsNull();
        const int identMerc = temPrincipal ? 2 : 1;
        const std::string codCta = PassoConta(bens.FieldByName("CONTACTB").AsInteger());
        const bool componente = identPorPrincipal ? identMerc == 2 : identificacao == 2;
        const std::string nrParc =
            (regraSC && componente) ? std::string("0") : NumeroParcelas(bens.FieldByName("REGRACALCULO").Value());
        const std::string codCcus = PassoCentroCusto(usaCentroCusto, bens.FieldByName("CODIGOBEM").Value(),
                                                     bens.FieldByName("CODIGOPATRIMONIOOBJCTB").Value(),
                                                     bens.FieldByName("UTILIZACAOBEM").Value());

        d300.Append();
        LimparCds(d300);
        Set(d300, "REG", "0300");
        Set(d300, "COD_IND_BEM", chave);
        Set(d300, "IDENT_MERC", identMerc);
        Set(d300, "DESCR_ITEM", bens.FieldByName("DESCRBEM").Value());
        if (temPrincipal)
            Set(d300, "COD_PRNC", Txt(bens, "CHAVELCTOBEMPRINC"));
        Set(d300, "COD_CTA", codCta);
        Set(d300, "NR_PARC", nrParc);
        d300.Post();

        d305.Append();
        LimparCds(d305);
        Set(d305, "COD_IND_BEM", chave);
        Set(d305, "REG", "0305");
        Set(d305, "COD_CCUS", codCcus);
        Set(d305, "FUNC", bens.FieldByName("DESCRISAOFUNCAOBEM").Value());
        Set(d305, "VIDA_UTIL", Txt(bens, "VIDAUTIL"));
        d305.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0300() {
    if (!Gera0300())
        return;
    FHaBemSemCentroCusto_ = false;
    const bool usa = UsaCentroCusto();
    ks::ControleCIAP ciap(GetSession().Conexao());
    ciap.SetCodigoEmpresa(GetCodigoEmpresa());
    ciap.SetCodigoEstab(GetCodigoEstab());
    ciap.SetDataInicial(GetDataInicial());
    const bool creditoComponente = ciap.EhOptanteCIAP() && ciap.GetGeraCreditoCiapComponente();

    curDados0300_ = ExecutarSQLCache(kSQL0300, RetornaParansEmpresaEstabDataIniFim());
    Adicionar0300(*curDados0300_, !creditoComponente, false, usa, creditoComponente);
    if (FHaBemSemCentroCusto_)
        Avisar("Existem Bens Relacionados ao Patrimonial sem a Configuração do Centro de Custo. Execute Auditoria no "
               "Módulo Patrimonial.",
               ks::kMsgAviso);
    curCentroCusto_.reset();
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0300(TnClientDataSet& ds, const std::string& campo) {
    if (!ds.Active() || !Gera0300())
        return;
    if (!cds0300_->Active())
        AbrirCds(*cds0300_);
    FHaBemSemCentroCusto_ = false;
    const bool usa = UsaCentroCusto();
    ks::ControleCIAP ciap(GetSession().Conexao());
    ciap.SetCodigoEmpresa(GetCodigoEmpresa());
    ciap.SetCodigoEstab(GetCodigoEstab());
    ciap.SetDataInicial(GetDataInicial());
    const bool creditoComponente = ciap.EhOptanteCIAP() && ciap.GetGeraCreditoCiapComponente();

    TIndiceTemporario indice(*cds0300_, "COD_IND_BEM");
    auto& campoBem = ds.FieldByName(campo);
    auto& progresso = GetProgresso();
    const std::string textoProgresso = "Gerando: " + cds0300_->Name();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        progresso.IncProgressoParcial(textoProgresso, 1);
        const std::string texto = ks::Trim(campoBem.AsString());
        const auto chave = InteiroDoTexto(texto);
        if (!chave || cds0300_->FindKey({Variant(texto)}))
            continue;
        auto bem =
            ExecutarSQLCache(kSQL0300Chave, {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()), Variant(*chave)});
        Adicionar0300(*bem, false, true, usa, creditoComponente);
        DestruirSQL(bem);
    }
    if (FHaBemSemCentroCusto_)
        Avisar("Existem Bens Relacionados ao Patrimonial sem a Configuração do Centro de Custo. Execute Auditoria no "
               "Módulo Patrimonial.",
               ks::kMsgAviso);
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0500(TnClientDataSet& ds, const std::string& campo) {
    if (!ds.Active())
        return;
    if (!cds0500_->Active())
        AbrirCds(*cds0500_);
    TIndiceTemporario indice(*cds0500_, "COD_CTA");
    auto& f = ds.FieldByName(campo);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (f.IsNull())
            continue;
        if (auto conta = InteiroDoTexto(f.AsString()))
            PassoConta(*conta);
    }
}

// ---- Natures ----

void TkDoxDPGerarSPEDFisV1b0::CarregarCFOP() {
    const std::string chave = std::to_string(GetCodigoEmpresa()) + ";" + std::to_string(GetCodigoEstab());
    if (!curCFOP_ || chave != FChaveConfig_)
        curCFOP_ = ExecutarSQL(kSQLCFOP, RetornaParansEmpresaEstab());
    FChaveConfig_ = chave;
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0400(TnClientDataSet& ds) {
    if (!ds.Active())
        return;
    if (!cds0400_->Active())
        AbrirCds(*cds0400_);
    if (!curCFOP_)
        CarregarCFOP();
    TIndiceTemporario indice(*cds0400_, "COD_NAT");
    const bool ehC170 = ks::SameText(ds.Name(), "CdsC170");
    ks::TField* campoNat = ehC170 ? &ds.FieldByName("COD_NAT") : nullptr;
    auto& campoCfop = ds.FieldByName("CFOP");
    auto& cfop = *curCFOP_;
    auto digitos = [](const ks::TField& f) { return ks::StrToIntDef(ks::LimparStrToInteger(f.AsString(), "0"), 0); };
    auto& progresso = GetProgresso();
    const std::string textoProgresso = "Gerando: " + cds0400_->Name();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        progresso.IncProgressoParcial(textoProgresso, 1);
        std::optional<TRangeTemporario> range;
        if (campoNat) {
            range.emplace(cfop, std::vector<Variant>{Variant(digitos(*campoNat))});
            if (cfop.IsEmpty())
                range.reset();
        }
        if (!range)
            range.emplace(cfop, std::vector<Variant>{Variant(digitos(campoCfop))});
        for (cfop.First(); !cfop.Eof(); cfop.Next()) {
            const std::string natureza = ks::Utf8Left(LimpaTexto(Txt(cfop, "CODIGOCFOP"), 0, "0", "L"), 10);
            if (cds0400_->FindKey({Variant(natureza)}))
                continue;
            auto& d = *cds0400_;
            d.Append();
            LimparCds(d);
            Set(d, "REG", "0400");
            Set(d, "COD_NAT", natureza);
            Set(d, "DESCR_NAT", cfop.FieldByName("DESCRCFOP").Value());
            d.Post();
        }
    }
}

// ---- Complementary information and observations ----

void TkDoxDPGerarSPEDFisV1b0::PopularCds0450() {
    auto& ds = *cds0450_;
    if (!ds.Active())
        AbrirCds(ds);
    if (!controleSPEDFis_)
        controleSPEDFis_ = std::make_unique<ks::ControleSPEDFis>(GetSession().Conexao());
    controleSPEDFis_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleSPEDFis_->SetCodigoEstab(GetCodigoEstab());
    const bool automatica = controleSPEDFis_->GetNumeracaoAutomatica0450();
    auto q = ExecutarSQLCache(automatica ? kSQL0450Auto : kSQL0450, RetornaParansEmpresaEstabDataIniFim());
    TIndiceTemporario indice(ds, "COD_INF");
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string codigo = Txt(*q, "CODIGOINFCOMPL");
        if (ds.FindKey({Variant(codigo)}))
            continue;
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0450");
        Set(ds, "COD_INF", codigo);
        Set(ds, "TXT", q->FieldByName("DESCRINFCOMPL").Value());
        ds.Post();
    }
    DestruirSQL(q);
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0450Lista(const std::map<std::string, TnObservacao0450>& lista) {
    auto& ds = *cds0450_;
    if (!ds.Active())
        AbrirCds(ds);
    TIndiceTemporario indice(ds, "COD_INF");
    for (const auto& [chave, obs] : lista) {
        const std::string codigo = std::to_string(obs.CodInfCompl);
        if (ds.FindKey({Variant(codigo)})) {
            // Two texts under one code would make the file ambiguous: the first stays and the user is told.
            const std::string existente = Txt(ds, "TXT");
            const std::string novo = ks::Utf8Left(obs.DescrInfCompl, 150);
            if (existente != novo)
                Avisar("A informação complementar " + codigo + " foi numerada com dois textos: \"" + existente +
                           "\" e \"" + obs.DescrInfCompl + "\"; o registro 0450 traz o primeiro.",
                       ks::kMsgErro);
            continue;
        }
        ds.Append();
        LimparCds(ds);
        Set(ds, "REG", "0450");
        Set(ds, "COD_INF", codigo);
        Set(ds, "TXT", obs.DescrInfCompl);
        ds.Post();
    }
}

void TkDoxDPGerarSPEDFisV1b0::Adicionar0460(const std::string& codigo, const Variant& texto) {
    auto& ds = *cds0460_;
    ds.Append();
    LimparCds(ds);
    Set(ds, "REG", "0460");
    Set(ds, "COD_OBS", codigo);
    Set(ds, "TXT", texto);
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1b0::Adicionar0460Novos(TnClientDataSet& observacoes) {
    auto& ds = *cds0460_;
    if (!ds.Active())
        AbrirCds(ds);
    TIndiceTemporario indice(ds, "COD_OBS");
    for (observacoes.First(); !observacoes.Eof(); observacoes.Next()) {
        const std::string codigo = Txt(observacoes, "CODIGOOBS");
        if (!ds.FindKey({Variant(codigo)}))
            Adicionar0460(codigo, observacoes.FieldByName("DESCROBS").Value());
    }
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0460() {
    auto q = ExecutarSQLCache(kSQL0460, RetornaParansEmpresaEstabDataIniFim());
    Adicionar0460Novos(*q);
    DestruirSQL(q);
    PopularCds0460Anexo();
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0460Anexo() {
    Adicionar0460Novos(*ExecutarSQL(kSQL0460Anexo, RetornaParansEmpresaEstabDataIniFim()));
}

void TkDoxDPGerarSPEDFisV1b0::PopularCds0460(TnClientDataSet& ds, const std::string& campoCodigo,
                                             const std::string& campoTexto) {
    if (!ds.Active())
        return;
    auto& d = *cds0460_;
    if (!d.Active())
        AbrirCds(d);
    if (!ks::SameText(d.IndexFieldNames(), "COD_OBS"))
        d.SetIndexFieldNames("COD_OBS");
    ks::TField* forcar = ds.FindField("FORCAR0460");
    auto& codigoObs = ds.FieldByName(campoCodigo);
    auto& texto = ds.FieldByName(campoTexto);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (forcar && forcar->AsInteger() != 1)
            continue;
        const std::string codigo = codigoObs.AsString();
        if (ks::Trim(codigo).empty())
            continue;
        if (d.FindKey({Variant(codigo)})) {
            if (d.FieldByName("TXT").IsNull()) {
                d.Edit();
                Set(d, "TXT", texto.Value());
                d.Post();
            }
            continue;
        }
        Adicionar0460(codigo, texto.Value());
    }
}

// ---------------------------------------------------------------------------------------------------------------

void RegistrarkDoxDPGerarSPEDFisV1b0(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1b0>(registry, kClasse);
}

// ---- Pruning ----

namespace {

// Moves into `usados` the texts of `chaves` that `campo` of `ds` holds: in each part file in turn when it has part
// files, in its rows otherwise.
void MarcarUsados(TnClientDataSet& ds, const std::string& campo, std::unordered_set<std::string>& chaves,
                  std::unordered_set<std::string>& usados) {
    ds.FieldByName(campo); // a referrer without the field is a fault, whatever the master still looks for
    auto ler = [&] {
        auto& f = ds.FieldByName(campo);
        for (ds.First(); !ds.Eof() && !chaves.empty(); ds.Next())
            if (auto no = chaves.extract(f.AsString()))
                usados.insert(std::move(no));
    };
    if (ds.Parts().empty()) {
        ler();
        return;
    }
    for (int i = 0; i < static_cast<int>(ds.Parts().size()) && !chaves.empty(); ++i) {
        ds.CarregarParte(i);
        ler();
    }
}

// Deletes the rows of `mestre` whose `campo` no open referring dataset holds under the same name. A row's key is
// compared as text, so an integer field of a referrer meets the text field of the master. Only the master's keys
// are held while the referrers, which may be far longer, are read.
void Podar(TDatasetsEFD& datasets, const char* mestre, const char* campo, const std::vector<std::string>& referencias) {
    TnClientDataSet* m = datasets.Obter(mestre);
    if (!m || !m->Active())
        return;
    auto& chave = m->FieldByName(campo);
    std::unordered_set<std::string> chaves, usados;
    for (m->First(); !m->Eof(); m->Next())
        chaves.insert(chave.AsString());
    for (const auto& nome : referencias) {
        TnClientDataSet* r = datasets.Obter(nome);
        if (r && r->Active())
            MarcarUsados(*r, campo, chaves, usados);
    }
    m->First();
    while (!m->Eof()) {
        if (usados.count(chave.AsString()))
            m->Next();
        else
            m->Delete();
    }
}

} // namespace

void LimparCds0450(TDatasetsEFD& datasets) {
    Podar(datasets, "Cds0450", "COD_INF", {"CdsC110", "CdsC500", "CdsD100", "CdsD500", "CdsD700"});
}

void LimparCds0460(TDatasetsEFD& datasets, TDateTime dataInicial) {
    std::vector<std::string> referencias;
    if (dataInicial.DateOf() > Dia(31, 12, 2009))
        referencias.push_back("CdsC190");
    for (const char* r : {"CdsC195", "CdsC320", "CdsC390", "CdsC490", "CdsD190", "CdsD195", "CdsB460", "CdsC595",
                          "CdsC855", "CdsC895", "CdsB020", "CdsD735", "CdsD760"})
        referencias.emplace_back(r);
    Podar(datasets, "Cds0460", "COD_OBS", referencias);
}

void LimparCds0205(TDatasetsEFD& datasets) {
    Podar(datasets, "Cds0205", "COD_ITEM", {"Cds0200"});
}

void LimparCdsC171aC178(TDatasetsEFD& datasets) {
    std::vector<TnClientDataSet*> complementos;
    for (const char* nome : {"CdsC171", "CdsC172", "CdsC173", "CdsC174", "CdsC175", "CdsC176", "CdsC177", "CdsC178"})
        if (TnClientDataSet* c = datasets.Obter(nome); c && c->Active())
            complementos.push_back(c);
    if (complementos.empty())
        return;

    // The documents (key and side) that have at least one item.
    std::unordered_set<std::string> documentos;
    TnClientDataSet* c170 = datasets.Obter("CdsC170");
    if (c170 && c170->Active()) {
        if (!ks::SameText(c170->IndexFieldNames(), "CHAVELCTOFIS;IND_OPER;NUM_ITEM"))
            c170->SetIndexFieldNames("CHAVELCTOFIS;IND_OPER;NUM_ITEM");
        auto ler = [&] {
            auto& chave = c170->FieldByName("CHAVELCTOFIS");
            auto& ind = c170->FieldByName("IND_OPER");
            for (c170->First(); !c170->Eof(); c170->Next())
                documentos.insert(chave.AsString() + "|" + ind.AsString());
        };
        if (c170->Parts().empty())
            ler();
        for (int i = 0; i < static_cast<int>(c170->Parts().size()); ++i) {
            c170->CarregarParte(i);
            ler();
        }
    }

    for (TnClientDataSet* c : complementos) {
        auto& chave = c->FieldByName("CHAVELCTOFIS");
        auto& ind = c->FieldByName("IND_OPER");
        auto& remover = c->FieldByName("Remover");
        for (c->First(); !c->Eof(); c->Next()) {
            if (documentos.count(chave.AsString() + "|" + ind.AsString()) && remover.AsBoolean()) {
                c->Edit();
                remover.SetAsBoolean(false);
                c->Post();
            }
        }
        c->First();
        while (!c->Eof()) {
            if (remover.AsBoolean())
                c->Delete();
            else
                c->Next();
        }
    }
}

} // namespace kdox
