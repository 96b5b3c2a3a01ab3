#pragma once
#include <string>
#include <string_view>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// Rows of the stock inventory and of the production and stock control that an import creates. Each is a plain row
// of its table, written as it stands by the batch writer (TDescricaoImport::inserirLinha), in list order: a child row
// carries its parent's key itself, so it may be written in a later batch than its parent. Owned by the list they are
// in; not thread-safe.

// LCTOINV: one inventoried product of an inventory date and reason, with the totals of its item lines.
class TLCTOINV : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataInvent;
    Nullable<int64_t> MotivoInventario;
    Nullable<int64_t> CodigoProduto;
    Nullable<Decimal> ValorMedioICMS;
    Nullable<Decimal> ValorMedioICMSST;
    Nullable<Decimal> ValorMedioBCICMSST;
    Nullable<Decimal> ValorMedioFCP;
    Nullable<Decimal> QtdeEstoque;
    Nullable<Decimal> PrecoUnit;
    Nullable<Currency> ValorIR;
    Nullable<Currency> ValorICMS;
    Nullable<Currency> ValorPIS;
    Nullable<Currency> ValorCOFINS;
    std::string DescrComplementar;
    Nullable<TDateTime> DataHoraLctoInv;
    Nullable<int64_t> CodigoUsuario;
    Nullable<int64_t> OrigemDado;
};

// LCTOINVPROPRIEDADE: one item line of an inventoried product, numbered by SEQ inside it.
class TLCTOINVPROPRIEDADE : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataInvent;
    Nullable<int64_t> MotivoInventario;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> Seq;
    Nullable<Decimal> Quantidade;
    Nullable<Decimal> PrecoUnit;
    Nullable<Currency> ValorIR;
    Nullable<int64_t> IndicadorPropriedade;
    Nullable<int64_t> CodigoPessoaPart;
    Nullable<int64_t> ContaCtb;
};

// LCTOINVCST: the ICMS situation of one item line (same key and SEQ as its LCTOINVPROPRIEDADE row).
class TLCTOINVCST : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataInvent;
    Nullable<int64_t> MotivoInventario;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> Seq;
    Nullable<int64_t> CST;
    Nullable<Currency> BaseCalculo;
    Nullable<Currency> ValorImposto;
};

// SPEDFISK200: the stock of an item at the end of a period.
class TSpedFisK200 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> IndicadorEstoque;
    Nullable<int64_t> Seq;
    Nullable<Decimal> Quantidade;
    Nullable<int64_t> CodigoPessoa;
};

// SPEDFISK220: a movement between two items.
class TSpedFisK220 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CodigoProdutoOri;
    Nullable<int64_t> CodigoProdutoDest;
    Nullable<Decimal> Quantidade;
    Nullable<Decimal> QuantidadeDest;
};

// SPEDFISK230: an item produced by a production order ("0": no order).
class TSpedFisK230 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CodigoProduto;
    std::string CodigoOrdemProducao;
    Nullable<TDateTime> DataInicioOrdemProducao;
    Nullable<TDateTime> DataFimOrdemProducao;
    Nullable<Decimal> Quantidade;
};

// SPEDFISK235: an input consumed by a production order (CODIGOPRODUTO and CODIGOORDEMPRODUCAO are its order's).
class TSpedFisK235 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CodigoProduto;
    std::string CodigoOrdemProducao;
    Nullable<TDateTime> DataSaida;
    Nullable<int64_t> CodigoInsumo;
    Nullable<Decimal> Quantidade;
    Nullable<int64_t> CodigoInsumoSubstituido;
    // The produced item of the owning order.
    int64_t GetCodigoProduto() const { return CodigoProduto.ValueOr(0); }
};

// SPEDFISK280: a correction of the stock of an earlier date.
class TSpedFisK280 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<TDateTime> DataLctoFis;
    Nullable<int64_t> CodigoProduto;
    Nullable<TDateTime> DataEstoque;
    Nullable<Decimal> QtdCorrecaoPos;
    Nullable<Decimal> QtdCorrecaoNeg;
    Nullable<int64_t> IndicadorEstoque;
    Nullable<int64_t> CodigoPessoa;
};

// The rows of the production and movement registers of block K that no query of the import names column by column
// (SPEDFISK210, SPEDFISK215, SPEDFISK250, SPEDFISK255, SPEDFISK260, SPEDFISK265, SPEDFISK270, SPEDFISK275,
// SPEDFISK290, SPEDFISK291, SPEDFISK292, SPEDFISK300, SPEDFISK301, SPEDFISK302): the description of table `tabela`
// for a TLinhaImport (TLinhaImport.h), its columns in table order. Raises Exception for another table.
const TDescricaoImport& DescricaoSpedFisK(std::string_view tabela);

} // namespace ks
