#include "sped/efdcontribuicoes/RegistrarEFDContribuicoes.h"

#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarArqSPEDPisCofins.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoA.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoD.h"

namespace kdox {

void RegistrarEFDContribuicoes(ks::TClassRegistry& r) {
    RegistrarkDoxDPGerarArqSPEDPisCofins(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoC(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoA(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoD(r);
}

} // namespace kdox
