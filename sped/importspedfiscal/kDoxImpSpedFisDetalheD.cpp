#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

#include "shell/db/SQLRotinas.h"
#include "shell/files/TFilerFile.h"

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

int64_t ProdutoConfiguradoBlocoD(ks::TnSQLConnection& conn, const TConfigImpSpedFis& cfg, const char* coluna) {
    const ks::Variant p = ks::PegarValorCampo(
        conn, "CFGIMPSPEDFIS", coluna,
        "CODIGOCFGIMPSPEDFIS = (SELECT E.CODIGOCFGIMPSPEDFIS FROM CFGESTABFIS E WHERE E.CODIGOEMPRESA = :pEMPRESA AND "
        "E.CODIGOESTAB = :pESTAB)",
        {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
    return p.IsNull() ? 0 : p.AsInteger();
}

} // namespace kdox
