// Block C registers C600 to C609.
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

// Not written yet: the block leaves the family out.
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC600(TkDoxDPGerarSPEDPisCofinsBlocoC&) {
    return nullptr;
}

} // namespace kdox
