// The EFD Contribuições process on the synthetic establishment of the EFD ICMS/IPI bench (efd_gerador.h), with the
// PIS/COFINS rows of every item: 20,000 products and 20,000 goods documents of 3 items each, one month, SQLite
// (KDOX_BENCH_PC_TAMANHO=n sets the sizes to n). The process runs by class name from the kDoxSped plug-in (loaded at
// run time from the folder of this executable, as the launcher does), through the shell's ExecutarProcesso, with the
// detailed bookkeeping (every block the installation carries). Reports the file's lines per second
// (items_per_second), its size and the peak resident memory (peak_MiB). Two floors follow, measured in the same run:
// BM_PisoLeitura runs the statements that bring this data shape's rows (block C's, as the block's repository gives
// them, the per-day ones once per day) on their own connection, prepared once, stepped and read with the typed column
// calls in a plain loop; BM_GravarMesmosBytes writes the same bytes as the file
// through a plain buffered std::ofstream. Its counters: razao_processo, the process's time over the write floor, and
// razao_piso, over both floors together. KDOX_BENCH_PC_SAIDA=path keeps a copy of the file written.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_medidas.h"
#include "bench/efd_gerador.h"
#include "shell/core/Errors.h"
#include "shell/db/ColacaoSQLite.h"
#include "shell/db/SQLRotinas.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxRepositorioSPEDPisCofinsBlocoC.h"

namespace fs = std::filesystem;

namespace {

using kdox::bench::Comando;

constexpr const char* kClasse = "TkDoxDPGerarArqSPEDPisCofins";

// The benchmark's folder, database and plug-in classes, made once per run of the executable.
struct Ambiente {
    fs::path pasta;
    std::string url;
    ks::TClassRegistry registry;
    std::string erro; // why the process cannot run, when it cannot
    fs::path arquivo; // the last file written
    double segundosProcesso = 0;
    double segundosLeitura = 0; // the read floor

    Ambiente() {
        pasta = fs::temp_directory_path() / ("kdox-pc-bench-" + std::to_string(getpid()));
        fs::create_directories(pasta);
        url = "sqlite:" + (pasta / "pc.db").string();
        auto conn = ks::AbrirConexao(url);
        int n = 20'000;
        if (const char* t = std::getenv("KDOX_BENCH_PC_TAMANHO"); t && *t)
            n = std::atoi(t);
        kdox::bench::GerarEstabelecimentoEFD(
            *conn, {.produtos = n, .inventario = 0, .estoqueK = 0, .documentos = n, .pisCofins = true});
        erro = kdox::bench::CarregarPlugin("libkDoxSped.so", registry, kClasse);
    }
    ~Ambiente() {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
};

Ambiente& Amb() {
    static Ambiente a;
    return a;
}

void BM_ProcessoContribuicoes(benchmark::State& state) {
    auto& a = Amb();
    if (!a.erro.empty()) {
        state.SkipWithError(a.erro.c_str());
        return;
    }
    kdox::bench::ResetPeak();
    int64_t linhas = 0, bytes = 0;
    double segundos = 0;
    const fs::path saida = a.pasta / "saida";
    fs::create_directories(saida);
    for (auto _ : state) {
        ks::SessionOptions o;
        o.tempRoot = a.pasta / "tmp";
        o.logDir = a.pasta / "logs";
        o.registry = &a.registry;
        ks::Session s(o);
        s.SetProgresso(ks::TnFraProgresso::CriarSilencioso());
        s.SetConexao(ks::AbrirConexao(a.url));
        auto dm = s.DMs().CriarDM(kClasse);
        auto& p = dynamic_cast<ks::TnDMPowerParam&>(*dm);
        const auto inicio = kdox::bench::InicioEFD();
        for (const auto& [alias, valor] :
             std::initializer_list<std::pair<const char*, std::string>>{{"pCodigoEmpresa", "1"},
                                                                        {"pCodigoEstab", "1"},
                                                                        {"pDataInicial", inicio.ToString()},
                                                                        {"pDataFinal", inicio.EndOfMonth().ToString()},
                                                                        {"pEscritLucroPresumido", "9"},
                                                                        {"pGerarC100C170LctoEntrada", "1"},
                                                                        {"pPastaDestino", saida.string()}})
            p.PowerParam().Param(alias).SetValue(valor);
        const auto t0 = std::chrono::steady_clock::now();
        ks::ExecutarProcesso(p);
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The run writes one file into the empty folder.
        for (const auto& e : fs::directory_iterator(saida))
            a.arquivo = e.path();
        state.PauseTiming();
        linhas += kdox::bench::ContarLinhas(a.arquivo);
        bytes += static_cast<int64_t>(fs::file_size(a.arquivo));
        s.DMs().Liberar(dm);
        state.ResumeTiming();
    }
    a.segundosProcesso = segundos / static_cast<double>(state.iterations());
    if (const char* copia = std::getenv("KDOX_BENCH_PC_SAIDA"); copia && *copia && !a.arquivo.empty())
        fs::copy_file(a.arquivo, copia, fs::copy_options::overwrite_existing);
    state.SetItemsProcessed(linhas);
    state.counters["linhas"] = static_cast<double>(linhas) / static_cast<double>(state.iterations());
    state.counters["MiB_arquivo"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1048576.0;
    state.counters["peak_MiB"] = kdox::bench::PeakMiB();
}
BENCHMARK(BM_ProcessoContribuicoes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A query of block C as the repository gives it: the operation, the side, and whether the block re-runs it per day.
struct TConsulta {
    void (kdox::TkDoxRepositorioSPEDPisCofinsBlocoC::*carregar)(kdox::TkDoxRepositorioSPEDPisCofinsBlocoC::TDados&,
                                                                const kdox::TnParansBlocoC&);
    int movimento;
    bool porDia;
};

// The texts of block C's queries for establishment 1 of the run, taken from the repository (each operation run once
// on the kshell connection, its dataset's command text kept), in the order the block runs them. The queries re-run
// per printer, model or range of numbers (C405, C481, C485, C381, C385, C491, C495) read rows this data shape does
// not have and are left out.
std::vector<std::pair<std::string, bool>> TextosBlocoC(const std::string& url) {
    using R = kdox::TkDoxRepositorioSPEDPisCofinsBlocoC;
    static const TConsulta consultas[] = {
        {&R::CarregarDadosC100, 0, false}, {&R::CarregarDadosC110, 0, false}, {&R::CarregarDadosC111, 0, false},
        {&R::CarregarDadosC120, 0, false}, {&R::CarregarDadosC170, 0, true},  {&R::CarregarDadosC100, 1, false},
        {&R::CarregarDadosC110, 1, false}, {&R::CarregarDadosC111, 1, false}, {&R::CarregarDadosC170, 1, true},
        {&R::CarregarDadosC175, 1, true},  {&R::CarregarDadosC180, 1, false}, {&R::CarregarDadosC181_185, 1, false},
        {&R::CarregarDadosC188, 1, false}, {&R::CarregarDadosC190, 0, false}, {&R::CarregarDadosC191_195, 0, false},
        {&R::CarregarDadosC198, 0, false}, {&R::CarregarDadosC199, 0, false}, {&R::CarregarDadosC380, 1, false},
        {&R::CarregarDadosC395, 0, false}, {&R::CarregarDadosC396, 0, true},  {&R::CarregarDadosC490, 1, false},
        {&R::CarregarDadosC500, 0, false}, {&R::CarregarDadosC501, 0, true},  {&R::CarregarDadosC505, 0, true},
        {&R::CarregarDadosC509, 0, false}, {&R::CarregarDadosC600, 1, false}, {&R::CarregarDadosC601, 1, true},
        {&R::CarregarDadosC605, 1, true},  {&R::CarregarDadosC609, 1, false}, {&R::CarregarDadosC860, 1, false},
        {&R::CarregarDadosC870, 1, false}, {&R::CarregarDadosC880, 1, false}, {&R::CarregarDadosC890, 1, false},
    };
    auto conn = ks::AbrirConexao(url);
    R repositorio(*conn);
    std::vector<std::pair<std::string, bool>> r;
    for (const auto& c : consultas) {
        kdox::TnParansBlocoC p;
        p.CodigoEmpresa = 1;
        p.FiltroEstab = "1";
        p.CodigoEstab = "1";
        p.DataInicial = kdox::bench::InicioEFD();
        p.DataFinal = p.DataInicial.EndOfMonth();
        p.Movimento = c.movimento;
        p.IndApuracao = 1;
        // A query the database refuses is left out of the floor (the process then fails on it too).
        R::TDados ds;
        try {
            (repositorio.*c.carregar)(ds, p);
        } catch (const ks::EDatabaseError&) {
            continue;
        }
        r.emplace_back(ks::CommandText(*ds), c.porDia);
    }
    return r;
}

// The statements the process runs to read this data shape's rows, read as plainly as the library allows: block C's
// queries (the per-day ones once per day of the month, the others for the month).
int64_t LerPiso(const fs::path& banco, const std::vector<std::pair<std::string, bool>>& textos) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(banco.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("piso de leitura: banco não aberto");
    }
    struct Fechar {
        sqlite3* db;
        ~Fechar() { sqlite3_close(db); }
    } fechar{db};
    ks::RegistrarColacaoSQLite(db);
    int64_t soma = 0;
    for (const auto& [sql, porDia] : textos) {
        Comando c(db, sql);
        c.Ligar(":pEMPRESA", int64_t{1});
        c.Ligar(":pESTAB", int64_t{1});
        for (int dia = 1; dia <= (porDia ? 31 : 1); ++dia) {
            char ini[11], fim[11];
            std::snprintf(ini, sizeof ini, "2024-03-%02d", porDia ? dia : 1);
            std::snprintf(fim, sizeof fim, "2024-03-%02d", porDia ? dia : 31);
            c.Ligar(":pINI", std::string(ini));
            c.Ligar(":pFIM", std::string(fim));
            soma += c.Ler();
        }
    }
    return soma;
}

void BM_PisoLeitura(benchmark::State& state) {
    auto& a = Amb();
    if (!a.erro.empty()) {
        state.SkipWithError(a.erro.c_str());
        return;
    }
    const auto textos = TextosBlocoC(a.url);
    double segundos = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LerPiso(a.pasta / "pc.db", textos));
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    a.segundosLeitura = segundos / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PisoLeitura)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes as the last file, written line by line through a buffered std::ofstream.
void BM_GravarMesmosBytes(benchmark::State& state) {
    auto& a = Amb();
    if (a.arquivo.empty()) {
        state.SkipWithError("BM_ProcessoContribuicoes não gerou arquivo");
        return;
    }
    kdox::bench::GravarMesmosBytes(state, a.arquivo, a.pasta / "piso.txt", a.segundosProcesso, a.segundosLeitura);
}
BENCHMARK(BM_GravarMesmosBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
