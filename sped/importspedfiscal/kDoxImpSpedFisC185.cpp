#include "sped/importspedfiscal/kDoxImpSpedFisC185.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

namespace {

// The product of the line's COD_ITEM, through the options' 0200 hook; raises when the file does not hold it.
int64_t CodigoProduto(const TConfigImpSpedFis& cfg, const ks::TRecord& r) {
    const std::string codItem = r.FieldByName("COD_ITEM").GetAsString();
    ks::TProduto* produto = cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;
    if (!produto || produto->CodigoProduto.IsNull())
        throw ks::Exception("Produto " + codItem + " não encontrado no registro 0200.");
    return produto->CodigoProduto.Value();
}

// Makes the row of a C185 or C186 line with what both share: the product and the item number (the file's NUM_ITEM);
// at level 1 only those two and the motive. Returns the row still to be completed at level 2; nullptr at level 1
// (and when a line of level 1 has no motive, which writes nothing).
template <class T>
T* NovaLinha(const TConfigImpSpedFis& cfg, const ks::TRecord& r, ks::TLctoFisProduto& item,
             ks::Nullable<int64_t> T::*produto) {
    const std::string motivo = r.FieldByName("COD_MOT_REST_COMPL").GetAsString();
    const bool completo = cfg.ImportaRegC18x == 2;
    if (!completo && motivo.empty())
        return nullptr;
    const int64_t codigo = CodigoProduto(cfg, r);
    auto& d = cfg.ImpFabrica->NovoLctoFisProdutoDetalhe<T>(item);
    int64_t n = 0;
    for (const auto& x : item.Detalhes)
        n += dynamic_cast<const T*>(x.get()) != nullptr;
    d.Item = n;
    d.*produto = codigo;
    if (!ks::Trim(r.FieldByName("NUM_ITEM").GetAsString()).empty())
        d.NumItem = r.FieldByName("NUM_ITEM").GetAsInteger();
    if (!motivo.empty())
        d.CodMotivoRestComplSped = motivo;
    d.OrigemDado = completo ? 1 : 4;
    return completo ? &d : nullptr;
}

} // namespace

TImpSpedFisC185::TImpSpedFisC185(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC185(registros), config,
                             "Erro ao processar registro C185: ", TMovimentos::Saidas, false) {}

void TImpSpedFisC185::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    if (Vazios(r,
               {"NUM_ITEM", "COD_ITEM", "CST_ICMS", "CFOP", "COD_MOT_REST_COMPL", "QUANT_CONV", "UNID", "VL_UNIT_CONV",
                "VL_UNIT_ICMS_NA_OPERACAO_CONV", "VL_UNIT_ICMS_OP_CONV", "VL_UNIT_ICMS_OP_ESTOQUE_CONV",
                "VL_UNIT_ICMS_ST_ESTOQUE_CONV", "VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV", "VL_UNIT_ICMS_ST_CONV_REST",
                "VL_UNIT_FCP_ST_CONV_REST", "VL_UNIT_ICMS_ST_CONV_COMPL", "VL_UNIT_FCP_ST_CONV_COMPL"}))
        return;
    auto* d = NovaLinha<ks::TLctoFisSaiProdutoSPEDC185>(ConfigImpSpedFis(), r, item,
                                                        &ks::TLctoFisSaiProdutoSPEDC185::CodigoProdutoC185);
    if (!d)
        return;
    CopiarValor(r, "CST_ICMS", d->CSTICMS);
    CopiarValor(r, "CFOP", d->CFOP);
    CopiarValor(r, "QUANT_CONV", d->QuantConv);
    d->Unid = r.FieldByName("UNID").GetAsString();
    CopiarValor(r, "VL_UNIT_CONV", d->VlUnConv);
    CopiarValor(r, "VL_UNIT_ICMS_NA_OPERACAO_CONV", d->VlUnICMSNaOperacaoConv);
    CopiarValor(r, "VL_UNIT_ICMS_OP_CONV", d->VlUnICMSOpConv);
    CopiarValor(r, "VL_UNIT_ICMS_OP_ESTOQUE_CONV", d->VlUnICMSOpEstConv);
    CopiarValor(r, "VL_UNIT_ICMS_ST_ESTOQUE_CONV", d->VlUnICMSSTEstConv);
    CopiarValor(r, "VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV", d->VlUnFCPICMSSTEstConv);
    CopiarValor(r, "VL_UNIT_ICMS_ST_CONV_REST", d->VlUnICMSSTConvRest);
    CopiarValor(r, "VL_UNIT_FCP_ST_CONV_REST", d->VlUnFCPSTConvRest);
    CopiarValor(r, "VL_UNIT_ICMS_ST_CONV_COMPL", d->VlUnICMSSTConvCompl);
    CopiarValor(r, "VL_UNIT_FCP_ST_CONV_COMPL", d->VlUnFCPSTConvCompl);
}

TImpSpedFisC186::TImpSpedFisC186(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config)
    : TImpSpedFisDetalheItem(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC186(registros), config,
                             "Erro ao processar registro C186: ", TMovimentos::Saidas, false) {}

void TImpSpedFisC186::Preencher(const ks::TRecord& r, ks::TLctoFis&, ks::TLctoFisProduto& item) {
    if (Vazios(r, {"NUM_ITEM", "COD_ITEM", "CST_ICMS", "CFOP", "COD_MOT_REST_COMPL", "QUANT_CONV", "UNID",
                   "COD_MOD_ENTRADA", "SERIE_ENTRADA", "NUM_DOC_ENTRADA", "CHV_DFE_ENTRADA", "NUM_ITEM_ENTRADA",
                   "VL_UNIT_CONV_ENTRADA", "VL_UNIT_ICMS_OP_CONV_ENTRADA", "VL_UNIT_BC_ICMS_ST_CONV_ENTRADA",
                   "VL_UNIT_ICMS_ST_CONV_ENTRADA", "VL_UNIT_FCP_ST_CONV_ENTRADA"}))
        return;
    auto* d = NovaLinha<ks::TLctoFisSaiProdutoSPEDC186>(ConfigImpSpedFis(), r, item,
                                                        &ks::TLctoFisSaiProdutoSPEDC186::CodigoProdutoC186);
    if (!d)
        return;
    CopiarValor(r, "CST_ICMS", d->CSTICMS);
    CopiarValor(r, "CFOP", d->CFOP);
    CopiarValor(r, "QUANT_CONV", d->QuantConv);
    d->Unid = r.FieldByName("UNID").GetAsString();
    d->CodModEntrada = r.FieldByName("COD_MOD_ENTRADA").GetAsString();
    d->SerieEntrada = ks::UpperCase(r.FieldByName("SERIE_ENTRADA").GetAsString());
    CopiarValor(r, "NUM_DOC_ENTRADA", d->NumDocEntrada);
    d->ChvDfeEntrada = r.FieldByName("CHV_DFE_ENTRADA").GetAsString();
    if (!r.FieldByName("DT_DOC_ENTRADA").IsNull())
        d->DtDocEntrada = r.FieldByName("DT_DOC_ENTRADA").GetAsDateTime();
    CopiarValor(r, "NUM_ITEM_ENTRADA", d->SeqEntrada);
    CopiarValor(r, "VL_UNIT_CONV_ENTRADA", d->VlUnConvEntrada);
    CopiarValor(r, "VL_UNIT_ICMS_OP_CONV_ENTRADA", d->VlUnICMSOpConvEntrada);
    CopiarValor(r, "VL_UNIT_BC_ICMS_ST_CONV_ENTRADA", d->VlUnBCICMSSTConvEntrada);
    CopiarValor(r, "VL_UNIT_ICMS_ST_CONV_ENTRADA", d->VlUnICMSSTConvEntrada);
    CopiarValor(r, "VL_UNIT_FCP_ST_CONV_ENTRADA", d->VlUntFCPSTConvEntrada);
}

} // namespace kdox
