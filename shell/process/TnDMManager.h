#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Text.h"
#include "shell/process/TnDataModule.h"

namespace ks {

class Session;
class TClassRegistry;

// The live data modules of one Session, by instance name (ignoring case). Creates instances from the class
// registry and holds a strong reference to each until it is let go, so a module created by one process can be found
// and used by another by name. Owned by the Session; not thread-safe.
class TnDMManager {
public:
    // `registry` must outlive the manager.
    TnDMManager(Session& session, TClassRegistry& registry);
    ~TnDMManager();
    TnDMManager(const TnDMManager&) = delete;
    TnDMManager& operator=(const TnDMManager&) = delete;

    // The instance name for a class and suffix: class name without its leading "T" (or "t"), then the suffix.
    static std::string NomeInstancia(std::string_view className, std::string_view suffix);

    // Creates an instance of the registered class (lookup ignores case), names it, keeps it and calls its
    // DataModuleCreate(). `action` is copied into the instance when given. Returns nullptr when the class is not
    // registered (a debug log line is written). Raises Exception when a live instance already has the same name;
    // an exception from the constructor or DataModuleCreate passes and nothing is kept.
    std::shared_ptr<TnDataModule> CriarDM(std::string_view className, const TnAction* action = nullptr,
                                          std::string_view suffix = {});
    // Lets go of the live instance of that class and suffix; no-op when none.
    void DestruirDM(std::string_view className, std::string_view suffix = {});
    // Lets go of this instance (if the manager holds it) and clears the caller's pointer.
    void Liberar(std::shared_ptr<TnDataModule>& dm);
    // The live instance of that name (ignoring case); nullptr when none.
    std::shared_ptr<TnDataModule> FindDM(std::string_view name) const;
    // Names of the live instances, sorted ignoring case.
    std::vector<std::string> Nomes() const;
    size_t Count() const { return vivos_.size(); }
    // Lets go of every instance (the Session does this before it ends).
    void DestruirTodos();

private:
    Session& session_;
    TClassRegistry& registry_;
    std::map<std::string, std::shared_ptr<TnDataModule>, CaseInsensitiveLess> vivos_;
};

} // namespace ks
