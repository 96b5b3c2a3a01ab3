#pragma once
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
class TRecord;
} // namespace ks

namespace kdox {

class TImpSpedFisC100;

// The shape every one-row child of a C100 shares (C101, C105, C120, C160, C165): its record is created in the C100's
// child list, and each line, while the C100 has a current entry of a movement the register applies to, fills one
// detail row through Preencher; a failure leaves with the line prefix and the register's own text. Not thread-safe.
class TImpSpedFisDetalheC100 : public TImpSpedFis {
public:
    // Which documents the register applies to.
    enum class TMovimentos { Ambos, Entradas, Saidas };

protected:
    // `registro` is the record just created in the C100's child list (the caller creates it with its layout).
    TImpSpedFisDetalheC100(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                           TImpSpedFisC100& c100, std::string prefixoErro, TMovimentos movimentos);
    // Fills the row of one line for entry `e`.
    virtual void Preencher(const ks::TRecord& r, ks::TLctoFis& e) = 0;
    // The number of detail rows of kind T the entry holds (the new one included once added).
    template <class T> static int64_t Quantidade(const ks::TLctoFis& e) {
        int64_t n = 0;
        for (const auto& d : e.LctoFisDetalhes)
            n += dynamic_cast<const T*>(d.get()) != nullptr;
        return n;
    }

private:
    void ProcessarLinha(const ks::TRecord& r);

    TImpSpedFisC100& c100_;
    std::string prefixoErro_;
    TMovimentos movimentos_;
};

} // namespace kdox
