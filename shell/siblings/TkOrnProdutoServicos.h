#pragma once
#include <cstdint>
#include <set>

namespace ks {

class TnSQLConnection;

// Stand-ins for the product package's services that the service relations rely on. Each reads the database as it
// is called; nothing is cached. Raise EDatabaseError on a failing query.

// Whether the establishment itemises the notes of its services (CFGESTABFIS.DETALHARNF '1'); false when the
// establishment has no fiscal configuration.
bool DeveDetalharNF(TnSQLConnection& conn, int64_t empresa, int64_t estab);
// The establishment's CFOPs that compute withheld taxes: APURAISS set and at least one of the withholding flags
// (IRRF, IRPJ, INSS, ISSQN, PIS/COFINS/CSLL) set.
std::set<int64_t> GetCfopsRetencao(TnSQLConnection& conn, int64_t empresa, int64_t estab);
// How many income natures of that code may be used on incoming entries (groups 15, 17, 18 and 20, and nature
// 13002): 0 when none.
int VerificarCodigoNaturezaRendimentoEntrada(TnSQLConnection& conn, int64_t natureza);
// The same for outgoing entries (group 20 without nature 20010).
int VerificarCodigoNaturezaRendimentoSaida(TnSQLConnection& conn, int64_t natureza);

} // namespace ks
