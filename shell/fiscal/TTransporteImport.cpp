#include "shell/fiscal/TTransporteImport.h"

namespace ks {

#define KS_CAMPO(nome) CampoImport(#nome, &R::nome)

const TDescricaoImport& TLctoFisSaiSPEDD130::Descricao() const {
    using R = TLctoFisSaiSPEDD130;
    static const TDescricaoImport d{"TLctoFisSaiSPEDD130",
                                    "LCTOFISSAISPEDD130",
                                    {KS_CAMPO(CdPartConsg), KS_CAMPO(CdPartRed), KS_CAMPO(IndTpFrete),
                                     KS_CAMPO(CdRaisOrig), KS_CAMPO(CdRaisDest), KS_CAMPO(VeicId), KS_CAMPO(UFId),
                                     KS_CAMPO(VlrLiqFrete), KS_CAMPO(VlrSecCat), KS_CAMPO(VlrDesp), KS_CAMPO(VlrPedg),
                                     KS_CAMPO(VlrOut), KS_CAMPO(VlrFrete), KS_CAMPO(TipoTransporte)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiConFrete::Descricao() const {
    using R = TLctoFisSaiConFrete;
    static const TDescricaoImport d{"TLctoFisSaiConFrete",
                                    "LCTOFISSAICONFRETE",
                                    {KS_CAMPO(Seq),
                                     KS_CAMPO(Despacho),
                                     KS_CAMPO(InscrFederal),
                                     KS_CAMPO(InscrEstad),
                                     KS_CAMPO(TipoInscr),
                                     KS_CAMPO(SiglaEstado),
                                     KS_CAMPO(InscrFederalDest),
                                     KS_CAMPO(InscrEstadDest),
                                     KS_CAMPO(TipoInscrDest),
                                     KS_CAMPO(SiglaEstadoDest),
                                     KS_CAMPO(CodigoMunicipioDest),
                                     KS_CAMPO(TipoInscrCol),
                                     KS_CAMPO(InscrFederalCol),
                                     KS_CAMPO(IECol),
                                     KS_CAMPO(SiglaEstCol),
                                     KS_CAMPO(CodMuniCol),
                                     KS_CAMPO(TipoInscrEntg),
                                     KS_CAMPO(InscrFederalEntg),
                                     KS_CAMPO(IEEntg),
                                     KS_CAMPO(SiglaEstEnt),
                                     KS_CAMPO(CodMuniEnt),
                                     KS_CAMPO(CdModelo),
                                     KS_CAMPO(CodigoTipoDctoSintegra),
                                     KS_CAMPO(EspecieNF),
                                     KS_CAMPO(SerieNF),
                                     KS_CAMPO(SubSerieNF),
                                     KS_CAMPO(NumeroNF),
                                     KS_CAMPO(NumeroNFFinal),
                                     KS_CAMPO(DataEmissaoNF),
                                     KS_CAMPO(ValorTotalNF),
                                     KS_CAMPO(VlrMerc),
                                     KS_CAMPO(QtdVolume),
                                     KS_CAMPO(PesoBrt),
                                     KS_CAMPO(PesoLiq)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiDetMunicipioOrigem::Descricao() const {
    using R = TLctoFisSaiDetMunicipioOrigem;
    static const TDescricaoImport d{"TLctoFisSaiDetMunicipioOrigem",
                                    "LCTOFISSAIDETMUNICIPIOORIGEM",
                                    {KS_CAMPO(Seq), KS_CAMPO(SiglaEstado), KS_CAMPO(CodigoMunic), KS_CAMPO(ValorTotal),
                                     KS_CAMPO(BaseCalculoICMS), KS_CAMPO(ValorICMS)}};
    return d;
}

const TDescricaoImport& TLctoFisSPEDD500::Descricao() const {
    using R = TLctoFisSPEDD500;
    static const TDescricaoImport d{"TLctoFisSPEDD500",
                                    "LCTOFIS%SPEDD500",
                                    {KS_CAMPO(ValorTerceiro), KS_CAMPO(TipoAssinante), KS_CAMPO(FinalidadeEmissao),
                                     KS_CAMPO(TipoFaturamento), KS_CAMPO(Deducoes)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiProdutoSPEDD510::Descricao() const {
    using R = TLctoFisSaiProdutoSPEDD510;
    static const TDescricaoImport d{"TLctoFisSaiProdutoSPEDD510",
                                    "LCTOFISSAIPRODUTOSPEDD510",
                                    {KS_CAMPO(CodigoClass), KS_CAMPO(IndReceita), KS_CAMPO(CodigoPessoa)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiSPEDD530::Descricao() const {
    using R = TLctoFisSaiSPEDD530;
    static const TDescricaoImport d{"TLctoFisSaiSPEDD530",
                                    "LCTOFISSAISPEDD530",
                                    {KS_CAMPO(Seq), KS_CAMPO(IndServ), KS_CAMPO(DataIniServ), KS_CAMPO(DataFimServ),
                                     KS_CAMPO(PerFiscal), KS_CAMPO(CodigoArea), KS_CAMPO(Terminal)}};
    return d;
}

} // namespace ks
