#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bG.h"

#include <algorithm>
#include <set>
#include <utility>

#include "shell/controls/ControleCIAP.h"
#include "shell/controls/ControleProduto.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::Variant;

namespace {

constexpr const char* kNomeClasse = "TkDoxDPGerarSPEDFisV1bG";
constexpr const char* kClasseCreditoTotal = "TkTalDPGerarLctoBemCretidoTotal";
constexpr const char* kSufixoCreditoTotal = "SpedFisG125";

// Keys per query when the goods' further documents are read for a list of goods: every key is a bound parameter,
// so a long list is read in slices that stay far below the databases' parameter limits.
constexpr size_t kChavesPorConsulta = 500;

// ---- Register datasets, in line order ----

constexpr TCampoRegistro kCamposG001[] = {
    {"REG", TFieldType::ftString, 4},
    {"IND_MOV", TFieldType::ftInteger},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kCamposG110[] = {
    {"REG", TFieldType::ftString, 4},
    {"DT_INI", TFieldType::ftDate},
    {"DT_FIM", TFieldType::ftDate},
    {"SALDO_IN_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"SOM_PARC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TRIB_EXP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOTAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_PER_SAI", TFieldType::ftFMTBcd, 0, 16, 8},
    {"ICMS_APROP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"SOM_ICMS_OC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kCamposG125[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_IND_BEM", TFieldType::ftString, 60},
    {"DT_MOV", TFieldType::ftDate},
    {"TIPO_MOV", TFieldType::ftString, 2},
    {"VL_IMOB_ICMS_OP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_IMOB_ICMS_ST", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_IMOB_ICMS_FRT", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_IMOB_ICMS_DIF", TFieldType::ftFMTBcd, 0, 12, 2},
    {"NUM_PARC", TFieldType::ftFMTBcd, 0, 3, 0},
    {"VL_PARC_PASS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// TIPO_MOV (not written) is the movement of the good the rows were read for: its first G125 row.
constexpr TCampoRegistro kCamposG126[] = {
    {"COD_IND_BEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
    {"TIPO_MOV", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"DT_INI", TFieldType::ftDate},
    {"DT_FIM", TFieldType::ftDate},
    {"NUM_PARC", TFieldType::ftFMTBcd, 0, 3, 0},
    {"VL_PARC_PASS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TRIB_OC", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_TOTAL", TFieldType::ftFMTBcd, 0, 12, 2},
    {"IND_PER_SAI", TFieldType::ftFMTBcd, 0, 12, 4},
    {"VL_PARC_APROP", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// NUM_DA is written from 2020 on (ConfigurarLeiauteG130G140).
constexpr TCampoRegistro kCamposG130[] = {
    {"COD_IND_BEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"IND_EMIT", TFieldType::ftInteger},
    {"COD_PART", TFieldType::ftString, 60},
    {"COD_MOD", TFieldType::ftString, 2},
    {"SERIE", TFieldType::ftString, 3},
    {"NUM_DOC", TFieldType::ftFMTBcd, 0, 9, 0},
    {"CHV_NFE_CTE", TFieldType::ftString, 44},
    {"DT_DOC", TFieldType::ftDate},
    {"TIPO_MOV", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"NUM_DA", TFieldType::ftString, 30, 0, 0, kTagNaoGravar},
};

// QTDE, UNID and the applied ICMS values are written from 2020 on (ConfigurarLeiauteG130G140).
constexpr TCampoRegistro kCamposG140[] = {
    {"COD_IND_BEM", TFieldType::ftString, 60, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"NUM_ITEM", TFieldType::ftFMTBcd, 0, 3, 0},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"TIPO_MOV", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"QTDE", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"UNID", TFieldType::ftString, 10, 0, 0, kTagNaoGravar},
    {"VL_ICMS_OP_APLICADO", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"VL_ICMS_ST_APLICADO", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"VL_ICMS_FRT_APLICADO", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"VL_ICMS_DIF_APLICADO", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kCamposG990[] = {
    {"REG", TFieldType::ftString, 4},
    {"QTD_LIN_G", TFieldType::ftFMTBcd, 0, 12, 0},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

// ---- Source queries (run through the module's cache without SQL-function conversion) ----

constexpr const char* kSQLEntradas =
    "select L.CHAVELCTOBEM ,L.DATALCTOFIS ,L.DATAVENDA ,E.DATALCTOFIS DATALCTOFISNOTA ,L.EMITENTENF ,L.CODIGOPESSOA "
    ",L.CDMODELO ,L.SERIENF ,L.NUMERONF ,L.CHAVENFEENT ,P.REFERENPRODUTO ,L.SEQPRODUTO ,L.VALORICMSPROPRIO "
    ",L.VALORICMSST ,L.VALORICMSFRETE ,L.VALORICMSDIFALIQUOTA ,L.IDENTIFICACAOMERCADORIA ,L.TIPOVENDA "
    ",L.REGRACALCULO ,L.VALORCREDITOICMS ,C.SEQ ,C.VALORCREDITO ,C.VALORTOTALVENDAS ,C.VALORTOTALISENTAS "
    "from LCTOBEM L "
    "left join LCTOBEMCREDITO C on C.CODIGOEMPRESA = L.CODIGOEMPRESA and C.CODIGOESTAB = L.CODIGOESTAB "
    "and C.CHAVELCTOBEM = L.CHAVELCTOBEM and C.DATAAPURACAO between :pDataInicial and :pDataFinal "
    "left join PRODUTO P on L.CODIGOEMPRESA = P.CODIGOEMPRESA and L.CODIGOPRODUTO = P.CODIGOPRODUTO "
    "left join LCTOFISENT E on E.CODIGOEMPRESA = L.CODIGOEMPRESA and L.CHAVELCTOFISENT = E.CHAVELCTOFISENT "
    "where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCOdigoEstab "
    "and (L.DATAVENDA is null or L.DATAVENDA >= :pDataInicial) and L.DATALCTOFIS <= :pDataFinal "
    "and L.DATALIMITECALCULO >= :pDataInicial and L.VALORCREDITOICMS <> 0 and C.VALORTOTALVENDAS <> 0 "
    "and L.DATALCTOFIS between :pDataInicial and :pDataFinal ";

constexpr const char* kSQLSaidas =
    "select L.CHAVELCTOBEM ,L.DATAVENDA ,L.EMITENTENFVENDA ,L.CODIGOPESSOAVENDA ,L.CDMODELOVENDA ,L.SERIENFVENDA "
    ",L.NUMERONFVENDA ,P.REFERENPRODUTO ,L.SEQPRODUTOVENDA ,L.TIPOVENDA ,L.CHAVENFEENTVENDA "
    "from LCTOBEM L "
    "left join LCTOBEMCREDITO C on C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCOdigoEstab "
    "and C.CHAVELCTOBEM = L.CHAVELCTOBEM and C.DATAAPURACAO between :pDataInicial and :pDataFinal "
    "left join PRODUTO P on L.CODIGOPRODUTOVENDA = P.CODIGOPRODUTO and L.CODIGOEMPRESA = P.CODIGOEMPRESA "
    "where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCOdigoEstab and L.DATALCTOFIS <= :pDataFinal "
    "and L.DATALIMITECALCULO >= :pDataFinal and L.VALORCREDITOICMS <> 0 "
    "and L.DATAVENDA between :pDataInicial and :pDataFinal ";

constexpr const char* kSQLBaixas =
    "select L.CHAVELCTOBEM ,L.DATALIMITECALCULO "
    "from LCTOBEM L "
    "left join LCTOBEMCREDITO C on C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCOdigoEstab "
    "and C.CHAVELCTOBEM = L.CHAVELCTOBEM and C.DATAAPURACAO between :pDataInicial and :pDataFinal "
    "where L.CODIGOEMPRESA = :pCodigoEmpresa and (L.DATAVENDA is null or L.DATAVENDA >= :pDataInicial) "
    "and L.CODIGOESTAB = :pCOdigoEstab and L.DATALCTOFIS <= :pDataFinal and L.VALORCREDITOICMS <> 0 "
    "and C.VALORTOTALVENDAS <> 0 and L.DATALIMITECALCULO between :pDataInicial and :pDataFinal ";

constexpr const char* kSQLG126 =
    "select NUMEROPARCELA  ,DATAINICIAL  ,DATAFINAL  ,VALORSAIDASTRIBUTADAS  ,VALORGERALSAIDAS  ,VALOR  "
    "from LCTOBEMOUTROCREDITO  where CODIGOEMPRESA = :pCodigoEmpresa  and CODIGOESTAB = :pCodigoEstab  "
    "and DATALCTOFIS between :pDataInicial and :pDataFinal  and CHAVELCTOBEM = :pCHAVELCTOBEM ";

constexpr const char* kSQLDadosG130 =
    " SELECT  L.CHAVELCTOBEM ,L.EMITENTENF ,L.CODIGOPESSOA ,L.CDMODELO ,L.SERIENF ,L.NUMERONF ,L.CHAVENFEENT "
    ",L.DATALCTOFIS ,LE.DATALCTOFIS DATALCTOFISNOTA ,L.TIPOVENDA ,L.SEQPRODUTO ,P.REFERENPRODUTO ,LE.DATAEMISSAO "
    ",ISD.NUMERODARE,L.VALORICMSPROPRIO,L.VALORICMSST,L.VALORICMSFRETE,L.VALORICMSDIFALIQUOTA,LEP.QUANTIDADE"
    ",LEP.UNIDADEMEDIDA,L.IDENTIFICACAOMERCADORIA FROM LCTOBEM L  "
    "LEFT JOIN PRODUTO P  ON L.CODIGOEMPRESA = P.CODIGOEMPRESA  AND L.CODIGOPRODUTO = P.CODIGOPRODUTO  "
    "LEFT JOIN LCTOFISENT LE  ON L.CODIGOEMPRESA = LE.CODIGOEMPRESA  and L.CHAVELCTOFISENT = LE.CHAVELCTOFISENT  "
    "LEFT JOIN LCTOFISENTPRODUTO LEP ON L.CODIGOEMPRESA = LEP.CODIGOEMPRESA  "
    "AND L.CHAVELCTOFISENT = LEP.CHAVELCTOFISENT AND P.CODIGOEMPRESA = LEP.CODIGOEMPRESA  "
    "AND P.CODIGOPRODUTO = LEP.CODIGOPRODUTO "
    "LEFT JOIN ICMSSCDRCST ISD ON LE.CHAVELCTOFISENT = ISD.CHAVELCTOFISENT  AND LE.CODIGOEMPRESA = ISD.CODIGOEMPRESA  "
    "WHERE L.CODIGOEMPRESA = :pCODIGOEMPRESA  AND L.CODIGOESTAB = :pCODIGOESTAB  "
    "AND (L.DATAVENDA IS NULL OR L.DATAVENDA >= :pDATAINICIAL)  AND L.DATALCTOFIS <= :pDATAFINAL  "
    "AND L.DATALIMITECALCULO >= :pDATAINICIAL  AND L.VALORCREDITOICMS <> 0  ORDER BY CHAVELCTOBEM ";

// The goods' further documents; the list of goods is appended as bound parameters (see PopularCdsG130DocFiscal).
constexpr const char* kSQLDocFiscal =
    "SELECT LDF.CHAVELCTOBEM, LDF.EMITENTENF, LDF.CODIGOPESSOA, LDF.CDMODELO, LDF.SERIENF, LDF.NUMERONF, "
    "LDF.CHAVENFEENT, LDF.DATALCTOFIS, LDF.CODIGOPRODUTO, LDF.SEQPRODUTO, P.REFERENPRODUTO, LDF.SEQ, "
    "LEP.QUANTIDADE, LEP.UNIDADEMEDIDA FROM LCTOBEMDOCFISCAL LDF "
    "LEFT JOIN PRODUTO P ON P.CODIGOEMPRESA = LDF.CODIGOEMPRESA AND P.CODIGOPRODUTO = LDF.CODIGOPRODUTO "
    "LEFT JOIN LCTOFISENT LE ON LDF.CODIGOEMPRESA = LE.CODIGOEMPRESA AND LDF.CODIGOESTAB = LE.CODIGOESTAB "
    "AND LDF.DATALCTOFIS = LE.DATALCTOFIS AND LDF.CHAVENFEENT = LE.CHAVENFEENT "
    "LEFT JOIN LCTOFISENTPRODUTO LEP ON LDF.CODIGOEMPRESA = LEP.CODIGOEMPRESA "
    "AND LE.CHAVELCTOFISENT = LEP.CHAVELCTOFISENT AND LDF.CODIGOPRODUTO = LEP.CODIGOPRODUTO "
    "AND LDF.SEQPRODUTO = LEP.SEQ "
    "WHERE LDF.CODIGOEMPRESA = :CODIGOEMPRESA AND LDF.CODIGOESTAB = :CODIGOESTAB ";

// ---- Small helpers ----

// A field's value as an exact decimal; 0 when null.
Decimal Dec(const ks::TField& f) {
    return f.IsNull() ? Decimal() : f.AsDecimal();
}
Decimal Dec(const ks::TFieldRef& f) {
    return f.IsNull() ? Decimal() : f.AsDecimal();
}

// A text field of a source row, trimmed ("" for null).
std::string Texto(const ks::TField& f) {
    return ks::Trim(f.AsString());
}

// An integer of a source row: 0 for null or a text that is not a number.
int Inteiro(const Variant& v) {
    return static_cast<int>(v.AsIntegerDef(0));
}

// The document model with two characters at least ("1" -> "01"); an empty model stays empty.
std::string Modelo2(const std::string& modelo) {
    return modelo.empty() ? modelo : ks::PreencherEsquerda(modelo, 2, '0');
}

// IND_EMIT: 1 for a document issued by a third party ("T"), 0 for any other issuer.
int IndicadorEmitente(const std::string& emitente) {
    return emitente == "T" ? 1 : 0;
}

bool MesmoMes(TDateTime a, TDateTime b) {
    return a.Year() == b.Year() && a.Month() == b.Month();
}

// The module's registers, in file order.
const ks::TRegistroModulo kRegistrosModulo[] = {
    {"CdsG001", kCamposG001},
    {"CdsG110", kCamposG110},
    {"CdsG125", kCamposG125, "COD_IND_BEM"},
    {"CdsG126", kCamposG126, "COD_IND_BEM;TIPO_MOV"},
    {"CdsG130", kCamposG130, "COD_IND_BEM;TIPO_MOV"},
    {"CdsG140", kCamposG140, "COD_IND_BEM;SEQ;TIPO_MOV;NUM_ITEM"},
    {"CdsG990", kCamposG990},
};

} // namespace

bool TnRecG110::Zerado() const {
    const Decimal zero;
    return SALDO_IN_ICMS == zero && SOM_PARC == zero && VL_TRIB_EXP == zero && VL_TOTAL == zero && SOM_ICMS_OC == zero;
}

TkDoxDPGerarSPEDFisV1bG::TkDoxDPGerarSPEDFisV1bG(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1bG::~TkDoxDPGerarSPEDFisV1bG() = default;

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1bG::TabelaRegistros() const {
    return kRegistrosModulo;
}

void TkDoxDPGerarSPEDFisV1bG::DeclararParametrosBloco(ks::TnpqPowerParam& p) {
    p.Add({.alias = "pGerarBlocoG",
           .caption = "Gerar Registros Bloco G",
           .dicionario = std::string(ks::DICSIMNAO),
           .padrao = "0",
           .obrigatorio = true,
           .hint = "Informe \"Sim\" para gerar os registros referentes ao Bloco G, caso contrário informe \"Não\""});
}

void TkDoxDPGerarSPEDFisV1bG::AoCriar() {
    cdsG001_ = Registro("CdsG001");
    cdsG110_ = Registro("CdsG110");
    cdsG125_ = Registro("CdsG125");
    cdsG126_ = Registro("CdsG126");
    cdsG130_ = Registro("CdsG130");
    cdsG140_ = Registro("CdsG140");
    cdsG990_ = Registro("CdsG990");
}

void TkDoxDPGerarSPEDFisV1bG::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kNomeClasse);
}

// ---- The run ----

void TkDoxDPGerarSPEDFisV1bG::ConfigurarInicio() {
    auto& conn = GetSession().Conexao();
    FDataIniSpedBlocoG = TDateTime();
    const Variant inicio = ks::PegarValorCampo(conn, "CFGSPEDFIS", "DATAINISPED",
                                               "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab",
                                               RetornaParansEmpresaEstab());
    if (!inicio.IsNull())
        FDataIniSpedBlocoG = inicio.AsDateTime().DateOf();

    controleCIAP_ = std::make_unique<ks::ControleCIAP>(conn);
    controleCIAP_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleCIAP_->SetCodigoEstab(GetCodigoEstab());
    controleCIAP_->SetDataInicial(GetDataInicial());
    FGeraCreditoCiapComponente = controleCIAP_->EhOptanteCIAP() && controleCIAP_->GetGeraCreditoCiapComponente();

    const TDateTime primeiroMes = TDateTime::EncodeDate(2011, 1, 1);
    if (FDataIniSpedBlocoG < primeiroMes)
        FDataIniSpedBlocoG = primeiroMes;
}

void TkDoxDPGerarSPEDFisV1bG::ConfigurarLeiauteG130G140() {
    const int tag = GetDataInicial().Year() >= 2020 ? kTagGravar : kTagNaoGravar;
    cdsG130_->FieldByName("NUM_DA").SetTag(tag);
    for (const char* nome :
         {"QTDE", "UNID", "VL_ICMS_OP_APLICADO", "VL_ICMS_ST_APLICADO", "VL_ICMS_FRT_APLICADO", "VL_ICMS_DIF_APLICADO"})
        cdsG140_->FieldByName(nome).SetTag(tag);
}

void TkDoxDPGerarSPEDFisV1bG::ExecutarModulo() {
    ConfigurarInicio();
    FRecG110 = {};

    controleProduto_ = std::make_unique<ks::ControleProduto>(GetSession().Conexao());
    controleProduto_->SetCodigoEmpresa(GetCodigoEmpresa());
    // The same references come back for every movement of a good: remember each lookup for the run.
    controleProduto_->SetGuardarEncontrados(true);

    ConfigurarLeiauteG130G140();
    for (auto* ds : {cdsG001_.get(), cdsG110_.get(), cdsG125_.get(), cdsG126_.get(), cdsG130_.get(), cdsG140_.get(),
                     cdsG990_.get()})
        AbrirCds(*ds);

    if (GetPerfil() != "C") {
        if (ks::StrToIntDef(ks::Trim(Param("pGerarBlocoG")), 1) == 1) {
            ks::TAoSair devolver([this] { DestruirSQL(cdsDadosG130_); });
            CarregarDadosG130();
            PopularCdsG125SaldoInicial();
            PopularCdsG125Entradas();
            PopularCdsG125Saidas();
            PopularCdsG125Baixas();
            PopularCdsG130DocFiscal();
        }
        if (!FRecG110.Zerado())
            PopularCdsG110();
    }
    PopularCdsG001();
    PopularCdsG990();
}

// ---- Code tables and values ----

int TkDoxDPGerarSPEDFisV1bG::QuantidadeParcelas(int regra) {
    return ks::ControleCIAP::QuantidadeParcelas(regra);
}

double TkDoxDPGerarSPEDFisV1bG::ValorParcela(int regra, double credito, int parcela) {
    if (credito <= 0)
        return 0;
    const int n = QuantidadeParcelas(regra);
    const double v = ks::RoundValor(credito / n, 2);
    if (parcela == n)
        return ks::RoundValor(credito - v * (n - 1), 2);
    return v;
}

std::string TkDoxDPGerarSPEDFisV1bG::CodigoTipoMovimento(const Variant& identificacao) {
    switch (Inteiro(identificacao)) {
    case 2:
        return "IA";
    case 3:
        return "CI";
    case 4:
        return "MC";
    default:
        return "IM";
    }
}

std::string TkDoxDPGerarSPEDFisV1bG::CodigoTipoSaida(const Variant& tipoVenda) {
    switch (Inteiro(tipoVenda)) {
    case 2:
        return "PE";
    case 3:
        return "OT";
    default:
        return "AT";
    }
}

bool TkDoxDPGerarSPEDFisV1bG::BemBaixadoNoPeriodo(const Variant& dataVenda) const {
    if (dataVenda.IsNull())
        return false;
    const TDateTime d = dataVenda.AsDateTime();
    return !d.IsEmpty() && d.DateOf() <= GetDataFinal();
}

bool TkDoxDPGerarSPEDFisV1bG::GeraDocumentosMovimento(const std::string& texto, int tipoSaida,
                                                      const std::string& codigo) const {
    if (codigo == "IM" || codigo == "CI" || codigo == "IA")
        return true;
    if (tipoSaida == 1)
        return true;
    if ((tipoSaida == 2 || tipoSaida == 3) && !ks::Trim(texto).empty())
        return true;
    return codigo == "SI" && MesmoMes(FDataIniSpedBlocoG, GetDataInicial());
}

void TkDoxDPGerarSPEDFisV1bG::SomarVendas(const Variant& vendas, const Variant& isentas) {
    if (vendas.IsNull())
        return;
    const Decimal v = vendas.AsDecimal();
    if (v > Decimal()) {
        FRecG110.VL_TRIB_EXP = v - (isentas.IsNull() ? Decimal() : isentas.AsDecimal());
        FRecG110.VL_TOTAL = v;
    }
}

// ---- G125 steps ----

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG125SaldoInicial() {
    auto dm = CriarDM(kClasseCreditoTotal, nullptr, kSufixoCreditoTotal);
    if (!dm)
        throw ks::Exception(std::string("Bloco G: o cálculo do crédito total do CIAP (") + kClasseCreditoTotal +
                            ") não está disponível.");
    ks::TAoSair liberar([this] { DestruirDM(kClasseCreditoTotal, kSufixoCreditoTotal); });

    auto processo = std::dynamic_pointer_cast<ks::TnDMPowerParam>(dm);
    if (!processo)
        throw ks::Exception(std::string(kClasseCreditoTotal) + " não é um processo.");
    auto& p = processo->PowerParam();
    p.Param("pCodigoEmpresa").SetAsInteger(GetCodigoEmpresa());
    p.Param("pCodigoEstab").SetAsInteger(GetCodigoEstab());
    p.Param("pDataInicialPer").SetAsDate(GetDataInicial());
    p.Param("pDataFinalPer").SetAsDate(GetDataFinal());
    p.Param("pUsaFiltroDataEntrada").SetAsInteger(1);
    p.Param("pUsaFiltroDataLimite").SetAsInteger(1);
    p.Param("pPeriodoCalculo").SetAsInteger(3);
    p.Param("pAtualizaValorMoeda").SetAsInteger(1);
    p.Param("pConsiderarFichaCreditoCIAP").SetAsInteger(1);
    processo->Executar();

    auto dados = processo->FindComponentAs<ks::TnClientDataSet>("nClientDataSet");
    if (!dados)
        throw ks::Exception(std::string(kClasseCreditoTotal) + " não publicou o resultado \"nClientDataSet\".");

    const std::string d1 = ks::ValorParaFiltro(Variant(GetDataInicial()));
    const std::string d2 = ks::ValorParaFiltro(Variant(GetDataFinal()));
    dados->SetFilter(" (DATAVENDA IS NULL OR DATAVENDA >= " + d1 + ") " + " AND TOTALCREDITO <> 0 " +
                     " AND NOT (DATAENTRADA >= " + d1 + " AND DATAENTRADA <= " + d2 + ")");
    dados->SetFiltered(true);

    const std::string& uf = GetUF();
    const TDateTime ini = GetDataInicial();
    const bool scComponente = uf == "SC" && ini >= TDateTime::EncodeDate(2024, 10, 1);
    const TDateTime inicio2010 = TDateTime::EncodeDate(2010, 1, 1);
    auto& m = dados->RowMap<TMapLctoBemCreditoTotal>();
    auto& g = *cdsG125_;

    for (dados->First(); !dados->Eof(); dados->Next()) {
        const int ident = Inteiro(m.IDENTIFICACAOMERCADORIA.Value());
        const TDateTime entrada = m.DATAENTRADA.AsDateTime().DateOf();
        const bool entrouAntes = entrada < ini;
        if (FGeraCreditoCiapComponente && !entrouAntes)
            continue;
        if (!FGeraCreditoCiapComponente && entrouAntes && ident == 2 && !scComponente)
            continue;
        if (!FGeraCreditoCiapComponente && uf == "SC" && m.DATAVENDA.IsNull() && ident == 2)
            continue;

        const int64_t chave = m.CHAVELCTOBEM.AsInteger();
        const bool rsAntigo = uf == "RS" && entrada < inicio2010;

        double parcelaPassada = 0;
        if ((!FGeraCreditoCiapComponente && ident == 2) || BemBaixadoNoPeriodo(m.DATAVENDA.Value())) {
            parcelaPassada = 0;
        } else {
            const double valorCredito = m.VALORCREDITO.AsFloat();
            const int64_t parcela = m.NRPARCELACRED.AsInteger();
            const int64_t limite = m.NRPARCELALIMITE.AsInteger();
            const double total = rsAntigo ? valorCredito * static_cast<double>(limite) : m.TOTALCREDITO.AsFloat();
            const double resto = ks::RoundValor(total - valorCredito * static_cast<double>(parcela - 1), 2);
            parcelaPassada = parcela == limite ? resto : std::min(resto, ks::RoundValor(valorCredito, 2));
        }

        g.Append();
        g.FieldByName("REG").SetAsString("G125");
        g.FieldByName("COD_IND_BEM").SetAsString(std::to_string(chave));
        g.FieldByName("TIPO_MOV").SetAsString("SI");
        g.FieldByName("DT_MOV").SetAsDateTime(ini);
        g.FieldByName("VL_PARC_PASS").SetAsFloat(parcelaPassada);

        const std::pair<const char*, const ks::TFieldRef*> valores[] = {
            {"VL_IMOB_ICMS_OP", &m.VALORICMSPROPRIO},
            {"VL_IMOB_ICMS_ST", &m.VALORICMSST},
            {"VL_IMOB_ICMS_FRT", &m.VALORICMSFRETE},
            {"VL_IMOB_ICMS_DIF", &m.VALORICMSDIFALIQUOTA},
        };
        if (rsAntigo) {
            // Goods of RS that entered before 2010 report the share of this instalment in each ICMS value, over
            // 48 instalments. A good without a credit total has no share to split.
            const double creditoICMS = m.VALORCREDITOICMS.AsFloat();
            for (const auto& [campo, fonte] : valores)
                g.FieldByName(campo).SetAsFloat(
                    creditoICMS == 0 ? 0.0 : parcelaPassada * fonte->AsFloat() / creditoICMS * 48);
            g.FieldByName("NUM_PARC").SetAsInteger(m.QTDEPARCELA.AsInteger());
        } else {
            for (const auto& [campo, fonte] : valores)
                g.FieldByName(campo).SetAsDecimal(Dec(*fonte));
            if (uf == "RS")
                g.FieldByName("NUM_PARC").SetAsInteger(m.QTDEPARCELA.AsInteger());
            else if (scComponente && !FGeraCreditoCiapComponente && ident == 2)
                g.FieldByName("NUM_PARC").SetAsInteger(0);
            else
                g.FieldByName("NUM_PARC").SetAsInteger(m.NRPARCELACRED.AsInteger());
        }
        g.Post();

        for (const auto& [campo, fonte] : valores)
            FRecG110.SALDO_IN_ICMS = FRecG110.SALDO_IN_ICMS + Dec(g.FieldByName(campo));
        FRecG110.SOM_PARC = FRecG110.SOM_PARC + Dec(g.FieldByName("VL_PARC_PASS"));
        PopularCdsG126(chave, "SI");

        if (FDataIniSpedBlocoG >= ini && FDataIniSpedBlocoG <= GetDataFinal() &&
            GeraDocumentosMovimento(m.CODIGOPESSOA.AsString(), Inteiro(m.TIPOVENDA.Value()), "SI"))
            PopularCdsG130(chave, "SI");

        SomarVendas(m.VALORTOTALVENDAS.Value(), m.VALORTOTALISENTAS.Value());
    }
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG125Entradas() {
    auto dados = ExecutarSQLCache(
        kSQLEntradas,
        {Variant(GetDataInicial()), Variant(GetDataFinal()), Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab())},
        true);
    ks::TAoSair devolver([&] { DestruirSQL(dados); });

    const std::string& uf = GetUF();
    const bool opcaoComponente = controleCIAP_->GetGeraCreditoCiapComponente();
    const TDateTime outubro2024 = TDateTime::EncodeDate(2024, 10, 1);
    auto& d = *dados;
    auto& g = *cdsG125_;

    for (d.First(); !d.Eof(); d.Next()) {
        const int64_t chave = d.FieldByName("CHAVELCTOBEM").AsInteger();
        const Variant identificacao = d.FieldByName("IDENTIFICACAOMERCADORIA").Value();
        const int ident = Inteiro(identificacao);
        const TDateTime dataBem = d.FieldByName("DATALCTOFIS").AsDateTime().DateOf();
        const TDateTime dataNota = d.FieldByName("DATALCTOFISNOTA").AsDateTime().DateOf();

        // A completed good booked on another day than its entry note was already in the books: balance.
        const bool saldoInicial = ident == 3 && dataBem != dataNota && !dataNota.IsEmpty();
        const std::string tipoMov = saldoInicial ? "SI" : CodigoTipoMovimento(identificacao);

        g.Append();
        g.FieldByName("REG").SetAsString("G125");
        g.FieldByName("COD_IND_BEM").SetAsString(std::to_string(chave));
        g.FieldByName("TIPO_MOV").SetAsString(tipoMov);
        g.FieldByName("DT_MOV").SetAsDateTime(dataBem);
        g.FieldByName("VL_IMOB_ICMS_OP").SetAsDecimal(Dec(d.FieldByName("VALORICMSPROPRIO")));
        g.FieldByName("VL_IMOB_ICMS_ST").SetAsDecimal(Dec(d.FieldByName("VALORICMSST")));
        g.FieldByName("VL_IMOB_ICMS_FRT").SetAsDecimal(Dec(d.FieldByName("VALORICMSFRETE")));
        g.FieldByName("VL_IMOB_ICMS_DIF").SetAsDecimal(Dec(d.FieldByName("VALORICMSDIFALIQUOTA")));
        if (uf == "SC" && dataBem >= outubro2024 && !opcaoComponente && ident == 2)
            g.FieldByName("NUM_PARC").SetAsInteger(0);
        else
            g.FieldByName("NUM_PARC").SetValue(d.FieldByName("SEQ").Value());

        double parcelaPassada = 0;
        if (!(!FGeraCreditoCiapComponente && ident == 2) && !BemBaixadoNoPeriodo(d.FieldByName("DATAVENDA").Value()))
            parcelaPassada = ValorParcela(Inteiro(d.FieldByName("REGRACALCULO").Value()),
                                          d.FieldByName("VALORCREDITOICMS").AsFloat(),
                                          static_cast<int>(d.FieldByName("SEQ").AsInteger()));
        g.FieldByName("VL_PARC_PASS").SetAsFloat(parcelaPassada);
        g.Post();
        PopularCdsG126(chave, tipoMov);

        if (saldoInicial)
            for (const char* campo : {"VL_IMOB_ICMS_OP", "VL_IMOB_ICMS_ST", "VL_IMOB_ICMS_FRT", "VL_IMOB_ICMS_DIF"})
                FRecG110.SALDO_IN_ICMS = FRecG110.SALDO_IN_ICMS + Dec(g.FieldByName(campo));

        if (GeraDocumentosMovimento(d.FieldByName("CODIGOPESSOA").AsString(),
                                    Inteiro(d.FieldByName("TIPOVENDA").Value()), CodigoTipoMovimento(identificacao)))
            PopularCdsG130(chave, tipoMov);

        FRecG110.SOM_PARC = FRecG110.SOM_PARC + Dec(g.FieldByName("VL_PARC_PASS"));
        SomarVendas(d.FieldByName("VALORTOTALVENDAS").Value(), d.FieldByName("VALORTOTALISENTAS").Value());
    }
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG125Saidas() {
    auto dados = ExecutarSQLCache(kSQLSaidas, RetornaParansEmpresaEstabDataIniFim(), true);
    ks::TAoSair devolver([&] { DestruirSQL(dados); });

    auto& d = *dados;
    auto& g = *cdsG125_;
    for (d.First(); !d.Eof(); d.Next()) {
        const int64_t chave = d.FieldByName("CHAVELCTOBEM").AsInteger();
        const std::string codigoSaida = CodigoTipoSaida(d.FieldByName("TIPOVENDA").Value());
        g.Append();
        g.FieldByName("REG").SetAsString("G125");
        g.FieldByName("COD_IND_BEM").SetAsString(std::to_string(chave));
        g.FieldByName("TIPO_MOV").SetAsString(codigoSaida);
        g.FieldByName("DT_MOV").SetAsDateTime(d.FieldByName("DATAVENDA").AsDateTime().DateOf());
        g.Post();
        PopularCdsG126(chave, codigoSaida);
        DocumentosSaida(d, codigoSaida);
    }
}

void TkDoxDPGerarSPEDFisV1bG::DocumentosSaida(ks::TnClientDataSet& saida, const std::string& codigoSaida) {
    const int64_t chave = saida.FieldByName("CHAVELCTOBEM").AsInteger();
    const std::string chaveTexto = std::to_string(chave);
    const int tipoVenda = Inteiro(saida.FieldByName("TIPOVENDA").Value());

    // An item is only reported under its document: without the exit's G130 its G140 would hang under nothing,
    // never be written, and still be counted in G990.
    if (!GeraDocumentosMovimento(saida.FieldByName("CODIGOPESSOAVENDA").AsString(), tipoVenda, codigoSaida))
        return;

    auto& g = *cdsG130_;
    g.Append();
    g.FieldByName("COD_IND_BEM").SetAsString(chaveTexto);
    g.FieldByName("SEQ").SetAsInteger(0);
    g.FieldByName("REG").SetAsString("G130");
    g.FieldByName("TIPO_MOV").SetAsString(codigoSaida);
    g.FieldByName("IND_EMIT").SetAsInteger(IndicadorEmitente(Texto(saida.FieldByName("EMITENTENFVENDA"))));
    g.FieldByName("COD_PART").SetAsString(saida.FieldByName("CODIGOPESSOAVENDA").AsString());
    g.FieldByName("COD_MOD").SetAsString(Modelo2(Texto(saida.FieldByName("CDMODELOVENDA"))));
    g.FieldByName("SERIE").SetAsString(Texto(saida.FieldByName("SERIENFVENDA")));
    g.FieldByName("NUM_DOC").SetValue(saida.FieldByName("NUMERONFVENDA").Value());
    g.FieldByName("CHV_NFE_CTE").SetAsString(Texto(saida.FieldByName("CHAVENFEENTVENDA")));
    g.FieldByName("DT_DOC").SetValue(saida.FieldByName("DATAVENDA").Value());
    g.Post();

    if (LocalizarDadosG130(chave)) {
        auto& e = *cdsDadosG130_;
        const std::string referencia = Texto(e.FieldByName("REFERENPRODUTO"));
        if (!referencia.empty() &&
            GeraDocumentosMovimento(referencia, Inteiro(e.FieldByName("TIPOVENDA").Value()), codigoSaida)) {
            PopularCdsG140(chaveTexto, 0, referencia, static_cast<int>(e.FieldByName("SEQPRODUTO").AsInteger()),
                           codigoSaida, e.FieldByName("QUANTIDADE").AsFloat(),
                           e.FieldByName("VALORICMSPROPRIO").AsFloat(), e.FieldByName("VALORICMSST").AsFloat(),
                           e.FieldByName("VALORICMSFRETE").AsFloat(), e.FieldByName("VALORICMSDIFALIQUOTA").AsFloat(),
                           Texto(e.FieldByName("UNIDADEMEDIDA")));
            return;
        }
    }

    const std::string referenciaSaida = Texto(saida.FieldByName("REFERENPRODUTO"));
    if (!GeraDocumentosMovimento(referenciaSaida, tipoVenda, codigoSaida))
        return;
    controleProduto_->EncontrarProduto(referenciaSaida);
    auto& i = *cdsG140_;
    i.Append();
    i.FieldByName("TIPO_MOV").SetAsString(codigoSaida);
    i.FieldByName("SEQ").SetAsInteger(0);
    i.FieldByName("COD_IND_BEM").SetAsString(chaveTexto);
    i.FieldByName("REG").SetAsString("G140");
    i.FieldByName("COD_ITEM").SetAsString(controleProduto_->GetReferenProduto());
    i.FieldByName("NUM_ITEM").SetValue(saida.FieldByName("SEQPRODUTOVENDA").Value());
    i.Post();
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG125Baixas() {
    auto dados = ExecutarSQLCache(kSQLBaixas, RetornaParansEmpresaEstabDataIniFim(), true);
    ks::TAoSair devolver([&] { DestruirSQL(dados); });

    auto& d = *dados;
    auto& g = *cdsG125_;
    for (d.First(); !d.Eof(); d.Next()) {
        const int64_t chave = d.FieldByName("CHAVELCTOBEM").AsInteger();
        g.Append();
        g.FieldByName("REG").SetAsString("G125");
        g.FieldByName("COD_IND_BEM").SetAsString(std::to_string(chave));
        g.FieldByName("TIPO_MOV").SetAsString("BA");
        g.FieldByName("DT_MOV").SetAsDateTime(d.FieldByName("DATALIMITECALCULO").AsDateTime().DateOf());
        g.Post();
        PopularCdsG126(chave, "BA");
    }
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG126(int64_t chaveBem, const std::string& tipoMov) {
    auto& g = *cdsG126_;
    const std::string chaveTexto = std::to_string(chaveBem);
    if (g.FindKey({Variant(chaveTexto)}))
        return;

    auto dados = ExecutarSQLCache(kSQLG126,
                                  {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()), Variant(GetDataInicial()),
                                   Variant(GetDataFinal()), Variant(chaveBem)},
                                  true);
    ks::TAoSair devolver([&] { DestruirSQL(dados); });

    auto& d = *dados;
    for (d.First(); !d.Eof(); d.Next()) {
        const Decimal tributadas = Dec(d.FieldByName("VALORSAIDASTRIBUTADAS"));
        const Decimal geral = Dec(d.FieldByName("VALORGERALSAIDAS"));
        g.Append();
        g.FieldByName("COD_IND_BEM").SetAsString(chaveTexto);
        g.FieldByName("TIPO_MOV").SetAsString(tipoMov);
        g.FieldByName("REG").SetAsString("G126");
        g.FieldByName("DT_INI").SetValue(d.FieldByName("DATAINICIAL").Value());
        g.FieldByName("DT_FIM").SetValue(d.FieldByName("DATAFINAL").Value());
        g.FieldByName("NUM_PARC").SetValue(d.FieldByName("NUMEROPARCELA").Value());
        g.FieldByName("VL_PARC_PASS").SetAsDecimal(Dec(d.FieldByName("VALOR")));
        g.FieldByName("VL_TRIB_OC").SetAsDecimal(tributadas);
        g.FieldByName("VL_TOTAL").SetAsDecimal(geral);
        const bool ambos = tributadas != Decimal() && geral != Decimal();
        g.FieldByName("IND_PER_SAI").SetAsFloat(ambos ? tributadas.ToDouble() / geral.ToDouble() : 0.0);
        // The appropriated share is computed from the two values as the line shows them.
        g.FieldByName("VL_PARC_APROP")
            .SetAsDecimal(Dec(g.FieldByName("VL_PARC_PASS")) * Dec(g.FieldByName("IND_PER_SAI")));
        FRecG110.SOM_ICMS_OC = FRecG110.SOM_ICMS_OC + Dec(g.FieldByName("VL_PARC_APROP"));
        g.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG110() {
    auto& g = *cdsG110_;
    g.Append();
    g.FieldByName("REG").SetAsString("G110");
    g.FieldByName("DT_INI").SetAsDateTime(GetDataInicial());
    g.FieldByName("DT_FIM").SetAsDateTime(GetDataFinal());
    const bool ambos = FRecG110.VL_TRIB_EXP != Decimal() && FRecG110.VL_TOTAL != Decimal();
    g.FieldByName("IND_PER_SAI")
        .SetAsFloat(ambos ? FRecG110.VL_TRIB_EXP.ToDouble() / FRecG110.VL_TOTAL.ToDouble() : 0.0);
    g.FieldByName("SALDO_IN_ICMS").SetAsDecimal(FRecG110.SALDO_IN_ICMS);
    g.FieldByName("SOM_ICMS_OC").SetAsDecimal(FRecG110.SOM_ICMS_OC);
    g.FieldByName("SOM_PARC").SetAsDecimal(FRecG110.SOM_PARC);
    g.FieldByName("VL_TOTAL").SetAsDecimal(FRecG110.VL_TOTAL);
    g.FieldByName("VL_TRIB_EXP").SetAsDecimal(FRecG110.VL_TRIB_EXP);
    g.FieldByName("ICMS_APROP").SetAsDecimal(Dec(g.FieldByName("IND_PER_SAI")) * Dec(g.FieldByName("SOM_PARC")));
    g.Post();
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG001() {
    auto& g = *cdsG001_;
    g.Append();
    g.FieldByName("REG").SetAsString("G001");
    g.FieldByName("IND_MOV").SetAsInteger(cdsG125_->RecordCount() > 0 ? 0 : 1);
    g.Post();
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG990() {
    int total = 1;
    for (const auto* ds :
         {cdsG001_.get(), cdsG110_.get(), cdsG125_.get(), cdsG126_.get(), cdsG130_.get(), cdsG140_.get()})
        total += SomaRegistro(ds);
    auto& g = *cdsG990_;
    g.Append();
    g.FieldByName("REG").SetAsString("G990");
    g.FieldByName("QTD_LIN_G").SetAsInteger(total);
    g.Post();
}

// ---- Documents and items ----

void TkDoxDPGerarSPEDFisV1bG::CarregarDadosG130() {
    cdsDadosG130_ = ExecutarSQLCache(kSQLDadosG130, RetornaParansEmpresaEstabDataIniFim(), true);
}

bool TkDoxDPGerarSPEDFisV1bG::LocalizarDadosG130(int64_t chaveBem) {
    return cdsDadosG130_ && cdsDadosG130_->FindKey({Variant(chaveBem)});
}

void TkDoxDPGerarSPEDFisV1bG::AdicionarG130Entrada(const std::string& chave, const std::string& codigoMovimento) {
    auto& e = *cdsDadosG130_;
    const int ident = Inteiro(e.FieldByName("IDENTIFICACAOMERCADORIA").Value());
    const TDateTime dataBem = e.FieldByName("DATALCTOFIS").AsDateTime().DateOf();
    const TDateTime dataNota = e.FieldByName("DATALCTOFISNOTA").AsDateTime().DateOf();
    const TDateTime emissao = e.FieldByName("DATAEMISSAO").AsDateTime().DateOf();
    TDateTime dataDocumento = emissao.IsEmpty() ? dataBem : emissao;
    if (ident == 3 && dataBem != dataNota)
        dataDocumento = dataBem;

    auto& g = *cdsG130_;
    g.Append();
    g.FieldByName("COD_IND_BEM").SetAsString(chave);
    g.FieldByName("SEQ").SetAsInteger(0);
    g.FieldByName("TIPO_MOV").SetAsString(codigoMovimento);
    g.FieldByName("REG").SetAsString("G130");
    g.FieldByName("IND_EMIT").SetAsInteger(IndicadorEmitente(Texto(e.FieldByName("EMITENTENF"))));
    g.FieldByName("COD_PART").SetAsString(e.FieldByName("CODIGOPESSOA").AsString());
    g.FieldByName("COD_MOD").SetAsString(Modelo2(Texto(e.FieldByName("CDMODELO"))));
    g.FieldByName("SERIE").SetAsString(Texto(e.FieldByName("SERIENF")));
    g.FieldByName("NUM_DOC").SetValue(e.FieldByName("NUMERONF").Value());
    g.FieldByName("CHV_NFE_CTE").SetAsString(Texto(e.FieldByName("CHAVENFEENT")));
    if (!dataDocumento.IsEmpty())
        g.FieldByName("DT_DOC").SetAsDateTime(dataDocumento);
    if (GetDataInicial().Year() > 2019)
        g.FieldByName("NUM_DA").SetAsString(Texto(e.FieldByName("NUMERODARE")));
    g.Post();
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG130(int64_t chaveBem, const std::string& codigoMovimento) {
    if (!LocalizarDadosG130(chaveBem))
        return;
    const std::string chave = std::to_string(chaveBem);
    AdicionarG130Entrada(chave, codigoMovimento);

    auto& e = *cdsDadosG130_;
    const std::string referencia = Texto(e.FieldByName("REFERENPRODUTO"));
    if (GeraDocumentosMovimento(referencia, Inteiro(e.FieldByName("TIPOVENDA").Value()),
                                CodigoTipoMovimento(e.FieldByName("IDENTIFICACAOMERCADORIA").Value())))
        PopularCdsG140(chave, 0, referencia, static_cast<int>(e.FieldByName("SEQPRODUTO").AsInteger()), codigoMovimento,
                       e.FieldByName("QUANTIDADE").AsFloat(), e.FieldByName("VALORICMSPROPRIO").AsFloat(),
                       e.FieldByName("VALORICMSST").AsFloat(), e.FieldByName("VALORICMSFRETE").AsFloat(),
                       e.FieldByName("VALORICMSDIFALIQUOTA").AsFloat(), Texto(e.FieldByName("UNIDADEMEDIDA")));
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG140(const std::string& chaveBem, int seq, const std::string& referencia,
                                             int numItem, const std::string& codigoMovimento, double quantidade,
                                             double icmsProprio, double icmsST, double icmsFrete,
                                             double icmsDifAliquota, const std::string& unidade) {
    controleProduto_->EncontrarProduto(referencia);
    auto& g = *cdsG140_;
    g.Append();
    g.FieldByName("REG").SetAsString("G140");
    g.FieldByName("TIPO_MOV").SetAsString(codigoMovimento);
    g.FieldByName("COD_IND_BEM").SetAsString(chaveBem);
    g.FieldByName("SEQ").SetAsInteger(seq);
    g.FieldByName("COD_ITEM").SetAsString(controleProduto_->GetReferenProduto());
    g.FieldByName("NUM_ITEM").SetAsInteger(numItem);
    if (GetDataInicial().Year() >= 2020) {
        g.FieldByName("QTDE").SetAsFloat(quantidade);
        g.FieldByName("UNID").SetAsString(unidade);
        g.FieldByName("VL_ICMS_OP_APLICADO").SetAsFloat(icmsProprio);
        g.FieldByName("VL_ICMS_ST_APLICADO").SetAsFloat(icmsST);
        g.FieldByName("VL_ICMS_FRT_APLICADO").SetAsFloat(icmsFrete);
        g.FieldByName("VL_ICMS_DIF_APLICADO").SetAsFloat(icmsDifAliquota);
        if (quantidade == 0 && unidade.empty()) {
            if (!grupoAvisoG140_)
                grupoAvisoG140_ =
                    MsgTree(item_, "Lançamentos apresentaram problemas ao gerar o registro G140", ks::kMsgAviso);
            MsgTree(grupoAvisoG140_, "Bem nº " + chaveBem + " Sem lançamento de Entrada informado.", ks::kMsgAviso);
        }
    }
    g.Post();
}

void TkDoxDPGerarSPEDFisV1bG::PopularCdsG130DocFiscal() {
    auto& g130 = *cdsG130_;
    if (g130.RecordCount() == 0)
        return;

    std::set<int64_t> chaves;
    for (g130.First(); !g130.Eof(); g130.Next()) {
        int64_t chave = 0;
        if (ks::TryStrToInt(ks::Trim(g130.FieldByName("COD_IND_BEM").AsString()), chave))
            chaves.insert(chave);
    }

    ks::TIndiceTemporario indice(g130, "COD_IND_BEM;NUM_DOC");

    const bool comDare = GetDataInicial().Year() > 2019;
    int contador = 0;
    std::vector<int64_t> lista(chaves.begin(), chaves.end());
    for (size_t inicio = 0; inicio < lista.size(); inicio += kChavesPorConsulta) {
        const size_t fim = std::min(lista.size(), inicio + kChavesPorConsulta);
        // The keys are bound one by one (":pChave0", ":pChave1", ...): only those fixed parameter names are
        // written into the text.
        std::string sql = kSQLDocFiscal;
        sql += "AND LDF.CHAVELCTOBEM IN (";
        std::vector<Variant> params{Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab())};
        for (size_t i = inicio; i < fim; ++i) {
            sql += (i == inicio ? ":pChave" : ", :pChave") + std::to_string(i - inicio);
            params.emplace_back(lista[i]);
        }
        sql += ") ORDER BY LDF.CHAVELCTOBEM, LDF.NUMERONF";
        auto docs = ExecutarSQL(sql, params, true);

        for (docs->First(); !docs->Eof(); docs->Next()) {
            const int64_t chaveBem = docs->FieldByName("CHAVELCTOBEM").AsInteger();
            const std::string chave = std::to_string(chaveBem);
            const Variant numero = docs->FieldByName("NUMERONF").Value();

            int seqDocumento = 0;
            std::string tipoMov;
            if (g130.FindKey({Variant(chave), numero})) {
                // The document is already reported for the good: its item goes under that G130.
                seqDocumento = static_cast<int>(g130.FieldByName("SEQ").AsInteger());
                tipoMov = g130.FieldByName("TIPO_MOV").AsString();
            } else {
                ++contador;
                seqDocumento = contador;
                if (cdsG125_->FindKey({Variant(chave)}))
                    tipoMov = cdsG125_->FieldByName("TIPO_MOV").AsString();
                g130.Append();
                g130.FieldByName("REG").SetAsString("G130");
                g130.FieldByName("COD_IND_BEM").SetAsString(chave);
                g130.FieldByName("TIPO_MOV").SetAsString(tipoMov);
                g130.FieldByName("SEQ").SetAsInteger(seqDocumento);
                g130.FieldByName("IND_EMIT").SetAsInteger(IndicadorEmitente(Texto(docs->FieldByName("EMITENTENF"))));
                g130.FieldByName("COD_PART").SetAsString(docs->FieldByName("CODIGOPESSOA").AsString());
                g130.FieldByName("COD_MOD").SetAsString(Modelo2(Texto(docs->FieldByName("CDMODELO"))));
                g130.FieldByName("SERIE").SetAsString(Texto(docs->FieldByName("SERIENF")));
                g130.FieldByName("NUM_DOC").SetValue(numero);
                g130.FieldByName("CHV_NFE_CTE").SetAsString(Texto(docs->FieldByName("CHAVENFEENT")));
                g130.FieldByName("DT_DOC").SetValue(docs->FieldByName("DATALCTOFIS").Value());
                if (comDare && LocalizarDadosG130(chaveBem))
                    g130.FieldByName("NUM_DA").SetAsString(Texto(cdsDadosG130_->FieldByName("NUMERODARE")));
                g130.Post();
            }

            const std::string referencia = Texto(docs->FieldByName("REFERENPRODUTO"));
            if (!referencia.empty())
                PopularCdsG140(chave, seqDocumento, referencia,
                               static_cast<int>(docs->FieldByName("SEQPRODUTO").AsInteger()), tipoMov,
                               docs->FieldByName("QUANTIDADE").AsFloat(), 0, 0, 0, 0,
                               Texto(docs->FieldByName("UNIDADEMEDIDA")));
        }
    }
}

void RegistrarkDoxDPGerarSPEDFisV1bG(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1bG>(registry, kNomeClasse);
}

} // namespace kdox
