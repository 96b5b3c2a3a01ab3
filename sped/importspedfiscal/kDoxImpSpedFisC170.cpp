#include "sped/importspedfiscal/kDoxImpSpedFisC170.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "shell/siblings/TkTalFuncoes.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC171.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC172.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC173.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC174.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC175.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC176.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC177.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC178.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC179.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC180.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC181.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC185.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC190.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

namespace {

using ks::Currency;

// `a` when the option has value `v`, else 0.
Currency Se(int opcao, int v, const Currency& a) {
    return opcao == v ? a : Currency();
}

} // namespace

TImpSpedFisC170::~TImpSpedFisC170() = default;

TImpSpedFisC170::TImpSpedFisC170(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFis(arquivo, config), c100_(c100) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC170(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC170(reg); };
    complementos_.push_back(std::make_unique<TImpSpedFisC171>(arquivo, r.GetRecords(), config));
    complementos_.push_back(std::make_unique<TImpSpedFisC172>(arquivo, r.GetRecords(), config));
    complementos_.push_back(std::make_unique<TImpSpedFisC173>(arquivo, r.GetRecords(), config));
    complementos_.push_back(std::make_unique<TImpSpedFisC174>(arquivo, r.GetRecords(), config));
    complementos_.push_back(std::make_unique<TImpSpedFisC175>(arquivo, r.GetRecords(), config));
    complementos_.push_back(std::make_unique<TImpSpedFisC176>(arquivo, r.GetRecords(), config));
    complementos_.push_back(std::make_unique<TImpSpedFisC177>(arquivo, r.GetRecords(), config));
    complementos_.push_back(std::make_unique<TImpSpedFisC178>(arquivo, r.GetRecords(), config));
    complementos_.push_back(std::make_unique<TImpSpedFisC179>(arquivo, r.GetRecords(), config));
    // The ST restitution registers are read only where the establishment reports them.
    if (config.ImportaRegC18x != 0 && config.Conexao &&
        ks::TkTalFuncoes::DeveGerarRegistrosC18XSpedFis(*config.Conexao, static_cast<int>(config.GetCodigoEmpresa()),
                                                        static_cast<int>(config.GetCodigoEstab()),
                                                        config.DataInicial)) {
        complementos_.push_back(std::make_unique<TImpSpedFisC180>(arquivo, r.GetRecords(), config));
        complementos_.push_back(std::make_unique<TImpSpedFisC181>(arquivo, r.GetRecords(), config));
        complementos_.push_back(std::make_unique<TImpSpedFisC185>(arquivo, r.GetRecords(), config));
        complementos_.push_back(std::make_unique<TImpSpedFisC186>(arquivo, r.GetRecords(), config));
    }
    auto cur = Conexao().Abrir("SELECT CODIGOCFOP, APURAIPI FROM CFOP WHERE CODIGOEMPRESA = :pCodigoEmpresa AND "
                               "CODIGOESTAB = :pCodigoEstab",
                               {config.GetCodigoEmpresa(), config.GetCodigoEstab()});
    while (cur->Proximo())
        cfops_[cur->Valor(0).AsInteger()] = !cur->Valor(1).IsNull() && ks::Trim(cur->Valor(1).AsString()) == "1";
}

void TImpSpedFisC170::ProcessarC170(const ks::TRecord& r) {
    IncrementarProgresso();
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFis* e = c100_.LctoFis();
    if (!e || !cfg.CfgImpSPEDFis || !cfg.CfgImpSPEDFis->GetDetalharProduto())
        return;
    cfg.ImportouC170 = true;
    Processar("Erro ao Processar C170: ", [&] { Linha(r, *e); });
}

int64_t TImpSpedFisC170::CodigoOperacao(const ks::TRecord& r, const ks::TLctoFis& e) {
    const auto& cfgImp = *ConfigImpSpedFis().CfgImpSPEDFis;
    const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
    if (cfgImp.GetIndPgtoNatureza() == 1) {
        const int64_t nat = ks::StrToIntDef(ks::LimparStrToInscricaoFederal(r.FieldByName("COD_NAT").GetAsString()), 0);
        return nat != 0 && cfops_.count(nat) ? nat : cfop;
    }
    int ext = 0;
    if (e.IndPagto == "0")
        ext = cfgImp.GetExtNaturezaAvista();
    else if (e.IndPagto == "1")
        ext = cfgImp.GetExtNaturezaAprazo();
    else if (e.IndPagto == "2" || e.IndPagto == "9")
        ext = cfgImp.GetExtNaturezaOutras();
    return ext > 0 ? cfop * 1000 + ext : cfop;
}

void TImpSpedFisC170::Linha(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    const auto& cfgImp = *cfg.CfgImpSPEDFis;
    auto campo = [&](const char* n) -> const ks::TColuna& { return r.FieldByName(n); };
    auto valor = [&](const char* n) { return campo(n).GetAsCurrency(); };
    if (campo("UNID").GetAsString().empty()) {
        Aviso(DescricaoLinha() + "Unidade de medida não informada no registro C170, o registro foi ignorado.");
        return;
    }
    const int64_t codigo = CodigoOperacao(r, e);
    const std::string codItem = campo("COD_ITEM").GetAsString();
    ks::TProduto* produto = cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;
    if (!produto)
        throw ks::Exception("Produto " + codItem + " não encontrado no registro 0200.");
    if (VerificaAvisoConfigNatureza("DETALHARITEMNF", codigo) == TSituacaoCFOP::tsCFOPInvalida) {
        c100_.CancelarImportacaoLancamento();
        return;
    }
    const bool saida = e.Lado() == ks::TLado::Sai;
    ks::TLctoFisProduto& i = saida ? cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList)
                                   : cfg.ImpFabrica->NovoLctoFisEntProduto(&e.LctoFisProdutoList);
    const Currency vlItem = valor("VL_ITEM"), desc = valor("VL_DESC"), vlSt = valor("VL_ICMS_ST"),
                   vlIpi = valor("VL_IPI");
    const ks::Decimal qtd = campo("QTD").GetAsDecimal();
    i.CodigoProduto = produto->CodigoProduto;
    i.CodigoCFOP = codigo;
    i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
    i.UnidadeMedida = campo("UNID").GetAsString();
    i.Quantidade = qtd;
    // A zero quantity gives a zero unit value rather than failing the document.
    i.ValorUnitario =
        qtd == ks::Decimal() ? ks::Decimal() : ks::Decimal::FromDouble(vlItem.ToDouble() / qtd.ToDouble(), 2);
    i.ValorTotal = vlItem;
    i.IndMov.assign(1, ks::Trim(campo("IND_MOV").GetAsString()) == "0" ? '1' : '0');

    // A blank IPI situation with IPI amounts: recorded with the usual situation when errors are allowed.
    const std::string cstIcms = campo("CST_ICMS").GetAsString(), cstIpi = ks::Trim(campo("CST_IPI").GetAsString());
    std::string cstIpiUsado = cstIpi;
    if (vlIpi > Currency() && cstIpi.empty()) {
        if (!cfg.PermitirErros)
            throw ks::Exception(DescricaoLinha() + "Registro C170 sem informação de CST-IPI e com valores de IPI. "
                                                   "Importação cancelada. Para importar mesmo assim selecione "
                                                   "'Tratamento de Erros = Permitir Erros' ");
        if (cfg.Mensagens)
            cfg.Mensagens->AddInconsistencia(DescricaoLinha() +
                                                 "Registro C170 sem informação de CST-IPI e com valores de IPI. "
                                                 "Lançamentos gravados com CST 50 para Saídas e CST 00 para Entradas. "
                                                 "Proceda a correção.",
                                             cfg.CaminhoArquivo);
        cstIpiUsado = saida ? "50" : "00";
    }

    // ICMS.
    const int k = RetornarCfgCSTICMS(cstIcms);
    if (!cstIcms.empty() || cfg.PermitirErros) {
        AplicarOrigemSimples(i, cstIcms, e);
        i.CodigoSituacaoTribut = ks::StrToIntDef(ks::Trim(cstIcms), 0);
        i.BaseCalculoICMS = valor("VL_BC_ICMS");
        i.AliqICMS = valor("ALIQ_ICMS");
        i.ValorICMS = valor("VL_ICMS");
        const Currency x = Resto(vlItem, valor("VL_BC_ICMS"));
        const bool freteFora = cfg.ImportarFretenaCFOP == 4 && Vl(e.VlrFrete) > Currency();
        switch (k) {
        case 0:
            if (x > Currency() && !freteFora)
                i.IsentasICMS = (x - desc).Round(2);
            break;
        case 1:
        case 4:
            if (x > Currency() && !freteFora)
                i.OutrasICMS = std::max((x - desc).Round(2), Currency());
            break;
        case 2:
        case 6:
            i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
            i.IsentasICMS = (vlItem - desc).Round(2);
            break;
        case 3:
        case 7:
            i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
            i.OutrasICMS = (vlItem - desc).Round(2);
            break;
        case 5:
            if (x != Currency())
                i.OutrasICMS = (x - desc).Round(2);
            break;
        default:
            break;
        }
        if (k == 5 || k == 6 || k == 7)
            i.ValorTotal = Vl(i.ValorTotal) + vlSt;
    } else {
        i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
    }

    // ST.
    if (saida || cfgImp.GetCstICMSEntSubTrib(cstIcms)) {
        i.BaseCalculoSubTribut = valor("VL_BC_ICMS_ST");
        i.AliqSubTribut = valor("ALIQ_ST");
        i.ValorSubTribut = vlSt;
    }
    if (!saida)
        i.DescricaoComplRegC170.clear();

    // IPI.
    const int c = RetornarCfgCSTIPI(cstIpiUsado);
    const bool ipiZerado = valor("VL_BC_IPI") == Currency() && valor("ALIQ_IPI") == Currency() && vlIpi == Currency();
    const int64_t nat = ks::StrToIntDef(ks::LimparStrToInscricaoFederal(campo("COD_NAT").GetAsString()), 0);
    const bool natApuraIPI = cfg.ApuraIPI && cfops_.count(nat) && cfops_[nat];
    if (!cstIpiUsado.empty() || cfg.PermitirErros) {
        if (!(c == 1 && ipiZerado && !natApuraIPI)) {
            i.CSTIPI = ks::StrToIntDef(cstIpiUsado, 0);
            i.BaseCalculoIPI = valor("VL_BC_IPI");
            i.AliqIPI = valor("ALIQ_IPI");
            i.ValorIPI = vlIpi;
            if (!saida && (c == 0 || c == 1)) {
                if (c == 0)
                    i.ValorTotal = Vl(i.ValorTotal) + vlIpi;
                if (const Currency y = Resto(vlItem, valor("VL_BC_IPI")); y != Currency())
                    i.OutrasIPI = (y - desc).Round(2);
            } else if (c == 2 || c == 3) {
                i.BaseCalculoIPI = i.AliqIPI = i.ValorIPI = Currency();
                (c == 2 ? i.IsentasIPI : i.OutrasIPI) = (Vl(i.ValorTotal) - desc).Round(2);
            }
            e.BaseCalculoIPI = Vl(e.BaseCalculoIPI) + Vl(i.BaseCalculoIPI);
            e.IsentasIPI = Vl(e.IsentasIPI) + Vl(i.IsentasIPI);
            e.OutrasIPI = Vl(e.OutrasIPI) + Vl(i.OutrasIPI);
        } else {
            i.CSTIPI = ks::StrToIntDef(cstIpiUsado, 0);
            i.BaseCalculoIPI = i.AliqIPI = i.ValorIPI = Currency();
        }
    } else {
        i.CSTIPI = 0;
        i.BaseCalculoIPI = i.AliqIPI = i.ValorIPI = Currency();
    }

    // Discount and the item's share of the document's freight, insurance and other expenses.
    i.ValorDesconto = desc;
    const Currency parte = TImpSpedFisC190::Dividir(vlItem, c100_.ValorTotalMercadoriasC100());
    if (Vl(e.VlrFrete) > Currency()) {
        i.VlrFrete = parte * Vl(e.VlrFrete);
        e.OutrasIPI = Vl(e.OutrasIPI) + Vl(i.VlrFrete);
    }
    if (Vl(e.VlrSeguro) > Currency())
        i.VlrSeguro = parte * Vl(e.VlrSeguro);
    if (Vl(e.VlrOutrDesp) > Currency())
        i.ValorDespesa = parte * Vl(e.VlrOutrDesp);
    i.AbatNaoTrib = valor("VL_ABAT_NT") > Currency() && icmsDesonerado_ != 1 ? valor("VL_ABAT_NT") : Currency();

    if (cfg.ImportaRegC100 != 6)
        Dobrar(r, e, i);
    const bool detalhado = cfg.ImportaRegC100 == 2 || cfg.ImportaRegC100 == 4;
    if (detalhado)
        NovaSubTributItem(i, e);
    if (detalhado && cfg.ImportarPISCOFINS)
        PisCofins(r, e, i);
    if (const int64_t base = codigo >= 10000 ? codigo / 1000 : codigo;
        detalhado && !saida && (base == 1551 || base == 2551))
        BemDoAtivo(e, i, *produto);

    cfg.ValorTotalMercadorias += Vl(i.ValorTotal).ToDouble();
    cfg.ValorTotalDescontoMercadorias += Vl(i.ValorDesconto).ToDouble();
    const int64_t cfop4 = codigo >= 10000 ? codigo / 1000 : codigo;
    if (saida && (cfop4 == 5929 || cfop4 == 6929) && !cfgImp.GetImpCFOP59296929()) {
        const Currency zero;
        if (cfg.ImportaRegC100 != 6) {
            ks::TLctofisCFOP* row = GetOrInsertCFOPLancamento(zero, codigo, &e);
            row->BaseCalculoImposto = row->ValorContabilImposto = row->ValorImposto = zero;
            row->IsentasImposto = row->OutrasImposto = row->AliqImposto = zero;
        }
        i.ValorTotal = i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = i.IsentasICMS = i.OutrasICMS = zero;
        i.ValorDesconto = i.ValorDespesa = i.VlrFrete = i.VlrSeguro = i.AbatNaoTrib = zero;
        i.ValorUnitario = ks::Decimal();
        e.ValorContabil = e.VlrDesc = e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = zero;
    }
}

void TImpSpedFisC170::Dobrar(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& i) {
    auto& cfg = ConfigImpSpedFis();
    const auto& cfgImp = *cfg.CfgImpSPEDFis;
    const bool saida = e.Lado() == ks::TLado::Sai;
    const int64_t codigo = i.CodigoCFOP.Value();
    const int64_t cfop4 = codigo >= 10000 ? codigo / 1000 : codigo;
    const bool zerar = saida && (cfop4 == 5929 || cfop4 == 6929) && !cfgImp.GetImpCFOP59296929();
    ks::TLctofisCFOP* row = GetOrInsertCFOPLancamento(zerar ? Currency() : Vl(i.AliqICMS), codigo, &e);
    const std::string cstIcms = r.FieldByName("CST_ICMS").GetAsString();
    const int k = RetornarCfgCSTICMS(cstIcms);
    const int ci = RetornarCfgCSTIPI(ks::Trim(r.FieldByName("CST_IPI").GetAsString()));
    Currency g, d;
    if (cfg.ImportarSTnaCFOP != 4) {
        if (saida || cfgImp.GetCstICMSEntSubTrib(cstIcms))
            g = Vl(i.ValorSubTribut);
        else
            g = d = r.FieldByName("VL_ICMS_ST").GetAsCurrency();
    }
    const Currency frete = Vl(i.VlrFrete), seguro = Vl(i.VlrSeguro), despesa = Vl(i.ValorDespesa);
    const Currency b = Vl(i.BaseCalculoICMS) + Se(cfg.ImportarFretenaCFOP, 3, frete) +
                       Se(cfg.ImportarOutrasnaCFOP, 3, despesa) + Se(cfg.ImportarSeguronaCFOP, 3, seguro);
    row->BaseCalculoImposto = Vl(row->BaseCalculoImposto) + b;
    row->ValorImposto = Vl(row->ValorImposto) + Vl(i.ValorICMS);
    const Currency h = Vl(i.ValorTotal) + (ci != 0 ? Vl(i.ValorIPI) : Currency()) +
                       (k != 5 ? Vl(i.ValorSubTribut) : Currency()) + frete + seguro + despesa + d -
                       (icmsDesonerado_ != 2 ? Vl(i.AbatNaoTrib) : Currency());
    row->ValorContabilImposto = Vl(row->ValorContabilImposto) + h;
    auto coluna = [&](int v) {
        return Se(cfg.ImportarFretenaCFOP, v, frete) + Se(cfg.ImportarOutrasnaCFOP, v, despesa) +
               Se(cfg.ImportarSeguronaCFOP, v, seguro) + Se(cfg.ImportarIPInaCFOP, v, Vl(i.ValorIPI)) +
               Se(cfg.ImportarSTnaCFOP, v, g);
    };
    const Currency isentas = Vl(i.IsentasICMS) + coluna(2), outras = Vl(i.OutrasICMS) + coluna(1);
    row->IsentasImposto = Vl(row->IsentasImposto) + isentas;
    row->OutrasImposto = Vl(row->OutrasImposto) + outras;
    const Currency x = Se(cfg.ImportarIPInaCFOP, 3, Vl(i.ValorIPI)) + Se(cfg.ImportarSTnaCFOP, 3, g);
    row->ValorExValorAdicional = Vl(row->ValorExValorAdicional) + x;
    if ((cfg.ImportarFretenaCFOP == 4 && frete > Currency()) ||
        (cfg.ImportarOutrasnaCFOP == 4 && despesa > Currency())) {
        const Currency f = b > Currency() && h > Currency() ? h - (b + x) : h - x;
        if (k == 0)
            row->IsentasImposto = Vl(row->IsentasImposto) + f - isentas;
        else
            row->OutrasImposto = Vl(row->OutrasImposto) + f - outras;
    }
    const Currency somaIPI = Vl(e.BaseCalculoIPI) + Vl(e.ValorIPI) + Vl(e.IsentasIPI) + Vl(e.OutrasIPI);
    if (somaIPI != Vl(e.ValorContabil).Round(2))
        e.OutrasIPI = Vl(e.OutrasIPI) + Vl(i.ValorSubTribut);
}

void TImpSpedFisC170::PisCofins(const ks::TRecord& r, ks::TLctoFis& e, const ks::TLctoFisProduto& i) {
    auto& cfg = ConfigImpSpedFis();
    auto valor = [&](const char* n) { return r.FieldByName(n).GetAsCurrency(); };
    const Currency zero;
    if (valor("CST_PIS") != zero && valor("VL_BC_PIS") != zero && valor("ALIQ_PIS_PERCENT") != zero &&
        valor("VL_PIS") != zero && valor("CST_COFINS") != zero && valor("VL_BC_COFINS") != zero &&
        valor("ALIQ_COFINS_PERCENT") != zero)
        VerificaAvisoConfigNatureza("APURAPISCOFINSOUTROS", i.CodigoCFOP.Value());
    const bool saida = e.Lado() == ks::TLado::Sai;
    ks::TLctoFisPISCOFINS& p = saida ? cfg.ImpFabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS)
                                     : cfg.ImpFabrica->NovoLctoFisEntPisCofins(&e.LctoFisPISCOFINS);
    p.CodigoProduto = i.CodigoProduto;
    p.CodigoCFOP = i.CodigoCFOP;
    p.Seq = i.Seq;
    const Currency acrescimos = valor("VL_DESC") + valor("VL_ICMS_ST") + valor("VL_IPI");
    if (valor("VL_BC_PIS") > zero) {
        p.BaseCalculoPisCofins = valor("VL_BC_PIS");
        p.ReceitaPisCofins = acrescimos + valor("VL_BC_PIS");
    } else if (valor("VL_BC_COFINS") > zero) {
        p.BaseCalculoPisCofins = p.ReceitaPisCofins = valor("VL_BC_COFINS");
    }
    if (r.FieldByName("QUANT_BC_PIS").GetAsCurrency() > zero)
        p.Quantidade = r.FieldByName("QUANT_BC_PIS").GetAsDecimal();
    else if (r.FieldByName("QUANT_BC_COFINS").GetAsCurrency() > zero)
        p.Quantidade = r.FieldByName("QUANT_BC_COFINS").GetAsDecimal();
    const std::string cstPis = r.FieldByName("CST_PIS").GetAsString(),
                      cstCofins = r.FieldByName("CST_COFINS").GetAsString();
    if (!cstPis.empty())
        p.CdSituaTributPis = std::to_string(ks::StrToIntDef(cstPis, 0));
    if (!cstCofins.empty())
        p.CdSituaTributCofins = std::to_string(ks::StrToIntDef(cstCofins, 0));
    p.AliqPis = valor("ALIQ_PIS_PERCENT") == zero && valor("ALIQ_PIS_REAIS") > zero ? valor("ALIQ_PIS_REAIS")
                                                                                    : valor("ALIQ_PIS_PERCENT");
    p.ValorPis = valor("VL_PIS");
    p.AliqCofins = valor("ALIQ_COFINS_PERCENT") == zero && valor("ALIQ_COFINS_REAIS") > zero
                       ? valor("ALIQ_COFINS_REAIS")
                       : valor("ALIQ_COFINS_PERCENT");
    p.ValorCofins = valor("VL_COFINS");
    if (ks::StrToIntDef(cstPis, -1) == 3 && ks::StrToIntDef(cstCofins, -1) == 3 && valor("VL_BC_COFINS") == zero) {
        p.ReceitaPisCofins = acrescimos + valor("VL_ITEM");
        if (saida) {
            p.BaseCalculoPisCofins = zero;
            p.AliqPis = valor("ALIQ_PIS_PERCENT");
            p.AliqCofins = valor("ALIQ_COFINS_PERCENT");
        }
    }
    if (cfg.ImportarPisCofinsPelaConfig) {
        p.BaseCalculoPisCofins = valor("VL_ITEM");
        p.ReceitaPisCofins = acrescimos + valor("VL_ITEM");
    } else {
        p.ContaCtbEFD = r.FieldByName("COD_CTA").GetAsString().substr(0, 10);
    }
}

void TImpSpedFisC170::BemDoAtivo(ks::TLctoFis& e, const ks::TLctoFisProduto& i, const ks::TProduto& produto) {
    auto& cfg = ConfigImpSpedFis();
    auto& b = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoBem>(e.Lado());
    if (!codigosBem_)
        codigosBem_ = std::make_unique<ks::TProximoCodigo>(Conexao());
    b.ChaveLctoBem = codigosBem_->Reservar("LCTOBEM", "CHAVELCTOBEM", cfg.GetCodigoEmpresa());
    b.DescrBem = b.DescrisaoFuncaoBem = produto.DescrProduto;
    b.TipoBem = 1;
    b.IdentificacaoMercadoria = 1;
    b.UtilizacaoBem = 3;
    b.RegraCalculo = 2;
    b.VidaUtil = 120;
    b.ValorContabil = Vl(i.ValorTotal);
    // The credit of the good is the item's ICMS (its base would overstate the CIAP credit by the rate), and the
    // good points at its own item of the document.
    b.ValorCreditoICMS = Vl(i.ValorICMS);
    if (!e.DataLctoFis.IsNull())
        b.DataLimiteCalculo = e.DataLctoFis.Value().IncMonth(47);
    b.CodigoProduto = produto.CodigoProduto;
    b.SeqProduto = i.Seq;
    b.EmitenteNF = e.EmitenteNF;
    b.CodigoPessoa = e.CodigoPessoa;
    b.CdModelo = e.CdModelo;
    b.SerieNF = e.SerieNF;
    b.NumeroNF = e.NumeroNF;
    b.ChaveNFeEnt = e.ChaveNFe;
}

} // namespace kdox
