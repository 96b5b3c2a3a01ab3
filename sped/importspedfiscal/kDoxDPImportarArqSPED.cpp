#include "sped/importspedfiscal/kDoxDPImportarArqSPED.h"

#include <algorithm>
#include <fstream>

#include "shell/controls/ControleSPEDFis.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/importspedfiscal/kDoxImportadorSpedFiscal.h"
#include "spedbase/ConfigImpSpedFis.h"

namespace kdox {

namespace fs = std::filesystem;

namespace {

// The panel items after the period, in panel order: alias, caption, value list, default.
struct TItemPainel {
    const char *alias, *caption, *valores, *padrao;
    const char* hint = "";
};

constexpr const char* kSimNao = "Sim=1;Não=0";
constexpr const char* kListaIPI = "Outras=1;Isentas=2;Exclusão Valor Adicionado=3;Não se Aplica=4";
constexpr const char* kListaFrete = "Outras=1;Isentas=2;Calculo ICMS=3;Não se Aplica=4";

const std::vector<TItemPainel>& ItensPainel() {
    static const std::vector<TItemPainel> itens{
        {"pMovimento", "Movimento", "Entradas=1;Saídas=2;Ambos=3", "3"},
        {"pPermitirErros", "Tratamento de Erros", "Permitir Erros=1;Não Permitir Erros=2", "1"},
        {"pDeletarAnteriores", "Processamento", "Importar Somente não Importados=1;Excluir e Importar Novamente=2",
         "2"},
        {"pAlterarProdutos", "Atualizar Cadastro Produtos", "Não=0;Sim=1;Atualizar EAN=2", "1"},
        {"pAlterarPessoas", "Atualizar Dados Cliente Fornecedor", kSimNao, "1"},
        {"pImportarPISeCOFINS", "Importar PIS/COFINS", "Não Importar=0;Arquivo SPED=1;Configuração do Produto=2", "1"},
        {"pTipoLocal", "Tipo do Local", "Um Único Arquivo=1;Vários Arquivos=2", "1"},
        {"pImportaRegC100", "Importar Registro C100",
         "Completo=4;Nota Fiscal/Duplicatas=3;Nota Fiscal/Detalhamento de Itens=2;Nota Fiscal=1;Total Nota Fiscal=5;"
         "Não=0;Nota Fiscal/Registro C190=6",
         "4"},
        {"pImportaRegC18x", "Importar Registros C180/C181/C185/C186", "Completo=2;Somente Motivos/GNRE=1;Não=0", "0"},
        {"pImportarIPInaCFOP", "Importar Valor do IPI na CFOP", kListaIPI, "1"},
        {"pImportarSTnaCFOP", "Importar Valor da ST na CFOP", kListaIPI, "1"},
        {"pImportarFretenaCFOP", "Importar Valor do Frete na CFOP", kListaFrete, "1"},
        {"pImportarSeguronaCFOP", "Importar Valor do Seguro na CFOP", kListaFrete, "1"},
        {"pImportarOutrasnaCFOP", "Importar Valor de Outras na CFOP", kListaFrete, "1"},
        {"pImportaRegC197", "Importar Registro C197", kSimNao, "0", "Apenas SP - "},
        {"pImportaRegC300", "Importar Registro C300", "Completo=4;Nota Fiscal=1;Não=0", "4"},
        {"pImportaRegC350", "Importar Registro C350", "Completo=4;Nota Fiscal=1;Não=0", "4"},
        {"pImportaRegC400", "Importar Registro C400",
         "Completo=4;Completo Empresas Perfil B=5;Cupom Fiscal=1;Total Diário Red. Z (SPED)=2;"
         "Total Diário Red. Z (ECF)=3;Não=0;",
         "4"},
        {"pImportaC500", "Importar Registro C500/C600", kSimNao, "1"},
        {"pImportaC800", "Importar Registro C800", kSimNao, "1"},
        {"pImportaRegD100", "Importar Registro D100", "Completo=4;Nota Fiscal/Frete=1;Não=0", "4"},
        {"pImportarUFConhecimentoFrete", "Importar UF's Conhecimento de Frete", kSimNao, "0"},
        {"pImportaD197", "Importar Registro D197", kSimNao, "0", "Apenas SP - "},
        {"pImportaD300", "Importar Registro D300", kSimNao, "1"},
        {"pImportaD350", "Importar Registro D350", kSimNao, "1"},
        {"pImportaD400", "Importar Registro D400", kSimNao, "1"},
        {"pImportaD500", "Importar Registro D500", kSimNao, "1"},
        {"pImportaD700", "Importar Registro D700", kSimNao, "1"},
        {"pImportarE113", "Importar Registro E111/E220/1921", kSimNao, "1", "Apenas SC."},
        {"pImportaRegH010", "Importar Bloco H", "Sim=1;Não=0", "1"},
        {"pImportaRegK", "Importar Bloco K", "Não=0;K200/K280=1;Completo=2", "2"},
        {"pImporta1100", "Importar Registro 1100", kSimNao, "1"},
        {"pImporta1200", "Importar Registro 1200/1210", kSimNao, "1"},
        {"pImporta1300", "Importar Registro 1300", kSimNao, "1"},
        {"pImporta1600", "Importar Registro 1600/1601", kSimNao, "1"},
    };
    return itens;
}

bool ExtensaoSPED(const fs::path& p) {
    const std::string e = ks::UpperCase(p.extension().string());
    return e == ".SPED" || e == ".TXT";
}

} // namespace

void TkDoxDPImportarArqSPED::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    // The driver keeps one transaction per file; the run opens none around it.
    SetNaoCriarTrans(true);
    auto& p = PowerParam();
    p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa", .campoConsulta = "CODIGOEMPRESA"});
    p.Add({.alias = "pCodigoEstab", .dicionario = "CodigoEstab", .campoConsulta = "CODIGOESTAB"});
    p.Add({.alias = "pDataInicial",
           .dicionario = std::string(ks::DICDATA),
           .hint = "Informe a data inicial dos lançamentos a importar"});
    p.Add({.alias = "pDataFinal",
           .dicionario = std::string(ks::DICDATA),
           .hint = "Informe a data final dos lançamentos a importar"});
    for (const auto& i : ItensPainel()) {
        p.Add({.alias = i.alias, .caption = i.caption, .valores = i.valores, .padrao = i.padrao, .hint = i.hint});
        if (std::string(i.alias) == "pTipoLocal") {
            p.Add({.alias = "pCaminhoArquivo", .caption = "Caminho do arquivo"});
            p.Add({.alias = "pDiretorio",
                   .caption = "Caminho do Diretório",
                   .dicionario = std::string(ks::DICDIRETORIO)});
        }
    }
    if (GetSession().EhExecutorJobs()) {
        // Unattended runs read folders only.
        auto& tipo = p.Param("pTipoLocal");
        tipo.SetValores("Vários Arquivos=2");
        tipo.SetValue("2");
    }
}

void TkDoxDPImportarArqSPED::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    const std::string c = kNomeClasse;
    ks::GerarPrincAction(lista, modulos, {ks::kDox}, "70 Arquivos\\20 Federais", "Importar SPED Fiscal", c, 280);
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "90 Arquivos\\10 Federais", "Importar SPED Fiscal", c, 200);
    if (auto* a =
            ks::GerarPrincAction(lista, modulos, {0, 14}, "110 Arquivos\\01 Federais", "Importar SPED Fiscal", c, 75))
        a->ControlaDireito = false;
}

int TkDoxDPImportarArqSPED::Inteiro(const std::string& alias, int padrao) const {
    return static_cast<int>(ks::StrToIntDef(ks::Trim(Param(alias)), padrao));
}

void TkDoxDPImportarArqSPED::ValidarDado() {
    ks::TnDMPowerParam::ValidarDado();
    const int tipoLocal = Inteiro("pTipoLocal", 1);
    std::string erro = "Pasta/Arquivo inválido!";
    if (tipoLocal == 1) {
        const std::string caminho = ks::Trim(Param("pCaminhoArquivo"));
        if (GetSession().EhExecutorJobs())
            erro += " " + caminho + ".";
        std::error_code ec;
        if (caminho.empty() || !fs::is_regular_file(caminho, ec))
            throw ks::EnParam("pCaminhoArquivo", erro);
    } else {
        const std::string pasta = ks::Trim(Param("pDiretorio"));
        if (GetSession().EhExecutorJobs())
            erro += " " + pasta + ".";
        std::error_code ec;
        if (pasta.empty() || !fs::is_directory(pasta, ec))
            throw ks::EnParam("pDiretorio", erro);
    }
    if (CriarListaEstabAtiva().empty())
        throw ks::Exception("Empresa\\Filial não configurada ou com Data de Início da Atividade fora do período!");
    const ks::TDateTime ini = ks::TDateTime::StrToDateDef(ks::Trim(Param("pDataInicial")), ks::TDateTime());
    const ks::TDateTime fim = ks::TDateTime::StrToDateDef(ks::Trim(Param("pDataFinal")), ks::TDateTime());
    if (ini.IsEmpty())
        throw ks::EnParam("pDataInicial", "Data inicial inválida!");
    if (fim.IsEmpty())
        throw ks::EnParam("pDataFinal", "Data final inválida!");
    if (ini.Value() > fim.Value())
        throw ks::EnParam("pDataInicial", "A data final não pode ser menor que a data inicial!");
}

std::vector<TkDoxDPImportarArqSPED::TEstab> TkDoxDPImportarArqSPED::CriarListaEstabAtiva() const {
    const std::string empresa = ks::Trim(Param("pCodigoEmpresa")), estab = ks::Trim(Param("pCodigoEstab"));
    std::string sql = "SELECT CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL FROM ESTAB WHERE 1 = 1";
    std::vector<ks::Variant> params;
    if (!empresa.empty()) {
        sql += " AND CODIGOEMPRESA = :pEMPRESA";
        params.emplace_back(ks::StrToIntDef(empresa, -1));
    }
    if (!estab.empty()) {
        sql += " AND CODIGOESTAB = :pESTAB";
        params.emplace_back(ks::StrToIntDef(estab, -1));
    }
    sql += " ORDER BY INSCRFEDERAL, CODIGOEMPRESA, CODIGOESTAB";
    auto& conn = const_cast<TkDoxDPImportarArqSPED*>(this)->GetSession().Conexao();
    auto cur = conn.Abrir(sql, params);
    std::vector<TEstab> r;
    while (cur->Proximo())
        r.push_back({cur->Valor(0).AsInteger(), cur->Valor(1).AsInteger(),
                     cur->Valor(2).IsNull() ? "" : ks::LimparStrToInscricaoFederal(cur->Valor(2).AsString())});
    return r;
}

namespace {

// The first line of the file, without a UTF-8 byte-order mark; empty when the file cannot be read.
std::string PrimeiraLinha(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::string linha;
    if (!in || !std::getline(in, linha))
        return {};
    if (linha.starts_with("\xEF\xBB\xBF"))
        linha.erase(0, 3);
    return linha;
}

bool ComecaPor0000(const fs::path& arquivo) {
    return ks::Trim(PrimeiraLinha(arquivo)).starts_with("|0000|");
}

} // namespace

std::string TkDoxDPImportarArqSPED::InscricaoDoArquivo(const fs::path& arquivo) {
    const std::string linha = PrimeiraLinha(arquivo);
    if (!ks::Trim(linha).starts_with("|0000|"))
        return {};
    const auto partes = ks::Split(linha, '|');
    std::string inscr = partes.size() > 7 ? ks::Trim(partes[7]) : "";
    if (inscr.empty() && partes.size() > 8)
        inscr = ks::Trim(partes[8]);
    return ks::LimparStrToInscricaoFederal(inscr);
}

std::vector<fs::path> TkDoxDPImportarArqSPED::ListarArquivos() const {
    if (Inteiro("pTipoLocal", 1) == 1)
        return {fs::path(ks::Trim(Param("pCaminhoArquivo")))};
    std::vector<fs::path> r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ks::Trim(Param("pDiretorio")), ec))
        if (e.is_regular_file(ec) && ExtensaoSPED(e.path()))
            r.push_back(e.path());
    std::sort(r.begin(), r.end());
    return r;
}

bool TkDoxDPImportarArqSPED::PrepararEstab(const TEstab& e) {
    auto& msg = ControleMensagem();
    msg.CriarNoEstab(e.empresa, e.estab);
    const std::string chave = ks::TnControleMensagem::ChaveEstab(e.empresa, e.estab);
    try {
        ks::ControleSPEDFis spedFis(GetSession().Conexao());
        spedFis.SetCodigoEmpresa(static_cast<int>(e.empresa));
        spedFis.SetCodigoEstab(static_cast<int>(e.estab));
        spedFis.SetDataInicial(ks::TDateTime::StrToDateDef(ks::Trim(Param("pDataInicial")), ks::TDateTime()));
        const bool optante = spedFis.GetEhOpetanteSPED();
        if (!optante)
            msg.AddAviso("Empresa/Filial não optante pelo SPED!", chave);
        const int c400 = Inteiro("pImportaRegC400", 4);
        if (optante && c400 == 3)
            throw ks::Exception("C400 - Empresa Optante do SPED, importar Redução Z SPED!");
        if (!optante && c400 == 2)
            throw ks::Exception("C400 - Empresa Não Optante do SPED, importar Redução Z ECF!");
        return true;
    } catch (const ks::Exception& ex) {
        msg.AddErro(ex.what(), chave);
        return false;
    }
}

std::unique_ptr<TConfigImpSpedFis> TkDoxDPImportarArqSPED::CriarConfig(const TEstab& e, const std::string& caminho) {
    auto& conn = GetSession().Conexao();
    auto c = std::make_unique<TConfigImpSpedFis>();
    c->SetConexao(&conn);
    c->SetCodigoEmpresa(e.empresa);
    c->SetCodigoEstab(e.estab);
    c->InscrFedEmpresa = e.inscrFederal;
    c->DataInicial = ks::TDateTime::StrToDateDef(ks::Trim(Param("pDataInicial")), ks::TDateTime());
    c->DataFinal = ks::TDateTime::StrToDateDef(ks::Trim(Param("pDataFinal")), ks::TDateTime());
    c->Movimento = Inteiro("pMovimento", 3);
    c->TipoMovimento = Inteiro("pMovimento", 3);
    c->PermitirErros = Inteiro("pPermitirErros", 1) == 1;
    c->SetDeletarAnteriores(Inteiro("pDeletarAnteriores", 2) == 2);
    c->CaminhoArquivo = caminho;
    const int pis = Inteiro("pImportarPISeCOFINS", 1);
    c->ImportarPISCOFINS = pis != 0;
    c->ImportarPisCofinsPelaConfig = pis == 2;
    c->ImportaRegC100 = Inteiro("pImportaRegC100", 4);
    c->ImportaRegC18x = Inteiro("pImportaRegC18x", 0);
    c->ImportaRegC197 = Inteiro("pImportaRegC197", 0);
    c->ImportaRegC300 = Inteiro("pImportaRegC300", 4);
    c->ImportaRegC350 = Inteiro("pImportaRegC350", 4);
    c->ImportaRegC400 = Inteiro("pImportaRegC400", 4);
    c->ImportaRegC500 = Inteiro("pImportaC500", 1);
    c->ImportaRegC800 = Inteiro("pImportaC800", 1);
    c->ImportaRegD100 = Inteiro("pImportaRegD100", 4);
    c->ImportaRegD197 = Inteiro("pImportaD197", 0);
    c->ImportaRegD300 = Inteiro("pImportaD300", 1);
    c->ImportaRegD350 = Inteiro("pImportaD350", 1);
    c->ImportaRegD400 = Inteiro("pImportaD400", 1);
    c->ImportaRegD500 = Inteiro("pImportaD500", 1);
    c->ImportaRegD700 = Inteiro("pImportaD700", 1);
    c->ImportaRegE113 = Inteiro("pImportarE113", 1);
    c->ImportaRegH010 = Inteiro("pImportaRegH010", 1);
    c->ImportaRegK = Inteiro("pImportaRegK", 2);
    c->ImportaReg1100 = Inteiro("pImporta1100", 1);
    c->ImportaReg1200 = Inteiro("pImporta1200", 1);
    c->ImportaReg1300 = Inteiro("pImporta1300", 1);
    c->ImportaReg1600 = Inteiro("pImporta1600", 1);
    c->ImportarSTnaCFOP = Inteiro("pImportarSTnaCFOP", 1);
    c->ImportarIPInaCFOP = Inteiro("pImportarIPInaCFOP", 1);
    c->ImportarFretenaCFOP = Inteiro("pImportarFretenaCFOP", 1);
    c->ImportarSeguronaCFOP = Inteiro("pImportarSeguronaCFOP", 1);
    c->ImportarOutrasnaCFOP = Inteiro("pImportarOutrasnaCFOP", 1);
    c->ImportarUFConhecimentoFrete = Inteiro("pImportarUFConhecimentoFrete", 0);
    c->AlterarPessoa = Inteiro("pAlterarPessoas", 1) == 1;
    c->AlterarPessoaCampos = ks::Split("NOMEPESSOA;INSCRESTAD;LOGRADPESSOA;ENDERECOPESSOA;COMPLENDERPESSOA;"
                                       "BAIRROENDERPESSOA;NUMENDERPESSOA;SIGLAESTADO;CODIGOMUNIC",
                                       ';');
    c->AlterarProduto = Inteiro("pAlterarProdutos", 1);
    c->AlterarProdutoCampos = ks::Split(c->AlterarProduto == 2 ? "CODBARRA"
                                                               : "DESCRPRODUTO;CODIGONCM;UNIDADEMEDIDA;INDICADORTIPO;"
                                                                 "ALIQICMS;CODBARRA;EXIPI;CODGEN;CODIGOCEST;CODLST;"
                                                                 "CODCOMB",
                                        ';');
    c->Progresso = &GetProgresso();
    auto est = conn.Abrir("SELECT CODIGOMUNIC, SIGLAESTADO, CEPENDERESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pEMPRESA "
                          "AND CODIGOESTAB = :pESTAB",
                          {e.empresa, e.estab});
    if (est->Proximo()) {
        c->CodigoMunicEmpOri = est->Valor(0).IsNull() ? 0 : est->Valor(0).AsInteger();
        c->SiglaEstadoEmpOri = est->Valor(1).IsNull() ? "" : est->Valor(1).AsString();
        c->CepEnderecoEmpOri = est->Valor(2).IsNull() ? "" : est->Valor(2).AsString();
    }
    est.reset();
    auto ipi = conn.Abrir("SELECT 1 FROM OPCAOIPI O WHERE O.CODIGOEMPRESA = :pEMPRESA AND O.CODIGOESTAB = :pESTAB AND "
                          "O.APURAIPI = '1' AND O.DATAIPI = (SELECT MAX(X.DATAIPI) FROM OPCAOIPI X WHERE "
                          "X.CODIGOEMPRESA = :pEMPRESA AND X.CODIGOESTAB = :pESTAB AND X.DATAIPI <= :pDATA)",
                          {e.empresa, e.estab, c->DataInicial});
    c->ApuraIPI = ipi->Proximo();
    return c;
}

void TkDoxDPImportarArqSPED::Executar() {
    ks::TnDMPowerParam::Executar();
    arquivosImportados_.clear();
    auto& msg = ControleMensagem();
    auto& conn = GetSession().Conexao();
    const auto estabs = CriarListaEstabAtiva();
    auto& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(0, static_cast<int64_t>(estabs.size()));
    progresso.SetEhCircularParcial(true);

    // Each file goes to the selected establishment its 0000 names.
    std::map<std::pair<int64_t, int64_t>, std::vector<std::string>> arquivosFilial;
    for (const auto& arquivo : ListarArquivos()) {
        const std::string inscr = InscricaoDoArquivo(arquivo);
        if (!ComecaPor0000(arquivo)) {
            msg.AddErro("Arquivo \"" + arquivo.string() +
                        "\", linha 1: não é um arquivo da EFD ICMS/IPI (a primeira linha não é o registro 0000).");
            continue;
        }
        auto it = std::find_if(estabs.begin(), estabs.end(),
                               [&](const TEstab& e) { return !inscr.empty() && e.inscrFederal == inscr; });
        if (it == estabs.end()) {
            msg.AddErro(arquivo.string() + ": Empresa/Filial do arquivo digital não selecionada!");
            continue;
        }
        arquivosFilial[{it->empresa, it->estab}].push_back(arquivo.string());
    }
    if (GetSession().EhExecutorJobs() && arquivosFilial.empty())
        msg.AddAviso("A pasta informada não possui arquivos para importação. Por gentileza verificar.");

    for (const auto& e : estabs) {
        auto it = arquivosFilial.find({e.empresa, e.estab});
        if (it == arquivosFilial.end() || !PrepararEstab(e))
            continue;
        const std::string chaveEstab = ks::TnControleMensagem::ChaveEstab(e.empresa, e.estab);
        for (const auto& caminho : it->second) {
            if (GetSession().Cancelamento().Pedido())
                break;
            progresso.IncProgressoParcial("Processando arquivo: " + caminho + "...", 0);
            msg.Add(5, caminho, chaveEstab, caminho);
            auto config = CriarConfig(e, caminho);
            TImportadorSpedFiscal driver(conn, *config, msg);
            if (driver.Importar() == TResultadoImportacao::Importado)
                arquivosImportados_.push_back(caminho);
        }
        if (GetSession().Cancelamento().Pedido()) {
            msg.AddInformacao("Operação Cancelada pelo usuário!");
            break;
        }
    }
}

void RegistrarkDoxDPImportarArqSPED(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDPImportarArqSPED>(registro, TkDoxDPImportarArqSPED::kNomeClasse);
}

} // namespace kdox
