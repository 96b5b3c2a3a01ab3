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
// the Federal District, their accountant, March 2024 assessed (ICMS for both, ISS for the second), participants,
// units, products, a purchase and a sale of the first, the February inventory (block H), a CIAP good with its March
// credit (block G) and the March stock (block K) of the first, and a service with ISS rendered by the second (block
// B, with its ICMS-DF and ISSQN options). Does nothing when company 1 already exists. All rows in one transaction
// (read-write transaction 1). Returns true when the data was written.
bool SemearDemo(ks::TnSQLConnection& conn);

// One run of the demo: the heading printed before its message tree, the panel values and the process's class.
struct TExecucaoDemo {
    std::string titulo;
    std::vector<std::pair<std::string, std::string>> parametros;
    std::string classe = kClasseDemo;
};

// The demo's runs, in order: establishment 1 with the inventory block, then establishment 2 with block B asked for
// ("pGerarBlocoB" 1); both for company 1 and March 2024 with the CIAP block, writing into `pastaSaida`. From 2023 on
// block B no longer reports the service documents, so the second file shows block B's apuração only. Then the
// company's EFD Contribuições of the same month for both establishments, on the same documents.
std::vector<TExecucaoDemo> ExecucoesDemo(const std::filesystem::path& pastaSaida);

} // namespace kdox
