#pragma once
// What the benchmarks of the generators share: the peak resident memory, the plug-in loaded as the launcher loads
// it, the statements of a read floor stepped in a plain loop, and the floor of writing a file's bytes.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/registry/TClassRegistry.h"

namespace kdox::bench {

// Starts the peak resident memory (VmHWM) afresh.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory in MiB since the last ResetPeak; 0 when the system does not tell.
inline double PeakMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // kB
    return 0;
}

inline int64_t ContarLinhas(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    int64_t n = 0;
    std::string l;
    while (std::getline(in, l))
        ++n;
    return n;
}

// Loads the plug-in `biblioteca` from the folder of this executable and registers its classes in `registry`;
// returns why it could not, or "" (also when the plug-in does not register `classe`).
inline std::string CarregarPlugin(const std::string& biblioteca, ks::TClassRegistry& registry,
                                  const std::string& classe) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path so = exe.parent_path() / biblioteca;
    void* h = ::dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!h)
        return std::string("plug-in não carregado: ") + ::dlerror();
    using Entrada = void (*)(ks::TClassRegistry&);
    auto entrada = reinterpret_cast<Entrada>(::dlsym(h, "kdox_plugin_register"));
    if (!entrada)
        return "plug-in sem kdox_plugin_register";
    entrada(registry);
    if (!registry.Encontrar(classe))
        return "o plug-in não registra " + classe;
    return {};
}

// A statement of a read floor, prepared once on the floor's own connection.
class Comando {
public:
    Comando(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("piso de leitura: ") + sqlite3_errmsg(db));
    }
    ~Comando() { sqlite3_finalize(s_); }
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    void Ligar(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }
    void Ligar(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // By name (":pCodigoEmpresa"), for the statements the process's own modules give; a name the statement does
    // not have is passed over.
    template <class T> void Ligar(const char* nome, const T& v) {
        if (const int i = sqlite3_bind_parameter_index(s_, nome))
            Ligar(i, v);
    }
    // Steps through every row, reading each column with the typed call its declared type asks for; `linha` sees
    // the statement after each step. Returns a sum of what was read, so nothing is optimised away.
    template <class F> int64_t Ler(F&& linha) {
        if (tipos_.empty())
            for (int c = 0; c < sqlite3_column_count(s_); ++c) {
                const char* d = sqlite3_column_decltype(s_, c);
                const std::string t = d ? d : "";
                tipos_.push_back(t.find("INT") != std::string::npos ? 'i'
                                 : t.find("NUMERIC") != std::string::npos || t.find("DEC") != std::string::npos ||
                                         t.find("REAL") != std::string::npos || t.find("DOUBLE") != std::string::npos
                                     ? 'd'
                                     : 't');
            }
        int64_t soma = 0;
        while (sqlite3_step(s_) == SQLITE_ROW) {
            for (int c = 0; c < static_cast<int>(tipos_.size()); ++c)
                switch (tipos_[static_cast<size_t>(c)]) {
                case 'i':
                    soma += sqlite3_column_int64(s_, c);
                    break;
                case 'd':
                    soma += static_cast<int64_t>(sqlite3_column_double(s_, c));
                    break;
                default:
                    if (const unsigned char* t = sqlite3_column_text(s_, c))
                        soma += sqlite3_column_bytes(s_, c) + t[0];
                }
            linha(s_);
        }
        sqlite3_reset(s_);
        return soma;
    }
    int64_t Ler() {
        return Ler([](sqlite3_stmt*) {});
    }

private:
    sqlite3_stmt* s_ = nullptr;
    std::string tipos_;
};

// The write floor: the bytes of `arquivo` written line by line through a buffered std::ofstream into `destino`, timed
// by `state`. Sets razao_processo (the process's time over this floor) and razao_piso (over this floor and the read
// floor together) from the seconds given.
inline void GravarMesmosBytes(benchmark::State& state, const std::filesystem::path& arquivo,
                              const std::filesystem::path& destino, double segundosProcesso, double segundosLeitura) {
    std::vector<std::string> linhas;
    {
        std::ifstream in(arquivo, std::ios::binary);
        std::string l;
        while (std::getline(in, l))
            linhas.push_back(l + '\n');
    }
    double segundos = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            std::ofstream out(destino, std::ios::binary | std::ios::trunc);
            for (const auto& l : linhas)
                out << l;
        }
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(static_cast<int64_t>(linhas.size()) * state.iterations());
    const double piso = segundos / static_cast<double>(state.iterations());
    if (piso > 0)
        state.counters["razao_processo"] = segundosProcesso / piso;
    if (piso + segundosLeitura > 0)
        state.counters["razao_piso"] = segundosProcesso / (piso + segundosLeitura);
}

} // namespace kdox::bench
