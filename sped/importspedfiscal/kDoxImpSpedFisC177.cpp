#include "sped/importspedfiscal/kDoxImpSpedFisC177.h"

#include "shell/core/ValueRoutines.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC177::TImpSpedFisC177(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC177(registros), config,
                             "Erro ao processar C177: ", TMovimentos::Ambos) {}

void TImpSpedFisC177::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    auto& cfg = ConfigImpSpedFis();
    if (cfg.DataInicial > ks::TDateTime::EncodeDate(2018, 12, 31))
        return;
    ks::TProduto* p = cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(item.CodigoProduto.ValueOr(0)) : nullptr;
    item.QtdeSeloIPI = r.FieldByName("QT_SELO_IPI").GetAsInteger();
    if (cfg.AlterarCamposProduto0200)
        cfg.AlterarCamposProduto0200(p ? p->ReferenProduto : std::string(), {"CodSeloIPI"},
                                     {ks::LimparStrToInteger(r.FieldByName("COD_SELO_IPI").GetAsString())});
}

} // namespace kdox
