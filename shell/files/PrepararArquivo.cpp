#include "shell/files/PrepararArquivo.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unistd.h>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

namespace fs = std::filesystem;

namespace {

bool TerminaCom(const std::string& nome, const std::string& ext) {
    return nome.size() >= ext.size() && SameText(std::string_view(nome).substr(nome.size() - ext.size()), ext);
}

// Creates and removes a probe file: the only test of writability that holds for every user (root included) and
// every kind of file system (read-only mounts, ACLs).
bool PastaGravavel(const fs::path& pasta) {
    std::string modelo = (pasta / ".kdox-teste-XXXXXX").string();
    int fd = ::mkstemp(modelo.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(modelo.c_str());
    return true;
}

} // namespace

fs::path PepararArquivo(const fs::path& path, const std::string& ext) {
    std::string extensao = ext;
    if (!extensao.empty() && extensao.front() != '.')
        extensao.insert(extensao.begin(), '.');

    // The name is compared by its ending, not by "has an extension": names built from company names often hold
    // dots ("J.R. COMERCIO"), which would otherwise pass for an extension and leave the file without one.
    fs::path destino = path;
    std::string nome = destino.filename().string();
    if (nome.empty())
        throw Exception("Nome do arquivo de destino não informado: " + path.string());
    if (!extensao.empty() && !TerminaCom(nome, extensao))
        destino.replace_filename(nome + extensao);

    fs::path pasta = destino.parent_path();
    if (pasta.empty())
        pasta = ".";

    std::error_code ec;
    if (!fs::is_directory(pasta, ec)) {
        fs::create_directories(pasta, ec);
        if (ec || !fs::is_directory(pasta))
            throw Exception("Diretório de destino inválido: " + pasta.string() +
                            (ec ? " (" + ec.message() + ")" : std::string()));
    }
    if (!PastaGravavel(pasta))
        throw Exception("Sem permissão para gravar na pasta de destino: " + pasta.string() + " (" +
                        std::strerror(errno) + ")");

    auto estado = fs::status(destino, ec);
    if (!ec && fs::exists(estado)) {
        if (fs::is_directory(estado))
            throw Exception("O destino informado é uma pasta, não um arquivo: " + destino.string());
        const auto escrita = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((estado.permissions() & escrita) == fs::perms::none)
            throw Exception("O arquivo de destino é somente leitura: " + destino.string());
    }
    return destino;
}

const std::string& MaquinaDosTemporarios() {
    static const std::string maquina = [] {
        char nome[256] = {};
        if (::gethostname(nome, sizeof nome - 1) != 0 || !nome[0])
            return std::string("maquina");
        std::string r = nome;
        for (char& c : r)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
                c = '-';
        return r;
    }();
    return maquina;
}

std::string ModeloTemporario(const std::string& base) {
    return base + MaquinaDosTemporarios() + "-" + std::to_string(::getpid()) + "-XXXXXX";
}

namespace {

// The owner of a temporary name "<...><marca><this host>-<pid>-XXXXXX" (with `noInicio`, <...> is empty), or 0
// when the name has another form or another machine's name.
pid_t DonoDoTemporario(std::string_view nome, std::string_view marca, bool noInicio) {
    const std::string prefixo = std::string(marca) + MaquinaDosTemporarios() + "-";
    const size_t pos = noInicio ? (nome.starts_with(prefixo) ? 0 : std::string_view::npos) : nome.rfind(prefixo);
    if (pos == std::string_view::npos)
        return 0;
    std::string_view resto = nome.substr(pos + prefixo.size());
    const size_t hifen = resto.find('-');
    if (hifen == 0 || hifen == std::string_view::npos || hifen > 9 || resto.size() != hifen + 7)
        return 0;
    int64_t pid = 0;
    for (char c : resto.substr(0, hifen)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : resto.substr(hifen + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return 0;
    return static_cast<pid_t>(pid);
}

bool ProcessoEncerrado(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

size_t RemoverTemporariosOrfaos(const fs::path& pasta, std::string_view marca, TTemporario tipo) {
    const bool ehPasta = tipo == TTemporario::Pasta;
    size_t removidos = 0;
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        if (!ProcessoEncerrado(DonoDoTemporario(nome, marca, ehPasta)))
            continue;
        // The entry itself, never what a link points to: a user's link or folder under such a name stays.
        std::error_code ecTipo;
        const auto estado = it->symlink_status(ecTipo);
        if (ecTipo || (ehPasta ? !fs::is_directory(estado) : !fs::is_regular_file(estado)))
            continue;
        std::error_code ecRemover;
        const bool removido = ehPasta ? fs::remove_all(it->path(), ecRemover) > 0 : fs::remove(it->path(), ecRemover);
        if (removido && !ecRemover)
            ++removidos;
    }
    return removidos;
}

} // namespace ks
