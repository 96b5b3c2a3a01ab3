#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// What an import of fiscal-printer (ECF) registers writes besides the coupons' entries: the printers, the daily
// reduction Z of each printer with its ISSQN rows, the reduction's ICMS per rate, and the buyer named on a coupon.
// Owned by the list they are in (the buyer by its entry); not thread-safe.

// EQUIPAMENTOSAT: a SAT equipment of an establishment (its CF-e issuer), inserted as it stands.
class TEquipamentoSAT : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> CodigoSAT;
    std::string NumeroSerieSAT;
};

// IMPRESSORAFISCAL: a fiscal printer of an establishment, inserted as it stands.
class TImpressoraFiscal : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> CodigoImpressoraFiscal;
    std::string DescrImpressoraFiscal;
    std::string NumeroSerie;
    std::string TipoImpressoraFiscal;
    Nullable<int64_t> IncrementoReducaoZ;
    std::string DetalhaFormaPgto;
    Nullable<int64_t> NrCaixa;
    std::string CdModelo;
};

// LCTOFISSAIREDUCAOZISSQN: the ISSQN of one ISSQN rate totalizer of a reduction. Owned by its reduction.
class TLctoFisSaiReducaoZISSQN : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<Currency> AliqISSQN;
    Nullable<Currency> BaseCalculoISSQN;
    Nullable<Currency> ValorISSQN;
};

// LCTOFISSAIREDUCAOZ: the reduction Z of one printer and day, with its ISSQN rows. The writer inserts it with its
// rows; with DeletarAnterior, the earlier reductions whose columns of CamposSubstituicao (property names) equal this
// one's are deleted first with their ICMS and ISSQN rows.
class TLctoFisSaiReducaoZ : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoReducaoZ;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> CodigoImpressoraFiscal;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CupomInicial;
    Nullable<int64_t> CupomFinal;
    Nullable<int64_t> ContadorReducaoZ;
    Nullable<int64_t> NroMapaResumo;
    Nullable<int64_t> ContadorReinicioOperacao;
    Nullable<Currency> TotalBruto;
    Nullable<Currency> TotalGeral;
    Nullable<Currency> VendaLiquida;
    Nullable<Currency> ValorSubTributICMS;
    Nullable<Currency> ValorIsentoICMS;
    Nullable<Currency> ValorNaoIncidenciaICMS;
    Nullable<Currency> ValorCanceladoICMS;
    Nullable<Currency> ValorDescontoICMS;
    Nullable<Currency> ValorAcrescimoICMS;
    Nullable<Currency> ValorSubTributISSQN;
    Nullable<Currency> ValorIsentoISSQN;
    Nullable<Currency> ValorNaoIncidenciaISSQN;
    Nullable<Currency> ValorCanceladoISSQN;
    Nullable<Currency> ValorDescontoISSQN;
    Nullable<Currency> ValorAcrescimoISSQN;
    Nullable<Currency> OpNaoFis;
    Nullable<Currency> OpNaoFisCanc;
    Nullable<Currency> OpNaoFisDesc;
    Nullable<Currency> OpNaoFisAcres;
    Nullable<Currency> TotalIOF;
    std::string ObservReducaoZ;
    Nullable<int64_t> CodigoUsuario;
    Nullable<TDateTime> DataHoraLctoRedZ;
    std::string ChaveOrigem;
    Nullable<int64_t> OrigemDado;

    std::vector<std::unique_ptr<TLctoFisSaiReducaoZISSQN>> ISSQNList;
    bool DeletarAnterior = false;
    std::vector<std::string> CamposSubstituicao;
};

// LCTOFISSAIREDUCAOZICMS: the base and ICMS of one rate of a reduction, inserted as it stands.
class TLctoFisSaiReducaoZICMS : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoReducaoZ;
    Nullable<Currency> AliqICMS;
    Nullable<Currency> BaseCalculoICMS;
    Nullable<Currency> ValorICMS;
};

// LCTOFISSAIDETPESSOACUPOM: the buyer named on a coupon (a detail row of its exit entry).
class TLctoFisSaiDetPessoaCupom : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    std::string NomePessoa;
    Nullable<int64_t> TipoInscr; // 1 CPF, 2 CNPJ
    std::string InscrFederal;
};

// LCTOFISSAIECF: the ECF record of a printer day kept as an exit entry (a detail row of its entry).
class TLctoFisSaiECF : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoImpressoraFiscal;
    Nullable<int64_t> DctoInicial;
    Nullable<int64_t> DctoFinal;
    Nullable<int64_t> ContadorReducaoZ;
    Nullable<int64_t> ContadorReinicioOperacao;
    Nullable<Currency> TotalBruto;
    Nullable<Currency> TotalGeral;
    Nullable<Currency> ValorSubTribut;
    Nullable<Currency> ValorIsento;
    Nullable<Currency> ValorNaoIncidencia;
    Nullable<Currency> ValorCancelado;
    Nullable<Currency> ValorDesconto;
};

// LCTOFISSAIECFICMS / LCTOFISSAIECFISSQN: one taxed ICMS or ISSQN totalizer of that day (detail rows of its entry,
// numbered by Seq).
class TLctoFisSaiEcfICMS : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<Currency> BaseCalculoICMS;
    Nullable<Currency> AliqICMS;
    Nullable<Currency> ValorICMS;
};

class TLctoFisSaiEcfISSQN : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> Seq;
    Nullable<Currency> BaseCalculoISSQN;
    Nullable<Currency> AliqISSQN;
    Nullable<Currency> ValorISSQN;
};

} // namespace ks
