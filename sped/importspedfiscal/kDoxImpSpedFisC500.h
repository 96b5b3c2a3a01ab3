#pragma once
#include <cstdint>
#include <memory>

#include "shell/core/Currency.h"
#include "sped/importspedfiscal/kDoxImpSpedFisUtil.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecord;
class TRecords;
} // namespace ks

namespace kdox {

class TImpSpedFisC590;
class TImpSpedFisC591;

// Register C500 (an electricity, water or gas bill, or an NF3e): one entry per bill, incoming for IND_OPER 0,
// outgoing otherwise (only NF3e, model 66, of the outgoing ones); its detail and the bill it replaces are queued in
// the options' resolver. A bill outside the period, imported before or of a movement not chosen is dropped with its
// lines. Not thread-safe.
class TImpSpedFisC500 : public TImpSpedFis {
public:
    TImpSpedFisC500(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisC500() override;

    // Whether a bill is an NF3e: model "66" entered or issued after 31/12/2019.
    static bool EhNF3e(const std::string& modelo, ks::TDateTime dataES);

private:
    void ProcessarC500(const ks::TRecord& r);
    void Bill(const ks::TRecord& r);

    std::unique_ptr<TImpSpedFisC590> c590_;
    TCacheMunicEstado municipios_;
};

// Register C590 (an analytic line of a bill): one item of the configured product, folded into its CFOP row, with an
// observation row for its COD_OBS and a PIS/COFINS row when PIS/COFINS are imported.
class TImpSpedFisC590 : public TImpSpedFis {
public:
    TImpSpedFisC590(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros);
    ~TImpSpedFisC590() override;

private:
    void ProcessarC590(const ks::TRecord& r);
    void Linha(const ks::TRecord& r, ks::TLctoFis& e);

    std::unique_ptr<TImpSpedFisC591> c591_;
};

// Register C591 (the poverty-fund amounts of an analytic line): the FCP row of its line, from periods of 2020 on.
class TImpSpedFisC591 : public TImpSpedFis {
public:
    TImpSpedFisC591(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros);

    // The analytic line the next C591 belongs to (written by the C590 importer).
    int64_t CST = 0, CFOP = 0, SEQ = 1;
    ks::Currency ALIQ;

private:
    void ProcessarC591(const ks::TRecord& r);
};

} // namespace kdox
