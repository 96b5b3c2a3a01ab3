#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/fiscal/TnXMLLumo.h"
#include "shell/net/TnHTTP.h"

namespace ks {

class TnSQLConnection;
class TnLogs;

// The REST/JSON client of the cloud document portal: for one establishment and period it lists the documents page
// by page (a query name, or several queried one after the other) and downloads the XML files of chosen documents as
// ZIP archives, unpacked into a folder. The base holds the protocol; a subclass per document kind names the query,
// builds the JSON filter and gives the movement filter. Create it with NovoWebServiceLumo. Owned by the consultation
// that uses it; the connection, the transport and the logs must outlive it. Not thread-safe.
class TnWebServiceLumoBase {
public:
    // Where the client reaches the outside: the database (portal address option, establishment id), the HTTP
    // transport, the logged user's access key (asked at each request) and the run's logs and temporary folder.
    struct TDependencias {
        TnSQLConnection* conexao = nullptr;
        std::shared_ptr<IHttpTransporte> http;
        std::function<std::string()> chaveAcesso;
        TnLogs* logs = nullptr; // nullptr: failures are not logged
        std::filesystem::path pastaTemp;
    };

    explicit TnWebServiceLumoBase(TDependencias deps);
    virtual ~TnWebServiceLumoBase() = default;
    TnWebServiceLumoBase(const TnWebServiceLumoBase&) = delete;
    TnWebServiceLumoBase& operator=(const TnWebServiceLumoBase&) = delete;

    // The concrete class name ("TnWebServiceLumoCte"); decides the page size and whether the query list restarts.
    virtual std::string ClassName() const = 0;
    // The portal query name, or several separated by "|".
    virtual std::string GetMetodoConsulta() const = 0;
    // The JSON body of a list request for the current page.
    virtual std::string MontarFiltroJson() const = 0;
    // The movement filter text of the body.
    virtual std::string GetTipoMovimentoFiltro() const = 0;

    // Replaces the HTTP transport (the seam tests use; nullptr: the libcurl one).
    void SetTransporte(std::shared_ptr<IHttpTransporte> http) {
        deps_.http = http ? std::move(http) : CriarTransporteHTTP();
    }

    // Loads the query list and takes its first name (NovoWebServiceLumo calls it once created).
    void CarregarMetodos();

    // Writing the company or the establishment reloads the portal address (option PLEXAURL) and the client id (the
    // establishment's CNPJ, or its CPFRESPCNO when TIPOINSCR is 3, digits only).
    void SetCodigoEmpresa(int64_t v);
    void SetCodigoEstab(int64_t v);
    int64_t CodigoEmpresa() const { return codigoEmpresa_; }
    int64_t CodigoEstab() const { return codigoEstab_; }

    TDateTime DataInicial{}, DataFinal{};
    int TipoMovimento = 0; // 1 entries, 2 exits, 3 both
    int DataImportacao = 0;
    std::string InscrFed{};
    double SkipParam = 0;
    bool EhUltimaPagina = false;
    bool RealizarNovaRequisicao = true;
    std::string NomePasta{}, NomePastaArquivoXML{}, NomePastaArquivoZIP{};
    bool QuebraPeriodoLumo = false;

    // 1000 for the NF-e and CT-e clients, 500 for the others.
    int TamanhoPagina() const;
    const std::string& MetodoAtual() const { return metodo_; }
    const std::string& UrlBase() const { return urlBase_; }

    // Requests the next page of the current query and returns the answer (JSON). Up to 10 attempts. A failure ends
    // the caller's loop (EhUltimaPagina true, RealizarNovaRequisicao false) and raises "Erro ao consultar os
    // documentos no WebService: " + the reason.
    std::string ConsultarListaDocumento();
    // Downloads the XML files of the given portal file ids (batches of 50 per archive "Documentos<n>.zip") and
    // returns one item per unpacked file, holding its path. Raises "Erro ao tentar baixar XMLs selecionados\n..."
    // when a batch fails ten times (nothing unpacked), "Erro ao descompactar arquivo com os documentos" when
    // unpacking fails.
    TnListaXMLLumo PegarListaXml(const std::vector<std::string>& ids);

    // Texts of the progress of the download ("Baixando XML, " + this).
    std::string TextoPeriodo() const;

protected:
    // The body member values every subclass sends.
    std::string DataTexto(TDateTime d) const;

private:
    void Recarregar();
    void ProximoMetodo();
    TRespostaHTTP Postar(const std::string& url, const std::string& corpo);

    TDependencias deps_;
    int64_t codigoEmpresa_ = 0, codigoEstab_ = 0;
    std::string metodos_, metodo_, urlBase_;
    int contadorArquivos_ = 0;
};

// Creates a client of class T and loads its query list.
template <class T> std::unique_ptr<T> NovoWebServiceLumo(TnWebServiceLumoBase::TDependencias deps) {
    auto c = std::make_unique<T>(std::move(deps));
    c->CarregarMetodos();
    return c;
}

// The CF-e client ("obtercfeporfiltro", pages of 500, no movement filter).
class TnWebServiceLumoCfe : public TnWebServiceLumoBase {
public:
    using TnWebServiceLumoBase::TnWebServiceLumoBase;
    std::string ClassName() const override { return "TnWebServiceLumoCfe"; }
    std::string GetMetodoConsulta() const override { return "obtercfeporfiltro"; }
    std::string MontarFiltroJson() const override;
    std::string GetTipoMovimentoFiltro() const override { return {}; }
};

// The CT-e client ("obtercteporfiltro", pages of 1000, "Type" the movement less one).
class TnWebServiceLumoCte : public TnWebServiceLumoBase {
public:
    using TnWebServiceLumoBase::TnWebServiceLumoBase;
    std::string ClassName() const override { return "TnWebServiceLumoCte"; }
    std::string GetMetodoConsulta() const override { return "obtercteporfiltro"; }
    std::string MontarFiltroJson() const override;
    std::string GetTipoMovimentoFiltro() const override { return std::to_string(TipoMovimento - 1); }
};

// The CT-e OS client ("obtercteosporfiltro", pages of 500).
class TnWebServiceLumoCteOS : public TnWebServiceLumoCte {
public:
    using TnWebServiceLumoCte::TnWebServiceLumoCte;
    std::string ClassName() const override { return "TnWebServiceLumoCteOS"; }
    std::string GetMetodoConsulta() const override { return "obtercteosporfiltro"; }
};

} // namespace ks
