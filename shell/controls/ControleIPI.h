#pragma once
#include <cstdint>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// Whether the establishment apurates IPI on `data`: its IPI option in force then (the latest OPCAOIPI row dated on or
// before it) says so. False without an option. Raises EDatabaseError.
bool GetApuraIPI(TnSQLConnection& conn, int64_t empresa, int64_t estab, TDateTime data);

} // namespace ks
