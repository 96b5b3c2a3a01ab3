// The EFD ICMS/IPI import on a synthetic file: N goods documents of March 2024 (C100 with 3 C170 items and one C190
// each, purchases and sales alternating over the month's days) and the block 0 they need (50 participants, 200
// items), imported into company 1 / establishment 1 of a new SQLite database by the import process, run by class name
// from the plug-in (loaded from the folder of this executable, as the launcher does) through ExecutarProcesso.
// N: --documentos=N on the command line, or KDOX_BENCH_IMPORTACAO_DOCUMENTOS; 20,000 by default.
//
// BM_ImportacaoEFD reports documents per second (items_per_second), the file's lines and size, the rows written and
// the peak resident memory (peak_MiB). BM_PisoImportacao measures the floor in the same run: the same file read and
// split into typed fields (numbers with a decimal comma, ddmmyyyy dates), plus the rows the process wrote inserted into
// the same empty database with prepared statements, one per table, in one transaction. Its counter razao_piso is
// the process's time over the floor's.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/db/ColacaoSQLite.h"
#include "shell/db/Migracoes.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/registry/TClassRegistry.h"

namespace fs = std::filesystem;

namespace {

int gDocumentos = 20'000;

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

std::string Num(int64_t n, int largura) {
    std::string s = std::to_string(n);
    return std::string(s.size() < static_cast<size_t>(largura) ? largura - s.size() : 0, '0') + s;
}

// The company, establishment and import configuration the file is imported into, in a new database.
void PrepararBanco(const std::string& url) {
    auto c = ks::AbrirConexao(url);
    ks::AplicarMigracoes(*c, ks::MigracoesDoEsquema());
    c->StartTransaction(1);
    for (const char* sql :
         {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'EMPRESA BENCH')",
          "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, SIGLAESTADO, CODIGOMUNIC, INSCRFEDERAL, "
          "CEPENDERESTAB) VALUES (1, 1, 'MATRIZ', 'SP', 100, '11.222.333/0001-81', '01000-000')",
          "INSERT INTO CFGIMPSPEDFIS (CODIGOCFGIMPSPEDFIS, DESCRICAO, PESSOASPED, DETALHARPRODUTO, CODIGOGRUPOPRODUTO) "
          "VALUES (1, 'PADRAO', 1, '1', 3)",
          "INSERT INTO CFGESTABFIS (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFGIMPSPEDFIS) VALUES (1, 1, 1)",
          "INSERT INTO MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGORAIS, CEPMUNIC) VALUES ('PR', 200, "
          "'CURITIBA', 4106902, '80000-000')",
          "INSERT INTO ESTADO (SIGLAESTADO, NOMEESTADO, MASCINSCRESTAD) VALUES ('PR', 'PARANA', '99999999-99')",
          "INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS, DETALHARITEMNF) VALUES (1, 1, 5102, "
          "'1', '1')",
          "INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS, DETALHARITEMNF) VALUES (1, 1, 1102, "
          "'1', '1')",
          "INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSSAI', '000', 0)",
          "INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSENT', '000', 0)"})
        c->Executar(sql);
    c->Commit(1);
}

// The EFD file of `documentos` goods documents; returns its number of lines.
int64_t GerarArquivo(const fs::path& p, int documentos) {
    std::ofstream out(p, std::ios::binary);
    int64_t linhas = 0;
    auto l = [&](const std::string& s) {
        out << s << "\r\n";
        ++linhas;
    };
    l("|0000|017|0|01032024|31032024|EMPRESA BENCH|11222333000181||SP|111111111111|3550308|||A|1|");
    l("|0001|0|");
    for (int p = 0; p < 50; ++p)
        l("|0150|F" + std::to_string(p) + "|PARTICIPANTE " + std::to_string(p) + "|1058|44555" + Num(p, 3) +
          "000177||123456|4106902||R. DAS FLORES|" + std::to_string(p) + "||CENTRO|");
    l("|0190|UN|UNIDADE|");
    for (int i = 0; i < 200; ++i)
        l("|0200|P" + std::to_string(i) + "|PRODUTO " + std::to_string(i) + "|||UN|00|73181500||||18,00||");
    l("|0990|" + std::to_string(linhas + 1) + "|");
    l("|C001|0|");
    for (int d = 0; d < documentos; ++d) {
        const bool saida = d % 2 == 0;
        const std::string dia = Num(1 + d % 28, 2) + "032024";
        const std::string cfop = saida ? "5102" : "1102";
        l(std::string("|C100|") + (saida ? "1|0|" : "0|1|") + "F" + std::to_string(d % 50) + "|01|00|1|" +
          std::to_string(d / 2 + 1) + "||" + dia + "|" + dia +
          "|300,00|0|0|0|300,00|0|0|0|0|300,00|54,00|0|0|0|0|0|0|0|");
        for (int k = 1; k <= 3; ++k)
            l("|C170|" + std::to_string(k) + "|P" + std::to_string((d * 3 + k) % 200) +
              "|ITEM|1,00000|UN|100,00|0|0|000|" + cfop +
              "||100,00|18,00|18,00|0|0|0|0|||0|0|0|01|0|0|0|0|0|01|0|0|0|0|0||0|");
        l("|C190|000|" + cfop + "|18,00|300,00|300,00|54,00|0|0|0|0||");
    }
    l("|C990|" + std::to_string(documentos * 5 + 2) + "|");
    l("|9999|" + std::to_string(linhas + 1) + "|");
    return linhas;
}

using Valor = std::variant<std::monostate, int64_t, double, std::string>;

// The rows one table gained in the import.
struct LinhasTabela {
    std::string insert;
    std::vector<std::vector<Valor>> linhas;
};

struct Ambiente {
    fs::path pasta, arquivo, base;
    ks::TClassRegistry registry;
    std::string erro;
    int64_t linhasArquivo = 0;
    double segundosProcesso = 0;
    std::vector<LinhasTabela> escritas; // what the last import wrote

    Ambiente() {
        pasta = fs::temp_directory_path() / ("kdox-importacao-bench-" + std::to_string(getpid()));
        fs::create_directories(pasta);
        base = pasta / "base.db";
        PrepararBanco("sqlite:" + base.string());
        arquivo = pasta / "efd.txt";
        linhasArquivo = GerarArquivo(arquivo, gDocumentos);
        const fs::path so = fs::read_symlink("/proc/self/exe").parent_path() / "libkDoxSped.so";
        void* h = ::dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!h) {
            erro = std::string("plug-in não carregado: ") + ::dlerror();
            return;
        }
        auto entrada = reinterpret_cast<void (*)(ks::TClassRegistry&)>(::dlsym(h, "kdox_plugin_register"));
        if (!entrada) {
            erro = "plug-in sem kdox_plugin_register";
            return;
        }
        entrada(registry);
        if (!registry.Encontrar("TkDoxDPImportarArqSPED"))
            erro = "o plug-in não registra TkDoxDPImportarArqSPED";
    }
    ~Ambiente() {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // A fresh copy of the prepared database.
    fs::path Copia(const std::string& nome) const {
        const fs::path p = pasta / nome;
        fs::remove(p);
        fs::remove(p.string() + "-wal");
        fs::remove(p.string() + "-shm");
        fs::copy_file(base, p);
        return p;
    }
};

Ambiente& Amb() {
    static Ambiente a;
    return a;
}

// Runs a statement of the bench's own fixed text; raises on failure.
void Exec(sqlite3* db, const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        const std::string m = msg ? msg : "";
        sqlite3_free(msg);
        throw std::runtime_error(m);
    }
}

// The rows of `depois` past the rows of `antes` (by rowid), table by table.
std::vector<LinhasTabela> LinhasNovas(const fs::path& antes, const fs::path& depois) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(depois.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ks::RegistrarColacaoSQLite(db);
    Exec(db, "ATTACH DATABASE '" + antes.string() + "' AS ANTES");
    std::vector<std::string> tabelas;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            tabelas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    std::vector<LinhasTabela> r;
    for (const auto& t : tabelas) {
        sqlite3_stmt* s = nullptr;
        const std::string sql =
            "SELECT * FROM main." + t + " WHERE rowid > (SELECT COALESCE(MAX(rowid), 0) FROM ANTES." + t + ")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            continue;
        LinhasTabela lt;
        const int n = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<Valor> linha;
            for (int c = 0; c < n; ++c)
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    linha.emplace_back(static_cast<int64_t>(sqlite3_column_int64(s, c)));
                    break;
                case SQLITE_FLOAT:
                    linha.emplace_back(sqlite3_column_double(s, c));
                    break;
                case SQLITE_NULL:
                    linha.emplace_back(std::monostate{});
                    break;
                default:
                    linha.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))));
                }
            lt.linhas.push_back(std::move(linha));
        }
        if (!lt.linhas.empty()) {
            std::string cols, params;
            for (int c = 0; c < n; ++c) {
                cols += (c ? ", " : "") + std::string(sqlite3_column_name(s, c));
                params += c ? ", ?" : "?";
            }
            lt.insert = "INSERT INTO " + t + " (" + cols + ") VALUES (" + params + ")";
            r.push_back(std::move(lt));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return r;
}

void BM_ImportacaoEFD(benchmark::State& state) {
    auto& a = Amb();
    if (!a.erro.empty()) {
        state.SkipWithError(a.erro.c_str());
        return;
    }
    ResetPeak();
    double segundos = 0;
    fs::path banco;
    std::string falha;
    for (auto _ : state) {
        state.PauseTiming();
        banco = a.Copia("importacao.db");
        state.ResumeTiming();
        ks::SessionOptions o;
        o.tempRoot = a.pasta / "tmp";
        o.logDir = a.pasta / "logs";
        o.registry = &a.registry;
        ks::Session s(o);
        s.SetProgresso(ks::TnFraProgresso::CriarSilencioso());
        s.SetConexao(ks::AbrirConexao("sqlite:" + banco.string()));
        auto dm = s.DMs().CriarDM("TkDoxDPImportarArqSPED");
        auto& p = dynamic_cast<ks::TnDMPowerParam&>(*dm);
        for (const auto& [alias, valor] :
             std::initializer_list<std::pair<const char*, std::string>>{{"pCodigoEmpresa", "1"},
                                                                        {"pCodigoEstab", "1"},
                                                                        {"pDataInicial", "01/03/2024"},
                                                                        {"pDataFinal", "31/03/2024"},
                                                                        {"pCaminhoArquivo", a.arquivo.string()}})
            p.PowerParam().Param(alias).SetValue(valor);
        const auto t0 = std::chrono::steady_clock::now();
        ks::ExecutarProcesso(p);
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        s.DMs().Liberar(dm);
        state.ResumeTiming();
    }
    a.segundosProcesso = segundos / static_cast<double>(state.iterations());
    a.escritas = LinhasNovas(a.base, banco);
    int64_t linhasGravadas = 0, documentos = 0;
    for (const auto& t : a.escritas) {
        linhasGravadas += static_cast<int64_t>(t.linhas.size());
        if (t.insert.rfind("INSERT INTO LCTOFISENT (", 0) == 0 || t.insert.rfind("INSERT INTO LCTOFISSAI (", 0) == 0)
            documentos += static_cast<int64_t>(t.linhas.size());
    }
    if (documentos != gDocumentos)
        state.SkipWithError(
            ("importados " + std::to_string(documentos) + " de " + std::to_string(gDocumentos) + " documentos")
                .c_str());
    state.SetItemsProcessed(static_cast<int64_t>(gDocumentos) * state.iterations());
    state.counters["documentos"] = gDocumentos;
    state.counters["linhas_arquivo"] = static_cast<double>(a.linhasArquivo);
    state.counters["MiB_arquivo"] = static_cast<double>(fs::file_size(a.arquivo)) / 1048576.0;
    state.counters["linhas_gravadas"] = static_cast<double>(linhasGravadas);
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_ImportacaoEFD)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the file and splits each line into fields, converting numbers (decimal comma) and ddmmyyyy dates; returns a
// sum of what was read, so nothing is optimised away.
int64_t LerArquivo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string linha;
    int64_t soma = 0;
    std::vector<Valor> campos;
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        campos.clear();
        size_t ini = 1;
        while (ini < linha.size()) {
            const size_t fim = linha.find('|', ini);
            if (fim == std::string::npos)
                break;
            const std::string_view f(linha.data() + ini, fim - ini);
            bool numero = !f.empty(), virgula = false;
            for (char ch : f) {
                if (ch == ',')
                    virgula = true;
                else if (ch < '0' || ch > '9')
                    numero = false;
            }
            if (numero && !virgula && f.size() == 8 && f[2] <= '3') {
                // A date: days since 1970 of ddmmyyyy, enough to make the reader convert it.
                const int d = (f[0] - '0') * 10 + (f[1] - '0'), m = (f[2] - '0') * 10 + (f[3] - '0');
                const int y = std::atoi(std::string(f.substr(4)).c_str());
                campos.emplace_back(static_cast<int64_t>(y * 372 + m * 31 + d));
            } else if (numero) {
                std::string t(f);
                for (char& ch : t)
                    if (ch == ',')
                        ch = '.';
                campos.emplace_back(std::strtod(t.c_str(), nullptr));
            } else {
                campos.emplace_back(std::string(f));
            }
            ini = fim + 1;
        }
        soma += static_cast<int64_t>(campos.size());
    }
    return soma;
}

void InserirLinhas(const fs::path& banco, const std::vector<LinhasTabela>& tabelas) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(banco.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ks::RegistrarColacaoSQLite(db);
    Exec(db, "BEGIN");
    for (const auto& t : tabelas) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, t.insert.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        for (const auto& l : t.linhas) {
            for (size_t c = 0; c < l.size(); ++c) {
                const int i = static_cast<int>(c) + 1;
                if (auto* v = std::get_if<int64_t>(&l[c]))
                    sqlite3_bind_int64(s, i, *v);
                else if (auto* d = std::get_if<double>(&l[c]))
                    sqlite3_bind_double(s, i, *d);
                else if (auto* x = std::get_if<std::string>(&l[c]))
                    sqlite3_bind_text(s, i, x->c_str(), static_cast<int>(x->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_null(s, i);
            }
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

void BM_PisoImportacao(benchmark::State& state) {
    auto& a = Amb();
    if (a.escritas.empty()) {
        state.SkipWithError("BM_ImportacaoEFD não gravou linhas");
        return;
    }
    double segundos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path banco = a.Copia("piso.db");
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LerArquivo(a.arquivo));
        InserirLinhas(banco, a.escritas);
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(static_cast<int64_t>(gDocumentos) * state.iterations());
    const double piso = segundos / static_cast<double>(state.iterations());
    if (piso > 0)
        state.counters["razao_piso"] = a.segundosProcesso / piso;
}
BENCHMARK(BM_PisoImportacao)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (const char* n = std::getenv("KDOX_BENCH_IMPORTACAO_DOCUMENTOS"); n && *n)
        gDocumentos = std::atoi(n);
    // --documentos=N is ours; the rest goes to the benchmark library.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--documentos=", 13) == 0)
            gDocumentos = std::atoi(argv[i] + 13);
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
