#include "sped/importspedfiscal/kDoxImpSpedFisC105.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC105::TImpSpedFisC105(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC105(registros), config, c100,
                             "Erro ao processar C105: ", TMovimentos::Ambos) {}

void TImpSpedFisC105::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSPEDC105>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisSPEDC105>(e);
    d.Operacao = r.FieldByName("OPER").GetAsInteger();
    d.SiglaEstado = r.FieldByName("UF").GetAsString();
}

} // namespace kdox
