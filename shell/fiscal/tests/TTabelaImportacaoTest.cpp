#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/fiscal/TTabelaImportacao.h"

namespace ks {
namespace {

// The formulas, without a database.
TEST(RegraFormulaTest, ValidaFormulasSobreAsVariaveis) {
    const std::vector<std::string> vars = {"vlrProduto", "vlrDesc"};
    struct Caso {
        const char* formula;
        bool valida;
    };
    const Caso casos[] = {
        {"vlrProduto", true},
        {"VLRPRODUTO - vlrDesc", true},
        {"(vlrProduto - vlrDesc) * 0,9", true},
        {"-vlrDesc + 10.5 / 2", true},
        {"", false},
        {"   ", false},
        {"vlrFrete", false},
        {"vlrProduto +", false},
        {"(vlrProduto", false},
        {"vlrProduto)", false},
        {"vlrProduto vlrDesc", false},
        {"1,", false},
        {"vlrProduto; drop table X", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TRegraFormula::Validar(c.formula, vars), c.valida) << c.formula;
}

TEST(RegraFormulaTest, AvaliaExemplos) {
    const TValoresRegra valores = {{"vlrProduto", Currency::FromString("100,00")},
                                   {"vlrDesc", Currency::FromString("10,00")}};
    struct Caso {
        const char* formula;
        const char* esperado;
    };
    const Caso casos[] = {
        {"vlrProduto", "100"},
        {"vlrproduto - vlrDesc", "90"},
        {"(vlrProduto - vlrDesc) * 0,0165", "1,485"},
        {"vlrProduto - vlrDesc * 2", "80"},
        {"vlrProduto / 3", "33,3333"},
        {"-vlrDesc", "-10"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TRegraFormula::Avaliar(c.formula, valores), Currency::FromString(c.esperado)) << c.formula;
    EXPECT_THROW(TRegraFormula::Avaliar("vlrFrete", valores), EConvertError);
    EXPECT_THROW(TRegraFormula::Avaliar("vlrProduto / (vlrDesc - 10)", valores), EZeroDivide);
}

class TabelaImportacaoTest : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
    }
    std::vector<std::string> Linhas(const std::string& sql) { return teste::LinhasSQL(Conn(), sql); }
    std::string Um(const std::string& sql) {
        const auto l = Linhas(sql);
        return l.empty() ? "<nada>" : l.front();
    }
};

TEST_P(TabelaImportacaoTest, TabelaNovaTemUmaRegraPorCSTComAFormulaPadrao) {
    CriarTabelaImportacao(Conn(), 5, "LUCRO REAL");
    EXPECT_EQ(Um("select count(*) from TABELAIMPORTACAOREGRA where SEQTABIMPORT = 5"), "33");
    EXPECT_EQ(Um("select count(*) from TABELAIMPORTACAOREGRA where REGRARECEITA = 'vlrProduto' and REGRABASECALCULO "
                 "= 'vlrProduto'"),
              "33");
    const auto regras = Linhas("select SEQTABIMPORTREGRA, CSTPISCOFINS from TABELAIMPORTACAOREGRA order by 1");
    EXPECT_EQ(regras.front(), "1|1");
    EXPECT_EQ(regras[9], "10|49");
    EXPECT_EQ(regras.back(), "33|99");

    // A taken code, a blank or too long description: nothing more is written.
    EXPECT_THROW(CriarTabelaImportacao(Conn(), 5, "OUTRA"), Exception);
    EXPECT_THROW(CriarTabelaImportacao(Conn(), 6, "  "), Exception);
    EXPECT_THROW(CriarTabelaImportacao(Conn(), 6, std::string(51, 'A')), Exception);
    EXPECT_THROW(CriarTabelaImportacao(Conn(), 0, "ZERO"), Exception);
    EXPECT_EQ(Um("select count(*) from TABELAIMPORTACAO"), "1");

    EXPECT_TRUE(ExcluirTabelaImportacao(Conn(), 5));
    EXPECT_FALSE(ExcluirTabelaImportacao(Conn(), 5));
    EXPECT_EQ(Um("select count(*) from TABELAIMPORTACAOREGRA"), "0");
}

TEST_P(TabelaImportacaoTest, DuplicarCopiaAsRegrasSobOProximoCodigo) {
    CriarTabelaImportacao(Conn(), 2, "PRESUMIDO");
    CriarTabelaImportacao(Conn(), 7, "OUTRA");
    GravarRegraTabelaImportacao(Conn(), 2, 11, "vlrProduto * 0,5", "");

    EXPECT_EQ(DuplicarTabelaImportacao(Conn(), 2), 8);
    EXPECT_EQ(Um("select DESCRTABIMPORT from TABELAIMPORTACAO where SEQTABIMPORT = 8"), "PRESUMIDO - Duplicada");
    EXPECT_EQ(Linhas("select SEQTABIMPORTREGRA, CSTPISCOFINS, REGRARECEITA, REGRABASECALCULO from "
                     "TABELAIMPORTACAOREGRA where SEQTABIMPORT = 8 order by 1"),
              Linhas("select SEQTABIMPORTREGRA, CSTPISCOFINS, REGRARECEITA, REGRABASECALCULO from "
                     "TABELAIMPORTACAOREGRA where SEQTABIMPORT = 2 order by 1"));
    EXPECT_EQ(Um("select REGRARECEITA || '/' || coalesce(REGRABASECALCULO, 'nulo') from TABELAIMPORTACAOREGRA where "
                 "SEQTABIMPORT = 8 and SEQTABIMPORTREGRA = 11"),
              "vlrProduto * 0,5/nulo");

    // A second duplicate of the duplicate: the next code again, the suffix once more.
    EXPECT_EQ(DuplicarTabelaImportacao(Conn(), 8), 9);
    EXPECT_EQ(Um("select DESCRTABIMPORT from TABELAIMPORTACAO where SEQTABIMPORT = 9"),
              "PRESUMIDO - Duplicada - Duplicada");

    try {
        DuplicarTabelaImportacao(Conn(), 40);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Código da Configuração Receita e Base de Cálculo de Pis Cofins Inválido");
    }
    EXPECT_EQ(Um("select count(*) from TABELAIMPORTACAO"), "4");
}

TEST_P(TabelaImportacaoTest, DescricaoDuplicadaCortadaEm100Caracteres) {
    CriarTabelaImportacao(Conn(), 1, "X");
    const std::string longa = std::string(45, 'A') + "ÇÃO" + std::string(50, 'B');
    Conn().Executar("update TABELAIMPORTACAO set DESCRTABIMPORT = :p1", {Variant(longa)});
    EXPECT_EQ(DuplicarTabelaImportacao(Conn(), 1), 2);
    EXPECT_EQ(Um("select DESCRTABIMPORT from TABELAIMPORTACAO where SEQTABIMPORT = 2"),
              Utf8Left(longa + " - Duplicada", 100));
}

TEST_P(TabelaImportacaoTest, FormulaRecusadaNaoGravaNada) {
    CriarTabelaImportacao(Conn(), 1, "X");
    struct Caso {
        const char* receita;
        const char* base;
        const char* campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"vlrProduto +", "vlrProduto", "REGRARECEITA", "Regra Receita inválida !"},
        {"vlrProduto", "vlrInexistente", "REGRABASECALCULO", "Regra Base Cálculo inválida !"},
    };
    for (const auto& c : casos) {
        try {
            GravarRegraTabelaImportacao(Conn(), 1, 1, c.receita, c.base);
            ADD_FAILURE() << c.receita;
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName(), c.campo);
            EXPECT_STREQ(e.what(), c.mensagem);
        }
    }
    EXPECT_EQ(Um("select REGRARECEITA || '|' || REGRABASECALCULO from TABELAIMPORTACAOREGRA where "
                 "SEQTABIMPORTREGRA = 1"),
              "vlrProduto|vlrProduto");
    EXPECT_THROW(GravarRegraTabelaImportacao(Conn(), 1, 99, "vlrProduto", "vlrProduto"), Exception);
}

TEST_P(TabelaImportacaoTest, ReplicarCopiaSoAFormulaEscolhida) {
    struct Caso {
        TReplicarRegra oque;
        const char* esperado; // revenue|base of every other rule
    };
    const Caso casos[] = {
        {TReplicarRegra::Receita, "(vlrProduto)|vlrProduto"},
        {TReplicarRegra::BaseCalculo, "vlrProduto|vlrProduto * 2"},
        {TReplicarRegra::Todas, "(vlrProduto)|vlrProduto * 2"},
    };
    int seq = 0;
    for (const auto& c : casos) {
        CriarTabelaImportacao(Conn(), ++seq, "T");
        GravarRegraTabelaImportacao(Conn(), seq, 3, "(vlrProduto)", "vlrProduto * 2");
        EXPECT_EQ(ReplicarRegraTabelaImportacao(Conn(), seq, 3, c.oque), 33);
        EXPECT_EQ(Linhas("select distinct REGRARECEITA || '|' || REGRABASECALCULO from TABELAIMPORTACAOREGRA where "
                         "SEQTABIMPORT = " +
                         std::to_string(seq) + " and SEQTABIMPORTREGRA <> 3"),
                  (std::vector<std::string>{c.esperado}));
    }
    // Only this table's rules change.
    EXPECT_EQ(Um("select count(*) from TABELAIMPORTACAOREGRA where SEQTABIMPORT = 1 and REGRABASECALCULO = "
                 "'vlrProduto * 2'"),
              "1");
}

TEST_P(TabelaImportacaoTest, ImportadorAvaliaAFormulaDoCSTDoItem) {
    CriarTabelaImportacao(Conn(), 1, "X");
    // CST 50 is the 11th rule, 01 the first.
    GravarRegraTabelaImportacao(Conn(), 1, 11, "vlrProduto * 0,5", "vlrProduto - 20");
    GravarRegraTabelaImportacao(Conn(), 1, 1, "", "vlrProduto");
    Conn().Executar("delete from TABELAIMPORTACAOREGRA where CSTPISCOFINS = 99");
    const TTabelaImportacaoRegras regras(Conn(), 1);
    const TValoresRegra item = {{"vlrProduto", Currency::FromString("150,00")}};
    EXPECT_EQ(regras.Receita(50, item), Currency::FromString("75"));
    EXPECT_EQ(regras.BaseCalculo(50, item), Currency::FromString("130"));
    EXPECT_EQ(regras.Receita(1, item), std::nullopt);
    EXPECT_EQ(regras.BaseCalculo(1, item), Currency::FromString("150"));
    EXPECT_EQ(regras.BaseCalculo(99, item), std::nullopt);
    EXPECT_EQ(regras.Encontrar(99), nullptr);
    EXPECT_EQ(TTabelaImportacaoRegras(Conn(), 42).BaseCalculo(50, item), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TabelaImportacaoTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
