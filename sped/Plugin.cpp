// Entry point of the kDoxSped plug-in: the launcher opens the library and calls kdox_plugin_register once, with the
// process's class registry.
#include "shell/registry/TClassRegistry.h"
#include "shell/siblings/TkTalConfiguracoesImportacao.h"
#include "sped/configimportacao/kDoxDMCFGCat102.h"
#include "sped/configimportacao/kDoxDMCfgCAT52.h"
#include "sped/configimportacao/kDoxDMCfgNFe.h"
#include "sped/configimportacao/kDoxDMTabelaImportacao.h"
#include "sped/configimportacao/kDoxDPConfiguracaoImportacao.h"
#include "sped/configimportacao/kDoxDPDANFE.h"
#include "sped/configimportacao/kDoxDPDANFES.h"
#include "sped/configimportacao/kDoxDPDuplicarCfgNfe.h"
#include "sped/configimportacao/kDoxDPDuplicarRelacProdutoFornec.h"
#include "sped/efdcontribuicoes/RegistrarEFDContribuicoes.h"
#include "sped/importspedfiscal/kDoxDPImportarArqSPED.h"
#include "sped/importspedfiscal/kDoxDPImportarArqSPEDVesk.h"
#include "sped/lumo/RegistrarConsultasLumo.h"
#include "sped/relacoes/RegistrarRelacoes.h"

extern "C" __attribute__((visibility("default"))) void kdox_plugin_register(ks::TClassRegistry& registry) {
    // EFD ICMS/IPI import.
    kdox::RegistrarkDoxDPImportarArqSPED(registry);
    kdox::RegistrarkDoxDPImportarArqSPEDVesk(registry);
    // EFD Contribuições.
    kdox::RegistrarEFDContribuicoes(registry);
    // Import configurations: PIS/COFINS tables, the NF-e, CT-e, CAT 52 and CAT 102 editors, the hub, the duplications.
    kdox::RegistrarkDoxDMCfgNFe(registry);
    kdox::RegistrarkDoxDMCfgCAT52(registry);
    kdox::RegistrarkDoxDMCFGCat102(registry);
    kdox::RegistrarkDoxDMTabelaImportacao(registry);
    kdox::RegistrarkDoxDPConfiguracaoImportacao(registry);
    kdox::RegistrarkDoxDPDuplicarCfgNfe(registry);
    kdox::RegistrarkDoxDPDuplicarRelacProdutoFornec(registry);
    // The DANFE batch download and, unless the portal processes are installed, the least portal process it drives.
    kdox::RegistrarkDoxDPDANFES(registry);
    kdox::RegistrarkDoxDPDANFESeAusente(registry);
    // The fiscal module's editors that the hub places on its pages, when that module has not registered them.
    ks::RegistrarConfiguracoesImportacaoSeAusentes(registry);
    // Supplier relations and the cloud document portal consultations.
    kdox::RegistrarRelacoes(registry);
    kdox::RegistrarConsultasLumo(registry);
}
