// Block C registers C860 to C890.
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"

namespace kdox {

// Not written yet: the block leaves the family out.
std::unique_ptr<TnFamiliaBlocoC> CriarFamiliaC860(TkDoxDPGerarSPEDPisCofinsBlocoC&) {
    return nullptr;
}

} // namespace kdox
