#pragma once
#include <string>
#include <string_view>

#include "shell/controls/ConfigEFDUnificado.h"
#include "shell/core/Variant.h"
#include "shell/registros/TnControleBloco0.h"

namespace kdox {

// Bloco 0 of the EFD Contribuições file: record 0000 and the registers of the run in file order: 0035 (for a
// managing partner of silent partnerships), 0100, 0110, 0120, then per establishment 0140 and, in the full mode, 0150,
// 0190, 0200, 0400 and 0450; then, in the full mode, 0500, 0600 and 0900. Per-establishment registers are keyed
// "<estab>_<register>". State of one generator run; not thread-safe.
class TnControleBloco0SPEDPisCofins : public ks::TnControleBloco0 {
public:
    explicit TnControleBloco0SPEDPisCofins(ks::Session& s) : TnControleBloco0(s) {}

    // Whether the run writes only the reduced list (0035, 0100, 0110, 0120 and, per establishment, 0140).
    bool ModoReduzido() const;

protected:
    std::string GetNomeArquivoRegistro(std::string_view nome) const override;
    void CriarRegistros() override;
    void CriarFieldsRec0000(ks::TRecord& r) override;
    void SetarDadosRec0000(ks::TRecord& r, bool& skip) override;

private:
    ks::ConfigEFDUnificado configEFD_;
};

// The digits of a text ("12.345.678/0001-90" -> "12345678000190").
std::string SoDigitos(std::string_view s);
// A date as the file writes it: "ddmmyyyy".
std::string DataSPED(ks::TDateTime d);
// The text of a column value; "" for null.
std::string Texto(const ks::Variant& v);

} // namespace kdox
