// The EFD ICMS/IPI process on a synthetic establishment: 100,000 products, 100,000 inventory rows (block H) and
// 100,000 stock rows (block K), one month, SQLite (KDOX_BENCH_EFD_TAMANHO=n sets the three sizes to n). The process
// runs by class name from the plug-in (loaded at run time from the folder of this executable, as the launcher does),
// through the shell's ExecutarProcesso. Reports the file's lines per second (items_per_second), its size, and the peak
// resident memory (peak_MiB). BM_GravarMesmosBytes then writes the same bytes with a plain buffered std::ofstream: the
// floor of the writing alone; its counter razao_processo is the process's time over that floor.
// KDOX_BENCH_EFD_SAIDA=path keeps a copy of the file written.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/efd_gerador.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/registry/TClassRegistry.h"

namespace fs = std::filesystem;

namespace {

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The benchmark's folder, database and plug-in classes, made once per run of the executable.
struct Ambiente {
    fs::path pasta;
    std::string url;
    ks::TClassRegistry registry;
    std::string erro; // why the process cannot run, when it cannot
    fs::path arquivo; // the last file written
    double segundosProcesso = 0;

    Ambiente() {
        pasta = fs::temp_directory_path() / ("kdox-efd-bench-" + std::to_string(getpid()));
        fs::create_directories(pasta);
        url = "sqlite:" + (pasta / "efd.db").string();
        auto conn = ks::AbrirConexao(url);
        // KDOX_BENCH_EFD_TAMANHO sets the three sizes at once for a quick look (default 100,000).
        int n = 100'000;
        if (const char* t = std::getenv("KDOX_BENCH_EFD_TAMANHO"); t && *t)
            n = std::atoi(t);
        kdox::bench::GerarEstabelecimentoEFD(*conn, {.produtos = n, .inventario = n, .estoqueK = n});
        CarregarPlugin();
    }
    ~Ambiente() {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    void CarregarPlugin() {
        const fs::path exe = fs::read_symlink("/proc/self/exe");
        const fs::path so = exe.parent_path() / "libkDoxEscritura.so";
        void* h = ::dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!h) {
            erro = std::string("plug-in não carregado: ") + ::dlerror();
            return;
        }
        using Entrada = void (*)(ks::TClassRegistry&);
        auto entrada = reinterpret_cast<Entrada>(::dlsym(h, "kdox_plugin_register"));
        if (!entrada) {
            erro = "plug-in sem kdox_plugin_register";
            return;
        }
        entrada(registry);
        if (!registry.Encontrar("TkDoxDPGerarSPEDFisv1"))
            erro = "o plug-in não registra TkDoxDPGerarSPEDFisv1";
    }
};

Ambiente& Amb() {
    static Ambiente a;
    return a;
}

int64_t ContarLinhas(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    int64_t n = 0;
    std::string l;
    while (std::getline(in, l))
        ++n;
    return n;
}

void BM_ProcessoEFD(benchmark::State& state) {
    auto& a = Amb();
    if (!a.erro.empty()) {
        state.SkipWithError(a.erro.c_str());
        return;
    }
    ResetPeak();
    int64_t linhas = 0, bytes = 0;
    double segundos = 0;
    for (auto _ : state) {
        ks::SessionOptions o;
        o.tempRoot = a.pasta / "tmp";
        o.logDir = a.pasta / "logs";
        o.registry = &a.registry;
        ks::Session s(o);
        s.SetProgresso(ks::TnFraProgresso::CriarSilencioso());
        s.SetConexao(ks::AbrirConexao(a.url));
        auto dm = s.DMs().CriarDM("TkDoxDPGerarSPEDFisv1");
        auto& p = dynamic_cast<ks::TnDMPowerParam&>(*dm);
        const auto inicio = kdox::bench::InicioEFD();
        for (const auto& [alias, valor] :
             std::initializer_list<std::pair<const char*, std::string>>{{"pCodigoEmpresa", "1"},
                                                                        {"pCodigoEstab", "1"},
                                                                        {"pDataInicial", inicio.ToString()},
                                                                        {"pDataFinal", inicio.EndOfMonth().ToString()},
                                                                        {"pGerarPISCOFINS", "0"},
                                                                        {"pGerarBlocoH", "1"},
                                                                        {"pPeriodoH005", "29/02/2024"},
                                                                        {"pGerarBlocoK", "0"},
                                                                        {"pArquivo", (a.pasta / "saida").string()}})
            p.PowerParam().Param(alias).SetValue(valor);
        const auto t0 = std::chrono::steady_clock::now();
        ks::ExecutarProcesso(p);
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        a.arquivo = p.PowerParam().Param("pNomeArquivo").AsString();
        state.PauseTiming();
        linhas += ContarLinhas(a.arquivo);
        bytes += static_cast<int64_t>(fs::file_size(a.arquivo));
        s.DMs().Liberar(dm);
        state.ResumeTiming();
    }
    a.segundosProcesso = segundos / static_cast<double>(state.iterations());
    // KDOX_BENCH_EFD_SAIDA=path keeps a copy of the file, to compare the output of two builds byte for byte.
    if (const char* copia = std::getenv("KDOX_BENCH_EFD_SAIDA"); copia && *copia && !a.arquivo.empty())
        fs::copy_file(a.arquivo, copia, fs::copy_options::overwrite_existing);
    state.SetItemsProcessed(linhas);
    state.counters["linhas"] = static_cast<double>(linhas) / static_cast<double>(state.iterations());
    state.counters["MiB_arquivo"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1048576.0;
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_ProcessoEFD)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes as the last file, written line by line through a buffered std::ofstream.
void BM_GravarMesmosBytes(benchmark::State& state) {
    auto& a = Amb();
    if (a.arquivo.empty()) {
        state.SkipWithError("BM_ProcessoEFD não gerou arquivo");
        return;
    }
    std::vector<std::string> linhas;
    {
        std::ifstream in(a.arquivo, std::ios::binary);
        std::string l;
        while (std::getline(in, l))
            linhas.push_back(l + '\n');
    }
    const fs::path destino = a.pasta / "piso.txt";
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
        state.counters["razao_processo"] = a.segundosProcesso / piso;
}
BENCHMARK(BM_GravarMesmosBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
