#include "sped/importspedfiscal/kDoxImpSpedFisC178.h"

#include "shell/core/ValueRoutines.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC178::TImpSpedFisC178(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC178(registros), config,
                             "Erro ao processar C178: ", TMovimentos::Ambos) {}

void TImpSpedFisC178::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    auto& cfg = ConfigImpSpedFis();
    ks::TProduto* p = cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(item.CodigoProduto.ValueOr(0)) : nullptr;
    if (cfg.AlterarCamposProduto0200)
        cfg.AlterarCamposProduto0200(p ? p->ReferenProduto : std::string(), {"ClassEnqIPI"},
                                     {r.FieldByName("CL_ENQ").GetAsString()});
}

} // namespace kdox
