// The EFD ICMS/IPI process on a synthetic establishment: 100,000 products, 100,000 inventory rows (block H),
// 100,000 stock rows (block K) and 100,000 goods documents of 3 items each (block C), one month, SQLite
// (KDOX_BENCH_EFD_TAMANHO=n sets the four sizes to n). The process
// runs by class name from the plug-in (loaded at run time from the folder of this executable, as the launcher does),
// through the shell's ExecutarProcesso. Reports the file's lines per second (items_per_second), its size, and the peak
// resident memory (peak_MiB). Two floors follow, measured in the same run: BM_PisoLeitura runs the statements that
// bring this data shape's rows (block H's inventory dates, items and CST rows, block K's stock and correction rows,
// block C's documents of each direction and their items day by day, block 0's products by batches of 2,000 references
// bound as one JSON array) on their own connection, prepared once,
// stepped and read with the typed column calls in a plain loop; BM_GravarMesmosBytes writes the same bytes as the file
// through a plain buffered std::ofstream. Its counters: razao_processo, the process's time over the write floor, and
// razao_piso, over both floors together. KDOX_BENCH_EFD_SAIDA=path keeps a copy of the file written.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_medidas.h"
#include "bench/efd_gerador.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"
#include "shell/db/ColacaoSQLite.h"
#include "shell/db/SQLTexto.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/registry/TClassRegistry.h"

namespace fs = std::filesystem;

namespace {

using kdox::bench::Comando;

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
        pasta = fs::temp_directory_path() / ("kdox-efd-bench-" + std::to_string(getpid()));
        fs::create_directories(pasta);
        url = "sqlite:" + (pasta / "efd.db").string();
        auto conn = ks::AbrirConexao(url);
        // KDOX_BENCH_EFD_TAMANHO sets the four sizes at once for a quick look (default 100,000).
        int n = 100'000;
        if (const char* t = std::getenv("KDOX_BENCH_EFD_TAMANHO"); t && *t)
            n = std::atoi(t);
        kdox::bench::GerarEstabelecimentoEFD(*conn, {.produtos = n, .inventario = n, .estoqueK = n, .documentos = n});
        erro = kdox::bench::CarregarPlugin("libkDoxEscritura.so", registry, "TkDoxDPGerarSPEDFisv1");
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

void BM_ProcessoEFD(benchmark::State& state) {
    auto& a = Amb();
    if (!a.erro.empty()) {
        state.SkipWithError(a.erro.c_str());
        return;
    }
    kdox::bench::ResetPeak();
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
        linhas += kdox::bench::ContarLinhas(a.arquivo);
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
    state.counters["peak_MiB"] = kdox::bench::PeakMiB();
}
BENCHMARK(BM_ProcessoEFD)->Unit(benchmark::kMillisecond)->UseRealTime();

// The statements the process runs to read this data shape's rows, read as plainly as the library allows.
int64_t LerPiso(const fs::path& banco) {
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
    const std::string inventario = "2024-02-01", fimInventario = "2024-02-29";
    int64_t soma = 0;

    Comando datas(db, "select L.DATAINVENT, L.MOTIVOINVENTARIO from LCTOINV L where L.CODIGOEMPRESA = ?1 and "
                      "L.CODIGOESTAB = ?2 and ( L.DATAINVENT between ?3 and ?4) and exists (select 1 from "
                      "LCTOINVPROPRIEDADE P where P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOESTAB = L.CODIGOESTAB "
                      "and P.DATAINVENT = L.DATAINVENT and P.MOTIVOINVENTARIO = L.MOTIVOINVENTARIO and "
                      "P.CODIGOPRODUTO = L.CODIGOPRODUTO) group by L.DATAINVENT, L.MOTIVOINVENTARIO order by "
                      "L.DATAINVENT, L.MOTIVOINVENTARIO");
    datas.Ligar(1, 1);
    datas.Ligar(2, 1);
    datas.Ligar(3, inventario);
    datas.Ligar(4, fimInventario);
    soma += datas.Ler([](sqlite3_stmt*) {});

    Comando itens(db, "select L.CODIGOPRODUTO, L.MOTIVOINVENTARIO, P.SEQ, PR.UNIDADEMEDIDA, P.QUANTIDADE as "
                      "QTDEESTOQUE, P.QUANTIDADE, P.PRECOUNIT, P.VALORIR, PR.REFERENPRODUTO, PR.CONTACTB, "
                      "P.INDICADORPROPRIEDADE, P.CODIGOPESSOAPART from LCTOINV L join LCTOINVPROPRIEDADE P on "
                      "P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOESTAB = L.CODIGOESTAB and P.DATAINVENT = "
                      "L.DATAINVENT and P.CODIGOPRODUTO = L.CODIGOPRODUTO and P.MOTIVOINVENTARIO = "
                      "L.MOTIVOINVENTARIO join PRODUTO PR on PR.CODIGOEMPRESA = L.CODIGOEMPRESA and "
                      "PR.CODIGOPRODUTO = L.CODIGOPRODUTO where L.CODIGOEMPRESA = ?1 and L.CODIGOESTAB = ?2 and "
                      "L.DATAINVENT = ?3 and L.MOTIVOINVENTARIO = ?4 order by L.DATAINVENT, L.MOTIVOINVENTARIO, "
                      "L.CODIGOPRODUTO, P.SEQ, PR.UNIDADEMEDIDA");
    itens.Ligar(1, 1);
    itens.Ligar(2, 1);
    itens.Ligar(3, inventario);
    itens.Ligar(4, 1);
    // Block 0 then looks up the products the items name, by reference.
    std::vector<std::string> referencias;
    soma += itens.Ler([&](sqlite3_stmt* s) {
        if (const unsigned char* r = sqlite3_column_text(s, 8))
            referencias.emplace_back(reinterpret_cast<const char*>(r));
    });

    Comando cst(db, "select L.DATAINVENT, L.CODIGOPRODUTO, L.MOTIVOINVENTARIO, L.SEQ, L.CST, L.BASECALCULO, "
                    "L.VALORIMPOSTO from LCTOINVCST L where L.CODIGOEMPRESA = ?1 and L.CODIGOESTAB = ?2 and "
                    "L.DATAINVENT = ?3 and L.MOTIVOINVENTARIO <> 6 order by L.DATAINVENT, L.MOTIVOINVENTARIO, "
                    "L.CODIGOPRODUTO, L.SEQ");
    cst.Ligar(1, 1);
    cst.Ligar(2, 1);
    cst.Ligar(3, inventario);
    soma += cst.Ler([](sqlite3_stmt*) {});

    // Block K copies its stock and correction rows of the month.
    for (const char* sql :
         {"select K.DATALCTOFIS as DT_EST, P.REFERENPRODUTO as COD_ITEM, K.QUANTIDADE as QTD, K.INDICADORESTOQUE as "
          "IND_EST, K.CODIGOPESSOA as COD_PART from SPEDFISK200 K join PRODUTO P on P.CODIGOEMPRESA = "
          "K.CODIGOEMPRESA and P.CODIGOPRODUTO = K.CODIGOPRODUTO where K.CODIGOEMPRESA = ?1 and K.CODIGOESTAB = ?2 "
          "and K.DATALCTOFIS between ?3 and ?4 order by DT_EST, COD_ITEM, IND_EST, COD_PART",
          "select K.DATAESTOQUE as DT_EST, P.REFERENPRODUTO as COD_ITEM, K.QTDCORRECAOPOS as QTD_COR_POS, "
          "K.QTDCORRECAONEG as QTD_COR_NEG, K.INDICADORESTOQUE as IND_EST, K.CODIGOPESSOA as COD_PART from "
          "SPEDFISK280 K join PRODUTO P on P.CODIGOEMPRESA = K.CODIGOEMPRESA and P.CODIGOPRODUTO = K.CODIGOPRODUTO "
          "where K.CODIGOEMPRESA = ?1 and K.CODIGOESTAB = ?2 and K.DATALCTOFIS between ?3 and ?4 order by DT_EST, "
          "COD_ITEM, IND_EST, COD_PART"}) {
        Comando k(db, sql);
        k.Ligar(1, 1);
        k.Ligar(2, 1);
        k.Ligar(3, std::string("2024-03-01"));
        k.Ligar(4, std::string("2024-03-31"));
        soma += k.Ler([](sqlite3_stmt*) {});
    }

    // Block C walks each direction's documents and their items one day at a time.
    for (const bool saida : {false, true}) {
        Comando documentos(db, kdox::TkDoxDPGerarSPEDFisV1bC::TextoSQLDocumentos(saida));
        Comando itensC170(db, kdox::TkDoxDPGerarSPEDFisV1bC::TextoSQLItens(saida));
        for (Comando* c : {&documentos, &itensC170}) {
            c->Ligar(":pCodigoEmpresa", int64_t{1});
            c->Ligar(":pCodigoEstab", int64_t{1});
        }
        for (int dia = 1; dia <= 31; ++dia) {
            char data[11];
            std::snprintf(data, sizeof data, "2024-03-%02d", dia);
            documentos.Ligar(":pDataInicial", std::string(data));
            documentos.Ligar(":pDataFinal", std::string(data));
            soma += documentos.Ler([](sqlite3_stmt*) {});
            itensC170.Ligar(":pDataInicial", std::string(data));
            itensC170.Ligar(":pDataFinal", std::string(data));
            soma += itensC170.Ler([](sqlite3_stmt*) {});
        }
    }

    // Block E reads the month's ICMS apuração of SP: its totals, its other operations with their adjustment codes
    // and the state debits of its apuração (parameters by position: company, establishment, first and last day).
    {
        const kdox::TContextoBlocoE sp{"SP", 1, 1, ks::TDateTime::EncodeDate(2024, 3, 31)};
        using Repo = kdox::TkDoxRepositorioSPEDFiscalBlocoE;
        for (const std::string& sql :
             {Repo::GetSQLTotalICMS(sp), Repo::GetSQLOutraOpeICMS(sp, {}, true),
              std::string("select VALORDEBITO, DATAVENCIMENTO, CODIGOIMPOSTO, VARIACAOIMPOSTO from DEBITOESTADUAL "
                          "where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOCTR "
                          "between :pDataInicial and :pDataFinal and CHAVEORIGEM = :pOrigem order by "
                          "DATAVENCIMENTO, CODIGOIMPOSTO, VARIACAOIMPOSTO, SEQ")}) {
            Comando e(db, ks::ConverterFuncoesSQL(sql, ks::TDialeto::SQLite));
            e.Ligar(1, 1);
            e.Ligar(2, 1);
            e.Ligar(3, std::string("2024-03-01"));
            e.Ligar(4, std::string("2024-03-31"));
            e.Ligar(":pOrigem", std::string("FI-ICMSSP"));
            soma += e.Ler([](sqlite3_stmt*) {});
        }
    }

    // As block 0 does: the references of a batch of rows bound as one JSON array.
    constexpr size_t kLote = 2000;
    Comando produtos(db, "select P.CODIGOPRODUTO, P.REFERENPRODUTO, P.DESCRPRODUTO, P.CODBARRA, P.UNIDADEMEDIDA, "
                         "P.INDICADORTIPO, P.CODIGONCM, P.EXIPI, P.CODGEN, C.NUMEROCEST, P.CODLST, PI.ALIQICMS, "
                         "P.CODCOMB from PRODUTO P join ESTAB EST on P.CODIGOEMPRESA = EST.CODIGOEMPRESA left join "
                         "CEST C on P.CODIGOCEST = C.CODIGOCEST left join PRODUTOALIQICMS PI on P.CODIGOEMPRESA = "
                         "PI.CODIGOEMPRESA and P.CODIGOPRODUTO = PI.CODIGOPRODUTO and EST.SIGLAESTADO = "
                         "PI.SIGLAESTADO where P.CODIGOEMPRESA = ?1 and EST.CODIGOESTAB = ?2 and (P.REFERENPRODUTO || "
                         "'') in (select value from json_each(?3)) order by (P.REFERENPRODUTO || ''), "
                         "P.CODIGOPRODUTO");
    produtos.Ligar(1, 1);
    produtos.Ligar(2, 1);
    for (size_t inicio = 0; inicio < referencias.size(); inicio += kLote) {
        const size_t fim = std::min(referencias.size(), inicio + kLote);
        produtos.Ligar(3, nlohmann::json(std::vector<std::string>(referencias.begin() + static_cast<long>(inicio),
                                                                  referencias.begin() + static_cast<long>(fim)))
                              .dump());
        soma += produtos.Ler([](sqlite3_stmt*) {});
    }
    return soma;
}

void BM_PisoLeitura(benchmark::State& state) {
    auto& a = Amb();
    if (!a.erro.empty()) {
        state.SkipWithError(a.erro.c_str());
        return;
    }
    double segundos = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LerPiso(a.pasta / "efd.db"));
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    a.segundosLeitura = segundos / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PisoLeitura)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes as the last file, written line by line through a buffered std::ofstream.
void BM_GravarMesmosBytes(benchmark::State& state) {
    auto& a = Amb();
    if (a.arquivo.empty()) {
        state.SkipWithError("BM_ProcessoEFD não gerou arquivo");
        return;
    }
    kdox::bench::GravarMesmosBytes(state, a.arquivo, a.pasta / "piso.txt", a.segundosProcesso, a.segundosLeitura);
}
BENCHMARK(BM_GravarMesmosBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
