#pragma once
#include <memory>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisC100;
class TImpSpedFisC197;

// Register C195 (a fiscal observation of a C100 document): one complement row of the current entry under operation
// 1788 with the observation's code and text, handed to the C197 importer of its adjustments. Nothing without a
// current entry. Not thread-safe.
class TImpSpedFisC195 : public TImpSpedFis {
public:
    TImpSpedFisC195(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);
    ~TImpSpedFisC195() override;

private:
    void ProcessarC195(const ks::TRecord& r);

    TImpSpedFisC100& c100_;
    std::unique_ptr<TImpSpedFisC197> FImpSpedFisC197;
};

} // namespace kdox
