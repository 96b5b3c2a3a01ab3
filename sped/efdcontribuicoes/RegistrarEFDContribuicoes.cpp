#include "sped/efdcontribuicoes/RegistrarEFDContribuicoes.h"

#include "shell/controls/FuncoesExpressao.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarArqSPEDPisCofins.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoA.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoCMemoria.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoD.h"

namespace kdox {

void RegistrarEFDContribuicoes(ks::TClassRegistry& r) {
    RegistrarkDoxDPGerarArqSPEDPisCofins(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoC(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoCMemoria(r);
    // The functions the panel's rules call; the bookkeeping plug-in registers the same set, whichever loads first.
    ks::RegistrarFuncoesExpressaoEFD(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoA(r);
    RegistrarkDoxDPGerarSPEDPisCofinsBlocoD(r);
}

} // namespace kdox
