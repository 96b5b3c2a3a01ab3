#include "sped/efdcontribuicoes/RegistrarEFDContribuicoes.h"

#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarArqSPEDPisCofins.h"

namespace kdox {

void RegistrarEFDContribuicoes(ks::TClassRegistry& r) {
    RegistrarkDoxDPGerarArqSPEDPisCofins(r);
}

} // namespace kdox
