#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

class TImpSpedFisC110;

// Register C112 (collection document of a document's complementary information): one row of the entry with the document
// and the information, in place of the C110 row. Not thread-safe.
class TImpSpedFisC112 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC112(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100, TImpSpedFisC110& c110);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

private:
    TImpSpedFisC110& c110_;
};

} // namespace kdox
