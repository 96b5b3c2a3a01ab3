// Block C registers C395 and C396.
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

// Not written yet: the block leaves the family out.
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC395(TkDoxDPGerarSPEDPisCofinsBlocoC&) {
    return nullptr;
}

} // namespace kdox
