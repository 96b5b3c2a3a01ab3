#pragma once
#include <memory>

#include "sped/relacoes/RelacProdutoFornecIntf.h"

namespace ks {
class TnSQLConnection;
}

namespace kdox {

// The service relation strategies of both families: municipal services (table RELACSERVICONATUREZA, keyed by the
// service's ID and list type) and NBS services (table RELACPESSOAPRODSERVICO, keyed by the NBS code). The two
// families differ only in the key of the service, so each class serves both, told apart by `nbs`. Objects are made
// for one chain of calls; the connection must outlive them.

// SQL of the stored relations (tnConsultar); of several municipal service rows with one type and code only the lowest
// ID counts.
class TnRelacServicoFornecConsultarManterDados : public IRelacProdutoFornecDAO {
public:
    explicit TnRelacServicoFornecConsultarManterDados(bool nbs) : nbs_(nbs) {}
    IRelacProdutoFornecDAO& Configurar(const TRelacProdutoFornecConfig& config) override;
    TSQLRelac GetSQL() const override;

private:
    bool nbs_;
    TRelacProdutoFornecConfig FConfig;
};

// SQL of every service paired with every selected person, and with "every person" (a null person), each with its
// relations when there are any (tnConfigurar).
class TnRelacServicoFornecConfigurarDados : public IRelacProdutoFornecDAO {
public:
    explicit TnRelacServicoFornecConfigurarDados(bool nbs) : nbs_(nbs) {}
    IRelacProdutoFornecDAO& Configurar(const TRelacProdutoFornecConfig& config) override;
    TSQLRelac GetSQL() const override;

private:
    bool nbs_;
    TRelacProdutoFornecConfig FConfig;
};

// Fills the service grid from the query of the configured load kind (always from the database).
class TnRelacServicoFornecCarregarDados : public ICarregarDados {
public:
    TnRelacServicoFornecCarregarDados(ks::TnSQLConnection& conn, bool nbs) : conn_(conn), nbs_(nbs) {}
    ICarregarDados& Configurar(const TRelacProdutoFornecConfig& config) override;
    ICarregarDados& Carregar(ks::TnClientDataSet& grade) override;

private:
    ks::TnSQLConnection& conn_;
    bool nbs_;
    TRelacProdutoFornecConfig FConfig;
};

// Marks the rows whose values differ from their stored copies, checks every marked row (first failure raises its
// text, nothing written) and writes them in one transaction; NBS rows with DeveCarregarDadosNBS also write their
// NBS code into the product register.
class TnRelacServicoFornecAtualizarDados : public IRelacProdutoFornec {
public:
    TnRelacServicoFornecAtualizarDados(ks::TnSQLConnection& conn, bool nbs) : conn_(conn), nbs_(nbs) {}
    IRelacProdutoFornec& Configurar(const TRelacProdutoFornecConfig& config) override;
    void Executar(ks::TnClientDataSet& grade) override;

private:
    ks::TnSQLConnection& conn_;
    bool nbs_;
    TRelacProdutoFornecConfig FConfig;
};

class TnRelacServicoFornecFactory : public IRelacProdutoFornecFactory {
public:
    TnRelacServicoFornecFactory(ks::TnSQLConnection& conn, bool nbs) : conn_(conn), nbs_(nbs) {}
    std::shared_ptr<ICarregarDados> CarregarDados() override;
    std::shared_ptr<IRelacProdutoFornec> AtualizarDados() override;
    std::shared_ptr<IRelacProdutoFornecDAO> DAO(TTipoCarregamento tipo) override;

private:
    ks::TnSQLConnection& conn_;
    bool nbs_;
};

} // namespace kdox
