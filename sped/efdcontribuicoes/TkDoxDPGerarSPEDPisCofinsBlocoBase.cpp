#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"

#include "shell/controls/ConfigEFDUnificado.h"
#include "shell/controls/ControleEstab.h"
#include "shell/controls/OpcoesPisCofins.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/files/LinhaRegistro.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"
#include "shell/process/TnAction.h"
#include "shell/registros/TnControleBloco0.h"
#include "sped/efdcontribuicoes/TnControleBloco1.h"

namespace kdox {

TnVersao VersaoDoPeriodo(ks::TDateTime inicio) {
    using ks::TDateTime;
    const TDateTime d = inicio.DateOf();
    if (d < TDateTime::EncodeDate(2012, 7, 1))
        return TnVersao::v002;
    if (d < TDateTime::EncodeDate(2018, 6, 1))
        return TnVersao::v003;
    if (d < TDateTime::EncodeDate(2019, 1, 1))
        return TnVersao::v004;
    if (d < TDateTime::EncodeDate(2020, 1, 1))
        return TnVersao::v005;
    return TnVersao::v006;
}

std::string CodVer(TnVersao v) {
    return "00" + std::to_string(static_cast<int>(v) + 2);
}

TkDoxDPGerarSPEDPisCofinsBlocoBase::TkDoxDPGerarSPEDPisCofinsBlocoBase(ks::Session& s)
    : TkDoxDPGerarSPEDGeneratorBase(s) {}

TkDoxDPGerarSPEDPisCofinsBlocoBase::~TkDoxDPGerarSPEDPisCofinsBlocoBase() = default;

std::vector<ks::Variant> TkDoxDPGerarSPEDPisCofinsBlocoBase::MontarParametros(std::vector<ks::Variant> valores,
                                                                              const ks::Variant& codigo) const {
    const ks::TEstabAtivo* e = EstabAtual();
    if (e && e->FiltroEstab != 0)
        valores.insert(valores.begin() + (valores.empty() ? 0 : 1), codigo);
    return valores;
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::RetornarIndProc(int origem) {
    if (origem == 4)
        return "1";
    if (origem == 5)
        return "3";
    return std::to_string(origem);
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::RetornarCodSituacao(const std::string& codigo) {
    return codigo == "99" ? "00" : codigo;
}

// ---- Services to the registers ----

ks::TnRegistro0& TkDoxDPGerarSPEDPisCofinsBlocoBase::Registro0(std::string_view nome) {
    if (!ControleBloco0)
        throw ks::Exception("Controle do Bloco 0 não definido");
    return ControleBloco0->GetRegistro(nome);
}

void TkDoxDPGerarSPEDPisCofinsBlocoBase::AddRegistro0(std::string_view nome, const ks::Variant& chave) {
    Registro0(nome).AddRegistro(chave);
}

void TkDoxDPGerarSPEDPisCofinsBlocoBase::AddProcReferenc(const std::string& numProc, int indProc) {
    if (ControleBloco1)
        ControleBloco1->AddProcReferenc(numProc, indProc);
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::CodigoItem(const std::string& referencia) const {
    return LimparRefProduto ? ks::LimparFormatReferenciaProduto(referencia) : referencia;
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::ContaCtbArquivo(const ks::Variant& conta) {
    if (conta.IsNull())
        return "";
    const int64_t c = conta.AsIntegerDef(0);
    return c == 0 ? "" : std::to_string(c);
}

bool TkDoxDPGerarSPEDPisCofinsBlocoBase::Totaliza0900(std::string_view cst) {
    if (!totaliza0900_) {
        totaliza0900_ = std::make_unique<ks::TotalizaRegistroEFD0900>();
        totaliza0900_->Carregar(GetSession().Conexao());
    }
    return (*totaliza0900_)(cst);
}

void TkDoxDPGerarSPEDPisCofinsBlocoBase::Totalizar0900(std::string_view registro, std::string_view cstCofins,
                                                       ks::Currency valor) {
    if (Totaliza0900(cstCofins))
        AddRegistro0("0900", ks::Variant(ks::VariantArray{ks::Variant(std::string(registro)), ks::Variant(valor)}));
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::GetCodigoTipoDebitoTipoCredito(const std::string& tipo) {
    if (!tiposCredito_) {
        tiposCredito_ = std::make_unique<ks::TabelaTipoCredito>();
        tiposCredito_->Carregar(GetSession().Conexao());
    }
    return tiposCredito_->Codigo(tipo);
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::FormatarNumero(const ks::Currency& v, int decimais) {
    return ks::FloatToStrF(v.ToDouble(), decimais);
}

std::string TkDoxDPGerarSPEDPisCofinsBlocoBase::FormatarNumero(double v, int decimais) {
    return ks::FloatToStrF(v, decimais);
}

bool TkDoxDPGerarSPEDPisCofinsBlocoBase::GerarBlocosPresumido() const {
    return ks::GerarBlocosLucroPresumidoAteJunho2012(CodigoEmpresa, DataFinal) || EscritLucroPresumido == 0;
}

// ---- Frame ----

void TkDoxDPGerarSPEDPisCofinsBlocoBase::GerarPrincActionBloco(ks::TnActionList& l, const ks::TnPerModulos& m,
                                                               const std::string& letra, const std::string& classe) {
    for (int modulo : {9, 4})
        if (auto* a = ks::GerarPrincAction(l, m, {modulo}, "110 Arquivos\\01 Federais",
                                           "SPED Pis/Cofins - Processo Gerar Dados Bloco " + letra, classe, 0,
                                           "CodigoEmpresa;CodigoEstab"))
            a->ControlaDireito = false;
}

void TkDoxDPGerarSPEDPisCofinsBlocoBase::CriarPainelBloco() {
    SetMsgTreeExibir(true);
    auto& p = PowerParam();
    p.Add({.alias = "pDataInicial",
           .caption = "Data Inicial",
           .dicionario = "DICDATA",
           .hint = "Informe a data inicial para geração do arquivo"});
    p.Add({.alias = "pDataFinal",
           .caption = "Data Final",
           .dicionario = "DICDATA",
           .hint = "Informe a data final para geração do arquivo"});
    p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa"});
    p.Add({.alias = "pCodigoEstab", .campoConsulta = "CODIGOESTAB"});
    p.Add({.alias = "pPastaDestino", .dicionario = "DICDIRETORIO", .hint = "Informe o caminho para salvar o arquivo"});
}

void TkDoxDPGerarSPEDPisCofinsBlocoBase::SetarDadosRecX010(ks::TRecord& r, int ixCNPJ) {
    const ks::TEstabAtivo* e = EstabAtual();
    if (!e)
        throw ks::Exception("Estabelecimento não definido para o registro " + r.Nome());
    r.Limpar();
    r.Set("REG", r.Nome());
    r.Set(ixCNPJ, ks::LimparStrToInscricaoFederal(e->InscrFederal));
    if (!ControleBloco0)
        throw ks::Exception("Controle do Bloco 0 não definido");
    ControleBloco0->SetCodigoEstab(e->CodigoEstab);
    AddRegistro0("0140", ks::Variant(e->CodigoEstab));
    IncRegistros9(std::string_view(r.Nome()).substr(0, 4));
}

void TkDoxDPGerarSPEDPisCofinsBlocoBase::AntesExecutarBloco() {
    TkDoxDPGerarSPEDGeneratorBase::AntesExecutarBloco();
    textoParcial_ = GetTextoProgressoParcial();
}

void TkDoxDPGerarSPEDPisCofinsBlocoBase::AfterScrollProgresso() {
    GetProgresso().IncProgressoParcial(textoParcial_);
}

void TkDoxDPGerarSPEDPisCofinsBlocoBase::ConfigurarLimparRefProduto(int64_t codigoEstab) {
    ks::ControleEstab estab(GetSession().Conexao());
    estab.SetCodigoEmpresa(static_cast<int>(CodigoEmpresa));
    estab.SetCodigoEstab(static_cast<int>(codigoEstab));
    LimparRefProduto = estab.GetValorOpcaoTexto("DISTINGUIRITENSMTZFL") == "1";
}

} // namespace kdox
