#include "shell/fiscal/TCombustivelImport.h"

namespace ks {

#define KS_CAMPO(nome) CampoImport(#nome, &R::nome)

const TDescricaoImport& TLctoFisSped1310MovCombust::Descricao() const {
    using R = TLctoFisSped1310MovCombust;
    static const TDescricaoImport d = [] {
        TDescricaoImport r{"TLctoFisSped1310MovCombust",
                           "LCTOFISSPED1310MOVCOMBUST",
                           {KS_CAMPO(IdMovCombust), KS_CAMPO(CodigoEmpresa), KS_CAMPO(CodigoEstab),
                            KS_CAMPO(DataLctoFis), KS_CAMPO(CodigoProduto), KS_CAMPO(NumTanque), KS_CAMPO(EstqAbert),
                            KS_CAMPO(VolEntr), KS_CAMPO(VolDisp), KS_CAMPO(VolSaida), KS_CAMPO(EstqEscr),
                            KS_CAMPO(VlAjPerda), KS_CAMPO(VlAjGanho), KS_CAMPO(FechFisico), KS_CAMPO(CapArmaz)}};
        r.inserirLinha = true;
        return r;
    }();
    return d;
}

const TDescricaoImport& TLctoFisSped1320VolVenda::Descricao() const {
    using R = TLctoFisSped1320VolVenda;
    static const TDescricaoImport d = [] {
        TDescricaoImport r{"TLctoFisSped1320VolVenda",
                           "LCTOFISSPED1320VOLVENDA",
                           {KS_CAMPO(IdMovCombust), KS_CAMPO(NumBico), KS_CAMPO(Seq), KS_CAMPO(NrInterv),
                            KS_CAMPO(MotInterv), KS_CAMPO(NomInterv), KS_CAMPO(CnpjInterv), KS_CAMPO(CpfInterv),
                            KS_CAMPO(ValFecha), KS_CAMPO(ValAbert), KS_CAMPO(VolAferi), KS_CAMPO(VolVendas)}};
        r.inserirLinha = true;
        return r;
    }();
    return d;
}

} // namespace ks
