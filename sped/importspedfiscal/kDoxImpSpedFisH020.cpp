#include "sped/importspedfiscal/kDoxImpSpedFisH020.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisH010.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoHFactory.h"

namespace kdox {

TImpSpedFisH020::TImpSpedFisH020(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords&,
                                 TImpSpedFisH010& h010)
    : TImpSpedFis(arquivo, config), h010_(h010) {
    ks::TRecord& r = TkDoxSpedFisBlocoHFactory::CriarRegistroH020(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarH020(reg); };
}

void TImpSpedFisH020::ProcessarH020(const ks::TRecord& r) {
    if (!FProcessarRegistro)
        return;
    IncrementarProgresso();
    MensagemProgresso("Processando registro H020...");
    Processar("Erro ao processar registro H020: ", [&] {
        const auto& linha = h010_.LinhaAtual();
        if (!linha)
            return;
        const TInfoLctoInv& info = *linha->info;
        auto& c = ConfigImpSpedFis().ImpFabrica->Novo<ks::TLCTOINVCST>();
        info.CopiarChave(c);
        c.Seq = linha->seq;
        c.CST = r.FieldByName("CST_ICMS").GetAsInteger();
        c.BaseCalculo = r.FieldByName("BC_ICMS").GetAsCurrency();
        c.ValorImposto = r.FieldByName("VL_ICMS").GetAsCurrency();
    });
}

} // namespace kdox
