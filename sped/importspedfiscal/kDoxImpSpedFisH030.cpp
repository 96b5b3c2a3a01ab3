#include "sped/importspedfiscal/kDoxImpSpedFisH030.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisH010.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoHFactory.h"

namespace kdox {

TImpSpedFisH030::TImpSpedFisH030(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords&,
                                 TImpSpedFisH010& h010)
    : TImpSpedFis(arquivo, config), h010_(h010) {
    ks::TRecord& r = TkDoxSpedFisBlocoHFactory::CriarRegistroH030(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarH030(reg); };
}

void TImpSpedFisH030::ProcessarH030(const ks::TRecord& r) {
    if (!FProcessarRegistro)
        return;
    IncrementarProgresso();
    MensagemProgresso("Processando registro H030...");
    Processar("Erro ao processar registro H030: ", [&] {
        if (!FLctoInv)
            return;
        const ks::Decimal icms = r.FieldByName("VL_ICMS_OP").GetAsDecimal();
        const ks::Decimal bcSt = r.FieldByName("VL_BC_ICMS_ST").GetAsDecimal();
        const ks::Decimal st = r.FieldByName("VL_ICMS_ST").GetAsDecimal();
        const ks::Decimal fcp = r.FieldByName("VL_FCP").GetAsDecimal();
        if (ks::TLCTOINV* e = FLctoInv->FLctoInv) {
            e->ValorMedioICMS = icms;
            e->ValorMedioBCICMSST = bcSt;
            e->ValorMedioICMSST = st;
            e->ValorMedioFCP = fcp;
        } else {
            // A written row would otherwise never receive its averages.
            h010_.AtualizarGravado(*FLctoInv, {{"VALORMEDIOICMS", ks::Variant(icms)},
                                               {"VALORMEDIOBCICMSST", ks::Variant(bcSt)},
                                               {"VALORMEDIOICMSST", ks::Variant(st)},
                                               {"VALORMEDIOFCP", ks::Variant(fcp)}});
        }
    });
}

} // namespace kdox
