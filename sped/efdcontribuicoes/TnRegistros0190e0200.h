#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/controls/ControleEstab.h"
#include "shell/core/Variant.h"
#include "shell/registros/TnControleBloco0.h"

namespace kdox {

// 0190: one unit of measure of the company; key: the unit code (ignoring case). A unit the company does not have
// writes nothing.
class TnRegistro0190 : public ks::TnRegistro0 {
public:
    explicit TnRegistro0190(std::string arquivo) : TnRegistro0("0190", std::move(arquivo)) {}

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
};

// 0200: one item of the company with its 0205 (earlier code or description in the period), 0206 (fuel code) and
// 0208 (beverage incidence table) lines; key: the product reference as stored. The item's unit is handed to 0190 of the
// same establishment. A reference without a product writes nothing.
class TnRegistro0200 : public ks::TnRegistro0 {
public:
    explicit TnRegistro0200(std::string arquivo) : TnRegistro0("0200", std::move(arquivo)) {}

    // With the establishment mask convention "CFGFL<estab>#", the other spelling of the same item's key (the
    // establishment part without or with one more leading zero); "" when the key has none.
    static std::string VarianteChave(const std::string& chave);
    // The service-list code as written, from the column's value with two places: 14.01 -> "14.01", 1.01 -> "1.01";
    // "" for 0 or null.
    static std::string FormatarCodLST(const ks::Variant& codigo);

protected:
    void CriarRecord() override;
    void CriarRecordFilhos() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;

private:
    struct Historico {
        ks::TDateTime dataIni, dataAlter;
        std::string vlrAnterior;
        int numCampo = 0;
    };
    void LerHistorico(int64_t codigoProduto, const std::string& referencia);

    std::unique_ptr<ks::ControleEstab> controleEstab_;
    std::string codComb_, referencia_, tabIncid_, grupoIncid_, marcaIncid_;
    std::vector<Historico> historico_;
    size_t h_ = 0;
};

} // namespace kdox
