#include "sped/importspedfiscal/kDoxImpSpedFisK235.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK230.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

namespace kdox {

TImpSpedFisK235::TImpSpedFisK235(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisK230& k230)
    : TImpSpedFis(arquivo, config), k230_(k230) {
    ks::TRecord& r = TkDoxSpedFisBlocoKFactory::CriarRegistroK235(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarK235(reg); };
}

void TImpSpedFisK235::ProcessarK235(const ks::TRecord& r) {
    if (!FProcessar || !k230_.OrdemAtual())
        return;
    Processar("Erro ao processar K235: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        const TOrdemProducaoK230 ordem = *k230_.OrdemAtual();
        ks::TProduto* item = cfg.Processar0200 ? cfg.Processar0200(r.FieldByName("COD_ITEM").GetAsString()) : nullptr;
        const std::string subst = r.FieldByName("COD_INS_SUBST").GetAsString();
        ks::TProduto* substituto = (!ks::Trim(subst).empty() && cfg.Processar0200) ? cfg.Processar0200(subst) : nullptr;
        if (!item)
            return;
        auto& k = cfg.ImpFabrica->Novo<ks::TSpedFisK235>();
        k.CodigoEmpresa = cfg.GetCodigoEmpresa();
        k.CodigoEstab = cfg.GetCodigoEstab();
        k.DataLctoFis = ordem.DataLctoFis;
        k.CodigoProduto = ordem.CodigoProduto;
        k.CodigoOrdemProducao = ordem.CodigoOrdemProducao;
        const ks::TDateTime saida = r.FieldByName("DT_SAIDA").GetAsDateTime().DateOf();
        k.DataSaida = saida;
        k.CodigoInsumo = item->CodigoProduto;
        k.Quantidade = r.FieldByName("QTD").GetAsDecimal();
        if (substituto)
            k.CodigoInsumoSubstituido = substituto->CodigoProduto;
        const std::string uf = ks::UpperCase(cfg.SiglaEstadoEmpOri);
        if (saida.Year() < 2022 && uf != "SC" && cfg.ValidarProdutoInsumo0210) {
            const int64_t insumo = (substituto ? substituto : item)->CodigoProduto.ValueOr(0);
            const bool falha = uf != "RS" || saida < ks::TDateTime::EncodeDate(2018, 12, 21);
            if (falha && !cfg.ValidarProdutoInsumo0210(k.GetCodigoProduto(), insumo))
                throw ks::Exception("Produto e/ou Insumo não encontrado no registro 0210.");
        }
    });
}

} // namespace kdox
