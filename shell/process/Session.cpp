#include "shell/process/Session.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/PrepararArquivo.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/TnDMManager.h"
#include "shell/registry/TClassRegistry.h"

namespace ks {

namespace {

std::filesystem::path RaizTemp(const SessionOptions& o) {
    if (!o.tempRoot.empty())
        return o.tempRoot;
    std::error_code ec;
    auto p = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : p;
}

// The start of a run's temporary folder name, before the machine's name and the owner's pid.
constexpr const char* kMarcaPasta = "kdox-";

bool NomePastaValido(const std::string& nome) {
    return !nome.empty() && nome != "." && nome != ".." && nome.find('/') == std::string::npos &&
           nome.find('\\') == std::string::npos;
}

} // namespace

Session::Session(SessionOptions opts) : opts_(std::move(opts)) {
    if (!opts_.dataDir.empty()) {
        dataDir_ = opts_.dataDir;
    } else {
        std::error_code ec;
        dataDir_ = std::filesystem::current_path(ec);
    }
    logDir_ = opts_.logDir.empty() ? RaizTemp(opts_) / "kdox-logs" : opts_.logDir;
    progresso_ = TnFraProgresso::CriarPadrao();
    progresso_->SetCancelamento(&cancelamento_);
    logs_ = std::make_unique<TnLogs>(logDir_);
    dms_ = std::make_unique<TnDMManager>(*this, opts_.registry ? *opts_.registry : TClassRegistry::Global());
}

Session::~Session() {
    // Modules go first: they may still use the connection, the logs or their files in the temporary folder.
    dms_->DestruirTodos();
    if (!tempDir_.empty() && !opts_.keepTemp) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

TnSQLConnection& Session::Conexao() {
    if (!conexao_)
        throw Exception("Sem conexão com o banco de dados");
    return *conexao_;
}

void Session::SetConexao(std::unique_ptr<TnSQLConnection> c) {
    conexao_ = std::move(c);
}

TnFraProgresso& Session::Progresso() {
    return *progresso_;
}

void Session::SetProgresso(std::unique_ptr<TnFraProgresso> p) {
    progresso_ = p ? std::move(p) : TnFraProgresso::CriarSilencioso();
    progresso_->SetCancelamento(&cancelamento_);
}

TnLogs& Session::Logs() {
    return *logs_;
}

TnDMManager& Session::DMs() {
    return *dms_;
}

const std::filesystem::path& Session::TempDir() {
    if (tempDir_.empty()) {
        std::filesystem::path raiz = RaizTemp(opts_);
        std::error_code ec;
        std::filesystem::create_directories(raiz, ec);
        RemoverTemporariosOrfaos(raiz, kMarcaPasta, TTemporario::Pasta);
        std::string modelo = ModeloTemporario((raiz / kMarcaPasta).string());
        std::vector<char> buf(modelo.begin(), modelo.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            throw Exception("Não foi possível criar a pasta temporária em " + raiz.string() + ": " +
                            std::generic_category().message(errno));
        tempDir_ = buf.data();
    }
    return tempDir_;
}

std::filesystem::path Session::NovaPastaTemp(const std::string& name) {
    if (!NomePastaValido(name))
        throw Exception("Nome de pasta temporária inválido: " + name);
    const auto& base = TempDir();
    std::filesystem::path p = base / name;
    for (int n = 2; std::filesystem::exists(p); ++n)
        p = base / (name + std::to_string(n));
    std::filesystem::create_directories(p);
    return p;
}

std::string Session::ChaveAcessoPortal() {
    if (chavePortal_.empty())
        if (const char* env = std::getenv("KDOX_PORTAL_KEY"))
            SetChaveAcessoPortal(env);
    return chavePortal_;
}

void Session::SetChaveAcessoPortal(std::string chave) {
    chavePortal_ = std::move(chave);
    Logs().AdicionarSegredo(chavePortal_);
}

} // namespace ks
