#include "sped/importspedfiscal/kDoxImpSpedFisC172.h"

#include <algorithm>

#include "shell/files/TFilerFile.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC172::TImpSpedFisC172(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC172(registros), config,
                             "Erro ao processar registro C172: ", TMovimentos::Saidas) {}

void TImpSpedFisC172::Preencher(const ks::TRecord& r, ks::TLctoFis& e, ks::TLctoFisProduto& item) {
    const ks::Currency valorISS = r.FieldByName("VL_ISSQN").GetAsCurrency();
    if (valorISS == ks::Currency())
        return;
    const ks::Currency base = r.FieldByName("VL_BC_ISSQN").GetAsCurrency();
    item.BaseCalculoISS = base;
    item.AliqISS = r.FieldByName("ALIQ_ISSQN").GetAsCurrency();
    item.ValorISS = valorISS;
    // The ST situation of the item: its ICMS situation when it carries ST, 0 otherwise.
    const int64_t cstST = Vl(item.ValorSubTribut) != ks::Currency() ? item.CodigoSituacaoTribut.ValueOr(0) : 0;
    const ks::Currency total = Vl(item.ValorTotal);
    switch (RetornarCfgCSTICMS(std::to_string(cstST))) {
    case 0:
        if (const ks::Currency x = Resto(total, base); x > ks::Currency())
            item.IsentasISS = Vl(item.IsentasISS) + x;
        break;
    case 1:
    case 4:
        if (const ks::Currency x = Resto(total, base); x > ks::Currency())
            item.OutrasISS = Vl(item.OutrasISS) + x;
        break;
    case 2:
    case 3:
        item.BaseCalculoISS = item.AliqISS = item.ValorISS = ks::Currency();
        item.OutrasISS = total;
        break;
    default:
        break;
    }

    const int64_t cfop = item.CodigoCFOP.ValueOr(0);
    ks::TLctofisCFOP* antiga = GetOrInsertCFOPLancamento(Vl(item.AliqICMS), cfop, &e);
    ks::TLctofisCFOP* nova = GetOrInsertCFOPLancamento(Vl(item.AliqISS), cfop, &e);
    // When the ICMS and ISS rates are equal both are one row: it keeps its amounts and only takes the ISS ones.
    if (nova != antiga)
        nova->ValorContabilImposto = Vl(nova->ValorContabilImposto) + Vl(antiga->ValorContabilImposto);
    nova->BaseCalculoImposto = Vl(nova->BaseCalculoImposto) + Vl(item.BaseCalculoISS);
    nova->ValorImposto = Vl(nova->ValorImposto) + Vl(item.ValorISS);
    nova->IsentasImposto = Vl(nova->IsentasImposto) + Vl(item.IsentasISS);
    nova->OutrasImposto = Vl(nova->OutrasImposto) + Vl(item.OutrasISS);
    nova->AliqImposto = item.AliqISS;
    if (nova != antiga)
        std::erase_if(e.LctoFisCFOPList, [&](const auto& c) { return c.get() == antiga; });
}

} // namespace kdox
