#pragma once
#include <string>
#include <string_view>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// Rows of the ICMS apuração of a state (SC, RS, MG or RJ) that an import creates, each written as it stands into the
// state's table (TDescricaoImport::inserirLinha); a row of another state raises Exception when described. Owned by
// the list they are in; not thread-safe.

// OUTRAOPERACAOICMS<UF>: one other ICMS operation (an adjustment of the apuração), numbered by SEQ under its
// operation and date.
class TOutraOperacaoICMS : public TRegistroImport {
public:
    explicit TOutraOperacaoICMS(std::string uf = "SC") : Estado(std::move(uf)) {}
    const TDescricaoImport& Descricao() const override;
    std::string Estado;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> CodigoOperacaoFis;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> Seq;
    Nullable<Currency> ValorOutraOperacaoFis;
    std::string ObservOutraOperacaoFis;
    Nullable<int64_t> OrigemDado;
    Nullable<int64_t> CodigoOperacaoFisSped; // MG and RJ only
    std::string NumeroDA;
    std::string NumeroProcesso;
    std::string IndProcesso;
    std::string DescrProcesso;
    std::string TxtCompl;
};

// INFADICAPURACAOICMS<UF>: a document behind an operation, numbered by SEQINFADIC under it.
class TInfAdicApuracaoICMS : public TRegistroImport {
public:
    explicit TInfAdicApuracaoICMS(std::string uf = "SC") : Estado(std::move(uf)) {}
    const TDescricaoImport& Descricao() const override;
    std::string Estado;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> CodigoOperacaoFis;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> Seq;
    Nullable<int64_t> SeqInfAdic;
    Nullable<int64_t> CodigoPessoa;
    std::string CodigoModelo;
    std::string Serie;
    std::string SubSerie;
    Nullable<int64_t> NumeroNF;
    Nullable<TDateTime> DataDocumento;
    Nullable<int64_t> CodigoProduto;
    Nullable<Currency> ValorAjuste;
    std::string ChaveNFe;
};

// The rows of the ST apuração of a state that an import writes as they stand, for a TLinhaImport (TLinhaImport.h):
// "OUTRAOPERACAOSUBTRIBUT" (an adjustment of the ST apuração, E220) and "INFADICAPURACAOICMSST" (a document behind
// it, E240), their columns in table order. Raises Exception for another table.
const TDescricaoImport& DescricaoApuracaoST(std::string_view tabela);

} // namespace ks
