#pragma once
#include <map>
#include <memory>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/fiscal/TProximoCodigo.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisC100;
class TImpSpedFisDetalheItem;

// Register C170 (an item of a C100 document): one item row of the current entry, with its product resolved through
// the 0200 hook, folded into the entry's CFOP row and IPI totals, and, at levels 2 and 4, its PIS/COFINS row. A line
// whose operation code the establishment lacks drops the whole document; an item without unit is left out with a
// warning. Not thread-safe.
class TImpSpedFisC170 : public TImpSpedFis {
public:
    TImpSpedFisC170(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);
    ~TImpSpedFisC170() override;

    // The SPED import configuration's ICMS relief setting of the document (copied by C100).
    void SetICMSDesonerado(int v) { icmsDesonerado_ = v; }

private:
    void ProcessarC170(const ks::TRecord& r);
    void Linha(const ks::TRecord& r, ks::TLctoFis& e);
    int64_t CodigoOperacao(const ks::TRecord& r, const ks::TLctoFis& e);
    void Dobrar(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& i);
    void PisCofins(const ks::TRecord& r, ks::TLctoFis& e, const ks::TLctoFisProduto& i);
    // The fixed-asset good (CIAP) of an incoming item bought for the assets (CFOP 1551, 2551).
    void BemDoAtivo(ks::TLctoFis& e, const ks::TLctoFisProduto& i, const ks::TProduto& produto);

    TImpSpedFisC100& c100_;
    std::vector<std::unique_ptr<TImpSpedFisDetalheItem>> complementos_; // C171 to C179, C180 to C186
    std::map<int64_t, bool> cfops_; // the establishment's CFOPs and their APURAIPI flag
    int icmsDesonerado_ = 0;
    std::unique_ptr<ks::TProximoCodigo> codigosBem_;
};

} // namespace kdox
