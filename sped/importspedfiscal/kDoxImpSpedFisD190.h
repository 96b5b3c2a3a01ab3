#pragma once
#include <cstdint>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
}

namespace kdox {

class TImpSpedFisD100;

// Register D190 (the analytic lines of a transport document by CST, CFOP and rate): each line gives the current
// entry an item of the configured D190 product and adds it to the entry's CFOP row, the first CFOP row absorbing
// the difference to the document's value, so that the CFOP rows add up to VL_DOC; items are kept only in full mode
// (ImportaRegD100 4). A CFOP without a registered nature drops the whole document; a cancelled document gets
// nothing. Not thread-safe.
class TImpSpedFisD190 : public TImpSpedFis {
public:
    TImpSpedFisD190(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisD100& d100);

private:
    void ProcessarD190(const ks::TRecord& r);
    void Linha(const ks::TRecord& r, ks::TLctoFis& e);

    TImpSpedFisD100& FImpSpedFisD100;
    int64_t codigoProduto_ = 0; // the configured D190 product; 0: none
};

} // namespace kdox
