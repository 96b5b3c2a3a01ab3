#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

class TImpSpedFisC110;

// Register C113 (a fiscal document referred to by a document's complementary information): queues the reference in
// the options' resolver, which links it to the referred entry once the file is written; the C110 row is taken back
// (the information survives in the link). Without a C110 in the document the line is refused with an error. Not
// thread-safe.
class TImpSpedFisC113 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC113(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100, TImpSpedFisC110& c110);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

private:
    TImpSpedFisC110& c110_;
};

} // namespace kdox
