#include "sped/importspedfiscal/kDoxImpSpedFisC181.h"

#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC181::TImpSpedFisC181(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC181(registros), config,
                             "Erro ao processar registro C181: ", TMovimentos::Entradas, false) {}

void TImpSpedFisC181::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    if (Vazios(r, {"COD_MOT_REST_COMPL", "QUANT_CONV", "UNID", "COD_MOD_SAIDA", "SERIE_SAIDA", "ECF_FAB_SAIDA",
                   "NUM_DOC_SAIDA", "CHV_DFE_SAIDA", "NUM_ITEM_SAIDA", "VL_UNIT_CONV_SAIDA",
                   "VL_UNIT_ICMS_OP_ESTOQUE_CONV_SAIDA", "VL_UNIT_ICMS_ST_ESTOQUE_CONV_SAIDA",
                   "VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA", "VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA",
                   "VL_UNIT_ICMS_OP_CONV_SAIDA", "VL_UNIT_ICMS_ST_CONV_REST", "VL_UNIT_FCP_ST_CONV_REST",
                   "VL_UNIT_ICMS_ST_CONV_COMPL", "VL_UNIT_FCP_ST_CONV_COMPL"}))
        return;
    auto& cfg = ConfigImpSpedFis();
    const std::string motivo = r.FieldByName("COD_MOT_REST_COMPL").GetAsString();
    if (cfg.ImportaRegC18x != 2) {
        if (motivo.empty())
            return;
        auto& d = cfg.ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisEntProdutoSPEDC181>(item);
        d.Item = Quantidade<ks::TLctoFisEntProdutoSPEDC181>(item);
        d.CodMotivoRestComplSped = motivo;
        d.OrigemDado = 4;
        return;
    }
    auto& d = cfg.ImpFabrica->NovoLctoFisProdutoDetalhe<ks::TLctoFisEntProdutoSPEDC181>(item);
    d.Item = Quantidade<ks::TLctoFisEntProdutoSPEDC181>(item);
    CopiarValor(r, "QUANT_CONV", d.QuantConv);
    d.Unid = r.FieldByName("UNID").GetAsString();
    d.CodModSaida = r.FieldByName("COD_MOD_SAIDA").GetAsString();
    d.SerieSaida = ks::UpperCase(r.FieldByName("SERIE_SAIDA").GetAsString());
    d.EcfFabSaida = r.FieldByName("ECF_FAB_SAIDA").GetAsString();
    if (!Vazio(r, "NUM_DOC_SAIDA") && r.FieldByName("NUM_DOC_SAIDA").GetAsInteger() != 0)
        d.NumDocSaida = r.FieldByName("NUM_DOC_SAIDA").GetAsInteger();
    d.ChvDfeSaida = r.FieldByName("CHV_DFE_SAIDA").GetAsString();
    if (!r.FieldByName("DT_DOC_SAIDA").IsNull())
        d.DtDocSaida = r.FieldByName("DT_DOC_SAIDA").GetAsDateTime();
    CopiarValor(r, "NUM_ITEM_SAIDA", d.SeqSaida);
    CopiarValor(r, "VL_UNIT_CONV_SAIDA", d.VlUnConvSaida);
    CopiarValor(r, "VL_UNIT_ICMS_OP_ESTOQUE_CONV_SAIDA", d.VlUnICMSOpEstConvSaida);
    CopiarValor(r, "VL_UNIT_ICMS_ST_ESTOQUE_CONV_SAIDA", d.VlUnICMSSTEstConvSaida);
    CopiarValor(r, "VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA", d.VlUnFCPICMSSTEstConvSaida);
    CopiarValor(r, "VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA", d.VlUnICMSNaOperacaoConvSaida);
    CopiarValor(r, "VL_UNIT_ICMS_OP_CONV_SAIDA", d.VlUnICMSOpConvSaida);
    CopiarValor(r, "VL_UNIT_ICMS_ST_CONV_REST", d.VlUnICMSSTConvRest);
    CopiarValor(r, "VL_UNIT_FCP_ST_CONV_REST", d.VlUnFCPSTConvRest);
    CopiarValor(r, "VL_UNIT_ICMS_ST_CONV_COMPL", d.VlUnICMSSTConvCompl);
    CopiarValor(r, "VL_UNIT_FCP_ST_CONV_COMPL", d.VlUnFCPSTConvCompl);
    if (!motivo.empty())
        d.CodMotivoRestComplSped = motivo;
    d.OrigemDado = 1;
}

} // namespace kdox
