#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecord;
} // namespace ks

namespace kdox {

class TImpSpedFisC850;

// Register C800 (a CF-e SAT coupon): one outgoing entry per coupon, of the configured default participant, whose
// series is the code of its SAT equipment (registered when the establishment lacks it); a cancelled coupon gets
// one zero-valued CFOP row 5102. A coupon outside the period or imported before is dropped with its C850 lines.
// Not thread-safe.
class TImpSpedFisC800 : public TImpSpedFis {
public:
    TImpSpedFisC800(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisC800() override;

private:
    void ProcessarC800(const ks::TRecord& r);
    void ImportarCupom(const ks::TRecord& r);
    // The equipment code of a serial number, registering the equipment when the establishment has none.
    int64_t RetornarCodigoSAT(const std::string& numeroSerie);

    std::unique_ptr<TImpSpedFisC850> c850_;
};

// Register C850 (an analytic line of the last accepted CF-e): adds to the coupon's CFOP row and makes one item of
// the configured generic product. Lines after a rejected or ignored coupon import nothing.
class TImpSpedFisC850 : public TImpSpedFis {
public:
    TImpSpedFisC850(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

    // Gives the coupon its single CFOP row of a cancelled coupon (CFOP 5102, rate 0, every value 0).
    void CarregaNotaCancelada(ks::TLctoFis& e);

private:
    void ProcessarC850(const ks::TRecord& r);
};

} // namespace kdox
