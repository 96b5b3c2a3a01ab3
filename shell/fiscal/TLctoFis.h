#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// A CFOP row of an entry (LCTOFISENTCFOP / LCTOFISSAICFOP): the book's summary per CFOP, tax kind and rate. Owned
// by its entry.
class TLctofisCFOP : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoCFOP;
    Nullable<int64_t> TipoImposto; // 1 ICMS, 2 ISS, 3 both
    Nullable<Currency> AliqImposto;
    Nullable<Currency> ValorContabilImposto;
    Nullable<Currency> BaseCalculoImposto;
    Nullable<Currency> ValorImposto;
    Nullable<Currency> IsentasImposto;
    Nullable<Currency> OutrasImposto;
    Nullable<Currency> ValorExValorAdicional;
    Nullable<int64_t> CodigoTabCtbFis;
};

// An item of an entry (LCTOFISENTPRODUTO / LCTOFISSAIPRODUTO). `Seq` numbers it inside the entry; the writer gives
// the next free number when it is null or repeats one already used. Owned by its entry.
class TLctoFisProduto : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> CodigoProduto;
    Nullable<Decimal> Quantidade;
    std::string UnidadeMedida;
    Nullable<Decimal> ValorUnitario;
    Nullable<Currency> ValorDesconto;
    Nullable<Currency> ValorTotal;
    Nullable<int64_t> CodigoSituacaoTribut;
    Nullable<int64_t> CodigoCFOP;
    Nullable<Currency> BaseCalculoICMS;
    Nullable<Currency> AliqICMS;
    Nullable<Currency> ValorICMS;
    Nullable<Currency> BaseCalculoSubTribut;
    Nullable<Currency> AliqSubTribut;
    Nullable<Currency> ValorSubTribut;
    Nullable<int64_t> CSTIPI;
    Nullable<Currency> BaseCalculoIPI;
    Nullable<Currency> AliqIPI;
    Nullable<Currency> ValorIPI;
    Nullable<Currency> IsentasIPI;
    Nullable<Currency> OutrasIPI;
    Nullable<Currency> IsentasICMS;
    Nullable<Currency> OutrasICMS;
    std::string IndMov;
    Nullable<Currency> VlrFrete;
    Nullable<Currency> VlrSeguro;
    Nullable<Currency> AbatNaoTrib;
    Nullable<Currency> ValorDespesa;
    Nullable<Currency> BaseCalculoISS;
    Nullable<Currency> AliqISS;
    Nullable<Currency> ValorISS;
    Nullable<Currency> IsentasISS;
    Nullable<Currency> OutrasISS;
    Nullable<int64_t> CodigoOrigemProduto; // the origin digit of the ICMS CST, for Simples Nacional companies
    std::string DescricaoComplRegC170;     // incoming side only
    Nullable<int64_t> QtdeSeloIPI;     // outgoing side only
    // The item's complement rows (fuel tanks, medicines, weapons, vehicles...), each of a table of the entry's side,
    // written after the item under its final Seq.
    TListaImport Detalhes;
};

// The PIS/COFINS row of an item (LCTOFISENTPISCOFINS / LCTOFISSAIPISCOFINS), tied to the item by `Seq`. The tax
// situations are the books' two-digit texts ("01", "50"). Owned by its entry.
class TLctoFisPISCOFINS : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> CodigoCFOP;
    std::string CdSituaTributPis;
    std::string CdSituaTributCofins;
    Nullable<Currency> BaseCalculoPisCofins;
    Nullable<Currency> ReceitaPisCofins;
    Nullable<Currency> AliqPis;
    Nullable<Currency> ValorPis;
    Nullable<Currency> AliqCofins;
    Nullable<Currency> ValorCofins;
    Nullable<Decimal> Quantidade;
    std::string ContaCtbEFD; // CONTACTBEFD: the account the EFD Contribuições reports
    // The credit (incoming) or debit (outgoing) type of the PIS and of the COFINS.
    std::string TipoCreditoPis, TipoCredito; // incoming side only
    std::string TipoDebitoPis, TipoDebito;   // outgoing side only
};

// A complement row of an entry (LCTOFISENTCOMPL / LCTOFISSAICOMPL): an observation of the document, or an ICMS
// adjustment booked under a fiscal operation with its base, rate and value. Owned by its entry.
class TLctoFisComplementar : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> CodigoOperacaoFis;
    Nullable<Currency> BaseCalculoCompl;
    Nullable<Currency> AliqCompl;
    Nullable<Currency> ValorCompl;
    std::string CodigoObs;
    std::string ComplObs;
    std::string CodObs0450;
    std::string ComplObs0450;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> CodigoCFOP;
    Nullable<Currency> AliqImposto;
    Nullable<Currency> ValorOutros;
    std::string CodigoAjuste;
};

// A tax-substitution row of an entry (LCTOFISENTSUBTRIBUT / LCTOFISSAISUBTRIBUT). Owned by its entry.
class TLctoFisSubTribut : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> CodigoCFOP;
    Nullable<Currency> AliqImpostoCFOP;
    Nullable<int64_t> CodigoOperacaoFis;
    Nullable<Currency> BaseCalculoSubTribut;
    Nullable<Currency> ValorSubTribut;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> CodigoAntecipacao;
    Nullable<Currency> ValorDespesa;
    std::string CodigoObs;
    std::string ComplObs;
    std::string SiglaEstado;
};

// The poverty-fund amounts of one analytic line of a document (LCTOFISENTSPEDC191 / LCTOFISSAISPEDC191). Owned by
// its entry.
class TLctoFisSPEDC191 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> CST;
    Nullable<int64_t> CodigoCFOP;
    Nullable<Currency> AliqImposto;
    Nullable<Currency> ValorFCPICMS;
    Nullable<Currency> ValorFCPST;
    Nullable<Currency> ValorFCPSTRetido;
};

// The interstate DIFAL and FCP totals of a document (LCTOFISENTDIFAL / LCTOFISSAIDIFAL). Owned by its entry.
class TLctoFisDIFAL : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    std::string SiglaEstadoDest;
    Nullable<Currency> VlrICMSFCPUFDest;
    Nullable<Currency> VlrICMSIntUFDest;
    Nullable<Currency> VlrICMSIntUFRem;
};

// The state of an operation with ICMS-ST collected (LCTOFISENTSPEDC105 / LCTOFISSAISPEDC105). Owned by its entry.
class TLctoFisSPEDC105 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> Operacao;
    std::string SiglaEstado;
};

// An import document of an incoming entry (LCTOFISENTSPEDC120). Owned by its entry.
class TLctoFisEntSPEDC120 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    std::string CdDocImp;
    std::string NumDocImp;
    Nullable<Currency> VlrPisImp;
    Nullable<Currency> VlrCofinsImp;
    std::string NumAcDraw;
};

// The vehicle of an outgoing document's transport (LCTOFISSAISPEDC160). Owned by its entry.
class TLctoFisSaiSpedC160 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> CodigoPessoa;
    std::string VeiculoIdent;
    Nullable<Decimal> QtdeVolume;
    Nullable<Currency> PesoBruto;
    Nullable<Currency> PesoLiquido;
    std::string UFPlaca;
};

// The fuel transport of an outgoing document (LCTOFISSAISPEDC165). Owned by its entry.
class TLctoFisSaiSpedC165 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> CodigoPessoa;
    std::string VeiculoIdent;
    std::string CodigoAutori;
    std::string NumPasse;
    Nullable<TDateTime> Hora;
    std::string Temperatura;
    Nullable<Decimal> QtdeVolume;
    Nullable<Currency> PesoBruto;
    Nullable<Currency> PesoLiquido;
    std::string NomMotorista;
    std::string CPFMotorista;
    std::string UFPlaca;
};

// A referenced process of a document's complementary information (LCTOFISENTSPEDC111 / LCTOFISSAISPEDC111). Owned
// by its entry.
class TLctoFisSPEDC111 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    std::string NumProc;
    Nullable<int64_t> CodigoInfCompl;
    std::string ComplInfCompl;
};

// A collection document of a document's complementary information (LCTOFISENTSPEDC112 / LCTOFISSAISPEDC112).
// Owned by its entry.
class TLctoFisSPEDC112 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    std::string CodDA;
    std::string SiglaEstado;
    std::string NumDA;
    std::string CodAud;
    Nullable<Currency> VlDA;
    Nullable<TDateTime> DtVcto;
    Nullable<TDateTime> DtPgto;
    Nullable<int64_t> CodigoInfCompl;
    std::string ComplInfCompl;
};

// A fiscal-printer coupon referred to by a document's complementary information (LCTOFISENTSPEDC114 /
// LCTOFISSAISPEDC114). Owned by its entry.
class TLctoFisSPEDC114 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> NumeroNF;
    Nullable<TDateTime> DataDocRef;
    std::string CdModelo;
    Nullable<int64_t> CodigoImpressoraFiscal;
    Nullable<int64_t> CodigoInfCompl;
    std::string ComplInfCompl;
};

// A CF-e SAT coupon referred to by a document's complementary information (LCTOFISENTSPEDC116 /
// LCTOFISSAISPEDC116); NumeroSerieSAT holds the equipment's code. Owned by its entry.
class TLctoFisSPEDC116 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> NumeroCupom;
    Nullable<TDateTime> DataEmissao;
    std::string CdModelo;
    Nullable<int64_t> NumeroSerieSAT;
    std::string ChaveAcessoCupom;
    Nullable<int64_t> CodigoInfCompl;
    std::string Complemento;
};

// The places of collection and delivery of an outgoing document (LCTOFISSAISPEDC115). Owned by its entry.
class TLctoFisSaiSPEDC115 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> SeqSai;
    Nullable<int64_t> IndCarga;
    Nullable<int64_t> TipoInscrCol;
    std::string InscrFederalCol;
    std::string IECol;
    std::string SiglaEstado;
    Nullable<int64_t> CodigoMuniCol;
    Nullable<int64_t> TipoInscrEntg;
    std::string InscrFederalEntg;
    std::string IEEntg;
    std::string SiglaEstadoEntg;
    Nullable<int64_t> CodigoMunicEntg;
    Nullable<int64_t> CodigoInfCompl;
    std::string ComplInfCompl;
};

// The fuel tank of an incoming item (LCTOFISENTPRODUTOSPEDC171). Owned by its item.
class TLctoFisEntProdutoSPEDC171 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    std::string NumTanque;
    Nullable<Decimal> QtdVolume;
};

// A medicine of an item (LCTOFISENTPRODUTOSPEDC173 / LCTOFISSAIPRODUTOSPEDC173). Owned by its item.
class TLctoFisProdutoSPEDC173 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Item;
    std::string LoteMedic;
    Nullable<Decimal> QtdItem;
    Nullable<TDateTime> DataFab;
    Nullable<TDateTime> DataVal;
    std::string IndicMedic;
    Nullable<Currency> VlrTabMax;
};

// A weapon of an outgoing item (LCTOFISSAIPRODUTOSPEDC174). Owned by its item.
class TLctoFisSaiProdutoSPEDC174 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    std::string NumArm;
    std::string IndArm;
    std::string DescrCompl;
};

// A new vehicle of an item (LCTOFISENTPRODUTOSPEDC175 / LCTOFISSAIPRODUTOSPEDC175). Owned by its item.
class TLctoFisProdutoSPEDC175 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    std::string Chassi;
    std::string IndicTipoOper;
    std::string CNPJ;
    std::string SiglaEstado;
};

// The interstate ST amounts of an outgoing item (LCTOFISSAIPRODUTOSPEDC179). Owned by its item.
class TLctoFisSaiProdutoSPEDC179 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<Currency> BaseCalcSubTribOrigDest;
    Nullable<Currency> ValorICMSSubTribRep;
    Nullable<Currency> ValorICMSSubTribCompl;
    Nullable<Currency> BaseCalcRet;
    Nullable<Currency> ValorICMSRet;
};

// The ST restitution and complement rows of an item (C180 and C181 of an incoming item, C185 and C186 of an outgoing
// one), written under the item's Seq; `Item` numbers the rows of one kind inside the item. Unit values keep six
// places. Owned by their item.
class TLctoFisEntProdutoSPEDC180 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Item;
    Nullable<int64_t> CodRespRet;
    Nullable<Decimal> QuantConv;
    std::string Unid;
    Nullable<Decimal> VlUnitConv;
    Nullable<Decimal> VlUnitICMSOpConv;
    Nullable<Decimal> VlUnitBCICMSSTConv;
    Nullable<Decimal> VlUnitICMSSTConv;
    Nullable<Decimal> VlUnitFCPSTConv;
};

class TLctoFisEntProdutoSPEDC181 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Item;
    Nullable<Decimal> QuantConv;
    std::string Unid;
    std::string CodModSaida;
    std::string SerieSaida;
    std::string EcfFabSaida;
    Nullable<int64_t> NumDocSaida;
    std::string ChvDfeSaida;
    Nullable<TDateTime> DtDocSaida;
    Nullable<int64_t> SeqSaida;
    Nullable<Decimal> VlUnConvSaida;
    Nullable<Decimal> VlUnICMSOpEstConvSaida;
    Nullable<Decimal> VlUnICMSSTEstConvSaida;
    Nullable<Decimal> VlUnFCPICMSSTEstConvSaida;
    Nullable<Decimal> VlUnICMSNaOperacaoConvSaida;
    Nullable<Decimal> VlUnICMSOpConvSaida;
    Nullable<Decimal> VlUnICMSSTConvRest;
    Nullable<Decimal> VlUnFCPSTConvRest;
    Nullable<Decimal> VlUnICMSSTConvCompl;
    Nullable<Decimal> VlUnFCPSTConvCompl;
    std::string CodMotivoRestComplSped;
    Nullable<int64_t> OrigemDado;
};

// C185 and C186 keep the file's NUM_ITEM in NumItem beside the item's own Seq.
class TLctoFisSaiProdutoSPEDC185 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Item;
    Nullable<int64_t> CodigoProdutoC185;
    Nullable<int64_t> NumItem;
    Nullable<int64_t> CSTICMS;
    Nullable<int64_t> CFOP;
    Nullable<Decimal> QuantConv;
    std::string Unid;
    Nullable<Decimal> VlUnConv;
    Nullable<Decimal> VlUnICMSNaOperacaoConv;
    Nullable<Decimal> VlUnICMSOpConv;
    Nullable<Decimal> VlUnICMSOpEstConv;
    Nullable<Decimal> VlUnICMSSTEstConv;
    Nullable<Decimal> VlUnFCPICMSSTEstConv;
    Nullable<Decimal> VlUnICMSSTConvRest;
    Nullable<Decimal> VlUnFCPSTConvRest;
    Nullable<Decimal> VlUnICMSSTConvCompl;
    Nullable<Decimal> VlUnFCPSTConvCompl;
    std::string CodMotivoRestComplSped;
    Nullable<int64_t> OrigemDado;
};

class TLctoFisSaiProdutoSPEDC186 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Item;
    Nullable<int64_t> CodigoProdutoC186;
    Nullable<int64_t> NumItem;
    Nullable<int64_t> CSTICMS;
    Nullable<int64_t> CFOP;
    Nullable<Decimal> QuantConv;
    std::string Unid;
    std::string CodModEntrada;
    std::string SerieEntrada;
    Nullable<int64_t> NumDocEntrada;
    std::string ChvDfeEntrada;
    Nullable<TDateTime> DtDocEntrada;
    Nullable<int64_t> SeqEntrada;
    Nullable<Decimal> VlUnConvEntrada;
    Nullable<Decimal> VlUnICMSOpConvEntrada;
    Nullable<Decimal> VlUnBCICMSSTConvEntrada;
    Nullable<Decimal> VlUnICMSSTConvEntrada;
    Nullable<Decimal> VlUntFCPSTConvEntrada;
    std::string CodMotivoRestComplSped;
    Nullable<int64_t> OrigemDado;
};

// The collection document (GNRE) of an incoming item's ST (LCTOFISENTPRODUTOGNRE). Owned by its item.
class TLctoFisEntGnre : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Item;
    std::string COD_DA;
    std::string NUM_DA;
};

// An instalment of a bill (DUPLICATAENTPARCELA / DUPLICATASAIPARCELA), written under its bill's key. Owned by its
// bill.
class TDuplicataParcela : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> NumeroParcela;
    Nullable<Currency> ValorParcela;
    Nullable<TDateTime> DataVencimento;
    Nullable<int64_t> Situacao;
    Nullable<Currency> ValorParcelaSai; // outgoing side only
};

// The bill of a document bought or sold on credit (DUPLICATAENT / DUPLICATASAI), a detail row of its entry. The
// writer gives it the next ChaveDuplicata of the company when it has none and writes its instalments after it.
// NumeroDuplicata is the number as the book keeps it (padded); NumeroTitulo the same number trimmed, as the EFD
// generation reads it. Owned by its entry.
class TDuplicata : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoPessoa;
    Nullable<int64_t> ChaveDuplicata;
    std::string NumeroDuplicata;
    std::string NumeroTitulo;
    std::string SerieDuplicata;
    Nullable<int64_t> IndTitulo;
    std::string ObservDuplicata;
    Nullable<int64_t> CodigoUsuario;
    Nullable<TDateTime> DataHoraLctoFis;
    Nullable<int64_t> OrigemDado;
    std::vector<std::unique_ptr<TDuplicataParcela>> Parcelas;
};

// The taxes withheld on an outgoing document (LCTOFISSAIRETIDO), one per entry; the rates are in percent. Owned by
// its entry.
class TLctoFisSaiRetido : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<Currency> BaseCalculoINSS, ValorINSS, AliqINSS;
    Nullable<Currency> BaseCalculoISSQN, ValorISSQN, AliqISSQN;
    Nullable<Currency> BaseCalculoIRRF, ValorIRRF, AliqIRRF;
    Nullable<Currency> BaseCalculoPis, ValorPis, BaseCalculoCofins, ValorCofins, BaseCalculoCSLL, ValorCSLL;
    Nullable<Currency> BaseCalculoIRPJ, ValorIRPJ;
    Nullable<int64_t> CodigoImpostoIRRF, VariacaoImpostoIRRF;
    Nullable<int64_t> SituacaoPis, SituacaoCofins, SituacaoCSLL, SituacaoIRPJ, SituacaoIRRF, SituacaoISSQN;
    Nullable<int64_t> TipoRetencao;
    Nullable<int64_t> CodigoUsuario;
    Nullable<TDateTime> DataHoraLctoFis;
};

// A payment of a tax withheld on an outgoing document (LCTOFISSAIRETIDOPAGAMENTO), by tax code. Owned by its entry.
class TLctoFisSaiRetidoPagamento : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<int64_t> TipoImposto;
    Nullable<TDateTime> DataPagamento;
    Nullable<Currency> BaseCalculo;
    Nullable<Currency> Valor;
};

// A good of the fixed assets (LCTOBEM) bought by an incoming document, a detail row of its entry: the CIAP
// appropriates its ICMS credit. Its key is reserved by the importer. Owned by its entry.
class TLctoBem : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> ChaveLctoBem;
    std::string DescrBem;
    std::string DescrisaoFuncaoBem;
    Nullable<int64_t> TipoBem;
    Nullable<int64_t> IdentificacaoMercadoria;
    Nullable<int64_t> UtilizacaoBem;
    Nullable<int64_t> RegraCalculo;
    Nullable<int64_t> VidaUtil;
    Nullable<Currency> ValorContabil;
    Nullable<Currency> ValorCreditoICMS;
    Nullable<TDateTime> DataLimiteCalculo;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> SeqProduto;
    Nullable<Currency> ValorICMSProprio;
    Nullable<Currency> ValorICMSST;
    Nullable<Currency> ValorICMSFrete;
    Nullable<Currency> ValorICMSDifAliquota;
    std::string EmitenteNF;
    Nullable<int64_t> CodigoPessoa;
    std::string CdModelo;
    std::string SerieNF;
    Nullable<int64_t> NumeroNF;
    std::string ChaveNFeEnt;
};

// A register of the file that refers to the entry holding it and is resolved after the file is written (a utility
// document's replaced bill...): the writer fills the holding entry's key and date when it writes that entry; both
// stay null when the entry is dropped or fails. Shared by the entry and the resolver that queued it.
struct TRegistroReferenciado {
    virtual ~TRegistroReferenciado() = default;
    Nullable<int64_t> ChaveLctoFis;
    Nullable<TDateTime> DataLctoFis;
};

// A fiscal entry (LCTOFISENT / LCTOFISSAI) with its rows. The writer sets `ChaveLctoFis` when it stores the entry.
// Owns its rows. Not thread-safe.
class TLctoFis : public TRegistroImport {
public:
    virtual TLado Lado() const = 0;

    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> ChaveLctoFis;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CodigoPessoa;
    std::string CdModelo;
    std::string EspecieNF;
    std::string SerieNF;
    std::string SubSerieNF;
    Nullable<int64_t> NumeroNF;
    std::string ChaveNFe; // CHAVENFEENT / CHAVENFESAI
    Nullable<TDateTime> DataEmissao;
    std::string ModalidadeFrete;
    Nullable<Currency> ValorContabil;
    Nullable<Currency> VlrDesc;
    Nullable<Currency> VlrAbatNTrib;
    Nullable<Currency> VlrFrete;
    Nullable<Currency> VlrSeguro;
    Nullable<Currency> VlrOutrDesp;
    Nullable<Currency> BaseCalculoIPI;
    Nullable<Currency> ValorIPI;
    Nullable<Currency> IsentasIPI;
    Nullable<Currency> OutrasIPI;
    std::string EmitenteNF;
    Nullable<int64_t> CdSituacao;
    std::string IndPagto;
    std::string Cancelada;
    Nullable<int64_t> CodigoTipoDctoSintegra;
    Nullable<int64_t> OrigemDado;
    Nullable<int64_t> CodigoUsuario;
    Nullable<TDateTime> DataHoraLctoFis;
    std::string ChaveNFeRef; // CHAVENFEENTREF / CHAVENFESAIREF
    std::string SiglaEstadoOrigem;
    Nullable<int64_t> CodigoMunicOrigem;

    std::vector<std::unique_ptr<TLctofisCFOP>> LctoFisCFOPList;
    std::vector<std::unique_ptr<TLctoFisProduto>> LctoFisProdutoList;
    std::vector<std::unique_ptr<TLctoFisPISCOFINS>> LctoFisPISCOFINS;
    std::vector<std::unique_ptr<TLctoFisComplementar>> LctoFisComplementarList;
    std::vector<std::unique_ptr<TLctoFisSubTribut>> LctoFisSubTributList;
    std::vector<std::unique_ptr<TLctoFisSPEDC191>> LctoFisSPEDC191List;
    // The document's detail rows of other kinds (DIFAL totals, transport, import documents...), each of a table of
    // the entry's side, numbered by their importer.
    TListaImport LctoFisDetalhes;
    // The registers that refer to this entry, resolved after the file (see TRegistroReferenciado).
    std::vector<std::shared_ptr<TRegistroReferenciado>> Referencias;

    // Replace the earlier imports of this document when it is written (set by the factory from its flag, or by an
    // importer for one entry).
    bool DeletarAnterior = false;
    // The attributes (property names) that find an earlier import of this document in place of the default match
    // (company, establishment, person on the incoming side, kind, series, sub-series, number and the month of
    // DataLctoFis); the company and establishment are always part of it. Empty: the default.
    void DefinirWhereAlternativo(std::vector<std::string> campos) { whereAlternativo_ = std::move(campos); }
    const std::vector<std::string>& WhereAlternativo() const { return whereAlternativo_; }

protected:
    // The attributes both sides share, for the sides' descriptions.
    template <class R> static std::vector<TCampoImport> CamposComuns();

private:
    std::vector<std::string> whereAlternativo_;
};

class TLctoFisEnt : public TLctoFis {
public:
    TLado Lado() const override { return TLado::Ent; }
    const TDescricaoImport& Descricao() const override;
    Nullable<TDateTime> DataEntrada;
    Nullable<Currency> ValorFunrural;
};

class TLctoFisSai : public TLctoFis {
public:
    TLado Lado() const override { return TLado::Sai; }
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> NumeroNFFinal;
    Nullable<TDateTime> DataPrestacaoServico;
    Nullable<int64_t> CodigoReducaoZ;
    Nullable<int64_t> CodigoSAT;
    Nullable<int64_t> Contribuinte;
    std::string SiglaEstadoDestino;
    Nullable<int64_t> CodigoMunicDestino;
    // The kind and a CRC of the document's identity, by which a later import knows a coupon it wrote.
    std::string ChaveOrigem;
    // A coupon's means of payment (1-5, 10-13, 15-19, 99 other), financial surcharge and observations.
    Nullable<int64_t> MeioPagamento;
    Nullable<Currency> AcrescimoFinanceiro;
    std::string ComplHist;
};

// A product of the company (PRODUTO), created when a document names one the database lacks. The writer gives it
// the next CodigoProduto when it has none. Owned by the list it is in.
class TProduto : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoProduto;
    std::string ReferenProduto;
    std::string DescrProduto;
    std::string UnidadeMedida;
    std::string CodigoNCM;
    Nullable<int64_t> IndicadorTipo;
    std::string CodBarra;
    Nullable<int64_t> CodigoGrupoProduto;
    Nullable<Currency> AliqICMS;
    Nullable<TDateTime> DataAtualizacao;
    Nullable<int64_t> CodigoUsuario;
    std::string Dacon;
    std::string Dnf;
    std::string CodComb;
    std::string CodGen;
    Nullable<int64_t> CodigoCEST;
    Nullable<int64_t> CstEntrada;
    Nullable<int64_t> CstSaida;
    Nullable<int64_t> CstCofinsEntrada;
    Nullable<int64_t> CstCofinsSaida;
    std::string GerarAjusteDebitoLC;
    std::string TipoCredito;
    std::string TipoDebito;
    std::string TipoCreditoCofins;
    std::string TipoDebitoCofins;
    std::string CodEnqIPI;
    std::string CodSeloIPI;
    std::string ClassEnqIPI;
};

} // namespace ks
