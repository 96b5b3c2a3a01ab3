#include "shell/fiscal/TLctoFis.h"

namespace ks {

#define KS_CAMPO(R, nome) CampoImport(#nome, &R::nome)

const TDescricaoImport& TLctofisCFOP::Descricao() const {
    using R = TLctofisCFOP;
    static const TDescricaoImport d{"TLctofisCFOP",
                                    "LCTOFIS%CFOP",
                                    {KS_CAMPO(R, CodigoCFOP), KS_CAMPO(R, TipoImposto), KS_CAMPO(R, AliqImposto),
                                     KS_CAMPO(R, ValorContabilImposto), KS_CAMPO(R, BaseCalculoImposto),
                                     KS_CAMPO(R, ValorImposto), KS_CAMPO(R, IsentasImposto), KS_CAMPO(R, OutrasImposto),
                                     KS_CAMPO(R, ValorExValorAdicional), KS_CAMPO(R, CodigoTabCtbFis)}};
    return d;
}

const TDescricaoImport& TLctoFisProduto::Descricao() const {
    using R = TLctoFisProduto;
    static const TDescricaoImport d{"TLctoFisProduto",
                                    "LCTOFIS%PRODUTO",
                                    {KS_CAMPO(R, Seq),
                                     KS_CAMPO(R, CodigoProduto),
                                     KS_CAMPO(R, Quantidade),
                                     KS_CAMPO(R, UnidadeMedida),
                                     KS_CAMPO(R, ValorUnitario),
                                     KS_CAMPO(R, ValorDesconto),
                                     KS_CAMPO(R, ValorTotal),
                                     KS_CAMPO(R, CodigoSituacaoTribut),
                                     KS_CAMPO(R, CodigoCFOP),
                                     KS_CAMPO(R, BaseCalculoICMS),
                                     KS_CAMPO(R, AliqICMS),
                                     KS_CAMPO(R, ValorICMS),
                                     KS_CAMPO(R, BaseCalculoSubTribut),
                                     KS_CAMPO(R, AliqSubTribut),
                                     KS_CAMPO(R, ValorSubTribut),
                                     KS_CAMPO(R, CSTIPI),
                                     KS_CAMPO(R, BaseCalculoIPI),
                                     KS_CAMPO(R, AliqIPI),
                                     KS_CAMPO(R, ValorIPI),
                                     KS_CAMPO(R, IsentasIPI),
                                     KS_CAMPO(R, OutrasIPI),
                                     KS_CAMPO(R, IsentasICMS),
                                     KS_CAMPO(R, OutrasICMS),
                                     KS_CAMPO(R, IndMov),
                                     KS_CAMPO(R, VlrFrete),
                                     KS_CAMPO(R, VlrSeguro),
                                     KS_CAMPO(R, AbatNaoTrib),
                                     KS_CAMPO(R, ValorDespesa),
                                     KS_CAMPO(R, BaseCalculoISS),
                                     KS_CAMPO(R, AliqISS),
                                     KS_CAMPO(R, ValorISS),
                                     KS_CAMPO(R, IsentasISS),
                                     KS_CAMPO(R, OutrasISS),
                                     KS_CAMPO(R, CodigoOrigemProduto),
                                     CampoImport("DescricaoComplRegC170", &R::DescricaoComplRegC170, {}, true, false),
                                     CampoImport("QtdeSeloIPI", &R::QtdeSeloIPI, {}, false, true)}};
    return d;
}

const TDescricaoImport& TLctoFisPISCOFINS::Descricao() const {
    using R = TLctoFisPISCOFINS;
    static const TDescricaoImport d{
        "TLctoFisPISCOFINS",
        "LCTOFIS%PISCOFINS",
        {KS_CAMPO(R, Seq), KS_CAMPO(R, CodigoProduto), KS_CAMPO(R, CodigoCFOP), KS_CAMPO(R, CdSituaTributPis),
         KS_CAMPO(R, CdSituaTributCofins), KS_CAMPO(R, BaseCalculoPisCofins), KS_CAMPO(R, ReceitaPisCofins),
         KS_CAMPO(R, AliqPis), KS_CAMPO(R, ValorPis), KS_CAMPO(R, AliqCofins), KS_CAMPO(R, ValorCofins),
         KS_CAMPO(R, Quantidade), CampoImport("ContaCtbEFD", &R::ContaCtbEFD, "CONTACTBEFD"),
         CampoImport("TipoCreditoPis", &R::TipoCreditoPis, {}, true, false),
         CampoImport("TipoCredito", &R::TipoCredito, {}, true, false),
         CampoImport("TipoDebitoPis", &R::TipoDebitoPis, {}, false, true),
         CampoImport("TipoDebito", &R::TipoDebito, {}, false, true)}};
    return d;
}

const TDescricaoImport& TLctoFisComplementar::Descricao() const {
    using R = TLctoFisComplementar;
    static const TDescricaoImport d{"TLctoFisComplementar",
                                    "LCTOFIS%COMPL",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, CodigoOperacaoFis), KS_CAMPO(R, BaseCalculoCompl),
                                     KS_CAMPO(R, AliqCompl), KS_CAMPO(R, ValorCompl), KS_CAMPO(R, CodigoObs),
                                     KS_CAMPO(R, ComplObs), KS_CAMPO(R, CodObs0450), KS_CAMPO(R, ComplObs0450),
                                     KS_CAMPO(R, CodigoProduto), KS_CAMPO(R, CodigoCFOP), KS_CAMPO(R, AliqImposto),
                                     KS_CAMPO(R, ValorOutros), KS_CAMPO(R, CodigoAjuste)}};
    return d;
}

const TDescricaoImport& TLctoFisSubTribut::Descricao() const {
    using R = TLctoFisSubTribut;
    static const TDescricaoImport d{"TLctoFisSubTribut",
                                    "LCTOFIS%SUBTRIBUT",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, CodigoCFOP), KS_CAMPO(R, AliqImpostoCFOP),
                                     KS_CAMPO(R, CodigoOperacaoFis), KS_CAMPO(R, BaseCalculoSubTribut),
                                     KS_CAMPO(R, ValorSubTribut), KS_CAMPO(R, CodigoProduto),
                                     KS_CAMPO(R, CodigoAntecipacao), KS_CAMPO(R, ValorDespesa), KS_CAMPO(R, CodigoObs),
                                     KS_CAMPO(R, ComplObs), KS_CAMPO(R, SiglaEstado)}};
    return d;
}

const TDescricaoImport& TLctoFisSPEDC191::Descricao() const {
    using R = TLctoFisSPEDC191;
    static const TDescricaoImport d{"TLctoFisSPEDC191",
                                    "LCTOFIS%SPEDC191",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, CST), KS_CAMPO(R, CodigoCFOP),
                                     KS_CAMPO(R, AliqImposto), KS_CAMPO(R, ValorFCPICMS), KS_CAMPO(R, ValorFCPST),
                                     KS_CAMPO(R, ValorFCPSTRetido)}};
    return d;
}

const TDescricaoImport& TLctoFisDIFAL::Descricao() const {
    using R = TLctoFisDIFAL;
    static const TDescricaoImport d{"TLctoFisDIFAL",
                                    "LCTOFIS%DIFAL",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, SiglaEstadoDest), KS_CAMPO(R, VlrICMSFCPUFDest),
                                     KS_CAMPO(R, VlrICMSIntUFDest), KS_CAMPO(R, VlrICMSIntUFRem)}};
    return d;
}

const TDescricaoImport& TLctoFisSPEDC105::Descricao() const {
    using R = TLctoFisSPEDC105;
    static const TDescricaoImport d{
        "TLctoFisSPEDC105", "LCTOFIS%SPEDC105", {KS_CAMPO(R, Seq), KS_CAMPO(R, Operacao), KS_CAMPO(R, SiglaEstado)}};
    return d;
}

const TDescricaoImport& TLctoFisEntSPEDC120::Descricao() const {
    using R = TLctoFisEntSPEDC120;
    static const TDescricaoImport d{"TLctoFisEntSPEDC120",
                                    "LCTOFISENTSPEDC120",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, CdDocImp), KS_CAMPO(R, NumDocImp),
                                     KS_CAMPO(R, VlrPisImp), KS_CAMPO(R, VlrCofinsImp), KS_CAMPO(R, NumAcDraw)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiSpedC160::Descricao() const {
    using R = TLctoFisSaiSpedC160;
    static const TDescricaoImport d{"TLctoFisSaiSpedC160",
                                    "LCTOFISSAISPEDC160",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, CodigoPessoa), KS_CAMPO(R, VeiculoIdent),
                                     KS_CAMPO(R, QtdeVolume), KS_CAMPO(R, PesoBruto), KS_CAMPO(R, PesoLiquido),
                                     KS_CAMPO(R, UFPlaca)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiSpedC165::Descricao() const {
    using R = TLctoFisSaiSpedC165;
    static const TDescricaoImport d{"TLctoFisSaiSpedC165",
                                    "LCTOFISSAISPEDC165",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, CodigoPessoa), KS_CAMPO(R, VeiculoIdent),
                                     KS_CAMPO(R, CodigoAutori), KS_CAMPO(R, NumPasse), KS_CAMPO(R, Hora),
                                     KS_CAMPO(R, Temperatura), KS_CAMPO(R, QtdeVolume), KS_CAMPO(R, PesoBruto),
                                     KS_CAMPO(R, PesoLiquido), KS_CAMPO(R, NomMotorista), KS_CAMPO(R, CPFMotorista),
                                     KS_CAMPO(R, UFPlaca)}};
    return d;
}

const TDescricaoImport& TLctoFisSPEDC111::Descricao() const {
    using R = TLctoFisSPEDC111;
    static const TDescricaoImport d{
        "TLctoFisSPEDC111",
        "LCTOFIS%SPEDC111",
        {KS_CAMPO(R, Seq), KS_CAMPO(R, NumProc), KS_CAMPO(R, CodigoInfCompl), KS_CAMPO(R, ComplInfCompl)}};
    return d;
}

const TDescricaoImport& TLctoFisSPEDC112::Descricao() const {
    using R = TLctoFisSPEDC112;
    static const TDescricaoImport d{"TLctoFisSPEDC112",
                                    "LCTOFIS%SPEDC112",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, CodDA), KS_CAMPO(R, SiglaEstado), KS_CAMPO(R, NumDA),
                                     KS_CAMPO(R, CodAud), KS_CAMPO(R, VlDA), KS_CAMPO(R, DtVcto), KS_CAMPO(R, DtPgto),
                                     KS_CAMPO(R, CodigoInfCompl), KS_CAMPO(R, ComplInfCompl)}};
    return d;
}

const TDescricaoImport& TLctoFisSPEDC114::Descricao() const {
    using R = TLctoFisSPEDC114;
    static const TDescricaoImport d{"TLctoFisSPEDC114",
                                    "LCTOFIS%SPEDC114",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, NumeroNF), KS_CAMPO(R, DataDocRef),
                                     KS_CAMPO(R, CdModelo), KS_CAMPO(R, CodigoImpressoraFiscal),
                                     KS_CAMPO(R, CodigoInfCompl), KS_CAMPO(R, ComplInfCompl)}};
    return d;
}

const TDescricaoImport& TLctoFisSPEDC116::Descricao() const {
    using R = TLctoFisSPEDC116;
    static const TDescricaoImport d{"TLctoFisSPEDC116",
                                    "LCTOFIS%SPEDC116",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, NumeroCupom), KS_CAMPO(R, DataEmissao),
                                     KS_CAMPO(R, CdModelo), KS_CAMPO(R, NumeroSerieSAT), KS_CAMPO(R, ChaveAcessoCupom),
                                     KS_CAMPO(R, CodigoInfCompl), KS_CAMPO(R, Complemento)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiSPEDC115::Descricao() const {
    using R = TLctoFisSaiSPEDC115;
    static const TDescricaoImport d{
        "TLctoFisSaiSPEDC115",
        "LCTOFISSAISPEDC115",
        {KS_CAMPO(R, SeqSai), KS_CAMPO(R, IndCarga), KS_CAMPO(R, TipoInscrCol), KS_CAMPO(R, InscrFederalCol),
         KS_CAMPO(R, IECol), KS_CAMPO(R, SiglaEstado), KS_CAMPO(R, CodigoMuniCol), KS_CAMPO(R, TipoInscrEntg),
         KS_CAMPO(R, InscrFederalEntg), KS_CAMPO(R, IEEntg), KS_CAMPO(R, SiglaEstadoEntg), KS_CAMPO(R, CodigoMunicEntg),
         KS_CAMPO(R, CodigoInfCompl), KS_CAMPO(R, ComplInfCompl)}};
    return d;
}

const TDescricaoImport& TLctoFisEntProdutoSPEDC171::Descricao() const {
    using R = TLctoFisEntProdutoSPEDC171;
    static const TDescricaoImport d{
        "TLctoFisEntProdutoSPEDC171", "LCTOFISENTPRODUTOSPEDC171", {KS_CAMPO(R, NumTanque), KS_CAMPO(R, QtdVolume)}};
    return d;
}

const TDescricaoImport& TLctoFisProdutoSPEDC173::Descricao() const {
    using R = TLctoFisProdutoSPEDC173;
    static const TDescricaoImport d{"TLctoFisProdutoSPEDC173",
                                    "LCTOFIS%PRODUTOSPEDC173",
                                    {KS_CAMPO(R, Item), KS_CAMPO(R, LoteMedic), KS_CAMPO(R, QtdItem),
                                     KS_CAMPO(R, DataFab), KS_CAMPO(R, DataVal), KS_CAMPO(R, IndicMedic),
                                     KS_CAMPO(R, VlrTabMax)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiProdutoSPEDC174::Descricao() const {
    using R = TLctoFisSaiProdutoSPEDC174;
    static const TDescricaoImport d{"TLctoFisSaiProdutoSPEDC174",
                                    "LCTOFISSAIPRODUTOSPEDC174",
                                    {KS_CAMPO(R, NumArm), KS_CAMPO(R, IndArm), KS_CAMPO(R, DescrCompl)}};
    return d;
}

const TDescricaoImport& TLctoFisProdutoSPEDC175::Descricao() const {
    using R = TLctoFisProdutoSPEDC175;
    static const TDescricaoImport d{
        "TLctoFisProdutoSPEDC175",
        "LCTOFIS%PRODUTOSPEDC175",
        {KS_CAMPO(R, Chassi), KS_CAMPO(R, IndicTipoOper), KS_CAMPO(R, CNPJ), KS_CAMPO(R, SiglaEstado)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiProdutoSPEDC179::Descricao() const {
    using R = TLctoFisSaiProdutoSPEDC179;
    static const TDescricaoImport d{"TLctoFisSaiProdutoSPEDC179",
                                    "LCTOFISSAIPRODUTOSPEDC179",
                                    {KS_CAMPO(R, BaseCalcSubTribOrigDest), KS_CAMPO(R, ValorICMSSubTribRep),
                                     KS_CAMPO(R, ValorICMSSubTribCompl), KS_CAMPO(R, BaseCalcRet),
                                     KS_CAMPO(R, ValorICMSRet)}};
    return d;
}

const TDescricaoImport& TLctoFisEntProdutoSPEDC180::Descricao() const {
    using R = TLctoFisEntProdutoSPEDC180;
    static const TDescricaoImport d{"TLctoFisEntProdutoSPEDC180",
                                    "LCTOFISENTPRODUTOSPEDC180",
                                    {KS_CAMPO(R, Item), KS_CAMPO(R, CodRespRet), KS_CAMPO(R, QuantConv),
                                     KS_CAMPO(R, Unid), KS_CAMPO(R, VlUnitConv), KS_CAMPO(R, VlUnitICMSOpConv),
                                     KS_CAMPO(R, VlUnitBCICMSSTConv), KS_CAMPO(R, VlUnitICMSSTConv),
                                     KS_CAMPO(R, VlUnitFCPSTConv)}};
    return d;
}

const TDescricaoImport& TLctoFisEntProdutoSPEDC181::Descricao() const {
    using R = TLctoFisEntProdutoSPEDC181;
    static const TDescricaoImport d{"TLctoFisEntProdutoSPEDC181",
                                    "LCTOFISENTPRODUTOSPEDC181",
                                    {KS_CAMPO(R, Item),
                                     KS_CAMPO(R, QuantConv),
                                     KS_CAMPO(R, Unid),
                                     KS_CAMPO(R, CodModSaida),
                                     KS_CAMPO(R, SerieSaida),
                                     KS_CAMPO(R, EcfFabSaida),
                                     KS_CAMPO(R, NumDocSaida),
                                     KS_CAMPO(R, ChvDfeSaida),
                                     KS_CAMPO(R, DtDocSaida),
                                     KS_CAMPO(R, SeqSaida),
                                     KS_CAMPO(R, VlUnConvSaida),
                                     KS_CAMPO(R, VlUnICMSOpEstConvSaida),
                                     KS_CAMPO(R, VlUnICMSSTEstConvSaida),
                                     KS_CAMPO(R, VlUnFCPICMSSTEstConvSaida),
                                     KS_CAMPO(R, VlUnICMSNaOperacaoConvSaida),
                                     KS_CAMPO(R, VlUnICMSOpConvSaida),
                                     KS_CAMPO(R, VlUnICMSSTConvRest),
                                     KS_CAMPO(R, VlUnFCPSTConvRest),
                                     KS_CAMPO(R, VlUnICMSSTConvCompl),
                                     KS_CAMPO(R, VlUnFCPSTConvCompl),
                                     KS_CAMPO(R, CodMotivoRestComplSped),
                                     KS_CAMPO(R, OrigemDado)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiProdutoSPEDC185::Descricao() const {
    using R = TLctoFisSaiProdutoSPEDC185;
    static const TDescricaoImport d{
        "TLctoFisSaiProdutoSPEDC185",
        "LCTOFISSAIPRODUTOSPEDC185",
        {KS_CAMPO(R, Item), KS_CAMPO(R, CodigoProdutoC185), KS_CAMPO(R, NumItem), KS_CAMPO(R, CSTICMS),
         KS_CAMPO(R, CFOP), KS_CAMPO(R, QuantConv), KS_CAMPO(R, Unid), KS_CAMPO(R, VlUnConv),
         KS_CAMPO(R, VlUnICMSNaOperacaoConv), KS_CAMPO(R, VlUnICMSOpConv), KS_CAMPO(R, VlUnICMSOpEstConv),
         KS_CAMPO(R, VlUnICMSSTEstConv), KS_CAMPO(R, VlUnFCPICMSSTEstConv), KS_CAMPO(R, VlUnICMSSTConvRest),
         KS_CAMPO(R, VlUnFCPSTConvRest), KS_CAMPO(R, VlUnICMSSTConvCompl), KS_CAMPO(R, VlUnFCPSTConvCompl),
         KS_CAMPO(R, CodMotivoRestComplSped), KS_CAMPO(R, OrigemDado)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiProdutoSPEDC186::Descricao() const {
    using R = TLctoFisSaiProdutoSPEDC186;
    static const TDescricaoImport d{"TLctoFisSaiProdutoSPEDC186",
                                    "LCTOFISSAIPRODUTOSPEDC186",
                                    {KS_CAMPO(R, Item),
                                     KS_CAMPO(R, CodigoProdutoC186),
                                     KS_CAMPO(R, NumItem),
                                     KS_CAMPO(R, CSTICMS),
                                     KS_CAMPO(R, CFOP),
                                     KS_CAMPO(R, QuantConv),
                                     KS_CAMPO(R, Unid),
                                     KS_CAMPO(R, CodModEntrada),
                                     KS_CAMPO(R, SerieEntrada),
                                     KS_CAMPO(R, NumDocEntrada),
                                     KS_CAMPO(R, ChvDfeEntrada),
                                     KS_CAMPO(R, DtDocEntrada),
                                     KS_CAMPO(R, SeqEntrada),
                                     KS_CAMPO(R, VlUnConvEntrada),
                                     KS_CAMPO(R, VlUnICMSOpConvEntrada),
                                     KS_CAMPO(R, VlUnBCICMSSTConvEntrada),
                                     KS_CAMPO(R, VlUnICMSSTConvEntrada),
                                     KS_CAMPO(R, VlUntFCPSTConvEntrada),
                                     KS_CAMPO(R, CodMotivoRestComplSped),
                                     KS_CAMPO(R, OrigemDado)}};
    return d;
}

const TDescricaoImport& TLctoFisEntGnre::Descricao() const {
    using R = TLctoFisEntGnre;
    static const TDescricaoImport d{
        "TLctoFisEntGnre", "LCTOFISENTPRODUTOGNRE", {KS_CAMPO(R, Item), KS_CAMPO(R, COD_DA), KS_CAMPO(R, NUM_DA)}};
    return d;
}

const TDescricaoImport& TDuplicataParcela::Descricao() const {
    using R = TDuplicataParcela;
    static const TDescricaoImport d{"TDuplicataParcela",
                                    "DUPLICATA%PARCELA",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, NumeroParcela), KS_CAMPO(R, ValorParcela),
                                     KS_CAMPO(R, DataVencimento), KS_CAMPO(R, Situacao),
                                     CampoImport("ValorParcelaSai", &R::ValorParcelaSai, {}, false, true)}};
    return d;
}

const TDescricaoImport& TDuplicata::Descricao() const {
    using R = TDuplicata;
    static const TDescricaoImport d{"TDuplicata",
                                    "DUPLICATA%",
                                    {KS_CAMPO(R, CodigoPessoa),
                                     CampoImport("ChaveDuplicata", &R::ChaveDuplicata, "CHAVEDUPLICATA%"),
                                     CampoImport("NumeroDuplicata", &R::NumeroDuplicata, "NUMERODUPLICATA%"),
                                     CampoImport("NumeroTitulo", &R::NumeroTitulo, "NUMERODUPLICATA"),
                                     CampoImport("SerieDuplicata", &R::SerieDuplicata, "SERIEDUPLICATA%"),
                                     KS_CAMPO(R, IndTitulo), KS_CAMPO(R, ObservDuplicata), KS_CAMPO(R, CodigoUsuario),
                                     KS_CAMPO(R, DataHoraLctoFis), KS_CAMPO(R, OrigemDado)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiRetido::Descricao() const {
    using R = TLctoFisSaiRetido;
    static const TDescricaoImport d{
        "TLctoFisSaiRetido",
        "LCTOFISSAIRETIDO",
        {KS_CAMPO(R, BaseCalculoINSS),     KS_CAMPO(R, ValorINSS),       KS_CAMPO(R, AliqINSS),
         KS_CAMPO(R, BaseCalculoISSQN),    KS_CAMPO(R, ValorISSQN),      KS_CAMPO(R, AliqISSQN),
         KS_CAMPO(R, BaseCalculoIRRF),     KS_CAMPO(R, ValorIRRF),       KS_CAMPO(R, AliqIRRF),
         KS_CAMPO(R, BaseCalculoPis),      KS_CAMPO(R, ValorPis),        KS_CAMPO(R, BaseCalculoCofins),
         KS_CAMPO(R, ValorCofins),         KS_CAMPO(R, BaseCalculoCSLL), KS_CAMPO(R, ValorCSLL),
         KS_CAMPO(R, BaseCalculoIRPJ),     KS_CAMPO(R, ValorIRPJ),       KS_CAMPO(R, CodigoImpostoIRRF),
         KS_CAMPO(R, VariacaoImpostoIRRF), KS_CAMPO(R, SituacaoPis),     KS_CAMPO(R, SituacaoCofins),
         KS_CAMPO(R, SituacaoCSLL),        KS_CAMPO(R, SituacaoIRPJ),    KS_CAMPO(R, SituacaoIRRF),
         KS_CAMPO(R, SituacaoISSQN),       KS_CAMPO(R, TipoRetencao),    KS_CAMPO(R, CodigoUsuario),
         KS_CAMPO(R, DataHoraLctoFis)}};
    return d;
}

const TDescricaoImport& TLctoFisSaiRetidoPagamento::Descricao() const {
    using R = TLctoFisSaiRetidoPagamento;
    static const TDescricaoImport d{"TLctoFisSaiRetidoPagamento",
                                    "LCTOFISSAIRETIDOPAGAMENTO",
                                    {KS_CAMPO(R, Seq), KS_CAMPO(R, TipoImposto), KS_CAMPO(R, DataPagamento),
                                     KS_CAMPO(R, BaseCalculo), KS_CAMPO(R, Valor)}};
    return d;
}

const TDescricaoImport& TLctoBem::Descricao() const {
    using R = TLctoBem;
    static const TDescricaoImport d{"TLctoBem",
                                    "LCTOBEM",
                                    {KS_CAMPO(R, ChaveLctoBem),
                                     KS_CAMPO(R, DescrBem),
                                     KS_CAMPO(R, DescrisaoFuncaoBem),
                                     KS_CAMPO(R, TipoBem),
                                     KS_CAMPO(R, IdentificacaoMercadoria),
                                     KS_CAMPO(R, UtilizacaoBem),
                                     KS_CAMPO(R, RegraCalculo),
                                     KS_CAMPO(R, VidaUtil),
                                     KS_CAMPO(R, ValorContabil),
                                     KS_CAMPO(R, ValorCreditoICMS),
                                     KS_CAMPO(R, DataLimiteCalculo),
                                     KS_CAMPO(R, CodigoProduto),
                                     KS_CAMPO(R, SeqProduto),
                                     KS_CAMPO(R, ValorICMSProprio),
                                     KS_CAMPO(R, ValorICMSST),
                                     KS_CAMPO(R, ValorICMSFrete),
                                     KS_CAMPO(R, ValorICMSDifAliquota),
                                     KS_CAMPO(R, EmitenteNF),
                                     KS_CAMPO(R, CodigoPessoa),
                                     KS_CAMPO(R, CdModelo),
                                     KS_CAMPO(R, SerieNF),
                                     KS_CAMPO(R, NumeroNF),
                                     KS_CAMPO(R, ChaveNFeEnt)}};
    return d;
}

template <class R> std::vector<TCampoImport> TLctoFis::CamposComuns() {
    return {KS_CAMPO(R, CodigoEmpresa),
            KS_CAMPO(R, CodigoEstab),
            CampoImport("ChaveLctoFis", &R::ChaveLctoFis, "CHAVELCTOFIS%"),
            KS_CAMPO(R, DataLctoFis),
            KS_CAMPO(R, CodigoPessoa),
            KS_CAMPO(R, CdModelo),
            KS_CAMPO(R, EspecieNF),
            KS_CAMPO(R, SerieNF),
            KS_CAMPO(R, SubSerieNF),
            KS_CAMPO(R, NumeroNF),
            CampoImport("ChaveNFe", &R::ChaveNFe, "CHAVENFE%"),
            KS_CAMPO(R, DataEmissao),
            KS_CAMPO(R, ModalidadeFrete),
            KS_CAMPO(R, ValorContabil),
            KS_CAMPO(R, VlrDesc),
            KS_CAMPO(R, VlrAbatNTrib),
            KS_CAMPO(R, VlrFrete),
            KS_CAMPO(R, VlrSeguro),
            KS_CAMPO(R, VlrOutrDesp),
            KS_CAMPO(R, BaseCalculoIPI),
            KS_CAMPO(R, ValorIPI),
            KS_CAMPO(R, IsentasIPI),
            KS_CAMPO(R, OutrasIPI),
            KS_CAMPO(R, EmitenteNF),
            KS_CAMPO(R, CdSituacao),
            KS_CAMPO(R, IndPagto),
            KS_CAMPO(R, Cancelada),
            KS_CAMPO(R, CodigoTipoDctoSintegra),
            KS_CAMPO(R, OrigemDado),
            KS_CAMPO(R, CodigoUsuario),
            KS_CAMPO(R, DataHoraLctoFis),
            CampoImport("ChaveNFeRef", &R::ChaveNFeRef, "CHAVENFE%REF"),
            KS_CAMPO(R, SiglaEstadoOrigem),
            KS_CAMPO(R, CodigoMunicOrigem)};
}

const TDescricaoImport& TLctoFisEnt::Descricao() const {
    using R = TLctoFisEnt;
    static const TDescricaoImport d = [] {
        TDescricaoImport x{"TLctoFisEnt", "LCTOFIS%", CamposComuns<R>()};
        x.campos.push_back(KS_CAMPO(R, DataEntrada));
        x.campos.push_back(KS_CAMPO(R, ValorFunrural));
        return x;
    }();
    return d;
}

const TDescricaoImport& TLctoFisSai::Descricao() const {
    using R = TLctoFisSai;
    static const TDescricaoImport d = [] {
        TDescricaoImport x{"TLctoFisSai", "LCTOFIS%", CamposComuns<R>()};
        for (auto c : {KS_CAMPO(R, NumeroNFFinal), KS_CAMPO(R, DataPrestacaoServico), KS_CAMPO(R, CodigoReducaoZ),
                       KS_CAMPO(R, CodigoSAT), KS_CAMPO(R, ChaveOrigem), KS_CAMPO(R, Contribuinte),
                       KS_CAMPO(R, SiglaEstadoDestino), KS_CAMPO(R, CodigoMunicDestino)})
            x.campos.push_back(std::move(c));
        for (auto c : {KS_CAMPO(R, MeioPagamento), KS_CAMPO(R, AcrescimoFinanceiro), KS_CAMPO(R, ComplHist)})
            x.campos.push_back(std::move(c));
        return x;
    }();
    return d;
}

const TDescricaoImport& TProduto::Descricao() const {
    using R = TProduto;
    static const TDescricaoImport d{"TProduto",
                                    "PRODUTO",
                                    {KS_CAMPO(R, CodigoEmpresa),
                                     KS_CAMPO(R, CodigoProduto),
                                     KS_CAMPO(R, ReferenProduto),
                                     KS_CAMPO(R, DescrProduto),
                                     KS_CAMPO(R, UnidadeMedida),
                                     KS_CAMPO(R, CodigoNCM),
                                     KS_CAMPO(R, IndicadorTipo),
                                     KS_CAMPO(R, CodBarra),
                                     KS_CAMPO(R, CodigoGrupoProduto),
                                     KS_CAMPO(R, AliqICMS),
                                     KS_CAMPO(R, DataAtualizacao),
                                     KS_CAMPO(R, CodigoUsuario),
                                     KS_CAMPO(R, Dacon),
                                     KS_CAMPO(R, Dnf),
                                     KS_CAMPO(R, CodComb),
                                     KS_CAMPO(R, CodGen),
                                     KS_CAMPO(R, CodigoCEST),
                                     KS_CAMPO(R, CstEntrada),
                                     KS_CAMPO(R, CstSaida),
                                     KS_CAMPO(R, CstCofinsEntrada),
                                     KS_CAMPO(R, CstCofinsSaida),
                                     KS_CAMPO(R, GerarAjusteDebitoLC),
                                     KS_CAMPO(R, TipoCredito),
                                     KS_CAMPO(R, TipoDebito),
                                     KS_CAMPO(R, TipoCreditoCofins),
                                     KS_CAMPO(R, TipoDebitoCofins),
                                     KS_CAMPO(R, CodEnqIPI),
                                     KS_CAMPO(R, CodSeloIPI),
                                     KS_CAMPO(R, ClassEnqIPI)}};
    return d;
}

#undef KS_CAMPO

} // namespace ks
