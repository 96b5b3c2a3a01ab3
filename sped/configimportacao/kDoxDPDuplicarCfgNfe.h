#pragma once
#include <cstdint>
#include <string>

#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// Copies the NF-e or CT-e import configuration (CFGNFE, one type) of an origin establishment to the chosen
// destination establishments: creates the missing ones and, when asked, overwrites the existing ones. Each
// destination is written in a transaction of its own, so a failing one does not undo the others. The type and its
// name come from the variants; the base alone declares no panel and refuses to run.
class TkDoxDPDuplicarCfgNfe : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPDuplicarCfgNfe";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    // The configuration type (1 NF-e, 2 CT-e) and its name in messages; 0 and "" in the base.
    virtual int PegarTipoConfiguracao() const { return 0; }
    virtual std::string PegarNomeConfiguracao() const { return {}; }

private:
    int64_t FCodigoEmpresaOrig = 0;
    int64_t FCodigoEstabOrig = 0;
    std::string FCodigoEmpresaDest;
    std::string FCodigoEstabDest;
    bool FDuplicGrupo = false;
    bool FAlterarConfig = false;
};

class TkDoxDPDuplicarCfgNfeCTE : public TkDoxDPDuplicarCfgNfe {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPDuplicarCfgNfeCTE";
    using TkDoxDPDuplicarCfgNfe::TkDoxDPDuplicarCfgNfe;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    int PegarTipoConfiguracao() const override { return 2; }
    std::string PegarNomeConfiguracao() const override { return "CT-e"; }
};

class TkDoxDPDuplicarCfgNfeSPED : public TkDoxDPDuplicarCfgNfe {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPDuplicarCfgNfeSPED";
    using TkDoxDPDuplicarCfgNfe::TkDoxDPDuplicarCfgNfe;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    int PegarTipoConfiguracao() const override { return 1; }
    std::string PegarNomeConfiguracao() const override { return "NFe"; }
};

void RegistrarkDoxDPDuplicarCfgNfe(ks::TClassRegistry& registro);

} // namespace kdox
