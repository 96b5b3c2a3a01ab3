#include "shell/fiscal/TReducaoZImport.h"

namespace ks {

#define KS_CAMPO(R, nome) CampoImport(#nome, &R::nome)

const TDescricaoImport& TEquipamentoSAT::Descricao() const {
    using R = TEquipamentoSAT;
    static const TDescricaoImport d{
        "TEquipamentoSAT",
        "EQUIPAMENTOSAT",
        {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoEstab), KS_CAMPO(R, CodigoSAT), KS_CAMPO(R, NumeroSerieSAT)},
        false,
        true};
    return d;
}

const TDescricaoImport& TImpressoraFiscal::Descricao() const {
    using R = TImpressoraFiscal;
    static const TDescricaoImport d{
        "TImpressorafiscal",
        "IMPRESSORAFISCAL",
        {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoEstab), KS_CAMPO(R, CodigoImpressoraFiscal),
         KS_CAMPO(R, DescrImpressoraFiscal), KS_CAMPO(R, NumeroSerie), KS_CAMPO(R, TipoImpressoraFiscal),
         KS_CAMPO(R, IncrementoReducaoZ), KS_CAMPO(R, DetalhaFormaPgto), KS_CAMPO(R, NrCaixa), KS_CAMPO(R, CdModelo)},
        false,
        true};
    return d;
}

const TDescricaoImport& TLctoFisSaiReducaoZISSQN::Descricao() const {
    using R = TLctoFisSaiReducaoZISSQN;
    static const TDescricaoImport d{"TLctoFisSaiReducaoZISSQN",
                                    "LCTOFISSAIREDUCAOZISSQN",
                                    {KS_CAMPO(R, AliqISSQN), KS_CAMPO(R, BaseCalculoISSQN), KS_CAMPO(R, ValorISSQN)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiReducaoZ::Descricao() const {
    using R = TLctoFisSaiReducaoZ;
    static const TDescricaoImport d{"TLctoFisSaiReducaoZ",
                                    "LCTOFISSAIREDUCAOZ",
                                    {KS_CAMPO(R, CodigoEmpresa),       KS_CAMPO(R, CodigoReducaoZ),
                                     KS_CAMPO(R, CodigoEstab),         KS_CAMPO(R, CodigoImpressoraFiscal),
                                     KS_CAMPO(R, DataLctoFis),         KS_CAMPO(R, CupomInicial),
                                     KS_CAMPO(R, CupomFinal),          KS_CAMPO(R, ContadorReducaoZ),
                                     KS_CAMPO(R, NroMapaResumo),       KS_CAMPO(R, ContadorReinicioOperacao),
                                     KS_CAMPO(R, TotalBruto),          KS_CAMPO(R, TotalGeral),
                                     KS_CAMPO(R, VendaLiquida),        KS_CAMPO(R, ValorSubTributICMS),
                                     KS_CAMPO(R, ValorIsentoICMS),     KS_CAMPO(R, ValorNaoIncidenciaICMS),
                                     KS_CAMPO(R, ValorCanceladoICMS),  KS_CAMPO(R, ValorDescontoICMS),
                                     KS_CAMPO(R, ValorAcrescimoICMS),  KS_CAMPO(R, ValorSubTributISSQN),
                                     KS_CAMPO(R, ValorIsentoISSQN),    KS_CAMPO(R, ValorNaoIncidenciaISSQN),
                                     KS_CAMPO(R, ValorCanceladoISSQN), KS_CAMPO(R, ValorDescontoISSQN),
                                     KS_CAMPO(R, ValorAcrescimoISSQN), KS_CAMPO(R, OpNaoFis),
                                     KS_CAMPO(R, OpNaoFisCanc),        KS_CAMPO(R, OpNaoFisDesc),
                                     KS_CAMPO(R, OpNaoFisAcres),       KS_CAMPO(R, TotalIOF),
                                     KS_CAMPO(R, ObservReducaoZ),      KS_CAMPO(R, CodigoUsuario),
                                     KS_CAMPO(R, DataHoraLctoRedZ),    KS_CAMPO(R, ChaveOrigem),
                                     KS_CAMPO(R, OrigemDado)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiReducaoZICMS::Descricao() const {
    using R = TLctoFisSaiReducaoZICMS;
    static const TDescricaoImport d{"TLctoFisSaiReducaoZICMS",
                                    "LCTOFISSAIREDUCAOZICMS",
                                    {KS_CAMPO(R, CodigoEmpresa), KS_CAMPO(R, CodigoReducaoZ), KS_CAMPO(R, AliqICMS),
                                     KS_CAMPO(R, BaseCalculoICMS), KS_CAMPO(R, ValorICMS)},
                                    false,
                                    true};
    return d;
}

const TDescricaoImport& TLctoFisSaiDetPessoaCupom::Descricao() const {
    using R = TLctoFisSaiDetPessoaCupom;
    static const TDescricaoImport d{"TLctoFisSaiDetPessoaCupom",
                                    "LCTOFISSAIDETPESSOACUPOM",
                                    {KS_CAMPO(R, NomePessoa), KS_CAMPO(R, TipoInscr), KS_CAMPO(R, InscrFederal)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiECF::Descricao() const {
    using R = TLctoFisSaiECF;
    static const TDescricaoImport d{
        "TLctoFisSaiECF",
        "LCTOFISSAIECF",
        {KS_CAMPO(R, CodigoImpressoraFiscal), KS_CAMPO(R, DctoInicial), KS_CAMPO(R, DctoFinal),
         KS_CAMPO(R, ContadorReducaoZ), KS_CAMPO(R, ContadorReinicioOperacao), KS_CAMPO(R, TotalBruto),
         KS_CAMPO(R, TotalGeral), KS_CAMPO(R, ValorSubTribut), KS_CAMPO(R, ValorIsento),
         KS_CAMPO(R, ValorNaoIncidencia), KS_CAMPO(R, ValorCancelado), KS_CAMPO(R, ValorDesconto)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiEcfICMS::Descricao() const {
    using R = TLctoFisSaiEcfICMS;
    static const TDescricaoImport d{
        "TLctoFisSaiEcfICMS",
        "LCTOFISSAIECFICMS",
        {KS_CAMPO(R, Seq), KS_CAMPO(R, BaseCalculoICMS), KS_CAMPO(R, AliqICMS), KS_CAMPO(R, ValorICMS)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiEcfISSQN::Descricao() const {
    using R = TLctoFisSaiEcfISSQN;
    static const TDescricaoImport d{
        "TLctoFisSaiEcfISSQN",
        "LCTOFISSAIECFISSQN",
        {KS_CAMPO(R, Seq), KS_CAMPO(R, BaseCalculoISSQN), KS_CAMPO(R, AliqISSQN), KS_CAMPO(R, ValorISSQN)}};
    return d;
}

} // namespace ks
