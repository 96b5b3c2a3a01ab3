#include "sped/importspedfiscal/kDoxImpSpedFisD500.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TTransporteImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

using ks::Currency;

// Register D510: an item of an outgoing communication document, with its D510 detail.
class TImpSpedFisD510 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD510(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c)
        : TImpSpedFisDetalheD(a, TkDoxSpedFisBlocoDFactory::CriarRegistroD510(rs), c,
                              "Erro ao processar D510: ", "Processando registro D510...", true) {}

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override {
        auto& cfg = ConfigImpSpedFis();
        ks::TProduto* p = cfg.Processar0200 ? cfg.Processar0200(r.FieldByName("COD_ITEM").GetAsString()) : nullptr;
        auto& i = cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList);
        if (p)
            i.CodigoProduto = p->CodigoProduto;
        i.Seq = r.FieldByName("NUM_ITEM").GetAsInteger();
        i.CodigoCFOP = r.FieldByName("CFOP").GetAsInteger();
        const std::string cst = r.FieldByName("CST_ICMS").GetAsString();
        i.CodigoSituacaoTribut = ks::StrToIntDef(ks::Trim(cst), 0);
        i.UnidadeMedida = r.FieldByName("UNID").GetAsString();
        const ks::Decimal qtd = r.FieldByName("QTD").GetAsDecimal();
        const ks::Decimal unit = r.FieldByName("VL_ITEM").GetAsDecimal();
        i.Quantidade = qtd;
        i.ValorUnitario = unit;
        // The item's total is its quantity times its unit value, not VL_ITEM alone.
        const Currency total = Currency::FromDecimal((qtd * unit).Round(2));
        const Currency desc = r.FieldByName("VL_DESC").GetAsCurrency();
        const Currency bc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
        i.ValorTotal = total;
        i.BaseCalculoICMS = bc;
        i.AliqICMS = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
        i.ValorICMS = r.FieldByName("VL_ICMS").GetAsCurrency();
        i.ValorDesconto = desc;
        AplicarClasseCST(i, RetornarCfgCSTICMS(cst), Resto(total, bc) - desc, total - desc);
        auto& d = cfg.ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisSaiProdutoSPEDD510>(i);
        d.CodigoClass = r.FieldByName("COD_CLASS").GetAsString();
        d.IndReceita = r.FieldByName("IND_REC").GetAsString();
        if (const std::string part = ks::Trim(r.FieldByName("COD_PART").GetAsString());
            !part.empty() && cfg.Processar0150)
            d.CodigoPessoa = cfg.Processar0150(part);
    }
};

// Register D530: the terminal of an outgoing communication service.
class TImpSpedFisD530 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD530(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c)
        : TImpSpedFisDetalheD(a, TkDoxSpedFisBlocoDFactory::CriarRegistroD530(rs), c,
                              "Erro ao processar D530: ", "Processando registro D530...", true) {}

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override {
        auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiSPEDD530>(e.Lado());
        d.Seq = Quantidade<ks::TLctoFisSaiSPEDD530>(e);
        d.IndServ = r.FieldByName("IND_SERV").GetAsString();
        for (auto [campo, destino] :
             {std::pair{"DT_INI_SERV", &d.DataIniServ}, {"DT_FIN_SERV", &d.DataFimServ}, {"PER_FISCAL", &d.PerFiscal}})
            if (!r.FieldByName(campo).IsNull())
                *destino = r.FieldByName(campo).GetAsDateTime();
        d.CodigoArea = r.FieldByName("COD_AREA").GetAsString();
        d.Terminal = r.FieldByName("TERMINAL").GetAsString();
    }
};

// Register D590: an analytic line of a communication document: the configured D500 product's line (incoming only,
// with its share of the document's discount), the CFOP row (its amounts replaced by each line of the same CFOP and
// rate), the first observation and the PIS/COFINS line carrying the whole document's PIS and COFINS.
class TImpSpedFisD590 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD590(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c)
        : TImpSpedFisDetalheD(a, TkDoxSpedFisBlocoDFactory::CriarRegistroD590(rs), c,
                              "Erro ao processar D590: ", "Processando registro D590...", false),
          codigoProduto_(ProdutoConfiguradoBlocoD(Conexao(), c, "CODIGOPRODUTOD500")) {}

    Currency FValorPisD500, FValorCofinsD500;

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override {
        auto& cfg = ConfigImpSpedFis();
        const std::string codObs = r.FieldByName("COD_OBS").GetAsString();
        if (cfg.Processar0460)
            cfg.Processar0460(codObs);
        ks::TProduto* p =
            codigoProduto_ > 0 && cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(codigoProduto_) : nullptr;
        const std::string cst = r.FieldByName("CST_ICMS").GetAsString();
        const int classe = RetornarCfgCSTICMS(cst);
        const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
        const Currency vlOpr = r.FieldByName("VL_OPR").GetAsCurrency();
        const Currency bc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
        const Currency icms = r.FieldByName("VL_ICMS").GetAsCurrency();
        const Currency aliq = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
        ks::TLctoFisProduto* item = nullptr;
        if (cfg.Movimento == 0) {
            auto& i = cfg.ImpFabrica->NovoLctoFisEntProduto(&e.LctoFisProdutoList);
            item = &i;
            if (p) {
                i.CodigoProduto = p->CodigoProduto;
                i.UnidadeMedida = p->UnidadeMedida;
            }
            i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
            i.CodigoSituacaoTribut = ks::StrToIntDef(ks::Trim(cst), 0);
            i.CodigoCFOP = cfop;
            i.AliqICMS = aliq;
            i.BaseCalculoICMS = bc;
            i.ValorICMS = icms;
            i.BaseCalculoSubTribut = r.FieldByName("VL_BC_ICMS_UF").GetAsCurrency();
            i.ValorSubTribut = r.FieldByName("VL_ICMS_UF").GetAsCurrency();
            i.ValorTotal = vlOpr;
            i.ValorUnitario = ks::Decimal::FromDouble(vlOpr.ToDouble(), 2);
            i.Quantidade = ks::Decimal::FromInt(1);
            i.ValorDesconto = Currency();
            // The line's share of the document's discount.
            if (const Currency desc = Vl(e.VlrDesc); desc > Currency() && Vl(e.ValorContabil) != Currency()) {
                const Currency d = (vlOpr * desc / Vl(e.ValorContabil)).Round(2);
                i.ValorTotal = vlOpr + d;
                i.ValorUnitario = ks::Decimal::FromDouble((vlOpr + d).ToDouble(), 2);
                i.ValorDesconto = d;
            }
            AplicarClasseCST(i, classe, Resto(vlOpr, bc), vlOpr);
        }
        ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(classe == 2 || classe == 3 ? Currency() : aliq, cfop, &e);
        c->ValorContabilImposto = vlOpr;
        c->BaseCalculoImposto = bc;
        c->ValorImposto = icms;
        AplicarClasseCST(*c, classe, Resto(vlOpr, bc), vlOpr, false);
        if (e.LctoFisComplementarList.empty() && !ks::Trim(codObs).empty()) {
            auto& o =
                cfg.Movimento != 0 ? cfg.ImpFabrica->NovoLctoFisSaiCompl() : cfg.ImpFabrica->NovoLctoFisEntCompl();
            o.Seq = item ? item->Seq : ks::Nullable<int64_t>(static_cast<int64_t>(e.LctoFisComplementarList.size()));
            o.CodigoOperacaoFis = 1788;
            o.BaseCalculoCompl = o.AliqCompl = o.ValorCompl = Currency();
            o.CodigoObs = codObs;
        }
        if (cfg.ImportarPISCOFINS) {
            auto& pc = cfg.Movimento != 0 ? cfg.ImpFabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS)
                                          : cfg.ImpFabrica->NovoLctoFisEntPisCofins(&e.LctoFisPISCOFINS);
            pc.Seq = item ? item->Seq : ks::Nullable<int64_t>(static_cast<int64_t>(e.LctoFisPISCOFINS.size()));
            if (p)
                pc.CodigoProduto = p->CodigoProduto;
            pc.CodigoCFOP = cfop;
            pc.BaseCalculoPisCofins = vlOpr;
            pc.ValorPis = FValorPisD500;
            pc.ValorCofins = FValorCofinsD500;
            pc.AliqPis = pc.AliqCofins = Currency();
            pc.Quantidade = ks::Decimal();
        }
    }

    int64_t codigoProduto_;
};

TImpSpedFisD500::TImpSpedFisD500(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFisDocumentoD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD500(arquivo.GetRecords()), config,
                            "D500") {
    ks::TRecord& r = Registro();
    FImpSpedFisD510 = std::make_unique<TImpSpedFisD510>(arquivo, r.GetRecords(), config);
    FImpSpedFisD530 = std::make_unique<TImpSpedFisD530>(arquivo, r.GetRecords(), config);
    FImpSpedFisD590 = std::make_unique<TImpSpedFisD590>(arquivo, r.GetRecords(), config);
}

TImpSpedFisD500::~TImpSpedFisD500() = default;

void TImpSpedFisD500::Preencher(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    cfg.Movimento = static_cast<int>(ks::StrToIntDef(ks::Trim(r.FieldByName("IND_OPER").GetAsString()), 0));
    const bool saida = cfg.Movimento == 1;
    ks::TLctoFisSai* sai = saida ? &cfg.ImpFabrica->NovoLctoFisSai() : nullptr;
    ks::TLctoFisEnt* ent = saida ? nullptr : &cfg.ImpFabrica->NovoLctoFisEnt();
    ks::TLctoFis& e = sai ? static_cast<ks::TLctoFis&>(*sai) : *ent;
    if (ent)
        ent->DataEmissao = r.FieldByName("DT_DOC").GetAsDateTime();
    const std::string codMod = r.FieldByName("COD_MOD").GetAsString();
    const std::string modelo = RetornarCdModelo(codMod, false, 99);
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.SerieNF = ks::UpperCase(r.FieldByName("SER").GetAsString());
    e.SubSerieNF = r.FieldByName("SUB").GetAsString();
    const int64_t numero = r.FieldByName("NUM_DOC").GetAsInteger();
    e.NumeroNF = numero;
    e.EspecieNF = modelo == "55" ? "NFE" : "NF";
    const int64_t codSit = r.FieldByName("COD_SIT").GetAsInteger();
    const bool cancelado = codSit == 2 || codSit == 3;
    e.Cancelada = cancelado ? "1" : "0";
    if (cancelado) {
        if (cfg.CfgImpSPEDFis && cfg.CfgImpSPEDFis->GetPessoaSped() > 0)
            e.CodigoPessoa = cfg.CfgImpSPEDFis->GetPessoaSped();
        e.DataLctoFis = cfg.DataFinal;
    } else {
        if (cfg.Processar0150)
            e.CodigoPessoa = cfg.Processar0150(r.FieldByName("COD_PART").GetAsString());
        e.DataLctoFis = r.FieldByName("DT_A_P").GetAsDateTime();
    }
    if (sai)
        sai->DataPrestacaoServico = e.DataLctoFis;
    else
        ent->DataEntrada = e.DataLctoFis;
    if (!ValidarLctoFiscal(e, {}, {}) || !ValidarMovimento()) {
        CancelarLctoFisAtual();
        return;
    }
    if (sai)
        sai->NumeroNFFinal = numero;
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    e.OrigemDado = 3;
    e.ValorContabil = r.FieldByName("VL_DOC").GetAsCurrency();
    e.IndPagto.assign(1, '2');
    e.ModalidadeFrete.assign(1, '9');
    e.BaseCalculoIPI = e.OutrasIPI = e.ValorIPI = e.IsentasIPI = Currency();
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(codMod, true, 99), 99);
    // Whatever IND_EMIT says.
    e.EmitenteNF.assign(1, 'T');
    e.CdModelo = modelo;
    e.CdSituacao = codSit;
    e.VlrDesc = r.FieldByName("VL_DESC").GetAsCurrency();
    e.VlrAbatNTrib = r.FieldByName("VL_SERV_NT").GetAsCurrency();
    e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = Currency();
    if (!cancelado) {
        auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSPEDD500>(e.Lado());
        d.ValorTerceiro = r.FieldByName("VL_TERC").GetAsCurrency();
        d.TipoAssinante = std::to_string(ks::StrToIntDef(ks::Trim(r.FieldByName("TP_ASSINANTE").GetAsString()), 1));
        FImpSpedFisD590->FValorPisD500 = r.FieldByName("VL_PIS").GetAsCurrency();
        FImpSpedFisD590->FValorCofinsD500 = r.FieldByName("VL_COFINS").GetAsCurrency();
    } else {
        GetOrInsertCFOPLancamento(Currency(), saida ? 5303 : 1303, &e);
    }
}

} // namespace kdox
