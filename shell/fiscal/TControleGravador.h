#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "shell/fiscal/TLctoFis.h"
#include "shell/fiscal/TProximoCodigo.h"

namespace ks {

class TnSQLConnection;
class TnControleMensagem;
class TUpdateProduto;
class TLctoFisSaiReducaoZ;

// Writes the objects an import created (entries with their rows, products) to the database, inside the caller's
// open read-write transaction 1: the caller commits, or rolls back so that a failed file leaves nothing of itself.
//
// Per object, in list order: the per-object hook (which may drop it), then a savepoint; the object is written; on
// failure the savepoint is rolled back and then, with permitirErros, an error node "Erro ao gravar <espécie>
// <número> série <série>: <message>" goes under the file's node and the next object follows; without it the
// failure leaves GravarListaLancamento (the caller rolls the transaction back).
//
// An entry: company defaults to the writer's; establishment and DataLctoFis are required. When DeletarAnterior is
// set, earlier imports of the same document (its WhereAlternativo, or the default match: company, establishment,
// person on the incoming side, kind, series, sub-series and number, a null matching a null, with DataLctoFis from
// the first day of the entry's month on) are deleted with every row hanging on them, and the entry takes the lowest
// of their keys, so that rows elsewhere pointing at it stay valid; entries written by this writer never match.
// Otherwise its key comes from PROXIMOCODIGO (table, company). Null OrigemDado becomes 3 and null DataHoraLctoFis the
// current date and time. A register of TCadastrosImport.h is inserted only when its key is missing; a TUpdateProduto
// runs its bound UPDATE (counted as "alterado(s)"). Rows get the entry's company, establishment, key and DataLctoFis;
// an item's or PIS/COFINS row's Seq is kept unless null or already used in the entry, when it becomes the greatest used
// + 1; a CFOP row's null TipoImposto becomes 1 (ICMS). A product without CodigoProduto gets the next one.
//
// Values reach SQL only as bound parameters; each table's statement is prepared once and reused. The connection must
// outlive the writer. Not thread-safe.
class TControleGravador {
public:
    // Returns false to drop the object (neither written nor returned).
    using TAoGravarObjeto = std::function<bool(TRegistroImport&)>;

    // `segundoFlag` is accepted for the callers' signature; no behaviour depends on it yet.
    TControleGravador(TnSQLConnection& conn, int64_t codigoEmpresa, bool permitirErros, bool segundoFlag = false,
                      TAoGravarObjeto aoGravar = {});

    // Where error nodes go: under the node of key `chaveArquivo` of `msg` (not owned; nullptr: no nodes).
    void SetMensagens(TnControleMensagem* msg, std::string chaveArquivo);

    // Writes every object of `lista` and returns those written, moved out of it; `lista` is empty afterwards, also
    // when the write raises.
    TListaImport GravarListaLancamento(TListaImport& lista);

    // Deletes a stored entry of the writer's company with every row hanging on it (counted as replaced), inside the
    // caller's transaction: the same deletion as a replacement makes.
    void ExcluirLancamento(TLado lado, int64_t estab, int64_t chave);

    // Rows written per table: inserted, and deleted because an import replaced them.
    struct TMovimento {
        int64_t incluidos = 0, substituidos = 0, alterados = 0;
    };
    const std::map<std::string, TMovimento>& Movimento() const { return movimento_; }
    // Objects that failed (with permitirErros).
    int64_t QuantidadeErros() const { return erros_; }
    // A group node "Movimento do arquivo" under the node of key `caminho`, with one child per table
    // "<TABELA>: n incluído(s), m substituído(s)". Nothing without a message collector or with `exibir` false.
    void DisplayMovimento(const std::string& caminho, bool exibir = true);

private:
    using TContagem = std::map<std::string, TMovimento>;
    void Gravar(TRegistroImport& obj, TContagem& cont);
    void GravarLcto(TLctoFis& e, TContagem& cont);
    void GravarProduto(TProduto& p, TContagem& cont);
    std::vector<int64_t> Anteriores(const TLctoFis& e);
    void Excluir(TLado lado, int64_t estab, int64_t chave, TContagem& cont);
    // Inserts the attributes of `obj` for `lado`, preceded by the parent columns and values given.
    // With `seAusente` a row whose key is already there is left as it is (and not counted).
    void Inserir(const TRegistroImport& obj, TLado lado, const std::vector<std::string>& colunasPai,
                 const std::vector<Variant>& valoresPai, TContagem& cont, bool seAusente = false);
    void Atualizar(const TUpdateProduto& u, TContagem& cont);
    // A reduction Z with its ISSQN rows; with DeletarAnterior the earlier ones matching its CamposSubstituicao go
    // first, with their ICMS and ISSQN rows (never one this writer wrote).
    void GravarReducaoZ(TLctoFisSaiReducaoZ& z, TContagem& cont);
    // The instalments of bill `d` of entry `e`, under the bill's key (written just before).
    void GravarParcelas(TDuplicata& d, const TLctoFis& e, TContagem& cont);
    std::string Descrever(const TRegistroImport& obj) const;

    TnSQLConnection& conn_;
    int64_t empresa_;
    bool permitirErros_;
    bool segundoFlag_;
    TAoGravarObjeto aoGravar_;
    TProximoCodigo codigos_;
    TnControleMensagem* msg_ = nullptr;
    std::string chaveArquivo_;
    std::map<std::string, TMovimento> movimento_;
    int64_t erros_ = 0;
    std::set<std::pair<int, int64_t>> gravadas_; // (side, key) of the entries this writer wrote
    std::set<int64_t> reducoesGravadas_;         // CODIGOREDUCAOZ of the reductions this writer wrote
    std::map<std::string, std::string> sqlInsert_;
};

} // namespace ks
