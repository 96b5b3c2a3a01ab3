#include "sped/importspedfiscal/kDoxImpSpedFisC112.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC110.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC112::TImpSpedFisC112(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100, TImpSpedFisC110& c110)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC112(registros), config, c100,
                             "Erro ao processar C112: ", TMovimentos::Ambos),
      c110_(c110) {}

void TImpSpedFisC112::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    c110_.RemoverLctoFisComplementar(e);
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSPEDC112>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisSPEDC112>(e);
    d.CodDA = r.FieldByName("COD_DA").GetAsString();
    d.SiglaEstado = r.FieldByName("UF").GetAsString();
    d.NumDA = r.FieldByName("NUM_DA").GetAsString();
    d.CodAud = r.FieldByName("COD_AUT").GetAsString();
    d.VlDA = r.FieldByName("VL_DA").GetAsCurrency();
    if (!r.FieldByName("DT_VCTO").IsNull())
        d.DtVcto = r.FieldByName("DT_VCTO").GetAsDateTime().DateOf();
    if (!r.FieldByName("DT_PGTO").IsNull())
        d.DtPgto = r.FieldByName("DT_PGTO").GetAsDateTime().DateOf();
    d.CodigoInfCompl = TImpSpedFisC110::CodigoInfCompl(cfg.CodInfCompl);
    d.ComplInfCompl = cfg.ComplInfCompl;
}

} // namespace kdox
