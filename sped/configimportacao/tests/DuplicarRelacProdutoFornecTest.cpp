#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/configimportacao/tests/ConfigImportacaoTestSupport.h"

namespace kdox {
namespace {

// Establishment 1 relates four supplier items; establishment 2 has nature 1102 but not 2102, and already relates
// supplier 20's item D.
class DuplicarRelacProdutoFornecTest : public teste::ConfigImportacaoTeste {
protected:
    void Preparar() override {
        ConfigImportacaoTeste::Preparar();
        Estab(1, 1, "MATRIZ", "SEDE");
        Estab(1, 2, "FILIAL", "F2");
        Conn().Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP) VALUES (1, 2, 1102)");
        Relacao(1, 10, "A", 100, "1102", "5102");
        Relacao(1, 10, "B", 101, "2102", "NULL");
        Relacao(1, 20, "C", 102, "NULL", "NULL");
        Relacao(1, 20, "D", 103, "1102", "NULL");
        Relacao(2, 20, "D", 900, "NULL", "NULL");
    }
    void Relacao(int estab, int pessoa, const std::string& ref, int produto, const std::string& cfop,
                 const std::string& origem) {
        Conn().Executar("INSERT INTO RELACPRODUTOFORNEC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, REFERITEMFORNEC, "
                        "SEQ, CODIGOPRODUTO, CODIGOCFOP, CODIGOCFOPORIGEM, CSTICMS, CSTIPI, STATUS) VALUES (1, " +
                        std::to_string(estab) + ", " + std::to_string(pessoa) + ", '" + ref + "', 1, " +
                        std::to_string(produto) + ", " + cfop + ", " + origem + ", 0, 49, 1)");
    }
    std::map<std::string, std::string> Painel(const std::string& origem, const std::string& destino) {
        return {{"pCodigoEmpresa", "1"}, {"pCodigoEstabOrigem", origem}, {"pCodigoEstabDestino", destino}};
    }
    std::vector<std::string> Destino() {
        return Linhas("select CODIGOPESSOA, REFERITEMFORNEC, SEQ, CODIGOPRODUTO, CODIGOCFOP, CODIGOCFOPORIGEM, "
                      "CSTICMS, CSTIPI, STATUS from RELACPRODUTOFORNEC where CODIGOESTAB = 2 order by 1, 2");
    }
};

TEST_P(DuplicarRelacProdutoFornecTest, CopiaOsQueFaltamSemANaturezaAusente) {
    Rodar(TkDoxDPDuplicarRelacProdutoFornec::kNomeClasse, Painel("1", "2"));
    EXPECT_EQ(Arvore(), (std::vector<std::string>{
                            "1:Alguns relacionamentos possuem natureza inexistente na filial de destino e, portanto, "
                            "foram duplicados sem essa informação.",
                            "  4:Fornecedor: 10, Referência: B - Natureza: 2102",
                            "1:1 relacionamento(s) já existe(m) na filial de destino",
                            "  4:Fornecedor: 20, Referência: D",
                            "5:3 relacionamento(s) duplicado(s) com sucesso",
                        }));
    EXPECT_EQ(Destino(), (std::vector<std::string>{
                             "10|A|1|100|1102|5102|0|49|1",
                             "10|B|1|101|||0|49|1",
                             "20|C|1|102|||0|49|1",
                             "20|D|1|900|||0|49|1",
                         }));
}

TEST_P(DuplicarRelacProdutoFornecTest, SelecoesDeFornecedorEProduto) {
    struct Caso {
        const char* fornecedor;
        const char* produto;
        std::vector<std::string> arvore;
    };
    const Caso casos[] = {
        {"20",
         "",
         {"1:1 relacionamento(s) já existe(m) na filial de destino", "  4:Fornecedor: 20, Referência: D",
          "5:1 relacionamento(s) duplicado(s) com sucesso"}},
        {"", "100", {"5:1 relacionamento(s) duplicado(s) com sucesso"}},
        {"30", "", {"1:Não foram encontrados relacionamentos para duplicação"}},
    };
    for (const auto& c : casos) {
        Conn().Executar("delete from RELACPRODUTOFORNEC where CODIGOESTAB = 2 and REFERITEMFORNEC <> 'D'");
        auto painel = Painel("1", "2");
        painel["pCodigoFornecedor"] = c.fornecedor;
        painel["pCodigoProduto"] = c.produto;
        Rodar(TkDoxDPDuplicarRelacProdutoFornec::kNomeClasse, painel);
        EXPECT_EQ(Arvore(), c.arvore) << c.fornecedor << "/" << c.produto;
    }
}

TEST_P(DuplicarRelacProdutoFornecTest, MesmaFilialListaTodosComoExistentes) {
    Rodar(TkDoxDPDuplicarRelacProdutoFornec::kNomeClasse, Painel("1", "1"));
    const auto a = Arvore();
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0], "1:4 relacionamento(s) já existe(m) na filial de destino");
    EXPECT_EQ(a.back(), "1:Não foram encontrados relacionamentos para duplicação");
}

TEST_P(DuplicarRelacProdutoFornecTest, FilialInvalidaParaAntesDeLer) {
    struct Caso {
        const char* origem;
        const char* destino;
        const char* erro;
    };
    const Caso casos[] = {
        {"9", "8", "Filial de origem 9 inválida"},
        {"1", "8", "Filial de destino 8 inválida"},
    };
    for (const auto& c : casos) {
        try {
            Rodar(TkDoxDPDuplicarRelacProdutoFornec::kNomeClasse, Painel(c.origem, c.destino));
            ADD_FAILURE() << c.erro;
        } catch (const ks::Exception& e) {
            EXPECT_STREQ(e.what(), c.erro);
        }
    }
    EXPECT_EQ(Destino().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DuplicarRelacProdutoFornecTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
