#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bB.h"

#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoB.h"
#include "shell/controls/ControleICMSDF.h"
#include "shell/controls/ControleISSQN.h"
#include "shell/controls/ControleSPEDFis.h"
#include "shell/controls/ExisteApuracaoPeriodo.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/SQLRotinas.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

using ks::Decimal;
using ks::TDateTime;
using ks::TFieldType;
using ks::Variant;

namespace {

constexpr const char* kNomeClasse = "TkDoxDPGerarSPEDFisV1bB";

// ---- Register datasets, in line order. Values are FMTBcd(12,2) unless stated. ----

#define KDOX_VALOR(nome)                                                                                               \
    { nome, TFieldType::ftFMTBcd, 0, 12, 2 }
#define KDOX_LINHA                                                                                                     \
    { "LinhaTXT", TFieldType::ftFloat, 0, 0, 0, 1 }

constexpr TCampoRegistro kCamposB001[] = {
    {"REG", TFieldType::ftString, 4},
    {"IND_DAD", TFieldType::ftInteger},
    KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB020[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"IND_OPER", TFieldType::ftInteger},
    {"IND_EMIT", TFieldType::ftInteger},
    {"COD_PART", TFieldType::ftString, 60},
    {"COD_MOD", TFieldType::ftString, 2},
    {"COD_SIT", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 3},
    {"NUM_DOC", TFieldType::ftInteger},
    {"CHV_NFE", TFieldType::ftString, 44},
    {"DT_DOC", TFieldType::ftDate},
    {"COD_MUN_SERV", TFieldType::ftString, 7},
    {"VL_CONT", TFieldType::ftFMTBcd, 0, 32, 4},
    KDOX_VALOR("VL_MAT_TERC"),
    KDOX_VALOR("VL_SUB"),
    KDOX_VALOR("VL_ISNT_ISS"),
    KDOX_VALOR("VL_DED_BC"),
    KDOX_VALOR("VL_BC_ISS"),
    KDOX_VALOR("VL_BC_ISS_RT"),
    KDOX_VALOR("VL_ISS_RT"),
    KDOX_VALOR("VL_ISS"),
    {"COD_OBS", TFieldType::ftString, 60},
    KDOX_LINHA,
};

// B025 and B035 share their layout.
constexpr TCampoRegistro kCamposB025[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    KDOX_VALOR("VL_CONT_P"),
    KDOX_VALOR("VL_BC_ISS_P"),
    KDOX_VALOR("ALIQ_ISS"),
    KDOX_VALOR("VL_ISS_P"),
    KDOX_VALOR("VL_ISNT_ISS_P"),
    {"COD_SERV", TFieldType::ftString, 4},
    KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB030[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_MOD", TFieldType::ftString, 2},
    {"SER", TFieldType::ftString, 3},
    {"NUM_DOC_INI", TFieldType::ftInteger},
    {"NUM_DOC_FIN", TFieldType::ftInteger},
    {"DT_DOC", TFieldType::ftDate},
    {"QTD_CANC", TFieldType::ftInteger},
    KDOX_VALOR("VL_CONT"),
    KDOX_VALOR("VL_ISNT_ISS"),
    KDOX_VALOR("VL_BC_ISS"),
    KDOX_VALOR("VL_ISS"),
    {"COD_INF_OBS", TFieldType::ftString, 60},
    KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB420[] = {
    {"REG", TFieldType::ftString, 4},
    KDOX_VALOR("VL_CONT"),
    KDOX_VALOR("VL_BC_ISS"),
    KDOX_VALOR("ALIQ_ISS"),
    KDOX_VALOR("VL_ISNT_ISS"),
    KDOX_VALOR("VL_ISS"),
    {"COD_SERV", TFieldType::ftString, 4},
    KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB440[] = {
    {"REG", TFieldType::ftString, 4},
    {"IND_OPER", TFieldType::ftInteger},
    {"COD_PART", TFieldType::ftString, 60},
    KDOX_VALOR("VL_CONT_RT"),
    KDOX_VALOR("VL_BC_ISS_RT"),
    KDOX_VALOR("VL_ISS_RT"),
    KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB460[] = {
    {"REG", TFieldType::ftString, 4},       {"IND_DED", TFieldType::ftInteger},  KDOX_VALOR("VL_DED"),
    {"NUM_PROC", TFieldType::ftString, 60}, {"IND_PROC", TFieldType::ftInteger}, {"PROC", TFieldType::ftString, 200},
    {"COD_OBS", TFieldType::ftString, 60},  {"IND_OBR", TFieldType::ftInteger},  KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB470[] = {
    {"REG", TFieldType::ftString, 4},
    KDOX_VALOR("VL_CONT"),
    KDOX_VALOR("VL_MAT_TERC"),
    KDOX_VALOR("VL_MAT_PROP"),
    KDOX_VALOR("VL_SUB"),
    KDOX_VALOR("VL_ISNT"),
    KDOX_VALOR("VL_DED_BC"),
    KDOX_VALOR("VL_BC_ISS"),
    KDOX_VALOR("VL_BC_ISS_RT"),
    KDOX_VALOR("VL_ISS"),
    KDOX_VALOR("VL_ISS_RT"),
    KDOX_VALOR("VL_DED"),
    KDOX_VALOR("VL_ISS_REC"),
    KDOX_VALOR("VL_ISS_ST"),
    KDOX_VALOR("VL_ISS_REC_UNI"),
    KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB500[] = {
    {"REG", TFieldType::ftString, 4},
    KDOX_VALOR("VL_REC"),
    {"QTD_PROF", TFieldType::ftInteger},
    KDOX_VALOR("VL_OR"),
    KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB510[] = {
    {"REG", TFieldType::ftString, 4},
    {"IND_PROF", TFieldType::ftInteger},
    {"IND_ESC", TFieldType::ftInteger},
    {"IND_SOC", TFieldType::ftInteger},
    {"CPF", TFieldType::ftString, 11},
    {"NOME", TFieldType::ftString, 100},
    KDOX_LINHA,
};

constexpr TCampoRegistro kCamposB990[] = {
    {"REG", TFieldType::ftString, 4},
    {"QTD_LIN_B", TFieldType::ftInteger},
    KDOX_LINHA,
};

#undef KDOX_VALOR
#undef KDOX_LINHA

// The fields of B470 that hold money, all 0 on a new row.
constexpr const char* kValoresB470[] = {"VL_CONT",   "VL_MAT_TERC", "VL_MAT_PROP",  "VL_SUB",        "VL_ISNT",
                                        "VL_DED_BC", "VL_BC_ISS",   "VL_BC_ISS_RT", "VL_ISS",        "VL_ISS_RT",
                                        "VL_DED",    "VL_ISS_REC",  "VL_ISS_ST",    "VL_ISS_REC_UNI"};

Decimal Dec(const ks::TField& f) {
    return f.IsNull() ? Decimal() : f.AsDecimal();
}

std::string Texto(const ks::TField& f) {
    return ks::Trim(f.AsString());
}

int Inteiro(const ks::TField& f) {
    return static_cast<int>(f.Value().AsIntegerDef(0));
}

// dataset.campo += valor, on the row being edited.
void Somar(ks::TnClientDataSet& ds, const char* campo, const Decimal& valor) {
    auto& f = ds.FieldByName(campo);
    f.SetAsDecimal(Dec(f) + valor);
}

TDateTime Data(int ano, int mes, int dia) {
    return TDateTime::EncodeDate(ano, mes, dia);
}

// The module's registers, in file order.
const ks::TRegistroModulo kRegistrosModulo[] = {
    {"CdsB001", kCamposB001},
    {"CdsB020", kCamposB020, "CHAVELCTOFIS;IND_OPER"},
    {"CdsB025", kCamposB025, "CHAVELCTOFIS;IND_OPER"},
    {"CdsB030", kCamposB030, "CHAVELCTOFIS;IND_OPER"},
    {"CdsB035", kCamposB025, "CHAVELCTOFIS;IND_OPER"},
    {"CdsB420", kCamposB420, "ALIQ_ISS;COD_SERV"},
    {"CdsB440", kCamposB440},
    {"CdsB460", kCamposB460},
    {"CdsB470", kCamposB470},
    {"CdsB500", kCamposB500},
    {"CdsB510", kCamposB510},
    {"CdsB990", kCamposB990},
};

} // namespace

TkDoxDPGerarSPEDFisV1bB::TkDoxDPGerarSPEDFisV1bB(ks::Session& session) : TkDoxDPGerarSPEDFisBase(session) {}

TkDoxDPGerarSPEDFisV1bB::~TkDoxDPGerarSPEDFisV1bB() = default;

std::span<const ks::TRegistroModulo> TkDoxDPGerarSPEDFisV1bB::TabelaRegistros() const {
    return kRegistrosModulo;
}

void TkDoxDPGerarSPEDFisV1bB::DeclararParametrosBloco(ks::TnpqPowerParam& p) {
    p.Add({.alias = "pGerarBlocoBCompleto", .dicionario = std::string(ks::DICSIMNAO), .oculto = true});
}

void TkDoxDPGerarSPEDFisV1bB::AoCriar() {
    cdsB001_ = Registro("CdsB001");
    cdsB020_ = Registro("CdsB020");
    cdsB025_ = Registro("CdsB025");
    cdsB030_ = Registro("CdsB030");
    cdsB035_ = Registro("CdsB035");
    cdsB420_ = Registro("CdsB420");
    cdsB440_ = Registro("CdsB440");
    cdsB460_ = Registro("CdsB460");
    cdsB470_ = Registro("CdsB470");
    cdsB500_ = Registro("CdsB500");
    cdsB510_ = Registro("CdsB510");
    cdsB990_ = Registro("CdsB990");
}

void TkDoxDPGerarSPEDFisV1bB::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    GerarPrincActionEFD(lista, modulos, kNomeClasse);
}

// ---- The run ----

void TkDoxDPGerarSPEDFisV1bB::ExecutarModulo() {
    FGerarBlocoBCompleto = PowerParam().Param("pGerarBlocoBCompleto").AsInteger() == 1;
    codigoImpostoUniProf_ = 0;
    retidoEntradas_ = deducoesObrigatorias_ = ks::Decimal();
    for (const auto& ds : Registros())
        AbrirCds(*ds);

    PopularCdsB001();
    if (GetUF() == "DF" && FGerarBlocoBCompleto) {
        auto& conn = GetSession().Conexao();
        if (!ks::ExisteApuracaoPeriodo(conn, GetCodigoEmpresa(), GetCodigoEstab(), ks::kApuracaoISS, GetDataInicial(),
                                       GetDataFinal())) {
            MsgTree(nullptr, "Bloco B não foi gerado, pois não existe apuração de ISS no período informado!",
                    ks::kMsgAviso);
        } else {
            controleISSQN_ = std::make_unique<ks::ControleISSQN>(conn);
            controleISSQN_->SetCodigoEmpresa(GetCodigoEmpresa());
            controleISSQN_->SetCodigoEstab(GetCodigoEstab());
            codigoImpostoUniProf_ = controleISSQN_->GetCodigoImpostoUniProf(GetDataFinal());

            ks::TAoSair devolver([this] { LiberarCursores(); });
            // From 2023 on the documents are no longer reported: only the apuração (all zeros) remains, so the
            // sources are not read at all.
            const bool comDocumentos = GetDataInicial() < Data(2023, 1, 1);
            if (comDocumentos)
                AbrirCursores(TemUniProf());
            IniciarControles();
            if (comDocumentos) {
                PopularCdsB020();
                PopularCdsB030();
                PopularCdsB440();
                if (TemUniProf())
                    PopularCdsB510();
                PopularCdsB460();
            }
            PassoB470(TFonteB470::Nenhuma);

            auto& b500 = *cdsB500_;
            for (b500.First(); !b500.Eof();) {
                if (Inteiro(b500.FieldByName("QTD_PROF")) == 0)
                    b500.Delete();
                else
                    b500.Next();
            }
        }
    }
    PopularCdsB990();
}

void TkDoxDPGerarSPEDFisV1bB::IniciarControles() {
    auto& conn = GetSession().Conexao();
    if (GetUF() == "DF") {
        controleICMSDF_ = std::make_unique<ks::ControleICMSDF>(conn);
        controleICMSDF_->SetCodigoEmpresa(GetCodigoEmpresa());
        controleICMSDF_->SetCodigoEstab(GetCodigoEstab());
        controleICMSDF_->SetDataInicial(GetDataInicial());
    }
    controleSPEDFis_ = std::make_unique<ks::ControleSPEDFis>(conn);
    controleSPEDFis_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleSPEDFis_->SetCodigoEstab(GetCodigoEstab());
    controleSPEDFis_->SetDataInicial(GetDataInicial());
}

void TkDoxDPGerarSPEDFisV1bB::AbrirCursores(bool comB510) {
    using R = TkDoxRepositorioSPEDFiscalBlocoB;
    const auto params = RetornaParansEmpresaEstabDataIniFim();
    curDadosB020_ = ExecutarSQLCache(R::GetSQLB020(), params);
    curDadosB025_ = ExecutarSQLCache(R::GetSQLB025(), params);
    curDadosB030_ = ExecutarSQLCache(R::GetSQLB030(), params);
    curDadosB035_ = ExecutarSQLCache(R::GetSQLB035(), params);
    curDadosB440_ = ExecutarSQLCache(R::GetSQLB440(), params);
    curDadosB460_ = ExecutarSQLCache(R::GetSQLB460(), params);
    curRetidosPagamentos_ = ExecutarSQLCache(R::GetSqlRetidosPagamentos(), params);
    if (comB510)
        curDadosB510_ = ExecutarSQLCache(R::GetSQLB510(), {Variant(GetCodigoEmpresa()), Variant(GetDataFinal())});

    // Summed here, before any register is built: the B470 row may be opened while the B460 cursor is being walked
    // (a month with deductions and no document), and walking it again there would cut that walk short.
    retidoEntradas_ = Decimal();
    deducoesObrigatorias_ = Decimal();
    auto& r = *curDadosB440_;
    for (r.First(); !r.Eof(); r.Next())
        if (Inteiro(r.FieldByName("INDOPER")) == 0)
            retidoEntradas_ = retidoEntradas_ + Dec(r.FieldByName("VALORISSQN"));
    auto& d = *curDadosB460_;
    for (d.First(); !d.Eof(); d.Next())
        if (Inteiro(d.FieldByName("INDOBRIGACAO")) == 1)
            deducoesObrigatorias_ = deducoesObrigatorias_ + Dec(d.FieldByName("VL_DED"));
}

void TkDoxDPGerarSPEDFisV1bB::LiberarCursores() {
    for (auto* c : {&curDadosB020_, &curDadosB025_, &curDadosB030_, &curDadosB035_, &curDadosB440_, &curDadosB460_,
                    &curDadosB510_, &curRetidosPagamentos_})
        DestruirSQL(*c);
}

// ---- Code tables ----

std::string TkDoxDPGerarSPEDFisV1bB::CodigoSituacao(int situacao) {
    switch (situacao) {
    case 1:
        return controleICMSDF_ && controleICMSDF_->GetRegimeApuracao() == 2 ? "08" : "00";
    case 2:
    case 3:
        return "02";
    case 4:
    case 5:
        return "05";
    case 6:
        return "06";
    default:
        return "00";
    }
}

std::string TkDoxDPGerarSPEDFisV1bB::CodigoServico(const ks::TField& codLst) {
    if (codLst.IsNull())
        return ks::PreencherEsquerda("", 4, '0');
    // A number keeps its two decimals as digits (17.10 is the service "1710", not "171").
    const std::string texto =
        codLst.DataType() == TFieldType::ftString ? codLst.AsString() : ks::FloatToStrF(codLst.AsFloat(), 2);
    return ks::PreencherEsquerda(ks::LimparStrToInteger(texto), 4, '0');
}

std::string TkDoxDPGerarSPEDFisV1bB::ModeloDocumento() {
    auto& c = *curDadosB020_;
    std::string modelo = Texto(c.FieldByName("CDMODELO"));
    if (modelo == "99")
        modelo = "01";
    if (!controleSPEDFis_->GetEhOpetanteSPED()) {
        // Outside the EFD the document kind of the state's older layout decides; other kinds keep their model.
        switch (Inteiro(c.FieldByName("CODIGOTIPODCTOSINTEGRA"))) {
        case 30:
            modelo = "03";
            break;
        case 31:
            modelo = "3A";
            break;
        case 32:
            modelo = "3B";
            break;
        default:
            break;
        }
    }
    return modelo.empty() ? modelo : ks::PreencherEsquerda(modelo, 2, '0');
}

// ---- Registers ----

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB001() {
    auto& b = *cdsB001_;
    b.Append();
    b.FieldByName("REG").SetAsString("B001");
    b.FieldByName("IND_DAD").SetAsInteger(1);
    b.Post();
}

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB020() {
    auto& c = *curDadosB020_;
    auto& itens = *curDadosB025_;
    auto& pagamentos = *curRetidosPagamentos_;
    auto& b = *cdsB020_;
    const int ano = GetDataInicial().Year();

    for (c.First(); !c.Eof(); c.Next()) {
        const std::string modelo = Texto(c.FieldByName("CDMODELO"));
        if (modelo == "66" && ano < 2022)
            continue;
        const int indOper = Inteiro(c.FieldByName("INDOPER"));
        const int64_t chave = c.FieldByName("CHAVELCTOFIS").AsInteger();
        ks::TRangeTemporario rangeItens(itens, {Variant(indOper), Variant(chave)});

        const int situacao = Inteiro(c.FieldByName("CDSITUACAO"));
        const bool inutilizada = situacao == 4 || situacao == 5;
        const std::string codSit = CodigoSituacao(situacao);

        b.Append();
        b.FieldByName("REG").SetAsString("B020");
        b.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        b.FieldByName("IND_OPER").SetAsInteger(indOper);
        b.FieldByName("IND_EMIT").SetAsInteger(Texto(c.FieldByName("EMITENTENF")) == "T" ? 1 : 0);
        if (!(inutilizada || modelo == "65" || codSit == "02" || codSit == "03" || codSit == "04"))
            b.FieldByName("COD_PART").SetAsString(c.FieldByName("CODIGOPESSOA").AsString());
        b.FieldByName("COD_MOD").SetAsString(ModeloDocumento());
        b.FieldByName("COD_SIT").SetAsString(codSit);
        b.FieldByName("SER").SetAsString(Texto(c.FieldByName("SERIENF")));
        b.FieldByName("NUM_DOC").SetValue(c.FieldByName("NUMERONF").Value());
        if (!inutilizada)
            b.FieldByName("CHV_NFE").SetAsString(Texto(c.FieldByName("CHAVENFE")));

        if (situacao < 2 || situacao > 5) {
            b.FieldByName("DT_DOC").SetValue(c.FieldByName("DATALCTOFIS").Value());
            if (c.FieldByName("ESTADOBRASIL").AsString() == "1")
                b.FieldByName("COD_MUN_SERV").SetAsString(c.FieldByName("CODIGORAIS").AsString());
            b.FieldByName("VL_CONT").SetAsDecimal(Dec(c.FieldByName("VALORTOTAL")));
            b.FieldByName("VL_MAT_TERC").SetAsInteger(0);
            b.FieldByName("VL_SUB").SetAsInteger(0);
            b.FieldByName("VL_DED_BC").SetAsInteger(0);
            b.FieldByName("VL_ISNT_ISS").SetAsDecimal(Dec(c.FieldByName("VL_ISNT_ISS")));
            b.FieldByName("VL_BC_ISS").SetAsDecimal(Dec(c.FieldByName("BASECALCULOISS")));
            if (indOper == 1) {
                Decimal base, valor;
                ks::TRangeTemporario rangePagamentos(pagamentos, {Variant(chave)});
                for (pagamentos.First(); !pagamentos.Eof(); pagamentos.Next()) {
                    base = base + Dec(pagamentos.FieldByName("BASECALCULO"));
                    valor = valor + Dec(pagamentos.FieldByName("VALOR"));
                }
                b.FieldByName("VL_BC_ISS_RT").SetAsDecimal(base);
                b.FieldByName("VL_ISS_RT").SetAsDecimal(valor);
            } else {
                b.FieldByName("VL_BC_ISS_RT").SetAsDecimal(Dec(c.FieldByName("BASECALCULOISSQN")));
                b.FieldByName("VL_ISS_RT").SetAsDecimal(Dec(c.FieldByName("VALORISSQN")));
            }
            Decimal iss;
            for (itens.First(); !itens.Eof(); itens.Next())
                iss = iss + Dec(itens.FieldByName("VALORISS"));
            b.FieldByName("VL_ISS").SetAsDecimal(iss);
            b.FieldByName("COD_OBS").SetAsString(Texto(c.FieldByName("CODIGOOBS")));
        }
        b.Post();

        PopularCdsB025();
        PassoB470(TFonteB470::B020);
    }
}

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB025() {
    auto& itens = *curDadosB025_;
    auto& b = *cdsB025_;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        b.Append();
        b.FieldByName("REG").SetAsString("B025");
        b.FieldByName("CHAVELCTOFIS").SetAsInteger(itens.FieldByName("CHAVELCTOFIS").AsInteger());
        b.FieldByName("IND_OPER").SetAsInteger(Inteiro(itens.FieldByName("INDOPER")));
        b.FieldByName("VL_CONT_P").SetAsDecimal(Dec(itens.FieldByName("VALORTOTAL")));
        b.FieldByName("VL_BC_ISS_P").SetAsDecimal(Dec(itens.FieldByName("BASECALCULOISS")));
        b.FieldByName("ALIQ_ISS").SetAsDecimal(Dec(itens.FieldByName("ALIQISS")));
        b.FieldByName("VL_ISS_P").SetAsDecimal(Dec(itens.FieldByName("VALORISS")));
        b.FieldByName("VL_ISNT_ISS_P").SetAsDecimal(Dec(itens.FieldByName("ISENTASISS")));
        b.FieldByName("COD_SERV").SetAsString(CodigoServico(itens.FieldByName("CODLST")));
        b.Post();
        PassoB420(b);
        PassoB470(TFonteB470::B025);
    }
}

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB030() {
    auto& c = *curDadosB030_;
    auto& itens = *curDadosB035_;
    auto& b = *cdsB030_;
    for (c.First(); !c.Eof(); c.Next()) {
        const int indOper = Inteiro(c.FieldByName("INDOPER"));
        const int64_t chave = c.FieldByName("CHAVELCTOFIS").AsInteger();
        ks::TRangeTemporario rangeItens(itens, {Variant(indOper), Variant(chave)});
        b.Append();
        b.FieldByName("REG").SetAsString("B030");
        b.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        b.FieldByName("IND_OPER").SetAsInteger(indOper);
        b.FieldByName("COD_MOD").SetAsString(Texto(c.FieldByName("CDMODELO")));
        b.FieldByName("SER").SetAsString(Texto(c.FieldByName("SERIENF")));
        b.FieldByName("NUM_DOC_INI").SetValue(c.FieldByName("NUMERONF").Value());
        b.FieldByName("NUM_DOC_FIN").SetValue(c.FieldByName("NUMERONFFINAL").Value());
        b.FieldByName("DT_DOC").SetValue(c.FieldByName("DATALCTOFIS").Value());
        b.FieldByName("QTD_CANC").SetAsInteger(ks::StrToIntDef(Texto(c.FieldByName("CANCELADA")), 0));
        b.FieldByName("VL_CONT").SetAsDecimal(Dec(c.FieldByName("VALORCONTABIL")));
        b.FieldByName("VL_ISNT_ISS").SetAsDecimal(Dec(c.FieldByName("VL_ISNT_ISSQN")));
        b.FieldByName("VL_BC_ISS").SetAsDecimal(Dec(c.FieldByName("BASECALCULOIMPOSTO")));
        b.FieldByName("VL_ISS").SetAsDecimal(Dec(c.FieldByName("VALORIMPOSTO")));
        b.Post();
        PopularCdsB035();
    }
}

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB035() {
    auto& itens = *curDadosB035_;
    auto& b = *cdsB035_;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const Decimal base = Dec(itens.FieldByName("BASECALCULOISS"));
        const Decimal naoTributado = Dec(itens.FieldByName("ISENTASISS")) + Dec(itens.FieldByName("OUTRASISS"));
        b.Append();
        b.FieldByName("REG").SetAsString("B035");
        b.FieldByName("CHAVELCTOFIS").SetAsInteger(itens.FieldByName("CHAVELCTOFIS").AsInteger());
        b.FieldByName("IND_OPER").SetAsInteger(Inteiro(itens.FieldByName("INDOPER")));
        b.FieldByName("VL_CONT_P").SetAsDecimal(base + naoTributado);
        b.FieldByName("VL_BC_ISS_P").SetAsDecimal(base);
        b.FieldByName("ALIQ_ISS").SetAsDecimal(Dec(itens.FieldByName("ALIQISS")));
        b.FieldByName("VL_ISS_P").SetAsDecimal(Dec(itens.FieldByName("VALORISS")));
        b.FieldByName("VL_ISNT_ISS_P").SetAsDecimal(naoTributado);
        b.FieldByName("COD_SERV").SetAsString(CodigoServico(itens.FieldByName("CODLST")));
        b.Post();
        PassoB420(b);
        PassoB470(TFonteB470::B035);
    }
}

void TkDoxDPGerarSPEDFisV1bB::PassoB420(ks::TnClientDataSet& fonte) {
    // The summary is of the services rendered: an incoming row neither adds to it nor opens a row of zeros.
    if (Inteiro(fonte.FieldByName("IND_OPER")) != 1)
        return;
    const Decimal aliquota = Dec(fonte.FieldByName("ALIQ_ISS"));
    const std::string servico = fonte.FieldByName("COD_SERV").AsString();
    auto& b = *cdsB420_;
    if (b.FindKey({Variant(aliquota), Variant(servico)})) {
        b.Edit();
    } else {
        b.Append();
        b.FieldByName("REG").SetAsString("B420");
        b.FieldByName("ALIQ_ISS").SetAsDecimal(aliquota);
        b.FieldByName("COD_SERV").SetAsString(servico);
        for (const char* campo : {"VL_CONT", "VL_BC_ISS", "VL_ISNT_ISS", "VL_ISS"})
            b.FieldByName(campo).SetAsInteger(0);
    }
    Somar(b, "VL_CONT", Dec(fonte.FieldByName("VL_CONT_P")));
    Somar(b, "VL_BC_ISS", Dec(fonte.FieldByName("VL_BC_ISS_P")));
    Somar(b, "VL_ISNT_ISS", Dec(fonte.FieldByName("VL_ISNT_ISS_P")));
    Somar(b, "VL_ISS", Dec(fonte.FieldByName("VL_ISS_P")));
    b.Post();
}

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB440() {
    auto& c = *curDadosB440_;
    auto& documentos = *curDadosB020_;
    auto& b = *cdsB440_;
    for (c.First(); !c.Eof(); c.Next()) {
        const int indOper = Inteiro(c.FieldByName("INDOPER"));
        const Variant pessoa = c.FieldByName("CODIGOPESSOA").Value();
        // The documents of the participant in the same direction as the withheld amounts.
        Decimal valorContabil;
        {
            ks::TRangeTemporario rangeDocumentos(documentos, {pessoa, Variant(indOper)});
            for (documentos.First(); !documentos.Eof(); documentos.Next())
                valorContabil = valorContabil + Dec(documentos.FieldByName("VALORTOTAL"));
        }

        b.Append();
        b.FieldByName("REG").SetAsString("B440");
        b.FieldByName("IND_OPER").SetAsInteger(indOper);
        b.FieldByName("COD_PART").SetAsString(pessoa.AsString());
        b.FieldByName("VL_CONT_RT").SetAsDecimal(valorContabil);
        b.FieldByName("VL_BC_ISS_RT").SetAsDecimal(Dec(c.FieldByName("BASECALCULOISSQN")));
        b.FieldByName("VL_ISS_RT").SetAsDecimal(Dec(c.FieldByName("VALORISSQN")));
        b.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB460() {
    auto& c = *curDadosB460_;
    auto& b = *cdsB460_;
    for (c.First(); !c.Eof(); c.Next()) {
        b.Append();
        b.FieldByName("REG").SetAsString("B460");
        b.FieldByName("IND_DED").SetValue(c.FieldByName("INDTIPODEDUCAO").Value());
        b.FieldByName("VL_DED").SetAsDecimal(Dec(c.FieldByName("VL_DED")));
        b.FieldByName("NUM_PROC").SetAsString(Texto(c.FieldByName("NUMEROPROCESSO")));
        b.FieldByName("IND_PROC").SetValue(c.FieldByName("INDORIGEM").Value());
        b.FieldByName("PROC").SetAsString(Texto(c.FieldByName("OBSERVOUTRAOPERACAOFIS")));
        b.FieldByName("COD_OBS").SetAsString("OPF" + c.FieldByName("CODIGOOPERACAOFIS").AsString());
        b.FieldByName("IND_OBR").SetValue(c.FieldByName("INDOBRIGACAO").Value());
        b.Post();
        PassoB470(TFonteB470::B460);
    }
}

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB510() {
    auto& c = *curDadosB510_;
    auto& b = *cdsB510_;
    for (c.First(); !c.Eof(); c.Next()) {
        b.Append();
        b.FieldByName("REG").SetAsString("B510");
        b.FieldByName("IND_PROF").SetAsInteger(0);
        b.FieldByName("IND_ESC").SetAsInteger(Inteiro(c.FieldByName("IND_ESC")));
        b.FieldByName("IND_SOC").SetAsInteger(Inteiro(c.FieldByName("IND_SOC")));
        b.FieldByName("CPF").SetAsString(ks::LimparStrToInteger(c.FieldByName("CPFFUNC").AsString()));
        b.FieldByName("NOME").SetAsString(Texto(c.FieldByName("NOMEFUNC")));
        b.Post();
    }
    PassoB500(false, true);
}

void TkDoxDPGerarSPEDFisV1bB::PassoB470(TFonteB470 fonte) {
    auto& b = *cdsB470_;
    if (b.RecordCount() == 0) {
        b.Append();
        b.FieldByName("REG").SetAsString("B470");
        for (const char* campo : kValoresB470)
            b.FieldByName(campo).SetAsInteger(0);
        if (GetDataInicial() >= Data(2023, 1, 1)) {
            b.Post();
            return;
        }
        // The ISS withheld from the establishment's suppliers, less the deductions it is obliged to, once.
        const Decimal st = retidoEntradas_ - deducoesObrigatorias_;
        b.FieldByName("VL_ISS_ST").SetAsDecimal(st < Decimal() ? Decimal() : st);
        const Variant uniProf = ks::PegarValorCampo(
            GetSession().Conexao(), "TOTALISSQN", "VALORTOTAL",
            "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND CODIGOOPERACAOFIS = 464"
            " AND DATATOTAL = :pDataTotal",
            {Variant(GetCodigoEmpresa()), Variant(GetCodigoEstab()), Variant(GetDataInicial().StartOfMonth())});
        b.FieldByName("VL_ISS_REC_UNI").SetAsDecimal(uniProf.IsNull() ? Decimal() : uniProf.AsDecimal());
    } else {
        b.First();
        b.Edit();
    }

    switch (fonte) {
    case TFonteB470::Nenhuma:
        break;
    case TFonteB470::B020: {
        auto& s = *cdsB020_;
        if (Inteiro(s.FieldByName("IND_OPER")) == 1) {
            Somar(b, "VL_CONT", Dec(s.FieldByName("VL_CONT")));
            Somar(b, "VL_BC_ISS_RT", Dec(s.FieldByName("VL_BC_ISS_RT")));
            Somar(b, "VL_ISS_RT", Dec(s.FieldByName("VL_ISS_RT")));
            Somar(b, "VL_ISS", Dec(s.FieldByName("VL_ISS")));
        }
        break;
    }
    case TFonteB470::B025: {
        auto& s = *cdsB025_;
        if (Inteiro(s.FieldByName("IND_OPER")) == 1) {
            Somar(b, "VL_ISNT", Dec(s.FieldByName("VL_ISNT_ISS_P")));
            Somar(b, "VL_BC_ISS", Dec(s.FieldByName("VL_BC_ISS_P")));
        }
        break;
    }
    case TFonteB470::B035: {
        auto& s = *cdsB035_;
        Somar(b, "VL_CONT", Dec(s.FieldByName("VL_CONT_P")));
        Somar(b, "VL_ISNT", Dec(s.FieldByName("VL_ISNT_ISS_P")));
        Somar(b, "VL_BC_ISS", Dec(s.FieldByName("VL_BC_ISS_P")));
        Somar(b, "VL_ISS", Dec(s.FieldByName("VL_ISS_P")));
        break;
    }
    case TFonteB470::B460:
        Somar(b, "VL_DED", Dec(cdsB460_->FieldByName("VL_DED")));
        break;
    }

    b.FieldByName("VL_DED_BC")
        .SetAsDecimal(Dec(b.FieldByName("VL_MAT_TERC")) + Dec(b.FieldByName("VL_MAT_PROP")) +
                      Dec(b.FieldByName("VL_SUB")) + Dec(b.FieldByName("VL_ISNT")));
    b.FieldByName("VL_ISS_REC")
        .SetAsDecimal(Dec(b.FieldByName("VL_ISS")) - Dec(b.FieldByName("VL_ISS_RT")) - Dec(b.FieldByName("VL_DED")));
    b.Post();

    if (TemUniProf())
        PassoB500(true, false);
}

void TkDoxDPGerarSPEDFisV1bB::PassoB500(bool deB470, bool deB510) {
    auto& b = *cdsB500_;
    if (b.RecordCount() == 0) {
        b.Append();
        b.FieldByName("REG").SetAsString("B500");
        b.FieldByName("VL_REC").SetAsInteger(0);
        b.FieldByName("QTD_PROF").SetAsInteger(0);
        b.FieldByName("VL_OR").SetAsInteger(0);
    } else {
        b.First();
        b.Edit();
    }
    if (deB470) {
        cdsB470_->First();
        b.FieldByName("VL_REC").SetAsDecimal(Dec(cdsB470_->FieldByName("VL_CONT")));
        b.FieldByName("VL_OR").SetAsDecimal(Dec(cdsB470_->FieldByName("VL_ISS_REC_UNI")));
    }
    if (deB510)
        b.FieldByName("QTD_PROF").SetAsInteger(cdsB510_->RecordCount());
    b.Post();
}

void TkDoxDPGerarSPEDFisV1bB::PopularCdsB990() {
    int total = 1;
    for (const auto* ds :
         {cdsB001_.get(), cdsB020_.get(), cdsB025_.get(), cdsB030_.get(), cdsB035_.get(), cdsB420_.get(),
          cdsB440_.get(), cdsB460_.get(), cdsB470_.get(), cdsB500_.get(), cdsB510_.get()})
        total += SomaRegistro(ds);
    auto& b = *cdsB990_;
    b.Append();
    b.FieldByName("REG").SetAsString("B990");
    b.FieldByName("QTD_LIN_B").SetAsInteger(total);
    b.Post();

    if (total > 2 && FGerarBlocoBCompleto && GetUF() == "DF") {
        auto& abertura = *cdsB001_;
        abertura.First();
        abertura.Edit();
        abertura.FieldByName("IND_DAD").SetAsInteger(0);
        abertura.Post();
    }
}

void RegistrarkDoxDPGerarSPEDFisV1bB(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPGerarSPEDFisV1bB>(registry, kNomeClasse);
}

} // namespace kdox
