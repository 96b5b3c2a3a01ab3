#pragma once
#include <memory>

#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

class TImpSpedFisC141;

// Register C140 (the bill of a document bought or sold on credit): one bill row of the current entry, numbered by
// NUM_TIT (the document's number when blank) left-padded to 25; its key is handed out by the writer. Owns the C141
// importer of its instalments. Not thread-safe.
class TImpSpedFisC140 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC140(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);
    ~TImpSpedFisC140() override;

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

private:
    TImpSpedFisC140(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);
    std::unique_ptr<TImpSpedFisC141> c141_;
};

// Register C141 (an instalment of the bill): one instalment of the current entry's last bill; nothing when the
// entry has no bill. Not thread-safe.
class TImpSpedFisC141 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC141(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;
};

} // namespace kdox
