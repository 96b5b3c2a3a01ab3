#include "sped/importspedfiscal/kDoxImpSpedFisD700.h"

#include <optional>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TTransporteImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

using ks::Currency;

// Register D730: the configured D500 product's line (with the document's whole discount and other expenses) and the
// amounts added to the CFOP row.
class TImpSpedFisD730 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD730(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c)
        : TImpSpedFisDetalheD(a, TkDoxSpedFisBlocoDFactory::CriarRegistroD730(rs), c,
                              "Erro ao processar D730: ", "Processando registro D730...", false),
          codigoProduto_(ProdutoConfiguradoBlocoD(Conexao(), c, "CODIGOPRODUTOD500")) {}

private:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override {
        auto& cfg = ConfigImpSpedFis();
        ks::TProduto* p =
            codigoProduto_ > 0 && cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(codigoProduto_) : nullptr;
        auto& i = cfg.Movimento != 0 ? cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList)
                                     : cfg.ImpFabrica->NovoLctoFisEntProduto(&e.LctoFisProdutoList);
        i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
        if (p) {
            i.CodigoProduto = p->CodigoProduto;
            i.UnidadeMedida = p->UnidadeMedida;
        }
        const Currency vlOpr = r.FieldByName("VL_OPR").GetAsCurrency();
        const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
        const Currency aliq = r.FieldByName("ALIQ_ICMS").GetAsCurrency();
        i.Quantidade = ks::Decimal::FromInt(1);
        i.CodigoSituacaoTribut = ks::StrToIntDef(ks::Trim(r.FieldByName("CST_ICMS").GetAsString()), 0);
        i.CodigoCFOP = cfop;
        i.AliqICMS = aliq;
        i.ValorTotal = vlOpr;
        i.ValorUnitario = ks::Decimal::FromDouble(vlOpr.ToDouble(), 2);
        i.BaseCalculoICMS = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
        i.ValorICMS = r.FieldByName("VL_ICMS").GetAsCurrency();
        i.OutrasICMS = r.FieldByName("VL_RED_BC").GetAsCurrency();
        i.ValorDesconto = Vl(e.VlrDesc);
        i.ValorDespesa = Vl(e.VlrOutrDesp);
        ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(aliq, cfop, &e);
        c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlOpr;
        c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + Vl(i.BaseCalculoICMS);
        c->ValorImposto = Vl(c->ValorImposto) + Vl(i.ValorICMS);
        c->OutrasImposto = Vl(c->OutrasImposto) + Vl(i.OutrasICMS);
    }

    int64_t codigoProduto_;
};

// Register D731: the FCP of the document's first analytic line, when the establishment imports FCP.
class TImpSpedFisD731 : public TImpSpedFisDetalheD {
public:
    TImpSpedFisD731(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c)
        : TImpSpedFisDetalheD(a, TkDoxSpedFisBlocoDFactory::CriarRegistroD731(rs), c,
                              "Erro ao processar D731: ", "Processando registro D731...", false) {}

private:
    bool Habilitado() {
        if (!habilitado_) {
            auto& cfg = ConfigImpSpedFis();
            auto cur = Conexao().Abrir("SELECT IMPORTARFCPC191 FROM CFGESTABFIS WHERE CODIGOEMPRESA = :pEMPRESA AND "
                                       "CODIGOESTAB = :pESTAB",
                                       {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
            habilitado_ = cur->Proximo() && !cur->Valor(0).IsNull() && cur->Valor(0).AsString() == "1";
        }
        return *habilitado_;
    }
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override {
        if (e.LctoFisProdutoList.empty() || !Habilitado())
            return;
        auto& cfg = ConfigImpSpedFis();
        auto& c =
            cfg.Movimento != 0 ? cfg.ImpFabrica->NovoLctoFisSaiSPEDC191() : cfg.ImpFabrica->NovoLctoFisEntSPEDC191();
        const ks::TLctoFisProduto& i = *e.LctoFisProdutoList.front();
        c.Seq = static_cast<int64_t>(e.LctoFisSPEDC191List.size());
        c.ValorFCPICMS = r.FieldByName("VL_FCP_OP").GetAsCurrency();
        c.CodigoCFOP = i.CodigoCFOP;
        c.CST = i.CodigoSituacaoTribut;
        c.AliqImposto = i.AliqICMS;
    }

    std::optional<bool> habilitado_;
};

TImpSpedFisD700::TImpSpedFisD700(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFisDocumentoD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD700(arquivo.GetRecords()), config,
                            "D700") {
    ks::TRecord& r = Registro();
    FImpSpedFisD730 = std::make_unique<TImpSpedFisD730>(arquivo, r.GetRecords(), config);
    FImpSpedFisD731 = std::make_unique<TImpSpedFisD731>(arquivo, r.GetRecords(), config);
}

TImpSpedFisD700::~TImpSpedFisD700() = default;

bool TImpSpedFisD700::Aceitar(const ks::TRecord& r) {
    return ks::Trim(r.FieldByName("COD_MOD").GetAsString()) == "62";
}

void TImpSpedFisD700::Preencher(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    cfg.Movimento = static_cast<int>(ks::StrToIntDef(ks::Trim(r.FieldByName("IND_OPER").GetAsString()), -1));
    const bool saida = cfg.Movimento == 1;
    ks::TLctoFisSai* sai = saida ? &cfg.ImpFabrica->NovoLctoFisSai() : nullptr;
    ks::TLctoFisEnt* ent = saida ? nullptr : &cfg.ImpFabrica->NovoLctoFisEnt();
    ks::TLctoFis& e = sai ? static_cast<ks::TLctoFis&>(*sai) : *ent;
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSPEDD500>(e.Lado());
    const std::string codMod = r.FieldByName("COD_MOD").GetAsString();
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.SerieNF = ks::UpperCase(r.FieldByName("SER").GetAsString());
    const int64_t numero = r.FieldByName("NUM_DOC").GetAsInteger();
    e.NumeroNF = numero;
    e.CdModelo = codMod;
    const int64_t codSit = ks::StrToIntDef(ks::Trim(r.FieldByName("COD_SIT").GetAsString()), 0);
    e.CdSituacao = codSit;
    e.EspecieNF = "NFCOM";
    e.CodigoTipoDctoSintegra = ks::StrToIntDef(RetornarCdModelo(codMod, true, 99), 99);
    e.Cancelada = codSit >= 2 && codSit <= 5 ? "1" : "0";
    const ks::TDateTime dtDoc = r.FieldByName("DT_DOC").GetAsDateTime();
    const ks::TDateTime dtES = r.FieldByName("DT_E_S").GetAsDateTime();
    e.DataLctoFis = dtES.IsEmpty() ? dtDoc : dtES;
    const std::string part = ks::Trim(r.FieldByName("COD_PART").GetAsString());
    if (!part.empty() && cfg.Processar0150)
        e.CodigoPessoa = cfg.Processar0150(part);
    else if (part.empty() && cfg.CfgImpSPEDFis && cfg.CfgImpSPEDFis->GetPessoaSped() > 0)
        e.CodigoPessoa = cfg.CfgImpSPEDFis->GetPessoaSped();
    if (!ValidarLctoFiscal(e, {}, {}) || !ValidarMovimento()) {
        CancelarLctoFisAtual();
        return;
    }
    const int64_t munDest = r.FieldByName("COD_MUN_DEST").GetAsInteger();
    bool achou = false;
    {
        auto cur = Conexao().Abrir("SELECT 1 FROM MUNICIPIO WHERE CODIGORAIS = :pRAIS", {munDest});
        achou = cur->Proximo();
    }
    if (!achou)
        Aviso("Nota Fiscal Nº " + std::to_string(numero) +
              ", Código IBGE do Município de Destino, não encontrado, cadastre o Município para importar! No módulo "
              "Ornelia no menu Cadastros \\ Federais, Estaduais e Municipais \\ Municípios.");
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario > 0)
        e.CodigoUsuario = cfg.CodigoUsuario;
    e.OrigemDado = 3;
    e.EmitenteNF = ks::Trim(r.FieldByName("IND_EMIT").GetAsString()) == "0" ? "P" : "T";
    e.ValorContabil = r.FieldByName("VL_DOC").GetAsCurrency();
    e.VlrDesc = r.FieldByName("VL_DESC").GetAsCurrency();
    e.VlrOutrDesp = r.FieldByName("VL_DA").GetAsCurrency();
    e.BaseCalculoIPI = e.ValorIPI = e.OutrasIPI = e.IsentasIPI = Currency();
    e.ChaveNFe = r.FieldByName("CHV_DOCe").GetAsString();
    if (saida) {
        sai->DataPrestacaoServico = dtDoc;
        sai->NumeroNFFinal = numero;
    } else {
        ent->DataEmissao = dtDoc;
    }
    d.FinalidadeEmissao = ks::StrToIntDef(ks::Trim(r.FieldByName("FIN_DOCe").GetAsString()), 0);
    d.TipoFaturamento = ks::StrToIntDef(ks::Trim(r.FieldByName("TIP_FAT").GetAsString()), 0);
    d.TipoAssinante.assign(1, '1');
    d.ValorTerceiro.Clear();
    d.Deducoes.Clear();
    if (dtDoc >= ks::TDateTime::EncodeDate(2025, 1, 1))
        d.Deducoes = r.FieldByName("DED").GetAsCurrency();
}

} // namespace kdox
