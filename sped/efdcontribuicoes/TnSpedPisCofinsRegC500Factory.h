#pragma once
#include <memory>

#include "shell/registros/TGeneratorFile.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"

namespace kdox {

// The layout of register C500 of one version of the EFD Contribuições file. Versions up to 005 share one field list;
// 006 (periods from 2020 on) adds the electronic document's access key CHV_DOCe as the last field. Stateless.
class TnSpedPisCofinsRegC500Factory {
public:
    virtual ~TnSpedPisCofinsRegC500Factory() = default;
    // Creates the record "C500" with its fields in the child list of `pai`; returns it (owned by `pai`).
    ks::TRecord& CriarRecord(ks::TRecord& pai) const;

protected:
    virtual bool ComChaveDocumento() const { return false; }
};

class TnSpedPisCofinsRegC500v001 : public TnSpedPisCofinsRegC500Factory {};
class TnSpedPisCofinsRegC500v002 : public TnSpedPisCofinsRegC500Factory {};
class TnSpedPisCofinsRegC500v003 : public TnSpedPisCofinsRegC500Factory {};
class TnSpedPisCofinsRegC500v004 : public TnSpedPisCofinsRegC500Factory {};
class TnSpedPisCofinsRegC500v005 : public TnSpedPisCofinsRegC500Factory {};
class TnSpedPisCofinsRegC500v006 : public TnSpedPisCofinsRegC500Factory {
protected:
    bool ComChaveDocumento() const override { return true; }
};

// The layout of the file's version.
std::unique_ptr<TnSpedPisCofinsRegC500Factory> GetFactoryC500(TnVersao versao);

} // namespace kdox
