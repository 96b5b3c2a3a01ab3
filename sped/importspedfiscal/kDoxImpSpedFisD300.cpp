#include "sped/importspedfiscal/kDoxImpSpedFisD300.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

using ks::Currency;

// Register D301: a cancelled ticket of the current D300's range, as an entry of its own beside it.
class TImpSpedFisD301 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD301(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c)
        : TImpSpedFisDetalheD(a, TkDoxSpedFisBlocoDFactory::CriarRegistroD301(rs), c,
                              "Erro ao processar D301: ", "Processando registro D301...", false) {}

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& faixa) override {
        auto& cfg = ConfigImpSpedFis();
        cfg.Movimento = 1;
        auto obj = std::make_unique<ks::TLctoFisSai>();
        ks::TLctoFisSai& e = *obj;
        e.ZerarValores();
        // Created beside the range's entry, not as the factory's current one, so the range keeps its children.
        if (cfg.ImpFabrica->GetDeletarAnteriores()) {
            e.DeletarAnterior = true;
            e.DefinirWhereAlternativo(
                {"NumeroNF", "NumeroNFFinal", "EspecieNF", "SerieNF", "SubSerieNF", "DataLctoFis"});
        }
        const int64_t numero = r.FieldByName("NUM_DOC_CANC").GetAsInteger();
        e.CodigoEmpresa = cfg.GetCodigoEmpresa();
        e.CodigoEstab = cfg.GetCodigoEstab();
        e.NumeroNF = numero;
        e.NumeroNFFinal = numero;
        e.CodigoPessoa = faixa.CodigoPessoa;
        e.EspecieNF = faixa.EspecieNF;
        e.SerieNF = faixa.SerieNF;
        e.SubSerieNF = faixa.SubSerieNF;
        e.DataLctoFis = faixa.DataLctoFis;
        e.CodigoTipoDctoSintegra = faixa.CodigoTipoDctoSintegra;
        e.CdModelo = faixa.CdModelo;
        e.DataHoraLctoFis = ks::TDateTime::Now();
        if (cfg.CodigoUsuario > 0)
            e.CodigoUsuario = cfg.CodigoUsuario;
        e.OrigemDado = 3;
        e.EmitenteNF.assign(1, 'P');
        e.Cancelada.assign(1, '1');
        e.CdSituacao = 2;
        e.IndPagto.assign(1, '2');
        GetOrInsertCFOPLancamento(Currency(), 5101, &e);
        cfg.ImpFabrica->LstLctosCriados().push_back(std::move(obj));
    }
};

TImpSpedFisD300::TImpSpedFisD300(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFisDocumentoD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD300(arquivo.GetRecords()), config,
                            "D300"),
      codigoProduto_(ProdutoConfiguradoBlocoD(Conexao(), config, "CODIGOPRODUTOD190")) {
    ks::TRecord& r = Registro();
    FImpSpedD301 = std::make_unique<TImpSpedFisD301>(arquivo, r.GetRecords(), config);
    FImpSpedD310 = std::make_unique<TImpSpedFisDetMunicipioOrigem>(
        arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD310(r.GetRecords()), config, "D310");
}

TImpSpedFisD300::~TImpSpedFisD300() = default;

void TImpSpedFisD300::Preencher(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    ks::TProduto* p = codigoProduto_ > 0 && cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(codigoProduto_) : nullptr;
    cfg.Movimento = 1;
    ks::TLctoFisSai& e = cfg.ImpFabrica->NovoLctoFisSai();
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    if (cfg.CfgImpSPEDFis && cfg.CfgImpSPEDFis->GetPessoaSped() > 0)
        e.CodigoPessoa = cfg.CfgImpSPEDFis->GetPessoaSped();
    e.SerieNF = ks::UpperCase(r.FieldByName("SER").GetAsString());
    const std::string sub = r.FieldByName("SUB").GetAsString();
    e.SubSerieNF = sub.size() == 4 && sub[0] == '0' ? sub.substr(1) : sub;
    e.NumeroNF = r.FieldByName("NUM_DOC_INI").GetAsInteger();
    e.NumeroNFFinal = r.FieldByName("NUM_DOC_FIN").GetAsInteger();
    e.EspecieNF = "BP";
    e.DataLctoFis = r.FieldByName("DT_DOC").GetAsDateTime();
    if (!ValidarLctoFiscal(e, {}, {}) || !ValidarMovimento()) {
        CancelarLctoFisAtual();
        return;
    }
    const std::string codMod = r.FieldByName("COD_MOD").GetAsString();
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    e.OrigemDado = 3;
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(codMod, true, 99), 99);
    e.EmitenteNF.assign(1, 'P');
    e.Cancelada.assign(1, '0');
    e.ValorContabil = r.FieldByName("VL_SERV").GetAsCurrency();
    const Currency desc = r.FieldByName("VL_DESC").GetAsCurrency();
    const Currency seguro = r.FieldByName("VL_SEG").GetAsCurrency();
    const Currency outras = r.FieldByName("VL_OUT_DESP").GetAsCurrency();
    e.VlrDesc = desc;
    e.VlrAbatNTrib = e.VlrFrete = Currency();
    e.VlrSeguro = seguro;
    e.VlrOutrDesp = outras;
    e.CdModelo = RetornarCdModelo(codMod, false, 99);
    e.CdSituacao = 0;
    e.IndPagto.assign(1, '2');
    e.ModalidadeFrete.assign(1, '9');

    const std::string cst = r.FieldByName("CST_ICMS").GetAsString();
    const int classe = RetornarCfgCSTICMS(cst);
    const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
    const Currency vlOpr = r.FieldByName("VL_OPR").GetAsCurrency();
    const Currency bc = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
    const Currency icms = r.FieldByName("VL_ICMS").GetAsCurrency();
    const Currency aliq = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
    ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(classe == 2 || classe == 3 ? Currency() : aliq, cfop, &e);
    c->ValorContabilImposto = vlOpr;
    c->BaseCalculoImposto = bc;
    c->ValorImposto = icms;
    AplicarClasseCST(*c, classe, Resto(vlOpr, bc), vlOpr, false);

    auto& i = NovoItemAnalitico(*this, e, p, cst, cfop, vlOpr, bc, aliq, icms);
    i.ValorDesconto = desc;
    i.ValorDespesa = outras;
    i.VlrSeguro = seguro;
    if (cfg.ImportarPISCOFINS) {
        auto& pc = cfg.ImpFabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS);
        pc.Seq = i.Seq;
        pc.CodigoCFOP = cfop;
        pc.CodigoProduto = i.CodigoProduto;
        pc.BaseCalculoPisCofins = vlOpr;
        pc.Quantidade = ks::Decimal::FromInt(1);
    }
    if (const std::string codObs = r.FieldByName("COD_OBS").GetAsString(); !ks::Trim(codObs).empty()) {
        if (cfg.Processar0460)
            cfg.Processar0460(codObs);
        auto& o = cfg.ImpFabrica->NovoLctoFisSaiCompl();
        o.Seq = i.Seq;
        o.CodigoOperacaoFis = 1788;
        o.CodigoObs = codObs;
    }
}

} // namespace kdox
