#include "shell/fiscal/TCFeImport.h"

namespace ks {

#define KS_CAMPO(R, nome) CampoImport(#nome, &R::nome)

const TDescricaoImport& TLctoFisSaiCFECanc::Descricao() const {
    using R = TLctoFisSaiCFECanc;
    static const TDescricaoImport d{
        "TLctoFisSaiCFECanc", "LCTOFISSAICFECANC", {KS_CAMPO(R, NumeroNF), KS_CAMPO(R, NumeroNFFinal)}};
    return d;
}

} // namespace ks
