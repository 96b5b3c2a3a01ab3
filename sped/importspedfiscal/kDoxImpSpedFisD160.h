#pragma once
#include <memory>

#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecords;
class TLctoFisSaiConFrete;
} // namespace ks

namespace kdox {

class TCacheMunicEstado;
class TImpSpedFisD161;
class TImpSpedFisD162;

// Register D160 (a cargo consignment of an outgoing transport document), with D161 (its collection and delivery
// places) and D162 (the documents it carries) under it. D160 builds a template row (dispatch, sender and recipient)
// that is never written; D161 completes it, and each D162 appends a copy of it with its document to the current
// entry's consignment rows (LCTOFISSAICONFRETE). A D160 of an incoming document, or without a current entry, leaves
// no template, and its D161 and D162 lines add nothing. A sender municipality the database lacks fails the line
// ("Município com código RAIS N não cadastrado"). Owns its children and the template. Not thread-safe.
class TImpSpedFisD160 : public TImpSpedFis {
public:
    TImpSpedFisD160(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config);
    ~TImpSpedFisD160() override;

    // The template of the current D160; nullptr when none.
    ks::TLctoFisSaiConFrete* LctoFisSaiConFrete() const { return FLctoFisSaiConFrete.get(); }
    TCacheMunicEstado& Municipios() { return *municipios_; }
    // A registration (CNPJ above 11 characters, CPF otherwise) as kind 2 or 1 and its masked number; an empty text
    // gives kind 1 and no number.
    static std::pair<int64_t, std::string> Inscricao(const std::string& texto);
    // A state registration masked with the state's mask; "" for "ISENTO" or an empty text.
    std::string InscricaoEstadual(const std::string& texto, const std::string& uf);

private:
    void ProcessarD160(const ks::TRecord& r);

    std::unique_ptr<TCacheMunicEstado> municipios_;
    std::unique_ptr<ks::TLctoFisSaiConFrete> FLctoFisSaiConFrete;
    std::unique_ptr<TImpSpedFisD161> FImpSpedFisD161;
    std::unique_ptr<TImpSpedFisD162> FImpSpedFisD162;
};

} // namespace kdox
