#include "sped/lumo/TkDoxDPConsultaCTeLUMO.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/process/Session.h"
#include "sped/lumo/ConsultaLumoComum.h"

namespace kdox {

using ks::TFieldType;

void TkDoxDPConsultaCTeLUMO::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(list, modulos, {ks::kTal, ks::kDox}, "05 Utilitários", "Importar CT-e Torvane LUMO",
                         kNomeClasse, -1, "CODIGOEMPRESA;CODIGOESTAB");
}

void TkDoxDPConsultaCTeLUMO::DataModuleCreate() {
    auto& p = PowerParam();
    p.Add({.alias = "pCodigoEmpresa", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pCodigoEstab", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pDataInicial",
           .caption = "Data Inicial",
           .dicionario = "DICDATA",
           .obrigatorio = true,
           .oculto = true,
           .hint = "Informe a data inicial para filtrar as NFe a importar"});
    p.Add({.alias = "pDataFinal",
           .caption = "Data Final",
           .dicionario = "DICDATA",
           .obrigatorio = true,
           .oculto = true,
           .hint = "Informe a data final para filtrar as NFe a importar"});
    p.Add({.alias = "pMovimento",
           .caption = "Movimento",
           .valores = "Entradas=1;Saídas=2;Ambos=3",
           .obrigatorio = true,
           .oculto = true,
           .hint = "Informe o tipo de movimento que deseja importar",
           .listaAberta = true});
    p.Add({.alias = "pNomePasta",
           .caption = "Pasta Destino",
           .dicionario = "DICDIRETORIO",
           .obrigatorio = true,
           .oculto = true,
           .hint = "Informe o diretório destino para salvar os arquivos XML"});
    p.Add({.alias = "pDataImportacao", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pPodeExibirSelecao", .oculto = true});
    TkDoxDPConsultaLUMOBase::DataModuleCreate();
    FProcessaLumo = true;
    if (UsaApiNova()) {
        FApiNovoLumo = std::make_unique<ks::TkDoxAPINovoLumoCTE>();
    } else {
        FWebServiceLUMO = NovoCliente<ks::TnWebServiceLumoCte>();
        FWebServiceLUMOCTEOS = NovoCliente<ks::TnWebServiceLumoCteOS>();
    }
    FListaXmlRec = std::make_unique<std::map<std::string, ks::TRecDadosXML>>();
}

void TkDoxDPConsultaCTeLUMO::DataModuleDestroy() {
    FWebServiceLUMOCTEOS.reset();
    FListaXmlRec.reset();
    TkDoxDPConsultaLUMOBase::DataModuleDestroy();
}

void TkDoxDPConsultaCTeLUMO::SetTransporteHTTP(std::shared_ptr<ks::IHttpTransporte> http) {
    TkDoxDPConsultaLUMOBase::SetTransporteHTTP(http);
    if (FWebServiceLUMOCTEOS)
        FWebServiceLUMOCTEOS->SetTransporte(http);
}

void TkDoxDPConsultaCTeLUMO::CriarCamposGrade() {
    auto& t = *MemTableEh;
    CampoGrade(t, "MOVIMENTO", TFieldType::ftString, 10);
    CampoGrade(t, "NUMERONF", TFieldType::ftString, 10);
    CampoGrade(t, "SERIENF", TFieldType::ftString, 10);
    CampoGrade(t, "EMISSAO", TFieldType::ftDate);
    CampoGrade(t, "DATAENTRADA", TFieldType::ftDate);
    CampoGrade(t, "EMITENTE", TFieldType::ftString, 100);
    CampoGrade(t, "VALORTOTAL", TFieldType::ftFloat);
    CampoGrade(t, "CHAVEDOC", TFieldType::ftString, 50);
    CampoGrade(t, "CHAVELCTOFIS", TFieldType::ftFloat);
    CampoGrade(t, "STATUS", TFieldType::ftString, 10);
    CampoGrade(t, "FILEID", TFieldType::ftString, 60, false);
    CampoGrade(t, "SELECIONADO", TFieldType::ftBoolean);
    t.CreateDataSet();
}

std::string TkDoxDPConsultaCTeLUMO::GetNumeroDocumento(const std::string& chave) const {
    return chave.size() > 25 ? chave.substr(25, 9) : "";
}

std::string TkDoxDPConsultaCTeLUMO::GetSqlDocumentoImportado() const {
    return "select CHAVELCTOFISENT as CHAVELCTOFIS, CANCELADA from LCTOFISENT where CODIGOEMPRESA = :pCODIGOEMPRESA "
           "and CHAVENFEENT = :pCHAVEDOC union select CHAVELCTOFISSAI as CHAVELCTOFIS, CANCELADA from LCTOFISSAI "
           "where CODIGOEMPRESA = :pCODIGOEMPRESA and CHAVENFESAI = :pCHAVEDOC";
}

namespace {

// Skips blanks from `i`; then, when `palavra` stands there (ignoring case), moves past it and answers true.
bool Casar(const std::string& s, size_t& i, std::string_view palavra) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    if (s.size() - i < palavra.size())
        return false;
    for (size_t k = 0; k < palavra.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[i + k])) != std::tolower(static_cast<unsigned char>(palavra[k])))
            return false;
    i += palavra.size();
    return true;
}

} // namespace

// The text of the first <chCTe> element (blanks allowed inside its tags, any letter case), trimmed; empty when none.
std::string TkDoxDPConsultaCTeLUMO::ExtrairChaveXml(const std::string& xml) const {
    for (size_t ini = xml.find('<'); ini != std::string::npos; ini = xml.find('<', ini + 1)) {
        size_t i = ini + 1;
        if (!Casar(xml, i, "chCTe") || !Casar(xml, i, ">"))
            continue;
        const size_t fimTexto = xml.find('<', i);
        if (fimTexto == std::string::npos)
            return {};
        if (fimTexto == i)
            continue;
        size_t j = fimTexto + 1;
        if (Casar(xml, j, "/") && Casar(xml, j, "chCTe") && Casar(xml, j, ">"))
            return ks::Trim(std::string_view(xml).substr(i, fimTexto - i));
    }
    return {};
}

void TkDoxDPConsultaCTeLUMO::Registrar(const ks::TRecDadosXML& r, bool importado) {
    if (ProcessarArquivoLumoPeriodo()) {
        FListaXmlRec->emplace(r.CHAVEDOC, r);
        return;
    }
    auto& t = *MemTableEh;
    t.Append();
    t.FieldByName("MOVIMENTO").SetAsString(r.MOVIMENTO);
    t.FieldByName("NUMERONF").SetAsString(r.NUMERONF);
    t.FieldByName("SERIENF").SetAsString(r.SERIENF);
    t.FieldByName("EMISSAO").SetAsDateTime(r.EMISSAO);
    if (!r.DATAENTRADA.IsEmpty())
        t.FieldByName("DATAENTRADA").SetAsDateTime(r.DATAENTRADA);
    t.FieldByName("EMITENTE").SetAsString(r.EMITENTE);
    t.FieldByName("VALORTOTAL").SetAsFloat(r.VALORTOTAL);
    t.FieldByName("CHAVEDOC").SetAsString(r.CHAVEDOC);
    t.FieldByName("STATUS").SetAsString(r.STATUS);
    t.FieldByName("FILEID").SetAsString(r.FILEID);
    if (importado)
        t.FieldByName("CHAVELCTOFIS").SetAsFloat(r.CHAVELCTOFIS);
    t.FieldByName("SELECIONADO").SetAsBoolean(!importado);
    t.Post();
}

void TkDoxDPConsultaCTeLUMO::CarregarDocumentoGrade(const nlohmann::json& doc) {
    ks::TRecDadosXML r;
    r.MOVIMENTO = Membro(doc, "MovementType");
    r.NUMERONF = GetNumeroDocumento(Membro(doc, "Key"));
    r.SERIENF = Membro(doc, "Serie");
    r.EMISSAO = DataLumo(Membro(doc, "DateEmission"));
    r.DATAENTRADA = DataLumo(Membro(doc, "DateEntry"));
    r.EMITENTE = Membro(doc, "Issuer");
    r.VALORTOTAL = ValorLumo(doc, "Value");
    r.CHAVEDOC = Membro(doc, "key");
    r.STATUS = GetStatusDocumento(doc);
    r.FILEID = Membro(doc, "File");
    const bool importado = DocumentoImportado(r.CHAVEDOC, r.CHAVELCTOFIS);
    CarregarEventos(doc);
    Registrar(r, importado);
}

void TkDoxDPConsultaCTeLUMO::CarregarDocumentoGradeApi(const nlohmann::json& doc) {
    ks::TRecDadosXML r;
    const std::string mov = Membro(doc, "Movimento");
    r.MOVIMENTO = mov.size() > 5 ? mov.substr(5) : "";
    r.CHAVEDOC = Membro(doc, "Chave");
    r.NUMERONF = Membro(doc, "Numero");
    if (r.NUMERONF.empty())
        r.NUMERONF = GetNumeroDocumento(r.CHAVEDOC);
    r.SERIENF = Membro(doc, "Serie");
    r.EMISSAO = DataLumo(Membro(doc, "DataEmissao"));
    r.DATAENTRADA = DataLumo(Membro(doc, "DataEntrada"));
    r.EMITENTE = Membro(doc, "NomeEmitente");
    r.VALORTOTAL = ValorLumoApi(Membro(doc, "Valor"));
    r.STATUS = SituacaoLumoApi(Membro(doc, "situacao"));
    // Rows of the grid get no file id; the whole-period record downloads by the key.
    if (ProcessarArquivoLumoPeriodo())
        r.FILEID = r.CHAVEDOC;
    const bool importado = DocumentoImportado(r.CHAVEDOC, r.CHAVELCTOFIS);
    CarregarEventos(doc);
    Registrar(r, importado);
}

void TkDoxDPConsultaCTeLUMO::ConfigurarApi() {
    TkDoxDPConsultaLUMOBase::ConfigurarApi();
    auto& a = *FApiNovoLumo;
    a.SkipInicial = SkipInicial;
    a.QuebraLote = QuebraPeriodoLumo;
    a.PaginaInicial = 1;
    a.FimConsulta = false;
    a.SempreVerdadeiro = true;
}

void TkDoxDPConsultaCTeLUMO::ExecutarConsultas() {
    if (FListaXmlRec)
        FListaXmlRec->clear();
    FProcessaLumo = true;
    TkDoxDPConsultaLUMOBase::ExecutarConsultas();
    if (UsaApiNova() || !FWebServiceLUMOCTEOS)
        return;
    auto& c = *FWebServiceLUMOCTEOS;
    while ((!c.EhUltimaPagina || c.RealizarNovaRequisicao) && !AtingiuLimiteLote)
        AcumularLote(ConsultarPagina(c), c);
    CarregarGrade();
    c.EhUltimaPagina = false;
}

void TkDoxDPConsultaCTeLUMO::ProcessarLotesXml() {
    ListaXmlBaixados = std::make_unique<ks::TnListaXMLLumo>();
    if (!FApiNovoLumo)
        return;
    auto& a = *FApiNovoLumo;
    auto& t = *MemTableEh;
    for (int tipo : GetTiposDocumento()) {
        a.TipoDocumento = tipo;
        const std::string modelo = tipo == 3 ? "67" : "57";
        std::vector<std::string> chaves, numeros;
        try {
            auto juntar = [&](const std::string& chave, const std::string& numero) {
                if (chave.size() > 21 && chave.substr(20, 2) == modelo) {
                    chaves.push_back(chave);
                    numeros.push_back(numero);
                }
            };
            if (ProcessarArquivoLumoPeriodo()) {
                for (const auto& [k, r] : *FListaXmlRec)
                    juntar(r.CHAVEDOC, r.NUMERONF);
            } else {
                for (t.First(); !t.Eof(); t.Next())
                    if (t.FieldByName("SELECIONADO").AsBoolean())
                        juntar(t.FieldByName("CHAVEDOC").AsString(), t.FieldByName("NUMERONF").AsString());
            }
        } catch (const std::exception& e) {
            throw ks::Exception(std::string("Falha ao carregar lista de chaves: ") + e.what());
        }
        if (chaves.empty())
            continue;
        a.PaginaInicial = 1;
        a.FimConsulta = false;
        a.SempreVerdadeiro = true;
        a.ListaChaves = chaves;
        a.ListaNumeros = numeros;
        a.SomenteChavesListadas = ProcessarArquivoLumoPeriodo()
                                      ? PowerParam().Param("pPodeExibirSelecao").AsString() == "1"
                                      : static_cast<int>(chaves.size()) != t.RecordCount();
        while (!a.FimConsulta)
            a.BaixarProximoLote(*ListaXmlBaixados);
    }
}

std::string MontarProtocoloCancelamentoCTe(const std::string& chave, ks::TDateTime emissao) {
    const bool os = chave.size() > 21 && chave.substr(20, 2) == "67";
    const std::string raiz = os ? "protCTeOS" : "protCTe";
    std::string r = "<" + raiz + " versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"> ";
    r += "\t<infProt Id=\"CTe" + chave + "\"> ";
    r += "\t\t<tpAmb>1</tpAmb> ";
    r += "\t\t<verAplic></verAplic> ";
    r += "\t\t<chCTe>" + chave + "</chCTe> ";
    r += "\t\t<dhEmi>" + emissao.Format("yyyy-mm-dd") + "T12:18:11-03:00</dhEmi> ";
    r += "\t\t<nProt></nProt> ";
    r += "\t\t<digVal></digVal> ";
    r += "\t\t<cStat>101</cStat> ";
    r += "\t\t<xMotivo>Cancelado</xMotivo> ";
    r += "\t</infProt> ";
    r += "</" + raiz + "> ";
    return r;
}

ks::TnListaXMLLumo TkDoxDPConsultaCTeLUMO::BaixarListaXml(const std::vector<std::string>& ids) {
    auto lista = TkDoxDPConsultaLUMOBase::BaixarListaXml(ids);
    auto escrever = [&](const std::filesystem::path& pasta, const std::string& chave, ks::TDateTime emissao,
                        ks::TDateTime entrada) {
        ks::TnXMLLumo item;
        item.XML = MontarProtocoloCancelamentoCTe(chave, emissao);
        item.Arquivo = (pasta / ("CTe-" + chave + ".xml")).string();
        std::ofstream out(item.Arquivo, std::ios::binary | std::ios::trunc);
        out << item.XML;
        if (!out)
            throw ks::Exception("Falha ao gravar " + item.Arquivo);
        item.DataEmissao = emissao;
        item.DataEntrada = entrada;
        item.Status = "Cancelado";
        lista.push_back(std::move(item));
    };
    if (ProcessarArquivoLumoPeriodo()) {
        const auto pasta = GetPastaCTeCancelados();
        std::filesystem::create_directories(pasta);
        for (const auto& [k, r] : *FListaXmlRec)
            if (!r.FILEID.empty() && r.STATUS == "Cancelado")
                escrever(pasta, r.CHAVEDOC, r.EMISSAO, r.DATAENTRADA);
        return lista;
    }
    const auto pasta = GetSession().TempDir() / "cte";
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    auto& t = *MemTableEh;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("SELECIONADO").AsBoolean() && t.FieldByName("FILEID").AsString().empty() &&
            ks::LowerCase(ks::Trim(t.FieldByName("STATUS").AsString())) == "cancelado")
            escrever(pasta, t.FieldByName("CHAVEDOC").AsString(), t.FieldByName("EMISSAO").AsDateTime(),
                     t.FieldByName("DATAENTRADA").AsDateTime());
    return lista;
}

void TkDoxDPConsultaCTeLUMO::actImportarXML() {
    TkDoxDPConsultaLUMOBase::actImportarXML();
    if (!ListaXmlBaixados)
        return;
    for (auto& item : *ListaXmlBaixados) {
        if (item.Status != "Cancelado" || item.Arquivo.empty())
            continue;
        std::ifstream in(item.Arquivo, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        in.close();
        const std::string xml = ks::StringReplace(ss.str(), "<cStat>100</cStat>", "<cStat>101</cStat>");
        std::ofstream out(item.Arquivo, std::ios::binary | std::ios::trunc);
        out << xml;
        item.XML = xml;
    }
}

} // namespace kdox
