#pragma once
#include <set>
#include <string>
#include <utility>

#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

namespace kdox {

// Register C180 (ST of an incoming item: who retained it and the converted unit values): at level 2 one complement
// row of the item; at levels 1 and 2 one GNRE row for each collection document (COD_DA, NUM_DA) the file names for the
// first time, under the item that names it first. A line whose own values are all empty writes nothing. Not
// thread-safe.
class TImpSpedFisC180 : public TImpSpedFisDetalheItem {
public:
    TImpSpedFisC180(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) override;

private:
    std::set<std::pair<std::string, std::string>> gnres_; // every (COD_DA, NUM_DA) met in the file
};

} // namespace kdox
