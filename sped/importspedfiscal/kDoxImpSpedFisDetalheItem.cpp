#include "sped/importspedfiscal/kDoxImpSpedFisDetalheItem.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"

namespace kdox {

TImpSpedFisDetalheItem::TImpSpedFisDetalheItem(ks::TImporterFile& arquivo, ks::TRecord& registro,
                                               TConfigImpSpedFis& config, std::string prefixoErro,
                                               TMovimentos movimentos)
    : TImpSpedFis(arquivo, config), prefixoErro_(std::move(prefixoErro)), movimentos_(movimentos) {
    registro.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarLinha(reg); };
}

void TImpSpedFisDetalheItem::ProcessarLinha(const ks::TRecord& r) {
    IncrementarProgresso();
    ks::TImpFabrica* fabrica = ConfigImpSpedFis().ImpFabrica;
    ks::TLctoFis* e = fabrica ? fabrica->LctoFis() : nullptr;
    ks::TLctoFisProduto* item = fabrica ? fabrica->LctoFisProduto() : nullptr;
    if (!e || !item)
        return;
    const bool saida = e->Lado() == ks::TLado::Sai;
    if ((movimentos_ == TMovimentos::Entradas && saida) || (movimentos_ == TMovimentos::Saidas && !saida))
        return;
    Processar(prefixoErro_, [&] { Preencher(r, *e, *item); });
}

} // namespace kdox
