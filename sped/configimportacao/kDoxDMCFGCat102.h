#pragma once
#include "sped/configimportacao/kDoxDMCfgCAT52.h"

namespace kdox {

// How the CAT 102 fiscal-printer files become fiscal entries (CFGCAT102). The import reads the table at each run, so
// a saved row is seen by the next import.
class TkDoxDMCFGCat102 : public TkDoxDMCfgEstab {
public:
    static constexpr const char* kNomeClasse = "TkDoxDMCFGCat102";
    using TkDoxDMCfgEstab::TkDoxDMCfgEstab;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    const char* Tabela() const override { return "CFGCAT102"; }
    std::vector<TColunaCfgEstab> Colunas() const override;
};

void RegistrarkDoxDMCFGCat102(ks::TClassRegistry& registro);

} // namespace kdox
