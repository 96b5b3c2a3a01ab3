#pragma once
#include <set>
#include <string>

#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

class TImpSpedFisC110;

// Register C111 (process referenced by a document's complementary information): one row of the entry with the process
// and the information, in place of the C110 row; a process the company lacks is created once per run. Not thread-safe.
class TImpSpedFisC111 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC111(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100, TImpSpedFisC110& c110);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

private:
    TImpSpedFisC110& c110_;
    std::set<std::string> processos_; // the company's processes, read once, and those created in this run
    bool processosLidos_ = false;
};

} // namespace kdox
