#pragma once
#include <optional>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// Kinds of assessment (PERIODOAPURADOFIS.TIPOIMPOSTO) the EFD processes ask about.
inline constexpr int kApuracaoISS = 2;
inline constexpr int kApuracaoICMSEstadual = 13;

// Whether the apuração of kind `tipoImposto` of the establishment covers the period: a PERIODOAPURADOFIS row of the
// company, establishment and kind whose DATAINICIAL is on or before `inicio` and whose DATAFINAL is on or after `fim`
// (`inicio` when no end is given). A row without DATAFINAL covers its DATAINICIAL only. Times of day are ignored.
// Raises EDatabaseError when the table cannot be read.
bool ExisteApuracaoPeriodo(TnSQLConnection& conn, int codigoEmpresa, int codigoEstab, int tipoImposto, TDateTime inicio,
                           std::optional<TDateTime> fim = std::nullopt);

} // namespace ks
