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

TEST(TemporariosOrfaos, OnlyNamesOfGoneOwnersAreRemoved) {
    const fs::path pasta = fs::temp_directory_path() / ("kdoxt_orfaos_" + teste::SufixoAleatorio());
    fs::create_directories(pasta);
    const std::string morto = std::to_string(PidEncerrado()), vivo = std::to_string(getpid());
    struct Caso {
        std::string nome;
        bool pasta, removido;
    };
    const Caso casos[] = {
        {"A.SPED.tmp-" + morto + "-aZ09xy", false, true},
        {"J.R. COMERCIO.txt.tmp-" + morto + "-aZ09xy", false, true},
        {"kdox-" + morto + "-aZ09xy", true, true}, // with what it holds
        {"A.SPED.tmp-" + vivo + "-aZ09xy", false, false},
        {"kdox-" + vivo + "-aZ09xy", true, false},
        {"A.SPED.tmp-" + morto + "-aZ09x", false, false},  // five characters: not mkstemp's
        {"A.SPED.tmp-" + morto + "-aZ0.xy", false, false}, // not mkstemp's characters
        {"A.SPED.tmp--aZ09xy", false, false},              // no pid
        {"A.SPED.tmp-12a-aZ09xy", false, false},           // not a number
        {"outro-kdox-" + morto + "-aZ09xy", true, false},  // the folder mark must start the name
        {"A.SPED", false, false},
    };
    for (const auto& c : casos) {
        if (c.pasta) {
            fs::create_directories(pasta / c.nome / "Bloco0");
            std::ofstream(pasta / c.nome / "Bloco0" / "parte") << "x";
        } else {
            std::ofstream(pasta / c.nome) << "x";
        }
    }
    RemoverTemporariosOrfaos(pasta, ".tmp-", false);
    RemoverTemporariosOrfaos(pasta, "kdox-", true);
    for (const auto& c : casos)
        EXPECT_EQ(fs::exists(pasta / c.nome), !c.removido) << c.nome;
    EXPECT_EQ(RemoverTemporariosOrfaos(pasta / "nao-existe", ".tmp-", false), 0u);
    fs::remove_all(pasta);
}

TEST(TemporariosOrfaos, TheTemplateCarriesThisProcesssPid) {
    EXPECT_EQ(ModeloTemporario("/x/A.SPED.tmp-"), "/x/A.SPED.tmp-" + std::to_string(getpid()) + "-XXXXXX");
}

} // namespace
} // namespace ks
