// The PostgreSQL driver: the server database of offices where many workstations and the job executor share data.
//
// Values travel as text in both directions. Parameters are sent untyped, so the server gives each the type its
// place in the statement asks for (a code compared with an integer column is read as an integer, an exact amount
// as numeric, a date text as a date); results are read by their type OID and modifier.
#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    c.nome = PQfname(r, i);
    // The server folds unquoted names to lower case; the system's names are upper case, as written in its SQL.
    if (std::none_of(c.nome.begin(), c.nome.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
        c.nome = UpperCase(c.nome);
    const int mod = PQfmod(r, i);
    switch (PQftype(r, i)) {
    case OidBool:
        c.tipo = TTipoColuna::Booleano;
        break;
    case OidInt2:
        c.tipo = TTipoColuna::Inteiro, c.bytes = 2;
        break;
    case OidInt4:
    case OidOid:
        c.tipo = TTipoColuna::Inteiro, c.bytes = 4;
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
        if (mod >= 4) { // (precision << 16 | scale) + 4
            c.precisao = ((mod - 4) >> 16) & 0xffff;
            c.escala = (mod - 4) & 0xffff;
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

class TCursorPG final : public TCursorSQL {
public:
    explicit TCursorPG(std::unique_ptr<TResultado> r) : r_(std::move(r)) {
        const int n = PQnfields(r_->get());
        for (int i = 0; i < n; ++i)
            colunas_.push_back(ColunaPG(r_->get(), i));
        linhas_ = PQntuples(r_->get());
    }
    bool Proximo() override {
        if (atual_ + 1 >= linhas_) {
            atual_ = linhas_;
            return false;
        }
        ++atual_;
        return true;
    }
    Variant Valor(int i) const override {
        PGresult* r = r_->get();
        if (atual_ < 0 || atual_ >= linhas_ || i < 0 || i >= static_cast<int>(colunas_.size()))
            throw EDatabaseError("Cursor fora de uma linha ou coluna inexistente");
        if (PQgetisnull(r, atual_, i))
            return Variant();
        return ValorDeTexto(colunas_[static_cast<size_t>(i)],
                            std::string_view(PQgetvalue(r, atual_, i), static_cast<size_t>(PQgetlength(r, atual_, i))));
    }

private:
    std::unique_ptr<TResultado> r_;
    int linhas_ = 0;
    int atual_ = -1;
};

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
    ~TFisicaPG() override { PQfinish(conn_); }

    std::unique_ptr<TCursorSQL> Abrir(const TSQLPosicional& sql, const std::vector<Variant>& params) override {
        return std::make_unique<TCursorPG>(Rodar(sql, params));
    }

    int64_t Executar(const TSQLPosicional& sql, const std::vector<Variant>& params) override {
        auto r = Rodar(sql, params);
        const char* n = PQcmdTuples(r->get());
        return n && *n ? std::strtoll(n, nullptr, 10) : 0;
    }

    void ExecutarDireto(const std::string& sql) override {
        TResultado r(PQexec(conn_, sql.c_str()));
        Conferir(r.get(), sql);
    }

    void Iniciar(bool somenteLeitura) override {
        ExecutarDireto(somenteLeitura ? "BEGIN TRANSACTION READ ONLY ISOLATION LEVEL REPEATABLE READ" : "BEGIN");
    }
    void Confirmar() override { ExecutarDireto("COMMIT"); }
    void Desfazer() override {
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
            ExecutarDireto("ROLLBACK");
    }

private:
    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> comandos_; // converted text -> prepared statement name
    uint64_t proximoNome_ = 0;

    void Conferir(const PGresult* r, const std::string& sql) {
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
            return;
        std::string msg = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        throw EDatabaseError("PostgreSQL: " + Trim(msg) + "\nSQL: " + sql);
    }

    const std::string& Nome(const TSQLPosicional& sql) {
        auto it = comandos_.find(sql.texto);
        if (it != comandos_.end())
            return it->second;
        if (comandos_.size() >= MaxComandos && PQtransactionStatus(conn_) != PQTRANS_INERROR) {
            ExecutarDireto("DEALLOCATE ALL");
            comandos_.clear();
        }
        std::string nome = "kq" + std::to_string(++proximoNome_);
        TResultado r(PQprepare(conn_, nome.c_str(), sql.texto.c_str(), static_cast<int>(sql.nomes.size()), nullptr));
        Conferir(r.get(), sql.texto);
        return comandos_.emplace(sql.texto, std::move(nome)).first->second;
    }

    std::unique_ptr<TResultado> Rodar(const TSQLPosicional& sql, const std::vector<Variant>& params) {
        std::vector<std::string> textos(params.size());
        std::vector<const char*> valores(params.size(), nullptr);
        for (size_t k = 0; k < params.size(); ++k) {
            const Variant& v = params[k];
            switch (v.Type()) {
            case VarType::Null:
                continue;
            case VarType::Bool:
                textos[k] = v.AsBoolean() ? "1" : "0"; // reads as boolean and as integer alike
                break;
            case VarType::Int:
                textos[k] = std::to_string(v.AsInteger());
                break;
            case VarType::Double:
                textos[k] = NumeroSQL(v.AsFloat());
                break;
            case VarType::Currency:
                textos[k] = NumeroSQL(v.AsCurrency());
                break;
            case VarType::Decimal:
                textos[k] = v.AsDecimal().ToPlainString();
                break;
            case VarType::DateTime:
                textos[k] = v.AsDateTime().ToISO();
                break;
            case VarType::String:
                textos[k] = std::get<std::string>(v.Raw());
                break;
            default:
                throw EDatabaseError("Valor do parâmetro :" + sql.nomes[k] +
                                     " não pode ser enviado ao banco (lista ou objeto)\nSQL: " + sql.texto);
            }
            valores[k] = textos[k].c_str();
        }
        const std::string& nome = Nome(sql);
        auto r = std::make_unique<TResultado>(
            PQexecPrepared(conn_, nome.c_str(), static_cast<int>(valores.size()), valores.data(), nullptr, nullptr, 0));
        Conferir(r->get(), sql.texto);
        return r;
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
