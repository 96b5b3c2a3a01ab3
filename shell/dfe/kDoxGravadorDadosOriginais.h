#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/dfe/kDoxImportarDadosOriginal.h"

namespace ks {

class TnSQLConnection;
class TControleTrocaChave;

// Where a document's original rows belong: company, establishment, the fiscal entry's key column in the target
// family ("CHAVELCTOFISENT" or "CHAVELCTOFISSAI") and its key (while the entry is staged, its staged key).
struct TkDoxContextoDadosOriginais {
    int32_t CodigoEmpresa = 0;
    int32_t CodigoEstab = 0;
    std::string NomeCampoChave;
    double ValorChave = 0;
};

// One queued write: the target table and the row, which the entry owns.
struct TkDoxPendenciaDadosOriginais {
    TkDoxPendenciaDadosOriginais(std::string tabela, std::unique_ptr<TkDoxImportarDadosOriginal> dados)
        : Tabela(std::move(tabela)), Dados(std::move(dados)) {}
    std::string Tabela;
    std::unique_ptr<TkDoxImportarDadosOriginal> Dados;
};

using TListaDadosOriginais = std::vector<std::unique_ptr<TkDoxImportarDadosOriginal>>;

// The one writer of the *ORIGINAL tables (header, items, referenced documents, payments and events of every imported
// electronic document, one family per side). An importer's assembler builds rows; the importer queues them while it
// stages its entries, reports staged entries it removed, and after the entries are written has the queue's staged
// keys exchanged for the saved ones and the rows of entries not saved dropped, then writes the queue in one batch
// inside a transaction that the importer opens and closes. One store serves one run of one importer; not
// thread-safe. The connection must outlive it.
//
// Every row is written as a bound INSERT naming only the row's own columns, so a column the row lacks takes the
// table's default. A row's key text is its CHAVELCTOFISENT column (or else CHAVELCTOFISSAI) as "COLUMN|integer key";
// a row with neither is never skipped. The key exchange applies to the five tables of both families.
class TkDoxGravadorDadosOriginais {
public:
    explicit TkDoxGravadorDadosOriginais(TnSQLConnection& conn);
    ~TkDoxGravadorDadosOriginais();

    // Queues one row of `tabela` (an upper-case table name); the store owns it from then on.
    void Gravar(const std::string& tabela, std::unique_ptr<TkDoxImportarDadosOriginal> dados);
    // Queues every row of `lista` in order; `lista` is empty afterwards, also when queuing fails.
    void GravarLista(const std::string& tabela, TListaDadosOriginais&& lista);
    // Notes a staged fiscal entry removed from the run: its rows are dropped at the next write.
    void MarcarChaveRemovida(const std::string& campoChave, double valorChave);
    // The highest SEQ stored for the document in `tabela`; 0 when there is none. Raises on a failed query.
    int32_t UltimoSeqEvento(const std::string& tabela, const std::string& campoChave, int32_t codigoEmpresa,
                            double chaveLcto);
    // Whether the event is to be written: true for an empty id (nothing remembered); false when this run already
    // accepted it or the database holds it; otherwise true, and the event is remembered for the run.
    bool RegistrarEventoSeNovo(const std::string& tabela, const std::string& campoChave, int32_t codigoEmpresa,
                               double chaveLcto, const std::string& idEvento);
    // After the entries were written: drops the queued rows of entries in `naoGravadas` (key texts) or removed, and
    // exchanges the staged keys of the others through `troca`. Writes nothing; the removed set is emptied whatever
    // happens. Either argument may be null.
    void AplicarControleChave(const TControleTrocaChave* troca, const std::set<std::string>* naoGravadas);
    // Writes the queue (dropping and exchanging as AplicarControleChave does), then empties it and the removed set.
    // Raises Exception "O campo %s nao existe na tabela %s (...)" for a row column its table lacks, and any failure of
    // the database; the queue is empty afterwards in every case and nothing of a failed write stays pending (the
    // caller rolls its transaction back).
    void ExecutarGravacoesComControleChave(const TControleTrocaChave* troca = nullptr,
                                           const std::set<std::string>* naoGravadas = nullptr);
    bool TemGravacoesPendentes() const { return !pendencias_.empty(); }
    // Rows written per table by the last write.
    const std::map<std::string, int64_t>& ContagemTabelas() const { return contagem_; }

    // The key text of a fiscal entry: "COLUMN|integer part of the key".
    static std::string TextoChave(const std::string& campoChave, double chave);

private:
    const std::vector<std::string>& Colunas(const std::string& tabela);
    bool Descartar(const TkDoxPendenciaDadosOriginais& p, const std::set<std::string>* naoGravadas) const;
    void TrocarChave(TkDoxPendenciaDadosOriginais& p, const TControleTrocaChave& troca) const;

    TnSQLConnection& conn_;
    std::map<std::string, std::vector<std::string>> colunas_;
    std::map<std::string, std::set<std::string>> conjuntoColunas_;
    std::vector<TkDoxPendenciaDadosOriginais> pendencias_;
    std::map<std::string, int64_t> contagem_;
    std::set<std::string> chavesRemovidas_;
    std::set<std::string> eventosRegistrados_;
};

} // namespace ks
