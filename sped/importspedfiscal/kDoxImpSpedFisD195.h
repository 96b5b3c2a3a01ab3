#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sped/importspedfiscal/kDoxAjusteCodigoOperacaoFiscal.h"
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisD197;

// Register D195 (an observation of a transport document), with D197 (the ICMS adjustments it stems from) under it:
// a complementary row of the current entry under operation 1788 with the observation's code and text, which the
// adjustments that follow read from the options (CodigoObsD197, ComplementoD197). Owns D197. Not thread-safe.
class TImpSpedFisD195 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD195(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);
    ~TImpSpedFisD195() override;

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

    std::unique_ptr<TImpSpedFisD197> FImpSpedFisD197;
};

// Register D197: an adjustment of the current observation. An ST code of SC or RS that fits the document's movement
// becomes a tax-substitution row; another code with an operation (by the state's table or the fixed one) fills the
// observation's row on its first adjustment and adds a row on each further one; a code without an operation is an
// inconsistency ("SP" without the D197 option: skipped silently). Not thread-safe.
class TImpSpedFisD197 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD197(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

    // The operation of adjustment code `codAj` for a company of state `uf` (0 when none).
    int64_t OperacaoDoAjuste(const std::string& codAj, const std::string& uf);
    // The fixed table of the states without their own (the digits after the state as a number); 0 when missing.
    static int64_t OperacaoTabelaFixa(int64_t c, bool automatizado);

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

    TAjusteCodigoOperacaoFiscal FAjusteCodigoOperacaoFiscal;
    bool FEhAutomatizado = false;
    std::map<std::string, TInfoAjuste> FDicInfoAjusteSTD197;
};

} // namespace kdox
