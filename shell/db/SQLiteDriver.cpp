// The SQLite driver: the embedded database of the demo, the tests and single-workstation offices.
//
// Storage conventions (the schema's portable types on SQLite): NUMERIC(p,s) is declared NUMERIC_REAL(p,s) (see
// ConverterTiposDDLSQLite), so it stores a floating value and decimal arithmetic never turns into integer
// arithmetic; it is read back as a Decimal rounded to s, half away from zero, as the server rounds. DATE and
// TIMESTAMP as ISO text ('yyyy-mm-dd', 'yyyy-mm-dd hh:nn:ss'), which sorts and compares as dates do; booleans as 0/1.
// VARCHAR and CHAR columns are declared with the PTBR collation, registered on every connection: ICU's pt-BR rules,
// ties broken by the bytes, so equal means byte-equal, as on the server.
#include <sqlite3.h>
#include <unicode/ucasemap.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/ColacaoSQLite.h"
#include "shell/db/TConexaoFisica.h"
#include "shell/db/TiposColuna.h"

namespace ks {

namespace {

// Long enough for another workstation's write transaction to finish; a writer holding the lock longer is a fault.
constexpr int BusyTimeoutMs = 30000;
// Prepared statements kept per physical connection before the unused ones are dropped.
constexpr size_t MaxComandos = 512;

[[noreturn]] void ErroSQLite(sqlite3* db, const std::string& sql) {
    std::string msg = db ? sqlite3_errmsg(db) : "falha ao abrir o banco";
    throw EDatabaseError("SQLite: " + msg + (sql.empty() ? "" : "\nSQL: " + sql));
}

// A prepared statement with what its columns declare. A cursor holds it (em uso) until destroyed.
struct TComando {
    sqlite3_stmt* stmt = nullptr;
    std::vector<TColunaSQL> colunas;
    bool emUso = false;
    ~TComando() { sqlite3_finalize(stmt); }
};

// A stored floating value as the exact decimal it was written from: its shortest text that reads back as the same
// double (1234567890123.45, not ...449951), rounded to the column's scale.
Decimal DecimalDeDouble(double v, int escala) {
    // Usually the stored value was written from a decimal of at most `escala` places: then m = v * 10^escala is
    // (nearly) an integer that reads back as v, and, while |m| < 2^51, the values reading back as v are closer
    // together than 10^-escala, so m / 10^escala is the only one with that many places and the shortest text is
    // that same number. This spares the text for nearly every amount; anything else goes the long way.
    if (escala >= 0 && escala <= Decimal::MaxScale) {
        static constexpr double Potencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                               1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        const double p = Potencias[escala];
        const double m = std::nearbyint(v * p);
        constexpr double Limite = 2251799813685248.0; // 2^51
        if (std::fabs(m) < Limite)
            for (double c : {m, m - 1, m + 1})
                if (c / p == v) // m and 10^escala are exact, so this is the double nearest to c / 10^escala
                    return Decimal(static_cast<int64_t>(c), escala);
    }
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec == std::errc()) {
        try {
            return Decimal::FromString(std::string(buf, r.ptr)).Rescale(escala);
        } catch (const EConvertError&) { // beyond the decimal's range: let FromDouble say so
        }
    }
    return Decimal::FromDouble(v, escala);
}

// d plus n months, keeping the day and clipping it to the end of a shorter month; the time part is kept.
// NULL when either is NULL or d is not an ISO date.
void FuncAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    try {
        TDateTime d = TDateTime::FromISO(txt ? txt : "");
        std::string r = d.IncMonth(static_cast<int>(sqlite3_value_int64(argv[1]))).ToISO();
        sqlite3_result_text(ctx, r.c_str(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
    } catch (const Exception&) {
        sqlite3_result_null(ctx);
    }
}

// The Brazilian text rules of a connection, from ICU as the server takes them: the PTBR collation, ICU's pt-BR
// order ("alvaro" < "Alvaro" < "Álvaro" < "Bruno") with ties between texts that differ only where ICU sees no
// difference broken by their bytes, so the order is total and equal means identical; and UPPER/LOWER over every
// letter, not only ASCII's ("ação" -> "AÇÃO").
class TTextoBR {
public:
    TTextoBR() {
        UErrorCode st = U_ZERO_ERROR;
        col_ = ucol_open("pt_BR", &st);
        if (U_SUCCESS(st))
            caixa_ = ucasemap_open("pt_BR", 0, &st);
        if (U_FAILURE(st) || !col_ || !caixa_) {
            ucol_close(col_);
            ucasemap_close(caixa_);
            throw EDatabaseError(std::string("ICU: não foi possível abrir as regras de texto pt-BR: ") +
                                 u_errorName(st));
        }
    }
    ~TTextoBR() {
        ucol_close(col_);
        ucasemap_close(caixa_);
    }
    TTextoBR(const TTextoBR&) = delete;
    TTextoBR& operator=(const TTextoBR&) = delete;

    static int Comparar(void* p, int na, const void* a, int nb, const void* b) {
        if (na == nb && std::memcmp(a, b, static_cast<size_t>(na)) == 0) // the usual case of a key lookup
            return 0;
        auto* self = static_cast<TTextoBR*>(p);
        UErrorCode st = U_ZERO_ERROR;
        const UCollationResult r =
            ucol_strcollUTF8(self->col_, static_cast<const char*>(a), na, static_cast<const char*>(b), nb, &st);
        if (U_SUCCESS(st) && r != UCOL_EQUAL)
            return r == UCOL_LESS ? -1 : 1;
        const int c = std::memcmp(a, b, static_cast<size_t>(std::min(na, nb)));
        return c != 0 ? c : (na < nb ? -1 : na > nb ? 1 : 0);
    }

    static void Maiusculas(sqlite3_context* ctx, int, sqlite3_value** argv) { Caixa(ctx, argv[0], true); }
    static void Minusculas(sqlite3_context* ctx, int, sqlite3_value** argv) { Caixa(ctx, argv[0], false); }

private:
    UCollator* col_ = nullptr;
    UCaseMap* caixa_ = nullptr;

    static void Caixa(sqlite3_context* ctx, sqlite3_value* v, bool maiusculas) {
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        auto* self = static_cast<TTextoBR*>(sqlite3_user_data(ctx));
        const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        std::string out(static_cast<size_t>(n) + 16, '\0');
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            UErrorCode st = U_ZERO_ERROR;
            const int32_t m =
                maiusculas
                    ? ucasemap_utf8ToUpper(self->caixa_, out.data(), static_cast<int32_t>(out.size()), txt, n, &st)
                    : ucasemap_utf8ToLower(self->caixa_, out.data(), static_cast<int32_t>(out.size()), txt, n, &st);
            if (st == U_BUFFER_OVERFLOW_ERROR) {
                out.resize(static_cast<size_t>(m));
                continue;
            }
            if (U_FAILURE(st))
                break;
            sqlite3_result_text(ctx, out.data(), m, SQLITE_TRANSIENT);
            return;
        }
        sqlite3_result_error(ctx, "texto inválido para UPPER/LOWER", -1);
    }
};

// The values of a column with no declared type (an expression): floating values come from decimal arithmetic (the
// schema has no floating columns) and are read as decimals at the expressions' fixed scale.
template <class R> auto LerExpressao(sqlite3_value* s, int tipo, const R& r) -> decltype(r.Nulo()) {
    switch (tipo) {
    case SQLITE_INTEGER:
        return r.Inteiro(sqlite3_value_int64(s));
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(s);
        return std::isfinite(v) ? r.Exato(DecimalDeDouble(v, EscalaExpressao)) : r.Real(v);
    }
    case SQLITE_TEXT:
        return r.Texto(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(s)),
                                        static_cast<size_t>(sqlite3_value_bytes(s))));
    default: {
        const auto* p = static_cast<const char*>(sqlite3_value_blob(s));
        return r.Texto(std::string_view(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(s))));
    }
    }
}

// The two ways a value is read: built into a Variant (returned), or handed to a receptor by type.
struct TComoVariant {
    Variant Nulo() const { return Variant(); }
    Variant Inteiro(int64_t v) const { return Variant(v); }
    Variant Real(double v) const { return Variant(v); }
    Variant Exato(const Decimal& v) const { return Variant(v); }
    Variant Logico(bool v) const { return Variant(v); }
    Variant Texto(std::string_view v) const { return Variant(std::string(v)); }
    Variant Valor(Variant&& v) const { return std::move(v); }
    Variant Variante(Variant&& v) const { return std::move(v); }
};
struct TParaReceptor {
    TReceptorValor& r;
    void Nulo() const { r.Nulo(); }
    void Inteiro(int64_t v) const { r.Inteiro(v); }
    void Real(double v) const { r.Real(v); }
    void Exato(const Decimal& v) const { r.Exato(v); }
    void Logico(bool v) const { r.Logico(v); }
    void Texto(std::string_view v) const { r.Texto(v); }
    void Valor(Variant&& v) const { r.Valor(std::move(v)); }
    void Variante(Variant&& v) const { r.Variante(std::move(v)); }
};

class TCursorSQLite final : public TCursorSQL {
public:
    TCursorSQLite(std::shared_ptr<TComando> c, sqlite3* db, std::string sql)
        : c_(std::move(c)), db_(db), sql_(std::move(sql)) {
        colunas_ = c_->colunas;
    }
    ~TCursorSQLite() override {
        sqlite3_reset(c_->stmt);
        sqlite3_clear_bindings(c_->stmt);
        c_->emUso = false;
    }
    bool Proximo() override {
        if (fim_)
            return false;
        int rc = sqlite3_step(c_->stmt);
        if (rc == SQLITE_ROW)
            return true;
        fim_ = true;
        if (rc != SQLITE_DONE)
            ErroSQLite(db_, sql_);
        return false;
    }
    Variant Valor(int i) const override { return LerCom(i, TComoVariant{}); }
    void Ler(int i, TReceptorValor& r) const override { LerCom(i, TParaReceptor{r}); }

private:
    // One body for both ways of reading.
    template <class R> auto LerCom(int i, const R& r) const -> decltype(r.Nulo()) {
        const TColunaSQL& col = colunas_.at(static_cast<size_t>(i));
        // The column's value read once through its value object: each sqlite3_column_* call would look the
        // column up again (the connection is used by one thread, as the value object requires).
        sqlite3_value* s = sqlite3_column_value(c_->stmt, i);
        const int tipo = sqlite3_value_type(s);
        if (tipo == SQLITE_NULL)
            return r.Nulo();
        if (col.tipo == TTipoColuna::Desconhecido)
            return LerExpressao(s, tipo, r);
        switch (tipo) {
        case SQLITE_INTEGER: {
            const int64_t v = sqlite3_value_int64(s);
            switch (col.tipo) {
            case TTipoColuna::Numerico:
                return r.Exato(col.escala >= 0 ? Decimal(v, 0).Rescale(col.escala) : Decimal(v, 0));
            case TTipoColuna::Real:
                return r.Real(static_cast<double>(v));
            case TTipoColuna::Booleano:
                return r.Logico(v != 0);
            case TTipoColuna::Data:
            case TTipoColuna::DataHora:
            case TTipoColuna::Hora:
                ErroValorColuna(col, std::to_string(v));
            default:
                return r.Inteiro(v);
            }
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(s);
            switch (col.tipo) {
            case TTipoColuna::Numerico:
                if (!std::isfinite(v))
                    ErroValorColuna(col, NumeroSQL(v));
                return r.Exato(DecimalDeDouble(v, col.escala >= 0 ? col.escala : EscalaExpressao));
            case TTipoColuna::Inteiro:
                if (v != std::trunc(v) || std::fabs(v) >= 9.2e18)
                    ErroValorColuna(col, NumeroSQL(v));
                return r.Inteiro(static_cast<int64_t>(v));
            case TTipoColuna::Real:
                return r.Real(v);
            case TTipoColuna::Texto:
                return r.Valor(Variant(NumeroSQL(v)));
            default:
                ErroValorColuna(col, NumeroSQL(v));
            }
        }
        case SQLITE_TEXT: {
            std::string_view t(reinterpret_cast<const char*>(sqlite3_value_text(s)),
                               static_cast<size_t>(sqlite3_value_bytes(s)));
            return col.tipo == TTipoColuna::Texto ? r.Texto(t) : r.Variante(ValorDeTexto(col, t));
        }
        default: { // BLOB: the bytes
            const auto* p = static_cast<const char*>(sqlite3_value_blob(s));
            return r.Texto(std::string_view(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(s))));
        }
        }
    }

    std::shared_ptr<TComando> c_;
    sqlite3* db_;
    std::string sql_;
    bool fim_ = false;
};

// The exact decimal as SQLite would read it from its text: the nearest floating value, never a product or quotient
// of floating values on the way.
double DoubleDeDecimal(const std::string& texto) {
    return std::strtod(texto.c_str(), nullptr);
}

class TFisicaSQLite final : public TConexaoFisica {
public:
    // `somenteLeitura`: opened with SQLITE_OPEN_READONLY (the read-only transactions, which never write); otherwise
    // for reading and writing (read-only when the file or the URI says so), creating the file only with `criar`.
    TFisicaSQLite(const std::string& caminho, bool somenteLeitura, bool criar) {
        int flags = somenteLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (criar && !somenteLeitura)
            flags |= SQLITE_OPEN_CREATE;
        flags |= SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
        if (sqlite3_open_v2(caminho.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "falha ao abrir o banco";
            sqlite3_close(db_);
            db_ = nullptr;
            throw EDatabaseError("SQLite: não foi possível abrir o banco '" + caminho + "': " + msg);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, BusyTimeoutMs);
        try {
            // Opening writes nothing, so a read-only file (or one in a read-only folder) can be read: the journal
            // mode is a property of the file, set where a file is created (ModoWALSeNovo) or converted.
            // Safe with WAL (a power cut may lose the last commits, never corrupt the file) and much faster for
            // the imports' many small transactions.
            ExecutarDireto("PRAGMA synchronous=NORMAL");
            // LIKE distinguishes case, as on the server databases.
            ExecutarDireto("PRAGMA case_sensitive_like=ON");
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
        RegistrarFuncoes();
    }

    // A file without a single page was created by this open (or left empty): it gets WAL, so its readers keep
    // their snapshot while a writer works. A file that has content keeps its journal mode.
    void ModoWALSeNovo() {
        sqlite3_stmt* s = nullptr;
        int64_t paginas = -1;
        if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            paginas = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        if (paginas == 0)
            ExecutarDireto("PRAGMA journal_mode=WAL");
    }

    // The file's journal mode as SQLite names it ("wal", "delete", "memory"...).
    std::string ModoJournal() {
        sqlite3_stmt* s = nullptr;
        std::string modo;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            if (const auto* t = sqlite3_column_text(s, 0))
                modo = reinterpret_cast<const char*>(t);
        sqlite3_finalize(s);
        return modo;
    }

    ~TFisicaSQLite() override {
        comandos_.clear();
        sqlite3_close_v2(db_);
    }

    std::unique_ptr<TCursorSQL> Abrir(const TSQLPosicional& sql, const std::vector<Variant>& params) override {
        auto c = Comando(sql.texto);
        Vincular(*c, sql, params);
        return std::make_unique<TCursorSQLite>(std::move(c), db_, sql.texto);
    }

    int64_t Executar(const TSQLPosicional& sql, const std::vector<Variant>& params) override {
        auto c = Comando(sql.texto);
        Vincular(*c, sql, params);
        // rows changed by this statement only: DDL changes none
        const int64_t antes = sqlite3_total_changes64(db_);
        TCursorSQLite cursor(c, db_, sql.texto); // resets the statement on the way out
        while (cursor.Proximo()) {
        }
        return sqlite3_total_changes64(db_) - antes;
    }

    void ExecutarDireto(const std::string& sql) override {
        char* erro = nullptr;
        if (sqlite3_exec(db_, ConverterTiposDDLSQLite(sql).c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
            std::string msg = erro ? erro : sqlite3_errmsg(db_);
            sqlite3_free(erro);
            throw EDatabaseError("SQLite: " + msg + "\nSQL: " + sql);
        }
    }

    // The write lock is taken at the start, so two writers wait for each other (busy timeout) instead of failing
    // half-way when a deferred transaction cannot be upgraded.
    void Iniciar(bool somenteLeitura) override { ExecutarDireto(somenteLeitura ? "BEGIN" : "BEGIN IMMEDIATE"); }
    void Confirmar() override { ExecutarDireto("COMMIT"); }
    void Desfazer() override {
        if (!sqlite3_get_autocommit(db_))
            ExecutarDireto("ROLLBACK");
    }

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<TTextoBR> texto_;
    std::unordered_map<std::string, std::shared_ptr<TComando>> comandos_;

    // What every connection needs before its first statement: without them the schema's statements fail later,
    // far from the cause, so a refusal here closes the connection and raises.
    void RegistrarFuncoes() {
        try {
            texto_ = std::make_unique<TTextoBR>();
        } catch (...) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        }
        constexpr int Flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        const std::string colacao(ColacaoSQLite);
        void* t = texto_.get();
        if (sqlite3_create_collation(db_, colacao.c_str(), SQLITE_UTF8, t, &TTextoBR::Comparar) != SQLITE_OK ||
            sqlite3_create_function(db_, "upper", 1, Flags, t, &TTextoBR::Maiusculas, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_create_function(db_, "lower", 1, Flags, t, &TTextoBR::Minusculas, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_create_function(db_, "kdox_addmonths", 2, Flags, nullptr, &FuncAddMonths, nullptr, nullptr) !=
                SQLITE_OK) {
            const std::string msg = sqlite3_errmsg(db_);
            sqlite3_close(db_);
            db_ = nullptr;
            throw EDatabaseError("SQLite: não foi possível registrar as funções do sistema: " + msg);
        }
    }

    std::shared_ptr<TComando> Preparar(const std::string& original) {
        const std::string texto = ConverterTiposDDLSQLite(original);
        auto c = std::make_shared<TComando>();
        if (sqlite3_prepare_v2(db_, texto.c_str(), static_cast<int>(texto.size()), &c->stmt, nullptr) != SQLITE_OK)
            ErroSQLite(db_, texto);
        if (!c->stmt)
            throw EDatabaseError("SQLite: comando vazio\nSQL: " + texto);
        const int n = sqlite3_column_count(c->stmt);
        c->colunas.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const char* decl = sqlite3_column_decltype(c->stmt, i);
            TColunaSQL col = TipoDeclarado(decl ? decl : "");
            col.nome = sqlite3_column_name(c->stmt, i);
            if (const char* t = sqlite3_column_table_name(c->stmt, i))
                col.tabela = t;
            if (const char* o = sqlite3_column_origin_name(c->stmt, i))
                col.origem = o;
            c->colunas.push_back(std::move(col));
        }
        return c;
    }

    // The cached statement of this text, or a private one when the cached one is in use by a live cursor.
    std::shared_ptr<TComando> Comando(const std::string& texto) {
        auto it = comandos_.find(texto);
        if (it != comandos_.end()) {
            if (it->second->emUso) {
                auto c = Preparar(texto);
                c->emUso = true;
                return c;
            }
            it->second->emUso = true;
            return it->second;
        }
        if (comandos_.size() >= MaxComandos)
            std::erase_if(comandos_, [](const auto& kv) { return !kv.second->emUso; });
        auto c = Preparar(texto);
        c->emUso = true;
        comandos_.emplace(texto, c);
        return c;
    }

    void Vincular(TComando& c, const TSQLPosicional& sql, const std::vector<Variant>& params) {
        sqlite3_stmt* s = c.stmt;
        int rc = SQLITE_OK;
        for (size_t k = 0; k < params.size() && rc == SQLITE_OK; ++k) {
            const int i = static_cast<int>(k + 1);
            const Variant& v = params[k];
            switch (v.Type()) {
            case VarType::Null:
                rc = sqlite3_bind_null(s, i);
                break;
            case VarType::Bool:
                rc = sqlite3_bind_int(s, i, v.AsBoolean() ? 1 : 0);
                break;
            case VarType::Int:
                rc = sqlite3_bind_int64(s, i, v.AsInteger());
                break;
            case VarType::Double:
                rc = sqlite3_bind_double(s, i, v.AsFloat());
                break;
            case VarType::Currency:
                rc = sqlite3_bind_double(s, i, DoubleDeDecimal(NumeroSQL(v.AsCurrency())));
                break;
            case VarType::Decimal:
                rc = sqlite3_bind_double(s, i, DoubleDeDecimal(v.AsDecimal().ToPlainString()));
                break;
            case VarType::DateTime: {
                std::string t = v.AsDateTime().ToISO();
                rc = sqlite3_bind_text(s, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case VarType::String: {
                const std::string& t = std::get<std::string>(v.Raw());
                rc = sqlite3_bind_text(s, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
                c.emUso = false;
                throw EDatabaseError("Valor do parâmetro :" + sql.nomes[k] +
                                     " não pode ser enviado ao banco (lista ou objeto)\nSQL: " + sql.texto);
            }
        }
        if (rc != SQLITE_OK) {
            c.emUso = false;
            ErroSQLite(db_, sql.texto);
        }
    }
};

// The file an "sqlite:" address names: the path itself, or the path part of a "file:" URI (without its query).
std::string ArquivoDoEndereco(const std::string& caminho) {
    if (!caminho.starts_with("file:"))
        return caminho;
    std::string p = caminho.substr(5);
    p = p.substr(0, p.find_first_of("?#"));
    if (p.starts_with("//")) // "file://host/path": only an empty or local host is accepted by SQLite
        p = p.substr(std::min(p.size(), p.find('/', 2)));
    return p;
}

class TnSQLiteConnection final : public TnSQLConnection {
public:
    TnSQLiteConnection(std::string caminho, bool criar) : caminho_(std::move(caminho)), criar_(criar) {
        memoria_ = caminho_.empty() || caminho_ == ":memory:";
        if (caminho_.empty())
            caminho_ = ":memory:";
        if (!memoria_ && !criar_) {
            const std::string arquivo = ArquivoDoEndereco(caminho_);
            std::error_code ec;
            if (!arquivo.empty() && !std::filesystem::exists(arquivo, ec))
                throw EDatabaseError("Banco de dados não encontrado: " + arquivo +
                                     " (confira o caminho em --db; \"kdox db migrate\" cria um banco novo)");
        }
        IniciarPrincipal();
    }
    TDialeto Dialeto() const override { return TDialeto::SQLite; }

protected:
    std::unique_ptr<TConexaoFisica> NovaFisica(TModoFisica modo) override {
        if (memoria_ && modo != TModoFisica::Principal)
            throw EDatabaseError("Banco SQLite em memória não admite uma segunda transação de escrita");
        auto f = std::make_unique<TFisicaSQLite>(caminho_, modo == TModoFisica::Leitura, criar_);
        if (modo == TModoFisica::Principal && criar_ && !memoria_)
            f->ModoWALSeNovo();
        return f;
    }
    bool LeituraCompartilhaPrincipal() const override { return memoria_; }
    // Outside WAL a reader holds a shared lock that the run's own commits would wait for.
    bool LeituraIsolada() override { return static_cast<TFisicaSQLite&>(Principal()).ModoJournal() == "wal"; }

private:
    std::string caminho_;
    bool criar_ = true;
    bool memoria_ = false;
};

} // namespace

std::unique_ptr<TnSQLConnection> AbrirSQLite(const std::string& caminho, bool criar) {
    return std::make_unique<TnSQLiteConnection>(caminho, criar);
}

void RegistrarColacaoSQLite(sqlite3* db) {
    auto texto = std::make_unique<TTextoBR>();
    const std::string colacao(ColacaoSQLite);
    const int rc = sqlite3_create_collation_v2(db, colacao.c_str(), SQLITE_UTF8, texto.get(), &TTextoBR::Comparar,
                                               [](void* p) { delete static_cast<TTextoBR*>(p); });
    // Unlike its other registrations, SQLite does not free the object when this one fails: it stays ours then.
    if (rc != SQLITE_OK)
        throw EDatabaseError(std::string("SQLite: não foi possível registrar a colação: ") + sqlite3_errmsg(db));
    texto.release();
}

} // namespace ks
