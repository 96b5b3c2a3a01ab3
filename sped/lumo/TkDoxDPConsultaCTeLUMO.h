#pragma once
#include <string>

#include "shell/lumo/TkDoxDPConsultaLUMOBase.h"

namespace kdox {

// The consultation of the transport documents of the cloud portal: CT-e (model 57) and CT-e OS (model 67), entries,
// exits or both. It is the one consultation with the whole-period mode. A cancelled CT-e reaches the importer with
// the status code 101 in its downloaded XML and with a protocol document of cancellation written here.
class TkDoxDPConsultaCTeLUMO : public ks::TkDoxDPConsultaLUMOBase {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPConsultaCTeLUMO";
    using TkDoxDPConsultaLUMOBase::TkDoxDPConsultaLUMOBase;
    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void actImportarXML() override;
    void SetTransporteHTTP(std::shared_ptr<ks::IHttpTransporte> http) override;

    // The CT-e number inside a 44-digit access key: its nine characters from position 26; empty for a shorter key.
    std::string GetNumeroDocumento(const std::string& chave) const override;
    std::string GetSqlDocumentoImportado() const override;
    // The key of a CT-e or CT-e OS XML (its chCTe element), trimmed; empty when there is none.
    std::string ExtrairChaveXml(const std::string& xml) const override;
    const std::map<std::string, ks::TRecDadosXML>* Registros() const { return FListaXmlRec.get(); }

protected:
    void ExecutarConsultas() override;
    void CriarCamposGrade() override;
    void ProcessarLotesXml() override;
    void CarregarDocumentoGrade(const nlohmann::json& doc) override;
    void CarregarDocumentoGradeApi(const nlohmann::json& doc) override;
    void ConfigurarApi() override;
    std::vector<int> GetTiposDocumento() const override { return {2, 3}; }
    ks::TnListaXMLLumo BaixarListaXml(const std::vector<std::string>& ids) override;

private:
    void Registrar(const ks::TRecDadosXML& r, bool importado);
    std::unique_ptr<ks::TnWebServiceLumoBase> FWebServiceLUMOCTEOS;
};

// The protocol document of a cancelled CT-e (protCTeOS when the key's model is 67).
std::string MontarProtocoloCancelamentoCTe(const std::string& chave, ks::TDateTime emissao);

} // namespace kdox
