// The PostgreSQL driver: the server database of offices where many workstations and the job executor share data.
//
// Values travel as text in both directions. Query rows stream in single-row mode (see TCursorPG). Parameters are sent
// with the type of their value (see TnSQLConnection.h), so a statement means the same whatever the place of a
// parameter; a statement is prepared once per text and parameter types. Results are read by their type OID and
// modifier.
#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unordered_map>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TConexaoFisica.h"
#include "shell/db/TiposColuna.h"

namespace ks {

namespace {

constexpr size_t MaxComandos = 512;

// Built-in type OIDs (pg_type.h); stable across server versions.
enum : Oid {
    OidBool = 16,
    OidBytea = 17,
    OidName = 19,
    OidInt8 = 20,
    OidInt2 = 21,
    OidInt4 = 23,
    OidText = 25,
    OidOid = 26,
    OidFloat4 = 700,
    OidFloat8 = 701,
    OidUnknown = 705,
    OidBpchar = 1042,
    OidVarchar = 1043,
    OidDate = 1082,
    OidTime = 1083,
    OidTimestamp = 1114,
    OidTimestamptz = 1184,
    OidNumeric = 1700,
};

TColunaSQL ColunaPG(const PGresult* r, int i) {
    TColunaSQL c;
    const bool expressao = PQftable(r, i) == InvalidOid;
    c.nome = PQfname(r, i);
    // The server folds unquoted names to lower case; the system's names are upper case, as written in its SQL.
    if (std::none_of(c.nome.begin(), c.nome.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
        c.nome = UpperCase(c.nome);
    const int mod = PQfmod(r, i);
    switch (PQftype(r, i)) {
    case OidBool:
        c.tipo = TTipoColuna::Booleano;
        break;
    // an integer expression is 64-bit whatever the server chose for it, as on SQLite
    case OidInt2:
        c.tipo = TTipoColuna::Inteiro, c.bytes = expressao ? 8 : 2;
        break;
    case OidInt4:
    case OidOid:
        c.tipo = TTipoColuna::Inteiro, c.bytes = expressao ? 8 : 4;
        break;
    case OidInt8:
        c.tipo = TTipoColuna::Inteiro, c.bytes = 8;
        break;
    case OidFloat4:
    case OidFloat8:
        c.tipo = TTipoColuna::Real;
        break;
    case OidNumeric:
        c.tipo = TTipoColuna::Numerico;
        if (mod >= 4 && !expressao) { // (precision << 16 | scale) + 4
            c.precisao = ((mod - 4) >> 16) & 0xffff;
            c.escala = (mod - 4) & 0xffff;
        } else { // an expression (SUM, a product, COALESCE, a CAST): the fixed scale of expressions
            c.precisao = PrecisaoExpressao;
            c.escala = EscalaExpressao;
        }
        break;
    case OidVarchar:
    case OidBpchar:
        c.tipo = TTipoColuna::Texto;
        c.tamanho = mod >= 4 ? mod - 4 : 0;
        break;
    case OidText:
    case OidName:
    case OidUnknown:
        c.tipo = TTipoColuna::Texto;
        break;
    case OidDate:
        c.tipo = TTipoColuna::Data;
        break;
    case OidTimestamp:
    case OidTimestamptz:
        c.tipo = TTipoColuna::DataHora;
        break;
    case OidTime:
        c.tipo = TTipoColuna::Hora;
        break;
    case OidBytea:
        c.tipo = TTipoColuna::Blob;
        break;
    default:
        c.tipo = TTipoColuna::Texto; // other types read as their text
        break;
    }
    return c;
}

class TResultado {
public:
    explicit TResultado(PGresult* r) : r_(r) {}
    ~TResultado() { PQclear(r_); }
    TResultado(const TResultado&) = delete;
    TResultado& operator=(const TResultado&) = delete;
    PGresult* get() const { return r_; }

private:
    PGresult* r_;
};

// The table and column names of a result column, asked of the server's catalogue (only when a message needs them).
void NomesDaOrigem(PGconn* conn, const PGresult* r, int i, TColunaSQL& col) {
    const Oid tabela = PQftable(r, i);
    const int coluna = PQftablecol(r, i);
    if (tabela == InvalidOid || coluna <= 0 || !conn || PQisBusy(conn))
        return;
    const std::string t = std::to_string(tabela), c = std::to_string(coluna);
    const char* valores[] = {t.c_str(), c.c_str()};
    const Oid tipos[] = {OidOid, OidInt2};
    TResultado n(PQexecParams(conn,
                              "SELECT upper(c.relname), upper(a.attname) FROM pg_class c JOIN pg_attribute a ON "
                              "a.attrelid = c.oid WHERE c.oid = $1 AND a.attnum = $2",
                              2, tipos, valores, nullptr, nullptr, 0));
    if (PQresultStatus(n.get()) == PGRES_TUPLES_OK && PQntuples(n.get()) == 1) {
        col.tabela = PQgetvalue(n.get(), 0, 0);
        col.origem = PQgetvalue(n.get(), 0, 1);
    }
}

class TCursorPG;

// A connection as its cursors see it: the rows of at most one query arrive at a time, and any other command on the
// connection must first take them all in (TCursorPG::Esvaziar), so a cursor may stay open while others run.
struct TCanalPG {
    PGconn* conn = nullptr;
    TCursorPG* transmitindo = nullptr; // the cursor whose rows are still arriving
    // The server's error about rows nobody read (a cursor closed before them): it aborted the transaction, and its
    // commit says why nothing was written.
    std::string descartado;
    void Liberar();
};

// The rows of a query as the server sends them, one result per row (libpq's single-row mode): memory holds one row,
// not the whole result, unless another command on the connection made the cursor take in the rest.
class TCursorPG final : public TCursorSQL {
public:
    // The query was just sent in single-row mode; its first result says the columns. Raises the server's error.
    TCursorPG(std::shared_ptr<TCanalPG> canal, std::string sql) : canal_(std::move(canal)), sql_(std::move(sql)) {
        canal_->transmitindo = this;
        if (auto r = Receber())
            pendentes_.push_back(std::move(r));
    }
    ~TCursorPG() override {
        try {
            while (transmitindo_)
                Receber();
        } catch (const EDatabaseError& e) { // nobody reads these rows: the error is kept for the commit to report
            canal_->descartado = e.what();
        } catch (...) {
        }
    }
    TCursorPG(const TCursorPG&) = delete;
    TCursorPG& operator=(const TCursorPG&) = delete;

    bool Proximo() override {
        if (!pendentes_.empty()) {
            atual_ = std::move(pendentes_.front());
            pendentes_.pop_front();
            return true;
        }
        atual_ = transmitindo_ ? Receber() : nullptr;
        return atual_ != nullptr;
    }
    Variant Valor(int i) const override {
        if (!atual_ || i < 0 || i >= static_cast<int>(colunas_.size()))
            throw EDatabaseError("Cursor fora de uma linha ou coluna inexistente");
        PGresult* r = atual_->get();
        if (PQgetisnull(r, 0, i))
            return Variant();
        const std::string_view t(PQgetvalue(r, 0, i), static_cast<size_t>(PQgetlength(r, 0, i)));
        Variant v;
        if (!LerValorDeTexto(colunas_[static_cast<size_t>(i)], t, v)) {
            TColunaSQL col = colunas_[static_cast<size_t>(i)];
            canal_->Liberar(); // the catalogue query needs the connection
            NomesDaOrigem(canal_->conn, r, i, col);
            ErroValorColuna(col, t);
        }
        return v;
    }

    // Takes in every row still to arrive, so the connection is free for another command.
    void Esvaziar() {
        while (transmitindo_)
            if (auto r = Receber())
                pendentes_.push_back(std::move(r));
    }

private:
    std::shared_ptr<TCanalPG> canal_; // outlives the connection when a cursor does (its rows are then all in)
    std::string sql_;
    bool transmitindo_ = true;
    bool comColunas_ = false;
    std::unique_ptr<TResultado> atual_;
    std::deque<std::unique_ptr<TResultado>> pendentes_;

    // The next row, or nullptr at the end; raises the server's error. At the end (or error) the connection is
    // free again.
    std::unique_ptr<TResultado> Receber() {
        auto r = std::make_unique<TResultado>(PQgetResult(canal_->conn));
        const ExecStatusType st = r->get() ? PQresultStatus(r->get()) : PGRES_TUPLES_OK;
        if (r->get() && !comColunas_ && (st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK)) {
            const int n = PQnfields(r->get());
            for (int i = 0; i < n; ++i)
                colunas_.push_back(ColunaPG(r->get(), i));
            comColunas_ = true;
        }
        if (st == PGRES_SINGLE_TUPLE)
            return r;
        std::string erro;
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
            erro = r->get() ? PQresultErrorMessage(r->get()) : PQerrorMessage(canal_->conn);
        // the end: what follows the last result is a null one
        if (r->get())
            while (PGresult* resto = PQgetResult(canal_->conn))
                PQclear(resto);
        transmitindo_ = false;
        if (canal_->transmitindo == this)
            canal_->transmitindo = nullptr;
        if (!erro.empty())
            throw EDatabaseError("PostgreSQL: " + Trim(erro) + "\nSQL: " + sql_);
        return nullptr;
    }
};

void TCanalPG::Liberar() {
    if (transmitindo)
        transmitindo->Esvaziar();
}

// The text with every "$n IS [NOT] NULL" replaced by TRUE (strings, quoted names and comments left alone): what
// remains says the type of each parameter that has one.
std::string SemTestesDeNulo(const std::string& t) {
    auto palavra = [&t](size_t i, std::string_view w) {
        return t.size() >= i + w.size() && SameText(std::string_view(t).substr(i, w.size()), w) &&
               (i + w.size() == t.size() ||
                !(std::isalnum(static_cast<unsigned char>(t[i + w.size()])) || t[i + w.size()] == '_'));
    };
    auto brancos = [&t](size_t i) {
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
            ++i;
        return i;
    };
    std::string out;
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '\'' || c == '"') {
            size_t j = t.find(c, i + 1);
            j = j == std::string::npos ? t.size() : j + 1;
            out.append(t, i, j - i);
            i = j;
            continue;
        }
        if (c == '-' && i + 1 < t.size() && t[i + 1] == '-') {
            size_t j = t.find('\n', i);
            j = j == std::string::npos ? t.size() : j;
            out.append(t, i, j - i);
            i = j;
            continue;
        }
        if (c == '$' && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
            size_t j = i + 1;
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])))
                ++j;
            size_t k = brancos(j);
            if (palavra(k, "IS")) {
                k = brancos(k + 2);
                if (palavra(k, "NOT"))
                    k = brancos(k + 3);
                if (palavra(k, "NULL")) {
                    out += "TRUE";
                    i = k + 4;
                    continue;
                }
            }
            out.append(t, i, j - i);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

void SemAvisos(void*, const char*) {} // NOTICEs ("relation already exists, skipping") are not for the user

class TFisicaPG final : public TConexaoFisica {
public:
    explicit TFisicaPG(const std::string& conninfo) {
        conn_ = PQconnectdb(conninfo.c_str());
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string msg = conn_ ? PQerrorMessage(conn_) : "sem memória";
            PQfinish(conn_);
            throw EDatabaseError("PostgreSQL: não foi possível conectar: " + Trim(msg));
        }
        canal_->conn = conn_;
        PQsetNoticeProcessor(conn_, &SemAvisos, nullptr);
        if (PQsetClientEncoding(conn_, "UTF8") != 0) {
            PQfinish(conn_);
            throw EDatabaseError("PostgreSQL: codificação UTF8 recusada pelo servidor");
        }
        try {
            ExecutarDireto("SET DateStyle TO ISO, YMD"); // the text form ValorDeTexto reads
        } catch (...) {
            PQfinish(conn_);
            throw;
        }
    }
    ~TFisicaPG() override {
        // A cursor left open past its connection keeps its rows: they are taken in before the connection goes.
        try {
            canal_->Liberar();
        } catch (...) {
        }
        canal_->conn = nullptr;
        PQfinish(conn_);
    }

    std::unique_ptr<TCursorSQL> Abrir(const TSQLPosicional& sql, const std::vector<Variant>& params) override {
        canal_->Liberar();
        TParametrosPG p = Parametros(sql, params);
        const std::string& nome = Nome(sql, p.tipos);
        if (!PQsendQueryPrepared(conn_, nome.c_str(), static_cast<int>(p.valores.size()), p.valores.data(), nullptr,
                                 nullptr, 0))
            throw EDatabaseError("PostgreSQL: " + Trim(PQerrorMessage(conn_)) + "\nSQL: " + sql.texto);
        PQsetSingleRowMode(conn_);
        return std::make_unique<TCursorPG>(canal_, sql.texto);
    }

    int64_t Executar(const TSQLPosicional& sql, const std::vector<Variant>& params) override {
        canal_->Liberar();
        TParametrosPG p = Parametros(sql, params);
        const std::string& nome = Nome(sql, p.tipos);
        TResultado r(PQexecPrepared(conn_, nome.c_str(), static_cast<int>(p.valores.size()), p.valores.data(), nullptr,
                                    nullptr, 0));
        Conferir(r.get(), sql.texto);
        const char* n = PQcmdTuples(r.get());
        return n && *n ? std::strtoll(n, nullptr, 10) : 0;
    }

    void ExecutarDireto(const std::string& sql) override {
        canal_->Liberar();
        TResultado r(PQexec(conn_, sql.c_str()));
        Conferir(r.get(), sql);
    }

    void Iniciar(bool somenteLeitura) override {
        ExecutarDireto(somenteLeitura ? "BEGIN TRANSACTION READ ONLY ISOLATION LEVEL REPEATABLE READ" : "BEGIN");
        canal_->descartado.clear();
        somenteLeitura_ = somenteLeitura;
    }
    // The server answers the COMMIT of an aborted transaction with a ROLLBACK, as a normal reply: for a transaction
    // that writes that is a failure with everything written lost, never a success. A read-only one loses nothing.
    void Confirmar() override {
        canal_->Liberar();
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR && !somenteLeitura_) {
            const std::string causa = std::move(canal_->descartado);
            canal_->descartado.clear();
            ExecutarDireto("ROLLBACK");
            throw EDatabaseError("PostgreSQL: a transação foi desfeita e nada dela foi gravado, porque um comando "
                                 "dela falhou" +
                                 (causa.empty() ? std::string() : ":\n" + causa));
        }
        TResultado r(PQexec(conn_, "COMMIT"));
        Conferir(r.get(), "COMMIT");
        if (!somenteLeitura_ && std::string_view(PQcmdStatus(r.get())) != "COMMIT")
            throw EDatabaseError("PostgreSQL: a transação foi desfeita pelo servidor e nada dela foi gravado");
    }
    bool TransacaoAbortada() const override { return PQtransactionStatus(conn_) == PQTRANS_INERROR; }
    void Desfazer() override {
        canal_->Liberar();
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
            ExecutarDireto("ROLLBACK");
    }

private:
    PGconn* conn_ = nullptr;
    bool somenteLeitura_ = false; // the open transaction was started read-only
    std::shared_ptr<TCanalPG> canal_ = std::make_shared<TCanalPG>();
    std::unordered_map<std::string, std::string> comandos_; // converted text -> prepared statement name
    uint64_t proximoNome_ = 0;

    void Conferir(const PGresult* r, const std::string& sql) {
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
            return;
        std::string msg = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        throw EDatabaseError("PostgreSQL: " + Trim(msg) + "\nSQL: " + sql);
    }

    // The prepared statement of this text with these parameter types (0 for a null: the server types it from its
    // place, or, where the place says nothing, as text).
    const std::string& Nome(const TSQLPosicional& sql, const std::vector<Oid>& tipos) {
        std::string chave = sql.texto;
        chave += '\0';
        for (Oid t : tipos)
            chave += std::to_string(t) + ",";
        auto it = comandos_.find(chave);
        if (it != comandos_.end())
            return it->second;
        if (comandos_.size() >= MaxComandos && PQtransactionStatus(conn_) != PQTRANS_INERROR) {
            ExecutarDireto("DEALLOCATE ALL");
            comandos_.clear();
        }
        std::string nome = "kq" + std::to_string(++proximoNome_);
        if (std::find(tipos.begin(), tipos.end(), Oid(0)) == tipos.end())
            Preparar(nome, sql, tipos);
        else
            Preparar(nome, sql, TiposDosNulos(sql, tipos));
        return comandos_.emplace(std::move(chave), std::move(nome)).first->second;
    }

    // The parameter types with the nulls' filled in. The server types a null from its place, but gives up at the
    // first place that says nothing (":p is null or CODIGO = :p" fails at ":p is null" although CODIGO tells). So:
    // as they are when the statement prepares; else the types the server infers with those tests set aside; text
    // for what is still untyped. A failed prepare aborts the transaction it runs in: each try runs in a savepoint.
    std::vector<Oid> TiposDosNulos(const TSQLPosicional& sql, std::vector<Oid> tipos) {
        const bool emTransacao = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
        // the unnamed statement lives until the next simple query: it is described before the savepoint ends
        auto tentar = [&](const std::string& texto) {
            if (emTransacao)
                ExecutarDireto("SAVEPOINT kdox_tipos");
            TResultado r(PQprepare(conn_, "", texto.c_str(), static_cast<int>(tipos.size()), tipos.data()));
            bool ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
            if (ok) {
                TResultado d(PQdescribePrepared(conn_, ""));
                ok =
                    PQresultStatus(d.get()) == PGRES_COMMAND_OK && PQnparams(d.get()) == static_cast<int>(tipos.size());
                if (ok)
                    for (size_t k = 0; k < tipos.size(); ++k)
                        if (tipos[k] == 0)
                            tipos[k] = PQparamtype(d.get(), static_cast<int>(k));
            }
            if (emTransacao)
                ExecutarDireto(ok ? "RELEASE SAVEPOINT kdox_tipos"
                                  : "ROLLBACK TO SAVEPOINT kdox_tipos; RELEASE SAVEPOINT kdox_tipos");
            return ok;
        };
        if (!tentar(sql.texto))
            tentar(SemTestesDeNulo(sql.texto));
        for (Oid& t : tipos)
            if (t == 0 || t == OidUnknown)
                t = OidText;
        return tipos;
    }

    void Preparar(const std::string& nome, const TSQLPosicional& sql, const std::vector<Oid>& tipos) {
        TResultado r(PQprepare(conn_, nome.c_str(), sql.texto.c_str(), static_cast<int>(tipos.size()), tipos.data()));
        Conferir(r.get(), sql.texto);
    }

    // The parameters as the server takes them: texts with their type OIDs (0 for a null).
    struct TParametrosPG {
        std::vector<std::string> textos;
        std::vector<const char*> valores;
        std::vector<Oid> tipos;
    };
    static TParametrosPG Parametros(const TSQLPosicional& sql, const std::vector<Variant>& params) {
        TParametrosPG p;
        auto& textos = p.textos;
        auto& tipos = p.tipos;
        textos.resize(params.size());
        tipos.assign(params.size(), 0);
        for (size_t k = 0; k < params.size(); ++k) {
            const Variant& v = params[k];
            switch (v.Type()) {
            case VarType::Null:
                continue;
            case VarType::Bool:
                textos[k] = v.AsBoolean() ? "1" : "0";
                tipos[k] = OidInt4;
                break;
            case VarType::Int: {
                const int64_t n = v.AsInteger();
                textos[k] = std::to_string(n);
                tipos[k] = n >= INT32_MIN && n <= INT32_MAX ? OidInt4 : OidInt8;
                break;
            }
            case VarType::Double:
                textos[k] = NumeroSQL(v.AsFloat());
                tipos[k] = OidFloat8;
                break;
            case VarType::Currency:
                textos[k] = NumeroSQL(v.AsCurrency());
                tipos[k] = OidNumeric;
                break;
            case VarType::Decimal:
                textos[k] = v.AsDecimal().ToPlainString();
                tipos[k] = OidNumeric;
                break;
            case VarType::DateTime: {
                const TDateTime d = v.AsDateTime();
                textos[k] = d.ToISO();
                tipos[k] = d.DateOf() == d ? OidDate : OidTimestamp;
                break;
            }
            case VarType::String:
                textos[k] = std::get<std::string>(v.Raw());
                tipos[k] = OidText;
                break;
            default:
                throw EDatabaseError("Valor do parâmetro :" + sql.nomes[k] +
                                     " não pode ser enviado ao banco (lista ou objeto)\nSQL: " + sql.texto);
            }
        }
        // after the texts are final: their buffers do not move any more
        p.valores.assign(params.size(), nullptr);
        for (size_t k = 0; k < params.size(); ++k)
            if (params[k].Type() != VarType::Null)
                p.valores[k] = textos[k].c_str();
        return p;
    }
};

class TnPGConnection final : public TnSQLConnection {
public:
    explicit TnPGConnection(std::string conninfo) : conninfo_(std::move(conninfo)) { IniciarPrincipal(); }
    TDialeto Dialeto() const override { return TDialeto::PostgreSQL; }

protected:
    std::unique_ptr<TConexaoFisica> NovaFisica(TModoFisica) override { return std::make_unique<TFisicaPG>(conninfo_); }

private:
    std::string conninfo_; // may hold a password: never shown
};

} // namespace

std::unique_ptr<TnSQLConnection> AbrirPostgreSQL(const std::string& conninfo) {
    return std::make_unique<TnPGConnection>(conninfo);
}

} // namespace ks
