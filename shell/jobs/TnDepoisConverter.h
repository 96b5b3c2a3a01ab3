#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ks {

class Session;
struct Migracao;

// A post-conversion hook: called with the Session whose database structure was just converted (the sender).
using TnEventoDepoisConverter = std::function<void(Session& sender)>;

// The hooks run after every conversion (upgrade) of the database structure, in the order they were added. Whoever
// starts the shell (the launcher) owns the list and installs its hooks at start-up; they stay installed for the life
// of the list. Not thread-safe.
class TnDepoisConverter {
public:
    // Adds a hook under a name (for messages). An empty function raises Exception.
    void Adicionar(std::string nome, TnEventoDepoisConverter evento);
    // Calls every hook with the sender, in order; an exception of a hook passes to the caller and the later hooks
    // do not run.
    void Notificar(Session& sender) const;
    size_t Count() const { return ganchos_.size(); }
    // The names of the hooks, in order.
    std::vector<std::string> Nomes() const;

private:
    struct Gancho {
        std::string nome;
        TnEventoDepoisConverter evento;
    };
    std::vector<Gancho> ganchos_;
};

// The shell's database conversion: applies the migrations not yet applied to the Session's connection, then
// notifies every hook of `depois`, also when no migration was pending. Returns the names of the migrations
// applied (empty when the structure was up to date). A failed migration raises and no hook runs.
std::vector<std::string> ConverterBanco(Session& session, const std::vector<Migracao>& migracoes,
                                        const TnDepoisConverter& depois);

} // namespace ks
