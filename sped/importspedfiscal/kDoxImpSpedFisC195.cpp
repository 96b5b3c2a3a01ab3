#include "sped/importspedfiscal/kDoxImpSpedFisC195.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC197.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC195::TImpSpedFisC195(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFis(arquivo, config), c100_(c100) {
    ks::TRecord& r = TkDoxSpedFisBlocoCFactory::CriarRegistroC195(registros);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC195(reg); };
    FImpSpedFisC197 = std::make_unique<TImpSpedFisC197>(arquivo, r.GetRecords(), config, c100);
}

TImpSpedFisC195::~TImpSpedFisC195() = default;

void TImpSpedFisC195::ProcessarC195(const ks::TRecord& r) {
    IncrementarProgresso();
    // An observation never reaches the next document's adjustments.
    FImpSpedFisC197->ComplementarC195 = nullptr;
    ks::TLctoFis* e = c100_.LctoFis();
    if (!e)
        return;
    Processar("Erro ao processar registro C195: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        const std::string codObs = r.FieldByName("COD_OBS").GetAsString();
        const std::string txt = r.FieldByName("TXT_COMPL").GetAsString();
        if (cfg.Processar0460)
            cfg.Processar0460(codObs);
        ks::TLctoFisComplementar& c =
            e->Lado() == ks::TLado::Sai ? cfg.ImpFabrica->NovoLctoFisSaiCompl() : cfg.ImpFabrica->NovoLctoFisEntCompl();
        c.Seq = static_cast<int64_t>(e->LctoFisComplementarList.size());
        c.CodigoOperacaoFis = 1788;
        c.AliqImposto.Clear(); // an observation is of no item
        c.CodigoObs = codObs;
        c.ComplObs = txt;
        FImpSpedFisC197->ComplementarC195 = &c;
        FImpSpedFisC197->COD_OBS = codObs;
        FImpSpedFisC197->TXT_COMPL = txt;
    });
}

} // namespace kdox
