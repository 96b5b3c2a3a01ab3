#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

// Register 1600 (files before 2022: the credit and debit totals paid through a card institution, the participant):
// one LCTOFISSPED1600 row dated the file's final date; a row already stored for the participant and date is a warning
// and is skipped (replaced under "Excluir e Importar Novamente"). Not thread-safe.
class TImpSpedFis1600 : public TImpSpedFis {
public:
    TImpSpedFis1600(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

private:
    void Processar1600(const ks::TRecord& r);
};

// Register 1601 (from 2022: the totals paid through a paying institution and an optional intermediary): one
// LCTOFISSPED1601 row dated the file's final date and numbered on from the table's next IDLCTOFISSPED1601. A
// participant the file's 0150 lack is an inconsistency and the line is skipped (its number used up); a row equal to a
// stored one is skipped (with a warning unless earlier imports are being replaced) and gives its number back.
// Not thread-safe.
class TImpSpedFis1601 : public TImpSpedFis {
public:
    TImpSpedFis1601(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

private:
    void Processar1601(const ks::TRecord& r);
    int64_t FSeq = 0;
};

// Register 1200 (the control of an extra-apuração ICMS credit), with 1210 (its uses): a credit of
// CREDITOFISCALICMS under the operation its adjustment code maps to (kind 5), dated the file's final date and
// numbered by SEQCREDFIS within its operation and date; each 1210 a use of it (its code's operation, kind 10), numbered
// by SEQ. A code without operation is an inconsistency and the line is skipped; a credit already stored is a warning;
// the uses of a 1200 that made no credit are passed over. Owns 1210. Not thread-safe.
class TImpSpedFis1200 : public TImpSpedFis {
public:
    TImpSpedFis1200(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFis1200() override;

    // The key of the credit of the last 1200 line (operation, date, SEQCREDFIS); nullopt when it made none.
    struct TCredito {
        int64_t Operacao = 0;
        ks::TDateTime Data;
        int64_t SeqCredFis = 0;
    };
    const std::optional<TCredito>& Atual() const { return atual_; }
    // The state of the establishment being imported.
    const std::string& Estado() const { return uf_; }

private:
    void Processar1200(const ks::TRecord& r);
    void Linha(const ks::TRecord& r);

    std::string uf_;
    std::map<int64_t, int64_t> FDicDeletar; // operation -> last SEQCREDFIS given in this file
    std::optional<TCredito> atual_;
    std::unique_ptr<TImpSpedFis> FImpSpedFis1210;
};

} // namespace kdox
