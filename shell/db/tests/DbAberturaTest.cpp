// How an SQLite address is opened: who may create the file, and that opening writes nothing to an existing one.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

class DbAbertura : public ::testing::Test {
protected:
    void SetUp() override {
        pasta_ = fs::temp_directory_path() / ("kdoxt_abertura_" + teste::SufixoAleatorio());
        fs::create_directories(pasta_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta_, ec);
    }
    static std::string ModoJournal(TnSQLConnection& c) {
        auto cur = c.Abrir("PRAGMA journal_mode", {}, true);
        return cur->Proximo() ? cur->Valor(0).AsString() : std::string();
    }
    // A database with one table and one row, left in the given journal mode.
    fs::path Banco(const std::string& nome, const std::string& modo) {
        const fs::path p = pasta_ / nome;
        auto c = AbrirConexao("sqlite:" + p.string());
        c->ExecuteDirect("PRAGMA journal_mode=" + modo);
        c->ExecuteDirect("CREATE TABLE T (A INTEGER)");
        c->ExecuteDirect("INSERT INTO T VALUES (7)");
        return p;
    }
    fs::path pasta_;
};

TEST_F(DbAbertura, OnlyTheCreatingOpenCreatesAMissingFile) {
    const fs::path arquivo = pasta_ / "novo.db";
    for (const std::string& url : {"sqlite:" + arquivo.string(), "sqlite:file:" + arquivo.string() + "?mode=rwc"}) {
        SCOPED_TRACE(url);
        try {
            AbrirConexao(url, TAbertura::Existente);
            FAIL() << "a missing file must be refused";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("Banco de dados não encontrado: " + arquivo.string()),
                      std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(fs::exists(arquivo));
    }
    // A new file is created in WAL mode, so its read-only transactions keep their snapshot while a writer works.
    auto c = AbrirConexao("sqlite:" + arquivo.string());
    EXPECT_TRUE(fs::exists(arquivo));
    EXPECT_EQ(ModoJournal(*c), "wal");
    EXPECT_NO_THROW(AbrirConexao("sqlite:" + arquivo.string(), TAbertura::Existente));
    EXPECT_NO_THROW(AbrirConexao("sqlite::memory:", TAbertura::Existente)) << "memory is never a missing file";
}

// An existing file keeps its journal mode whatever opens it to read: only the conversion sets WAL. A file opened
// read-only (the URI's mode=ro, which holds for root too) is read through every kind of transaction.
TEST_F(DbAbertura, OpeningAndReadingWriteNothing) {
    for (const char* m : {"delete", "wal"}) {
        const std::string modo = m;
        SCOPED_TRACE(modo);
        const fs::path arquivo = Banco(modo + ".db", modo);
        for (const std::string& url : {"sqlite:" + arquivo.string(), "sqlite:file:" + arquivo.string() + "?mode=ro"}) {
            SCOPED_TRACE(url);
            auto c = AbrirConexao(url, TAbertura::Existente);
            EXPECT_EQ(ModoJournal(*c), modo);
            c->StartTransactionRO(1);
            auto cur = c->Abrir("SELECT A FROM T");
            ASSERT_TRUE(cur->Proximo());
            EXPECT_EQ(cur->Valor(0).AsInteger(), 7);
            cur.reset();
            c->CommitRO(1);
            auto fora = c->Abrir("SELECT COUNT(*) FROM T");
            ASSERT_TRUE(fora->Proximo());
            EXPECT_EQ(fora->Valor(0).AsInteger(), 1);
        }
        EXPECT_EQ(fs::exists(pasta_ / (modo + ".db-wal")), modo == "wal");
    }
    const fs::path ro = Banco("ro.db", "delete");
    auto c = AbrirConexao("sqlite:file:" + ro.string() + "?mode=ro", TAbertura::Existente);
    EXPECT_THROW(c->ExecuteDirect("INSERT INTO T VALUES (8)"), EDatabaseError) << "the file is really read-only";
}

TEST_F(DbAbertura, TheConversionPutsTheFileInWalMode) {
    const fs::path arquivo = Banco("antigo.db", "delete");
    auto c = AbrirConexao("sqlite:" + arquivo.string(), TAbertura::Existente);
    AplicarMigracoes(*c, {{"0001_a", "CREATE TABLE A (X INTEGER)"}});
    EXPECT_EQ(ModoJournal(*c), "wal");
}

} // namespace
} // namespace ks
