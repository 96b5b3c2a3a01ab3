#pragma once
#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// Fetches several NF-e documents ("Baixar varias DANFe"), one per line of "pChaveAcesso", by driving the portal
// process TkDoxDPDANFE (created by name, reused for every key, released at the end) with the captcha settings and the
// folder of its own panel. Blank lines are skipped; a key whose document was not fetched gets an error node and the
// batch goes on; an exception of the portal process ends the batch. Not thread-safe.
class TkDoxDPDANFES : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPDANFES";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);
};

void RegistrarkDoxDPDANFES(ks::TClassRegistry& registro);

} // namespace kdox
