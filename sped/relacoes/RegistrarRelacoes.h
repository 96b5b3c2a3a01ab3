#pragma once

namespace ks {
class TClassRegistry;
}

namespace kdox {

// Registers the supplier relation processes, editors and consults, and the cloud portal consultations.
void RegistrarRelacoes(ks::TClassRegistry& registry);

} // namespace kdox
