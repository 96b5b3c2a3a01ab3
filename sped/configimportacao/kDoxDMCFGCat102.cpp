#include "sped/configimportacao/kDoxDMCFGCat102.h"

#include "shell/registry/TClassRegistry.h"

namespace kdox {

std::vector<TColunaCfgEstab> TkDoxDMCFGCat102::Colunas() const {
    return {
        {"DETALHARPRODUTO", true, "Detalhar Produto", "Sim=1;Não=0", ""},
        {"CODIGOGRUPOPRODUTO", false, "Conta\\Grupo Produto", "", ""},
        {"IMPORTARVALORES", false, "Importação", "Isentas=1;Outras=2", ""},
    };
}

void TkDoxDMCFGCat102::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kDox}, "00 Áreas de Trabalho\\00 Importações\\00 Configurações",
                         "ECF CAT/102", kNomeClasse, 70);
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "00 Áreas de Trabalho\\00 Importações\\10 Configurações",
                         "ECF CAT/102", kNomeClasse, 70);
}

void RegistrarkDoxDMCFGCat102(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDMCFGCat102>(registro, TkDoxDMCFGCat102::kNomeClasse);
}

} // namespace kdox
