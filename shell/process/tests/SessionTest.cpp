#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/msg/TnLogs.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

std::string Ler(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(SessionTemp, EachSessionHasItsOwnFolderRemovedAtTheEnd) {
    teste::PastaTemp raiz;
    fs::path a, b;
    {
        Session s1({.tempRoot = raiz.Path()});
        Session s2({.tempRoot = raiz.Path()});
        EXPECT_TRUE(fs::is_empty(raiz.Path())) << "created on first use only";
        a = s1.TempDir();
        b = s2.TempDir();
        EXPECT_NE(a, b);
        EXPECT_EQ(a.parent_path(), raiz.Path());
        EXPECT_EQ(a.filename().string().rfind("kdox-", 0), 0u);
        EXPECT_EQ(s1.TempDir(), a) << "the same folder for the whole run";
        std::ofstream(a / "parte1.bin") << "x";
        fs::create_directories(s1.NovaPastaTemp("c170_excluidos") / "sub");
    }
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
}

TEST(SessionTemp, KeepTempLeavesTheFolder) {
    teste::PastaTemp raiz;
    fs::path a;
    {
        Session s({.tempRoot = raiz.Path(), .keepTemp = true});
        a = s.TempDir();
    }
    EXPECT_TRUE(fs::is_directory(a));
}

TEST(SessionTemp, NewSubfoldersNeverReuseAName) {
    teste::PastaTemp raiz;
    Session s({.tempRoot = raiz.Path()});
    fs::path p1 = s.NovaPastaTemp("partes");
    fs::path p2 = s.NovaPastaTemp("partes");
    EXPECT_NE(p1, p2);
    EXPECT_TRUE(fs::is_directory(p1));
    EXPECT_TRUE(fs::is_directory(p2));
    EXPECT_EQ(p1.parent_path(), s.TempDir());
    for (const char* ruim : {"", ".", "..", "../fora", "a/b"})
        EXPECT_THROW(s.NovaPastaTemp(ruim), Exception) << ruim;
}

TEST(SessionServices, ConnectionIsRequiredWhenAsked) {
    teste::SessaoTeste t;
    EXPECT_FALSE(t.S().TemConexao());
    try {
        t.S().Conexao();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Sem conexão com o banco de dados");
    }
}

TEST(SessionServices, FoldersFollowTheOptions) {
    teste::PastaTemp raiz;
    Session padrao({.tempRoot = raiz.Path()});
    EXPECT_EQ(padrao.LogDir(), raiz.Path() / "kdox-logs");
    EXPECT_EQ(padrao.DataDir(), fs::current_path());
    Session escolhido(
        {.tempRoot = raiz.Path(), .logDir = raiz.Path() / "l", .dataDir = raiz.Path() / "d", .jobsMode = true});
    EXPECT_EQ(escolhido.LogDir(), raiz.Path() / "l");
    EXPECT_EQ(escolhido.DataDir(), raiz.Path() / "d");
    EXPECT_TRUE(escolhido.EhExecutorJobs());
    EXPECT_EQ(escolhido.Logs().LogDir(), raiz.Path() / "l");
}

TEST(SessionLogs, NamedLogsAppendLinesAndMaskSecrets) {
    teste::SessaoTeste t;
    TnLogs& logs = t.S().Logs();
    logs.GravarLog("reducaoz", "primeira");
    logs.AdicionarSegredo("abc");
    logs.AdicionarSegredo("abcdef"); // holds the shorter one: must be hidden whole
    logs.GravarLog("reducaoz", "segunda abcdef e abc");
    const std::string s = Ler(logs.Caminho("reducaoz"));
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 2);
    EXPECT_NE(s.find(" primeira\n"), std::string::npos);
    EXPECT_NE(s.find(" segunda **** e ****\n"), std::string::npos) << s;
    EXPECT_EQ(logs.Mascarar("abcdefabc"), "********");
    for (const char* ruim : {"", "../x", "a/b", ".oculto", "com espaço"})
        EXPECT_THROW(logs.GravarLog(ruim, "x"), Exception) << ruim;
}

} // namespace
} // namespace ks
