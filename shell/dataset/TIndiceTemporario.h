#pragma once
#include <string>
#include <vector>

#include "shell/core/Text.h"
#include "shell/core/Variant.h"
#include "shell/dataset/TnClientDataSet.h"

namespace ks {

// An index set on a dataset for a scope: the constructor sets `indice` when it differs (without case) from the
// current one; the destructor puts the previous index back, also when an exception ends the scope. The dataset must
// outlive the guard. Scoped, not copyable, not thread-safe.
class TIndiceTemporario {
public:
    // Raises EnField (and changes nothing) when `indice` names an unknown field.
    TIndiceTemporario(TnClientDataSet& ds, const std::string& indice) : ds_(ds), anterior_(ds.IndexFieldNames()) {
        if (!SameText(anterior_, indice)) {
            ds_.SetIndexFieldNames(indice);
            mudou_ = true;
        }
    }
    // Never throws.
    ~TIndiceTemporario() { Restaurar(); }
    TIndiceTemporario(const TIndiceTemporario&) = delete;
    TIndiceTemporario& operator=(const TIndiceTemporario&) = delete;

    // Whether the constructor changed the index.
    bool Mudou() const { return mudou_; }
    // Puts the previous index back now; later calls and the destructor then do nothing. Never throws.
    void Restaurar() noexcept {
        if (!mudou_)
            return;
        mudou_ = false;
        try {
            ds_.SetIndexFieldNames(anterior_);
        } catch (...) {
        }
    }

private:
    TnClientDataSet& ds_;
    std::string anterior_;
    bool mudou_ = false;
};

// A range on the dataset's current index for a scope (inclusive bounds on an index prefix, as SetRange); the
// destructor cancels it, also when an exception ends the scope. The dataset must outlive the guard. Scoped, not
// copyable, not thread-safe.
class TRangeTemporario {
public:
    TRangeTemporario(TnClientDataSet& ds, const std::vector<Variant>& de, const std::vector<Variant>& ate) : ds_(ds) {
        ds_.SetRange(de, ate);
    }
    // The rows whose index prefix equals `chave`.
    TRangeTemporario(TnClientDataSet& ds, const std::vector<Variant>& chave) : TRangeTemporario(ds, chave, chave) {}
    // Never throws.
    ~TRangeTemporario() {
        try {
            ds_.CancelRange();
        } catch (...) {
        }
    }
    TRangeTemporario(const TRangeTemporario&) = delete;
    TRangeTemporario& operator=(const TRangeTemporario&) = delete;

private:
    TnClientDataSet& ds_;
};

} // namespace ks
