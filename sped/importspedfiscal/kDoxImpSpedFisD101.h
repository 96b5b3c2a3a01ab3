#pragma once
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

namespace ks {
class TRecords;
}

namespace kdox {

// Register D101 (the interstate ICMS shares of a transport document): one DIFAL row of the current entry, with the
// state of the document's person (outgoing) or of the establishment (incoming). Not thread-safe.
class TImpSpedFisD101 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD101(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

// Register D110 (the items of a transport invoice): recognised in full mode so its lines have a layout, and
// ignored. Not thread-safe.
class TImpSpedFisD110 : public TImpSpedFis {
public:
    TImpSpedFisD110(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);
};

} // namespace kdox
