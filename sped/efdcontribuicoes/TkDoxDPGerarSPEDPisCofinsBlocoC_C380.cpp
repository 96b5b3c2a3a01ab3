// Block C registers C380 to C385.
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

// Not written yet: the block leaves the family out.
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC380(TkDoxDPGerarSPEDPisCofinsBlocoC&) {
    return nullptr;
}

} // namespace kdox
