#include "sped/lumo/RegistrarConsultasLumo.h"

#include "shell/registry/TClassRegistry.h"
#include "sped/lumo/TkDoxDPConsultaCFeLUMO.h"
#include "sped/lumo/TkDoxDPConsultaCTeLUMO.h"

namespace kdox {

void RegistrarConsultasLumo(ks::TClassRegistry& registry) {
    ks::nRegisterClass<TkDoxDPConsultaCFeLUMO>(registry, TkDoxDPConsultaCFeLUMO::kNomeClasse);
    ks::nRegisterClass<TkDoxDPConsultaCTeLUMO>(registry, TkDoxDPConsultaCTeLUMO::kNomeClasse);
}

} // namespace kdox
