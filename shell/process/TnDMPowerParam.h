#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/TnDataModule.h"
#include "shell/process/TnpqPowerParam.h"

namespace ks {

class TnFraProgresso;

// Base of every process: a data module with a parameter panel (declared in code in DataModuleCreate), a message
// tree (its own, or one shared with the module that created it), a message collector bound to that tree, the
// elapsed-time measure and the Session's progress frame. A run: write the panel values, Validar(), Executar().
// Subclasses override ValidarDado and Executar and call the inherited ones first. Not thread-safe.
class TnDMPowerParam : public TnDataModule {
public:
    explicit TnDMPowerParam(Session& session);
    ~TnDMPowerParam() override;

    TnpqPowerParam& PowerParam() { return painel_; }
    const TnpqPowerParam& PowerParam() const { return painel_; }
    // The text of the panel item; raises EnParam naming the alias when the panel has no such item.
    std::string Param(std::string_view alias) const;

    // The process's own checks of its panel, after the shell's (TnpqPowerParam::Validar: required items, dates,
    // integers, lists, periods), which every run makes whether or not a subclass calls this base. Empty here.
    // Raises EnParam naming the item at fault. Must not change state: it may run more than once.
    virtual void ValidarDado();
    // The check before a run: the panel's checks, then ValidarDado; remembers that this panel state was checked, so
    // the next Executar does not check it again.
    void Validar();
    // The run. The base makes the checks of Validar unless Validar() already checked the panel as it stands (each
    // Executar therefore checks once). Subclasses call the inherited Executar first.
    virtual void Executar();

    // Flags set at creation.
    bool GetMsgTreeExibir() const { return msgTreeExibir_; }
    void SetMsgTreeExibir(bool v) { msgTreeExibir_ = v; }
    // When false the shell runs Executar inside transaction 1 of the connection (see ExecutarProcesso).
    bool GetNaoCriarTrans() const { return naoCriarTrans_; }
    void SetNaoCriarTrans(bool v) { naoCriarTrans_ = v; }

    // Adds a node under `pai` (nullptr: top level) of this module's tree and returns it. Registered secrets are
    // masked in the text.
    TnMsgTreeNode* MsgTree(TnMsgTreeNode* pai, std::string_view texto, int tipo);
    // The tree this module writes to (never null).
    const TnMsgTreeListaPtr& GetMsgTreeLista() const { return tree_; }
    // Makes this module write to `tree` (shared with its owner); nullptr gives it a fresh empty tree.
    void GuardarMsgTreeLista(TnMsgTreeListaPtr tree);
    // The message collector bound to this module's tree.
    TnControleMensagem& ControleMensagem() { return controle_; }

    // Marks the start of the elapsed-time measure.
    void TempoInicio();
    // Time since TempoInicio (since construction when never marked) as "hh:mm:ss" ("00:01:05"; hours go past 24).
    std::string TempoFinal() const;
    // Appends "<text> (<elapsed>)" to the Session's time log.
    void LogarTempo(std::string_view texto);
    static std::string FormatarTempo(std::chrono::milliseconds decorrido);

    TnFraProgresso& GetProgresso();

private:
    // The panel's checks and ValidarDado, in that order.
    void ValidarPainelEDado();

    TnpqPowerParam painel_;
    TnMsgTreeListaPtr tree_;
    TnControleMensagem controle_;
    bool msgTreeExibir_ = false;
    bool naoCriarTrans_ = false;
    std::optional<uint64_t> versaoValidada_;
    std::chrono::steady_clock::time_point inicio_;
};

using TnDMPowerParamPtr = std::shared_ptr<TnDMPowerParam>;

} // namespace ks
