#include "sped/importspedfiscal/kDoxImpSpedFisD101.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"

namespace kdox {

TImpSpedFisD101::TImpSpedFisD101(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheD(arquivo, TkDoxSpedFisBlocoDFactory::CriarRegistroD101(registros), config,
                          "Erro ao processar D101: ", {}, false) {}

void TImpSpedFisD101::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    const bool saida = ConfigImpSpedFis().Movimento != 0;
    const std::string uf = saida ? GetUFPessoaLcto(e) : GetUFEstab();
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisDIFAL>(e.Lado());
    d.Seq = Quantidade<ks::TLctoFisDIFAL>(e);
    d.SiglaEstadoDest = uf;
    d.VlrICMSFCPUFDest = r.FieldByName("VL_FCP_UF_DEST").GetAsCurrency();
    d.VlrICMSIntUFDest = r.FieldByName("VL_ICMS_UF_DEST").GetAsCurrency();
    d.VlrICMSIntUFRem = r.FieldByName("VL_ICMS_UF_REM").GetAsCurrency();
}

TImpSpedFisD110::TImpSpedFisD110(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoDFactory::CriarRegistroD110(registros);
    r.OnImportAfterData = [](ks::TImporterFile&, ks::TRecord&, bool&) {};
}

} // namespace kdox
