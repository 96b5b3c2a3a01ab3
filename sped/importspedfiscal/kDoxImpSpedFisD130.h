#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

namespace ks {
class TRecords;
class TLctoFisSaiSPEDD130;
} // namespace ks

namespace kdox {

// The complement row (LCTOFISSAISPEDD130) of an outgoing transport document that D120 and D130 fill. The table keeps
// one per document, so a second line of the same document completes the first row instead of adding one that the
// table's key would refuse.
ks::TLctoFisSaiSPEDD130& ComplementoD130(TConfigImpSpedFis& config, ks::TLctoFis& e);

// Register D120 (municipalities and vehicle of a transport invoice, model 7 only): the complement row of an outgoing
// document with redispatch indicator "9". Not thread-safe.
class TImpSpedFisD120 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD120(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

// Register D130 (consignee, redispatcher, vehicle and freight values of a bill of lading): the complement row of an
// outgoing document. Not thread-safe.
class TImpSpedFisD130 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD130(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

} // namespace kdox
