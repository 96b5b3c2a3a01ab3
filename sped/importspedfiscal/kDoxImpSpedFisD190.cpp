#include "sped/importspedfiscal/kDoxImpSpedFisD190.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD100.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"

namespace kdox {

using ks::Currency;

TImpSpedFisD190::TImpSpedFisD190(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisD100& d100)
    : TImpSpedFis(arquivo, config), FImpSpedFisD100(d100) {
    ks::TRecord& r = TkDoxSpedFisBlocoDFactory::CriarRegistroD190(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD190(reg); };
    const ks::Variant p = ks::PegarValorCampo(
        Conexao(), "CFGIMPSPEDFIS", "CODIGOPRODUTOD190",
        "CODIGOCFGIMPSPEDFIS = (SELECT E.CODIGOCFGIMPSPEDFIS FROM CFGESTABFIS E WHERE E.CODIGOEMPRESA = :pEMPRESA AND "
        "E.CODIGOESTAB = :pESTAB)",
        {config.GetCodigoEmpresa(), config.GetCodigoEstab()});
    codigoProduto_ = p.IsNull() ? 0 : p.AsInteger();
}

void TImpSpedFisD190::ProcessarD190(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro D190...");
    ks::TLctoFis* e = FImpSpedFisD100.LctoFis();
    if (!e)
        return;
    Processar("Erro ao processar D190: ", [&] { Linha(r, *e); });
}

void TImpSpedFisD190::Linha(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const int64_t cfop7 = r.FieldByName("CFOP7DIG").GetAsInteger();
    const int64_t cfop = cfop7 != 0 ? cfop7 : r.FieldByName("CFOP").GetAsInteger();
    if (VerificaAvisoConfigNatureza("DETALHARITEMNF", cfop) == TSituacaoCFOP::tsCFOPInvalida) {
        FImpSpedFisD100.CancelarImportacaoLancamento();
        return;
    }
    if (FImpSpedFisD100.Cancelado())
        return;
    const bool saida = e.Lado() == ks::TLado::Sai;
    ks::TLctoFisProduto& i = saida ? cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList)
                                   : cfg.ImpFabrica->NovoLctoFisEntProduto(&e.LctoFisProdutoList);
    ks::TProduto* produto =
        (codigoProduto_ > 0 && cfg.Procurar0200PeloCod) ? cfg.Procurar0200PeloCod(codigoProduto_) : nullptr;
    if (produto) {
        i.CodigoProduto = produto->CodigoProduto;
        i.UnidadeMedida = produto->UnidadeMedida;
    }
    const Currency vlOpr = r.FieldByName("VL_OPR").GetAsCurrency();
    const Currency vlBc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
    const std::string cst = r.FieldByName("CST_ICMS").GetAsString();
    i.CodigoCFOP = cfop;
    i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
    i.Quantidade = ks::Decimal::FromInt(1);
    i.ValorUnitario = ks::Decimal::FromDouble(vlOpr.ToDouble(), 2);
    i.ValorTotal = vlOpr;
    i.CodigoSituacaoTribut = ks::StrToIntDef(ks::Trim(cst), 0);
    i.BaseCalculoICMS = vlBc;
    i.AliqICMS = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
    i.ValorICMS = r.FieldByName("VL_ICMS").GetAsCurrency();
    switch (RetornarCfgCSTICMS(cst)) {
    case 0:
        i.IsentasICMS = CalcularIsentaOutra(vlOpr, vlBc, "", Currency());
        break;
    case 1:
    case 4:
        i.OutrasICMS = CalcularIsentaOutra(vlOpr, vlBc, "", Currency());
        break;
    case 2:
        i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
        i.IsentasICMS = vlOpr;
        break;
    case 3:
        i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
        i.OutrasICMS = vlOpr;
        break;
    default:
        break;
    }

    // The CFOP row; the first row of the entry takes what the lines leave of the document's value.
    const bool primeira = e.LctoFisCFOPList.empty();
    ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(Vl(i.AliqICMS), cfop, &e);
    c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlOpr;
    c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + Vl(i.BaseCalculoICMS);
    c->ValorImposto = Vl(c->ValorImposto) + Vl(i.ValorICMS);
    c->IsentasImposto = Vl(c->IsentasImposto) + Vl(i.IsentasICMS);
    c->OutrasImposto = Vl(c->OutrasImposto) + Vl(i.OutrasICMS);
    ks::TLctofisCFOP& p = *e.LctoFisCFOPList.front();
    if (primeira) {
        const Currency d = Vl(e.ValorContabil) - vlOpr;
        p.ValorContabilImposto = Vl(e.ValorContabil);
        if (Vl(p.IsentasImposto) > Currency())
            p.IsentasImposto = d + Vl(i.IsentasICMS);
        if (Vl(p.OutrasImposto) > Currency())
            p.OutrasImposto = d + Vl(i.OutrasICMS);
    } else {
        p.ValorContabilImposto = Vl(p.ValorContabilImposto) - vlOpr;
        if (Vl(p.IsentasImposto) > Currency())
            p.IsentasImposto = Vl(p.IsentasImposto) - Vl(i.IsentasICMS);
        if (Vl(p.OutrasImposto) > Currency())
            p.OutrasImposto = Vl(p.OutrasImposto) - Vl(i.OutrasICMS);
    }

    if (cfg.Processar0460)
        cfg.Processar0460(r.FieldByName("COD_OBS").GetAsString());
    if (cfg.ImportaRegD100 != 4)
        e.LctoFisProdutoList.clear();
}

} // namespace kdox
