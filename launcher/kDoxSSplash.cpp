#include "launcher/kDoxSSplash.h"

#include "shell/core/Text.h"

namespace kdox {

std::vector<std::string> TkDoxSSplash::GetListaSplashItens() const {
    return ks::Split("kOrn;kLed;kPai;kTal;kSol;kDox;kVor;kPat;kCus", ';');
}

} // namespace kdox
