#include "sped/relacoes/RegistrarRelacoes.h"

#include "sped/relacoes/TkDoxDMRelacProdutoFornec.h"
#include "sped/relacoes/TkDoxDPRelacProdutoFornec.h"

namespace kdox {

void RegistrarRelacoes(ks::TClassRegistry& registry) {
    RegistrarEditoresRelacoes(registry);
    RegistrarkDoxDPRelacProdutoFornec(registry);
}

} // namespace kdox
