#pragma once
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecord;
} // namespace ks

namespace kdox {

// The shape of a child register of a block D document that adds rows to the document's entry (D101, D120, D130,
// D195, D510, D530...): each line, after the progress step (and its text, when it has one), fills rows through
// Preencher while the import factory has a current entry (so the children of a rejected document add nothing) and,
// for a register of outgoing documents only, while the document's movement is outgoing. A failure leaves with the
// line prefix and the register's own text. Not thread-safe.
class TImpSpedFisDetalheD : public TImpSpedFis {
protected:
    // `registro` is the record just created by the caller with its layout.
    TImpSpedFisDetalheD(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                        std::string prefixoErro, std::string progresso, bool soSaidas);
    virtual void Preencher(const ks::TRecord& r, ks::TLctoFis& e) = 0;
    // The register's layout (its child list receives the layouts of the register's children).
    ks::TRecord& Registro() const { return registro_; }
    // The number of detail rows of kind T the entry holds (the new one included once added).
    template <class T> static int64_t Quantidade(const ks::TLctoFis& e) {
        int64_t n = 0;
        for (const auto& d : e.LctoFisDetalhes)
            n += dynamic_cast<const T*>(d.get()) != nullptr;
        return n;
    }
    // The entry's first detail row of kind T; nullptr when none.
    template <class T> static T* Primeiro(const ks::TLctoFis& e) {
        for (const auto& d : e.LctoFisDetalhes)
            if (auto* t = dynamic_cast<T*>(d.get()))
                return t;
        return nullptr;
    }

private:
    void ProcessarLinha(const ks::TRecord& r);

    ks::TRecord& registro_;
    std::string prefixoErro_;
    std::string progresso_;
    bool soSaidas_;
};

} // namespace kdox
