#pragma once
#include <memory>

#include "shell/core/Currency.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisC100;
class TImpSpedFisC191;

// Register C190 (totals per CST, CFOP and rate of a C100 document): adds the totals to the entry's CFOP rows and,
// for a document without items, makes one item of the configured generic product per line. A CFOP the
// establishment lacks drops the whole document; a line that fails drops it too. Not thread-safe.
class TImpSpedFisC190 : public TImpSpedFis {
public:
    TImpSpedFisC190(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);
    ~TImpSpedFisC190() override;

    // a / b; 0 when b is 0.
    static ks::Currency Dividir(const ks::Currency& a, const ks::Currency& b);

private:
    void ProcessarC190(const ks::TRecord& r);
    void Linha(const ks::TRecord& r);
    int64_t CodigoCFOP(int64_t cfop) const;
    void ItemDaLinha(const ks::TRecord& r, ks::TLctoFis& e, int64_t cfop);
    void RatearDesconto(ks::TLctoFis& e);

    TImpSpedFisC100& c100_;
    std::unique_ptr<TImpSpedFisC191> c191_;
};

} // namespace kdox
