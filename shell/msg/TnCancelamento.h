#pragma once
#include <atomic>

#include "shell/core/Errors.h"

namespace ks {

// Raised inside a run once its cancellation was asked for; its text says why ("Execução cancelada ..."). The
// launcher turns it into a cancellation node of the tree (kMsgCancelamento). Code that cleans up on the way out
// (writers removing their temporary files, the Session its folder) does so as for any other exception.
class ECancelado : public Exception {
public:
    using Exception::Exception;
};

// The cancel request of a run. Anything may ask for it (Cancelar, from any thread, or a signal handler through the
// flag given to VincularSinal); the run notices it at its next progress step or buffer flush of a file writer, where
// Verificar raises ECancelado. Owned by the Session; the steps hold a pointer to it. Thread-safe.
class TnCancelamento {
public:
    // Asks for cancellation. Never throws.
    void Cancelar() noexcept { pedido_.store(true, std::memory_order_relaxed); }
    // A flag that a signal handler sets to the signal's number (the only thing a handler may safely do); once it is
    // non-zero the run is cancelled as by Cancelar, and the message names the signal. The flag must outlive this
    // object; nullptr unlinks it.
    void VincularSinal(const std::atomic<int>* sinal) noexcept { sinal_ = sinal; }
    // True once cancellation was asked for.
    bool Pedido() const noexcept {
        return pedido_.load(std::memory_order_relaxed) || (sinal_ && sinal_->load(std::memory_order_relaxed) != 0);
    }
    // Raises ECancelado when cancellation was asked for.
    void Verificar() const {
        if (Pedido())
            Cancelado();
    }

private:
    [[noreturn]] void Cancelado() const;

    std::atomic<bool> pedido_{false};
    const std::atomic<int>* sinal_ = nullptr;
};

} // namespace ks
