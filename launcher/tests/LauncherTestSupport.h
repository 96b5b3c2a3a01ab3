#pragma once
// Runs the real kdox binary as a child process (posix_spawn with an argument vector, never a shell) and collects
// its exit code, stdout and stderr.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kdox::teste {

struct Resultado {
    int codigo = -1;
    std::string saida;
    std::string erros;
};

// A fresh folder under the system's temporary folder, removed with the object.
class PastaTemp {
public:
    PastaTemp() {
        std::string modelo = (std::filesystem::temp_directory_path() / "kdox-teste-XXXXXX").string();
        if (!mkdtemp(modelo.data()))
            throw std::runtime_error("mkdtemp falhou");
        caminho_ = modelo;
    }
    ~PastaTemp() {
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    PastaTemp(const PastaTemp&) = delete;
    PastaTemp& operator=(const PastaTemp&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }
    std::filesystem::path operator/(const std::string& nome) const { return caminho_ / nome; }

private:
    std::filesystem::path caminho_;
};

inline std::string LerArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A kdox child process started by IniciarKdox; Aguardar collects its result.
struct Filho {
    pid_t pid = -1;
    std::filesystem::path saida, erros;
};

// Starts KDOX_BIN_DIR/kdox with `args` in the working folder `pasta`; stdout and stderr go to files in `pasta`
// named after `rotulo` (distinct labels let several children run at once in one folder).
inline Filho IniciarKdox(const std::vector<std::string>& args, const std::filesystem::path& pasta,
                         const std::string& rotulo = "kdox") {
    const std::string exe = std::string(KDOX_BIN_DIR) + "/kdox";
    Filho f;
    f.saida = pasta / (rotulo + ".stdout");
    f.erros = pasta / (rotulo + ".stderr");

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, f.saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, f.erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child starts in the given folder so a relative --db (or the default kdox.db) lands there.
    const std::string pastaTexto = pasta.string();
    posix_spawn_file_actions_addchdir_np(&acoes, pastaTexto.c_str());
    int rc = posix_spawn(&f.pid, exe.c_str(), &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (rc != 0)
        throw std::runtime_error("posix_spawn falhou para " + exe);
    return f;
}

// Waits for the child; a child ended by a signal reports 128 + the signal number.
inline Resultado Aguardar(const Filho& f) {
    int status = 0;
    if (waitpid(f.pid, &status, 0) < 0)
        throw std::runtime_error("waitpid falhou");
    Resultado r;
    r.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.saida = LerArquivo(f.saida);
    r.erros = LerArquivo(f.erros);
    return r;
}

// Runs KDOX_BIN_DIR/kdox with `args` in the working folder `pasta` and waits for it.
inline Resultado ExecutarKdox(const std::vector<std::string>& args, const std::filesystem::path& pasta) {
    return Aguardar(IniciarKdox(args, pasta));
}

} // namespace kdox::teste
