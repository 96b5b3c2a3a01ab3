#include "sped/importspedfiscal/kDoxImpSpedFisC101.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC101::TImpSpedFisC101(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC101(registros), config, c100,
                             "Erro ao processar C101: ", TMovimentos::Ambos) {}

void TImpSpedFisC101::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    const std::string uf = e.Lado() == ks::TLado::Sai ? GetUFPessoaLcto(e) : GetUFEstab();
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisDIFAL>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisDIFAL>(e);
    d.SiglaEstadoDest = uf;
    d.VlrICMSFCPUFDest = r.FieldByName("VL_FCP_UF_DEST").GetAsCurrency();
    d.VlrICMSIntUFDest = r.FieldByName("VL_ICMS_UF_DEST").GetAsCurrency();
    d.VlrICMSIntUFRem = r.FieldByName("VL_ICMS_UF_REM").GetAsCurrency();
}

} // namespace kdox
