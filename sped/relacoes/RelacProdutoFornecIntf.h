#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/Variant.h"

namespace ks {
class TnClientDataSet;
class TnSQLConnection;
} // namespace ks

namespace kdox {

// Which query a relation loader asks for: the stored relations (consult and maintain them) or every candidate pair
// joined with the stored relations (configure new ones).
enum class TTipoCarregamento { tnConsultar = 0, tnConfigurar = 1 };

// The options every relation strategy works from: a plain value, copied into each strategy by Configurar, so a later
// change of the caller's copy changes nothing already configured.
struct TRelacProdutoFornecConfig {
    int32_t CodigoEmpresa = 0;
    int32_t CodigoEstab = 0;
    std::string Pessoa{};         // selection of person codes as the panel gives it ("1;3-5"); empty = all
    std::string Produto{};        // selection of product codes; empty = all
    int32_t ServicoTipo = 0;      // type of the municipal service list
    std::string ServicoCodigos{}; // selection of municipal service codes
    TTipoCarregamento TipoCarregamento = TTipoCarregamento::tnConsultar;
    bool DeveCarregarBanco = true;     // false: the product loader only tidies the grid after a save
    bool DeveCarregarDadosNBS = false; // the NBS saver also writes the NBS code into the product register
    std::string NBS{};                 // selection of NBS codes
};

// Change marks of a relation grid row (field TIPOALTERACAO).
inline constexpr int kAltInalterado = 0;
inline constexpr int kAltGravar = 2;
inline constexpr int kAltExcluir = 3;
inline constexpr int kAltCandidato = 4;

// A query of a relation builder: its text, whose first two parameters are :pCodigoEmpresa and :pCodigoEstab (left
// for the caller to bind), followed by the values of the selections already applied.
struct TSQLRelac {
    std::string sql;
    std::vector<ks::Variant> selecoes;
    // The values to bind: company and establishment, then the selections.
    std::vector<ks::Variant> Parametros(int64_t empresa, int64_t estab) const;
};

// The query builder of one relation kind and load kind. Created for one chain of calls; shared_ptr-owned.
class IRelacProdutoFornecDAO {
public:
    virtual ~IRelacProdutoFornecDAO() = default;
    // Copies the options; returns the builder itself.
    virtual IRelacProdutoFornecDAO& Configurar(const TRelacProdutoFornecConfig& config) = 0;
    virtual TSQLRelac GetSQL() const = 0;
};

// The loader of one relation kind: fills a grid dataset from the database (or tidies it after a save).
class ICarregarDados {
public:
    virtual ~ICarregarDados() = default;
    virtual ICarregarDados& Configurar(const TRelacProdutoFornecConfig& config) = 0;
    // Loads `grade` as the options say; returns the loader itself. Raises EDatabaseError on a failing query.
    virtual ICarregarDados& Carregar(ks::TnClientDataSet& grade) = 0;
};

// The saver of one relation kind: writes the grid's rows marked 2 (insert or update) and 3 (delete) in one
// transaction. The grid is only read. Raises Exception with the check's text when a row fails its checks (nothing
// written), or "Problema ao gravar os registros no Banco de Dados! Mensagem original: ..." when a statement fails
// (everything rolled back).
class IRelacProdutoFornec {
public:
    virtual ~IRelacProdutoFornec() = default;
    virtual IRelacProdutoFornec& Configurar(const TRelacProdutoFornecConfig& config) = 0;
    virtual void Executar(ks::TnClientDataSet& grade) = 0;
};

// Hands out the strategies of one relation kind; each call gives a new, independent object. The connection must
// outlive the factory and what it hands out.
class IRelacProdutoFornecFactory {
public:
    virtual ~IRelacProdutoFornecFactory() = default;
    virtual std::shared_ptr<ICarregarDados> CarregarDados() = 0;
    virtual std::shared_ptr<IRelacProdutoFornec> AtualizarDados() = 0;
    // The consult builder for tnConsultar, the configuration builder for tnConfigurar.
    virtual std::shared_ptr<IRelacProdutoFornecDAO> DAO(TTipoCarregamento tipo) = 0;
};

// A new factory of each kind: product relations, municipal service relations, NBS service relations.
std::shared_ptr<IRelacProdutoFornecFactory> PegarFactoryProduto(ks::TnSQLConnection& conn);
std::shared_ptr<IRelacProdutoFornecFactory> PegarFactoryServico(ks::TnSQLConnection& conn);
std::shared_ptr<IRelacProdutoFornecFactory> PegarFactoryServicoNBS(ks::TnSQLConnection& conn);

} // namespace kdox
