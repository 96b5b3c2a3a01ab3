#pragma once
#include <utility>

namespace ks {

// Runs a callable when the scope ends, by any path (return, exception), unless Cancelar() was called: for clean-ups
// that have no guard of their own (master links, temporary folders). The callable must not throw; if it does, the
// exception is swallowed. Scoped, not copyable, not thread-safe.
//
//   TAoSair desligar([&] { filho.ClearMasterLink(); });
template <class F> class TAoSair {
public:
    explicit TAoSair(F f) : f_(std::move(f)) {}
    ~TAoSair() {
        if (!ativo_)
            return;
        try {
            f_();
        } catch (...) {
        }
    }
    TAoSair(const TAoSair&) = delete;
    TAoSair& operator=(const TAoSair&) = delete;

    // The callable will not run.
    void Cancelar() { ativo_ = false; }

private:
    F f_;
    bool ativo_ = true;
};

} // namespace ks
