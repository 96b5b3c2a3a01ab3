#include "sped/importspedfiscal/kDoxImpSpedFisC175.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC175::TImpSpedFisC175(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC175(registros), config,
                             "Erro ao processar C175: ", TMovimentos::Ambos) {}

void TImpSpedFisC175::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisProdutoSPEDC175>(item);
    d.IndicTipoOper = std::to_string(ks::StrToIntDef(ks::Trim(r.FieldByName("IND_VEIC_OPER").GetAsString()), 0));
    d.CNPJ = r.FieldByName("CNPJ").GetAsString();
    d.SiglaEstado = r.FieldByName("UF").GetAsString();
    d.Chassi = r.FieldByName("CHASSI_VEIC").GetAsString();
}

} // namespace kdox
