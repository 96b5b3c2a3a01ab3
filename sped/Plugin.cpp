// Entry point of the kDoxSped plug-in: the launcher opens the library and calls kdox_plugin_register once, with the
// process's class registry.
#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/RegistrarEFDContribuicoes.h"
#include "sped/importspedfiscal/kDoxDPImportarArqSPED.h"
#include "sped/importspedfiscal/kDoxDPImportarArqSPEDVesk.h"
#include "sped/lumo/RegistrarConsultasLumo.h"
#include "sped/relacoes/RegistrarRelacoes.h"

extern "C" __attribute__((visibility("default"))) void kdox_plugin_register(ks::TClassRegistry& registry) {
    // EFD ICMS/IPI import.
    kdox::RegistrarkDoxDPImportarArqSPED(registry);
    kdox::RegistrarkDoxDPImportarArqSPEDVesk(registry);
    // EFD Contribuições.
    kdox::RegistrarEFDContribuicoes(registry);
    // Supplier relations and the cloud document portal consultations.
    kdox::RegistrarRelacoes(registry);
    kdox::RegistrarConsultasLumo(registry);
}
