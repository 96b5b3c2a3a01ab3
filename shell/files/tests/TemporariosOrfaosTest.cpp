// Leftovers of runs killed with no chance to clean up: recognised by the owner's pid in their names.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/db/tests/DbTestSupport.h"
#include "shell/files/PrepararArquivo.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// The pid of a process that has ended (and been reaped).
pid_t PidEncerrado() {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Only this machine's leftovers whose owner is gone, of the kind each caller makes: a writer's regular files, a
// run's folders. Another machine's pid means nothing here (a shared delivery folder), and a user's folder or link
// under a writer's name is not the writer's.
TEST(TemporariosOrfaos, OnlyThisMachinesLeftoversOfGoneOwnersAreRemoved) {
    const fs::path pasta = fs::temp_directory_path() / ("kdoxt_orfaos_" + teste::SufixoAleatorio());
    fs::create_directories(pasta);
    const std::string aqui = MaquinaDosTemporarios() + "-";
    const std::string morto = std::to_string(PidEncerrado()), vivo = std::to_string(getpid());
    enum TEntrada { Arquivo, Pasta, Link };
    struct Caso {
        std::string nome;
        TEntrada entrada;
        bool removido;
    };
    const Caso casos[] = {
        {"A.SPED.tmp-" + aqui + morto + "-aZ09xy", Arquivo, true},
        {"J.R. COMERCIO.txt.tmp-" + aqui + morto + "-aZ09xy", Arquivo, true},
        {"kdox-" + aqui + morto + "-aZ09xy", Pasta, true}, // with what it holds
        {"A.SPED.tmp-" + aqui + vivo + "-aZ09xy", Arquivo, false},
        {"kdox-" + aqui + vivo + "-aZ09xy", Pasta, false},
        {"B.SPED.tmp-outra-" + aqui + morto + "-aZ09xy", Arquivo, false},  // another machine whose name ends as ours
        {"B.SPED.tmp-outra-maquina-" + morto + "-aZ09xy", Arquivo, false}, // another machine's
        {"kdox-outra-" + morto + "-aZ09xy", Pasta, false},
        {"B.SPED.tmp-" + morto + "-aZ09xy", Arquivo, false},        // no machine's name
        {"C.SPED.tmp-" + aqui + morto + "-aZ09xy", Pasta, false},   // a folder under a writer's name
        {"D.SPED.tmp-" + aqui + morto + "-aZ09xy", Link, false},    // a link under a writer's name
        {"kdox-" + aqui + morto + "-bZ09xy", Arquivo, false},       // a file under a run folder's name
        {"A.SPED.tmp-" + aqui + morto + "-aZ09x", Arquivo, false},  // five characters: not mkstemp's
        {"A.SPED.tmp-" + aqui + morto + "-aZ0.xy", Arquivo, false}, // not mkstemp's characters
        {"A.SPED.tmp-" + aqui + "-aZ09xy", Arquivo, false},         // no pid
        {"A.SPED.tmp-" + aqui + "12a-aZ09xy", Arquivo, false},      // not a number
        {"outro-kdox-" + aqui + morto + "-aZ09xy", Pasta, false},   // the folder mark must start the name
        {"A.SPED", Arquivo, false},
    };
    std::ofstream(pasta / "alvo") << "x";
    for (const auto& c : casos) {
        if (c.entrada == Pasta) {
            fs::create_directories(pasta / c.nome / "Bloco0");
            std::ofstream(pasta / c.nome / "Bloco0" / "parte") << "x";
        } else if (c.entrada == Link) {
            fs::create_symlink(pasta / "alvo", pasta / c.nome);
        } else {
            std::ofstream(pasta / c.nome) << "x";
        }
    }
    EXPECT_EQ(RemoverTemporariosOrfaos(pasta, ".tmp-", TTemporario::Arquivo), 2u);
    EXPECT_EQ(RemoverTemporariosOrfaos(pasta, "kdox-", TTemporario::Pasta), 1u);
    for (const auto& c : casos)
        EXPECT_EQ(fs::exists(fs::symlink_status(pasta / c.nome)), !c.removido) << c.nome;
    EXPECT_TRUE(fs::exists(pasta / "alvo"));
    EXPECT_EQ(RemoverTemporariosOrfaos(pasta / "nao-existe", ".tmp-", TTemporario::Arquivo), 0u);
    fs::remove_all(pasta);
}

TEST(TemporariosOrfaos, TheTemplateCarriesThisMachineAndThisProcesssPid) {
    const std::string& maquina = MaquinaDosTemporarios();
    ASSERT_FALSE(maquina.empty());
    EXPECT_EQ(maquina.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-"),
              std::string::npos);
    EXPECT_EQ(ModeloTemporario("/x/A.SPED.tmp-"),
              "/x/A.SPED.tmp-" + maquina + "-" + std::to_string(getpid()) + "-XXXXXX");
}

} // namespace
} // namespace ks
