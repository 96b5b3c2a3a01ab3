#include "sped/importspedfiscal/kDoxImpSpedFisC300.h"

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

// a / b * 100 rounded to 2 places; 0 when b is 0.
Currency Percentual(const Currency& a, const Currency& b) {
    return Currency::FromDouble(ks::RoundValor(ks::Dividir(a.ToDouble(), b.ToDouble()) * 100.0, 2));
}

} // namespace

TImpSpedFisC300::TImpSpedFisC300(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC300(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC300(reg); };
    ks::TRecord& c310 = TkDoxSpedFisBlocoCFactory::CriarRegistroC310(r.GetRecords());
    c310.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC310(reg); };
    ks::TRecord& c320 = TkDoxSpedFisBlocoCFactory::CriarRegistroC320(r.GetRecords());
    c320.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC320(reg); };
    ks::TRecord& c321 = TkDoxSpedFisBlocoCFactory::CriarRegistroC321(c320.GetRecords());
    c321.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC321(reg); };
}

TImpSpedFisC300::~TImpSpedFisC300() = default;

void TImpSpedFisC300::ProcessarC300(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro C300...");
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    cfg.ImpFabrica->LimparReferencias();
    cfg.Movimento = 1;
    cfopC320_ = -1;
    if (!ValidarMovimento())
        return;
    try {
        Processar("Erro ao processar C300: ", [&] { Resumo(r); });
    } catch (...) {
        CancelarLctoFisAtual();
        throw;
    }
}

void TImpSpedFisC300::Resumo(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    if (!fabrica->LstLctosCriados().empty() && cfg.Gravar)
        cfg.Gravar(fabrica->LstLctosCriados());
    seqDetItem_ = 0;
    const std::string codMod = Txt(r, "COD_MOD");
    const std::string modelo = RetornarCdModelo(codMod, false, 99);
    ks::TLctoFisSai& e = fabrica->NovoLctoFisSai();
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.NumeroNF = r.FieldByName("NUM_DOC_INI").GetAsInteger();
    e.NumeroNFFinal = r.FieldByName("NUM_DOC_FIN").GetAsInteger();
    e.EspecieNF = modelo == "55" ? "NFE" : "NF";
    e.SerieNF = ks::UpperCase(Txt(r, "SER"));
    e.SubSerieNF = Txt(r, "SUB");
    e.DataLctoFis = r.FieldByName("DT_DOC").GetAsDateTime();
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    e.CodigoPessoa = cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetPessoaSped() : 0;
    if (!ValidarLctoFiscal(e, {})) {
        CancelarLctoFisAtual();
        return;
    }
    e.ValorContabil = Vlr(r, "VL_DOC");
    e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = e.OutrasIPI = Currency();
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(codMod, true, 99), 99);
    e.EmitenteNF = "P";
    e.Cancelada = "0";
    e.CdModelo = modelo;
    e.CdSituacao = 0;
    e.VlrDesc = e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = Currency();
    e.IndPagto = "2";
    e.ModalidadeFrete = "9";
    e.OrigemDado = 3;
}

void TImpSpedFisC300::ProcessarC310(const ks::TRecord& r) {
    IncrementarProgresso();
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFis* atual = LctoFisAtual();
    if (!atual)
        return;
    Processar("Erro ao processar C300: ", [&] {
        // Made beside the factory, so that the summary stays the current entry for the lines that follow.
        auto novo = std::make_unique<ks::TLctoFisSai>();
        novo->ZerarValores();
        ks::TLctoFisSai& c = *novo;
        c.DeletarAnterior = cfg.GetDeletarAnteriores();
        const int64_t numero = r.FieldByName("NUM_DOC_CANC").GetAsInteger();
        c.CodigoEmpresa = atual->CodigoEmpresa;
        c.CodigoEstab = atual->CodigoEstab;
        c.NumeroNF = numero;
        c.NumeroNFFinal = numero;
        c.EspecieNF = atual->EspecieNF;
        c.SerieNF = atual->SerieNF;
        c.SubSerieNF = atual->SubSerieNF;
        c.DataLctoFis = atual->DataLctoFis;
        c.DataHoraLctoFis = ks::TDateTime::Now();
        c.CodigoUsuario = atual->CodigoUsuario;
        c.CodigoPessoa = atual->CodigoPessoa;
        c.CodigoTipoDctoSintegra = atual->CodigoTipoDctoSintegra;
        c.EmitenteNF = "P";
        c.Cancelada = "1";
        c.CdModelo = atual->CdModelo;
        c.CdSituacao = 2;
        c.VlrDesc = c.VlrAbatNTrib = c.VlrFrete = c.VlrSeguro = c.VlrOutrDesp = Currency();
        c.IndPagto = "9";
        c.OrigemDado = 3;
        GetOrInsertCFOPLancamento(Currency(), 5101, &c);
        cfg.ImpFabrica->LstLctosCriados().push_back(std::move(novo));
    });
}

void TImpSpedFisC300::ProcessarC320(const ks::TRecord& r) {
    IncrementarProgresso();
    ks::TLctoFis* e = LctoFisAtual();
    if (!e)
        return;
    Processar("Erro ao processar C320: ", [&] {
        cfopC320_ = r.FieldByName("CFOP").GetAsInteger();
        cstC320_ = ks::Trim(Txt(r, "CST_ICMS"));
        GetOrInsertCFOPLancamento(Currency(), cfopC320_, e);
    });
}

void TImpSpedFisC300::ProcessarC321(const ks::TRecord& r) {
    IncrementarProgresso();
    ks::TLctoFis* e = LctoFisAtual();
    if (!e || cfopC320_ < 0)
        return;
    Processar("Erro ao processar C321: ", [&] { Item(r, *e); });
}

void TImpSpedFisC300::Item(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const std::string codItem = Txt(r, "COD_ITEM");
    ks::TProduto* produto = cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;
    if (!produto)
        throw ks::Exception("Produto " + codItem + " não encontrado no registro 0200.");
    VerificaAvisoConfigNatureza("DETALHARITEMNF", cfopC320_);
    ks::TLctoFisProduto& i = cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList);
    const Currency vlItem = Vlr(r, "VL_ITEM");
    const ks::Decimal qtd = r.FieldByName("QTD").GetAsDecimal();
    i.Seq = ++seqDetItem_;
    i.CodigoProduto = produto->CodigoProduto;
    i.CodigoCFOP = cfopC320_;
    i.CodigoSituacaoTribut = ks::StrToIntDef(cstC320_, 0);
    i.UnidadeMedida = Txt(r, "UNID");
    i.Quantidade = qtd;
    i.ValorUnitario = ks::Decimal::FromDouble(ks::RoundValor(ks::Dividir(vlItem.ToDouble(), qtd.ToDouble()), 2), 2);
    i.ValorTotal = vlItem;
    i.BaseCalculoICMS = Vlr(r, "VL_BC_ICMS");
    i.ValorICMS = Vlr(r, "VL_ICMS");
    i.AliqICMS = Percentual(Vl(i.ValorICMS), Vl(i.BaseCalculoICMS));
    i.CSTIPI = 0;
    i.QtdeSeloIPI = 0;
    i.ValorDesconto = Vlr(r, "VL_DESC");
    AplicarTratamentoICMS(i, cstC320_);
    e.VlrDesc = Vl(e.VlrDesc) + Vl(i.ValorDesconto);
    if (ks::TLctofisCFOP* c = SomarNaCFOP(i, e))
        c->ValorExValorAdicional = Currency();
    if (cfg.ImportaRegC300 != 4) {
        e.LctoFisProdutoList.pop_back();
        return;
    }
    const Currency vlPis = Vlr(r, "VL_PIS"), vlCofins = Vlr(r, "VL_COFINS");
    if (cfg.ImportarPISCOFINS && !(vlPis == Currency() && vlCofins == Currency() && !cfg.ImportarPisCofinsPelaConfig)) {
        ks::TLctoFisPISCOFINS& p = cfg.ImpFabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS);
        p.Seq = i.Seq;
        p.CodigoProduto = i.CodigoProduto;
        p.CodigoCFOP = i.CodigoCFOP;
        p.ReceitaPisCofins = p.BaseCalculoPisCofins = vlItem;
        p.Quantidade = qtd;
        p.ValorPis = vlPis;
        p.AliqPis = Percentual(vlPis, vlItem);
        p.ValorCofins = vlCofins;
        p.AliqCofins = Percentual(vlCofins, vlItem);
    }
}

} // namespace kdox
