#include "shell/lumo/TkDoxDPConsultaLUMOBase.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/msg/TnCancelamento.h"
#include "shell/msg/TnLogs.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"

namespace ks {

TkDoxDPConsultaLUMOBase::TkDoxDPConsultaLUMOBase(Session& session)
    : TnDMPowerParam(session), MemTableEh(std::make_shared<TnClientDataSet>("MemTableEh")) {}

TkDoxDPConsultaLUMOBase::~TkDoxDPConsultaLUMOBase() = default;

TnWebServiceLumoBase::TDependencias TkDoxDPConsultaLUMOBase::Dependencias() {
    auto& s = GetSession();
    TnWebServiceLumoBase::TDependencias d;
    d.conexao = s.TemConexao() ? &s.Conexao() : nullptr;
    d.chaveAcesso = [&s] { return s.ChaveAcessoPortal(); };
    d.logs = &s.Logs();
    d.pastaTemp = s.TempDir();
    return d;
}

void TkDoxDPConsultaLUMOBase::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true);
    tipoImportacao_ = GetSession().LumoImportacao();
    RegistrarComponente("MemTableEh", MemTableEh);
    CriarCamposGrade();
}

void TkDoxDPConsultaLUMOBase::DataModuleDestroy() {
    ListaXmlBaixados.reset();
    LstLoteJson.clear();
    FWebServiceLUMO.reset();
    FApiNovoLumo.reset();
    FListaChaveEventos.clear();
    FProcessaLumo = false;
}

void TkDoxDPConsultaLUMOBase::SetTransporteHTTP(std::shared_ptr<IHttpTransporte> http) {
    if (FWebServiceLUMO)
        FWebServiceLUMO->SetTransporte(std::move(http));
}

void TkDoxDPConsultaLUMOBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& p = PowerParam();
    auto inteiro = [&](const char* a) { return p.Encontrar(a) ? p.Param(a).AsInteger() : 0; };
    CodigoEmpresa = inteiro("pCodigoEmpresa");
    CodigoEstab = inteiro("pCodigoEstab");
    if (p.Encontrar("pDataInicial"))
        DataInicial = p.Param("pDataInicial").AsDate();
    if (p.Encontrar("pDataFinal"))
        DataFinal = p.Param("pDataFinal").AsDate();
    PastaDestino = p.Encontrar("pNomePasta") ? p.Param("pNomePasta").AsString() : "";
    DataImportacao = static_cast<int>(inteiro("pDataImportacao"));
    TipoMovimento = static_cast<int>(inteiro("pMovimento"));
    GravarAutomaticamente =
        p.Encontrar("pGravarAutomaticamente") && p.Param("pGravarAutomaticamente").AsString() == "1";
    MemTableEh->EmptyDataSet();
    gradeLigada_ = false;
}

std::string TkDoxDPConsultaLUMOBase::TextoPeriodo(const std::string& prefixo) const {
    return QuebraPeriodoLumo ? prefixo + "período " + DataInicial.ToString() + ", aguarde..." : prefixo + "aguarde...";
}

std::string TkDoxDPConsultaLUMOBase::ConsultarPagina(TnWebServiceLumoBase& c) {
    c.SetCodigoEmpresa(CodigoEmpresa);
    c.SetCodigoEstab(CodigoEstab);
    c.DataInicial = DataInicial;
    c.DataFinal = DataFinal;
    c.TipoMovimento = TipoMovimento;
    c.DataImportacao = DataImportacao;
    c.NomePasta = PastaDestino;
    c.QuebraPeriodoLumo = QuebraPeriodoLumo;
    try {
        return c.ConsultarListaDocumento();
    } catch (const ECancelado&) {
        throw;
    } catch (const std::exception& e) {
        Erro(e.what());
        return {};
    }
}

std::string TkDoxDPConsultaLUMOBase::Membro(const nlohmann::json& doc, const std::string& nome) {
    if (!doc.is_object())
        return {};
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (SameText(it.key(), nome)) {
            if (it->is_null())
                return {};
            return it->is_string() ? it->get<std::string>() : it->dump();
        }
    return {};
}

void TkDoxDPConsultaLUMOBase::AcumularLote(const std::string& resposta, TnWebServiceLumoBase& c) {
    if (resposta.empty())
        return;
    const auto json = nlohmann::json::parse(resposta, nullptr, false);
    if (!Trim(resposta).empty() && json.is_object()) {
        std::string sucesso = Membro(json, "Success");
        if (UpperCase(sucesso) == "FALSE")
            throw Exception("Erro ao conectar no lumo: " + Membro(json, "ErrorMessage"));
    }
    if (json.is_object() && json.contains("items") && json["items"].is_array() && !json["items"].empty())
        LstLoteJson.push_back(json["items"].dump());
    if (QuebraPeriodoLumo && LstLoteJson.size() >= 20) {
        Skip = c.SkipParam;
        RealizarNovaRequest = !c.EhUltimaPagina || c.RealizarNovaRequisicao;
        AtingiuLimiteLote = true;
    }
}

void TkDoxDPConsultaLUMOBase::Executar() {
    TnDMPowerParam::Executar();
    ExecutarConsultas();
    const size_t n = ProcessarArquivoLumoPeriodo() && FListaXmlRec ? FListaXmlRec->size()
                                                                   : static_cast<size_t>(MemTableEh->RecordCount());
    MsgTree(nullptr, std::to_string(n) + " documento(s) encontrado(s)", kMsgSucesso);
}

void TkDoxDPConsultaLUMOBase::ExecutarConsultas() {
    idsBaixar_.clear();
    FListaChaveEventos.clear();
    ListaXmlBaixados.reset();
    AtingiuLimiteLote = false;
    RealizarNovaRequest = false;
    if (!UsaApiNova() && Trim(GetSession().ChaveAcessoPortal()).empty())
        Erro("Por favor, informe a chave de acesso no cadastro do usuário (Menu Utilitários \\ Usuários \\ Usuários "
             "do Sistema)");
    LstLoteJson.clear();
    if (!UsaApiNova() && FWebServiceLUMO) {
        auto& c = *FWebServiceLUMO;
        while ((!c.EhUltimaPagina || c.RealizarNovaRequisicao) && !AtingiuLimiteLote)
            AcumularLote(ConsultarPagina(c), c);
        CarregarGrade();
        c.EhUltimaPagina = false;
    } else if (UsaApiNova() && FApiNovoLumo && !FApiNovoLumo->Acesso().empty()) {
        for (int tipo : GetTiposDocumento()) {
            FApiNovoLumo->TipoDocumento = tipo;
            FApiNovoLumo->FimConsulta = false;
            ConfigurarApi();
            while (!FApiNovoLumo->FimConsulta && !AtingiuLimiteLote) {
                const std::string pagina = FApiNovoLumo->ProximaPagina();
                if (!pagina.empty())
                    LstLoteJson.push_back(pagina);
            }
            CarregarGrade();
        }
    }
}

void TkDoxDPConsultaLUMOBase::ConfigurarApi() {
    auto& a = *FApiNovoLumo;
    a.SetCodigoEmpresa(CodigoEmpresa);
    a.SetCodigoEstab(CodigoEstab);
    a.DataInicial = DataInicial;
    a.DataFinal = DataFinal;
    a.TipoDataImportacao = DataImportacao;
    a.Movimento = TipoMovimento;
    a.PaginaInicial = 0;
    a.FimConsulta = false;
    a.SempreVerdadeiro = true;
}

std::string TkDoxDPConsultaLUMOBase::GetStatusDocumento(const nlohmann::json& doc) const {
    std::string c = Membro(doc, "Canceled");
    if (c.empty())
        c = "False";
    return SameText(c, "True") ? "Cancelado" : "Normal";
}

void TkDoxDPConsultaLUMOBase::CarregarGrade() {
    if (LstLoteJson.empty())
        return;
    const auto limpar = [this] { LstLoteJson.clear(); };
    try {
        for (const auto& pagina : LstLoteJson) {
            const auto itens = nlohmann::json::parse(pagina);
            for (const auto& doc : itens) {
                if (UsaApiNova())
                    CarregarDocumentoGradeApi(doc);
                else
                    CarregarDocumentoGrade(doc);
            }
            GetSession().Cancelamento().Verificar();
        }
    } catch (const ECancelado&) {
        MemTableEh->EmptyDataSet();
        limpar();
        throw;
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
    MemTableEh->SetIndexFieldNames("NUMERONF");
    MemTableEh->First();
    gradeLigada_ = true;
}

bool TkDoxDPConsultaLUMOBase::DocumentoImportado(const std::string& chave, double& chaveLcto) {
    chaveLcto = 0;
    try {
        auto cur = GetSession().Conexao().Abrir(GetSqlDocumentoImportado(), {Variant(CodigoEmpresa), Variant(chave)});
        if (cur->Proximo() && !cur->Valor(0).IsNull())
            chaveLcto = cur->Valor(0).AsFloat();
    } catch (const std::exception&) {
        chaveLcto = 0;
        return false;
    }
    return chaveLcto != 0;
}

void TkDoxDPConsultaLUMOBase::CarregarEventos(const nlohmann::json& doc) {
    const std::string eventos = Membro(doc, "Events");
    if (eventos.empty())
        return;
    std::vector<std::string> lista;
    for (const auto& e : Split(eventos, ','))
        lista.push_back(e);
    FListaChaveEventos[Membro(doc, "File")] = std::move(lista);
}

void TkDoxDPConsultaLUMOBase::actSelecionar() {
    if (ProcessarArquivoLumoPeriodo() || !gradeLigada_)
        return;
    auto& t = *MemTableEh;
    const int pos = t.RecNo();
    const bool todos = GetSession().EhExecutorJobs() || GravarAutomaticamente;
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        auto& f = t.FieldByName("SELECIONADO");
        f.SetAsBoolean(todos ? true : !f.AsBoolean());
        t.Post();
    }
    t.First();
    if (pos > 1)
        t.MoveBy(pos - 1);
}

std::filesystem::path TkDoxDPConsultaLUMOBase::GetPastaDestino() const {
    std::filesystem::path p = PastaDestino;
    if (!p.empty())
        std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path TkDoxDPConsultaLUMOBase::GetPastaArquivoXML() const {
    auto p = GetPastaDestino() / "ArquivoXML";
    std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path TkDoxDPConsultaLUMOBase::GetPastaArquivoZip() const {
    auto p = GetPastaDestino() / "ArquivoZip";
    std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path TkDoxDPConsultaLUMOBase::GetPastaCTeCancelados() const {
    return std::filesystem::path(PastaDestino) / "ctes_cancelados";
}

TnListaXMLLumo TkDoxDPConsultaLUMOBase::BaixarListaXml(const std::vector<std::string>& ids) {
    if (!UsaApiNova())
        return FWebServiceLUMO ? FWebServiceLUMO->PegarListaXml(ids) : TnListaXMLLumo{};
    ProcessarLotesXml();
    return ListaXmlBaixados ? *ListaXmlBaixados : TnListaXMLLumo{};
}

void TkDoxDPConsultaLUMOBase::ConfigurarXml(const std::function<bool(const std::string&, TnXMLLumo&)>& dados) {
    for (auto& item : *ListaXmlBaixados) {
        if (item.Arquivo.empty())
            continue;
        std::ifstream in(item.Arquivo, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string xml = ss.str();
        if (xml.rfind("\xEF\xBB\xBF", 0) == 0)
            xml.erase(0, 3);
        item.XML = xml;
        const std::string chave = ExtrairChaveXml(xml);
        if (!chave.empty())
            dados(chave, item);
    }
}

void TkDoxDPConsultaLUMOBase::actImportarXML() {
    if (ProcessarArquivoLumoPeriodo()) {
        actImportarXMLLumoPeriodo();
        return;
    }
    auto& t = *MemTableEh;
    if (t.State() == TDataSetState::dsEdit || t.State() == TDataSetState::dsInsert)
        t.Post();
    idsBaixar_.clear();
    for (t.First(); !t.Eof(); t.Next()) {
        if (!t.FieldByName("SELECIONADO").AsBoolean())
            continue;
        const std::string id = t.FieldByName(UsaApiNova() ? "CHAVEDOC" : "FILEID").AsString();
        if (id.empty())
            continue;
        idsBaixar_.push_back(id);
        if (auto it = FListaChaveEventos.find(id); it != FListaChaveEventos.end())
            idsBaixar_.insert(idsBaixar_.end(), it->second.begin(), it->second.end());
    }
    if (idsBaixar_.empty() || t.IsEmpty()) {
        Aviso("Não foram encontrados ou selecionados dados para importação!");
        return;
    }
    try {
        if (FApiNovoLumo)
            FApiNovoLumo->PastaDestino = PastaDestino;
        if (FWebServiceLUMO)
            FWebServiceLUMO->NomePasta = PastaDestino;
        ListaXmlBaixados = std::make_unique<TnListaXMLLumo>(BaixarListaXml(idsBaixar_));
        ConfigurarXml([&](const std::string& chave, TnXMLLumo& item) {
            for (t.First(); !t.Eof(); t.Next())
                if (t.FieldByName("CHAVEDOC").AsString() == chave) {
                    item.DataEmissao = t.FieldByName("EMISSAO").AsDateTime();
                    if (auto* f = t.FindField("DATAENTRADA"))
                        item.DataEntrada = f->AsDateTime();
                    item.Status = t.FieldByName("STATUS").AsString();
                    return true;
                }
            return false;
        });
    } catch (const ECancelado&) {
        throw;
    } catch (const std::exception& e) {
        Erro(e.what());
    }
}

void TkDoxDPConsultaLUMOBase::actImportarXMLLumoPeriodo() {
    idsBaixar_.clear();
    if (FListaXmlRec)
        for (const auto& [chave, rec] : *FListaXmlRec) {
            const std::string id = UsaApiNova() ? rec.CHAVEDOC : rec.FILEID;
            if (id.empty())
                continue;
            idsBaixar_.push_back(id);
            if (auto it = FListaChaveEventos.find(id); it != FListaChaveEventos.end())
                idsBaixar_.insert(idsBaixar_.end(), it->second.begin(), it->second.end());
        }
    if (idsBaixar_.empty()) {
        Aviso("Não foram encontrados ou selecionados dados para importação!");
        return;
    }
    try {
        if (FApiNovoLumo)
            FApiNovoLumo->PastaDestino = GetPastaDestino();
        if (FWebServiceLUMO) {
            FWebServiceLUMO->NomePasta = GetPastaDestino().string();
            FWebServiceLUMO->NomePastaArquivoXML = GetPastaArquivoXML().string();
            FWebServiceLUMO->NomePastaArquivoZIP = GetPastaArquivoZip().string();
        }
        ListaXmlBaixados = std::make_unique<TnListaXMLLumo>(BaixarListaXml(idsBaixar_));
        ConfigurarXml([&](const std::string& chave, TnXMLLumo& item) {
            auto it = FListaXmlRec->find(chave);
            if (it == FListaXmlRec->end())
                return false;
            item.DataEmissao = it->second.EMISSAO;
            item.DataEntrada = it->second.DATAENTRADA;
            item.Status = it->second.STATUS;
            return true;
        });
    } catch (const ECancelado&) {
        throw;
    } catch (const std::exception& e) {
        Erro(e.what());
    }
}

} // namespace ks
