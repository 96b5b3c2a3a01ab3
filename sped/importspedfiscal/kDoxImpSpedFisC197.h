#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "sped/importspedfiscal/kDoxAjusteCodigoOperacaoFiscal.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
class TLctoFisComplementar;
} // namespace ks

namespace kdox {

class TImpSpedFisC100;

// Register C197 (ICMS adjustments of a C100 document, under a C195 observation): a tax-substitution adjustment of the
// fixed table becomes a tax-substitution row of the entry; any other becomes a complement row booked under the
// operation the establishment's state maps its code to. A code without operation is reported once per file and
// ignored (silently for SP unless "Importar Registro C197" is set). The observation row of the enclosing C195 gives
// way to its adjustments, which carry its code and text. Not thread-safe.
class TImpSpedFisC197 : public TImpSpedFis {
public:
    TImpSpedFisC197(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

    // The observation of the enclosing C195 and the row it made (nullptr when none or already taken back).
    std::string COD_OBS, TXT_COMPL;
    ks::TLctoFisComplementar* ComplementarC195 = nullptr;

    // The operation the establishment's state (SiglaEstadoEmpOri) maps the digits of an adjustment code to; 0 when
    // none, also for a state without mapping.
    int64_t OperacaoDoAjuste(const std::string& digitos);
    // The tax-substitution adjustment of that code (as written in the file) for the movement (0 incoming, 1
    // outgoing); nullptr when the code is none, or not one for that movement.
    const TInfoAjuste* AjusteST(const std::string& codAj, int movimento) const;

private:
    void ProcessarC197(const ks::TRecord& r);
    void Linha(const ks::TRecord& r);
    bool EhAutomatizado();

    TImpSpedFisC100& c100_;
    ks::TDateTime FDataInicial;
    TAjusteCodigoOperacaoFiscal FAjusteCodigoOperacaoFiscal;
    std::map<std::string, TInfoAjuste> FDicInfoAjusteSTC197;
    std::map<std::string, std::function<int64_t(const std::string&)>> FDicRetornarOpeFisCodAjuste;
    std::optional<bool> FEhAutomatizado;
    std::set<std::string> FCdsAjustesInvalidos; // the codes already reported
};

} // namespace kdox
