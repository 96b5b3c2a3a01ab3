#include "sped/importspedfiscal/kDoxImpSpedFisC120.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC120::TImpSpedFisC120(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC120(registros), config, c100,
                             "Erro ao processar C120: ", TMovimentos::Entradas) {}

void TImpSpedFisC120::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisEntSPEDC120>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisEntSPEDC120>(e);
    d.CdDocImp = r.FieldByName("COD_DOC_IMP").GetAsString();
    d.NumDocImp = r.FieldByName("NUM_DOC_IMP").GetAsString().substr(0, 12);
    d.VlrPisImp = r.FieldByName("PIS_IMP").GetAsCurrency();
    d.VlrCofinsImp = r.FieldByName("COFINS_IMP").GetAsCurrency();
    d.NumAcDraw = r.FieldByName("NUM_ACDRAW").GetAsString();
}

} // namespace kdox
