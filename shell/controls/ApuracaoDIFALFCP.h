#pragma once
#include <string>

#include "shell/core/DateTime.h"

namespace ks {

class TnSQLConnection;

// The options of the ICMS apuração that the DIFAL/FCP registers of the EFD ICMS/IPI file ask about. Free functions
// over the connection; their rules are data (tables CFGAPURACAODIFALFCP, SUFIXOOPCAOICMS, IMPOSTO, FERIADO), so an
// office changes them without a new build. Each reads the database on every call; not thread-safe (the
// connection is not).

// Whether the period starting on `inicio` takes its DIFAL/FCP amounts from the new tables (TOTALDIFALFCP,
// OUTRAOPERACAODIFALFCP, INFADICDIFALFCP) rather than from the earlier ones (TOTALSUBTRIBUT,
// OUTRAOPERACAOSUBTRIBUT): the CFGAPURACAODIFALFCP row with the newest DATAINICIAL not after `inicio` decides
// (NOVAAPURACAO 1). False when no row is that old. Raises EDatabaseError when the table cannot be read.
bool EhPeriodoNovaApuracaoDIFALFCP(TnSQLConnection& conn, TDateTime inicio);

// The suffix of the ICMS option table of the establishment's state: the table is OPCAOICMS + suffix and its dated
// columns DATAICMS + suffix and APURAICMS + suffix. SUFIXOOPCAOICMS names it per state; a state without a row uses
// "OUTROS". The suffix is spliced into SQL as part of a table name, so a configured suffix that is not made only of
// the letters A-Z raises Exception. Company, establishment and date are accepted for the callers' sake; no rule
// depends on them yet.
std::string PegarSufixoTabelaOpcaoICMS(TnSQLConnection& conn, const std::string& uf, int codigoEmpresa, int codigoEstab,
                                       TDateTime data);

// Whether the establishment keeps the state's own ICMS apuração on `data`: the row of its ICMS option table
// (OPCAOICMS + the state's suffix, see PegarSufixoTabelaOpcaoICMS) with the newest DATAICMS + suffix not after `data`
// has APURAICMS + suffix '1'. False when no row is that old. Raises as PegarSufixoTabelaOpcaoICMS, and EDatabaseError
// when the table cannot be read.
bool EhOptanteICMSProprio(TnSQLConnection& conn, const std::string& uf, int codigoEmpresa, int codigoEstab,
                          TDateTime data);

// The due date of tax `codigoImposto`/`variacaoImposto` for the period whose reference date is `referencia`: day
// IMPOSTO.DIAVENCIMENTO of the month MESESVENCIMENTO months after the reference month (`mesesPadrao` when the tax
// gives none), clipped to that month's last day; a Saturday, Sunday or a holiday of table `codigoTabFeriado`
// (FERIADO) moves it to the next working day, or to the previous one when `antecipar`. The empty date when the tax
// is unknown or has no due day. Raises EDatabaseError when the tables cannot be read.
TDateTime CalcularDataVencimento(TnSQLConnection& conn, int codigoTabFeriado, int codigoImposto, int variacaoImposto,
                                 TDateTime referencia, bool antecipar, int mesesPadrao);

} // namespace ks
