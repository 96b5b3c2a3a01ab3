#pragma once
#include <memory>

#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace ks {
class ControleISSQN;
class ControleOpcaoEFD;
class UtilCfgEmpresaFis;
} // namespace ks

namespace kdox {

// Register C130 (ISSQN, IRRF and social security withheld on an outgoing document): the entry's withholding row,
// with a payment row, dated the entry's date, for each withheld tax the company does not pay apart from the document
// (ISS 23, IRRF 20; codes 24 to 26 and 21 carry the PIS, COFINS, CSLL and IRPJ, which C130 never fills). Incoming
// documents write nothing. Not thread-safe.
class TImpSpedFisC130 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC130(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);
    ~TImpSpedFisC130() override;

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

private:
    // Whether the person is registered as a public body (false when not found or not one).
    bool PessoaEncontradaNaoOrgaoPublico(const ks::TLctoFis& e);
    std::unique_ptr<ks::ControleISSQN> issqn_;
    std::unique_ptr<ks::UtilCfgEmpresaFis> cfgEmpresa_;
    std::unique_ptr<ks::ControleOpcaoEFD> opcaoEFD_;
};

} // namespace kdox
