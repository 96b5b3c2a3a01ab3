#include "sped/importspedfiscal/kDoxImpSpedFisC350.h"

#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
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

Currency Arredondar(double v, int casas) {
    return Currency::FromDouble(ks::RoundValor(v, casas));
}

} // namespace

TImpSpedFisC350::TImpSpedFisC350(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config), obrigatoriosC390_(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC350(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC350(reg); };
    ks::TRecord& c370 = TkDoxSpedFisBlocoCFactory::CriarRegistroC370(r.GetRecords());
    c370.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC370(reg); };
    ks::TRecord& c390 = TkDoxSpedFisBlocoCFactory::CriarRegistroC390(r.GetRecords());
    c390.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC390(reg); };
    AdicionarCamposObrigatorios({"NUM_DOC", "DT_DOC", "VL_MERC", "VL_DOC"});
    obrigatoriosC390_.AdicionarCamposObrigatorios({"CST_ICMS", "CFOP", "VL_OPR"});
}

void TImpSpedFisC350::ProcessarC350(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro C350...");
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    cfg.ImpFabrica->LimparReferencias();
    if (cfg.TipoMovimento != 2 && cfg.TipoMovimento != 3)
        return;
    try {
        Processar("Erro ao processar C350: ", [&] { Nota(r); });
    } catch (...) {
        CancelarLctoFisAtual();
        throw;
    }
}

void TImpSpedFisC350::Nota(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    cfg.ImportouC390 = false;
    ValidarCamposObrigatorios(r);
    if (!fabrica->LstLctosCriados().empty() && cfg.Gravar)
        cfg.Gravar(fabrica->LstLctosCriados());
    cfg.Movimento = 1;
    valorPis_ = Vlr(r, "VL_PIS");
    valorCofins_ = Vlr(r, "VL_COFINS");
    ks::TLctoFisSai& e = fabrica->NovoLctoFisSai();
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.NumeroNF = r.FieldByName("NUM_DOC").GetAsInteger();
    e.NumeroNFFinal = e.NumeroNF;
    e.EspecieNF = "NF";
    e.SerieNF = ks::UpperCase(Txt(r, "SER"));
    e.SubSerieNF = Txt(r, "SUB_SER");
    e.DataLctoFis = r.FieldByName("DT_DOC").GetAsDateTime();
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    if (!ValidarLctoFiscal(e, {})) {
        CancelarLctoFisAtual();
        return;
    }
    e.CodigoPessoa = cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetPessoaSped() : 0;
    e.ValorContabil = Vlr(r, "VL_DOC");
    e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = e.OutrasIPI = Currency();
    e.CodigoTipoDctoSintegra = 2;
    e.EmitenteNF = "P";
    e.Cancelada = "0";
    e.CdModelo = "2";
    e.CdSituacao = 0;
    e.VlrDesc = Vlr(r, "VL_DESC");
    e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = Currency();
    e.IndPagto = "2";
    e.ModalidadeFrete = "9";
    e.OrigemDado = 3;
}

void TImpSpedFisC350::ProcessarC370(const ks::TRecord& r) {
    IncrementarProgresso();
    ks::TLctoFis* e = LctoFisAtual();
    if (!e)
        return;
    Processar("Erro ao processar C370: ", [&] { Item(r, *e); });
}

void TImpSpedFisC350::Item(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const std::string codItem = Txt(r, "COD_ITEM");
    ks::TProduto* produto = cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;
    if (!produto)
        throw ks::Exception("Produto " + codItem + " não encontrado no registro 0200.");
    ks::TLctoFisProduto& i = cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList);
    const Currency vlItem = Vlr(r, "VL_ITEM"), qtd = Vlr(r, "QTD");
    i.Seq = r.FieldByName("NUM_ITEM").GetAsInteger();
    i.CodigoProduto = produto->CodigoProduto;
    i.UnidadeMedida = Txt(r, "UNID");
    i.Quantidade = ks::Decimal(qtd.Raw(), 4);
    i.ValorUnitario = ks::Decimal::FromDouble(ks::RoundValor(ks::Dividir(vlItem.ToDouble(), qtd.ToDouble()), 2), 2);
    i.ValorTotal = vlItem;
    i.ValorDesconto = Vlr(r, "VL_DESC");
    i.CSTIPI = 0;
    i.QtdeSeloIPI = 0;
    i.IndMov = "1";
    // An item has no CFOP, CST nor ICMS until the note's first analytic line.
    i.CodigoCFOP.Clear();
    if (cfg.ImportaRegC350 == 4 && cfg.ImportarPISCOFINS &&
        (valorPis_ + valorCofins_ > Currency() || cfg.ImportarPisCofinsPelaConfig)) {
        ks::TLctoFisPISCOFINS& p = cfg.ImpFabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS);
        const double parte = ks::Dividir(vlItem.ToDouble(), Vl(e.ValorContabil).ToDouble());
        p.Seq = i.Seq;
        p.CodigoProduto = i.CodigoProduto;
        p.ReceitaPisCofins = p.BaseCalculoPisCofins = vlItem;
        p.Quantidade = ks::Decimal(qtd.Raw(), 4);
        p.ValorPis = Arredondar(parte * valorPis_.ToDouble(), 3);
        p.AliqPis = Arredondar(ks::Dividir(Vl(p.ValorPis).ToDouble(), vlItem.ToDouble()) * 100.0, 2);
        p.ValorCofins = Arredondar(parte * valorCofins_.ToDouble(), 3);
        p.AliqCofins = Arredondar(ks::Dividir(Vl(p.ValorCofins).ToDouble(), vlItem.ToDouble()) * 100.0, 2);
        p.CdSituaTributPis = p.CdSituaTributCofins = "00";
        p.CodigoCFOP.Clear();
    }
}

void TImpSpedFisC350::ProcessarC390(const ks::TRecord& r) {
    IncrementarProgresso();
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFis* e = LctoFisAtual();
    if (!e || cfg.ImportouC390)
        return;
    Processar("Erro ao processar C390: ", [&] { Analitico(r, *e); });
}

void TImpSpedFisC350::Analitico(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    cfg.ImportouC390 = true;
    obrigatoriosC390_.ValidarCamposObrigatorios(r);
    const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
    const std::string cst = ks::Trim(Txt(r, "CST_ICMS"));
    const Currency aliq = Vlr(r, "ALIQ_ICMS");
    const size_t n = e.LctoFisProdutoList.size();
    for (size_t k = 0; k < n; ++k) {
        ks::TLctoFisProduto& i = *e.LctoFisProdutoList[k];
        VerificaAvisoConfigNatureza("DETALHARITEMNF", cfop);
        const Currency total = Vl(i.ValorTotal), desconto = Vl(i.ValorDesconto);
        i.CodigoCFOP = cfop;
        i.CodigoSituacaoTribut = ks::StrToIntDef(cst, 0);
        i.AliqICMS = aliq;
        i.BaseCalculoICMS = total;
        i.ValorICMS = Arredondar((total * aliq).ToDouble() / 100.0, 2);
        i.IsentasICMS = i.OutrasICMS = Currency();
        // The note's items carry their discount: what is exempt or other is net of it.
        const Currency resto = Resto(total, total);
        switch (RetornarCfgCSTICMS(cst)) {
        case 0:
            if (resto > Currency())
                i.IsentasICMS = resto - desconto;
            break;
        case 1:
        case 4:
            if (resto > Currency())
                i.OutrasICMS = resto - desconto;
            break;
        case 2:
            i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
            i.IsentasICMS = total - desconto;
            break;
        case 3:
            i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
            i.OutrasICMS = total - desconto;
            break;
        default:
            break;
        }
        if (ks::TLctofisCFOP* c = SomarNaCFOP(i, e))
            c->ValorContabilImposto = Vl(c->ValorContabilImposto) - desconto;
        if (k < e.LctoFisPISCOFINS.size())
            e.LctoFisPISCOFINS[k]->CodigoCFOP = cfop;
    }
    if (cfg.ImportaRegC350 != 4)
        e.LctoFisProdutoList.clear();
}

} // namespace kdox
