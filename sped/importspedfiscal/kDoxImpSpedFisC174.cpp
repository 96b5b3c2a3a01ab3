#include "sped/importspedfiscal/kDoxImpSpedFisC174.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC174::TImpSpedFisC174(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC174(registros), config,
                             "Erro ao processar C174: ", TMovimentos::Saidas) {}

void TImpSpedFisC174::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisSaiProdutoSPEDC174>(item);
    d.IndArm = r.FieldByName("IND_ARM").GetAsString();
    d.NumArm = r.FieldByName("NUM_ARM").GetAsString();
    d.DescrCompl = r.FieldByName("DESCR_COMPL").GetAsString();
}

} // namespace kdox
