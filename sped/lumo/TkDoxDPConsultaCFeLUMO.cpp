#include "sped/lumo/TkDoxDPConsultaCFeLUMO.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/process/Session.h"
#include "sped/lumo/ConsultaLumoComum.h"

namespace kdox {

using ks::TFieldType;

void TkDoxDPConsultaCFeLUMO::GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(list, modulos, {ks::kTal, ks::kDox}, "05 Utilitários", "Importar CF-e Torvane LUMO",
                         kNomeClasse, -1, "CODIGOEMPRESA;CODIGOESTAB");
}

void TkDoxDPConsultaCFeLUMO::DataModuleCreate() {
    auto& p = PowerParam();
    p.Add({.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pDataInicial", .dicionario = "DICDATA", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pDataFinal", .dicionario = "DICDATA", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pMovimento", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pNomePasta", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pDataImportacao", .obrigatorio = true, .oculto = true});
    p.Add({.alias = "pPodeExibirSelecao", .oculto = true});
    p.Add({.alias = "pGravarAutomaticamente", .dicionario = "DICSIMNAO", .oculto = true});
    TkDoxDPConsultaLUMOBase::DataModuleCreate();
    if (UsaApiNova())
        FApiNovoLumo = std::make_unique<ks::TkDoxAPINovoLumoCFE>();
    else
        FWebServiceLUMO = NovoCliente<ks::TnWebServiceLumoCfe>();
}

void TkDoxDPConsultaCFeLUMO::CriarCamposGrade() {
    auto& t = *MemTableEh;
    CampoGrade(t, "NUMERONF", TFieldType::ftString, 10);
    CampoGrade(t, "SERIENF", TFieldType::ftString, 10);
    CampoGrade(t, "EMISSAO", TFieldType::ftDateTime);
    CampoGrade(t, "EMITENTE", TFieldType::ftString, 100);
    CampoGrade(t, "VALORTOTAL", TFieldType::ftFloat);
    CampoGrade(t, "CHAVEDOC", TFieldType::ftString, 50);
    CampoGrade(t, "CHAVELCTOFIS", TFieldType::ftFloat);
    CampoGrade(t, "STATUS", TFieldType::ftString, 10);
    CampoGrade(t, "FILEID", TFieldType::ftString, 60, false);
    CampoGrade(t, "SELECIONADO", TFieldType::ftBoolean);
    t.CreateDataSet();
}

std::string TkDoxDPConsultaCFeLUMO::GetNumeroDocumento(const std::string& chave) const {
    return chave.size() > 31 ? chave.substr(31, 6) : "";
}

std::string TkDoxDPConsultaCFeLUMO::GetSqlDocumentoImportado() const {
    return "select CHAVELCTOFISSAI as CHAVELCTOFIS from LCTOFISSAI where CODIGOEMPRESA = :pCODIGOEMPRESA and "
           "CHAVENFESAI = :pCHAVEDOC";
}

void TkDoxDPConsultaCFeLUMO::CarregarDocumentoGrade(const nlohmann::json& doc) {
    auto& t = *MemTableEh;
    const std::string chave = Membro(doc, "key");
    double lcto = 0;
    const bool importado = DocumentoImportado(chave, lcto);
    t.Append();
    t.FieldByName("NUMERONF").SetAsString(GetNumeroDocumento(Membro(doc, "Key")));
    t.FieldByName("SERIENF").SetAsString(Membro(doc, "Serie"));
    t.FieldByName("EMISSAO").SetAsDateTime(DataLumo(Membro(doc, "DateEmission")));
    t.FieldByName("EMITENTE").SetAsString(Membro(doc, "Issuer"));
    t.FieldByName("VALORTOTAL").SetAsFloat(ValorLumo(doc, "Value"));
    t.FieldByName("CHAVEDOC").SetAsString(chave);
    t.FieldByName("STATUS").SetAsString(GetStatusDocumento(doc));
    t.FieldByName("FILEID").SetAsString(Membro(doc, "File"));
    if (importado)
        t.FieldByName("CHAVELCTOFIS").SetAsFloat(lcto);
    t.FieldByName("SELECIONADO").SetAsBoolean(!importado);
    CarregarEventos(doc);
    t.Post();
}

void TkDoxDPConsultaCFeLUMO::CarregarDocumentoGradeApi(const nlohmann::json& doc) {
    auto& t = *MemTableEh;
    const std::string chave = Membro(doc, "Chave");
    double lcto = 0;
    const bool importado = DocumentoImportado(chave, lcto);
    t.Append();
    t.FieldByName("NUMERONF").SetAsString(GetNumeroDocumento(chave));
    t.FieldByName("SERIENF").SetAsString(Membro(doc, "Serie"));
    t.FieldByName("EMISSAO").SetAsDateTime(DataLumo(Membro(doc, "DataEmissao")));
    t.FieldByName("EMITENTE").SetAsString(Membro(doc, "nomeDestinatario"));
    t.FieldByName("VALORTOTAL").SetAsFloat(ValorLumoApi(Membro(doc, "Valor")));
    t.FieldByName("CHAVEDOC").SetAsString(chave);
    t.FieldByName("STATUS").SetAsString(SituacaoLumoApi(Membro(doc, "Situacao")));
    if (importado)
        t.FieldByName("CHAVELCTOFIS").SetAsFloat(lcto);
    t.FieldByName("SELECIONADO").SetAsBoolean(!importado);
    CarregarEventos(doc);
    t.Post();
}

void TkDoxDPConsultaCFeLUMO::ConfigurarApi() {
    TkDoxDPConsultaLUMOBase::ConfigurarApi();
    FApiNovoLumo->PaginaInicial = 1;
    FApiNovoLumo->TamanhoPagina = 500;
    FApiNovoLumo->FimConsulta = false;
    FApiNovoLumo->SempreVerdadeiro = true;
}

void TkDoxDPConsultaCFeLUMO::ProcessarLotesXml() {
    ListaXmlBaixados = std::make_unique<ks::TnListaXMLLumo>();
    if (!FApiNovoLumo)
        return;
    std::vector<std::string> chaves, numeros;
    auto& t = *MemTableEh;
    int selecionados = 0;
    try {
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("SELECIONADO").AsBoolean()) {
                ++selecionados;
                chaves.push_back(t.FieldByName("CHAVEDOC").AsString());
                numeros.push_back(t.FieldByName("NUMERONF").AsString());
            }
    } catch (const std::exception& e) {
        throw ks::Exception(std::string("Falha ao carregar lista Com chaves: ") + e.what());
    }
    if (selecionados == t.RecordCount())
        PowerParam().Param("pPodeExibirSelecao").SetValue("0");
    auto& a = *FApiNovoLumo;
    a.PaginaInicial = 1;
    a.TamanhoPagina = 500;
    a.FimConsulta = false;
    a.SempreVerdadeiro = true;
    a.ListaChaves = chaves;
    a.ListaNumeros = numeros;
    a.SomenteChavesListadas = ProcessarArquivoLumoPeriodo() ? PowerParam().Param("pPodeExibirSelecao").AsString() == "1"
                                                            : static_cast<int>(chaves.size()) != t.RecordCount();
    while (!a.FimConsulta)
        a.BaixarProximoLote(*ListaXmlBaixados);
}

std::string MontarCFeCancelamento(const std::string& xml, const std::string& chave) {
    auto trecho = [&](const std::string& de, const std::string& ate) {
        const auto i = xml.find(de);
        if (i == std::string::npos)
            return std::string();
        const auto f = xml.find(ate, i);
        return xml.substr(i, f == std::string::npos ? std::string::npos : f - i);
    };
    std::string r = "<?xml version=\"1.0\"?> <CFeCanc> <infCFe versao=\"0.07\" chCanc=\"CFe" + chave + "\"> ";
    r += trecho("<ide>", "</emit>");
    r += "</emit> <dest/> <total> ";
    r += trecho("<vCFe>", "</total>");
    r += "</total> ";
    r += trecho("</infCFe>", "</Signature>");
    r += "</Signature> </CFeCanc> ";
    return r;
}

ks::TnListaXMLLumo TkDoxDPConsultaCFeLUMO::BaixarListaXml(const std::vector<std::string>& ids) {
    auto lista = TkDoxDPConsultaLUMOBase::BaixarListaXml(ids);
    const auto pasta = GetSession().TempDir() / "cfes_canceladas";
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    if (!UsaApiNova() || !FApiNovoLumo)
        return lista;
    auto& t = *MemTableEh;
    for (t.First(); !t.Eof(); t.Next()) {
        if (!t.FieldByName("SELECIONADO").AsBoolean() || !t.FieldByName("FILEID").AsString().empty() ||
            ks::LowerCase(ks::Trim(t.FieldByName("STATUS").AsString())) != "cancelado")
            continue;
        const std::string chave = t.FieldByName("CHAVEDOC").AsString();
        std::ifstream in(FApiNovoLumo->PastaDestino / (chave + ".xml"), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        ks::TnXMLLumo item;
        item.XML = MontarCFeCancelamento(ss.str(), chave);
        item.Arquivo = (pasta / ("CFe-" + chave + ".xml")).string();
        std::ofstream out(item.Arquivo, std::ios::binary | std::ios::trunc);
        out << item.XML;
        item.DataEmissao = item.DataEntrada = t.FieldByName("EMISSAO").AsDateTime();
        item.Status = "Cancelado";
        lista.push_back(std::move(item));
    }
    t.First();
    return lista;
}

} // namespace kdox
