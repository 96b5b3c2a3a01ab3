#include "sped/importspedfiscal/kDoxImpSpedFisC171.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC171::TImpSpedFisC171(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC171(registros), config,
                             "Erro ao processar registro C171: ", TMovimentos::Entradas) {}

void TImpSpedFisC171::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisEntProdutoSPEDC171>(item);
    d.NumTanque = r.FieldByName("NUM_TANQUE").GetAsString();
    d.QtdVolume = r.FieldByName("QTD").GetAsDecimal();
}

} // namespace kdox
