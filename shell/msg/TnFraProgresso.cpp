#include "shell/msg/TnFraProgresso.h"

#include <algorithm>
#include <fmt/format.h>
#include <iostream>
#include <unistd.h>

#include "shell/core/Text.h"
#include "shell/msg/TnCancelamento.h"

namespace ks {

namespace {

// Redraws of the live line are limited to this interval: a writer that counts every line must not spend its time
// drawing.
constexpr auto kIntervaloRedesenho = std::chrono::milliseconds(200);
constexpr size_t kLarguraLinha = 110;

} // namespace

TnFraProgresso::TnFraProgresso(Modo modo, std::ostream& out) : modo_(modo), out_(&out) {}

std::unique_ptr<TnFraProgresso> TnFraProgresso::CriarPadrao() {
    return std::make_unique<TnFraProgresso>(isatty(STDERR_FILENO) ? Modo::Terminal : Modo::Linhas, std::cerr);
}

std::unique_ptr<TnFraProgresso> TnFraProgresso::CriarSilencioso() {
    return std::make_unique<TnFraProgresso>(Modo::Silencioso, std::cerr);
}

void TnFraProgresso::MostrarSimples() {
    visivel_ = true;
}

void TnFraProgresso::Esconder() {
    if (linhaViva_) {
        *out_ << '\n' << std::flush;
        linhaViva_ = false;
    }
    visivel_ = false;
}

void TnFraProgresso::ConfigurarProgressoTotal(int64_t first, int64_t count, std::string caption) {
    posTotal_ = first;
    maxTotal_ = count;
    caption_ = std::move(caption);
    textoTotal_.clear();
}

void TnFraProgresso::VerificarCancelamento() const {
    if (cancelamento_)
        cancelamento_->Verificar();
}

void TnFraProgresso::IncProgressoTotal(std::string_view texto, int64_t step) {
    VerificarCancelamento();
    posTotal_ += step;
    textoTotal_.assign(texto);
    if (!visivel_ || modo_ == Modo::Silencioso)
        return;
    if (modo_ == Modo::Linhas) {
        std::string linha = maxTotal_ > 0 ? fmt::format("[{}/{}] ", posTotal_, maxTotal_) : std::string();
        if (!caption_.empty())
            linha += caption_ + ": ";
        linha += textoTotal_;
        *out_ << linha << '\n' << std::flush;
        return;
    }
    Desenhar();
}

void TnFraProgresso::LimparExibirCountParcial() {
    parcial_ = 0;
    textoParcial_.clear();
}

void TnFraProgresso::VerificarRedesenhoParcial(std::string_view texto) {
    if (modo_ != Modo::Terminal || !visivel_)
        return;
    auto agora = std::chrono::steady_clock::now();
    if (agora - ultimoDesenho_ < kIntervaloRedesenho)
        return;
    textoParcial_.assign(texto);
    Desenhar();
}

void TnFraProgresso::Desenhar() {
    std::string linha;
    if (maxTotal_ > 0) {
        constexpr int64_t largura = 20;
        int64_t cheio = std::clamp<int64_t>(posTotal_ * largura / maxTotal_, 0, largura);
        linha = "[" + std::string(static_cast<size_t>(cheio), '#') +
                std::string(static_cast<size_t>(largura - cheio), '.') + fmt::format("] {}/{} ", posTotal_, maxTotal_);
    }
    if (!caption_.empty())
        linha += caption_ + ": ";
    linha += textoTotal_;
    if (parcial_ != 0) {
        linha += fmt::format(" | {}", parcial_);
        if (!textoParcial_.empty())
            linha += " " + textoParcial_;
    }
    if (Utf8Length(linha) > kLarguraLinha)
        linha = Utf8Left(linha, kLarguraLinha);
    // "\x1b[K" clears what a longer previous line left behind.
    *out_ << '\r' << linha << "\x1b[K" << std::flush;
    linhaViva_ = true;
    ultimoDesenho_ = std::chrono::steady_clock::now();
}

} // namespace ks
