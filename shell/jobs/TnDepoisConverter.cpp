#include "shell/jobs/TnDepoisConverter.h"

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/process/Session.h"

namespace ks {

void TnDepoisConverter::Adicionar(std::string nome, TnEventoDepoisConverter evento) {
    if (!evento)
        throw Exception("Evento pós-conversão vazio: " + nome);
    ganchos_.push_back({std::move(nome), std::move(evento)});
}

void TnDepoisConverter::Notificar(Session& sender) const {
    for (const auto& g : ganchos_)
        g.evento(sender);
}

std::vector<std::string> TnDepoisConverter::Nomes() const {
    std::vector<std::string> nomes;
    nomes.reserve(ganchos_.size());
    for (const auto& g : ganchos_)
        nomes.push_back(g.nome);
    return nomes;
}

std::vector<std::string> ConverterBanco(Session& session, const std::vector<Migracao>& migracoes,
                                        const TnDepoisConverter& depois) {
    auto aplicadas = AplicarMigracoes(session.Conexao(), migracoes);
    depois.Notificar(session);
    return aplicadas;
}

} // namespace ks
