#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// The process the demo runs: the EFD ICMS/IPI generation.
inline constexpr const char* kClasseDemo = "TkDoxDPGerarSPEDFisv1";

// Writes the demo data into a migrated database: company 1 with establishment 1 in São Paulo, its accountant, the
// ICMS period of March 2024 assessed, a participant, a unit and a product. Does nothing when company 1 already
// exists. All rows in one transaction (read-write transaction 1). Returns true when the data was written.
bool SemearDemo(ks::TnSQLConnection& conn);

// The panel values of the demo run (company 1, establishment 1, March 2024), writing into `pastaSaida`.
std::vector<std::pair<std::string, std::string>> ParametrosDemo(const std::filesystem::path& pastaSaida);

} // namespace kdox
