// Block C registers C490 to C499.
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

// Not written yet: the block leaves the family out.
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC490(TkDoxDPGerarSPEDPisCofinsBlocoC&) {
    return nullptr;
}

} // namespace kdox
