#include "sped/importspedfiscal/kDoxImpSpedFisC600.h"

#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TReferenciaImport.h"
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

// The field's text as an amount; 0 when it is not one.
Currency ValorOuZero(const ks::TRecord& r, const char* campo) {
    try {
        const std::string t = ks::Trim(Txt(r, campo));
        return t.empty() ? Currency() : Currency::FromString(t);
    } catch (const std::exception&) {
        return Currency();
    }
}

} // namespace

TImpSpedFisC600::TImpSpedFisC600(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config), municipios_(*config.Conexao) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC600(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC600(reg); };
    ks::TRecord& c601 = TkDoxSpedFisBlocoCFactory::CriarRegistroC601(r.GetRecords());
    c601.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC601(reg); };
    ks::TRecord& c610 = TkDoxSpedFisBlocoCFactory::CriarRegistroC610(r.GetRecords());
    c610.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC610(reg); };
}

void TImpSpedFisC600::ProcessarC600(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando Registro C600...");
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    cfg.ImpFabrica->LimparReferencias();
    cfg.Movimento = 1;
    try {
        Processar("Erro ao processar C600: ", [&] { Consolidado(r); });
    } catch (...) {
        CancelarLctoFisAtual();
        throw;
    }
}

void TImpSpedFisC600::Consolidado(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    const std::string codMod = Txt(r, "COD_MOD");
    const std::string modelo = RetornarCdModelo(codMod, false, 99);
    ks::TLctoFisSai& e = cfg.ImpFabrica->NovoLctoFisSai();
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.SerieNF = ks::UpperCase(Txt(r, "SER"));
    e.SubSerieNF = Txt(r, "SUB");
    e.NumeroNF = r.FieldByName("DOC_INICIAL").GetAsInteger();
    e.NumeroNFFinal = r.FieldByName("DOC_FINAL").GetAsInteger();
    e.DataHoraLctoFis = ks::TDateTime::Now();
    e.EspecieNF = modelo == "55" ? "NFE" : "NF";
    e.DataLctoFis = r.FieldByName("DT_DOC").GetAsDateTime();
    if (cfg.CfgImpSPEDFis && cfg.CfgImpSPEDFis->GetPessoaSped() > 0)
        e.CodigoPessoa = cfg.CfgImpSPEDFis->GetPessoaSped();
    if (!ValidarLctoFiscal(e, {}) || !ValidarMovimento()) {
        CancelarLctoFisAtual();
        return;
    }
    const std::string codMun = ks::Trim(Txt(r, "COD_MUN"));
    const TRecDadosMunic* m = municipios_.PegarDadosMunic(codMun);
    if (!m)
        throw ks::Exception("Município de código " + codMun + " não cadastrado");
    e.CodigoMunicOrigem = m->CodigoMunic;
    e.SiglaEstadoOrigem = m->SiglaEstado;
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(codMod, true, 99), 99);
    e.CdModelo = modelo;
    e.ValorContabil = Vlr(r, "VL_DOC");
    e.VlrDesc = Vlr(r, "VL_DESC");
    e.VlrOutrDesp = Vlr(r, "VL_DA");
    e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = e.OutrasIPI = Currency();
    e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = Currency();
    e.EmitenteNF = "P";
    e.Cancelada = "0";
    e.CdSituacao = 0;
    e.OrigemDado = 3;
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiSPEDC500Consolidado>(ks::TLado::Sai);
    d.CodigoConsumo = Txt(r, "COD_CONS");
    d.ValorTerceiro = ValorOuZero(r, "VL_TERC");
    d.ValorFornecimento = ValorOuZero(r, "VL_FORN");
    d.TipoLigacao = 0;
    d.ConsTotKwh = ValorOuZero(r, "CONS");
}

void TImpSpedFisC600::ProcessarC601(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro C601...");
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFis* atual = LctoFisAtual();
    if (!atual)
        return;
    Processar("Erro ao processar C601: ", [&] {
        // Made beside the factory, so that the consolidation stays the current entry for its items.
        auto novo = std::make_unique<ks::TLctoFisSai>();
        novo->ZerarValores();
        ks::TLctoFisSai& c = *novo;
        c.DeletarAnterior = cfg.GetDeletarAnteriores();
        const int64_t numero = r.FieldByName("NUM_DOC_CANC").GetAsInteger();
        c.CodigoEmpresa = atual->CodigoEmpresa;
        c.CodigoEstab = atual->CodigoEstab;
        c.SerieNF = atual->SerieNF;
        c.SubSerieNF = atual->SubSerieNF;
        c.NumeroNF = c.NumeroNFFinal = numero;
        c.EspecieNF = atual->EspecieNF;
        c.DataLctoFis = cfg.DataFinal;
        c.DataHoraLctoFis = ks::TDateTime::Now();
        if (cfg.CodigoUsuario > 0)
            c.CodigoUsuario = cfg.CodigoUsuario;
        if (cfg.CfgImpSPEDFis)
            c.CodigoPessoa = cfg.CfgImpSPEDFis->GetPessoaSped();
        c.CodigoTipoDctoSintegra = atual->CodigoTipoDctoSintegra;
        c.EmitenteNF = atual->EmitenteNF;
        c.Cancelada = "1";
        c.CdSituacao = 2;
        c.Contribuinte = 0;
        c.OrigemDado = 3;
        c.IndPagto = "2";
        c.ModalidadeFrete = "9";
        if (!ValidarLctoFiscal(c, {}))
            return;
        GetOrInsertCFOPLancamento(Currency(), 5101, &c);
        cfg.ImpFabrica->LstLctosCriados().push_back(std::move(novo));
    });
}

void TImpSpedFisC600::ProcessarC610(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro C610");
    ks::TLctoFis* e = LctoFisAtual();
    if (!e)
        return;
    Processar("Erro ao processar C610: ", [&] { Item(r, *e); });
}

void TImpSpedFisC600::Item(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const std::string codItem = Txt(r, "COD_ITEM");
    ks::TProduto* produto = cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;
    if (!produto)
        throw ks::Exception("Produto " + codItem + " não encontrado no registro 0200.");
    const ks::Decimal qtd = r.FieldByName("QTD").GetAsDecimal();
    if (qtd.ToDouble() == 0.0)
        throw ks::Exception("Quantidade zero no item " + codItem + ": valor unitário indefinido");
    ks::TLctoFisProduto& i = cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList);
    const Currency vlItem = Vlr(r, "VL_ITEM");
    const std::string cst = ks::Trim(Txt(r, "CST_ICMS"));
    i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
    i.CodigoProduto = produto->CodigoProduto;
    i.Quantidade = qtd;
    i.UnidadeMedida = Txt(r, "UNID");
    i.ValorTotal = vlItem;
    i.ValorUnitario = ks::Decimal::FromDouble(vlItem.ToDouble() / qtd.ToDouble(), 6);
    i.ValorDesconto = Vlr(r, "VL_DESC");
    i.CodigoSituacaoTribut = ks::StrToIntDef(cst, 0);
    i.CodigoCFOP = r.FieldByName("CFOP").GetAsInteger();
    i.AliqICMS = Vlr(r, "ALIQ_ICMS");
    i.BaseCalculoICMS = Vlr(r, "VL_BC_ICMS");
    i.ValorICMS = Vlr(r, "VL_ICMS");
    i.BaseCalculoSubTribut = Vlr(r, "VL_BC_ICMS_ST");
    i.ValorSubTribut = Vlr(r, "VL_ICMS_ST");
    AplicarTratamentoICMS(i, cst);
    SomarNaCFOP(i, e);
    if (!cfg.ImportarPISCOFINS)
        return;
    ks::TLctoFisPISCOFINS& p = cfg.ImpFabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS);
    p.Seq = i.Seq;
    p.Quantidade = qtd;
    p.CodigoCFOP = i.CodigoCFOP;
    p.CodigoProduto = i.CodigoProduto;
    p.ValorPis = Vlr(r, "VL_PIS");
    p.ValorCofins = Vlr(r, "VL_COFINS");
    p.ReceitaPisCofins = Vlr(r, "VL_REC_PIS_COFINS");
    p.BaseCalculoPisCofins = Vlr(r, "VL_BC_PIS_COFINS");
    p.CdSituaTributPis = ks::PreencherEsquerda(std::to_string(r.FieldByName("CST_PIS").GetAsInteger()), 2, '0');
    p.AliqPis = Vlr(r, "ALIQ_PIS");
    p.CdSituaTributCofins = ks::PreencherEsquerda(std::to_string(r.FieldByName("CST_COFINS").GetAsInteger()), 2, '0');
    p.AliqCofins = Vlr(r, "ALIQ_COFINS");
}

} // namespace kdox
