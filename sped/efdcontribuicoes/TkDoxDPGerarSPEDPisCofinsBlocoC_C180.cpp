// Block C consolidations by item: C180 to C188 of the exits and C190 to C199 of the entries.
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC180(TkDoxDPGerarSPEDPisCofinsBlocoC&) {
    return nullptr;
}

} // namespace kdox
