#pragma once
#include <optional>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// The ISSQN options of an establishment (table OPCAOISSQN, one row per date from which it is in force). Positioned
// on company and establishment; each question names its date and reads the row with the latest DATAOPCAO not after
// it (the last answer is kept while the position and the date stay the same). Owned by the module that asks; holds
// a reference to the connection, which must outlive it. Not thread-safe.
class ControleISSQN {
public:
    explicit ControleISSQN(TnSQLConnection& conn) : conn_(conn) {}

    void SetCodigoEmpresa(int codigo);
    void SetCodigoEstab(int codigo);

    // The tax code of the ISS of professional societies in force on `data`; 0 when there is none (no row in force,
    // or the column is null).
    int GetCodigoImpostoUniProf(TDateTime data);
    // Whether the ISS of the establishment is controlled by receipt on `data` (CONTROLARECEBIMENTO = 1 in the row in
    // force); false without a row in force.
    bool ControlaRecebimento(TDateTime data);

private:
    // Reads the row in force on `data` unless it is the one last read.
    void Ler(TDateTime data);
    TnSQLConnection& conn_;
    int empresa_ = 0;
    int estab_ = 0;
    std::optional<TDateTime> dataLida_;
    int codigoUniProf_ = 0;
    bool controlaRecebimento_ = false;
};

} // namespace ks
