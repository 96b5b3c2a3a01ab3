#pragma once
#include <initializer_list>
#include <string>

#include "shell/core/Decimal.h"
#include "shell/core/Nullable.h"

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
class TRecord;
} // namespace ks

namespace kdox {

// The shape the complements of a C170 item share (C171, C173, C174, C175, C179): the record is created in the C170's
// child list, and each line, while the factory has a current entry and item and the document's movement is one the
// register applies to, fills one complement row of that item through Preencher; a failure leaves with the line
// prefix and the register's own text. Not thread-safe.
class TImpSpedFisDetalheItem : public TImpSpedFis {
public:
    // Which documents the register applies to.
    enum class TMovimentos { Ambos, Entradas, Saidas };

protected:
    // With `avancarProgresso` false a line does not advance the progress bar (the ST complements do not).
    TImpSpedFisDetalheItem(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                           std::string prefixoErro, TMovimentos movimentos, bool avancarProgresso = true);
    virtual void Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) = 0;
    // The number of complement rows of kind T the item holds.
    template <class T> static int64_t Quantidade(const ks::TLctoFisProduto& item) {
        int64_t n = 0;
        for (const auto& d : item.Detalhes)
            n += dynamic_cast<const T*>(d.get()) != nullptr;
        return n;
    }

    // Whether the text of column `campo` of the line is empty (blanks only); every named column for Vazios.
    static bool Vazio(const ks::TRecord& r, const char* campo);
    static bool Vazios(const ks::TRecord& r, std::initializer_list<const char*> campos);
    // Copies column `campo` of the line to `destino` only when its text is not empty (otherwise `destino` keeps its
    // initial value).
    static void CopiarValor(const ks::TRecord& r, const char* campo, ks::Nullable<ks::Decimal>& destino);
    static void CopiarValor(const ks::TRecord& r, const char* campo, ks::Nullable<int64_t>& destino);

private:
    void ProcessarLinha(const ks::TRecord& r);

    std::string prefixoErro_;
    TMovimentos movimentos_;
    bool avancarProgresso_;
};

} // namespace kdox
