#include "shell/fiscal/TCadastrosImport.h"

namespace ks {

#define KS_CAMPO(R, nome) CampoImport(#nome, &R::nome)

const TDescricaoImport& TProdutoTipoItem::Descricao() const {
    using R = TProdutoTipoItem;
    static const TDescricaoImport d{
        "TProdutoTipoItem",
        "PRODUTOTIPOITEM",
        {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoProduto), KS_CAMPO(R, CodigoEstab), KS_CAMPO(R, IndicadorTipo)},
        true};
    return d;
}

const TDescricaoImport& TProdutoAliqICMS::Descricao() const {
    using R = TProdutoAliqICMS;
    static const TDescricaoImport d{
        "TProdutoAliqICMS",
        "PRODUTOALIQICMS",
        {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoProduto), KS_CAMPO(R, SiglaEstado), KS_CAMPO(R, AliqICMS)},
        true};
    return d;
}

const TDescricaoImport& TProcesReferenc::Descricao() const {
    using R = TProcesReferenc;
    static const TDescricaoImport d{"TProcesReferenc",
                                    "PROCESREFERENC",
                                    {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, NumProcRef), KS_CAMPO(R, IndProcRef)},
                                    true};
    return d;
}

const TDescricaoImport& TUnidMedidaNome::Descricao() const {
    using R = TUnidMedidaNome;
    static const TDescricaoImport d{"TUnidMedidaNome",
                                    "UNIDMEDIDANOME",
                                    {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoUN), KS_CAMPO(R, NomeUN)},
                                    true};
    return d;
}

const TDescricaoImport& TSpedFis0206::Descricao() const {
    using R = TSpedFis0206;
    static const TDescricaoImport d{
        "TSpedFis0206", "SPEDFIS0206", {KS_CAMPO(R, CodComb), KS_CAMPO(R, DescrComb)}, true};
    return d;
}

const TDescricaoImport& TSpedFis0210::Descricao() const {
    using R = TSpedFis0210;
    static const TDescricaoImport d{"TSpedFis0210",
                                    "SPEDFIS0210",
                                    {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoEstab), KS_CAMPO(R, CodigoProduto),
                                     KS_CAMPO(R, CodigoInsumo), KS_CAMPO(R, Quantidade), KS_CAMPO(R, Perda)},
                                    true};
    return d;
}

const TDescricaoImport& TSPEDFIS0220::Descricao() const {
    using R = TSPEDFIS0220;
    static const TDescricaoImport d{"TSPEDFIS0220",
                                    "SPEDFIS0220",
                                    {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoProduto), KS_CAMPO(R, CodigoUN),
                                     KS_CAMPO(R, Fator), KS_CAMPO(R, CodigoBarras)},
                                    true};
    return d;
}

const TDescricaoImport& TSPEDFIS0221::Descricao() const {
    using R = TSPEDFIS0221;
    static const TDescricaoImport d{"TSPEDFIS0221",
                                    "SPEDFIS0221",
                                    {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoProduto),
                                     KS_CAMPO(R, CodigoProdutoAtomico), CampoImport("QtdContida", &R::QtdContida)},
                                    true};
    return d;
}

const TDescricaoImport& TSPEDFIS0450::Descricao() const {
    using R = TSPEDFIS0450;
    static const TDescricaoImport d{
        "TSPEDFIS0450",
        "SPEDFIS0450",
        {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoInfCompl), KS_CAMPO(R, DescrInfCompl)},
        true};
    return d;
}

const TDescricaoImport& TSPEDFIS0460::Descricao() const {
    using R = TSPEDFIS0460;
    static const TDescricaoImport d{"TSPEDFIS0460",
                                    "SPEDFIS0460",
                                    {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoObs), KS_CAMPO(R, DescrObs)},
                                    true};
    return d;
}

const TDescricaoImport& TUpdateProduto::Descricao() const {
    static const TDescricaoImport d{"TUpdateProduto", "", {}};
    return d;
}

#undef KS_CAMPO

} // namespace ks
