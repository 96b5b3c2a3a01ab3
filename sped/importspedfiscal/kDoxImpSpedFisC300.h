#pragma once
#include <cstdint>
#include <memory>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

// Register C300 (the daily summary of the consumer notes of one series, model 02) with its children C310 (a
// cancelled note), C320 (an analytic line) and C321 (an item): one outgoing entry per summary, numbered with the
// run's first and last note, whose CFOP rows sum the items (kept as items at level 4, "Completo"); one cancelled
// entry per C310. Not thread-safe.
class TImpSpedFisC300 : public TImpSpedFis {
public:
    TImpSpedFisC300(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisC300() override;

private:
    void ProcessarC300(const ks::TRecord& r);
    void Resumo(const ks::TRecord& r);
    void ProcessarC310(const ks::TRecord& r);
    void ProcessarC320(const ks::TRecord& r);
    void ProcessarC321(const ks::TRecord& r);
    void Item(const ks::TRecord& r, ks::TLctoFis& e);

    int64_t seqDetItem_ = 0;
    // The current C320 line's CFOP and CST (-1 before the first of a summary).
    int64_t cfopC320_ = -1;
    std::string cstC320_;
};

} // namespace kdox
