#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"

#include "shell/files/TFilerFile.h"

namespace kdox {

TImpSpedFisDetalheD::TImpSpedFisDetalheD(ks::TImporterFile& arquivo, ks::TRecord& registro, TConfigImpSpedFis& config,
                                         std::string prefixoErro, std::string progresso, bool soSaidas)
    : TImpSpedFis(arquivo, config), registro_(registro), prefixoErro_(std::move(prefixoErro)),
      progresso_(std::move(progresso)), soSaidas_(soSaidas) {
    registro.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarLinha(reg); };
}

void TImpSpedFisDetalheD::ProcessarLinha(const ks::TRecord& r) {
    IncrementarProgresso();
    if (!progresso_.empty())
        MensagemProgresso(progresso_);
    ks::TLctoFis* e = LctoFisAtual();
    if (!e || (soSaidas_ && ConfigImpSpedFis().Movimento == 0))
        return;
    Processar(prefixoErro_, [&] { Preencher(r, *e); });
}

} // namespace kdox
