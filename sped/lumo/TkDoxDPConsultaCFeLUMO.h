#pragma once
#include <string>

#include "shell/lumo/TkDoxDPConsultaLUMOBase.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// The consultation of the CF-e SAT documents (model 59) of the cloud portal. CF-e are issued by the company, so the
// imported ones are looked for among the exit entries. With the new API it also writes a cancellation document of
// its own for each selected cancelled CF-e.
class TkDoxDPConsultaCFeLUMO : public ks::TkDoxDPConsultaLUMOBase {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPConsultaCFeLUMO";
    using TkDoxDPConsultaLUMOBase::TkDoxDPConsultaLUMOBase;
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    void DataModuleCreate() override;

    // The CF-e number inside a 44-digit access key: its six characters from position 32; empty for a shorter key.
    std::string GetNumeroDocumento(const std::string& chave) const override;
    std::string GetSqlDocumentoImportado() const override;

protected:
    void CriarCamposGrade() override;
    void ProcessarLotesXml() override;
    void CarregarDocumentoGrade(const nlohmann::json& doc) override;
    void CarregarDocumentoGradeApi(const nlohmann::json& doc) override;
    void ConfigurarApi() override;
    std::vector<int> GetTiposDocumento() const override { return {2}; }
    ks::TnListaXMLLumo BaixarListaXml(const std::vector<std::string>& ids) override;
};

// The cancellation document of a CF-e, cut out of the authorised document's XML `xml` with access key `chave`.
std::string MontarCFeCancelamento(const std::string& xml, const std::string& chave);

} // namespace kdox
