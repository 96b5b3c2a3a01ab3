#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

class TImpSpedFisC110;

// Register C114 (a fiscal-printer coupon referred to by a document's complementary information): one row of the
// entry with the coupon, its printer (registered when the establishment lacks it) and the information, in place of
// the C110 row. Not thread-safe.
class TImpSpedFisC114 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC114(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100, TImpSpedFisC110& c110);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

private:
    TImpSpedFisC110& c110_;
};

// Register C116 (a CF-e SAT coupon referred to by a document's complementary information): one row of the entry
// with the coupon, its equipment's code (registered when the establishment lacks it) and the information, beside
// the C110 row. Not thread-safe.
class TImpSpedFisC116 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC116(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

} // namespace kdox
