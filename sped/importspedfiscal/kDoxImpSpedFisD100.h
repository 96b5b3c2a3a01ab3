#pragma once
#include <memory>
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

class TImpSpedFisD101;
class TImpSpedFisD110;
class TImpSpedFisD120;
class TImpSpedFisD130;
class TImpSpedFisD160;
class TImpSpedFisD190;
class TImpSpedFisD195;

// Register D100 (transport documents: CT-e, CT-e OS, BP-e and the older paper ones): each line becomes one incoming
// or outgoing entry of the import factory, completed by its D190 lines; the entry is the factory's current one until
// the next D100. A cancelled document (02, 03) is dated the end of the import period, belongs to the configured SPED
// person and gets one empty CFOP row. Its children: D101 (DIFAL), in full mode D110 to D160 (complements), D190
// (analytic lines) and D195 (observations and adjustments). A document outside the period, already imported, outside
// the movement filter or whose line fails is dropped whole. The pending batch is written at a D100 line once it holds
// more than twice the batch limit. Owns its children. Not thread-safe.
class TImpSpedFisD100 : public TImpSpedFis {
public:
    TImpSpedFisD100(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisD100() override;

    // The current document's entry (the factory's current one); nullptr when none.
    ks::TLctoFis* LctoFis() const { return LctoFisAtual(); }
    // Whether the current document is cancelled.
    bool Cancelado() const { return cancelado_; }
    // Drops the current entry from the factory and forgets the current rows.
    void CancelarImportacaoLancamento() const { CancelarLctoFisAtual(); }

    // The kind of a normalised model: "CTE" 57, "CTEOS" 67, "BPE" 63, "CT" 7 to 17 and 24 to 27 (not 12),
    // "NFE" 55, "NF" otherwise.
    static std::string EspecieDoModelo(const std::string& modelo);
    // The last day of the month of the key's year and month (characters 3-4 and 5-6); `padrao` for an empty key;
    // 31/12/1899 when they do not form a month.
    static ks::TDateTime PegarDataCHVCTE(const std::string& chave, ks::TDateTime padrao);

private:
    void ProcessarD100(const ks::TRecord& r);
    void Preencher(const ks::TRecord& r);

    bool cancelado_ = false;
    std::unique_ptr<TImpSpedFisD101> FImpSpedFisD101;
    // Only in full mode (ImportaRegD100 4): the complements' lines are otherwise passed over.
    std::unique_ptr<TImpSpedFisD110> FImpSpedFisD110;
    std::unique_ptr<TImpSpedFisD120> FImpSpedFisD120;
    std::unique_ptr<TImpSpedFisD130> FImpSpedFisD130;
    std::unique_ptr<TImpSpedFisD160> FImpSpedFisD160;
    std::unique_ptr<TImpSpedFisD190> FImpSpedFisD190;
    std::unique_ptr<TImpSpedFisD195> FImpSpedFisD195;
};

} // namespace kdox
