#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bK.h"

#include <span>
#include <vector>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

using ks::TFieldType;

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1bK";

// Quantities are texts: the file wants them with a decimal comma and only the decimals the value has.
constexpr int kTamQtd = 20;

constexpr TCampoRegistro kK001[] = {{"REG", TFieldType::ftString, 4}, {"IND_MOV", TFieldType::ftString, 1}};
constexpr TCampoRegistro kK010[] = {{"REG", TFieldType::ftString, 4}, {"IND_TP_LEIAUTE", TFieldType::ftString, 1}};
constexpr TCampoRegistro kK100[] = {
    {"REG", TFieldType::ftString, 4}, {"DT_INI", TFieldType::ftDate}, {"DT_FIN", TFieldType::ftDate}};
constexpr TCampoRegistro kK200[] = {
    {"REG", TFieldType::ftString, 4},       {"DT_EST", TFieldType::ftDate},
    {"COD_ITEM", TFieldType::ftString, 60}, {"QTD", TFieldType::ftString, kTamQtd},
    {"IND_EST", TFieldType::ftString, 1},   {"COD_PART", TFieldType::ftString, 60},
};
constexpr TCampoRegistro kK210[] = {
    {"REG", TFieldType::ftString, 4},
    {"DT_INI_OS", TFieldType::ftDate},
    {"DT_FIN_OS", TFieldType::ftDate},
    {"COD_DOC_OS", TFieldType::ftString, 60},
    {"COD_ITEM_ORI", TFieldType::ftString, 60},
    {"QTD_ORI", TFieldType::ftString, kTamQtd},
    {"SEQK210", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro kK215[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM_DES", TFieldType::ftString, 60},
    {"QTD_ORI", TFieldType::ftString, kTamQtd},
    {"SEQK210", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro kK220[] = {
    {"REG", TFieldType::ftString, 4},           {"DT_MOV", TFieldType::ftDate},
    {"COD_ITEM_ORI", TFieldType::ftString, 60}, {"COD_ITEM_DEST", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftString, kTamQtd},     {"QTD_DEST", TFieldType::ftString, kTamQtd},
};
constexpr TCampoRegistro kK230[] = {
    {"REG", TFieldType::ftString, 4},       {"DT_INI_OP", TFieldType::ftDate},
    {"DT_FIN_OP", TFieldType::ftDate},      {"COD_DOC_OP", TFieldType::ftString, 30},
    {"COD_ITEM", TFieldType::ftString, 60}, {"QTD_ENC", TFieldType::ftString, kTamQtd},
};
constexpr TCampoRegistro kK235[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_DOC_OP", TFieldType::ftString, 30, 0, 0, kTagNaoGravar},
    {"COD_ITEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
    {"DT_SAiDA", TFieldType::ftDate},
    {"COD_COMPONENTE", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftString, kTamQtd},
    {"COD_INS_SUBST", TFieldType::ftString, 60},
};
constexpr TCampoRegistro kK250[] = {
    {"REG", TFieldType::ftString, 4},
    {"DT_PROD", TFieldType::ftDate},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftString, kTamQtd},
};
constexpr TCampoRegistro kK255[] = {
    {"REG", TFieldType::ftString, 4},
    {"DT_PROD", TFieldType::ftDate, 0, 0, 0, kTagNaoGravar},
    {"COD_ITEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
    {"DT_CONS", TFieldType::ftDate},
    {"COD_INSUMO", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftString, kTamQtd},
    {"COD_INS_SUBST", TFieldType::ftString, 60},
};
constexpr TCampoRegistro kK260[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_OP_OS", TFieldType::ftString, 30},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"DT_SAIDA", TFieldType::ftDate},
    {"QTD_SAIDA", TFieldType::ftString, kTamQtd},
    {"DT_RET", TFieldType::ftDate},
    {"QTD_RET", TFieldType::ftString, kTamQtd},
    {"SEQK260", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro kK265[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD_CONS", TFieldType::ftString, kTamQtd},
    {"QTD_RET", TFieldType::ftString, kTamQtd},
    {"SEQK260", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro kK270[] = {
    {"REG", TFieldType::ftString, 4},
    {"DT_INI_AP", TFieldType::ftDate},
    {"DT_FIN_AP", TFieldType::ftDate},
    {"COD_OP_OS", TFieldType::ftString, 30},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD_COR_POS", TFieldType::ftString, kTamQtd},
    {"QTD_COR_NEG", TFieldType::ftString, kTamQtd},
    {"ORIGEM", TFieldType::ftInteger},
    {"SEQK270", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro kK275[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD_COR_POS", TFieldType::ftString, kTamQtd},
    {"QTD_COR_NEG", TFieldType::ftString, kTamQtd},
    {"COD_INS_SUBST", TFieldType::ftString, 60},
    {"SEQK270", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
};
constexpr TCampoRegistro kK280[] = {
    {"REG", TFieldType::ftString, 4},
    {"DT_EST", TFieldType::ftDate},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD_COR_POS", TFieldType::ftString, kTamQtd},
    {"QTD_COR_NEG", TFieldType::ftString, kTamQtd},
    {"IND_EST", TFieldType::ftString, 1},
    {"COD_PART", TFieldType::ftString, 30},
};
// The writer leaves SEQK290 (K290 to K292) and DT_PROD (K301, K302) out of the lines by name.
constexpr TCampoRegistro kK290[] = {
    {"REG", TFieldType::ftString, 4},  {"SEQK290", TFieldType::ftInteger},       {"DT_INI_OP", TFieldType::ftDate},
    {"DT_FIN_OP", TFieldType::ftDate}, {"COD_DOC_OP", TFieldType::ftString, 30},
};
constexpr TCampoRegistro kK291[] = {
    {"REG", TFieldType::ftString, 4},
    {"SEQK290", TFieldType::ftInteger},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftString, kTamQtd},
};
constexpr TCampoRegistro kK300[] = {{"REG", TFieldType::ftString, 4}, {"DT_PROD", TFieldType::ftDate}};
constexpr TCampoRegistro kK301[] = {
    {"REG", TFieldType::ftString, 4},
    {"DT_PROD", TFieldType::ftDate},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"QTD", TFieldType::ftString, kTamQtd},
};
constexpr TCampoRegistro kK990[] = {{"REG", TFieldType::ftString, 4}, {"QTD_LIN_K", TFieldType::ftString, kTamQtd}};

// Every source query selects the rows of the company, establishment and period (:pCodigoEmpresa, :pCodigoEstab,
// :pDataInicial, :pDataFinal, in that order) and names each column after the register field it fills. Products are
// joined on the internal code to take their reference; a row whose product is missing gives no line, except for the
// optional substitute inputs (left joins). A production order coded "0" means no order.
#define KDOX_K_PRODUTO(A, COL)                                                                                         \
    " join PRODUTO " A " on " A ".CODIGOEMPRESA = K.CODIGOEMPRESA and " A ".CODIGOPRODUTO = K." COL
#define KDOX_K_PERIODO(COL)                                                                                            \
    " where K.CODIGOEMPRESA = :pCodigoEmpresa and K.CODIGOESTAB = :pCodigoEstab and K." COL                            \
    " between :pDataInicial and :pDataFinal"
#define KDOX_K_ORDEM_PRODUCAO                                                                                          \
    " case when K.CODIGOORDEMPRODUCAO = '0' then null else K.CODIGOORDEMPRODUCAO end as COD_DOC_OP"

constexpr const char* kSQLK200 =
    "select K.DATALCTOFIS as DT_EST, P.REFERENPRODUTO as COD_ITEM, K.QUANTIDADE as QTD, K.INDICADORESTOQUE as "
    "IND_EST, K.CODIGOPESSOA as COD_PART from SPEDFISK200 K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO")
        KDOX_K_PERIODO("DATALCTOFIS") " order by DT_EST, COD_ITEM, IND_EST, COD_PART";
constexpr const char* kSQLK210 =
    "select K.DATAINICIALOS as DT_INI_OS, K.DATAFINALOS as DT_FIN_OS, K.CODIGODOCOS as COD_DOC_OS, P.REFERENPRODUTO "
    "as COD_ITEM_ORI, K.QUANTIDADE as QTD_ORI, K.SEQK210 as SEQK210 from SPEDFISK210 K" KDOX_K_PRODUTO(
        "P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK210";
constexpr const char* kSQLK215 =
    "select P.REFERENPRODUTO as COD_ITEM_DES, K.QUANTIDADE as QTD_ORI, K.SEQK210 as SEQK210 from SPEDFISK215 "
    "K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK210, COD_ITEM_DES";
constexpr const char* kSQLK220 =
    "select K.DATALCTOFIS as DT_MOV, PO.REFERENPRODUTO as COD_ITEM_ORI, PD.REFERENPRODUTO as COD_ITEM_DEST, "
    "K.QUANTIDADE as QTD, K.QUANTIDADEDEST as QTD_DEST from SPEDFISK220 K" KDOX_K_PRODUTO("PO", "CODIGOPRODUTOORI")
        KDOX_K_PRODUTO("PD", "CODIGOPRODUTODEST")
            KDOX_K_PERIODO("DATALCTOFIS") " order by DT_MOV, COD_ITEM_ORI, COD_ITEM_DEST";
constexpr const char* kSQLK230 =
    "select K.DATAINICIOORDEMPRODUCAO as DT_INI_OP, K.DATAFIMORDEMPRODUCAO as DT_FIN_OP," KDOX_K_ORDEM_PRODUCAO
    ", P.REFERENPRODUTO as COD_ITEM, K.QUANTIDADE as QTD_ENC from SPEDFISK230 K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO")
        KDOX_K_PERIODO("DATALCTOFIS") " order by COD_DOC_OP, COD_ITEM";
constexpr const char* kSQLK235 =
    "select" KDOX_K_ORDEM_PRODUCAO ", P.REFERENPRODUTO as COD_ITEM, K.DATASAIDA as DT_SAiDA, PI.REFERENPRODUTO as "
    "COD_COMPONENTE, K.QUANTIDADE as QTD, PS.REFERENPRODUTO as COD_INS_SUBST from SPEDFISK235 K" KDOX_K_PRODUTO(
        "P", "CODIGOPRODUTO")
        KDOX_K_PRODUTO("PI", "CODIGOINSUMO") " left" KDOX_K_PRODUTO("PS", "CODIGOINSUMOSUBSTITUIDO")
            KDOX_K_PERIODO("DATALCTOFIS") " order by COD_DOC_OP, COD_ITEM, COD_COMPONENTE";
constexpr const char* kSQLK250 =
    "select K.DATAPRODUCAO as DT_PROD, P.REFERENPRODUTO as COD_ITEM, K.QUANTIDADE as QTD from SPEDFISK250 "
    "K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATAPRODUCAO") " order by DT_PROD, COD_ITEM";
constexpr const char* kSQLK255 =
    "select K.DATAPRODUCAO as DT_PROD, P.REFERENPRODUTO as COD_ITEM, K.DATACONSUMO as DT_CONS, PI.REFERENPRODUTO as "
    "COD_INSUMO, K.QUANTIDADE as QTD, PS.REFERENPRODUTO as COD_INS_SUBST from SPEDFISK255 K" KDOX_K_PRODUTO(
        "P", "CODIGOPRODUTO")
        KDOX_K_PRODUTO("PI", "CODIGOINSUMO") " left" KDOX_K_PRODUTO("PS", "CODIGOINSUMOSUBSTITUIDO")
            KDOX_K_PERIODO("DATAPRODUCAO") " order by DT_PROD, COD_ITEM, DT_CONS, COD_INSUMO";
constexpr const char* kSQLK260 =
    "select K.CODIGOOPOS as COD_OP_OS, P.REFERENPRODUTO as COD_ITEM, K.DATASAIDA as DT_SAIDA, K.QUANTIDADESAI as "
    "QTD_SAIDA, K.DATARETORNO as DT_RET, K.QUANTIDADERET as QTD_RET, K.SEQK260 as SEQK260 from SPEDFISK260 "
    "K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK260";
constexpr const char* kSQLK265 =
    "select P.REFERENPRODUTO as COD_ITEM, K.QTDCONSUMIDA as QTD_CONS, K.QTDRETORNADA as QTD_RET, K.SEQK260 as "
    "SEQK260 from SPEDFISK265 K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO")
        KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK260, COD_ITEM";
constexpr const char* kSQLK270 =
    "select K.DATAINIAPURACAO as DT_INI_AP, K.DATAFIMAPURACAO as DT_FIN_AP, K.CODIGOOPOS as COD_OP_OS, "
    "P.REFERENPRODUTO as COD_ITEM, K.QTDCORRECAOPOS as QTD_COR_POS, K.QTDCORRECAONEG as QTD_COR_NEG, K.ORIGEM as "
    "ORIGEM, K.SEQK270 as SEQK270 from SPEDFISK270 K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO")
        KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK270";
// The substitute input is stored as an internal product code: it is written as that product's reference, as every
// other item code of the block.
constexpr const char* kSQLK275 =
    "select P.REFERENPRODUTO as COD_ITEM, K.QTDCORRECAOPOS as QTD_COR_POS, K.QTDCORRECAONEG as QTD_COR_NEG, "
    "PS.REFERENPRODUTO as COD_INS_SUBST, K.SEQK270 as SEQK270 from SPEDFISK275 K" KDOX_K_PRODUTO(
        "P", "CODIGOPRODUTO") " left" KDOX_K_PRODUTO("PS", "CODINSUMOSUBST")
        KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK270, COD_ITEM";
constexpr const char* kSQLK280 =
    "select K.DATAESTOQUE as DT_EST, P.REFERENPRODUTO as COD_ITEM, K.QTDCORRECAOPOS as QTD_COR_POS, "
    "K.QTDCORRECAONEG as QTD_COR_NEG, K.INDICADORESTOQUE as IND_EST, K.CODIGOPESSOA as COD_PART from SPEDFISK280 "
    "K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATALCTOFIS") " order by DT_EST, COD_ITEM, IND_EST, "
                                                                           "COD_PART";
constexpr const char* kSQLK290 =
    "select K.SEQK290 as SEQK290, K.DATAINICIALORDEMPRODUCAO as DT_INI_OP, K.DATAFINALORDEMPRODUCAO as DT_FIN_OP, "
    "K.CODIGOOPOS as COD_DOC_OP from SPEDFISK290 K" KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK290";
constexpr const char* kSQLK291 =
    "select K.SEQK290 as SEQK290, P.REFERENPRODUTO as COD_ITEM, K.QTDPRODUCAOACABADA as QTD from SPEDFISK291 "
    "K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK290, COD_ITEM";
constexpr const char* kSQLK292 =
    "select K.SEQK290 as SEQK290, P.REFERENPRODUTO as COD_ITEM, K.QTDCONSUMIDA as QTD from SPEDFISK292 "
    "K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATALCTOFIS") " order by SEQK290, COD_ITEM";
constexpr const char* kSQLK300 =
    "select K.DATARECONHECPROD as DT_PROD from SPEDFISK300 K" KDOX_K_PERIODO("DATALCTOFIS") " order by DT_PROD";
constexpr const char* kSQLK301 =
    "select K.DATARECONHECPROD as DT_PROD, P.REFERENPRODUTO as COD_ITEM, K.QTDE as QTD from SPEDFISK301 "
    "K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATALCTOFIS") " order by DT_PROD, COD_ITEM";
constexpr const char* kSQLK302 =
    "select K.DATARECONHECPROD as DT_PROD, P.REFERENPRODUTO as COD_ITEM, K.QTDE as QTD from SPEDFISK302 "
    "K" KDOX_K_PRODUTO("P", "CODIGOPRODUTO") KDOX_K_PERIODO("DATALCTOFIS") " order by DT_PROD, COD_ITEM";

#undef KDOX_K_PRODUTO
#undef KDOX_K_PERIODO
#undef KDOX_K_ORDEM_PRODUCAO

// Which layouts fill a register (the table's `opcao`).
enum TLeiautes : int {
    Todos,                  // every layout (K001, K010, K100, K200, K280, K990)
    Completo,               // layout 1 only
    CompletoOuSimplificado, // layouts 1 and 2
};

// The block's registers in file order, with their dataset, index and source. K292 and K302 have the fields of K291
// and K301.
const ks::TRegistroModulo kRegistros[] = {
    {"CdsK001", kK001, "", nullptr, TLeiautes::Todos},
    {"CdsK010", kK010, "", nullptr, TLeiautes::Todos},
    {"CdsK100", kK100, "", nullptr, TLeiautes::Todos},
    {"CdsK200", kK200, "DT_EST;COD_ITEM;IND_EST;COD_PART", kSQLK200, TLeiautes::Todos},
    {"CdsK210", kK210, "SEQK210", kSQLK210, TLeiautes::Completo},
    {"CdsK215", kK215, "SEQK210;COD_ITEM_DES", kSQLK215, TLeiautes::Completo},
    {"CdsK220", kK220, "DT_MOV;COD_ITEM_ORI;COD_ITEM_DEST", kSQLK220, TLeiautes::CompletoOuSimplificado},
    {"CdsK230", kK230, "COD_DOC_OP;COD_ITEM", kSQLK230, TLeiautes::CompletoOuSimplificado},
    {"CdsK235", kK235, "COD_DOC_OP;COD_ITEM;COD_COMPONENTE", kSQLK235, TLeiautes::Completo},
    {"CdsK250", kK250, "DT_PROD;COD_ITEM", kSQLK250, TLeiautes::CompletoOuSimplificado},
    {"CdsK255", kK255, "DT_PROD;COD_ITEM;DT_CONS", kSQLK255, TLeiautes::Completo},
    {"CdsK260", kK260, "SEQK260", kSQLK260, TLeiautes::Completo},
    {"CdsK265", kK265, "SEQK260;COD_ITEM", kSQLK265, TLeiautes::Completo},
    {"CdsK270", kK270, "SEQK270", kSQLK270, TLeiautes::CompletoOuSimplificado},
    {"CdsK275", kK275, "SEQK270;COD_ITEM", kSQLK275, TLeiautes::Completo},
    {"CdsK280", kK280, "", kSQLK280, TLeiautes::Todos},
    {"CdsK290", kK290, "SEQK290", kSQLK290, TLeiautes::CompletoOuSimplificado},
    {"CdsK291", kK291, "SEQK290;COD_ITEM", kSQLK291, TLeiautes::CompletoOuSimplificado},
    {"CdsK292", kK291, "SEQK290;COD_ITEM", kSQLK292, TLeiautes::Completo},
    {"CdsK300", kK300, "DT_PROD", kSQLK300, TLeiautes::CompletoOuSimplificado},
    {"CdsK301", kK301, "DT_PROD;COD_ITEM", kSQLK301, TLeiautes::CompletoOuSimplificado},
    {"CdsK302", kK301, "DT_PROD;COD_ITEM", kSQLK302, TLeiautes::Completo},
    {"CdsK990", kK990, "", nullptr, TLeiautes::Todos},
};

// The register's code ("K200"): its component name without "Cds".
std::string_view Codigo(const ks::TRegistroModulo& r) {
    return std::string_view(r.componente).substr(3);
}

const ks::TRegistroModulo* EncontrarRegistro(std::string_view registro) {
    for (const auto& r : kRegistros)
        if (ks::SameText(Codigo(r), registro))
            return &r;
    return nullptr;
}

bool NoLeiaute(int l, int gerarBlocoK) {
    switch (l) {
    case TLeiautes::Todos:
        return true;
    case TLeiautes::Completo:
        return gerarBlocoK == 1;
    case TLeiautes::CompletoOuSimplificado:
        return gerarBlocoK == 1 || gerarBlocoK == 2;
    }
    return false;
}

const ks::TDateTime kInicioK010 = ks::TDateTime::EncodeDate(2023, 1, 1);

} // namespace

TkDoxDPGerarSPEDFisV1bK::TkDoxDPGerarSPEDFisV1bK(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1bK::~TkDoxDPGerarSPEDFisV1bK() = default;

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1bK::TabelaRegistros() const {
    return kRegistros;
}

void TkDoxDPGerarSPEDFisV1bK::DeclararParametrosBloco(ks::TnpqPowerParam& p) {
    // The layout (0 stock balances, 1 complete, 2 simplified), copied by the EFD process from its "pGerarBlocoK".
    // Open list: the item is declared yes/no but holds 0, 1 or 2, which ValidarDado checks.
    p.Add({.alias = "pGerarBlocoKCompleto",
           .dicionario = std::string(ks::DICSIMNAO),
           .padrao = "0",
           .oculto = true,
           .listaAberta = true});
}

void TkDoxDPGerarSPEDFisV1bK::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kClasse);
}

std::string TkDoxDPGerarSPEDFisV1bK::IndicadorLeiaute(int gerarBlocoK) {
    switch (gerarBlocoK) {
    case 0:
        return "2";
    case 1:
        return "1";
    case 2:
        return "0";
    default:
        return "";
    }
}

void TkDoxDPGerarSPEDFisV1bK::ValidarDado() {
    TkDoxDPGerarSPEDFisBase::ValidarDado();
    // An unknown layout would give a K010 without its indicator, which the authority refuses: stop instead.
    const auto& leiaute = PowerParam().Param("pGerarBlocoKCompleto");
    const int64_t valor = leiaute.AsInteger();
    if (valor < 0 || valor > 2)
        throw ks::EnParam("pGerarBlocoKCompleto", "Leiaute do Bloco K inválido: \"" + leiaute.AsString() +
                                                      "\". Informe 0 (K200/K280), 1 (Completo) ou 2 (Simplificado).");
}

ks::TnClientDataSet& TkDoxDPGerarSPEDFisV1bK::Cds(std::string_view registro) const {
    auto ds = Registro("Cds" + std::string(registro));
    if (!ds)
        throw ks::Exception("Registro " + std::string(registro) + " não declarado");
    return *ds;
}

void TkDoxDPGerarSPEDFisV1bK::ExecutarModulo() {
    FGerarBlocoK_ = static_cast<int>(PowerParam().Param("pGerarBlocoKCompleto").AsInteger());

    for (const auto& ds : Registros())
        AbrirCds(*ds);

    PopularCdsK200();
    // Without stock at the end of the period the block carries no movement at all.
    if (!Cds("K200").IsEmpty()) {
        PopularCdsK100();
        for (const auto& r : kRegistros)
            if (r.sql && r.opcao != TLeiautes::Todos && NoLeiaute(r.opcao, FGerarBlocoK_))
                CopiarRegistro(r, RetornaParansEmpresaEstabDataIniFim());
        PopularCdsK280();
    }
    PopularCdsK001();
    const ks::TDateTime inicio = PowerParam().Param("pDataInicial").AsDateStrict();
    if (inicio >= kInicioK010 && Cds("K001").FieldByName("IND_MOV").AsString() == "0")
        PopularCdsK010();
    PopularCdsK990();
}

void TkDoxDPGerarSPEDFisV1bK::PopularCdsK001() {
    auto& ds = Cds("K001");
    ds.Append();
    ds.FieldByName("REG").SetAsString("K001");
    ds.FieldByName("IND_MOV").SetAsString(Cds("K200").IsEmpty() ? "1" : "0");
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1bK::PopularCdsK010() {
    auto& ds = Cds("K010");
    ds.Append();
    ds.FieldByName("REG").SetAsString("K010");
    ds.FieldByName("IND_TP_LEIAUTE").SetAsString(IndicadorLeiaute(FGerarBlocoK_));
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1bK::PopularCdsK100() {
    auto& ds = Cds("K100");
    ds.Append();
    ds.FieldByName("REG").SetAsString("K100");
    ds.FieldByName("DT_INI").SetAsDateTime(GetDataInicial());
    ds.FieldByName("DT_FIN").SetAsDateTime(GetDataFinal());
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1bK::PopularCdsK990() {
    int linhas = 1;
    for (const auto& r : kRegistros)
        if (!ks::SameText(Codigo(r), "K990"))
            linhas += SomaRegistro(&Cds(Codigo(r)));
    auto& ds = Cds("K990");
    ds.Append();
    ds.FieldByName("REG").SetAsString("K990");
    ds.FieldByName("QTD_LIN_K").SetAsString(std::to_string(linhas));
    ds.Post();
}

void TkDoxDPGerarSPEDFisV1bK::PopularRegistro(std::string_view registro) {
    const ks::TRegistroModulo* r = EncontrarRegistro(registro);
    if (!r || !r->sql)
        throw ks::Exception("Registro " + std::string(registro) + " não é copiado de uma tabela");
    CopiarRegistro(*r, RetornaParansEmpresaEstabDataIniFim());
}

void RegistrarkDoxDPGerarSPEDFisV1bK(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1bK>(registry, kClasse);
}

} // namespace kdox
