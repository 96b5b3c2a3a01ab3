#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/Object.h"
#include "shell/core/Text.h"
#include "shell/process/TnAction.h"

namespace ks {

class Session;

// Base of every class created by name (processes, block modules, stand-ins of sibling modules). An instance belongs
// to the Session's TnDMManager, which names it, keeps it in its name table and calls DataModuleCreate() right after
// construction; whoever holds a shared_ptr to it keeps the object alive, but its name is free again as soon as the
// manager lets it go (DestruirDM, Liberar). Components (datasets and other objects the module publishes by name)
// are shared with whoever looks them up. Not thread-safe.
class TnDataModule : public TObject {
public:
    explicit TnDataModule(Session& session);
    ~TnDataModule() override;
    TnDataModule(const TnDataModule&) = delete;
    TnDataModule& operator=(const TnDataModule&) = delete;

    // The instance name: the registered class name without its leading "T", followed by the creation suffix
    // ("kDoxDPGerarSPEDFisV1b0" for class "TkDoxDPGerarSPEDFisV1b0" and no suffix). Empty for an instance that
    // was not created through the manager.
    const std::string& Name() const { return name_; }
    // The class name as registered; empty when not created through the manager.
    const std::string& ClassName() const { return className_; }
    // The menu entry the instance was created for (a copy); nullptr when created without one.
    const TnAction* Action() const { return action_ ? &*action_ : nullptr; }
    Session& GetSession() const { return session_; }

    // Publishes an object under a component name. Raises Exception when a component of that name (ignoring case)
    // already exists or the name is empty; a null object is refused the same way.
    void RegistrarComponente(std::string name, TObjectPtr obj);
    // Removes a component; no-op when absent.
    void RemoverComponente(std::string_view name);
    // The component of that name (ignoring case); nullptr when absent.
    TObjectPtr FindComponent(std::string_view name) const;
    template <class T> std::shared_ptr<T> FindComponentAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(FindComponent(name));
    }

    // The shell's creation by name, through this module's Session (see TnDMManager).
    std::shared_ptr<TnDataModule> CriarDM(std::string_view className, const TnAction* action = nullptr,
                                          std::string_view suffix = {});
    void DestruirDM(std::string_view className, std::string_view suffix = {});
    std::shared_ptr<TnDataModule> FindDM(std::string_view name) const;

    // Called by the manager once, right after construction and naming; the place where a process declares its
    // panel and flags. The base does nothing.
    virtual void DataModuleCreate() {}
    // Called by the manager once, when it lets the instance go (DestruirDM, Liberar, DestruirTodos), while the object
    // is still whole: the place to free what the module made (part files, query caches), which a base-class
    // destructor could not reach through virtual calls. Exceptions from it are swallowed, as from a destructor.
    // The base does nothing.
    virtual void DataModuleDestroy() {}

private:
    friend class TnDMManager;
    Session& session_;
    std::string name_, className_;
    std::optional<TnAction> action_;
    std::map<std::string, TObjectPtr, CaseInsensitiveLess> componentes_;
};

using TnDataModulePtr = std::shared_ptr<TnDataModule>;

} // namespace ks
