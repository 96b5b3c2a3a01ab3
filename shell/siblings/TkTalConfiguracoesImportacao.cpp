#include "shell/siblings/TkTalConfiguracoesImportacao.h"

#include "shell/registry/TClassRegistry.h"

namespace ks {

void RegistrarConfiguracoesImportacaoSeAusentes(TClassRegistry& registry) {
    for (const char* nome :
         {"TkTalDPCfgImpSintegraRegraReg60", "TkTalDMCFGImpNFE", "TkTalDPDuplicarCfgImpNfe",
          "TkTalDPCFGImpNFeRegraCFOP", "TkTalDPDuplicarCfgImpNFeRegraCFOP", "TkTalDPConfigRelacPisCofinsTabSPED",
          "TkTalDPDuplicarCfgRelacPisCofinsTabSPED", "TkTalDMCFGImpCTE", "TkTalDPDuplicarCfgImpCTE",
          "TkTalDMCFGImpSPEDFis", "TkTalDPDuplicarCFGImpSPEDFis", "TkTalDMCFGImpSefII"})
        if (!registry.Encontrar(nome))
            nRegisterClass<TkTalConfiguracaoImportacao>(registry, nome);
}

} // namespace ks
