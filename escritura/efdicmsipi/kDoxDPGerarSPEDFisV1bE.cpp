#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"

#include <algorithm>
#include <cmath>

#include "escritura/efdicmsipi/kDoxSPEDFisV1bE300.h"
#include "shell/controls/ControleEstab.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/VencimentoImposto.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

using ks::TFieldType;
using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1bE";

#define KDOX_VALOR(nome)                                                                                               \
    { nome, TFieldType::ftFMTBcd, 0, 12, 2 }
#define KDOX_LINHA                                                                                                     \
    { "LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar }

constexpr TCampoRegistro kE001[] = {{"REG", TFieldType::ftString, 4}, {"IND_MOV", TFieldType::ftInteger}, KDOX_LINHA};

constexpr TCampoRegistro kE100[] = {{"REG", TFieldType::ftString, 4},
                                    {"DT_INI", TFieldType::ftDateTime},
                                    {"DT_FIN", TFieldType::ftDateTime},
                                    KDOX_LINHA};

constexpr TCampoRegistro kE110[] = {
    {"REG", TFieldType::ftString, 4},
    KDOX_VALOR("VL_TOT_DEBITOS"),
    KDOX_VALOR("VL_AJ_DEBITOS"),
    KDOX_VALOR("VL_TOT_AJ_DEBITOS"),
    KDOX_VALOR("VL_ESTORNOS_CRED"),
    KDOX_VALOR("VL_TOT_CREDITOS"),
    KDOX_VALOR("VL_AJ_CREDITOS"),
    KDOX_VALOR("VL_TOT_AJ_CREDITOS"),
    KDOX_VALOR("VL_ESTORNOS_DEB"),
    KDOX_VALOR("VL_SLD_CREDOR_ANT"),
    KDOX_VALOR("VL_SLD_APURADO"),
    KDOX_VALOR("VL_TOT_DED"),
    KDOX_VALOR("VL_ICMS_RECOLHER"),
    KDOX_VALOR("VL_SLD_CREDOR_TRANSPORTAR"),
    KDOX_VALOR("DEB_ESP"),
    KDOX_LINHA,
    {"DT_INI", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kE111[] = {
    {"CHAVE", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_AJ_APUR", TFieldType::ftString, 8},
    {"DESCR_COMPL_AJ", TFieldType::ftString, 200},
    KDOX_VALOR("VL_AJ_APUR"),
    KDOX_LINHA,
    {"DT_INI", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kE112[] = {
    {"CHAVE", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"NUM_DA", TFieldType::ftString, 20},
    {"NUM_PROC", TFieldType::ftString, 20},
    {"IND_PROC", TFieldType::ftString, 1},
    {"PROC", TFieldType::ftString, 300},
    {"TXT_COMPL", TFieldType::ftString, 300},
    KDOX_LINHA,
};

constexpr TCampoRegistro kE113[] = {
    {"CHAVE", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_PART", TFieldType::ftInteger},
    {"COD_MOD", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 10},
    {"SUB", TFieldType::ftString, 10},
    {"NUM_DOC", TFieldType::ftString, 9},
    {"DT_DOC", TFieldType::ftDateTime},
    {"COD_ITEM", TFieldType::ftString, 60},
    KDOX_VALOR("VL_AJ_ITEM"),
    {"CHV_DOCe", TFieldType::ftString, 44},
    KDOX_LINHA,
};

constexpr TCampoRegistro kE115[] = {
    {"REG", TFieldType::ftString, 4},
    {"COD_INF_ADIC", TFieldType::ftString, 8},
    KDOX_VALOR("VL_INF_ADIC"),
    {"DESCR_COMPL_AJ", TFieldType::ftString, 200},
    KDOX_LINHA,
    {"DT_INI", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kE116[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_OR", TFieldType::ftString, 3},
    KDOX_VALOR("VL_OR"),
    {"DT_VCTO", TFieldType::ftDateTime},
    {"COD_REC", TFieldType::ftString, 20},
    {"NUM_PROC", TFieldType::ftString, 20},
    {"IND_PROC", TFieldType::ftString, 1},
    {"PROC", TFieldType::ftString, 50},
    {"TXT_COMPL", TFieldType::ftString, 50},
    {"MES_REF", TFieldType::ftString, 6},
    KDOX_LINHA,
    {"DT_INI", TFieldType::ftDateTime, 0, 0, 0, kTagNaoGravar},
    {"DT_INI_txt", TFieldType::ftString, 20, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kE200[] = {{"REG", TFieldType::ftString, 4},
                                    {"UF", TFieldType::ftString, 2},
                                    {"DT_INI", TFieldType::ftDateTime},
                                    {"DT_FIN", TFieldType::ftDateTime},
                                    KDOX_LINHA};

constexpr TCampoRegistro kE210[] = {{"UF", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"IND_MOV_ST", TFieldType::ftString, 1},
                                    KDOX_VALOR("VL_SLD_CRED_ANT_ST"),
                                    KDOX_VALOR("VL_DEVOL_ST"),
                                    KDOX_VALOR("VL_RESSARC_ST"),
                                    KDOX_VALOR("VL_OUT_CRED_ST"),
                                    KDOX_VALOR("VL_AJ_CREDITOS_ST"),
                                    KDOX_VALOR("VL_RETENCAO_ST"),
                                    KDOX_VALOR("VL_OUT_DEB_ST"),
                                    KDOX_VALOR("VL_AJ_DEBITOS_ST"),
                                    KDOX_VALOR("VL_SLD_DEV_ANT_ST"),
                                    KDOX_VALOR("VL_DEDUCOES_ST"),
                                    KDOX_VALOR("VL_ICMS_RECOL_ST"),
                                    KDOX_VALOR("VL_SLD_CRED_ST_TRANSPORTAR"),
                                    KDOX_VALOR("DEB_ESP_ST"),
                                    KDOX_LINHA};

constexpr TCampoRegistro kE220[] = {{"CHAVE", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar},
                                    {"UF", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_AJ_APUR", TFieldType::ftString, 8},
                                    {"DESCR_COMPL_AJ", TFieldType::ftString, 200},
                                    KDOX_VALOR("VL_AJ_APUR"),
                                    KDOX_LINHA};

constexpr TCampoRegistro kE230[] = {{"CHAVE", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"NUM_DA", TFieldType::ftString, 20},
                                    {"NUM_PROC", TFieldType::ftString, 20},
                                    {"IND_PROC", TFieldType::ftString, 1},
                                    {"PROC", TFieldType::ftString, 50},
                                    {"COD_OBS", TFieldType::ftString, 50},
                                    KDOX_LINHA};

constexpr TCampoRegistro kE240[] = {{"CHAVE", TFieldType::ftSmallint, 0, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_PART", TFieldType::ftInteger},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 10},
                                    {"SUB", TFieldType::ftString, 10},
                                    {"NUM_DOC", TFieldType::ftString, 9},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"CHV_NFE", TFieldType::ftString, 44, 0, 0, kTagNaoGravar},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    KDOX_VALOR("VL_AJ_ITEM"),
                                    {"COD_AJ_APUR", TFieldType::ftString, 8, 0, 0, kTagNaoGravar},
                                    {"CHV_DOCe", TFieldType::ftString, 44},
                                    KDOX_LINHA};

constexpr TCampoRegistro kE250[] = {{"UF", TFieldType::ftString, 2, 0, 0, kTagNaoGravar},
                                    {"REG", TFieldType::ftString, 4},
                                    {"COD_OR", TFieldType::ftString, 3},
                                    KDOX_VALOR("VL_OR"),
                                    {"DT_VCTO", TFieldType::ftDateTime},
                                    {"COD_REC", TFieldType::ftString, 20},
                                    {"NUM_PROC", TFieldType::ftString, 20},
                                    {"IND_PROC", TFieldType::ftString, 1},
                                    {"PROC", TFieldType::ftString, 50},
                                    {"TXT_COMPL", TFieldType::ftString, 50},
                                    {"MES_REF", TFieldType::ftString, 6},
                                    KDOX_LINHA};

constexpr TCampoRegistro kE500[] = {{"REG", TFieldType::ftString, 4},
                                    {"IND_APUR", TFieldType::ftString, 1},
                                    {"DT_INI", TFieldType::ftDateTime},
                                    {"DT_FIN", TFieldType::ftDateTime},
                                    KDOX_LINHA};

constexpr TCampoRegistro kE510[] = {{"REG", TFieldType::ftString, 4},
                                    {"CFOP", TFieldType::ftString, 4},
                                    {"CST_IPI", TFieldType::ftString, 2},
                                    KDOX_VALOR("VL_CONT_IPI"),
                                    KDOX_VALOR("VL_BC_IPI"),
                                    KDOX_VALOR("VL_IPI"),
                                    KDOX_LINHA};

constexpr TCampoRegistro kE520[] = {
    {"REG", TFieldType::ftString, 4}, KDOX_VALOR("VL_SD_ANT_IPI"), KDOX_VALOR("VL_DEB_IPI"),
    KDOX_VALOR("VL_CRED_IPI"),        KDOX_VALOR("VL_OD_IPI"),     KDOX_VALOR("VL_OC_IPI"),
    KDOX_VALOR("VL_SC_IPI"),          KDOX_VALOR("VL_SD_IPI"),     KDOX_LINHA};

constexpr TCampoRegistro kE530[] = {{"REG", TFieldType::ftString, 4},
                                    {"IND_AJ", TFieldType::ftString, 1},
                                    KDOX_VALOR("VL_AJ"),
                                    {"COD_AJ", TFieldType::ftString, 3},
                                    {"IND_DOC", TFieldType::ftString, 1},
                                    {"NUM_DOC", TFieldType::ftString, 24},
                                    {"DESCR_AJ", TFieldType::ftString, 200},
                                    KDOX_LINHA,
                                    {"CHAVE", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar}};

constexpr TCampoRegistro kE531[] = {{"REG", TFieldType::ftString, 4},
                                    {"COD_PART", TFieldType::ftString, 60},
                                    {"COD_MOD", TFieldType::ftString, 2},
                                    {"SER", TFieldType::ftString, 4},
                                    {"SUB", TFieldType::ftString, 3},
                                    {"NUM_DOC", TFieldType::ftString, 9},
                                    {"DT_DOC", TFieldType::ftDateTime},
                                    {"COD_ITEM", TFieldType::ftString, 60},
                                    {"VL_AJ_ITEM", TFieldType::ftFMTBcd, 0, 32, 4},
                                    {"CHV_NFE", TFieldType::ftString, 44},
                                    KDOX_LINHA,
                                    {"CHAVEMASTER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar}};

constexpr TCampoRegistro kE990[] = {{"REG", TFieldType::ftString, 4}, {"QTD_LIN", TFieldType::ftInteger}, KDOX_LINHA};

#undef KDOX_VALOR
#undef KDOX_LINHA

// The module's registers, in file order. E300-E316 belong to the DIFAL/FCP generator.
const ks::TRegistroModulo kRegistrosModulo[] = {
    {"CdsE001", kE001},
    {"CdsE100", kE100, "DT_INI"},
    {"CdsE110", kE110, "DT_INI"},
    {"CdsE111", kE111, "DT_INI;CHAVE"},
    {"CdsE112", kE112, "CHAVE"},
    {"CdsE113", kE113, "CHAVE"},
    {"CdsE115", kE115, "DT_INI;COD_INF_ADIC;DESCR_COMPL_AJ"},
    {"CdsE116", kE116, "DT_INI"},
    {"CdsE200", kE200},
    {"CdsE210", kE210, "UF"},
    {"CdsE220", kE220, "UF;COD_AJ_APUR"},
    {"CdsE230", kE230, "CHAVE"},
    {"CdsE240", kE240, "CHAVE"},
    {"CdsE250", kE250, "UF"},
    // E300 to E316 are the DIFAL/FCP generator's; it rebuilds them in the layout of the run.
    {"CdsE300", kCamposE300},
    {"CdsE310", kCamposE310Desde2017, kIndiceE310},
    {"CdsE311", kCamposE311, kIndiceE311},
    {"CdsE312", kCamposE312, kIndiceE312},
    {"CdsE313", kCamposE313, kIndiceE313},
    {"CdsE316", kCamposE316, kIndiceE316},
    {"CdsE500", kE500},
    {"CdsE510", kE510, "CFOP;CST_IPI"},
    {"CdsE520", kE520},
    {"CdsE530", kE530},
    {"CdsE531", kE531, "CHAVEMASTER"},
    {"CdsE990", kE990},
};

// The registers E990 counts besides itself, in file order.
constexpr const char* kRegistrosContados[] = {
    "CdsE001", "CdsE100", "CdsE110", "CdsE111", "CdsE112", "CdsE113", "CdsE115", "CdsE116", "CdsE200",
    "CdsE210", "CdsE220", "CdsE230", "CdsE240", "CdsE250", "CdsE300", "CdsE310", "CdsE311", "CdsE312",
    "CdsE313", "CdsE316", "CdsE500", "CdsE510", "CdsE520", "CdsE530", "CdsE531"};

using V = TnValoresE110;

// Operation codes of the states without a routine of their own, for the totals and for the complements of PI.
const std::vector<std::vector<int32_t>> kOperacoesOutros = {
    {1598}, {1599, 1600, 1601}, {1602}, {1604}, {1605}, {1606}, {1610}, {1611}, {1614, 1615}};

double Valor(const ks::TField& f) {
    return f.IsNull() ? 0.0 : f.AsFloat();
}

std::string Texto(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

} // namespace

TkDoxDPGerarSPEDFisV1bE::TkDoxDPGerarSPEDFisV1bE(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1bE::~TkDoxDPGerarSPEDFisV1bE() = default;

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1bE::TabelaRegistros() const {
    return kRegistrosModulo;
}

void TkDoxDPGerarSPEDFisV1bE::DeclararParametrosBloco(ks::TnpqPowerParam& p) {
    p.Add(ParamTipoDeclaracao());
}

void TkDoxDPGerarSPEDFisV1bE::AoCriar() {
    cdsE001_ = Registro("CdsE001");
    cdsE100_ = Registro("CdsE100");
    cdsE110_ = Registro("CdsE110");
    cdsE111_ = Registro("CdsE111");
    cdsE112_ = Registro("CdsE112");
    cdsE113_ = Registro("CdsE113");
    cdsE115_ = Registro("CdsE115");
    cdsE116_ = Registro("CdsE116");
    cdsE200_ = Registro("CdsE200");
    cdsE210_ = Registro("CdsE210");
    cdsE220_ = Registro("CdsE220");
    cdsE230_ = Registro("CdsE230");
    cdsE240_ = Registro("CdsE240");
    cdsE250_ = Registro("CdsE250");
    cdsE500_ = Registro("CdsE500");
    cdsE510_ = Registro("CdsE510");
    cdsE520_ = Registro("CdsE520");
    cdsE530_ = Registro("CdsE530");
    cdsE531_ = Registro("CdsE531");
    cdsE990_ = Registro("CdsE990");
}

void TkDoxDPGerarSPEDFisV1bE::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kClasse);
}

void TkDoxDPGerarSPEDFisV1bE::ConfigurarRegistrosVersao() {
    TkDoxDPGerarSPEDFisBase::ConfigurarRegistrosVersao();
    const int tag = GetVersaoSPED() <= 10 ? kTagNaoGravar : kTagGravar;
    cdsE113_->FieldByName("CHV_DOCe").SetTag(tag);
    cdsE240_->FieldByName("CHV_DOCe").SetTag(tag);
}

// ---- Run ----

void TkDoxDPGerarSPEDFisV1bE::ExecutarModulo() {
    FMsgBlocoE.clear();
    FPosArrayMsg = 0;
    // Every register starts empty, so that a second run repeats nothing and a register a step skips counts 0.
    for (const auto& ds : Registros())
        AbrirCds(*ds);
    IniciarControles();
    PopularCdsE001();
    PopularCdsE100();
    PopularCdsE200();
    PopularCdsE300(
        GetSession().Conexao(), GetUF(),
        TParamsE300::Create(GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(), GetDataFinal(), GetVersaoSPED()),
        {Registro("CdsE300"), Registro("CdsE310"), Registro("CdsE311"), Registro("CdsE312"), Registro("CdsE313"),
         Registro("CdsE316")});
    PopularCdsE500();
    PopularCdsE990();
}

void TkDoxDPGerarSPEDFisV1bE::IniciarControles() {
    FOldCodigoImposto = 0;
    FOldVariacaoImposto = 0;
    FDataVencimento = ks::TDateTime();
    ks::ControleEstab estab(GetSession().Conexao());
    estab.SetCodigoEmpresa(GetCodigoEmpresa());
    estab.SetCodigoEstab(GetCodigoEstab());
    FCodigoTabFeriado = static_cast<int32_t>(ks::StrToIntDef(estab.GetValorOpcaoTexto("CodigoTabFeriado"), 0));
    contexto_ = TContextoBlocoE{Repo::UFValida(GetUF()), GetCodigoEmpresa(), GetCodigoEstab(), GetDataFinal()};
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE001() {
    cdsE001_->AppendRecord({ks::Variant("E001"), ks::Variant(1)});
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE100() {
    cdsE100_->AppendRecord({ks::Variant("E100"), ks::Variant(GetDataInicial()), ks::Variant(GetDataFinal())});
    const std::string& uf = contexto_.UF;
    if (!UtilizaEstruturaCodigoAjuste() && uf == "RS")
        GerarE110SubPeriodos(TipoApuracaoSubPeriodo("OPCAOICMSRS", "PERIODOAPURACAO"),
                             [this] { PopularCdsE110Estado(); });
    else if (!UtilizaEstruturaCodigoAjuste() && uf == "MS")
        GerarE110SubPeriodos(TipoApuracaoSubPeriodo("OPCAOICMSMS", "PERIODOAPUICMSMS"),
                             [this] { PopularCdsE110Estado(); });
    else
        PopularCdsE110Estado();
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE110Estado() {
    // The structured codes take precedence over the state. The routines of the states that keep an apuração of
    // their own take their place here as they are built; until then every state reads the common apuração.
    if (UtilizaEstruturaCodigoAjuste())
        PopularCdsE110AutCod();
    else if (!PopularCdsE110EstadoProprio() && !PopularCdsE110DoEstado())
        PopularCdsE110Outros();
}

int TkDoxDPGerarSPEDFisV1bE::TipoApuracaoSubPeriodo(const std::string& tabela, const std::string& coluna) {
    // `tabela` and `coluna` come from the two fixed pairs of PopularCdsE100.
    const ks::Variant v = ks::PegarValorCampo(
        GetSession().Conexao(), tabela, coluna,
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
        "DATAOPCAO <= :pData order by DATAOPCAO desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial())});
    return static_cast<int>(v.AsIntegerDef(0));
}

void TkDoxDPGerarSPEDFisV1bE::GerarE110SubPeriodos(int tipoApuracao, const std::function<void()>& rotina) {
    auto datas = ExecutarSQL(Repo::GetSQLTotalICMSPeriodo(contexto_), RetornaParansEmpresaEstabDataIniFim());
    if (datas->IsEmpty()) {
        // RS reports a month without apuração with an E110 of zeros; MS with none.
        if (contexto_.UF == "RS")
            AdicionarE110(TnValoresE110{});
        return;
    }
    const ks::TDateTime inicio = GetDataInicial(), fim = GetDataFinal();
    ks::TAoSair restaurar([&] {
        SetDataInicial(inicio);
        SetDataFinal(fim);
    });
    cdsE100_->EmptyDataSet();
    std::vector<ks::TDateTime> dias;
    for (datas->First(); !datas->Eof(); datas->Next())
        dias.push_back(datas->FieldByName("DATATOTAL").AsDateTime().DateOf());
    for (const auto dia : dias) {
        SetDataInicial(dia);
        SetDataFinal(GetDataFinalBlocoE100(tipoApuracao));
        cdsE100_->AppendRecord({ks::Variant("E100"), ks::Variant(GetDataInicial()), ks::Variant(GetDataFinal())});
        rotina();
    }
}

ks::TDateTime TkDoxDPGerarSPEDFisV1bE::GetDataFinalBlocoE100(int tipo) const {
    const ks::TDateTime inicio = GetDataInicial();
    ks::TDateTime fim;
    switch (tipo) {
    case 1:
        fim = inicio.IncDay(9);
        break;
    case 2:
        fim = inicio.IncDay(14);
        break;
    case 7:
        fim = inicio.IncDay(6);
        break;
    default: {
        const std::string texto = ks::Trim(PowerParam().Param("pDataFinal").AsString());
        fim = ks::TDateTime::StrToDateDef(texto, ks::TDateTime());
        if (fim.IsEmpty())
            return fim;
    }
    }
    if (fim.Day() > 28)
        fim = fim.EndOfMonth();
    const bool curto = tipo == 1 || tipo == 2 || tipo == 7;
    if (curto && fim.Year() * 12 + fim.Month() > inicio.Year() * 12 + inicio.Month())
        fim = inicio.EndOfMonth();
    return fim;
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE990() {
    int linhas = 1;
    for (const char* nome : kRegistrosContados)
        linhas += SomaRegistro(Registro(nome).get());
    cdsE990_->AppendRecord({ks::Variant("E990"), ks::Variant(linhas)});
    if (linhas >= 3) {
        cdsE001_->First();
        cdsE001_->Edit();
        cdsE001_->FieldByName("IND_MOV").SetAsInteger(0);
        cdsE001_->Post();
    }
}

// ---- Message list ----

bool TkDoxDPGerarSPEDFisV1bE::ProximaMsg() const {
    return FPosArrayMsg < FMsgBlocoE.size();
}

std::string TkDoxDPGerarSPEDFisV1bE::GetMsgBlocoE() {
    if (!ProximaMsg())
        return {};
    return ks::Trim(FMsgBlocoE[FPosArrayMsg++]);
}

void TkDoxDPGerarSPEDFisV1bE::SetMsgBlocoE(const std::string& texto) {
    FMsgBlocoE.push_back(texto);
}

std::string TkDoxDPGerarSPEDFisV1bE::PegaDescricao(int indice) {
    static const char* const textos[] = {"Outros Débitos", "Estorno de crédito", "Outros créditos",
                                         "Estorno de débitos", "Deduções"};
    return indice >= 0 && indice < 5 ? textos[indice] : "";
}

double TkDoxDPGerarSPEDFisV1bE::SomarValor(double& total, double valor) {
    total += valor;
    return total;
}

// ---- E110 ----

void TkDoxDPGerarSPEDFisV1bE::IniciarValoresE110(TnValoresE110& v) {
    v = TnValoresE110{};
}

void TkDoxDPGerarSPEDFisV1bE::AdicionarE110(const TnValoresE110& v) {
    cdsE110_->AppendRecord(
        {ks::Variant("E110"), ks::Variant(v.ValorTotDebitos), ks::Variant(v.ValorAjusteDebitos),
         ks::Variant(v.ValorTotAjusteDebitos), ks::Variant(v.ValorEstornosCredito), ks::Variant(v.ValorTotCreditos),
         ks::Variant(v.ValorAjusteCreditos), ks::Variant(v.ValorTotAjusteCreditos), ks::Variant(v.ValorEstornosDebito),
         ks::Variant(v.ValorSaldoCredorAnterior), ks::Variant(v.ValorSaldoApurado), ks::Variant(v.ValorTotalDeducao),
         ks::Variant(v.ValorICMSRecolher), ks::Variant(v.ValorSaldoCredorTransportar),
         ks::Variant(v.ValorDebitoEspecifico), ks::Variant(), ks::Variant(GetDataInicial())});
}

namespace {
double Debitos(const TnValoresE110& v) {
    return v.ValorTotDebitos + v.ValorAjusteDebitos + v.ValorTotAjusteDebitos + v.ValorEstornosCredito;
}
double Creditos(const TnValoresE110& v) {
    return v.ValorTotCreditos + v.ValorAjusteCreditos + v.ValorTotAjusteCreditos + v.ValorEstornosDebito +
           v.ValorSaldoCredorAnterior;
}
} // namespace

void TkDoxDPGerarSPEDFisV1bE::CalcularValoresE110(TnValoresE110& v) {
    const double diferenca = Debitos(v) - Creditos(v);
    v.ValorSaldoApurado = 0;
    v.ValorSaldoCredorTransportar = 0;
    if (diferenca > 0)
        v.ValorSaldoApurado = diferenca;
    else
        v.ValorSaldoCredorTransportar = std::fabs(diferenca);
    v.ValorICMSRecolher = v.ValorSaldoApurado - v.ValorTotalDeducao;
}

void TkDoxDPGerarSPEDFisV1bE::CalcularValoresE110SaldoCredor(TnValoresE110& v) {
    const double diferenca = Debitos(v) - Creditos(v);
    v.ValorSaldoApurado = diferenca > 0 ? diferenca : 0;
    if (v.ValorSaldoCredorTransportar <= 0)
        v.ValorICMSRecolher = v.ValorSaldoApurado - v.ValorTotalDeducao;
}

void TkDoxDPGerarSPEDFisV1bE::CarregarPorOperacao(ks::TnClientDataSet& ds, const char* coluna,
                                                  std::span<const TCampoOperacoes> tabela, TnValoresE110& v,
                                                  double TnValoresE110::*outros, std::span<const int32_t> excluidos) {
    auto& fOperacao = ds.FieldByName("CODIGOOPERACAOFIS");
    auto& fValor = ds.FieldByName(coluna);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int64_t operacao = fOperacao.IsNull() ? 0 : fOperacao.AsInteger();
        // The first list that holds the code decides.
        bool achou = false;
        for (const auto& t : tabela)
            if (std::find(t.operacoes.begin(), t.operacoes.end(), operacao) != t.operacoes.end()) {
                SomarValor(v.*t.campo, t.fator * Valor(fValor));
                achou = true;
                break;
            }
        if (!achou && outros && std::find(excluidos.begin(), excluidos.end(), operacao) == excluidos.end())
            SomarValor(v.*outros, Valor(fValor));
    }
}

namespace {
// The fields kOperacoesOutros feeds, for the totals and for the complements of PI.
constexpr double V::*kCamposTotaisOutros[] = {
    &V::ValorTotDebitos,          &V::ValorTotAjusteDebitos,  &V::ValorEstornosCredito,
    &V::ValorTotCreditos,         &V::ValorTotAjusteCreditos, &V::ValorEstornosDebito,
    &V::ValorSaldoCredorAnterior, &V::ValorTotalDeducao,      &V::ValorDebitoEspecifico};
constexpr double V::*kCamposComplementaresOutros[] = {
    &V::ValorTotDebitos,          &V::ValorAjusteDebitos,  &V::ValorEstornosCredito,
    &V::ValorTotCreditos,         &V::ValorAjusteCreditos, &V::ValorEstornosDebito,
    &V::ValorSaldoCredorAnterior, &V::ValorTotalDeducao,   &V::ValorDebitoEspecifico};
} // namespace

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE110Outros() {
    TnValoresE110 v;
    IniciarValoresE110(v);
    auto totais = ExecutarSQL(Repo::GetSQLTotalICMS(contexto_), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(totais); });
    totais->SetIndexFieldNames("CODIGOOPERACAOFIS");
    std::vector<TCampoOperacoes> tabela;
    for (size_t i = 0; i < kOperacoesOutros.size(); ++i)
        tabela.push_back({kOperacoesOutros[i], kCamposTotaisOutros[i]});
    CarregarPorOperacao(*totais, "VALORTOTAL", tabela, v);
    if (contexto_.UF == "PI") {
        CarregarComplementaresOutros(v);
        PopulaE111Outros(v);
    }
    v.ValorAjusteDebitos = 0;
    v.ValorAjusteCreditos = 0;
    CalcularValoresE110(v);
    AdicionarE110(v);
    PopulaE116DebitoEstadual();
}

void TkDoxDPGerarSPEDFisV1bE::CarregarComplementaresOutros(TnValoresE110& v) {
    auto compl_ = ExecutarSQL(Repo::GetSQLComplementares({}), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(compl_); });
    std::vector<TCampoOperacoes> tabela;
    for (size_t i = 0; i < kOperacoesOutros.size(); ++i)
        tabela.push_back({kOperacoesOutros[i], kCamposComplementaresOutros[i]});
    CarregarPorOperacao(*compl_, "VALORCOMPL", tabela, v);
}

// ---- E111 and E112 ----

void TkDoxDPGerarSPEDFisV1bE::InserirE111(int& chave, const std::string& codigo, const std::string& descricao,
                                          double valor, TnValoresE110& v) {
    if (valor == 0)
        return;
    AdicionarRegistroE111(chave, codigo, descricao, valor, v);
}

void TkDoxDPGerarSPEDFisV1bE::AdicionarRegistroE111(int& chave, const std::string& codigo, const std::string& descricao,
                                                    double valor, TnValoresE110& v) {
    ++chave;
    const ks::Currency c = ks::Currency::FromDouble(valor);
    cdsE111_->AppendRecord({ks::Variant(chave), ks::Variant("E111"), ks::Variant(codigo), ks::Variant(descricao),
                            ks::Variant(c), ks::Variant(), ks::Variant(GetDataInicial())});
    SomarAjusteE110(codigo, valor, v);
}

void TkDoxDPGerarSPEDFisV1bE::SomarValorE111(const std::string& codigo, double valor, TnValoresE110& v) {
    auto& f = cdsE111_->FieldByName("VL_AJ_APUR");
    cdsE111_->Edit();
    f.SetAsCurrency(f.AsCurrency() + ks::Currency::FromDouble(valor));
    cdsE111_->Post();
    SomarAjusteE110(codigo, valor, v);
}

void TkDoxDPGerarSPEDFisV1bE::SomarAjusteE110(const std::string& codigo, double valor, TnValoresE110& v) const {
    auto digito = [&](size_t i) {
        return i < codigo.size() && codigo[i] >= '0' && codigo[i] <= '9' ? codigo[i] - '0' : 0;
    };
    if (digito(2) != 0)
        return;
    static constexpr double V::*campos[] = {&V::ValorTotAjusteDebitos,  &V::ValorEstornosCredito,
                                            &V::ValorTotAjusteCreditos, &V::ValorEstornosDebito,
                                            &V::ValorTotalDeducao,      &V::ValorDebitoEspecifico};
    const int tipo = digito(3);
    // MS takes its débitos especiais from its own totals.
    if (tipo > 5 || (tipo == 5 && contexto_.UF == "MS"))
        return;
    SomarValor(v.*campos[tipo], valor);
}

void TkDoxDPGerarSPEDFisV1bE::InserirE112(int chave, const std::string& numProc, const std::string& indProc,
                                          const std::string& txtCompl, const std::string& numDA,
                                          const std::string& proc) {
    if (ks::Trim(numProc + indProc + txtCompl + numDA + proc).empty())
        return;
    cdsE112_->AppendRecord({ks::Variant(chave), ks::Variant("E112"), ks::Variant(numDA), ks::Variant(numProc),
                            ks::Variant(indProc), ks::Variant(proc), ks::Variant(txtCompl)});
}

int TkDoxDPGerarSPEDFisV1bE::MaiorChaveE111() {
    int maior = 1;
    auto& f = cdsE111_->FieldByName("CHAVE");
    for (cdsE111_->First(); !cdsE111_->Eof(); cdsE111_->Next())
        maior = std::max<int>(maior, static_cast<int>(f.AsInteger()));
    return maior;
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE111Outros(TnValoresE110& v) {
    int chave = MaiorChaveE111();
    auto outras = ExecutarSQL(Repo::GetSQLOutraOpeICMSOUTROS(), RetornaParansEmpresaEstabDataIniFim());
    auto infAdic = CarregarDadosE113Outros();
    ks::TAoSair liberar([&] {
        DestruirSQL(outras);
        if (infAdic)
            infAdic->CancelRange();
        DestruirSQL(infAdic);
    });
    infAdic->SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
    auto& f = *outras;
    for (f.First(); !f.Eof(); f.Next()) {
        const double valor = Valor(f.FieldByName("VALOROUTRAOPERACAOFIS"));
        if (!(valor > 0))
            continue;
        InserirE111OutraOperacao(chave, f, *infAdic, valor, v);
    }
}

void TkDoxDPGerarSPEDFisV1bE::InserirE111OutraOperacao(int& chave, ks::TnClientDataSet& f, ks::TnClientDataSet& infAdic,
                                                       double valor, TnValoresE110& v) {
    InserirE111(chave, Texto(f.FieldByName("CODIGOAJUSTE")), Texto(f.FieldByName("OBSERVOUTRAOPERACAOFIS")), valor, v);
    InserirE112(chave, Texto(f.FieldByName("NUMEROPROCESSO")), Texto(f.FieldByName("ORIGEMPROCESSO")),
                Texto(f.FieldByName("COMPLEMENTO")), Texto(f.FieldByName("NUMERODOCUMENTO")),
                Texto(f.FieldByName("DESCRPROCESSO")));
    GerarE113(chave, infAdic, f);
}

// ---- E113 ----

std::shared_ptr<ks::TnClientDataSet> TkDoxDPGerarSPEDFisV1bE::CarregarDadosE113Outros() {
    return ExecutarSQLCache(Repo::GetSQLE113OutrosInfAdicionais(), RetornaParansEmpresaEstabDataIniFim());
}

std::shared_ptr<ks::TnClientDataSet> TkDoxDPGerarSPEDFisV1bE::CarregarDadosE113Estado() {
    return ExecutarSQLCache(Repo::GetSQLE113InfAdicionais(contexto_), RetornaParansEmpresaEstabDataIniFim());
}

void TkDoxDPGerarSPEDFisV1bE::GerarE113(int chave, ks::TnClientDataSet& infAdic, ks::TnClientDataSet& outra) {
    const std::vector<ks::Variant> entrada = {outra.FieldByName("CODIGOOPERACAOFIS").Value(),
                                              outra.FieldByName("DATALCTOFIS").Value(),
                                              outra.FieldByName("SEQ").Value()};
    if (infAdic.IndexFieldNames() != "CODIGOOPERACAOFIS;DATALCTOFIS;SEQ")
        infAdic.SetIndexFieldNames("CODIGOOPERACAOFIS;DATALCTOFIS;SEQ");
    infAdic.SetRange(entrada, entrada);
    ks::TAoSair cancelar([&] { infAdic.CancelRange(); });
    PopulaE113OutrasOperacoes(chave, infAdic);
}

namespace {
// COD_PART of an E113 row: none for NFC-e (65) and BP-e (63), nor for CF-e (59) from additional information of
// 2025 on.
ks::Variant ParticipanteE113(const std::string& modelo, const ks::Variant& pessoa, bool cfeSemParticipante) {
    const std::string m = ks::Trim(modelo);
    if (m == "63" || m == "65" || (cfeSemParticipante && m == "59"))
        return {};
    return pessoa;
}

ks::Variant CodigoItem(const ks::Variant& referencia, const ks::Variant& produto) {
    if (!referencia.IsNull() && !ks::Trim(referencia.AsString()).empty())
        return referencia;
    return produto;
}
} // namespace

void TkDoxDPGerarSPEDFisV1bE::PopulaE113OutrasOperacoes(int chave, ks::TnClientDataSet& ds) {
    const bool cfe2025 = GetDataInicial() >= ks::TDateTime::EncodeDate(2025, 1, 1);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const std::string modelo = Texto(ds.FieldByName("CODIGOMODELO"));
        cdsE113_->AppendRecord(
            {ks::Variant(chave), ks::Variant("E113"),
             ParticipanteE113(modelo, ds.FieldByName("CODIGOPESSOA").Value(), cfe2025),
             ks::Variant(ks::PreencherEsquerda(ks::Trim(modelo), 2, '0')), ds.FieldByName("SERIE").Value(),
             ds.FieldByName("SUBSERIE").Value(), ds.FieldByName("NUMERONF").Value(),
             ds.FieldByName("DATADOCUMENTO").Value(),
             CodigoItem(ds.FieldByName("REFERENPRODUTO").Value(), ds.FieldByName("CODIGOPRODUTO").Value()),
             ds.FieldByName("VALORAJUSTE").Value(), ds.FieldByName("CHAVENFE").Value()});
    }
}

int TkDoxDPGerarSPEDFisV1bE::PopulaE113(TnValoresE110& v, int chave, std::span<const int32_t> operacoes,
                                        std::map<std::string, TDadoE111>* dados) {
    std::map<std::string, TDadoE111> proprios;
    auto& entradas = dados ? *dados : proprios;
    if (operacoes.empty())
        return chave;
    auto compl_ =
        ExecutarSQLCache(Repo::GetSQLE113Complementares(contexto_, operacoes), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(compl_); });
    auto& c = *compl_;
    for (c.First(); !c.Eof(); c.Next()) {
        const std::string codigo = Texto(c.FieldByName("CODIGOAJUSTE"));
        const double valor = Valor(c.FieldByName("VALORCOMPL"));
        auto it = entradas.find(codigo);
        if (it != entradas.end()) {
            if (it->second.Reg != "E111")
                it->second.Valor += valor;
        } else {
            TDadoE111 d;
            d.Chave = ++chave;
            d.CodigoAJuste = codigo;
            d.Descricao = Texto(c.FieldByName("COMPLOBS"));
            d.Valor = valor;
            d.Reg = "E113";
            it = entradas.emplace(codigo, std::move(d)).first;
        }
        const std::string modelo = Texto(c.FieldByName("CDMODELO"));
        cdsE113_->AppendRecord(
            {ks::Variant(it->second.Chave), ks::Variant("E113"),
             ParticipanteE113(modelo, c.FieldByName("CODIGOPESSOA").Value(), false),
             ks::Variant(ks::PreencherEsquerda(ks::Trim(modelo), 2, '0')), c.FieldByName("SERIENF").Value(),
             c.FieldByName("SUBSERIENF").Value(), c.FieldByName("NUMERONF").Value(),
             c.FieldByName("DATALCTOFIS").Value(),
             CodigoItem(c.FieldByName("REFERENPRODUTO").Value(), c.FieldByName("CODIGOPRODUTO").Value()),
             ks::Variant(valor), c.FieldByName("CHAVENFE").Value()});
    }
    // The new codes become E111 rows under the keys their E113 rows already carry; a code that adds up to 0 gets
    // no E111 row, and its E113 rows go with it.
    std::vector<int> semE111;
    for (auto& [codigo, d] : entradas) {
        if (d.Reg != "E113")
            continue;
        int k = d.Chave - 1;
        InserirE111(k, d.CodigoAJuste, d.Descricao, d.Valor, v);
        if (k != d.Chave)
            semE111.push_back(d.Chave);
    }
    for (int k : semE111) {
        cdsE113_->SetRange({ks::Variant(k)}, {ks::Variant(k)});
        while (!cdsE113_->IsEmpty()) {
            cdsE113_->First();
            cdsE113_->Delete();
        }
        cdsE113_->CancelRange();
    }
    return chave;
}

// ---- E115 ----

namespace {
const char* const kDescricaoDF000041 = "Valor de VTB = (VTB1 + VTB2 + VTB3 + VTB4 + VTB5)";
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE115(const std::string& sql) {
    auto ds = ExecutarSQL(sql, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    auto& fObs = ds->FieldByName("OBSERVACAO");
    auto& fValor = ds->FieldByName("VALOR");
    auto& fCodigo = ds->FieldByName("CODIGOAJUSTE");
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const std::string obs = Texto(fObs);
        const std::string codigoAjuste = Texto(fCodigo);
        // An observation that is itself a declaratory code (outside RJ) declares that code with value 0.
        const bool obsEhCodigo = contexto_.UF != "RJ" && obs.rfind("RJ", 0) != 0 && obs.size() == 8 &&
                                 ks::LimparStrToInteger(obs.substr(2)).size() == 6;
        const std::string codigo = obsEhCodigo ? obs : codigoAjuste;
        // A source row without a code (an operation listed with no declaratory code) declares nothing.
        if (codigo.empty())
            continue;
        const double valor = obsEhCodigo ? 0.0 : Valor(fValor);
        const std::string descricao = obsEhCodigo                                                  ? std::string()
                                      : (codigoAjuste == "RS050999" || codigoAjuste == "RS051000") ? "007"
                                                                                                   : obs;
        SomarE115(codigo, descricao, valor);
        if (contexto_.UF == "DF")
            GerarRegistroDF000041E115(codigo, valor);
    }
}

void TkDoxDPGerarSPEDFisV1bE::GerarRegistroDF000041E115(const std::string& codigo, double valor) {
    static const char* const parcelas[] = {"DF000036", "DF000037", "DF000038", "DF000039", "DF000040"};
    if (std::find(std::begin(parcelas), std::end(parcelas), codigo) == std::end(parcelas))
        return;
    SomarE115("DF000041", kDescricaoDF000041, valor);
}

void TkDoxDPGerarSPEDFisV1bE::SomarE115(const std::string& codigo, const std::string& descricao, double valor) {
    auto& e = *cdsE115_;
    if (e.FindKey({ks::Variant(GetDataInicial()), ks::Variant(codigo), ks::Variant(descricao)})) {
        e.Edit();
        e.FieldByName("VL_INF_ADIC").SetAsFloat(e.FieldByName("VL_INF_ADIC").AsFloat() + valor);
        e.Post();
    } else {
        e.AppendRecord({ks::Variant("E115"), ks::Variant(codigo), ks::Variant(valor), ks::Variant(descricao),
                        ks::Variant(), ks::Variant(GetDataInicial())});
    }
}

// ---- E116 ----

void TkDoxDPGerarSPEDFisV1bE::AdicionarE116(const TnValoresE116& v) {
    cdsE116_->FieldByName("MES_REF").SetTag(GetDataInicial() < ks::TDateTime::EncodeDate(2011, 1, 1) ? kTagNaoGravar
                                                                                                     : kTagGravar);
    cdsE116_->Append();
    cdsE116_->FieldByName("REG").SetAsString("E116");
    cdsE116_->FieldByName("COD_OR").SetAsString(v.CodOR);
    cdsE116_->FieldByName("VL_OR").SetAsFloat(v.ValorOR);
    cdsE116_->FieldByName("DT_VCTO").SetAsDateTime(v.DataVencimento);
    cdsE116_->FieldByName("COD_REC").SetAsString(v.CodREC);
    cdsE116_->FieldByName("TXT_COMPL").SetAsString(v.TxtCompl);
    cdsE116_->FieldByName("MES_REF").SetAsString(v.MesRef);
    cdsE116_->FieldByName("DT_INI").SetAsDateTime(GetDataInicial());
    cdsE116_->Post();
}

ks::TDateTime TkDoxDPGerarSPEDFisV1bE::GetDataVencimento(int32_t codigo, int32_t variacao) {
    if (codigo != FOldCodigoImposto || variacao != FOldVariacaoImposto)
        FDataVencimento =
            ks::CalcularDataVencimento(GetSession().Conexao(), FCodigoTabFeriado, codigo, variacao, GetDataFinal());
    return FDataVencimento;
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE116Outros() {
    auto ds = ExecutarSQL(Repo::GetSQLE116OutrosDebitoEstadual(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    TnValoresE116 v;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int32_t codigo = static_cast<int32_t>(ds->FieldByName("CODIGOIMPOSTO").Value().AsIntegerDef(0));
        const int32_t variacao = static_cast<int32_t>(ds->FieldByName("VARIACAOIMPOSTO").Value().AsIntegerDef(0));
        v.CodOR = "000";
        v.ValorOR = Valor(ds->FieldByName("VALORDEBITO"));
        v.DataVencimento = GetDataVencimento(codigo, variacao);
        v.CodREC = Texto(ds->FieldByName("CODIGOIMPOSTO"));
        v.MesRef = GetDataInicial().Format("mmyyyy");
        AdicionarE116(v);
    }
}

void RegistrarkDoxDPGerarSPEDFisV1bE(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1bE>(registry, kClasse);
}

} // namespace kdox
