#pragma once
#include <memory>
#include <vector>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
class TLctoFisComplementar;
} // namespace ks

namespace kdox {

class TImpSpedFisC100;
class TImpSpedFisDetalheC100;

// Register C110 (complementary information of a C100 document, a code of 0450 and a text): the options keep the
// code and text for the children, and the entry gets one complement row under operation 1789, which the children
// C111, C112, C114 and C115 take back (the information then survives in their rows; C116 leaves it). A code 0450 does
// not know is warned and the row keeps neither code nor text. Owns the children's importers. Not thread-safe.
class TImpSpedFisC110 : public TImpSpedFis {
public:
    TImpSpedFisC110(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);
    ~TImpSpedFisC110() override;

    // Removes the complement row of the last C110 from `e` (nothing when it is gone or of another entry).
    void RemoverLctoFisComplementar(ks::TLctoFis& e);
    // The options' information code as the books keep it (a number); null when it is empty or not a number.
    static ks::Nullable<int64_t> CodigoInfCompl(const std::string& codigo);

private:
    void ProcessarC110(const ks::TRecord& r);

    TImpSpedFisC100& c100_;
    ks::TLctoFisComplementar* FLctoFisComplementar = nullptr;
    std::vector<std::unique_ptr<TImpSpedFisDetalheC100>> filhos_; // C111 to C116
};

} // namespace kdox
