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

// Writes the demo data into a migrated database: company 1 with establishment 1 in São Paulo and establishment 2 in
// the Federal District (block B), their accountant, March 2024 assessed (ICMS for both, ISS for the second),
// participants, units, products, a purchase and a sale, the February inventory (block H), a CIAP good with its
// March credit (block G) and the March stock (block K). Does nothing when company 1 already exists. All rows in one
// transaction (read-write transaction 1). Returns true when the data was written.
bool SemearDemo(ks::TnSQLConnection& conn);

// The panel values of the demo run (company 1, establishment 1, March 2024, with the inventory and CIAP blocks),
// writing into `pastaSaida`.
std::vector<std::pair<std::string, std::string>> ParametrosDemo(const std::filesystem::path& pastaSaida);

} // namespace kdox
