#pragma once

namespace ks {
class TClassRegistry;
}

namespace kdox {

// Registers the EFD Contribuições classes created by name (the process; block modules register as they come).
void RegistrarEFDContribuicoes(ks::TClassRegistry& r);

} // namespace kdox
