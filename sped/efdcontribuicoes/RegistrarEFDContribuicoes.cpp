#include "sped/efdcontribuicoes/RegistrarEFDContribuicoes.h"

#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarArqSPEDPisCofins.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoCMemoria.h"

namespace kdox {

void RegistrarEFDContribuicoes(ks::TClassRegistry& r) {
    RegistrarkDoxDPGerarArqSPEDPisCofins(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoC(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoCMemoria(r);
}

} // namespace kdox
