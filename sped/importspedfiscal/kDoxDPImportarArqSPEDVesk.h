#pragma once
#include <string>

#include "sped/importspedfiscal/kDoxDPImportarArqSPED.h"

namespace kdox {

// The EFD ICMS/IPI import as the folder-monitoring robot runs it on the server: the same validation and run, with a
// panel that fixes every option for an unattended import of a server folder (both movements, no errors permitted,
// earlier imports replaced, products and persons left as they are, every register group complete except block K).
// Not thread-safe.
class TkDoxDPImportarArqSPEDVesk : public TkDoxDPImportarArqSPED {
public:
    static constexpr const char* kNomeClasseVesk = "TkDoxDPImportarArqSPEDVesk";

    explicit TkDoxDPImportarArqSPEDVesk(ks::Session& session) : TkDoxDPImportarArqSPED(session) {}

    void DataModuleCreate() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

protected:
    // The name of the server the robot runs on, shown in the path captions: this machine's host name.
    virtual std::string NomeServidor() const;
};

// Registers TkDoxDPImportarArqSPEDVesk under its class name.
void RegistrarkDoxDPImportarArqSPEDVesk(ks::TClassRegistry& registro);

} // namespace kdox
