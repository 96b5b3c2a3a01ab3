// Entry point of the kDoxEscritura plug-in: the launcher opens the library and calls kdox_plugin_register once,
// with the process's class registry.
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b9.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bB.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bG.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bK.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisv1.h"
#include "shell/controls/FuncoesExpressao.h"
#include "shell/registry/TClassRegistry.h"
#include "shell/siblings/TkTalDPGerarLctoBemCretidoTotal.h"
#include "shell/siblings/TkTalDeclaracoesICMS.h"

extern "C" __attribute__((visibility("default"))) void kdox_plugin_register(ks::TClassRegistry& registry) {
    // EFD ICMS/IPI: the process and its block modules.
    kdox::RegistrarkDoxDPGerarSPEDFisv1(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1b0(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bB(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bC(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bD(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bE(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bG(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bH(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1bK(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1b1(registry);
    kdox::RegistrarkDoxDPGerarSPEDFisV1b9(registry);

    // Stand-ins for the fiscal module's classes that block G creates by name. The real module registers its own
    // class when it is installed, so ours only fills the gap.
    if (!registry.Encontrar("TkTalDPGerarLctoBemCretidoTotal"))
        ks::RegistrarTkTalDPGerarLctoBemCretidoTotal(registry);
    // The state declarations block E's ST obligations are read from (RS, SC, PA).
    ks::RegistrarDeclaracoesICMSSeAusentes(registry);

    // The functions that the EFD panels' formulas call by name, in this plug-in's panels and in others'.
    ks::RegistrarFuncoesExpressaoEFD(registry);
}
