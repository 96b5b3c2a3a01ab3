#include "shell/msg/TnCancelamento.h"

#include <csignal>
#include <string>

namespace ks {

namespace {

std::string NomeSinal(int sinal) {
    switch (sinal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return std::to_string(sinal);
    }
}

} // namespace

void TnCancelamento::Cancelado() const {
    const int sinal = sinal_ ? sinal_->load(std::memory_order_relaxed) : 0;
    if (sinal != 0)
        throw ECancelado("Execução cancelada: o processo recebeu o sinal " + NomeSinal(sinal));
    throw ECancelado("Execução cancelada a pedido do usuário");
}

} // namespace ks
