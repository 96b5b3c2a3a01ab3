#pragma once
#include <string>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// Detail rows of the transport and communication documents of block D (CT, CT-e, RMD, passenger tickets, NFSC,
// NFCom) that an import hangs on an entry (its LctoFisDetalhes, or an item's Detalhes): the writer gives them the
// entry's company, establishment, key and date (and the item's SEQ). Owned by their entry or item; not thread-safe.

// LCTOFISSAISPEDD130: the complement of an outgoing transport document (municipalities, vehicle, consignee,
// redispatcher and freight values). The table keeps one per document.
class TLctoFisSaiSPEDD130 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CdPartConsg;
    Nullable<int64_t> CdPartRed;
    std::string IndTpFrete;
    Nullable<int64_t> CdRaisOrig;
    Nullable<int64_t> CdRaisDest;
    std::string VeicId;
    std::string UFId;
    Nullable<Currency> VlrLiqFrete, VlrSecCat, VlrDesp, VlrPedg, VlrOut, VlrFrete;
    Nullable<int64_t> TipoTransporte;
};

// LCTOFISSAICONFRETE: a document carried by an outgoing transport document (cargo consignment of D160/D162, or a
// ticket summarised by an RMD), with its sender, recipient, collection and delivery parties.
class TLctoFisSaiConFrete : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    std::string Despacho;
    std::string InscrFederal, InscrEstad;
    Nullable<int64_t> TipoInscr;
    std::string SiglaEstado;
    std::string InscrFederalDest, InscrEstadDest;
    Nullable<int64_t> TipoInscrDest;
    std::string SiglaEstadoDest;
    Nullable<int64_t> CodigoMunicipioDest;
    Nullable<int64_t> TipoInscrCol;
    std::string InscrFederalCol, IECol, SiglaEstCol;
    Nullable<int64_t> CodMuniCol;
    Nullable<int64_t> TipoInscrEntg;
    std::string InscrFederalEntg, IEEntg, SiglaEstEnt;
    Nullable<int64_t> CodMuniEnt;
    std::string CdModelo;
    std::string CodigoTipoDctoSintegra;
    std::string EspecieNF;
    std::string SerieNF, SubSerieNF;
    Nullable<int64_t> NumeroNF, NumeroNFFinal;
    Nullable<TDateTime> DataEmissaoNF;
    Nullable<Currency> ValorTotalNF, VlrMerc;
    Nullable<Decimal> QtdVolume, PesoBrt, PesoLiq;
};

// LCTOFISSAIDETMUNICIPIOORIGEM: the amounts of a summary by municipality of origin (D310, D420).
class TLctoFisSaiDetMunicipioOrigem : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    std::string SiglaEstado;
    Nullable<int64_t> CodigoMunic;
    Nullable<Currency> ValorTotal, BaseCalculoICMS, ValorICMS;
};

// LCTOFISENTSPEDD500 / LCTOFISSAISPEDD500: what a communication document (D500, D700) adds to its entry.
class TLctoFisSPEDD500 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<Currency> ValorTerceiro;
    std::string TipoAssinante;
    Nullable<int64_t> FinalidadeEmissao;
    Nullable<int64_t> TipoFaturamento;
    Nullable<Currency> Deducoes;
};

// LCTOFISSAIPRODUTOSPEDD510: what a communication document's item adds to its item (D510).
class TLctoFisSaiProdutoSPEDD510 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    std::string CodigoClass;
    std::string IndReceita;
    Nullable<int64_t> CodigoPessoa;
};

// LCTOFISSAISPEDD530: the terminal of a communication service (D530).
class TLctoFisSaiSPEDD530 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    std::string IndServ;
    Nullable<TDateTime> DataIniServ, DataFimServ, PerFiscal;
    std::string CodigoArea;
    std::string Terminal;
};

} // namespace ks
