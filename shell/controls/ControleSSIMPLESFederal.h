#pragma once
#include <cstdint>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// The company's Simples Nacional option (OPCAOSSIMPLESFEDERAL, one row per date from which it is in force). Holds a
// reference to the connection, which must outlive it; remembers the last answer. Not thread-safe.
class ControleSSIMPLESFederal {
public:
    explicit ControleSSIMPLESFederal(TnSQLConnection& conn) : conn_(conn) {}

    // Whether the company opts for the Simples Nacional in the period [inicio, fim] (both inclusive): the row in
    // force on `fim` (latest DATAOPCAO on or before it) has OPTANTE = 1. False when the company has no row then.
    bool ProcurarDataOpcao(int64_t empresa, TDateTime inicio, TDateTime fim);

private:
    TnSQLConnection& conn_;
    int64_t empresa_ = -1;
    TDateTime fim_;
    bool optante_ = false;
};

} // namespace ks
