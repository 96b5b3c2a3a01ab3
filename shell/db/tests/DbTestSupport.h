#pragma once
// Fresh databases for tests, on every driver.
//
// Derive a fixture from ks::teste::DbTeste and instantiate it over the drivers:
//
//   class MinhaSuite : public ks::teste::DbTeste {};
//   TEST_P(MinhaSuite, Algo) { Conn().Executar("CREATE TABLE T (A INTEGER)"); ... }
//   INSTANTIATE_TEST_SUITE_P(Drivers, MinhaSuite, KDOX_DB_DRIVERS);
//
// Each test gets a database of its own: SQLite in a new temporary folder; PostgreSQL as a new database named
// kdoxt_<random> on the server of the environment variable KDOX_TEST_PG (a libpq conninfo or URL, exported by
// scripts/with-postgres), dropped afterwards. Without KDOX_TEST_PG the PostgreSQL cases are skipped.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"

namespace ks::teste {

enum class TDriverTeste { SQLite, PostgreSQL };

inline std::string NomeDriver(const ::testing::TestParamInfo<TDriverTeste>& info) {
    return info.param == TDriverTeste::SQLite ? "SQLite" : "PostgreSQL";
}

// The server of the PostgreSQL tests, or nullptr when there is none.
inline const char* ServidorPG() {
    const char* s = std::getenv("KDOX_TEST_PG");
    return s && *s ? s : nullptr;
}

inline std::string SufixoAleatorio() {
    std::random_device rd;
    std::uniform_int_distribution<unsigned> dist(0, 15);
    std::string s;
    for (int i = 0; i < 16; ++i)
        s += "0123456789abcdef"[dist(rd)];
    return s;
}

// One throw-away database. Not copyable; the database goes when the object does (close the connections to it
// first: on PostgreSQL the drop forces them out anyway).
class TBancoTeste {
public:
    explicit TBancoTeste(TDriverTeste driver) : driver_(driver) {
        const std::string nome = "kdoxt_" + SufixoAleatorio();
        if (driver == TDriverTeste::SQLite) {
            pasta_ = std::filesystem::temp_directory_path() / nome;
            std::filesystem::create_directories(pasta_);
            url_ = "sqlite:" + (pasta_ / "teste.db").string();
            return;
        }
        const char* servidor = ServidorPG();
        if (!servidor)
            throw Exception("KDOX_TEST_PG não definida");
        servidor_ = servidor;
        nomePG_ = nome;
        // The name is ours (fixed prefix and hex digits); CREATE DATABASE takes no parameters.
        AbrirConexao(servidor_)->ExecuteDirect("CREATE DATABASE " + nomePG_);
        url_ = ComOutroBanco(servidor_, nomePG_);
    }
    ~TBancoTeste() {
        try {
            if (driver_ == TDriverTeste::SQLite) {
                std::error_code ec;
                std::filesystem::remove_all(pasta_, ec);
            } else {
                AbrirConexao(servidor_)->ExecuteDirect("DROP DATABASE IF EXISTS " + nomePG_ + " WITH (FORCE)");
            }
        } catch (...) {
        }
    }
    TBancoTeste(const TBancoTeste&) = delete;
    TBancoTeste& operator=(const TBancoTeste&) = delete;

    TDriverTeste Driver() const { return driver_; }
    // The address AbrirConexao takes ("sqlite:/tmp/kdoxt_.../teste.db" or a conninfo); open it as often as needed.
    const std::string& Url() const { return url_; }
    std::unique_ptr<TnSQLConnection> Abrir() const { return AbrirConexao(url_); }

private:
    TDriverTeste driver_;
    std::string url_;
    std::filesystem::path pasta_;
    std::string servidor_, nomePG_;

    // The server's conninfo with another database name (works for conninfo texts and URLs alike).
    static std::string ComOutroBanco(const std::string& servidor, const std::string& banco) {
        char* erro = nullptr;
        PQconninfoOption* opts = PQconninfoParse(servidor.c_str(), &erro);
        if (!opts) {
            std::string msg = erro ? erro : "";
            PQfreemem(erro);
            throw Exception("KDOX_TEST_PG inválida: " + msg);
        }
        std::string out;
        auto citar = [](const std::string& v) {
            std::string r = "'";
            for (char c : v) {
                if (c == '\'' || c == '\\')
                    r += '\\';
                r += c;
            }
            return r + "'";
        };
        for (PQconninfoOption* o = opts; o->keyword; ++o)
            if (o->val && std::string(o->keyword) != "dbname")
                out += std::string(o->keyword) + "=" + citar(o->val) + " ";
        PQconninfoFree(opts);
        return out + "dbname=" + citar(banco);
    }
};

// Fixture parametrized over the drivers: a fresh database and a connection to it per test.
class DbTeste : public ::testing::TestWithParam<TDriverTeste> {
protected:
    void SetUp() override {
        if (GetParam() == TDriverTeste::PostgreSQL && !ServidorPG())
            GTEST_SKIP() << "KDOX_TEST_PG não definida: casos PostgreSQL ignorados (use scripts/with-postgres)";
        banco_ = std::make_unique<TBancoTeste>(GetParam());
        conn_ = banco_->Abrir();
    }
    void TearDown() override {
        conn_.reset();
        banco_.reset();
    }

    TnSQLConnection& Conn() { return *conn_; }
    // The fresh database's address, to open more connections to it (as a second workstation would).
    const std::string& Url() const { return banco_->Url(); }
    bool EhPG() const { return GetParam() == TDriverTeste::PostgreSQL; }

private:
    std::unique_ptr<TBancoTeste> banco_;
    std::unique_ptr<TnSQLConnection> conn_;
};

// A query that gives its first row and fails on the second (an integer overflow on both drivers), once
// CriarTabelaFalhaNaSegundaLinha made its table: a read that fails after it was opened, as rows stream in.
inline constexpr const char* ConsultaFalhaNaSegundaLinha = "SELECT ABS(B) FROM FALHA";
inline void CriarTabelaFalhaNaSegundaLinha(TnSQLConnection& conn) {
    conn.ExecuteDirect("CREATE TABLE FALHA (B BIGINT)");
    conn.Executar("INSERT INTO FALHA (B) VALUES (1)");
    conn.Executar("INSERT INTO FALHA (B) VALUES (:B)", {Variant(std::numeric_limits<int64_t>::min())});
}

// The rows of a query, each as its values' texts joined by "|" (null as "").
inline std::vector<std::string> LinhasSQL(TnSQLConnection& conn, const std::string& sql) {
    std::vector<std::string> r;
    auto cur = conn.Abrir(sql);
    while (cur->Proximo()) {
        std::string l;
        for (size_t i = 0; i < cur->Colunas().size(); ++i) {
            const auto v = cur->Valor(static_cast<int>(i));
            l += (i ? "|" : "") + (v.IsNull() ? std::string() : v.AsString());
        }
        r.push_back(l);
    }
    return r;
}

} // namespace ks::teste

#define KDOX_DB_DRIVERS                                                                                                \
    ::testing::Values(::ks::teste::TDriverTeste::SQLite, ::ks::teste::TDriverTeste::PostgreSQL), ::ks::teste::NomeDriver
