#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "shell/msg/TnCancelamento.h"

namespace ks {

// The progress frame of a run: a total bar (steps of the run, with a text) and a partial bar (a count inside the
// current step, e.g. lines written). Renders to a stream, by mode:
//  - Terminal: one live line rewritten with a carriage return; partial counts are redrawn at most a few times a
//    second;
//  - Linhas (stderr is not a terminal): one line per IncProgressoTotal call, nothing per partial step;
//  - Silencioso: nothing (tests, the job executor).
// Nothing is drawn while the frame is hidden (MostrarSimples shows it, Esconder hides it). The step calls
// (IncProgressoTotal, IncProgressoParcial) are where a run notices that it was cancelled: they raise ECancelado once
// the frame's cancel request (SetCancelamento) was asked for, shown or not. Owned by the Session; not thread-safe.
class TnFraProgresso {
public:
    enum class Modo { Silencioso, Linhas, Terminal };

    // `out` must outlive the frame (ignored when silent).
    TnFraProgresso(Modo modo, std::ostream& out);
    // The default frame: stderr, Terminal when stderr is a terminal, otherwise Linhas.
    static std::unique_ptr<TnFraProgresso> CriarPadrao();
    static std::unique_ptr<TnFraProgresso> CriarSilencioso();

    Modo GetModo() const { return modo_; }
    // The cancel request the step calls check (the Session's); nullptr: none. It must outlive the frame.
    void SetCancelamento(const TnCancelamento* c) { cancelamento_ = c; }

    void MostrarSimples();
    // Hides the frame; in Terminal mode ends the live line.
    void Esconder();
    bool Visivel() const { return visivel_; }

    // Sets the total bar: position `first`, `count` steps, and a caption shown before the step texts.
    void ConfigurarProgressoTotal(int64_t first, int64_t count, std::string caption = {});
    // Advances the total bar by `step` (0: only the text changes) and shows `texto`. Raises ECancelado, before
    // advancing, when the run was cancelled.
    void IncProgressoTotal(std::string_view texto, int64_t step = 1);
    // Advances the partial count. Cheap: a relaxed atomic read, an add, and every 1024 calls a clock reading; the
    // text is copied only when the frame is redrawn. Raises ECancelado, before advancing, when the run was cancelled.
    void IncProgressoParcial(std::string_view texto, int64_t step = 1) {
        if (cancelamento_)
            cancelamento_->Verificar();
        parcial_ += step;
        if ((++chamadasParcial_ & 1023u) == 0)
            VerificarRedesenhoParcial(texto);
    }
    // Resets the partial count to zero.
    void LimparExibirCountParcial();
    // A circular partial bar shows a count without an end.
    void SetEhCircularParcial(bool v) { circularParcial_ = v; }
    bool EhCircularParcial() const { return circularParcial_; }

    int64_t PosicaoTotal() const { return posTotal_; }
    int64_t MaximoTotal() const { return maxTotal_; }
    const std::string& TextoTotal() const { return textoTotal_; }
    int64_t ContadorParcial() const { return parcial_; }

private:
    void VerificarCancelamento() const;
    void VerificarRedesenhoParcial(std::string_view texto);
    void Desenhar();

    Modo modo_;
    std::ostream* out_;
    const TnCancelamento* cancelamento_ = nullptr;
    bool visivel_ = false;
    bool linhaViva_ = false; // Terminal: a live line is on screen and needs ending
    bool circularParcial_ = false;
    int64_t posTotal_ = 0, maxTotal_ = 0;
    std::string caption_, textoTotal_, textoParcial_;
    int64_t parcial_ = 0;
    uint32_t chamadasParcial_ = 0;
    std::chrono::steady_clock::time_point ultimoDesenho_{};
};

} // namespace ks
