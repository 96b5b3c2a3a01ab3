#include "shell/lumo/TnWebServiceLumo.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/msg/TnLogs.h"
#include "shell/net/TArquivoZip.h"

namespace ks {

namespace {

constexpr int kTentativas = 10;
constexpr const char* kTipoConteudo = "application/json; charset=utf-8";

// The few entities a portal's error page carries, decoded.
std::string DecodificarHTML(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            r += s[i];
            continue;
        }
        const auto fim = s.find(';', i);
        if (fim == std::string::npos || fim - i > 10) {
            r += s[i];
            continue;
        }
        const std::string ent = s.substr(i + 1, fim - i - 1);
        std::string troca;
        if (ent == "amp")
            troca = "&";
        else if (ent == "lt")
            troca = "<";
        else if (ent == "gt")
            troca = ">";
        else if (ent == "quot")
            troca = "\"";
        else if (ent == "apos" || ent == "#39")
            troca = "'";
        else if (ent.size() > 1 && ent[0] == '#' && ent[1] != 'x') {
            int64_t cp = 0;
            if (TryStrToInt(ent.substr(1), cp) && cp > 0 && cp < 0x80)
                troca = std::string(1, static_cast<char>(cp));
        }
        if (troca.empty()) {
            r += s[i];
            continue;
        }
        r += troca;
        i = fim;
    }
    return r;
}

} // namespace

TnWebServiceLumoBase::TnWebServiceLumoBase(TDependencias deps) : deps_(std::move(deps)) {
    if (!deps_.http)
        deps_.http = CriarTransporteHTTP();
}

void TnWebServiceLumoBase::CarregarMetodos() {
    metodos_ = GetMetodoConsulta() + "|";
    ProximoMetodo();
}

void TnWebServiceLumoBase::ProximoMetodo() {
    const auto barra = metodos_.find('|');
    const std::string nome = barra == std::string::npos ? metodos_ : metodos_.substr(0, barra);
    if (!nome.empty())
        metodos_ = StringReplace(metodos_, nome + "|", "");
    if (nome == "obternfceporfiltro" && metodo_ == "obternfeporfiltro")
        SkipParam = 0;
    metodo_ = nome;
}

void TnWebServiceLumoBase::SetCodigoEmpresa(int64_t v) {
    codigoEmpresa_ = v;
    Recarregar();
}

void TnWebServiceLumoBase::SetCodigoEstab(int64_t v) {
    codigoEstab_ = v;
    Recarregar();
}

void TnWebServiceLumoBase::Recarregar() {
    if (!deps_.conexao)
        return;
    auto& conn = *deps_.conexao;
    const Variant url = PegarValorCampo(conn, "OPCAOSISTEMA", "PLEXAURL", "");
    urlBase_ = url.IsNull() ? "" : url.AsString();
    auto cur = conn.Abrir("select TIPOINSCR, CPFRESPCNO, INSCRFEDERAL from ESTAB where CODIGOEMPRESA = :pE and "
                          "CODIGOESTAB = :pS",
                          {Variant(codigoEmpresa_), Variant(codigoEstab_)});
    InscrFed.clear();
    if (cur->Proximo()) {
        const Variant tipo = cur->Valor(0);
        const bool cpf = !tipo.IsNull() && tipo.AsString() == "3";
        const Variant id = cur->Valor(cpf ? 1 : 2);
        InscrFed = LimparStrToInscricaoFederal(id.IsNull() ? "" : id.AsString());
    }
}

int TnWebServiceLumoBase::TamanhoPagina() const {
    const std::string c = ClassName();
    return c == "TnWebServiceLumoNfe" || c == "TnWebServiceLumoCte" ? 1000 : 500;
}

std::string TnWebServiceLumoBase::DataTexto(TDateTime d) const {
    return d.Format("dd-mm-yyyy");
}

std::string TnWebServiceLumoBase::TextoPeriodo() const {
    return QuebraPeriodoLumo ? "período " + DataInicial.ToString() + ", aguarde..." : "aguarde...";
}

TRespostaHTTP TnWebServiceLumoBase::Postar(const std::string& url, const std::string& corpo) {
    for (int tentativa = 1;; ++tentativa) {
        deps_.http->FecharConexao();
        try {
            return deps_.http->Post(url, kTipoConteudo, corpo);
        } catch (const std::exception&) {
            if (tentativa >= kTentativas)
                throw;
        }
    }
}

std::string TnWebServiceLumoBase::ConsultarListaDocumento() {
    const std::string chave = deps_.chaveAcesso ? deps_.chaveAcesso() : "";
    std::string url = urlBase_;
    if (url.empty() || url.back() != '/')
        url += "/";
    url += "api/v1/" + chave + "/" + metodo_;
    std::string resposta;
    try {
        resposta = Postar(url, MontarFiltroJson()).corpo;
        const auto json = nlohmann::json::parse(resposta);
        const auto& itens = json.at("items");
        if (!itens.is_array())
            throw Exception("items");
        const bool temItens = !itens.empty();
        RealizarNovaRequisicao = temItens;
        if (temItens)
            SkipParam += TamanhoPagina();
        EhUltimaPagina = json.at("metaData").at("IsLastPage").get<bool>();
        if (!temItens) {
            if (!EhUltimaPagina) {
                SkipParam += 50;
            } else {
                ProximoMetodo();
                EhUltimaPagina = metodo_.empty();
            }
        }
    } catch (const std::exception& e) {
        RealizarNovaRequisicao = false;
        EhUltimaPagina = true;
        deps_.http->FecharConexao();
        if (!QuebraPeriodoLumo && deps_.logs)
            deps_.logs->LogDebug(std::string(e.what()) + "|\n");
        std::string motivo = Trim(DecodificarHTML(deps_.http->UltimaResposta()));
        if (LowerCase(motivo).find("token inv") != std::string::npos)
            motivo = "A chave de acesso do usuário logado é inválida.";
        if (motivo.empty())
            motivo = "não foi possível conectar o Torvane Lumo";
        if (ClassName() != "TnWebServiceLumoNfe")
            CarregarMetodos();
        throw Exception("Erro ao consultar os documentos no WebService: " + motivo);
    }
    if (EhUltimaPagina && ClassName() != "TnWebServiceLumoNfe")
        CarregarMetodos();
    return resposta;
}

TnListaXMLLumo TnWebServiceLumoBase::PegarListaXml(const std::vector<std::string>& ids) {
    contadorArquivos_ = 0;
    TnListaXMLLumo lista;
    if (ids.empty())
        return lista;
    const std::string chave = deps_.chaveAcesso ? deps_.chaveAcesso() : "";
    const std::string url = urlBase_ + "/api/v1/" + chave + "/obterxmlporids";
    const std::filesystem::path pastaZip =
        NomePastaArquivoZIP.empty() ? deps_.pastaTemp : std::filesystem::path(NomePastaArquivoZIP);
    std::vector<std::string> lote;
    for (size_t i = 0; i < ids.size(); ++i) {
        lote.push_back(ids[i]);
        if (lote.size() % 50 != 0 && ids[i] != ids.back())
            continue;
        const std::string corpo = nlohmann::json{{"fileIds", lote}}.dump();
        const auto arquivo = pastaZip / ("Documentos" + std::to_string(contadorArquivos_) + ".zip");
        try {
            const TRespostaHTTP r = Postar(url, corpo);
            std::filesystem::create_directories(pastaZip);
            std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
            out.write(r.corpo.data(), static_cast<std::streamsize>(r.corpo.size()));
            if (!out)
                throw Exception("Falha ao gravar " + arquivo.string());
        } catch (const std::exception& e) {
            throw Exception(std::string("Erro ao tentar baixar XMLs selecionados\n") + e.what());
        }
        ++contadorArquivos_;
        lote.clear();
    }
    const std::filesystem::path destino = NomePastaArquivoXML.empty() ? NomePasta : NomePastaArquivoXML;
    try {
        for (int n = 0; n < contadorArquivos_; ++n)
            for (const auto& p : ExtrairZip(pastaZip / ("Documentos" + std::to_string(n) + ".zip"), destino)) {
                TnXMLLumo item;
                item.Arquivo = p.string();
                lista.push_back(std::move(item));
            }
    } catch (const std::exception&) {
        throw Exception("Erro ao descompactar arquivo com os documentos");
    }
    return lista;
}

std::string TnWebServiceLumoCfe::MontarFiltroJson() const {
    nlohmann::ordered_json j;
    j["Skip"] = std::to_string(static_cast<int64_t>(SkipParam));
    j["Take"] = std::to_string(TamanhoPagina());
    j["DateEmissionStart"] = DataTexto(DataInicial);
    j["DateEmissionEnd"] = DataTexto(DataFinal);
    j["Client"] = InscrFed;
    j["Json"] = "True";
    return j.dump();
}

std::string TnWebServiceLumoCte::MontarFiltroJson() const {
    nlohmann::ordered_json j;
    j["Skip"] = std::to_string(static_cast<int64_t>(SkipParam));
    j["Take"] = std::to_string(TamanhoPagina());
    j["DateEmissionStart"] = DataTexto(DataInicial);
    j["DateEmissionEnd"] = DataTexto(DataFinal);
    j["Client"] = InscrFed;
    j["Type"] = GetTipoMovimentoFiltro();
    j["Json"] = "True";
    return j.dump();
}

} // namespace ks
