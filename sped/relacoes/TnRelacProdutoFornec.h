#pragma once
#include <memory>

#include "sped/relacoes/RelacProdutoFornecIntf.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// The product relation strategies (table RELACPRODUTOFORNEC): the supplier's item code tied to an own product,
// origin and destination CFOP and the two CSTs. Each object is made for one chain of calls and keeps only the
// options copied into it; the connection must outlive it.

// SQL of the stored relations (tnConsultar): relations whose person or product is missing are not listed.
class TnRelacProdutoFornecConsultarManterDados : public IRelacProdutoFornecDAO {
public:
    static std::shared_ptr<IRelacProdutoFornecDAO> New() {
        return std::make_shared<TnRelacProdutoFornecConsultarManterDados>();
    }
    IRelacProdutoFornecDAO& Configurar(const TRelacProdutoFornecConfig& config) override;
    TSQLRelac GetSQL() const override;

private:
    TRelacProdutoFornecConfig FConfig;
};

// SQL of every product paired with every selected person, with the pair's relations when there are any
// (tnConfigurar); no rows when the establishment has no fiscal configuration.
class TnRelacProdutoFornecConfigurarDados : public IRelacProdutoFornecDAO {
public:
    static std::shared_ptr<IRelacProdutoFornecDAO> New() {
        return std::make_shared<TnRelacProdutoFornecConfigurarDados>();
    }
    IRelacProdutoFornecDAO& Configurar(const TRelacProdutoFornecConfig& config) override;
    TSQLRelac GetSQL() const override;

private:
    TRelacProdutoFornecConfig FConfig;
};

// Fills the product grid from the query of the configured load kind, or, with DeveCarregarBanco clear, tidies it
// after a save: rows marked 2 become unchanged and audited, rows marked 3 leave the grid.
class TnRelacProdutoFornecCarregarDados : public ICarregarDados {
public:
    explicit TnRelacProdutoFornecCarregarDados(ks::TnSQLConnection& conn) : conn_(conn) {}
    static std::shared_ptr<ICarregarDados> New(ks::TnSQLConnection& conn) {
        return std::make_shared<TnRelacProdutoFornecCarregarDados>(conn);
    }
    ICarregarDados& Configurar(const TRelacProdutoFornecConfig& config) override;
    ICarregarDados& Carregar(ks::TnClientDataSet& grade) override;

private:
    void CarregarBanco(ks::TnClientDataSet& grade);
    void AtualizarGrade(ks::TnClientDataSet& grade);
    ks::TnSQLConnection& conn_;
    TRelacProdutoFornecConfig FConfig;
};

// Writes the product grid's marked rows, and the product register's reference and NCM of rows whose
// PRODUTOALTERADO is 2, in one transaction.
class TnRelacProdutoFornecAtualizarDados : public IRelacProdutoFornec {
public:
    explicit TnRelacProdutoFornecAtualizarDados(ks::TnSQLConnection& conn) : conn_(conn) {}
    static std::shared_ptr<IRelacProdutoFornec> New(ks::TnSQLConnection& conn) {
        return std::make_shared<TnRelacProdutoFornecAtualizarDados>(conn);
    }
    IRelacProdutoFornec& Configurar(const TRelacProdutoFornecConfig& config) override;
    void Executar(ks::TnClientDataSet& grade) override;

private:
    ks::TnSQLConnection& conn_;
    TRelacProdutoFornecConfig FConfig;
};

class TnRelacProdutoFornecFactory : public IRelacProdutoFornecFactory {
public:
    explicit TnRelacProdutoFornecFactory(ks::TnSQLConnection& conn) : conn_(conn) {}
    static std::shared_ptr<IRelacProdutoFornecFactory> New(ks::TnSQLConnection& conn) {
        return std::make_shared<TnRelacProdutoFornecFactory>(conn);
    }
    std::shared_ptr<ICarregarDados> CarregarDados() override;
    std::shared_ptr<IRelacProdutoFornec> AtualizarDados() override;
    std::shared_ptr<IRelacProdutoFornecDAO> DAO(TTipoCarregamento tipo) override;

private:
    ks::TnSQLConnection& conn_;
};

} // namespace kdox
