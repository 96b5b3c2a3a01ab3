// The store of removed C170 items: batches of files in its own folder, the stamping of the C170 part name on the
// rows of each batch, and the walk over the saved files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/TnGerenciadorC170Excluidos.h"
#include "shell/core/Variant.h"

namespace {

using kdox::TnGerenciadorC170Excluidos;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

class ExclusaoC170 : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        pasta_ = std::filesystem::temp_directory_path() /
                 ("kdox-exclusao-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(pasta_);
        std::filesystem::create_directories(pasta_);
        auto& d = c170_.FieldDefs();
        d.Add("CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, 1);
        d.Add("IND_OPER", TFieldType::ftInteger, 0, 0, 0, 1);
        d.Add("NUM_ITEM", TFieldType::ftInteger);
        d.Add("COD_ITEM", TFieldType::ftString, 60);
        d.Add("VL_ITEM", TFieldType::ftFMTBcd, 0, 12, 2);
        c170_.CreateDataSet();
    }
    void TearDown() override { std::filesystem::remove_all(pasta_); }

    // Puts item `n` of document `chave` in the C170 dataset and hands it to the store.
    void Excluir(TnGerenciadorC170Excluidos& g, int64_t chave, int n) {
        c170_.AppendRecord({Variant(chave), Variant(int64_t{1}), Variant(int64_t{n}), Variant("P" + std::to_string(n)),
                            Variant(ks::Decimal::FromDouble(n * 1.5, 2))});
        g.AdicionarRegistroC170();
    }

    // "chave/item/name" of every kept row, file by file.
    static std::vector<std::vector<std::string>> Conteudo(TnGerenciadorC170Excluidos& g) {
        std::vector<std::vector<std::string>> r;
        for (bool ok = g.LigarModoIteracao(); ok; ok = g.Next()) {
            auto& it = g.Iteracao();
            std::vector<std::string> arquivo;
            for (it.First(); !it.Eof(); it.Next())
                arquivo.push_back(
                    it.FieldByName("CHAVELCTOFIS").AsString() + "/" + it.FieldByName("NUM_ITEM").AsString() + "/" +
                    (it.FieldByName("NOMEARQUIVO").IsNull() ? "-" : it.FieldByName("NOMEARQUIVO").AsString()));
            r.push_back(arquivo);
        }
        return r;
    }

    std::filesystem::path pasta_;
    TnClientDataSet c170_{"CdsC170"};
};

// The kept row is a copy of the whole C170 row, work fields and layout included, plus the part's name.
TEST_F(ExclusaoC170, CopiaALinhaInteiraComOLayoutDoC170) {
    TnGerenciadorC170Excluidos g(c170_, pasta_);
    Excluir(g, 7001, 3);
    c170_.Append();
    c170_.FieldByName("CHAVELCTOFIS").SetAsInteger(7002);
    c170_.Post();
    g.AdicionarRegistroC170();
    g.Fechar("parte1.cds");
    ASSERT_TRUE(g.LigarModoIteracao());
    auto& it = g.Iteracao();
    ASSERT_EQ(it.RecordCount(), 2);
    EXPECT_EQ(it.FieldByName("CHAVELCTOFIS").Tag(), 1);
    EXPECT_EQ(it.FieldByName("NOMEARQUIVO").Size(), 1000);
    it.First();
    EXPECT_EQ(it.FieldByName("COD_ITEM").AsString(), "P3");
    EXPECT_EQ(it.FieldByName("VL_ITEM").AsDecimal(), ks::Decimal::FromDouble(4.5, 2));
    it.Next();
    EXPECT_TRUE(it.FieldByName("COD_ITEM").IsNull());
    EXPECT_EQ(it.FieldByName("NOMEARQUIVO").AsString(), "parte1.cds");
}

// The 8000th kept row sends the batch to a file at once; the next rows start the following file.
TEST_F(ExclusaoC170, OitoMilLinhasPorArquivo) {
    TnGerenciadorC170Excluidos g(c170_, pasta_);
    for (int n = 1; n < TnGerenciadorC170Excluidos::kLimiteMemoria; ++n)
        Excluir(g, 1, n);
    EXPECT_TRUE(g.Arquivos().empty());
    Excluir(g, 1, TnGerenciadorC170Excluidos::kLimiteMemoria);
    ASSERT_EQ(g.Arquivos().size(), 1u);
    EXPECT_EQ(g.Arquivos()[0], pasta_ / "c170_excluidos" / "0.cds");
    EXPECT_EQ(g.Pendentes(), 0);
    Excluir(g, 2, 1);
    EXPECT_EQ(g.Pendentes(), 1);
    g.Fechar("p.cds");
    ASSERT_EQ(g.Arquivos().size(), 2u);
    EXPECT_EQ(g.Arquivos()[1].filename(), "1.cds");
    const auto c = Conteudo(g);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].size(), static_cast<size_t>(TnGerenciadorC170Excluidos::kLimiteMemoria));
    EXPECT_EQ(c[0].back(), "1/8000/p.cds");
    EXPECT_EQ(c[1], std::vector<std::string>{"2/1/p.cds"});
}

// Each Fechar stamps its name on the rows kept since the previous one; an empty batch still leaves a file.
TEST_F(ExclusaoC170, CadaFecharMarcaOSeuLote) {
    TnGerenciadorC170Excluidos g(c170_, pasta_);
    g.Fechar("vazio.cds");
    Excluir(g, 10, 1);
    Excluir(g, 10, 2);
    g.Fechar("primeira.cds");
    Excluir(g, 20, 1);
    g.Fechar("segunda.cds");
    // Rows kept after the last Fechar stay pending: no file, no name.
    Excluir(g, 30, 1);
    EXPECT_EQ(Conteudo(g), (std::vector<std::vector<std::string>>{
                               {}, {"10/1/primeira.cds", "10/2/primeira.cds"}, {"20/1/segunda.cds"}}));
}

// Iterating: nothing to walk before the first file; a finished walk can start again from the first file.
TEST_F(ExclusaoC170, IteracaoRecomecaDoPrimeiroArquivo) {
    TnGerenciadorC170Excluidos g(c170_, pasta_);
    EXPECT_FALSE(g.LigarModoIteracao());
    EXPECT_FALSE(g.Next());
    Excluir(g, 1, 1);
    g.Fechar("a.cds");
    Excluir(g, 2, 1);
    g.Fechar("b.cds");
    const auto primeira = Conteudo(g);
    EXPECT_EQ(primeira.size(), 2u);
    EXPECT_EQ(Conteudo(g), primeira);
    ASSERT_TRUE(g.LigarModoIteracao());
    EXPECT_EQ(g.Iteracao().FieldByName("NOMEARQUIVO").AsString(), "a.cds");
}

// The folder is the store's own: one left by an earlier run is emptied, and it goes with the store.
TEST_F(ExclusaoC170, PastaPropriaDoArmazem) {
    const auto pasta = pasta_ / "c170_excluidos";
    std::filesystem::create_directories(pasta);
    std::ofstream(pasta / "0.cds") << "sobra";
    {
        TnGerenciadorC170Excluidos g(c170_, pasta_);
        EXPECT_EQ(g.GetPastaTemporaria(), pasta);
        EXPECT_TRUE(std::filesystem::is_empty(pasta));
        EXPECT_FALSE(g.LigarModoIteracao());
        Excluir(g, 1, 1);
        g.Fechar("a.cds");
        EXPECT_TRUE(std::filesystem::exists(pasta / "0.cds"));
    }
    EXPECT_FALSE(std::filesystem::exists(pasta));
}

} // namespace
