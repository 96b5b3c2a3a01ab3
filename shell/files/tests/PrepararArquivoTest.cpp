#include "shell/files/PrepararArquivo.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "shell/core/Errors.h"

namespace {

namespace fs = std::filesystem;

class NomeArquivoPepararArquivo : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "kdox-preparar-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        dir_ = modelo;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(NomeArquivoPepararArquivo, AppendsTheExtensionOnlyWhenTheNameDoesNotEndWithIt) {
    struct Caso {
        std::string nome, ext, esperado;
    };
    const Caso casos[] = {
        {"SPED_1_1_202403", ".SPED", "SPED_1_1_202403.SPED"},
        {"SPED_1_1_202403.SPED", ".SPED", "SPED_1_1_202403.SPED"},
        {"arquivo.sped", ".SPED", "arquivo.sped"},
        // Dots of a company name are not an extension.
        {"J.R. COMERCIO", ".SPED", "J.R. COMERCIO.SPED"},
        {"arquivo", "txt", "arquivo.txt"},
        {"arquivo", "", "arquivo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome + " + " + c.ext);
        EXPECT_EQ(ks::PepararArquivo(dir_ / c.nome, c.ext), dir_ / c.esperado);
    }
}

TEST_F(NomeArquivoPepararArquivo, CreatesTheMissingFoldersAndLeavesAnExistingFileInPlace) {
    const fs::path destino = dir_ / "a" / "b" / "c" / "SPED";
    EXPECT_EQ(ks::PepararArquivo(destino, ".SPED"), dir_ / "a" / "b" / "c" / "SPED.SPED");
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
    // The writability probe leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(dir_ / "a" / "b" / "c"));

    std::ofstream(dir_ / "existente.SPED") << "conteúdo anterior";
    EXPECT_EQ(ks::PepararArquivo(dir_ / "existente", ".SPED"), dir_ / "existente.SPED");
    EXPECT_EQ(fs::file_size(dir_ / "existente.SPED"), std::string("conteúdo anterior").size());
}

TEST_F(NomeArquivoPepararArquivo, RefusesDestinationsThatCannotBeWritten) {
    std::ofstream(dir_ / "arquivo-comum") << "x";
    fs::create_directory(dir_ / "pasta.SPED");
    std::ofstream(dir_ / "somente-leitura.SPED") << "x";
    fs::permissions(dir_ / "somente-leitura.SPED", fs::perms::owner_read | fs::perms::group_read);

    struct Caso {
        fs::path destino;
        std::string trecho;
    };
    const Caso casos[] = {
        // A folder that cannot be created: its parent is a regular file.
        {dir_ / "arquivo-comum" / "sub" / "SPED", "Diretório de destino inválido"},
        {dir_ / "pasta", "é uma pasta"},
        {dir_ / "somente-leitura", "somente leitura"},
        {dir_ / "", "não informado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino.string());
        try {
            ks::PepararArquivo(c.destino, ".SPED");
            ADD_FAILURE() << "sem exceção";
        } catch (const ks::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
    }
}

TEST_F(NomeArquivoPepararArquivo, RefusesAFolderWithoutWritePermission) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder";
    fs::create_directory(dir_ / "protegida");
    fs::permissions(dir_ / "protegida", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(ks::PepararArquivo(dir_ / "protegida" / "SPED", ".SPED"), ks::Exception);
}

} // namespace
