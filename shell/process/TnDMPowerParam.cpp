#include "shell/process/TnDMPowerParam.h"

#include <fmt/format.h>

#include "shell/core/Errors.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/Session.h"
#include "shell/process/TnExpressao.h"
#include "shell/registry/TClassRegistry.h"

namespace ks {

TnDMPowerParam::TnDMPowerParam(Session& session)
    : TnDataModule(session), tree_(std::make_shared<TnMsgTreeLista>()), controle_(tree_),
      inicio_(std::chrono::steady_clock::now()) {
    painel_.SetAoGravarSegredo([&logs = session.Logs()](const std::string& s) { logs.AdicionarSegredo(s); });
    // Formulas reach the functions the plug-ins registered, found when called: a plug-in loaded later still counts.
    painel_.SetFuncoesExternas([&session](std::string_view nome, const VariantArray& args) {
        const TClassRegistry* r = session.Options().registry;
        const TnFuncaoExpressao f = (r ? *r : TClassRegistry::Global()).EncontrarFuncao(nome);
        if (!f)
            throw EExpressao(fmt::format("função não registrada: {}", nome));
        return f(session, args);
    });
}

TnDMPowerParam::~TnDMPowerParam() = default;

std::string TnDMPowerParam::Param(std::string_view alias) const {
    return painel_.Param(alias).AsString();
}

void TnDMPowerParam::ValidarDado() {}

void TnDMPowerParam::ValidarPainelEDado() {
    // The panel's own checks come first and do not depend on the subclass calling its parent: a date, a code or a
    // list value that is malformed never reaches the process's checks or its work.
    painel_.AplicarExpressoes();
    painel_.Validar();
    ValidarDado();
}

void TnDMPowerParam::Validar() {
    ValidarPainelEDado();
    versaoValidada_ = painel_.Versao();
}

void TnDMPowerParam::Executar() {
    // The shell checks the panel before calling Executar; checking it again here would run the (possibly costly)
    // checks twice on the same values. A panel changed since that check is checked again.
    const bool jaValidado = versaoValidada_ && *versaoValidada_ == painel_.Versao();
    versaoValidada_.reset();
    if (!jaValidado)
        ValidarPainelEDado();
}

TnMsgTreeNode* TnDMPowerParam::MsgTree(TnMsgTreeNode* pai, std::string_view texto, int tipo) {
    return tree_->Add(pai, GetSession().Logs().Mascarar(texto), tipo);
}

void TnDMPowerParam::GuardarMsgTreeLista(TnMsgTreeListaPtr tree) {
    tree_ = tree ? std::move(tree) : std::make_shared<TnMsgTreeLista>();
    controle_.SetFraListaMensagemTree(tree_);
}

void TnDMPowerParam::TempoInicio() {
    inicio_ = std::chrono::steady_clock::now();
}

std::string TnDMPowerParam::TempoFinal() const {
    return FormatarTempo(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio_));
}

std::string TnDMPowerParam::FormatarTempo(std::chrono::milliseconds decorrido) {
    int64_t s = std::max<int64_t>(0, decorrido.count()) / 1000;
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

void TnDMPowerParam::LogarTempo(std::string_view texto) {
    GetSession().Logs().LogarTempo(fmt::format("{} ({})", texto, TempoFinal()));
}

TnFraProgresso& TnDMPowerParam::GetProgresso() {
    return GetSession().Progresso();
}

} // namespace ks
