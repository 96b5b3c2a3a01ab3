#include "sped/relacoes/RegistrarRelacoes.h"

#include "sped/relacoes/TkDoxDMRelacProdutoFornec.h"

namespace kdox {

void RegistrarRelacoes(ks::TClassRegistry& registry) {
    RegistrarEditoresRelacoes(registry);
}

} // namespace kdox
