#include "shell/msg/TnLogs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fmt/format.h>
#include <iostream>

#include "shell/core/Errors.h"

namespace ks {

namespace {

bool NomeValido(std::string_view nome) {
    if (nome.empty() || nome.front() == '.')
        return false;
    for (char c : nome) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::string Carimbo() {
    auto agora = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(agora);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(agora.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

// Replaces every occurrence of each secret by "****". Secrets are kept longest first so that a secret holding
// another one is hidden whole.
std::string Ocultar(std::string texto, const std::vector<std::string>& segredos) {
    for (const auto& s : segredos) {
        size_t pos = 0;
        while ((pos = texto.find(s, pos)) != std::string::npos) {
            texto.replace(pos, s.size(), "****");
            pos += 4;
        }
    }
    return texto;
}

} // namespace

TnLogs::TnLogs(std::filesystem::path logDir, std::ostream& avisos) : dir_(std::move(logDir)), avisos_(&avisos) {}

TnLogs::TnLogs(std::filesystem::path logDir) : TnLogs(std::move(logDir), std::cerr) {}

void TnLogs::Avisar(const std::filesystem::path& arquivo, const std::string& motivo) {
    if (avisou_)
        return;
    avisou_ = true;
    *avisos_ << "Aviso: não foi possível gravar o log " << arquivo.string() << " (" << motivo
             << "); as linhas de log desta execução não serão gravadas nele." << std::endl;
}

TnLogs::~TnLogs() = default;

std::filesystem::path TnLogs::Caminho(std::string_view nome) const {
    return dir_ / (std::string(nome) + ".log");
}

void TnLogs::GravarLog(std::string_view nome, std::string_view linha) {
    if (!NomeValido(nome))
        throw Exception("Nome de log inválido: " + std::string(nome));
    std::lock_guard lock(mutex_);
    auto it = abertos_.find(nome);
    if (it == abertos_.end()) {
        if (falhos_.contains(nome))
            return;
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        std::ofstream f(Caminho(nome), std::ios::app | std::ios::binary);
        if (!f) {
            const int erro = errno;
            falhos_.emplace(nome);
            Avisar(Caminho(nome), ec ? ec.message() : std::strerror(erro));
            return;
        }
        it = abertos_.emplace(std::string(nome), std::move(f)).first;
    }
    it->second << Carimbo() << ' ' << Ocultar(std::string(linha), segredos_) << '\n' << std::flush;
    if (!it->second) {
        // A full disk or a removed file system: reported once, and the stream is reset so a later line may land.
        it->second.clear();
        Avisar(Caminho(nome), "falha de gravação");
    }
}

void TnLogs::AdicionarSegredo(std::string segredo) {
    if (segredo.empty())
        return;
    std::lock_guard lock(mutex_);
    for (const auto& s : segredos_)
        if (s == segredo)
            return;
    auto pos = std::find_if(segredos_.begin(), segredos_.end(),
                            [&](const std::string& s) { return s.size() < segredo.size(); });
    segredos_.insert(pos, std::move(segredo));
}

std::string TnLogs::Mascarar(std::string_view texto) const {
    std::lock_guard lock(mutex_);
    return Ocultar(std::string(texto), segredos_);
}

} // namespace ks
