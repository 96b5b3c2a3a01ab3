#pragma once
#include <string>
#include <utility>
#include <vector>

#include "shell/fiscal/TRegistroImport.h"

namespace ks {

// Registers that an import creates besides entries and products: codes and units the company keeps once, a
// product's item kind per establishment and rate per state, the children of an item of the file. Each is written
// only when its key is not in its table yet (TDescricaoImport::inserirSeAusente), so a register named by two
// documents, or by two files, never fails a batch. Owned by the list they are in; not thread-safe.

// PRODUTOTIPOITEM: the item kind of a product in one establishment.
class TProdutoTipoItem : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> IndicadorTipo;
};

// PRODUTOALIQICMS: the ICMS rate of a product in one state.
class TProdutoAliqICMS : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoProduto;
    std::string SiglaEstado;
    Nullable<Currency> AliqICMS;
};

// PROCESREFERENC: a process of the company that documents reference.
class TProcesReferenc : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    std::string NumProcRef;
    Nullable<int64_t> IndProcRef;
};

// UNIDMEDIDANOME: a unit of measure of the company (0190).
class TUnidMedidaNome : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    std::string CodigoUN;
    std::string NomeUN;
};

// SPEDFIS0206: a fuel code (one list for every company).
class TSpedFis0206 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodComb;
    std::string DescrComb;
};

// SPEDFIS0210: a component of a produced item, with its quantity and loss.
class TSpedFis0210 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoEstab;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> CodigoInsumo;
    Nullable<Decimal> Quantidade;
    Nullable<Decimal> Perda;
};

// SPEDFIS0220: a conversion factor of a product to another unit, with its own barcode.
class TSPEDFIS0220 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoProduto;
    std::string CodigoUN;
    Nullable<Decimal> Fator;
    std::string CodigoBarras;
};

// SPEDFIS0221: an atomic item contained in a traded item.
class TSPEDFIS0221 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoProduto;
    Nullable<int64_t> CodigoProdutoAtomico;
    Nullable<Decimal> QtdContida;
};

// SPEDFIS0450: a complementary-information code of the company and its text.
class TSPEDFIS0450 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    Nullable<int64_t> CodigoInfCompl;
    std::string DescrInfCompl;
};

// SPEDFIS0460: an observation code of the company and its text.
class TSPEDFIS0460 : public TRegistroImport {
public:
    const TDescricaoImport& Descricao() const override;
    Nullable<int64_t> CodigoEmpresa;
    std::string CodigoObs;
    std::string DescrObs;
};

// A change to rows a company already has (a product's columns, its item kind or rate, a conversion factor's
// barcode), queued with the objects of a batch so that it is written, or dropped, with them. The table and column
// names must come from the caller's fixed lists (the writer refuses any that is not a plain upper-case identifier);
// every value is bound. Not thread-safe.
class TUpdateProduto : public TRegistroImport {
public:
    TUpdateProduto() = default;
    TUpdateProduto(std::string tabela, std::vector<std::pair<std::string, Variant>> valores,
                   std::vector<std::pair<std::string, Variant>> chave)
        : Tabela(std::move(tabela)), Valores(std::move(valores)), Chave(std::move(chave)) {}
    const TDescricaoImport& Descricao() const override;

    std::string Tabela;
    std::vector<std::pair<std::string, Variant>> Valores; // column = value
    std::vector<std::pair<std::string, Variant>> Chave;   // column = value, all of them must hold
};

} // namespace ks
