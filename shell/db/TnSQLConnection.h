#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/db/SQLTexto.h"

namespace ks {

// What the driver declares about a result column. SQLite gives the declared type of a table column (none for an
// expression); PostgreSQL gives the type OID and its modifier.
//
// Both drivers compute and type alike:
// - Decimal columns compute as decimals (SQLite stores them as floating values, never as integers, so 150.00 * 7.00
//   / 100 is 10.5 and 1.00 / 3 is 0.33333333 on both) and read back as Decimal at the column's scale, rounded half away
//   from zero, as the server rounds.
// - The type of an expression column follows from the expression, never from the driver or the rows: an integer
//   expression (COUNT, integer columns and integer arithmetic, {month(}, CAST AS INTEGER) is a 64-bit integer; any
//   other numeric expression (SUM, AVG, MIN/MAX of a decimal column, decimal arithmetic, CAST AS NUMERIC) is a
//   decimal of scale EscalaExpressao, rounded to it; a text expression is text. On PostgreSQL the server's type says
//   which; on SQLite, which types no expression, the storage class of the values does, and for the schema's types
//   that is the same answer: a decimal column only ever gives floating values, integer columns and counts integer
//   ones. Two limits on SQLite: a column whose values are all null (an aggregate over no rows) says nothing, and a
//   dataset types it as text; an integer literal standing in for a decimal (COALESCE(SUM(V), 0) over no rows) reads
//   as an integer: write 0.0.
// - Parameters reach PostgreSQL typed by their value: int4 (int8 beyond its range), numeric for Decimal and
//   Currency, float8, date (timestamp when the value has a time of day), text, and booleans as the integers 1/0 (the
//   schema keeps flags in SMALLINT). A null goes untyped, for the server to type it from its place; where the place
//   gives no type (":p is null" alone) it goes as text. On SQLite, Decimal and Currency bind as the floating value
//   nearest to their exact text, which is what SQLite stores in a decimal column.
// - Texts compare and sort in pt-BR order on both ("alvaro" < "Alvaro" < "Álvaro" < "Bruno"): the server's
//   database collation must be ICU pt-BR; on SQLite the schema's VARCHAR and CHAR columns get the driver's PTBR
//   collation. Equal texts are byte-equal on both. On SQLite an expression (UPPER(NOME), a concatenation) compares by
//   its bytes unless it is written with COLLATE PTBR.
inline constexpr int EscalaExpressao = 8;
inline constexpr int PrecisaoExpressao = 32;

enum class TTipoColuna {
    Desconhecido, // an SQLite expression: the storage class of each value tells (see above)
    Inteiro,      // `bytes` says 2, 4 or 8
    Real,         // floating value
    Numerico,     // exact decimal NUMERIC(precisao, escala); an expression has PrecisaoExpressao, EscalaExpressao
    Data,
    DataHora,
    Hora,
    Texto, // tamanho = VARCHAR(n) / CHAR(n); 0 when unbounded
    Booleano,
    Blob,
};

struct TColunaSQL {
    std::string nome;
    // The table column behind the result column, for messages about its values; empty for an expression or where
    // the driver cannot say.
    std::string tabela, origem;
    TTipoColuna tipo = TTipoColuna::Desconhecido;
    int bytes = 8;    // Inteiro only
    int tamanho = 0;  // Texto only
    int precisao = 0; // Numerico only; 0 when not declared
    int escala = -1;  // Numerico only; -1 when not declared
};

// A forward cursor over the rows of one statement. Values come typed by the column's declared type: integers as
// int64, NUMERIC(p,s) as Decimal at scale s, dates and timestamps as TDateTime, booleans as bool, texts as UTF-8
// strings, NULL as Null; an SQLite expression's as int64, Decimal at EscalaExpressao or text. A stored value that
// the column's type cannot hold (a text in a numeric or date column) raises EDatabaseError naming the table and
// column. Owned by the caller; it must be destroyed before the transaction it was opened in ends and
// before its connection. Not thread-safe.
// Takes one value of a row in its own type, so that a reader can keep it in typed storage without a Variant on
// the way. A text view is valid until the cursor moves.
class TReceptorValor {
public:
    virtual void Nulo() = 0;
    virtual void Inteiro(int64_t v) = 0;
    virtual void Real(double v) = 0;
    virtual void Exato(const Decimal& v) = 0;
    virtual void Data(TDateTime v) = 0;
    virtual void Logico(bool v) = 0;
    virtual void Texto(std::string_view v) = 0;
    // Any other value (a Currency, a text the reader built).
    virtual void Valor(Variant&& v) = 0;
    // `v` handed on by its type.
    void Variante(Variant&& v) {
        switch (v.Type()) {
        case VarType::Null:
            return Nulo();
        case VarType::Int:
            return Inteiro(std::get<int64_t>(v.Raw()));
        case VarType::Double:
            return Real(std::get<double>(v.Raw()));
        case VarType::Decimal:
            return Exato(std::get<Decimal>(v.Raw()));
        case VarType::DateTime:
            return Data(std::get<TDateTime>(v.Raw()));
        case VarType::Bool:
            return Logico(std::get<bool>(v.Raw()));
        default:
            return Valor(std::move(v));
        }
    }

protected:
    ~TReceptorValor() = default;
};

class TCursorSQL {
public:
    virtual ~TCursorSQL() = default;
    const std::vector<TColunaSQL>& Colunas() const { return colunas_; }
    // Moves to the next row (the first one on the first call); false when there is none left.
    virtual bool Proximo() = 0;
    // Value of column i (0-based) of the current row; only valid after Proximo() returned true.
    virtual Variant Valor(int i) const = 0;
    // The same value handed to `r` in its own type.
    virtual void Ler(int i, TReceptorValor& r) const { r.Variante(Valor(i)); }

protected:
    std::vector<TColunaSQL> colunas_;
};

class TConexaoFisica;

// The connection to the system's database: one logical connection of a run, with numbered transactions mapped to
// physical connections of the driver. Two drivers: SQLite (the embedded default) and PostgreSQL; both report
// connection type 3. Opened with AbrirConexao; owned by the Session (or the test) that opened it. Not thread-safe:
// one run uses it at a time.
//
// Transactions. Read-write transaction 1 runs on the main physical connection; every other transaction number, and
// every read-only transaction, gets a physical connection of its own, opened on first use and kept for the next
// start. A read-only transaction does not see writes that are uncommitted in a read-write one: restart it (commit,
// start) to see them once committed. Where statements go: a query (SELECT, WITH, VALUES) runs in the open read-only
// transaction with the smallest number, else in the open read-write one with the smallest number, else in
// autocommit on the main connection; any other statement runs in the open read-write transaction with the smallest
// number, else in autocommit. On SQLite two read-write transactions exclude each other (one writer at a time): starting
// a second one waits for the first to end, up to the busy timeout, then fails. An in-memory SQLite database
// ("sqlite::memory:") cannot be opened twice: there its read-only transactions run on the main connection and see
// uncommitted writes.
//
// The read snapshot of a run. Between IniciarLeituraDaExecucao and the matching TerminarLeituraDaExecucao every
// read that is not inside a read-write transaction sees the database as it was at the start: a read-only transaction
// started meanwhile (any number) runs on the snapshot's own physical connection without a transaction of its own, so
// its start, commit and rollback only count and its units of work keep their boundaries; a query outside every
// transaction runs there too. What the run's own read-write transactions write is read inside them, as before; a
// read-only transaction does not see it even after its commit until the snapshot ends. SQLite holds the snapshot as
// a read transaction in WAL mode; a file in another journal mode (or in memory) has no snapshot readers, and there
// reads go on as without a snapshot (the conversion puts files in WAL). PostgreSQL holds a REPEATABLE READ READ ONLY
// transaction, with a savepoint per read-only transaction so that a failed read is undone with its unit of work
// (and one under the reads outside every unit) instead of aborting the snapshot. A read-write transaction, on both
// drivers, is not on the snapshot: it reads what is committed when it runs (on PostgreSQL, READ COMMITTED), so it sees
// what the run's earlier read-write transactions committed, and a row (or key counter) another workstation changed
// during the run can still be written. On SQLite a read-write transaction excludes every other writer from its start.
//
// Statements are prepared once per physical connection and kept in a cache keyed by the converted text.
class TnSQLConnection {
public:
    virtual ~TnSQLConnection();
    TnSQLConnection(const TnSQLConnection&) = delete;
    TnSQLConnection& operator=(const TnSQLConnection&) = delete;

    virtual TDialeto Dialeto() const = 0;
    // The platform's database type code: 3 for both drivers (LIMIT, SAVEPOINT and "(SELECT 1) X" work on both).
    int PegarTipoCon() const { return 3; }

    // The brace escapes of `sql` turned into this driver's SQL (see SQLTexto.h); named parameters left as they are.
    std::string DoSQLConverteFuncions(const std::string& sql) const;

    // Runs a statement that returns rows. `params` bind the named parameters of `sql` in order of first appearance
    // (see SQLTexto.h); with `semConversao` the brace escapes are not converted. Raises EDatabaseError (with the
    // driver's message and the statement text) on failure or when the number of values differs from the number of
    // distinct parameter names. The cursor is owned by the caller.
    std::unique_ptr<TCursorSQL> Abrir(const std::string& sql, const std::vector<Variant>& params = {},
                                      bool semConversao = false);
    // Runs a statement that returns no rows; returns the number of rows it inserted, changed or deleted (0 for
    // DDL). Same parameters and failures as Abrir.
    int64_t Executar(const std::string& sql, const std::vector<Variant>& params = {}, bool semConversao = false);
    // Runs one statement as written: no conversion, no parameters, on the physical connection that Executar would
    // choose. For DDL and driver settings.
    void ExecuteDirect(const std::string& sql);

    // Read-write transaction n. Starting one that is already open raises EDatabaseError; Commit and RollBack of a
    // transaction that is not open do nothing.
    void StartTransaction(int n = 1);
    void Commit(int n = 1);
    void RollBack(int n = 1);
    bool InTransaction(int n = 1) const;

    // Read-only transaction n. Starts nest: a start while n is open only counts, and the transaction ends at the
    // commit or rollback that matches the first start. CommitRO and RollBackRO of one that is not open do nothing.
    void StartTransactionRO(int n = 1);
    void CommitRO(int n = 1);
    void RollBackRO(int n = 1);
    bool InTransactionRO(int n = 1) const;

    // Commits every open transaction, read-only and read-write. The read snapshot of the run is not one of them: it
    // stays until TerminarLeituraDaExecucao.
    void CommitAll();

    // The read snapshot of a run (see the class comment). Starts nest: only the end that matches the first start
    // ends it. The snapshot is taken when the first start returns. Raises EDatabaseError when the snapshot cannot be
    // opened. Ending closes the read-only transactions still open in it; ending one that is not open does nothing.
    void IniciarLeituraDaExecucao();
    void TerminarLeituraDaExecucao();
    // True between the first start and its end, also where the driver holds no snapshot (SQLite in memory or
    // outside WAL mode).
    bool EmLeituraDaExecucao() const { return leitura_.profundidade > 0; }

    // Internal: the physical connection that a statement of this kind goes to now, and the one of read-write
    // transaction n (the main connection when n is 1); used by TSavepoint. Raises EDatabaseError when n is not open.
    TConexaoFisica& FisicaPara(bool consulta);
    TConexaoFisica& FisicaRW(int n);

protected:
    TnSQLConnection();
    enum class TModoFisica { Principal, Escrita, Leitura };
    // A new physical connection of the driver: the main one, another writing one, or a read-only one.
    virtual std::unique_ptr<TConexaoFisica> NovaFisica(TModoFisica modo) = 0;
    // True when a read-only physical connection cannot see past the main one's transaction (SQLite in memory).
    virtual bool LeituraCompartilhaPrincipal() const { return false; }
    // True when a read held open on another physical connection keeps its snapshot without stopping the main one
    // from committing (false for SQLite outside WAL mode, where it would block the run's own writes).
    virtual bool LeituraIsolada() { return true; }
    // Opens the main physical connection; called by the driver's constructor.
    void IniciarPrincipal();
    TConexaoFisica& Principal() { return *principal_; }

private:
    struct TPreparado {
        TSQLPosicional sql;
        bool consulta = false;
    };
    // The statement converted for this driver, cached by its text and the conversion flag.
    const TPreparado& Preparar(const std::string& sql, bool semConversao);

    struct TTransacao {
        std::unique_ptr<TConexaoFisica> propria; // null for RW 1 (the main connection) and for shared reads
        bool aberta = false;
        int profundidade = 0;
        bool naLeitura = false; // a read-only transaction started inside the run's snapshot, which it runs on
        std::string ponto;      // PostgreSQL: its savepoint in the snapshot's transaction
    };
    TConexaoFisica& FisicaDe(TTransacao& t);
    void Terminar(TTransacao& t, bool commit);
    // Ends read-only transaction t at its last commit or rollback.
    void TerminarRO(TTransacao& t, bool commit);

    struct TLeitura {
        std::unique_ptr<TConexaoFisica> fisica; // kept between runs, like the numbered transactions' connections
        bool ativa = false;                     // a snapshot is held on `fisica`
        int profundidade = 0;
        // PostgreSQL: the savepoints alive in the snapshot's transaction, oldest first: the base one, then one per
        // unit of work; empty on SQLite, whose failed statements do not abort the transaction.
        std::vector<std::string> pontos;
        uint64_t proximoPonto = 0;
    };
    // PostgreSQL: undoes a failed read outside every unit of work that left the snapshot's transaction aborted.
    void RestaurarLeitura();
    // Runs f on the physical connection a statement of this kind goes to (see NaFisica in the source).
    template <typename F> auto NaFisica(bool consulta, F&& f);
    TLeitura leitura_;

    std::unique_ptr<TConexaoFisica> principal_;
    std::map<int, TTransacao> rw_;
    std::map<int, TTransacao> ro_;
    std::unordered_map<std::string, TPreparado> preparados_[2]; // [semConversao]
};

// Holds the read snapshot of a connection for its own life (IniciarLeituraDaExecucao in the constructor, the
// matching end in the destructor, which never throws); does nothing with a null connection.
class TLeituraDaExecucao {
public:
    explicit TLeituraDaExecucao(TnSQLConnection* conexao);
    ~TLeituraDaExecucao();
    TLeituraDaExecucao(const TLeituraDaExecucao&) = delete;
    TLeituraDaExecucao& operator=(const TLeituraDaExecucao&) = delete;

private:
    TnSQLConnection* conexao_;
};

// What AbrirConexao does with an SQLite file that does not exist.
enum class TAbertura {
    CriarSeFaltar, // creates it (in WAL mode): the conversion, the demo, the tests
    Existente,     // refuses it: every command that only reads or writes data, so a mistyped path is reported
};

// Opens a connection from its address: "sqlite:PATH" (or "sqlite:file:PATH?mode=ro" and the other URI forms of
// SQLite; "sqlite::memory:" for a private in-memory database), "postgresql://..." / "postgres://..." or a libpq
// "host=... port=..." text. Opening writes nothing to an existing SQLite file: its journal mode is left as it is
// (AplicarMigracoes sets WAL), so a read-only file can be read. Raises EDatabaseError when the address is not
// recognised, when the database cannot be opened, or when the SQLite file is missing with TAbertura::Existente
// (the message names the file). The message never repeats a server address, which may hold a password.
std::unique_ptr<TnSQLConnection> AbrirConexao(const std::string& url, TAbertura abertura = TAbertura::CriarSeFaltar);

} // namespace ks
