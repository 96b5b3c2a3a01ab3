#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "shell/dataset/TnClientDataSet.h"
#include "shell/fiscal/TnXMLLumo.h"
#include "shell/lumo/TkDoxAPINovoLumo.h"
#include "shell/lumo/TnWebServiceLumo.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {

// One document of the whole-period mode.
struct TRecDadosXML {
    std::string MOVIMENTO, NUMERONF, SERIENF;
    TDateTime EMISSAO{}, DATAENTRADA{};
    std::string EMITENTE;
    double VALORTOTAL = 0;
    std::string CHAVEDOC, STATUS, FILEID;
    double CHAVELCTOFIS = 0;
};

// Base of the cloud-portal consultations: an importer creates one by class name, fills its panel, runs it, selects
// and imports (actSelecionar, actImportarXML), and reads the downloaded files through IListXMLContainer. Documents come
// from the portal web service (TnWebServiceLumoBase) or, for import kind 15 (Session::LumoImportacao), from the new
// API. The grid is the memory table "MemTableEh" (fields defined by the subclass; SELECIONADO last). Whole-period mode
// (QuebraPeriodoLumo set by the caller and FProcessaLumo by the subclass): the documents of each page go to
// FListaXmlRec instead of the grid, in batches of 20 pages, and the caller runs again while RealizarNovaRequest and
// AtingiuLimiteLote come back true. There is no form: messages go to the tree (kind 0 errors, 4 warnings).
// Not thread-safe.
class TkDoxDPConsultaLUMOBase : public TnDMPowerParam, public IListXMLContainer {
public:
    explicit TkDoxDPConsultaLUMOBase(Session& session);
    ~TkDoxDPConsultaLUMOBase() override;

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void ValidarDado() override;
    void Executar() override;
    const TnListaXMLLumo* GetListXml() const override { return ListaXmlBaixados.get(); }

    virtual void actSelecionar();
    virtual void actImportarXML();

    // Gives the web-service client(s) another HTTP transport (the seam tests use).
    virtual void SetTransporteHTTP(std::shared_ptr<IHttpTransporte> http);
    // Whether documents come from the new API (import kind 15).
    bool UsaApiNova() const { return tipoImportacao_ == 15; }
    bool ProcessarArquivoLumoPeriodo() const { return QuebraPeriodoLumo && FProcessaLumo; }
    TnClientDataSet& MemTable() { return *MemTableEh; }

    // Published.
    std::unique_ptr<TnListaXMLLumo> ListaXmlBaixados;
    bool QuebraPeriodoLumo = false;
    double SkipInicial = 0, Skip = 0;
    bool RealizarNovaRequest = false, AtingiuLimiteLote = false;
    std::string NomePasta;
    // Public.
    int64_t CodigoEmpresa = 0, CodigoEstab = 0;
    TDateTime DataInicial{}, DataFinal{};
    std::string PastaDestino;
    int TipoMovimento = 0, DataImportacao = 0;
    bool GravarAutomaticamente = false;
    std::vector<std::string> LstLoteJson;
    bool FProcessaLumo = false;

protected:
    // The query run of Executar: the pages of the source, loaded into the grid (or the records).
    virtual void ExecutarConsultas();
    virtual TnListaXMLLumo BaixarListaXml(const std::vector<std::string>& ids);
    virtual void CriarCamposGrade() = 0;
    virtual void ProcessarLotesXml() = 0;
    virtual void CarregarDocumentoGrade(const nlohmann::json& doc) = 0;
    virtual void CarregarDocumentoGradeApi(const nlohmann::json& doc) = 0;
    virtual void ConfigurarApi();
    virtual std::vector<int> GetTiposDocumento() const { return {1, 2}; }
    virtual std::string GetSqlDocumentoImportado() const = 0;
    virtual std::string GetNumeroDocumento(const std::string& chave) const = 0;
    virtual std::string GetStatusDocumento(const nlohmann::json& doc) const;
    virtual std::string ExtrairChaveXml(const std::string&) const { return {}; }

    bool DocumentoImportado(const std::string& chave, double& chaveLcto);
    void CarregarEventos(const nlohmann::json& doc);
    std::string TextoPeriodo(const std::string& prefixo) const;
    std::string ConsultarPagina(TnWebServiceLumoBase& cliente);
    void AcumularLote(const std::string& resposta, TnWebServiceLumoBase& cliente);
    void CarregarGrade();
    std::filesystem::path GetPastaDestino() const;
    std::filesystem::path GetPastaArquivoXML() const;
    std::filesystem::path GetPastaArquivoZip() const;
    std::filesystem::path GetPastaCTeCancelados() const;
    // Member `nome` of a document, matched without case; empty when missing or null; a non-text value as its JSON.
    static std::string Membro(const nlohmann::json& doc, const std::string& nome);
    // A client of kind T on this process's Session.
    template <class T> std::unique_ptr<T> NovoCliente() { return NovoWebServiceLumo<T>(Dependencias()); }
    TnWebServiceLumoBase::TDependencias Dependencias();
    void Aviso(const std::string& texto) { MsgTree(nullptr, texto, kMsgGrupo); }
    void Erro(const std::string& texto) { MsgTree(nullptr, texto, kMsgErro); }

    std::shared_ptr<TnClientDataSet> MemTableEh;
    std::unique_ptr<TnWebServiceLumoBase> FWebServiceLUMO;
    std::unique_ptr<TkDoxAPINovoLumoBase> FApiNovoLumo;
    std::map<std::string, std::vector<std::string>> FListaChaveEventos;
    std::unique_ptr<std::map<std::string, TRecDadosXML>> FListaXmlRec;
    int tipoImportacao_ = 0;

private:
    void actImportarXMLLumoPeriodo();
    // Reads each downloaded file (BOM removed) and, when `dados` finds its key, gives it dates and status.
    void ConfigurarXml(const std::function<bool(const std::string&, TnXMLLumo&)>& dados);
    std::vector<std::string> idsBaixar_;
    bool gradeLigada_ = false;
};

} // namespace ks
