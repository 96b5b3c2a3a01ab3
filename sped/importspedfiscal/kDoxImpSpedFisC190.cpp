#include "sped/importspedfiscal/kDoxImpSpedFisC190.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC191.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

using ks::Currency;

TImpSpedFisC190::TImpSpedFisC190(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFis(arquivo, config), c100_(c100) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC190(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC190(reg); };
    c191_ = std::make_unique<TImpSpedFisC191>(arquivo, r.GetRecords(), config, c100);
}

TImpSpedFisC190::~TImpSpedFisC190() = default;

Currency TImpSpedFisC190::Dividir(const Currency& a, const Currency& b) {
    return b == Currency() ? Currency() : a / b;
}

int64_t TImpSpedFisC190::CodigoCFOP(int64_t cfop) const {
    const auto* cfg = ConfigImpSpedFis().CfgImpSPEDFis;
    if (!cfg || cfg->GetIndPgtoNatureza() != 2)
        return cfop;
    int ext = cfg->GetExtNaturezaOutras();
    if (const ks::TLctoFis* e = c100_.LctoFis()) {
        if (e->IndPagto == "0")
            ext = cfg->GetExtNaturezaAvista();
        else if (e->IndPagto == "1")
            ext = cfg->GetExtNaturezaAprazo();
    }
    return ext != 0 ? cfop * 1000 + ext : cfop;
}

void TImpSpedFisC190::ProcessarC190(const ks::TRecord& r) {
    IncrementarProgresso();
    Processar("Erro ao processar registro C190: ", [&] { Linha(r); });
}

void TImpSpedFisC190::Linha(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFis* e = c100_.LctoFis();
    const int64_t cfop = CodigoCFOP(r.FieldByName("CFOP").GetAsInteger());
    const Currency aliq = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
    const Currency vlOpr = r.FieldByName("VL_OPR").GetAsCurrency(), vlBc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
    const std::string cst = r.FieldByName("CST_ICMS").GetAsString();
    c191_->FCFOP = cfop;
    c191_->FCST = ks::StrToIntDef(ks::Trim(cst), 0);
    c191_->FALIQ = aliq;
    c191_->FSEQ = 1;
    if (cfg.ImportaRegC100 == 6 && e && cfg.ImportouC170) {
        ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(aliq, cfop, e);
        c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlOpr;
        c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + vlBc;
        c->ValorImposto = Vl(c->ValorImposto) + r.FieldByName("VL_ICMS").GetAsCurrency();
        if (RetornarCfgCSTICMS(cst) == 0)
            c->IsentasImposto = Vl(c->IsentasImposto) + Resto(vlOpr, vlBc);
        else
            c->OutrasImposto = Vl(c->OutrasImposto) + Resto(vlOpr, vlBc);
        return;
    }
    if (VerificaAvisoConfigNatureza("", cfop) == TSituacaoCFOP::tsCFOPInvalida) {
        c100_.CancelarImportacaoLancamento();
        return;
    }
    if (!e || cfg.ImportouC170) {
        if (e && cfg.ValorTotalMercadorias > 0)
            RatearDesconto(*e);
        if (e && cfg.ImportaRegC100 != 2 && cfg.ImportaRegC100 != 4 && cfg.ImportaRegC100 != 6)
            e->LctoFisProdutoList.clear();
        cfg.ValorTotalMercadorias = 0;
        return;
    }
    ItemDaLinha(r, *e, cfop);
}

void TImpSpedFisC190::ItemDaLinha(const ks::TRecord& r, ks::TLctoFis& e, int64_t cfop) {
    auto& cfg = ConfigImpSpedFis();
    const auto* cfgImp = cfg.CfgImpSPEDFis;
    if (cfg.Processar0460)
        cfg.Processar0460(r.FieldByName("COD_OBS").GetAsString());
    const bool saida = e.Lado() == ks::TLado::Sai;
    ks::TLctoFisProduto& i = saida ? cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList)
                                   : cfg.ImpFabrica->NovoLctoFisEntProduto(&e.LctoFisProdutoList);
    ks::TProduto* produto = nullptr;
    if (cfgImp && cfgImp->GetC100CodigoProduto() > 0 && cfg.Procurar0200PeloCod)
        produto = cfg.Procurar0200PeloCod(cfgImp->GetC100CodigoProduto());
    const Currency vlOpr = r.FieldByName("VL_OPR").GetAsCurrency();
    const Currency vlBc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
    const Currency vlSt = r.FieldByName("VL_ICMS_ST").GetAsCurrency();
    const Currency cem = Currency::FromInt(100);
    // The document's discount and other expenses, in the share of this line.
    const Currency d = (Vl(e.VlrDesc) * Dividir(vlOpr * cem, Vl(e.ValorContabil)) / cem).Round(2);
    const Currency o = Vl(e.VlrOutrDesp) > Currency()
                           ? (Dividir(vlOpr, c100_.ValorTotalMercadoriasC100()) * Vl(e.VlrOutrDesp)).Round(2)
                           : Currency();
    Currency v = vlOpr;
    if (saida)
        v = vlOpr + d - o;
    const std::string cst = r.FieldByName("CST_ICMS").GetAsString();
    if (produto) {
        i.CodigoProduto = produto->CodigoProduto;
        i.UnidadeMedida = produto->UnidadeMedida;
    }
    i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
    AplicarOrigemSimples(i, cst, e);
    i.CodigoSituacaoTribut = ks::StrToIntDef(ks::Trim(cst), 0);
    i.CodigoCFOP = cfop;
    i.AliqICMS = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
    i.BaseCalculoICMS = vlBc;
    i.ValorICMS = r.FieldByName("VL_ICMS").GetAsCurrency();
    i.BaseCalculoSubTribut = r.FieldByName("VL_BC_ICMS_ST").GetAsCurrency();
    i.ValorSubTribut = vlSt;
    i.ValorTotal = v;
    i.Quantidade = ks::Decimal::FromInt(1);
    i.ValorUnitario = ks::Decimal::FromDouble(v.ToDouble(), 2);
    i.ValorDesconto = d;
    i.ValorDespesa = o;
    i.IndMov.assign(1, '1');
    i.CSTIPI = 0;
    switch (RetornarCfgCSTICMS(cst)) {
    case 0:
        if (const Currency j = Resto(v, vlBc); j != Currency())
            i.IsentasICMS = j + o;
        break;
    case 1:
    case 4:
        if (const Currency j = Resto(v, vlBc); j != Currency())
            i.OutrasICMS = cfg.TotalMercadoriaIgualTotalDocumento ? j : j + o;
        break;
    case 2:
    case 6:
        i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
        i.IsentasICMS = v;
        break;
    case 3:
    case 7:
        i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
        i.OutrasICMS = v;
        break;
    case 5:
        if (const Currency j = Resto(v, vlBc); j != Currency())
            i.OutrasICMS = j;
        break;
    default:
        break;
    }
    if (const int c = RetornarCfgCSTICMS(cst); c == 5 || c == 6 || c == 7)
        i.ValorTotal = Vl(i.ValorTotal) + vlSt;

    // The item's amounts go to its CFOP row; on incoming documents the shares do not count.
    const Currency dd = saida ? d : Currency(), oo = saida ? o : Currency();
    // The CFOP without its payment extension.
    const int64_t cfop4 = cfop >= 10000 ? cfop / 1000 : cfop;
    const bool zerar = saida && (cfop4 == 5929 || cfop4 == 6929) && !(cfgImp && cfgImp->GetImpCFOP59296929());
    ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(zerar ? Currency() : Vl(i.AliqICMS), cfop, &e);
    c->ValorContabilImposto = Vl(c->ValorContabilImposto) + Vl(i.ValorTotal) - dd + oo;
    c->BaseCalculoImposto =
        Vl(c->BaseCalculoImposto) + Vl(i.BaseCalculoICMS) + (cfg.ImportarOutrasnaCFOP == 3 ? oo : Currency());
    c->ValorImposto = Vl(c->ValorImposto) + Vl(i.ValorICMS);
    if (Vl(i.OutrasICMS) > Currency())
        c->OutrasImposto = Vl(c->OutrasImposto) + Vl(i.OutrasICMS) - dd;
    else if (Vl(i.IsentasICMS) > Currency())
        c->IsentasImposto = Vl(c->IsentasImposto) + Vl(i.IsentasICMS) - dd;
    if (zerar) {
        const Currency zero;
        c->AliqImposto = c->ValorContabilImposto = c->BaseCalculoImposto = c->ValorImposto = zero;
        c->IsentasImposto = c->OutrasImposto = zero;
        i.ValorTotal = i.BaseCalculoICMS = i.ValorICMS = i.IsentasICMS = i.OutrasICMS = zero;
        i.ValorUnitario = ks::Decimal();
        e.ValorContabil = e.VlrDesc = e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = zero;
    }
    if (!(cfgImp && cfgImp->GetDetalharProduto()))
        NovaSubTributItem(i, e);
}

void TImpSpedFisC190::RatearDesconto(ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const Currency totalMerc = Currency::FromDouble(cfg.ValorTotalMercadorias);
    const Currency descItens = Currency::FromDouble(cfg.ValorTotalDescontoMercadorias).Round(2);
    for (const auto& i : e.LctoFisProdutoList) {
        if (Vl(i->BaseCalculoISS) != Currency() || Vl(i->AliqISS) != Currency() || Vl(i->ValorISS) != Currency())
            continue;
        ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(Vl(i->AliqICMS), i->CodigoCFOP.ValueOr(0), &e);
        Currency a;
        if (descItens == Vl(e.VlrDesc).Round(2) || (Vl(i->ValorDesconto) != Currency() && Vl(e.VlrDesc) == Currency()))
            a = Vl(i->ValorDesconto);
        else
            a = (Dividir(Vl(i->ValorTotal), totalMerc) * Vl(e.VlrDesc)).Round(2);
        c->ValorContabilImposto = Vl(c->ValorContabilImposto) - a;
        if (cfg.ApuraIPI && RetornarCfgCSTIPI(std::to_string(i->CSTIPI.ValueOr(0))) < 2) {
            e.OutrasIPI = Vl(e.OutrasIPI) - a;
            if (Vl(e.OutrasIPI) < Currency())
                e.OutrasIPI = Currency();
        }
    }
}

} // namespace kdox
