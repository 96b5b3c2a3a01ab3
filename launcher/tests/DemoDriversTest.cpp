// The demo through the real binary on SQLite and on PostgreSQL: the files it writes for the authorities are the
// same, byte for byte, whichever database holds the company.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "launcher/tests/LauncherTestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

namespace fs = std::filesystem;
using kdox::teste::ExecutarKdox;
using kdox::teste::PastaTemp;
using ks::teste::TBancoTeste;
using ks::teste::TDriverTeste;

// Every file under `pasta`, by its path relative to it, with its bytes.
std::map<std::string, std::string> Arquivos(const fs::path& pasta) {
    std::map<std::string, std::string> r;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
        if (it->is_regular_file())
            r[fs::relative(it->path(), pasta).string()] = kdox::teste::LerArquivo(it->path());
    return r;
}

// Runs "kdox demo" on a fresh database of the driver and returns the files of its output folder. The data folder
// is given so the PostgreSQL run writes inside the test's folder too (SQLite writes beside its database file).
std::map<std::string, std::string> ArquivosDaDemo(TDriverTeste driver, const PastaTemp& pasta) {
    TBancoTeste banco(driver);
    const fs::path dados = pasta / "dados";
    fs::create_directories(dados);
    auto r = ExecutarKdox({"--db", banco.Url(), "--data-dir", dados.string(), "demo"}, pasta.Caminho());
    EXPECT_EQ(r.codigo, 0) << r.erros << r.saida;
    const fs::path saida = driver == TDriverTeste::SQLite ? fs::path(banco.Url().substr(7)).parent_path() : dados;
    return Arquivos(saida / "arquivos-demo");
}

TEST(DemoNosDoisBancos, OsArquivosSaoIguaisByteAByte) {
    if (!ks::teste::ServidorPG())
        GTEST_SKIP() << "KDOX_TEST_PG não definida: sem servidor para comparar (use scripts/with-postgres)";
    PastaTemp pastaSQLite, pastaPG;
    const auto sqlite = ArquivosDaDemo(TDriverTeste::SQLite, pastaSQLite);
    const auto pg = ArquivosDaDemo(TDriverTeste::PostgreSQL, pastaPG);
    ASSERT_EQ(sqlite.size(), 3u) << "one EFD ICMS/IPI file per establishment and the company's EFD Contribuições";
    std::vector<std::string> nomesSQLite, nomesPG;
    for (const auto& [nome, bytes] : sqlite)
        nomesSQLite.push_back(nome);
    for (const auto& [nome, bytes] : pg)
        nomesPG.push_back(nome);
    ASSERT_EQ(nomesSQLite, nomesPG);
    for (const auto& [nome, bytes] : sqlite) {
        SCOPED_TRACE(nome);
        const std::string& outro = pg.at(nome);
        EXPECT_FALSE(bytes.empty());
        if (bytes == outro)
            continue;
        // the first line that differs says more than two whole files
        const auto d = std::mismatch(bytes.begin(), bytes.end(), outro.begin(), outro.end());
        const size_t pos = static_cast<size_t>(d.first - bytes.begin());
        const size_t ini = bytes.rfind('\n', pos) == std::string::npos ? 0 : bytes.rfind('\n', pos) + 1;
        ADD_FAILURE() << "differ at byte " << pos << "\nSQLite:     " << bytes.substr(ini, bytes.find('\r', ini) - ini)
                      << "\nPostgreSQL: " << outro.substr(ini, outro.find('\r', ini) - ini);
    }
}

} // namespace
