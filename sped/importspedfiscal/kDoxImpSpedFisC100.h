#pragma once
#include <memory>
#include <vector>

#include "shell/core/Currency.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

class TImpSpedFisC170;
class TImpSpedFisC190;
class TImpSpedFisC110;
class TImpSpedFisC195;
class TImpSpedFisDetalheC100;

// Register C100 (goods documents): each line becomes one incoming or outgoing entry of the import factory, which
// the child importers (C190 here) then complete; the entry is the factory's current one until the next C100. A
// document outside the selected movement is skipped with its children; one outside the period, already imported,
// without a known participant, or whose line fails, is dropped whole (nothing of it is written). Not thread-safe.
class TImpSpedFisC100 : public TImpSpedFis {
public:
    TImpSpedFisC100(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisC100() override;

    // The current entry (the factory's, which a dropped document leaves empty); nullptr when none.
    ks::TLctoFis* LctoFis() const;
    // The goods total of the current document (VL_MERC, or VL_DOC when VL_MERC is not positive).
    ks::Currency ValorTotalMercadoriasC100() const { return valorTotalMercadorias_; }
    // Drops the current entry from the factory and forgets the current rows.
    void CancelarImportacaoLancamento();

    // "NFE" for model 55, "NFCE" for 65, "NF" otherwise.
    static std::string EspecieDoModelo(const std::string& modelo);
    // 1 cancelled (02, 03), 3 denied (04), 2 voided (05), 0 otherwise.
    static int SituacaoDoDocumento(int64_t codSit);

private:
    void ProcessarC100(const ks::TRecord& r);
    void Preencher(const ks::TRecord& r);

    int situacao_ = 0;
    ks::Currency valorTotalMercadorias_;
    std::unique_ptr<TImpSpedFisC190> c190_;
    std::unique_ptr<TImpSpedFisC170> c170_; // none at level 5 (document totals only)
    std::unique_ptr<TImpSpedFisC195> c195_;
    std::unique_ptr<TImpSpedFisC110> c110_;                         // level 4 only
    std::vector<std::unique_ptr<TImpSpedFisDetalheC100>> detalhes_; // C101; at level 4 C105, C120, C130, C160,
                                                                    // C165; at levels 3 and 4 C140
};

} // namespace kdox
