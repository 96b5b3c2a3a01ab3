// Entry point of the kDoxEscritura plug-in: the launcher opens the library and calls kdox_plugin_register once,
// with the process's class registry.
#include "shell/registry/TClassRegistry.h"

extern "C" __attribute__((visibility("default"))) void kdox_plugin_register(ks::TClassRegistry& registry) {
    // Each process of this plug-in registers here by class name, for instance
    //   ks::nRegisterClass<TkDoxDPGerarSPEDFisv1>(registry, "TkDoxDPGerarSPEDFisv1");
    // No process is registered yet.
    (void)registry;
}
