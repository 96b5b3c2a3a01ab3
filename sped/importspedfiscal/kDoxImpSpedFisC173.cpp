#include "sped/importspedfiscal/kDoxImpSpedFisC173.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC173::TImpSpedFisC173(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC173(registros), config,
                             "Erro ao processar registro C173: ", TMovimentos::Ambos) {}

void TImpSpedFisC173::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    auto& d = ConfigImpSpedFis().ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisProdutoSPEDC173>(item);
    d.Item = Quantidade<ks::TLctoFisProdutoSPEDC173>(item);
    d.LoteMedic = r.FieldByName("LOTE_MED").GetAsString();
    d.QtdItem = ks::Decimal::FromInt(r.FieldByName("QTD_ITEM").GetAsInteger());
    if (!r.FieldByName("DT_FAB").IsNull())
        d.DataFab = r.FieldByName("DT_FAB").GetAsDateTime();
    if (!r.FieldByName("DT_VAL").IsNull())
        d.DataVal = r.FieldByName("DT_VAL").GetAsDateTime();
    d.IndicMedic = std::to_string(ks::StrToIntDef(ks::Trim(r.FieldByName("IND_MED").GetAsString()), 0));
    d.VlrTabMax = r.FieldByName("VL_TAB_MAX").GetAsCurrency();
}

} // namespace kdox
