#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// The named logs of a Session: each name is a file <logDir>/<name>.log, created (with the folder) on first write,
// appended to, one line per call prefixed with the local date and time ("2024-03-01 14:02:03.250 "). Every line
// passes through Mascarar first, so a secret registered with AdicionarSegredo never reaches a file. Owned by the
// Session; may be shared between threads (writes are serialised).
class TnLogs {
public:
    // `avisos` (the process's stderr by default) receives the one report of a log that cannot be written; it must
    // outlive the logs.
    explicit TnLogs(std::filesystem::path logDir, std::ostream& avisos);
    explicit TnLogs(std::filesystem::path logDir);
    ~TnLogs();
    TnLogs(const TnLogs&) = delete;
    TnLogs& operator=(const TnLogs&) = delete;

    const std::filesystem::path& LogDir() const { return dir_; }

    // Appends a line to the named log. `nome` must be a plain file name without extension (letters, digits, "_",
    // "-", "."; not starting with "."): raises Exception otherwise. A log that cannot be opened or written never
    // stops a run: the first such failure of these logs is reported once on `avisos`, naming the file and the
    // reason, and a log that could not be opened is not tried again.
    void GravarLog(std::string_view nome, std::string_view linha);
    // The time log ("tempo").
    void LogarTempo(std::string_view texto) { GravarLog("tempo", texto); }
    // The debug log ("debug").
    void LogDebug(std::string_view texto) { GravarLog("debug", texto); }
    // The path of a named log (it may not exist yet).
    std::filesystem::path Caminho(std::string_view nome) const;

    // Registers a secret (password, token): from now on it is replaced by "****" in every logged line and in every
    // text passed to Mascarar. Empty texts are ignored.
    void AdicionarSegredo(std::string segredo);
    // `texto` with every registered secret replaced by "****".
    std::string Mascarar(std::string_view texto) const;

private:
    void Avisar(const std::filesystem::path& arquivo, const std::string& motivo);

    std::filesystem::path dir_;
    std::ostream* avisos_;
    bool avisou_ = false;
    std::set<std::string, std::less<>> falhos_;
    mutable std::mutex mutex_;
    std::map<std::string, std::ofstream, std::less<>> abertos_;
    std::vector<std::string> segredos_;
};

} // namespace ks
