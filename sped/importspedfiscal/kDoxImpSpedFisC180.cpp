#include "sped/importspedfiscal/kDoxImpSpedFisC180.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC180::TImpSpedFisC180(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC180(registros), config,
                             "Erro ao processar registro C180: ", TMovimentos::Entradas, false) {}

void TImpSpedFisC180::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    if (Vazios(r, {"COD_RESP_RET", "QUANT_CONV", "UNID", "VL_UNIT_CONV", "VL_UNIT_ICMS_OP_CONV",
                   "VL_UNIT_BC_ICMS_ST_CONV", "VL_UNIT_ICMS_ST_CONV", "VL_UNIT_FCP_ST_CONV"}))
        return;
    auto& cfg = ConfigImpSpedFis();
    if (cfg.ImportaRegC18x == 2) {
        auto& d = cfg.ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisEntProdutoSPEDC180>(item);
        d.Item = Quantidade<ks::TLctoFisEntProdutoSPEDC180>(item);
        CopiarValor(r, "COD_RESP_RET", d.CodRespRet);
        CopiarValor(r, "QUANT_CONV", d.QuantConv);
        d.Unid = r.FieldByName("UNID").GetAsString();
        CopiarValor(r, "VL_UNIT_CONV", d.VlUnitConv);
        CopiarValor(r, "VL_UNIT_ICMS_OP_CONV", d.VlUnitICMSOpConv);
        CopiarValor(r, "VL_UNIT_BC_ICMS_ST_CONV", d.VlUnitBCICMSSTConv);
        CopiarValor(r, "VL_UNIT_ICMS_ST_CONV", d.VlUnitICMSSTConv);
        CopiarValor(r, "VL_UNIT_FCP_ST_CONV", d.VlUnitFCPSTConv);
    }
    const std::string codDA = r.FieldByName("COD_DA").GetAsString();
    const std::string numDA = r.FieldByName("NUM_DA").GetAsString();
    if (!gnres_.insert({codDA, numDA}).second || (codDA.empty() && numDA.empty()))
        return;
    auto& g = cfg.ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisEntGnre>(item);
    g.Item = Quantidade<ks::TLctoFisEntGnre>(item);
    g.COD_DA = codDA;
    g.NUM_DA = numDA;
}

} // namespace kdox
