#include "sped/importspedfiscal/kDoxImpSpedFisC179.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC179::TImpSpedFisC179(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC179(registros), config,
                             "Erro ao processar C179: ", TMovimentos::Saidas) {}

void TImpSpedFisC179::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisSaiProdutoSPEDC179>(item);
    d.BaseCalcSubTribOrigDest = r.FieldByName("BC_ST_ORIG_DEST").GetAsCurrency();
    d.ValorICMSSubTribRep = r.FieldByName("ICMS_ST_REP").GetAsCurrency();
    d.ValorICMSSubTribCompl = r.FieldByName("ICMS_ST_COMPL").GetAsCurrency();
    d.BaseCalcRet = r.FieldByName("BC_RET").GetAsCurrency();
    d.ValorICMSRet = r.FieldByName("ICMS_RET").GetAsCurrency();
}

} // namespace kdox
