#include "sped/importspedfiscal/kDoxImpSpedFisC800.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TReducaoZImport.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxImpSpedFisEquipamentos.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

using ks::Currency;

namespace {

std::string Txt(const ks::TRecord& r, const char* campo) {
    return r.FieldByName(campo).GetAsString();
}

Currency Vlr(const ks::TRecord& r, const char* campo) {
    return r.FieldByName(campo).GetAsCurrency();
}

} // namespace

TImpSpedFisC800::TImpSpedFisC800(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC800(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC800(reg); };
    c850_ = std::make_unique<TImpSpedFisC850>(arquivo, config);
}

TImpSpedFisC800::~TImpSpedFisC800() = default;

void TImpSpedFisC800::ProcessarC800(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro C800...");
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    cfg.ImpFabrica->LimparReferencias();
    cfg.Movimento = 1;
    if (!ValidarMovimento())
        return;
    // A coupon whose line fails leaves nothing half-built behind.
    try {
        Processar("Erro ao processar C800: ", [&] { ImportarCupom(r); });
    } catch (...) {
        CancelarLctoFisAtual();
        throw;
    }
}

int64_t TImpSpedFisC800::RetornarCodigoSAT(const std::string& numeroSerie) {
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.Equipamentos)
        throw ks::Exception("Importação sem cadastro de equipamentos");
    return cfg.Equipamentos->CodigoSAT(numeroSerie, *cfg.ImpFabrica);
}

void TImpSpedFisC800::ImportarCupom(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    if (static_cast<int64_t>(fabrica->LstLctosCriados().size()) > cfg.LimiteBD && cfg.Gravar)
        cfg.Gravar(fabrica->LstLctosCriados());
    const std::string nrSat = Txt(r, "NR_SAT");
    // The equipment is registered before the coupon exists: a coupon rejected below keeps it.
    const int64_t codigoSat = RetornarCodigoSAT(nrSat);
    ks::TLctoFisSai& e = fabrica->NovoLctoFisSai();
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.NumeroNF = r.FieldByName("NUM_CFE").GetAsInteger();
    e.NumeroNFFinal = e.NumeroNF;
    e.EspecieNF = "CFE";
    e.SerieNF = std::to_string(codigoSat);
    e.SubSerieNF.clear();
    const ks::TDateTime data = r.FieldByName("DT_DOC").GetAsDateTime();
    e.DataLctoFis = data.Value() <= 0 ? cfg.DataInicial : data;
    e.OrigemDado = 3;
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    e.CodigoPessoa = cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetPessoaSped() : 0;
    const std::string codMod = Txt(r, "COD_MOD");
    const std::string modelo = RetornarCdModelo(codMod, false, 99);
    const std::string chave = modelo == "59" ? Txt(r, "CHV_CFE") : std::string();
    if (!ValidarLctoFiscal(e, chave, " Equip. SAT " + nrSat + ". ")) {
        CancelarLctoFisAtual();
        return;
    }
    if (!chave.empty())
        e.DefinirWhereAlternativo({"ChaveNFe", "CdModelo"});
    const int64_t codSit = r.FieldByName("COD_SIT").GetAsInteger();
    e.ValorContabil = Vlr(r, "VL_CFE");
    e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = e.OutrasIPI = Currency();
    e.CodigoTipoDctoSintegra = 99;
    e.EmitenteNF = "T";
    e.Cancelada = codSit == 2 || codSit == 3 ? "1" : "0";
    e.CdModelo = modelo;
    e.CdSituacao = codSit;
    e.VlrDesc = Vlr(r, "VL_DESC");
    e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = Currency();
    e.CodigoSAT = codigoSat;
    e.ChaveNFe = Txt(r, "CHV_CFE");
    e.ChaveNFeRef.clear();
    const std::string chv = ks::Trim(Txt(r, "CHV_CFE"));
    if (!chv.empty() && !ks::ValidarChaveNFe(chv))
        Aviso(DescricaoLinha() + "Campo CHV_CFE com chave eletrônica inválida: " + chv);
    if (e.Cancelada == "1")
        c850_->CarregaNotaCancelada(e);
}

TImpSpedFisC850::TImpSpedFisC850(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC850(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC850(reg); };
}

void TImpSpedFisC850::CarregaNotaCancelada(ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    auto c = std::make_unique<ks::TLctofisCFOP>();
    c->ZerarValores();
    c->CodigoCFOP = 5102;
    c->AliqImposto = Currency();
    c->TipoImposto = GetTipoImpostoPorCFOP(cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), 5102);
    e.LctoFisCFOPList.push_back(std::move(c));
}

void TImpSpedFisC850::ProcessarC850(const ks::TRecord& r) {
    IncrementarProgresso();
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFis* e = LctoFisAtual();
    if (!e)
        return;
    Processar("Erro ao processar C850: ", [&] {
        const std::string cst = ks::Trim(Txt(r, "CST_ICMS"));
        const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
        const Currency aliq = Vlr(r, "ALIQ_ICMS"), vlOpr = Vlr(r, "VL_OPR"), vlBc = Vlr(r, "VL_BC_ICMS");
        const Currency vlIcms = Vlr(r, "VL_ICMS");
        const int tratamento = RetornarCfgCSTICMS(cst);
        const Currency resto = Resto(vlOpr, vlBc);
        ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(aliq, cfop, e);
        c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlOpr;
        c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + vlBc;
        c->ValorImposto = Vl(c->ValorImposto) + vlIcms;
        switch (tratamento) {
        case 0:
            if (resto != Currency())
                c->IsentasImposto = Vl(c->IsentasImposto) + resto;
            break;
        case 1:
        case 4:
            if (resto != Currency())
                c->OutrasImposto = Vl(c->OutrasImposto) + resto;
            break;
        case 2:
        case 3:
            c->BaseCalculoImposto = c->ValorImposto = Currency();
            if (tratamento == 2)
                c->IsentasImposto = Vl(c->IsentasImposto) + vlOpr;
            else
                c->OutrasImposto = Vl(c->OutrasImposto) + vlOpr;
            break;
        default:
            break;
        }
        const int64_t codigo = cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetC100CodigoProduto() : -1;
        ks::TProduto* produto = cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(codigo) : nullptr;
        if (!produto)
            throw ks::Exception("Produto genérico " + std::to_string(codigo) + " não encontrado.");
        ks::TLctoFisProduto& i = cfg.ImpFabrica->NovoLctoFisSaiProduto();
        i.CodigoProduto = produto->CodigoProduto;
        i.UnidadeMedida = produto->UnidadeMedida;
        i.CodigoCFOP = cfop;
        i.Seq = static_cast<int64_t>(e->LctoFisProdutoList.size());
        i.Quantidade = ks::Decimal::FromInt(1);
        i.ValorUnitario = ks::Decimal(vlOpr.Raw(), 4);
        i.ValorTotal = vlOpr;
        i.CodigoSituacaoTribut = ks::StrToIntDef(cst, 0);
        i.BaseCalculoICMS = vlBc;
        i.AliqICMS = aliq;
        i.ValorICMS = vlIcms;
        i.IsentasICMS = i.OutrasICMS = Currency();
        AplicarTratamentoICMS(i, cst);
    });
}

} // namespace kdox
