#include "shell/fiscal/TCombustivelImport.h"

#include "shell/core/Errors.h"
#include "shell/fiscal/TLinhaImport.h"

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

const TDescricaoImport& DescricaoBomba(std::string_view tabela) {
    using T = TTipoCampoImport;
    static const TDescricaoImport bomba = DescricaoLinha("SPEDFIS1350BOMBA", {{"CODIGOEMPRESA", T::Inteiro},
                                                                              {"CODIGOESTAB", T::Inteiro},
                                                                              {"SEQ", T::Inteiro},
                                                                              {"SERIE", T::Texto},
                                                                              {"FABRICANTE", T::Texto},
                                                                              {"MODELO", T::Texto},
                                                                              {"TIPO", T::Texto}});
    static const TDescricaoImport lacre = DescricaoLinha("SPEDFIS1360LACREBOMBA", {{"CODIGOEMPRESA", T::Inteiro},
                                                                                   {"CODIGOESTAB", T::Inteiro},
                                                                                   {"SEQBOMBA", T::Inteiro},
                                                                                   {"NUMLACRE", T::Texto},
                                                                                   {"DTAPLICACAO", T::Data}});
    static const TDescricaoImport bico = DescricaoLinha("SPEDFIS1370BICOBOMBA", {{"CODIGOEMPRESA", T::Inteiro},
                                                                                 {"CODIGOESTAB", T::Inteiro},
                                                                                 {"SEQBOMBA", T::Inteiro},
                                                                                 {"NUMBICO", T::Inteiro},
                                                                                 {"CODIGOPRODUTO", T::Inteiro},
                                                                                 {"NUMTANQUE", T::Texto}});
    for (const TDescricaoImport* d : {&bomba, &lacre, &bico})
        if (tabela == d->tabela)
            return *d;
    throw Exception("Tabela de bombas desconhecida: " + std::string(tabela));
}

} // namespace ks
