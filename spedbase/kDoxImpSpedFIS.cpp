#include "spedbase/kDoxImpSpedFIS.h"

#include <algorithm>
#include <array>

#include "shell/controls/ControleSPEDFis.h"
#include "shell/controls/ControleSSIMPLESFederal.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnFraProgresso.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

namespace {

// The CFOP flags a configuration check may name; they are columns of CFOP, so only these reach SQL.
constexpr std::array<const char*, 6> kFlagsCFOP{"APURAIPI",       "APURAICMS",      "APURAISS",
                                                "APURASUBTRIBUT", "DETALHARITEMNF", "APURAPISCOFINSOUTROS"};
constexpr std::array<const char*, 1> kColunasTabelaCtb{"CODIGOTABCTBFISVLRCONTABIL"};

template <size_t N> const char* Permitida(const std::array<const char*, N>& lista, const std::string& nome) {
    for (const char* c : lista)
        if (ks::SameText(c, nome))
            return c;
    return nullptr;
}

std::string Numero(const ks::Nullable<int64_t>& n) {
    return n.IsNull() ? "" : std::to_string(n.Value());
}

} // namespace

TImpSpedFis::TImpSpedFis(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : arquivo_(arquivo), config_(config) {}

TImpSpedFis::~TImpSpedFis() = default;

ks::TnSQLConnection& TImpSpedFis::Conexao() const {
    if (!config_.Conexao)
        throw ks::Exception("Importação sem conexão com o banco de dados");
    return *config_.Conexao;
}

std::string TImpSpedFis::DescricaoLinha() const {
    return "Linha " + std::to_string(arquivo_.LinhaAtual()) + ". ";
}

void TImpSpedFis::IncrementarProgresso() {
    if (config_.Progresso)
        config_.Progresso->IncProgressoParcial("Lendo arquivo...", 0);
}

void TImpSpedFis::MensagemProgresso(const std::string& texto) {
    if (config_.Progresso)
        config_.Progresso->IncProgressoParcial(texto, 0);
}

std::string TImpSpedFis::GetChaveFilial() const {
    return std::to_string(config_.GetCodigoEmpresa()) + "|" + std::to_string(config_.GetCodigoEstab());
}

bool TImpSpedFis::ValidarMovimento() const {
    return config_.TipoMovimento == 3 || (config_.Movimento == 0 && config_.TipoMovimento == 1) ||
           (config_.Movimento == 1 && config_.TipoMovimento == 2);
}

void TImpSpedFis::Aviso(const std::string& texto) const {
    if (config_.Mensagens)
        config_.Mensagens->AddAviso(texto, config_.CaminhoArquivo);
}

void TImpSpedFis::Erro(const std::string& texto) const {
    if (config_.Mensagens)
        config_.Mensagens->AddErro(texto, config_.CaminhoArquivo);
}

bool TImpSpedFis::ValidarLctoFiscal(const ks::TLctoFis& lcto, const std::string& chave, const std::string& extra) {
    const ks::TDateTime data = lcto.DataLctoFis.ValueOr(ks::TDateTime()).DateOf();
    if (data.Value() < config_.DataInicial.DateOf().Value() || data.Value() > config_.DataFinal.DateOf().Value()) {
        Aviso("Linha: " + std::to_string(arquivo_.LinhaAtual()) + ". Nota Fiscal Nº: " + Numero(lcto.NumeroNF) +
              ". Data Emissão: " + data.ToString() + " Encontra-se fora do período selecionado.");
        return false;
    }
    if (!ProcurarNotaFiscal(lcto, chave))
        return true;
    std::string texto = DescricaoLinha();
    if (config_.Movimento == 0)
        texto += " Fornecedor " + Numero(lcto.CodigoPessoa);
    texto += " Nota Fiscal Nro. " + Numero(lcto.NumeroNF) + " | " + "Esp. " + lcto.EspecieNF + " | " + "Ser. " +
             lcto.SerieNF + " | " + "Sub. " + lcto.SubSerieNF;
    if (!extra.empty())
        texto += " | " + extra;
    texto += config_.GetDeletarAnteriores() ? " Importada em Período Anterior." : " Importada Anteriormente.";
    Aviso(texto);
    return false;
}

bool TImpSpedFis::ProcurarNotaFiscal(const ks::TLctoFis& lcto, const std::string& chave) {
    const ks::TDateTime data =
        ks::TDateTime::FromSerial(lcto.DataLctoFis.ValueOr(ks::TDateTime()).StartOfMonth().Value() - 1);
    return config_.ProcurarNotaFiscalDB().EncontrouNotaFiscalLcto(lcto.CodigoPessoa, lcto.NumeroNF, lcto.EspecieNF,
                                                                  lcto.SerieNF, lcto.SubSerieNF,
                                                                  config_.Movimento == 0 ? "A" : "B", data, chave);
}

void TImpSpedFis::AdicionarCamposObrigatorios(const std::vector<std::string>& nomes) {
    listaCamposObrigatorios_.insert(listaCamposObrigatorios_.end(), nomes.begin(), nomes.end());
}

void TImpSpedFis::ValidarCamposObrigatorios(const ks::TRecord& registro) const {
    std::string faltam;
    for (const auto& nome : listaCamposObrigatorios_)
        if (registro.FieldByName(nome).GetAsString().empty())
            faltam += "'" + nome + "', ";
    if (faltam.empty())
        return;
    faltam.resize(faltam.size() - 2);
    throw ks::Exception("Campos obrigatórios (" + faltam + ") não preenchidos, consulte Guia Prático EFD-ICMS/IPI.");
}

std::string TImpSpedFis::GrupoInconsistencias(bool comoErro) {
    const std::string chave = "INCONSISTENCIAS" + GetChaveFilial();
    if (config_.Mensagens && !config_.Mensagens->No(chave)) {
        if (comoErro)
            config_.Mensagens->AddErro("Inconsistências", config_.CaminhoArquivo, chave);
        else
            config_.Mensagens->AddAviso("Inconsistências", config_.CaminhoArquivo, chave);
    }
    return chave;
}

TSituacaoCFOP TImpSpedFis::VerificaAvisoConfigNatureza(const std::string& configuracao, int64_t cfop) {
    if (listaCFOPNaoCadastrada_.count(cfop))
        return TSituacaoCFOP::tsCFOPInvalida;
    if (listaCFOPProcessada_.insert(cfop).second) {
        auto cur = Conexao().Abrir("SELECT 1 FROM CFOP WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND "
                                   "CODIGOCFOP = :pCFOP",
                                   {config_.GetCodigoEmpresa(), config_.GetCodigoEstab(), cfop});
        if (!cur->Proximo()) {
            const std::string grupo = GrupoInconsistencias(false);
            if (config_.Mensagens)
                config_.Mensagens->AddErro("A Natureza: " + std::to_string(cfop) +
                                               " foi encontrada, porém não está cadastrada, Lançamentos/Reduções " +
                                               "Z com esta natureza serão ignorados! Cadastre-a para integrar!",
                                           grupo);
            listaCFOPNaoCadastrada_.insert(cfop);
            return TSituacaoCFOP::tsCFOPInvalida;
        }
    }
    const std::string nome = ks::UpperCase(ks::Trim(configuracao));
    if (nome.empty())
        return TSituacaoCFOP::tsCFOPValida;
    const std::string chave = nome + ";" + std::to_string(cfop);
    if (listaAvisoNatureza_.count(chave))
        return TSituacaoCFOP::tsCFOPValida;
    listaAvisoNatureza_[chave] = 1;
    const char* coluna = Permitida(kFlagsCFOP, nome);
    if (!coluna)
        return TSituacaoCFOP::tsCFOPValida;
    auto cur = Conexao().Abrir(std::string("SELECT ") + coluna +
                                   " FROM CFOP WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND "
                                   "CODIGOCFOP = :pCFOP",
                               {config_.GetCodigoEmpresa(), config_.GetCodigoEstab(), cfop});
    const bool ligado = cur->Proximo() && !cur->Valor(0).IsNull() && ks::Trim(cur->Valor(0).AsString()) == "1";
    if (!ligado) {
        const std::string grupo = GrupoInconsistencias(true);
        std::string w = nome;
        if (nome == "APURAPISCOFINSOUTROS")
            w = "PIS/COFINS/OUTROS";
        else if (nome == "APURASUBTRIBUT")
            w = "Substituição Tributária";
        else if (nome == "DETALHARITEMNF")
            w = "Itens";
        const std::string v = nome == "DETALHARITEMNF" ? "detalhar " : "apurar ";
        if (config_.Mensagens)
            config_.Mensagens->AddAviso("Linha: " + std::to_string(arquivo_.LinhaAtual()) + "." + "A natureza " +
                                            std::to_string(cfop) + " possui lançamentos de " + w +
                                            ", mas não está configurada para " + v + w + ", favor verificar",
                                        grupo);
    }
    return TSituacaoCFOP::tsCFOPValida;
}

ks::TLctofisCFOP* TImpSpedFis::GetOrInsertCFOPLancamento(const ks::Currency& aliquota, int64_t cfop,
                                                         ks::TLctoFis* lcto) {
    if (!lcto && config_.ImpFabrica)
        lcto = config_.ImpFabrica->LctoFis();
    if (!lcto)
        return nullptr;
    for (auto& c : lcto->LctoFisCFOPList)
        if (!c->AliqImposto.IsNull() && c->AliqImposto.Value() == aliquota && c->CodigoCFOP.ValueOr(-1) == cfop)
            return c.get();
    if (!config_.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    ks::TLctofisCFOP& c = config_.Movimento != 0 ? config_.ImpFabrica->NovoLctoFisSaiCFOP(&lcto->LctoFisCFOPList)
                                                 : config_.ImpFabrica->NovoLctoFisEntCFOP(&lcto->LctoFisCFOPList);
    c.AliqImposto = aliquota;
    c.CodigoCFOP = cfop;
    c.TipoImposto = GetTipoImpostoPorCFOP(config_.GetCodigoEmpresa(), config_.GetCodigoEstab(), cfop);
    const ks::Currency zero;
    c.ValorContabilImposto = c.BaseCalculoImposto = c.ValorImposto = zero;
    c.IsentasImposto = c.OutrasImposto = c.ValorExValorAdicional = zero;
    const int64_t tabela =
        GetTabelaCtbCFOP(config_.GetCodigoEmpresa(), config_.GetCodigoEstab(), cfop, "CODIGOTABCTBFISVLRCONTABIL");
    if (tabela != 0)
        c.CodigoTabCtbFis = tabela;
    return &c;
}

int TImpSpedFis::GetTipoImpostoPorCFOP(int64_t empresa, int64_t estab, int64_t cfop) {
    auto cur = Conexao().Abrir("SELECT APURAICMS, APURAISS FROM CFOP WHERE CODIGOEMPRESA = :pEMPRESA AND "
                               "CODIGOESTAB = :pESTAB AND CODIGOCFOP = :pCFOP",
                               {empresa, estab, cfop});
    if (!cur->Proximo())
        return 1;
    auto sim = [&](int i) { return !cur->Valor(i).IsNull() && ks::Trim(cur->Valor(i).AsString()) == "1"; };
    const bool icms = sim(0), iss = sim(1);
    if (icms && iss)
        return 3;
    return iss ? 2 : 1;
}

int64_t TImpSpedFis::GetTabelaCtbCFOP(int64_t empresa, int64_t estab, int64_t cfop, const std::string& campo) {
    const char* coluna = Permitida(kColunasTabelaCtb, campo);
    if (!coluna)
        return 0;
    auto cur = Conexao().Abrir(std::string("SELECT ") + coluna +
                                   " FROM CFOP WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND "
                                   "CODIGOCFOP = :pCFOP",
                               {empresa, estab, cfop});
    if (!cur->Proximo() || cur->Valor(0).IsNull())
        return 0;
    return cur->Valor(0).AsInteger();
}

int TImpSpedFis::RetornarCfgCSTICMS(const std::string& cst) {
    if (!config_.CfgImpSPEDFis)
        return -1;
    return config_.Movimento != 0 ? config_.CfgImpSPEDFis->GetCstICMSSai(cst)
                                  : config_.CfgImpSPEDFis->GetCstICMSEnt(cst);
}

void TImpSpedFis::AplicarTratamentoICMS(ks::TLctoFisProduto& item, const std::string& cst) {
    const ks::Currency t = Vl(item.ValorTotal);
    const ks::Currency resto = Resto(t, Vl(item.BaseCalculoICMS));
    switch (RetornarCfgCSTICMS(cst)) {
    case 0:
        if (resto != ks::Currency())
            item.IsentasICMS = resto;
        break;
    case 1:
    case 4:
        if (resto != ks::Currency())
            item.OutrasICMS = resto;
        break;
    case 2:
        item.BaseCalculoICMS = item.AliqICMS = item.ValorICMS = ks::Currency();
        item.IsentasICMS = t;
        break;
    case 3:
        item.BaseCalculoICMS = item.AliqICMS = item.ValorICMS = ks::Currency();
        item.OutrasICMS = t;
        break;
    default:
        break;
    }
}

ks::TLctofisCFOP* TImpSpedFis::SomarNaCFOP(const ks::TLctoFisProduto& item, ks::TLctoFis& lcto) {
    ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(Vl(item.AliqICMS), item.CodigoCFOP.ValueOr(0), &lcto);
    if (!c)
        return nullptr;
    c->ValorContabilImposto = Vl(c->ValorContabilImposto) + Vl(item.ValorTotal);
    c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + Vl(item.BaseCalculoICMS);
    c->ValorImposto = Vl(c->ValorImposto) + Vl(item.ValorICMS);
    c->IsentasImposto = Vl(c->IsentasImposto) + Vl(item.IsentasICMS);
    c->OutrasImposto = Vl(c->OutrasImposto) + Vl(item.OutrasICMS);
    return c;
}

int TImpSpedFis::RetornarCfgCSTIPI(const std::string& cst) {
    return config_.CfgImpSPEDFis ? config_.CfgImpSPEDFis->GetCstIPI(cst) : -1;
}

int64_t TImpSpedFis::PegarNaturezaNotaFiscalCancelada() {
    ks::ControleSPEDFis c(Conexao());
    c.SetCodigoEmpresa(static_cast<int>(config_.GetCodigoEmpresa()));
    c.SetCodigoEstab(static_cast<int>(config_.GetCodigoEstab()));
    c.SetDataInicial(config_.DataInicial);
    const bool industria = c.GetEhOpetanteSPED() && c.GetIndAtividade() == "0";
    if (config_.Movimento != 0)
        return industria ? 5101 : 5102;
    return industria ? 1101 : 1102;
}

int TImpSpedFis::GetOpeFisSaiSubTribut(int64_t cfop) {
    const std::string s = std::to_string(cfop);
    return !s.empty() && s[0] == '6' ? 11403 : 11402;
}

int TImpSpedFis::GetOpeFisEntSubTribut(int64_t cfop, const std::string& uf) {
    if (!listasCFOPLidas_) {
        auto cur = Conexao().Abrir("SELECT LISTA, CODIGOCFOP FROM CFOPLISTAIMPORTACAO");
        while (cur->Proximo())
            listasCFOP_[ks::UpperCase(ks::Trim(cur->Valor(0).AsString()))].insert(cur->Valor(1).AsInteger());
        listasCFOPLidas_ = true;
    }
    const int64_t cfop4 = ks::StrToIntDef(std::to_string(cfop).substr(0, 4), 0);
    auto contem = [&](const char* lista) {
        auto it = listasCFOP_.find(lista);
        return it != listasCFOP_.end() && it->second.count(cfop4) > 0;
    };
    if (contem("DEVOLUCAOSUBTRIBUT"))
        return 11404;
    if (contem("RESSARCIMENTO"))
        return 11406;
    return ks::UpperCase(uf) == "PA" ? 11415 : 11400;
}

ks::TLctoFisSubTribut* TImpSpedFis::NovaSubTributItem(const ks::TLctoFisProduto& item, ks::TLctoFis& lcto) {
    if (Vl(item.ValorSubTribut) == ks::Currency() && Vl(item.BaseCalculoSubTribut) == ks::Currency())
        return nullptr;
    auto& cfg = ConfigImpSpedFis();
    const int64_t cfop = item.CodigoCFOP.ValueOr(0);
    VerificaAvisoConfigNatureza("APURASUBTRIBUT", cfop);
    const bool saida = lcto.Lado() == ks::TLado::Sai;
    auto novo = std::make_unique<ks::TLctoFisSubTribut>();
    novo->ZerarValores();
    ks::TLctoFisSubTribut& s = *novo;
    lcto.LctoFisSubTributList.push_back(std::move(novo));
    s.Seq = item.Seq;
    s.CodigoCFOP = cfop;
    s.CodigoAntecipacao = 0;
    s.BaseCalculoSubTribut = Vl(item.BaseCalculoSubTribut);
    s.ValorSubTribut = Vl(item.ValorSubTribut);
    s.AliqImpostoCFOP = Vl(item.AliqICMS);
    s.CodigoProduto = item.CodigoProduto;
    s.CodigoOperacaoFis = saida ? GetOpeFisSaiSubTribut(cfop) : GetOpeFisEntSubTribut(cfop, cfg.SiglaEstadoEmpOri);
    return &s;
}

void TImpSpedFis::AplicarOrigemSimples(ks::TLctoFisProduto& item, const std::string& cst, const ks::TLctoFis& lcto) {
    if (lcto.DataLctoFis.IsNull())
        return;
    if (!simples_)
        simples_ = std::make_unique<ks::ControleSSIMPLESFederal>(Conexao());
    const ks::TDateTime data = lcto.DataLctoFis.Value();
    if (!simples_->ProcurarDataOpcao(ConfigImpSpedFis().GetCodigoEmpresa(), data.StartOfMonth(), data.EndOfMonth()))
        return;
    const std::string c = ks::Trim(cst);
    item.CodigoOrigemProduto = c == "900" || c.empty() || c[0] < '0' || c[0] > '9' ? 0 : c[0] - '0';
}

std::string TImpSpedFis::RetornarCdModelo(const std::string& modelo, bool sintegra, int padraoSintegra) {
    const int padrao = sintegra ? padraoSintegra : 1;
    const bool temLetra = std::any_of(modelo.begin(), modelo.end(),
                                      [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    std::string r;
    if (!temLetra)
        r = std::to_string(ks::StrToIntDef(ks::Trim(modelo), padrao));
    else
        r = sintegra ? std::to_string(padrao) : modelo;
    if (sintegra && (r == "28" || r == "29"))
        r = "1";
    return r;
}

ks::Currency TImpSpedFis::CalcularIsentaOutra(const ks::Currency& valor, const ks::Currency& base,
                                              const std::string& cst, const ks::Currency& valorST) {
    ks::Currency r = valor - base;
    const std::string c = ks::Trim(cst);
    if (valorST != ks::Currency() && (c == "60" || c == "20" || c == "70"))
        r -= valorST;
    if (r > ks::Currency())
        return r.Round(2);
    return ks::Currency();
}

std::string TImpSpedFis::GetUFEstab() const {
    auto cur =
        Conexao().Abrir("SELECT SIGLAESTADO FROM ESTAB WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB",
                        {config_.GetCodigoEmpresa(), config_.GetCodigoEstab()});
    if (!cur->Proximo() || cur->Valor(0).IsNull())
        return {};
    return cur->Valor(0).AsString();
}

std::string TImpSpedFis::GetUFPessoaLcto(const ks::TLctoFis& lcto) const {
    const int64_t codigo = lcto.CodigoPessoa.ValueOr(0);
    auto cur = Conexao().Abrir("SELECT SIGLAESTADO FROM PESSOA WHERE CODIGOPESSOA = :pCODIGO", {codigo});
    if (!cur->Proximo())
        throw ks::Exception(DescricaoLinha() + "Pessoa código " + std::to_string(codigo) +
                            " não localizada na base de dados!");
    return cur->Valor(0).IsNull() ? std::string() : cur->Valor(0).AsString();
}

ks::TLctoFis* TImpSpedFis::LctoFisAtual() const {
    return config_.ImpFabrica ? config_.ImpFabrica->LctoFis() : nullptr;
}

void TImpSpedFis::CancelarLctoFisAtual() const {
    auto* fabrica = config_.ImpFabrica;
    if (!fabrica)
        return;
    if (ks::TLctoFis* e = fabrica->LctoFis())
        fabrica->CancelarImportacaoLancamento(*e);
    fabrica->LimparReferencias();
}

} // namespace kdox
