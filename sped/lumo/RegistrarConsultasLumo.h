#pragma once

namespace ks {
class TClassRegistry;
}

namespace kdox {

// Registers the CF-e and CT-e cloud portal consultations.
void RegistrarConsultasLumo(ks::TClassRegistry& registry);

} // namespace kdox
