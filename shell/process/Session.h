#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "shell/msg/TnCancelamento.h"

namespace ks {

class TnSQLConnection;
class TnFraProgresso;
class TnLogs;
class TnDMManager;
class TClassRegistry;

struct SessionOptions {
    std::filesystem::path tempRoot{};   // empty: the system temporary folder
    std::filesystem::path logDir{};     // empty: <tempRoot>/kdox-logs
    std::filesystem::path dataDir{};    // what the original kept beside the executable; empty: the working folder
    bool keepTemp = false;              // keep the run's temporary folder (diagnosis)
    bool jobsMode = false;              // unattended run of the job executor
    TClassRegistry* registry = nullptr; // classes created by name; nullptr: TClassRegistry::Global()
};

// Everything a run shares that the original kept in process-wide singletons: the database connection, the
// progress frame, the logs, the live data modules created by name, and the run's own temporary folder.
// Owned by whoever starts the run (the launcher, a test); processes reach it through TnDataModule::GetSession().
// Not thread-safe: one run at a time per Session.
class Session {
public:
    explicit Session(SessionOptions opts = {});
    ~Session(); // removes the temporary folder unless keepTemp
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const SessionOptions& Options() const { return opts_; }

    // The connection; raises Exception("Sem conexão com o banco de dados") when none was set.
    TnSQLConnection& Conexao();
    bool TemConexao() const { return conexao_ != nullptr; }
    void SetConexao(std::unique_ptr<TnSQLConnection> c);

    // The progress frame: by default the stderr renderer (a live bar on a terminal, one line per step otherwise).
    // Its step calls check the Session's cancel request.
    TnFraProgresso& Progresso();
    // Replaces the frame; nullptr gives a silent one. The new frame checks the Session's cancel request.
    void SetProgresso(std::unique_ptr<TnFraProgresso> p);
    // The run's cancel request: Cancelar() (any thread) or a signal flag linked to it makes the next progress step
    // (and the next flush of a writer given it) raise ECancelado.
    TnCancelamento& Cancelamento() { return cancelamento_; }
    // The named logs, in LogDir() (created on first write).
    TnLogs& Logs();
    // The live data modules created by name; let go of before the rest of the Session ends.
    TnDMManager& DMs();

    // The run's unique temporary folder, created on first use (under tempRoot, named kdox-<host>-<pid>-XXXXXX),
    // so concurrent runs never touch each other's files. Removed with the Session; the folders there of processes
    // of this machine that are gone (killed with no chance to clean up) are removed when it is created.
    const std::filesystem::path& TempDir();
    // A new empty folder under TempDir() (name + a counter when it exists).
    std::filesystem::path NovaPastaTemp(const std::string& name);
    const std::filesystem::path& DataDir() const { return dataDir_; }
    const std::filesystem::path& LogDir() const { return logDir_; }
    bool EhExecutorJobs() const { return opts_.jobsMode; }

    // The import-source setting an importer shares with the consultation it creates (`LumoImportacao`): the kind
    // of the import location; 15 is the cloud portal's new API. 0 until set.
    int LumoImportacao() const { return lumoImportacao_; }
    void SetLumoImportacao(int tipo) { lumoImportacao_ = tipo; }
    // The logged user's access key of the cloud document portal: the one set for the run, else the environment
    // variable KDOX_PORTAL_KEY; empty when neither. Never printed nor remembered: setting it (or reading it from the
    // environment) registers it with the logs as a secret.
    std::string ChaveAcessoPortal();
    void SetChaveAcessoPortal(std::string chave);

private:
    SessionOptions opts_;
    TnCancelamento cancelamento_; // before the frame, which points to it
    std::filesystem::path tempDir_, dataDir_, logDir_;
    std::unique_ptr<TnSQLConnection> conexao_;
    std::unique_ptr<TnFraProgresso> progresso_;
    std::unique_ptr<TnLogs> logs_;
    std::unique_ptr<TnDMManager> dms_;
    int lumoImportacao_ = 0;
    std::string chavePortal_;
};

} // namespace ks
