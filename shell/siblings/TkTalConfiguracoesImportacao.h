#pragma once
#include "shell/process/TnDMPowerParam.h"

namespace ks {

class TClassRegistry;

// The fiscal module's import-configuration editors and duplications, as far as the import-configuration hub needs
// them: a module created by name that can be placed on one of the hub's pages. Their contents are the fiscal
// module's; without it installed these stand-ins keep the hub's pages in place and edit nothing. Created by name
// (CriarDM) and owned by the Session's module manager; not thread-safe.
class TkTalConfiguracaoImportacao : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
};

// Registers the stand-in under every name the hub asks for that the registry does not hold yet (the real module,
// when installed, registers its own classes first).
void RegistrarConfiguracoesImportacaoSeAusentes(TClassRegistry& registry);

} // namespace ks
