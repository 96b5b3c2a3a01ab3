#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TTransporteImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisUtil.h"

namespace kdox {

TImpSpedFisDetalheD::TImpSpedFisDetalheD(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                                         std::string prefixoErro, std::string progresso, bool soSaidas)
    : TImpSpedFis(arquivo, config), registro_(registro), prefixoErro_(std::move(prefixoErro)),
      progresso_(std::move(progresso)), soSaidas_(soSaidas) {
    registro.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarLinha(reg); };
}

void TImpSpedFisDetalheD::ProcessarLinha(const ks::TRecord& r) {
    IncrementarProgresso();
    if (!progresso_.empty())
        MensagemProgresso(progresso_);
    ks::TLctoFis* e = LctoFisAtual();
    if (!e || (soSaidas_ && ConfigImpSpedFis().Movimento == 0))
        return;
    Processar(prefixoErro_, [&] { Preencher(r, *e); });
}

TImpSpedFisDocumentoD::TImpSpedFisDocumentoD(ks::TImporterFile& arquivo, ks::TRecord& registro,
                                             TConfigImpSpedFis& config, std::string reg)
    : TImpSpedFis(arquivo, config), registro_(registro), reg_(std::move(reg)) {
    registro.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& r, bool&) { ProcessarLinha(r); };
}

void TImpSpedFisDocumentoD::ProcessarLinha(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro " + reg_ + "...");
    auto& cfg = ConfigImpSpedFis();
    if (!cfg.ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    cfg.ImpFabrica->LimparReferencias();
    if (!Aceitar(r))
        return;
    try {
        Processar("Erro ao processar " + reg_ + ": ", [&] { Preencher(r); });
    } catch (...) {
        CancelarLctoFisAtual();
        throw;
    }
}

TImpSpedFisDetMunicipioOrigem::TImpSpedFisDetMunicipioOrigem(ks::TImporterFile& arquivo, ks::TRecord& registro,
                                                             TConfigImpSpedFis& config, const std::string& reg)
    : TImpSpedFisDetalheD(arquivo, registro, config, "Erro ao processar " + reg + ": ",
                          "Processando registro " + reg + "...", false),
      municipios_(std::make_unique<TCacheMunicEstado>(Conexao())) {}

TImpSpedFisDetMunicipioOrigem::~TImpSpedFisDetMunicipioOrigem() = default;

void TImpSpedFisDetMunicipioOrigem::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    const TRecDadosMunic* m = municipios_->PegarDadosMunic(r.FieldByName("COD_MUN_ORIG").GetAsString());
    if (!m || m->SiglaEstado.empty())
        return;
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiDetMunicipioOrigem>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisSaiDetMunicipioOrigem>(e);
    d.SiglaEstado = m->SiglaEstado;
    d.CodigoMunic = m->CodigoMunic;
    d.ValorTotal = r.FieldByName("VL_SERV").GetAsCurrency();
    d.BaseCalculoICMS = r.FieldByName("VL_BC_ICMS").GetAsCurrency();
    d.ValorICMS = r.FieldByName("VL_ICMS").GetAsCurrency();
}

void AplicarClasseCST(ks::TLctoFisProduto& i, int classe, const ks::Currency& resto, const ks::Currency& total) {
    switch (classe) {
    case 0:
        if (resto != ks::Currency())
            i.IsentasICMS = resto;
        break;
    case 1:
    case 4:
        if (resto != ks::Currency())
            i.OutrasICMS = resto;
        break;
    case 2:
        i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = ks::Currency();
        i.IsentasICMS = total;
        break;
    case 3:
        i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = ks::Currency();
        i.OutrasICMS = total;
        break;
    default:
        break;
    }
}

void AplicarClasseCST(ks::TLctofisCFOP& c, int classe, const ks::Currency& resto, const ks::Currency& total,
                      bool somar) {
    auto atribuir = [somar](ks::Nullable<ks::Currency>& campo, const ks::Currency& v) {
        campo = somar ? TImpSpedFis::Vl(campo) + v : v;
    };
    switch (classe) {
    case 0:
        if (resto != ks::Currency())
            atribuir(c.IsentasImposto, resto);
        break;
    case 1:
    case 4:
        if (resto != ks::Currency())
            atribuir(c.OutrasImposto, resto);
        break;
    case 2:
    case 3:
        c.BaseCalculoImposto = c.ValorImposto = ks::Currency();
        atribuir(classe == 2 ? c.IsentasImposto : c.OutrasImposto, total);
        break;
    default:
        break;
    }
}

ks::TLctoFisProduto& NovoItemAnalitico(TImpSpedFis& imp, ks::TLctoFis& e, const ks::TProduto* p, const std::string& cst,
                                       int64_t cfop, const ks::Currency& vlOpr, const ks::Currency& base,
                                       const ks::Currency& aliq, const ks::Currency& icms) {
    auto& fabrica = *imp.ConfigImpSpedFis().ImpFabrica;
    auto& i = e.Lado() == ks::TLado::Sai ? fabrica.NovoLctoFisSaiProduto(&e.LctoFisProdutoList)
                                         : fabrica.NovoLctoFisEntProduto(&e.LctoFisProdutoList);
    if (p) {
        i.CodigoProduto = p->CodigoProduto;
        i.UnidadeMedida = p->UnidadeMedida;
    }
    i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
    i.CodigoCFOP = cfop;
    i.CodigoSituacaoTribut = ks::StrToIntDef(ks::Trim(cst), 0);
    i.Quantidade = ks::Decimal::FromInt(1);
    i.ValorUnitario = ks::Decimal::FromDouble(vlOpr.ToDouble(), 2);
    i.ValorTotal = vlOpr;
    i.BaseCalculoICMS = base;
    i.AliqICMS = aliq;
    i.ValorICMS = icms;
    AplicarClasseCST(i, imp.RetornarCfgCSTICMS(cst), TImpSpedFis::Resto(vlOpr, base), vlOpr);
    return i;
}

int64_t ProdutoConfiguradoBlocoD(ks::TnSQLConnection& conn, const TConfigImpSpedFis& cfg, const char* coluna) {
    const ks::Variant p = ks::PegarValorCampo(
        conn, "CFGIMPSPEDFIS", coluna,
        "CODIGOCFGIMPSPEDFIS = (SELECT E.CODIGOCFGIMPSPEDFIS FROM CFGESTABFIS E WHERE E.CODIGOEMPRESA = :pEMPRESA AND "
        "E.CODIGOESTAB = :pESTAB)",
        {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
    return p.IsNull() ? 0 : p.AsInteger();
}

} // namespace kdox
