#include "launcher/Launcher.h"

#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unistd.h>

#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "launcher/CarregadorPlugins.h"
#include "launcher/tests/EsquemaTestSupport.h"
#include "launcher/tests/LauncherTestSupport.h"
#include "shell/db/Migracoes.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/files/PrepararArquivo.h"
#include "shell/registry/TClassRegistry.h"

namespace {

namespace fs = std::filesystem;
using kdox::teste::ExecutarKdox;
using kdox::teste::PastaTemp;

const std::string kPluginsTeste = std::string(KDOX_BIN_DIR) + "/plugins-teste";
const std::string kPluginsInvalidos = std::string(KDOX_BIN_DIR) + "/plugins-teste-invalidos";

struct Saida {
    int codigo;
    std::string out, err;
};

Saida Executar(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int codigo = kdox::ExecutarLinhaDeComando(args, out, err);
    return {codigo, out.str(), err.str()};
}

std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        r.push_back(l);
    return r;
}

bool Contem(const std::string& texto, const std::string& trecho) {
    return texto.find(trecho) != std::string::npos;
}

// The lines of a file the system wrote for the authorities (CR LF after every line), without the CR LF.
std::vector<std::string> LinhasDoArquivo(const fs::path& arquivo) {
    const std::string texto = kdox::teste::LerArquivo(arquivo);
    std::vector<std::string> r;
    size_t ini = 0;
    for (size_t fim; (fim = texto.find("\r\n", ini)) != std::string::npos; ini = fim + 2)
        r.push_back(texto.substr(ini, fim - ini));
    EXPECT_EQ(ini, texto.size()) << arquivo << ": the last line ends with CR LF";
    return r;
}

// The lines whose register code starts with `prefixo` ("B" for block B, "9900|B" for its counts).
std::vector<std::string> LinhasComPrefixo(const std::vector<std::string>& linhas, const std::string& prefixo) {
    std::vector<std::string> r;
    for (const auto& l : linhas)
        if (l.rfind("|" + prefixo, 0) == 0)
            r.push_back(l);
    return r;
}

// The paths of the "Arquivo gerado: " nodes of printed message trees, in order.
std::vector<fs::path> ArquivosGerados(const std::string& saida) {
    const std::string marca = "Arquivo gerado: ";
    std::vector<fs::path> r;
    for (const auto& l : Linhas(saida))
        if (auto p = l.find(marca); p != std::string::npos)
            r.emplace_back(l.substr(p + marca.size()));
    return r;
}

// The regular files in a folder (none when it does not exist).
std::vector<fs::path> ArquivosEm(const fs::path& pasta) {
    std::vector<fs::path> r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pasta, ec))
        if (e.is_regular_file())
            r.push_back(e.path());
    return r;
}

// ---- In-process: the command line without a database ----

TEST(LauncherCommandLine, VersionPrintsTheTitleAndTheNineModules) {
    auto s = Executar({"--version"});
    EXPECT_EQ(s.codigo, 0);
    auto linhas = Linhas(s.out);
    ASSERT_EQ(linhas.size(), 10u) << s.out;
    EXPECT_EQ(linhas[0], "DOX - Torvane");
    std::set<std::string> modulos(linhas.begin() + 1, linhas.end());
    EXPECT_EQ(modulos.size(), 9u) << "module names repeat";
    for (const char* m : {"kOrn", "kLed", "kPai", "kTal", "kSol", "kDox", "kVor"})
        EXPECT_TRUE(modulos.count(m)) << m;
}

TEST(LauncherCommandLine, InvalidInvocationsExitWithTwo) {
    struct Caso {
        std::vector<std::string> args;
        std::string erro;
    };
    const Caso casos[] = {
        {{}, "Informe um comando"},
        {{"comando-inexistente"}, ""},
        {{"run"}, "classe"},
        {{"db"}, ""},
        {{"--plugins", kPluginsTeste, "menu", "--modules", "9,x"}, "Módulo inválido"},
        {{"--plugins", kPluginsTeste, "menu", "--modules", "192"}, "Módulo inválido"},
        {{"--plugins", kPluginsTeste, "menu", "--abrir", "Inexistente"}, "não encontrada: Inexistente"},
        {{"--plugins", kPluginsTeste, "params", "NoSuchClass"}, "Classe não registrada: NoSuchClass"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        auto s = Executar(c.args);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_FALSE(s.err.empty());
        EXPECT_TRUE(Contem(s.err, c.erro)) << s.err;
    }
}

TEST(LauncherMenu, ListsTheEntriesOfTheModulesAskedForAndAlwaysTheToolbar) {
    auto s = Executar({"--plugins", kPluginsTeste, "menu"});
    ASSERT_EQ(s.codigo, 0) << s.err;
    auto linhas = Linhas(s.out);
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(linhas.front(), "Arquivos Magnéticos - Torvane");
    const std::string arvore = "Testes\n  Launcher\n    Processo de teste [TkDoxTesteProcesso]\n";
    EXPECT_TRUE(Contem(s.out, arvore)) << s.out;
    const std::string barra = "Barra de ferramentas\n  Agenda Tributária [TkVorDPVornAgenda]\n";
    EXPECT_TRUE(Contem(s.out, barra)) << s.out;

    // The test process publishes its entry for module 9 only.
    auto soTal = Executar({"--plugins", kPluginsTeste, "menu", "--modules", "4"});
    ASSERT_EQ(soTal.codigo, 0) << soTal.err;
    EXPECT_FALSE(Contem(soTal.out, "TkDoxTesteProcesso")) << soTal.out;
    EXPECT_TRUE(Contem(soTal.out, barra)) << soTal.out;
    EXPECT_TRUE(Contem(Executar({"--plugins", kPluginsTeste, "menu", "--modules", "4,9"}).out, arvore));
}

TEST(LauncherMenu, OpeningTheTaxCalendarWithoutItsModuleFailsClearly) {
    if (ks::TClassRegistry::Global().Encontrar("TkVorDPVornAgenda"))
        GTEST_SKIP() << "a stand-in registers TkVorDPVornAgenda";
    PastaTemp vazia;
    auto s = Executar({"--plugins", vazia.Caminho().string(), "menu", "--abrir", "Agenda Tributária"});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(Contem(s.err, "Classe não registrada: TkVorDPVornAgenda")) << s.err;
}

TEST(LauncherParams, PrintsThePanelOfAProcess) {
    auto s = Executar({"--plugins", kPluginsTeste, "params", "tkdoxtesteprocesso"});
    ASSERT_EQ(s.codigo, 0) << s.err;
    const std::string esperado =
        "pResultado\n"
        "  Título: Resultado\n"
        "  Valores: Sucesso=sucesso; Erro=erro; Exceção=excecao; Parâmetro=parametro; Texto=texto; Gravar=gravar\n"
        "  Padrão: sucesso\n"
        "  Obrigatório: sim\n"
        "  Oculto: não\n"
        "  Dica: Como a execução termina\n";
    EXPECT_TRUE(Contem(s.out, esperado)) << s.out;
    EXPECT_TRUE(Contem(s.out, "pOculto\n  Título: pOculto\n  Dicionário: DICSIMNAO\n")) << s.out;
    EXPECT_TRUE(Contem(s.out, "  Oculto: sim\n")) << s.out;
    // A rule is shown as written.
    EXPECT_TRUE(Contem(s.out, "pDetalhe\n  Título: Detalhe do texto\n  Obrigatório: não\n  Oculto: não\n"
                              "  Visível quando: IGUAL(PRESULTADO, \"texto\")\n"))
        << s.out;
}

// ---- Plug-in loading ----

TEST(LauncherPlugins, ReportsAndSkipsLibrariesThatAreNotPlugins) {
    PastaTemp pasta;
    std::ofstream(pasta / "libkDoxQuebrado.so") << "não é uma biblioteca";
    std::ofstream(pasta / "outro.so") << "ignorado pelo nome";
    fs::copy_file(kPluginsInvalidos + "/libkDoxSemEntrada.so", pasta / "libkDoxSemEntrada.so");

    auto s = Executar({"--plugins", pasta.Caminho().string(), "--plugins", kPluginsTeste, "--plugins",
                       (pasta / "nao-existe").string(), "menu"});
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_TRUE(Contem(s.out, "[TkDoxTesteProcesso]")) << s.out;
    EXPECT_TRUE(Contem(s.err, "libkDoxQuebrado.so")) << s.err;
    EXPECT_TRUE(Contem(s.err, "libkDoxSemEntrada.so: não exporta kdox_plugin_register")) << s.err;
    EXPECT_TRUE(Contem(s.err, "Pasta de plug-ins não encontrada")) << s.err;
    EXPECT_FALSE(Contem(s.err, "outro.so")) << s.err;
}

TEST(LauncherPlugins, ClassesLiveAsLongAsTheLoaderThatRegisteredThem) {
    auto& registry = ks::TClassRegistry::Global();
    ASSERT_EQ(registry.Encontrar("TkDoxTesteProcesso"), nullptr);
    {
        kdox::TnCarregadorPlugins carregador(registry);
        std::ostringstream err;
        EXPECT_EQ(carregador.CarregarPasta(kPluginsTeste, err), 1);
        // The same folder again (or the same file by another path) loads nothing new and raises no duplicate.
        EXPECT_EQ(carregador.CarregarPasta(kPluginsTeste + "/.", err), 0);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(carregador.ClassesRegistradas(), (std::vector<std::string>{"TkDoxTesteProcesso"}));
        EXPECT_NE(registry.Encontrar("TkDoxTesteProcesso"), nullptr);
    }
    EXPECT_EQ(registry.Encontrar("TkDoxTesteProcesso"), nullptr);
    // A second command line in the same process loads the plug-in again.
    EXPECT_EQ(Executar({"--plugins", kPluginsTeste, "params", "TkDoxTesteProcesso"}).codigo, 0);
    EXPECT_EQ(Executar({"--plugins", kPluginsTeste, "params", "TkDoxTesteProcesso"}).codigo, 0);
}

// ---- The real binary: exit codes of a run ----

// A database converted by this build, in `pasta`; its address.
std::string BancoMigrado(const PastaTemp& pasta, const std::string& nome) {
    const std::string db = "sqlite:" + (pasta / nome).string();
    auto r = ExecutarKdox({"--db", db, "db", "migrate"}, pasta.Caminho());
    EXPECT_EQ(r.codigo, 0) << r.erros;
    return db;
}

TEST(LauncherRun, ExitCodesAndTheTreeOfARun) {
    PastaTemp pasta;
    const std::string db = BancoMigrado(pasta, "run.db");
    struct Caso {
        std::vector<std::string> params;
        int codigo;
        std::vector<std::string> naSaida;
        std::string noErro;
    };
    const Caso casos[] = {
        {{}, 0, {"Processo de teste", "Concluído"}, ""},
        {{"-p", "pResultado=erro"}, 1, {"Processo de teste", "Erro simulado"}, ""},
        // The display name of the list is accepted as well as the code.
        {{"-p", "pResultado=Exceção", "-p", "pSenha=segredo123"},
         2,
         {"Processo de teste", "Falha simulada"},
         "Falha simulada com a senha ****"},
        {{"-p", "pResultado=parametro"}, 2, {"Valor recusado"}, "Parâmetro pResultado: Valor recusado"},
        {{"-p", "pResultado="}, 2, {"Erro: "}, "pResultado"},
        // A value outside the list is refused by the shell before the process runs, hidden items included.
        {{"-p", "pResultado=talvez"},
         2,
         {"Erro: "},
         "Parâmetro pResultado: Resultado: o valor \"talvez\" não está entre os valores permitidos (Sucesso=sucesso; "
         "Erro=erro; Exceção=excecao; Parâmetro=parametro; Texto=texto; Gravar=gravar)."},
        {{"-p", "pOculto=2"},
         2,
         {"Erro: "},
         "Parâmetro pOculto: pOculto: o valor \"2\" não está entre os valores permitidos"},
        // A value that cannot be written is an error node of the tree like any other failure.
        {{"-p", "pNaoExiste=1"}, 2, {"Erro: ", "pNaoExiste"}, "pNaoExiste"},
        {{"-p", "semigual"}, 2, {}, "Parâmetro inválido: \"semigual\""},
    };
    for (const auto& c : casos) {
        std::vector<std::string> args = {"--db", db, "--plugins", kPluginsTeste, "run", "TkDoxTesteProcesso"};
        args.insert(args.end(), c.params.begin(), c.params.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        auto r = ExecutarKdox(args, pasta.Caminho());
        EXPECT_EQ(r.codigo, c.codigo) << r.erros;
        for (const auto& trecho : c.naSaida)
            EXPECT_TRUE(Contem(r.saida, trecho)) << r.saida;
        EXPECT_TRUE(Contem(r.erros, c.noErro)) << r.erros;
        EXPECT_FALSE(Contem(r.saida + r.erros, "segredo123")) << "a secret was printed";
    }
}

TEST(LauncherRun, AnUnknownClassExitsWithTwoAndSaysSo) {
    PastaTemp pasta;
    auto r = ExecutarKdox({"--db", BancoMigrado(pasta, "x.db"), "run", "NoSuchClass"}, pasta.Caminho());
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(Contem(r.erros, "Classe não registrada: NoSuchClass")) << r.erros;
    EXPECT_EQ(r.saida, "");
}

TEST(LauncherRun, JsonTreeForMachines) {
    PastaTemp pasta;
    auto r = ExecutarKdox({"--db", BancoMigrado(pasta, "j.db"), "--plugins", kPluginsTeste, "run", "TkDoxTesteProcesso",
                           "-p", "pResultado=erro", "--json"},
                          pasta.Caminho());
    EXPECT_EQ(r.codigo, 1) << r.erros;
    auto arvore = nlohmann::json::parse(r.saida);
    ASSERT_TRUE(arvore.is_array());
    ASSERT_EQ(arvore.size(), 1u) << r.saida;
    EXPECT_EQ(arvore[0]["texto"], "Processo de teste");
    EXPECT_EQ(arvore[0]["tipo"], 4);
    ASSERT_EQ(arvore[0]["filhos"].size(), 1u);
    EXPECT_EQ(arvore[0]["filhos"][0]["texto"], "Erro simulado");
    EXPECT_EQ(arvore[0]["filhos"][0]["tipo"], 0);
}

// Texts of the tree come from paths and from the database, where any byte may turn up: the JSON stays whole, a
// byte that is not UTF-8 becomes U+FFFD, and the run keeps its exit code.
TEST(LauncherRun, JsonReplacesBytesThatAreNotUtf8) {
    PastaTemp pasta;
    const std::string db = BancoMigrado(pasta, "u.db");
    struct Caso {
        std::string texto, esperado;
    };
    const Caso casos[] = {
        {"Arquivo C:\\x\xff.txt", "Arquivo C:\\x\xEF\xBF\xBD.txt"},
        {"a\xc3", "a\xEF\xBF\xBD"},                 // a sequence cut short at the end
        {"\xe9t\xe9", "\xEF\xBF\xBDt\xEF\xBF\xBD"}, // Windows-1252 text from an old table
        {"ação", "ação"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        auto r = ExecutarKdox({"--db", db, "--plugins", kPluginsTeste, "run", "TkDoxTesteProcesso", "-p",
                               "pResultado=texto", "-p", "pTexto=" + c.texto, "--json"},
                              pasta.Caminho());
        EXPECT_EQ(r.codigo, 0) << r.erros;
        const auto arvore = nlohmann::json::parse(r.saida, nullptr, false);
        ASSERT_FALSE(arvore.is_discarded()) << r.saida;
        EXPECT_EQ(arvore[0]["filhos"][0]["texto"], c.esperado);
    }
}

// Only the conversion and the demo create a database: a mistyped path, or no --db where no kdox.db exists, is
// refused with the path in the message and leaves no file behind.
TEST(LauncherRun, AMissingDatabaseFileIsRefusedAndNotCreated) {
    PastaTemp pasta;
    struct Caso {
        std::vector<std::string> db;
        fs::path arquivo;
    };
    const Caso casos[] = {
        {{"--db", "sqlite:" + (pasta / "digitado-errado.db").string()}, pasta / "digitado-errado.db"},
        {{"--db", "sqlite:relativo.db"}, pasta / "relativo.db"},
        {{"--db", "sqlite:file:" + (pasta / "uri.db").string() + "?mode=rw"}, pasta / "uri.db"},
        {{}, pasta / "kdox.db"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo.string());
        auto args = c.db;
        for (const char* a : {"--plugins", kPluginsTeste.c_str(), "run", "TkDoxTesteProcesso"})
            args.emplace_back(a);
        auto r = ExecutarKdox(args, pasta.Caminho());
        EXPECT_EQ(r.codigo, 2) << r.erros;
        EXPECT_TRUE(Contem(r.erros, "Banco de dados não encontrado")) << r.erros;
        EXPECT_TRUE(Contem(r.erros, c.arquivo.filename().string())) << r.erros;
        EXPECT_FALSE(fs::exists(c.arquivo));
    }
}

// A database in rollback-journal mode, or one that may only be read, serves a run as it is: reading writes
// nothing, so the run neither needs write access nor changes the file's journal mode. (Root may write any file,
// so the read-only case opens the database through SQLite's read-only URI.)
TEST(LauncherRun, ReadingNeedsNoWriteAndKeepsTheJournalMode) {
    PastaTemp pasta;
    const fs::path arquivo = pasta / "rollback.db";
    const std::string db = BancoMigrado(pasta, "rollback.db");
    ks::AbrirConexao(db)->ExecuteDirect("PRAGMA journal_mode=DELETE");
    const auto modo = [&] {
        auto cur = ks::AbrirConexao(db, ks::TAbertura::Existente)->Abrir("PRAGMA journal_mode", {}, true);
        return cur->Proximo() ? cur->Valor(0).AsString() : std::string();
    };
    ASSERT_EQ(modo(), "delete");
    for (const std::string& endereco : {db, "sqlite:file:" + arquivo.string() + "?mode=ro"}) {
        SCOPED_TRACE(endereco);
        auto r =
            ExecutarKdox({"--db", endereco, "--plugins", kPluginsTeste, "run", "TkDoxTesteProcesso"}, pasta.Caminho());
        EXPECT_EQ(r.codigo, 0) << r.erros;
        EXPECT_EQ(modo(), "delete");
        EXPECT_FALSE(fs::exists(pasta / "rollback.db-wal"));
    }
}

// The temporary folders of runs (kdox-<host>-<pid>-XXXXXX) in a folder.
std::vector<fs::path> PastasDeExecucao(const fs::path& pasta) {
    std::vector<fs::path> r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pasta, ec))
        if (e.is_directory() && e.path().filename().string().rfind("kdox-", 0) == 0 &&
            e.path().filename() != "kdox-logs")
            r.push_back(e.path());
    return r;
}

// A cancelling signal received while a file is being written cancels the run: the tree ends with a cancellation
// node, the exit code is 2, and neither the destination folder nor the temporary folder keeps anything of the run.
TEST(LauncherRun, ACancellingSignalLeavesNoTemporaryFile) {
    PastaTemp pasta;
    const std::string db = BancoMigrado(pasta, "s.db");
    struct Caso {
        int sinal;
        std::string nome;
    };
    const Caso casos[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}, {0, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const fs::path destino = pasta / ("saida" + c.nome);
        const fs::path temp = pasta / ("tmp" + c.nome);
        for (bool json : {false, true}) {
            std::vector<std::string> args = {"--db",       db,
                                             "--temp-dir", temp.string(),
                                             "--plugins",  kPluginsTeste,
                                             "run",        "TkDoxTesteProcesso",
                                             "-p",         "pResultado=gravar",
                                             "-p",         "pArquivo=" + (destino / "arquivo.txt").string(),
                                             "-p",         "pSinal=" + std::to_string(c.sinal)};
            if (json)
                args.push_back("--json");
            auto r = ExecutarKdox(args, pasta.Caminho());
            EXPECT_TRUE(PastasDeExecucao(temp).empty());
            if (c.sinal == 0) {
                EXPECT_EQ(r.codigo, 0) << r.erros;
                EXPECT_EQ(ArquivosEm(destino), std::vector<fs::path>{destino / "arquivo.txt"});
                continue;
            }
            EXPECT_EQ(r.codigo, 2) << r.erros;
            EXPECT_TRUE(ArquivosEm(destino).empty()) << ::testing::PrintToString(ArquivosEm(destino));
            const std::string texto = "Execução cancelada: o processo recebeu o sinal " + c.nome;
            EXPECT_TRUE(Contem(r.erros, texto)) << r.erros;
            if (!json) {
                EXPECT_TRUE(Contem(r.saida, "Cancelado: " + texto)) << r.saida;
                continue;
            }
            const auto arvore = nlohmann::json::parse(r.saida);
            ASSERT_FALSE(arvore.empty());
            EXPECT_EQ(arvore.back()["tipo"], 8);
            EXPECT_EQ(arvore.back()["texto"], texto);
        }
    }
}

// What a run killed with no chance to clean up (-9, a power cut) leaves is recognisable by the machine's name and
// the owner's pid in its name, and the next run into the same folders removes it once that process is gone; a live
// process's files stay, and so do another machine's.
TEST(LauncherRun, LeftoversOfAKilledRunAreRemovedByTheNextRun) {
    PastaTemp pasta;
    const std::string db = BancoMigrado(pasta, "k.db");
    const pid_t morto = fork();
    if (morto == 0)
        _exit(0);
    ASSERT_GT(morto, 0);
    waitpid(morto, nullptr, 0);
    // Names carry the machine's name before the pid: another machine's leftovers in a shared folder are not ours.
    const std::string aqui = ks::MaquinaDosTemporarios() + "-";
    const std::string pidMorto = aqui + std::to_string(morto), pidVivo = aqui + std::to_string(getpid());
    const std::string pidDeOutra = "outra-" + std::to_string(morto);

    const fs::path destino = pasta / "saida";
    const fs::path temp = pasta / "tmp";
    fs::create_directories(destino);
    fs::create_directories(temp / ("kdox-" + pidMorto + "-aB3xYz") / "Bloco0");
    fs::create_directories(temp / ("kdox-" + pidVivo + "-aB3xYz"));
    fs::create_directories(temp / ("kdox-" + pidDeOutra + "-aB3xYz"));
    const std::vector<std::string> nomesNoDestino = {
        "ANTIGO.txt.tmp-" + pidMorto + "-Qw12Er",  // removed
        "arquivo.txt.tmp-" + pidVivo + "-Qw12Er",  // its owner is alive
        "notas.tmp-" + pidMorto + "-curto",        // not a name the system gives
        "OUTRA.txt.tmp-" + pidDeOutra + "-Qw12Er", // another machine's
        "notas.txt",
    };
    for (const auto& n : nomesNoDestino)
        std::ofstream(destino / n) << "x";

    auto r =
        ExecutarKdox({"--db", db, "--temp-dir", temp.string(), "--plugins", kPluginsTeste, "run", "TkDoxTesteProcesso",
                      "-p", "pResultado=gravar", "-p", "pArquivo=" + (destino / "arquivo.txt").string()},
                     pasta.Caminho());
    ASSERT_EQ(r.codigo, 0) << r.erros;
    std::set<std::string> restantes;
    for (const auto& p : ArquivosEm(destino))
        restantes.insert(p.filename().string());
    EXPECT_EQ(restantes, (std::set<std::string>{nomesNoDestino[1], nomesNoDestino[2], nomesNoDestino[3],
                                                nomesNoDestino[4], "arquivo.txt"}));
    const auto pastas = PastasDeExecucao(temp);
    EXPECT_EQ(std::set<fs::path>(pastas.begin(), pastas.end()),
              (std::set<fs::path>{temp / ("kdox-" + pidVivo + "-aB3xYz"), temp / ("kdox-" + pidDeOutra + "-aB3xYz")}));
}

// ---- The real binary: database conversion and demo, on every driver ----

class LauncherDb : public ks::teste::DbTeste {
protected:
    kdox::teste::Resultado Kdox(const std::vector<std::string>& args) {
        std::vector<std::string> todos = {"--db", Url()};
        todos.insert(todos.end(), args.begin(), args.end());
        return ExecutarKdox(todos, pasta_.Caminho());
    }
    PastaTemp pasta_;
};

// A conversion has no run to cancel: a signal ends it as usual instead of being noted and ignored. The conversion is
// held at its lock (another conversion holds it) while the signal arrives; PostgreSQL shows who waits on it.
TEST_P(LauncherDb, ASignalEndsAConversion) {
    if (!EhPG())
        GTEST_SKIP() << "a waiting conversion is visible on PostgreSQL's lock table";
    Conn().StartTransaction(1);
    Conn().ExecuteDirect("SELECT pg_advisory_xact_lock(30224152766736743)"); // the conversion's lock
    const auto filho = kdox::teste::IniciarKdox({"--db", Url(), "db", "migrate"}, pasta_.Caminho());
    auto outra = ks::AbrirConexao(Url());
    bool esperando = false;
    for (int i = 0; i < 6000 && !esperando; ++i) { // waits for the child to reach the lock, not for a duration
        auto cur = outra->Abrir("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted");
        esperando = cur->Proximo() && cur->Valor(0).AsInteger() > 0;
        if (!esperando)
            usleep(10000);
    }
    kill(filho.pid, SIGTERM);
    Conn().Commit(1);
    const auto r = kdox::teste::Aguardar(filho);
    ASSERT_TRUE(esperando) << r.erros;
    EXPECT_EQ(r.codigo, 128 + SIGTERM) << r.saida << r.erros;
}

TEST_P(LauncherDb, MigrateTwiceLeavesTheStructureAndRefreshesTheDefaultJobs) {
    auto primeira = Kdox({"db", "migrate"});
    ASSERT_EQ(primeira.codigo, 0) << primeira.erros;
    EXPECT_TRUE(Contem(primeira.saida, "Migração aplicada: 0001_cadastros")) << primeira.saida;
    EXPECT_TRUE(Contem(primeira.saida, "Rotina pós-conversão executada: TkDoxJobCadastro.DepoisConverter"));

    auto conn = ks::AbrirConexao(Url());
    const auto estrutura = kdox::teste::TabelasEColunas(*conn);
    const auto jobs = [&] {
        std::vector<std::pair<int64_t, ks::TDateTime>> r;
        auto cur = conn->Abrir("select CODIGOJOB, DATAHORAATUALIZACAO from JOBCADASTRO order by CODIGOJOB");
        while (cur->Proximo())
            r.emplace_back(cur->Valor(0).AsInteger(), cur->Valor(1).AsDateTime());
        return r;
    };
    const auto depoisDaPrimeira = jobs();
    ASSERT_FALSE(depoisDaPrimeira.empty());
    conn->Executar("update JOBCADASTRO set DATAHORAATUALIZACAO = :pData", {ks::TDateTime::EncodeDate(2000, 1, 1)});

    auto segunda = Kdox({"db", "migrate"});
    ASSERT_EQ(segunda.codigo, 0) << segunda.erros;
    EXPECT_TRUE(Contem(segunda.saida, "Estrutura do banco de dados já atualizada.")) << segunda.saida;
    EXPECT_FALSE(Contem(segunda.saida, "Migração aplicada")) << segunda.saida;
    EXPECT_EQ(kdox::teste::TabelasEColunas(*conn), estrutura);
    const auto depoisDaSegunda = jobs();
    ASSERT_EQ(depoisDaSegunda.size(), depoisDaPrimeira.size());
    for (size_t i = 0; i < depoisDaSegunda.size(); ++i) {
        EXPECT_EQ(depoisDaSegunda[i].first, depoisDaPrimeira[i].first);
        EXPECT_GT(depoisDaSegunda[i].second, ks::TDateTime::EncodeDate(2000, 1, 2)) << "the hook ran again";
    }
}

TEST_P(LauncherDb, DemoBuildsItsDatabaseOnceAndCanRunAgain) {
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        auto r = Kdox({"demo"});
        EXPECT_EQ(r.codigo, 0) << r.erros << r.saida;
        EXPECT_EQ(Contem(r.saida, "Dados de demonstração gravados."), vez == 1) << r.saida;
        // Both establishments run, the second after the first, each with its file; then the company's EFD
        // Contribuições with its own.
        const auto estab1 = r.saida.find("== Estabelecimento 1 ");
        const auto estab2 = r.saida.find("== Estabelecimento 2 ");
        const auto contribuicoes = r.saida.find("== EFD Contribuições ");
        ASSERT_NE(estab1, std::string::npos) << r.saida;
        ASSERT_NE(estab2, std::string::npos) << r.saida;
        EXPECT_LT(estab1, estab2);
        EXPECT_LT(estab2, contribuicoes);
        EXPECT_EQ(ArquivosGerados(r.saida).size(), 3u) << r.saida;
    }
    auto conn = ks::AbrirConexao(Url());
    auto cur = conn->Abrir("select count(*) from ESTAB where CODIGOEMPRESA = 1 and CODIGOESTAB = 1");
    ASSERT_TRUE(cur->Proximo());
    EXPECT_EQ(cur->Valor(0).AsInteger(), 1);
}

// The demo writes one file per establishment, each printed under its own heading; the file of the establishment of
// the Federal District carries block B (the period is of 2024, when only the ISS apuração is reported: B470 with its
// figures at zero) and its B990 counts the block's lines, while the other establishment's block B is only opened and
// closed.
TEST_P(LauncherDb, DemoWritesAFilePerEstablishmentWithBlockBInTheFederalDistrict) {
    auto r = Kdox({"demo"});
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    const auto arquivos = ArquivosGerados(r.saida);
    ASSERT_EQ(arquivos.size(), 3u) << r.saida;
    EXPECT_LT(r.saida.find("== Estabelecimento 2 "), r.saida.find("Arquivo gerado: " + arquivos[1].string()))
        << "the second path is printed in the second tree";

    struct Caso {
        std::string cnpjUf; // of the 0000 line
        std::vector<std::string> blocoB;
    };
    const Caso casos[] = {
        {"|11222333000181||SP|", {"|B001|1|", "|B990|2|"}},
        {"|11222333000262||DF|", {"|B001|0|", "|B470|0|0|0|0|0|0|0|0|0|0|0|0|0|0|", "|B990|3|"}},
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(arquivos[i].string());
        ASSERT_TRUE(fs::is_regular_file(arquivos[i]));
        const auto linhas = LinhasDoArquivo(arquivos[i]);
        ASSERT_FALSE(linhas.empty());
        EXPECT_TRUE(Contem(linhas.front(), casos[i].cnpjUf)) << linhas.front();
        const auto blocoB = LinhasComPrefixo(linhas, "B");
        EXPECT_EQ(blocoB, casos[i].blocoB);
        // B990 and the 9900 rows of block B describe exactly the lines written.
        EXPECT_EQ(blocoB.back(), "|B990|" + std::to_string(blocoB.size()) + "|");
        std::vector<std::string> contagens;
        for (const auto& l : blocoB)
            contagens.push_back("|9900|" + l.substr(1, 4) + "|1|");
        EXPECT_EQ(LinhasComPrefixo(linhas, "9900|B"), contagens);
        EXPECT_EQ(linhas.back(), "|9999|" + std::to_string(linhas.size()) + "|");
    }
    // The EFD Contribuições of the company: the goods documents of both establishments in block C, each under its
    // C010, counted by C990.
    const auto linhas = LinhasDoArquivo(arquivos[2]);
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(arquivos[2].extension(), ".SPEDPC");
    const auto blocoC = LinhasComPrefixo(linhas, "C");
    ASSERT_FALSE(blocoC.empty());
    EXPECT_EQ(LinhasComPrefixo(linhas, "C010"),
              (std::vector<std::string>{"|C010|11222333000181|2|", "|C010|11222333000262|2|"}));
    EXPECT_EQ(blocoC.back(), "|C990|" + std::to_string(blocoC.size()) + "|");
    EXPECT_EQ(linhas.back(), "|9999|" + std::to_string(linhas.size()) + "|");
}

// The EFD process run through the command line on a migrated database of one company: without the state apuração
// of the period it is cancelled (exit 1) and, with the apuração but no file-name pattern, it fails on "pArquivo"
// (exit 2); neither leaves a file in the destination folder. With the pattern back the same run writes its file.
TEST_P(LauncherDb, EFDRunIsCancelledWithoutApuracaoAndFailsWithoutFileNamePattern) {
    auto migracao = Kdox({"db", "migrate"});
    ASSERT_EQ(migracao.codigo, 0) << migracao.erros;
    auto conn = ks::AbrirConexao(Url());
    kdox::teste::TFixtureEFD f(*conn);
    f.Empresa();
    const auto padrao = conn->Abrir("select NOMEARQUIVOSPEDFIS from OPCAOSISTEMA");
    ASSERT_TRUE(padrao->Proximo()) << "the schema brings the file-name pattern";
    const std::string padraoOriginal = padrao->Valor(0).AsString();
    ASSERT_FALSE(padraoOriginal.empty());

    const fs::path destino = pasta_ / "saida-efd";
    const auto rodar = [&] {
        return Kdox({"run", "TkDoxDPGerarSPEDFisv1",
                     "-p",  "pCodigoEmpresa=1",
                     "-p",  "pCodigoEstab=1",
                     "-p",  "pDataInicial=01/03/2024",
                     "-p",  "pDataFinal=31/03/2024",
                     "-p",  "pIndPerfil=A",
                     "-p",  "pGerarPISCOFINS=1",
                     "-p",  "pGerarBlocoH=0",
                     "-p",  "pPeriodoH005=29/02/2024",
                     "-p",  "pGerarBlocoG=0",
                     "-p",  "pArquivo=" + destino.string()});
    };

    auto semApuracao = rodar();
    EXPECT_EQ(semApuracao.codigo, 1) << semApuracao.erros << semApuracao.saida;
    EXPECT_TRUE(Contem(semApuracao.saida, "Processamento cancelado, é necessário efetuar a apuração estadual!"))
        << semApuracao.saida;
    EXPECT_TRUE(ArquivosEm(destino).empty());

    f.Apuracao(kdox::teste::Data(1, 3, 2024), kdox::teste::Data(31, 3, 2024)).PadraoNomeArquivo("");
    auto semPadrao = rodar();
    EXPECT_EQ(semPadrao.codigo, 2) << semPadrao.erros << semPadrao.saida;
    EXPECT_TRUE(Contem(semPadrao.erros, "pArquivo")) << semPadrao.erros;
    EXPECT_FALSE(Contem(semPadrao.saida, "Arquivo gerado")) << semPadrao.saida;
    EXPECT_TRUE(ArquivosEm(destino).empty());

    f.PadraoNomeArquivo(padraoOriginal);
    auto completa = rodar();
    EXPECT_EQ(completa.codigo, 0) << completa.erros << completa.saida;
    const auto escritos = ArquivosEm(destino);
    ASSERT_EQ(escritos.size(), 1u);
    EXPECT_EQ(ArquivosGerados(completa.saida), escritos);
}

// A database converted by a newer build records a migration this build does not know: a run refuses it, naming
// the version the database is at, instead of failing later on a column it does not know; so does the conversion.
TEST_P(LauncherDb, ADatabaseOfANewerBuildIsRefused) {
    ASSERT_EQ(Kdox({"db", "migrate"}).codigo, 0);
    ks::AbrirConexao(Url())->Executar("insert into KDOXMIGRACAO (NOME) values ('9999_do_futuro')");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--plugins", kPluginsTeste, "run", "TkDoxTesteProcesso"},
          std::vector<std::string>{"db", "migrate"}}) {
        SCOPED_TRACE(args.front());
        auto r = Kdox(args);
        EXPECT_EQ(r.codigo, 2) << r.saida;
        EXPECT_TRUE(Contem(r.erros, "está na versão 9999_do_futuro")) << r.erros;
        EXPECT_FALSE(Contem(r.saida, "Concluído")) << r.saida;
    }
}

// Conversions of one new database started at once (two workstations and the job executor) all succeed: each step
// is applied once, by whichever gets the lock first, and the others find it done.
TEST_P(LauncherDb, ConcurrentConversionsOfANewDatabaseAllSucceed) {
    std::vector<kdox::teste::Filho> filhos;
    for (int i = 0; i < 3; ++i)
        filhos.push_back(
            kdox::teste::IniciarKdox({"--db", Url(), "db", "migrate"}, pasta_.Caminho(), "m" + std::to_string(i)));
    size_t aplicadas = 0;
    for (const auto& f : filhos) {
        auto r = kdox::teste::Aguardar(f);
        EXPECT_EQ(r.codigo, 0) << r.erros;
        for (const auto& l : Linhas(r.saida))
            aplicadas += l.rfind("Migração aplicada: ", 0) == 0;
    }
    EXPECT_EQ(aplicadas, ks::MigracoesDoEsquema().size());
    auto cur = ks::AbrirConexao(Url())->Abrir("select count(*) from KDOXMIGRACAO");
    ASSERT_TRUE(cur->Proximo());
    EXPECT_EQ(static_cast<size_t>(cur->Valor(0).AsInteger()), ks::MigracoesDoEsquema().size());
}

INSTANTIATE_TEST_SUITE_P(Drivers, LauncherDb, KDOX_DB_DRIVERS);

} // namespace
