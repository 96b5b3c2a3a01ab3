#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

#include "shell/files/TFilerFile.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"

namespace kdox {

TImpSpedFisDetalheC100::TImpSpedFisDetalheC100(ks::TImporterFile& arquivo, ks::TRecord& registro,
                                               TConfigImpSpedFis& config, TImpSpedFisC100& c100,
                                               std::string prefixoErro, TMovimentos movimentos)
    : TImpSpedFis(arquivo, config), c100_(c100), prefixoErro_(std::move(prefixoErro)), movimentos_(movimentos) {
    registro.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarLinha(reg); };
}

void TImpSpedFisDetalheC100::ProcessarLinha(const ks::TRecord& r) {
    IncrementarProgresso();
    ks::TLctoFis* e = c100_.LctoFis();
    if (!e)
        return;
    const bool saida = e->Lado() == ks::TLado::Sai;
    if ((movimentos_ == TMovimentos::Entradas && saida) || (movimentos_ == TMovimentos::Saidas && !saida))
        return;
    Processar(prefixoErro_, [&] { Preencher(r, *e); });
}

} // namespace kdox
