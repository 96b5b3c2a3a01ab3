#pragma once
#include <cstdint>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// Due date of a tax (IMPOSTO, by code and variation) for a period ending on `dataReferencia`: the day DIAVENCIMENTO
// (cut to the month's last day) of the month MESESVENCIMENTO months after the month of `dataReferencia`; a Saturday,
// Sunday or holiday of the holiday table `codigoTabFeriado` (FERIADO) moves to the next working day, or to the
// previous one when ANTECIPAVENCIMENTO is 1. An empty date when the tax is unknown or has no due day. Raises
// EDatabaseError when the tables cannot be read.
TDateTime CalcularDataVencimento(TnSQLConnection& conn, int32_t codigoTabFeriado, int32_t codigoImposto,
                                 int32_t variacaoImposto, TDateTime dataReferencia);

// The first working day from `data` (a Saturday, Sunday or holiday of the table moves it one day at a time, forward
// or, with `antecipar`, backward).
TDateTime PegarDiaUtil(TnSQLConnection& conn, int32_t codigoTabFeriado, TDateTime data, bool antecipar);

} // namespace ks
