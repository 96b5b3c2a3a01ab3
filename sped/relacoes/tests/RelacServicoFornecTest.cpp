#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/relacoes/GradesRelacFornec.h"
#include "sped/relacoes/TnRelacServicoFornec.h"
#include "sped/relacoes/tests/RelacoesTestSupport.h"

namespace kdox {
namespace {

class RelacServicoFornecTest : public teste::RelacoesTeste {
protected:
    void Preparar() override {
        RelacoesTeste::Preparar();
        // Service 01.01 (ID 5) taken from person 10, and from every person; a relation of the repeated row (ID 7)
        // does not count.
        for (auto [id, seq, pessoa] :
             {std::tuple{5, 1, ks::Variant(10)}, {5, 2, ks::Variant()}, {7, 1, ks::Variant(20)}})
            Conn().Executar("INSERT INTO RELACSERVICONATUREZA (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOCFOPRET, "
                            "TIPOMOV, IDSERVICOMUNICIPAL, TIPOSERVICOMUNICIPAL, SEQ, CODIGOPESSOA, CODIGOPRODUTO, "
                            "CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF) VALUES (1, 1, 1933, 1949, 0, :i, 0, :s, :p, 100, "
                            "1708, 1)",
                            {id, seq, pessoa});
        Conn().Executar("INSERT INTO IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO) VALUES (1708, 1, 'IRRF')");
        Conn().Executar("INSERT INTO RELACPESSOAPRODSERVICO (CODIGOEMPRESA, CODIGOESTAB, SEQ, TIPOMOV, CODIGOCFOP, "
                        "NBS, CODIGOCFOPRET, CODIGOPESSOA) VALUES (1, 1, 1, 1, 1933, '115011000', 1949, 20)");
    }
    TRelacProdutoFornecConfig Config(TTipoCarregamento tipo) {
        TRelacProdutoFornecConfig c;
        c.CodigoEmpresa = 1;
        c.CodigoEstab = 1;
        c.TipoCarregamento = tipo;
        return c;
    }
    std::unique_ptr<ks::TnClientDataSet> Carregar(const TRelacProdutoFornecConfig& c, bool nbs = false) {
        auto g = nbs ? CriarGradeRelacServicosNBS() : CriarGradeRelacServicos();
        auto f = nbs ? PegarFactoryServicoNBS(Conn()) : PegarFactoryServico(Conn());
        f->CarregarDados()->Configurar(c).Carregar(*g);
        return g;
    }
    void Salvar(ks::TnClientDataSet& g, bool nbs = false, bool dadosNBS = false) {
        auto c = Config(TTipoCarregamento::tnConsultar);
        c.DeveCarregarDadosNBS = dadosNBS;
        auto f = nbs ? PegarFactoryServicoNBS(Conn()) : PegarFactoryServico(Conn());
        f->AtualizarDados()->Configurar(c).Executar(g);
    }
    std::vector<std::string> Relacoes() {
        return Linhas(
            "SELECT IDSERVICOMUNICIPAL, TIPOMOV, SEQ, CODIGOPESSOA, CODIGOCFOP, CODIGOCFOPRET, CODIGOPRODUTO, "
            "CODIGOIMPOSTOIRRF, CODIGONATUREZARENDIMENTO FROM RELACSERVICONATUREZA");
    }
    static void Definir(ks::TnClientDataSet& g, std::initializer_list<std::pair<const char*, ks::Variant>> valores) {
        g.Edit();
        for (const auto& [c, v] : valores)
            g.FieldByName(c).SetValue(v);
        g.Post();
    }
    std::string ErroAoSalvar(ks::TnClientDataSet& g) {
        try {
            Salvar(g);
        } catch (const ks::Exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_P(RelacServicoFornecTest, ConsultaEConfiguracaoDosServicosMunicipais) {
    auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
    EXPECT_EQ(
        Grade(*g, {"TIPOALTERACAO", "CODIGOSERVICOMUNICIPAL", "DESCRSERVICOS", "SEQ", "CODIGOPESSOA", "NOMEPESSOA",
                   "DESCRCFOP", "DESCRCFOPRET", "DESCRPRODUTO", "CODIGOIMPOSTOIRRFBANCO"}),
        (std::vector<std::string>{"0|01.01|ANALISE DE SISTEMAS|1|10|FORNECEDOR A|SERVICO TOMADO|SERVICO "
                                  "RETIDO|PARAFUSO|1708",
                                  "0|01.01|ANALISE DE SISTEMAS|2|||SERVICO TOMADO|SERVICO RETIDO|PARAFUSO|1708"}));
    auto c = Config(TTipoCarregamento::tnConsultar);
    c.ServicoCodigos = "17.01";
    EXPECT_EQ(Carregar(c)->RecordCount(), 0);

    // Configuration: each service with each person and with "every person"; the stored relations fill their pairs.
    c = Config(TTipoCarregamento::tnConfigurar);
    c.Pessoa = "10";
    EXPECT_EQ(Grade(*Carregar(c), {"TIPOALTERACAO", "IDSERVICOMUNICIPAL", "CODIGOSERVICOMUNICIPAL", "CODIGOPESSOA",
                                   "SEQ", "CODIGOCFOP"}),
              (std::vector<std::string>{"0|5|01.01|10|1|1933", "0|5|01.01||2|1933", "4|9|17.01|10||", "4|9|17.01|||"}));
}

TEST_P(RelacServicoFornecTest, GravaSoOQueMudouComSequenciasPorServicoEMovimento) {
    auto g = Carregar(Config(TTipoCarregamento::tnConfigurar));
    // A stored relation changed behind the grid is not written again when its row is untouched.
    Conn().Executar("UPDATE RELACSERVICONATUREZA SET CODIGOPRODUTO = 200 WHERE SEQ = 2 AND IDSERVICOMUNICIPAL = 5");
    // Two candidates of service 17.01 for two persons, with different CFOPs.
    for (int pessoa : {10, 20}) {
        for (g->First(); !g->Eof(); g->Next())
            if (g->FieldByName("IDSERVICOMUNICIPAL").AsInteger() == 9 &&
                g->FieldByName("CODIGOPESSOA").AsInteger() == pessoa)
                break;
        Definir(*g, {{"TIPOMOV", 0}, {"CODIGOCFOP", pessoa == 10 ? 1933 : 1949}, {"CODIGOCFOPRET", 1949}});
    }
    // The movement of a stored relation changes: it is written under the new movement, the old one stays.
    for (g->First(); !g->Eof(); g->Next())
        if (g->FieldByName("CODIGOPESSOA").AsInteger() == 10 && g->FieldByName("SEQ").AsInteger() == 1)
            break;
    Definir(*g, {{"TIPOMOV", 1}});
    Salvar(*g);
    EXPECT_EQ(Relacoes(), (std::vector<std::string>{"5|0|1|10|1933|1949|100|1708|", "5|0|2||1933|1949|200|1708|",
                                                    "5|1|1|10|1933|1949|100|1708|", "7|0|1|20|1933|1949|100|1708|",
                                                    "9|0|1|10|1933|1949|||", "9|0|2|20|1949|1949|||"}));
}

TEST_P(RelacServicoFornecTest, ChecagensDaLinhaAntesDeGravar) {
    struct Caso {
        std::vector<std::pair<const char*, ks::Variant>> valores;
        bool detalharNF;
        std::string erro;
    };
    const ks::Variant nulo;
    const std::vector<Caso> casos = {
        {{{"TIPOMOV", nulo}}, false, "Campo obrigatório Movimento não preenchido!"},
        {{{"CODIGOCFOP", nulo}}, false, "Campo obrigatório Natureza não preenchido!"},
        {{{"CODIGOCFOPRET", nulo}}, false, "Campo obrigatório Natureza Retidos não preenchido!"},
        {{{"CODIGOCFOPRET", 1933}},
         false,
         "O CFOP informado na coluna 'Natureza Retidos' não apura Impostos Retidos. Favor alterar a informação do "
         "mesmo."},
        {{{"CODIGOPRODUTO", nulo}}, true, "Campo obrigatório Produto não preenchido!"},
        {{{"CODIGOPRODUTO", nulo}}, false, ""},
        {{{"CODIGONATUREZARENDIMENTO", 15001}, {"CODIGOIMPOSTOIRRF", nulo}},
         false,
         "Para o lançamento de Natureza de Rendimentos é obrigatório o preenchimento de pelo menos um dos campos IRRF, "
         "PIS, COFINS, CSLL."},
        {{{"CODIGONATUREZARENDIMENTO", 12001}},
         false,
         "Natureza de Rendimentos selecionada \"12001\" não é permitida para Lançamentos de Entrada!"},
        {{{"CODIGONATUREZARENDIMENTO", 13002}}, false, ""},
        {{{"TIPOMOV", 1}, {"CODIGONATUREZARENDIMENTO", 20001}},
         false,
         "Natureza de Rendimentos deve ser preenchida apenas para IRRF = 8045"},
        {{{"TIPOMOV", 1}, {"CODIGONATUREZARENDIMENTO", 20010}, {"CODIGOIMPOSTOIRRF", 8045}},
         false,
         "Natureza de Rendimentos selecionada \"20010\" não é permitida para Lançamentos de Saída!"},
        {{{"TIPOMOV", 1}, {"CODIGONATUREZARENDIMENTO", 20001}, {"CODIGOIMPOSTOIRRF", 8045}}, false, ""},
    };
    for (const auto& c : casos) {
        Conn().Executar("UPDATE CFGESTABFIS SET DETALHARNF = :d", {c.detalharNF ? "1" : "0"});
        auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
        Ir(*g, "CODIGOPESSOA", "10");
        g->Edit();
        for (const auto& [campo, v] : c.valores)
            g->FieldByName(campo).SetValue(v);
        g->Post();
        const auto antes = Relacoes();
        const std::string erro = ErroAoSalvar(*g);
        EXPECT_EQ(erro, c.erro) << c.valores.front().first;
        if (!erro.empty()) {
            EXPECT_EQ(Relacoes(), antes);
        }
    }
}

TEST_P(RelacServicoFornecTest, ExclusaoPassaPelasMesmasChecagens) {
    auto g = Carregar(Config(TTipoCarregamento::tnConsultar));
    Ir(*g, "SEQ", "2");
    Definir(*g, {{"TIPOALTERACAO", 3}});
    // The withholding CFOP of the relation no longer withholds: the deletion is refused first.
    Conn().Executar("UPDATE CFOP SET APURAIRRFRET = '0' WHERE CODIGOCFOP = 1949");
    EXPECT_EQ(ErroAoSalvar(*g),
              "O CFOP informado na coluna 'Natureza Retidos' não apura Impostos Retidos. Favor alterar a informação do "
              "mesmo.");
    Conn().Executar("UPDATE CFOP SET APURAIRRFRET = '1' WHERE CODIGOCFOP = 1949");
    EXPECT_EQ(ErroAoSalvar(*g), "");
    EXPECT_EQ(Relacoes().size(), 2u);
}

TEST_P(RelacServicoFornecTest, RelacoesNBSEOCadastroDoProduto) {
    auto c = Config(TTipoCarregamento::tnConfigurar);
    c.NBS = "115011000";
    auto g = Carregar(c, true);
    EXPECT_EQ(Grade(*g, {"TIPOALTERACAO", "NBS", "CODIGOPESSOA", "SEQ", "TIPOMOVBANCO", "NBSBANCO"}),
              (std::vector<std::string>{"0|115011000|20|1|1|115011000", "4|115011000|10|||115011000",
                                        "4|115011000||||115011000"}));
    Ir(*g, "CODIGOPESSOA", "20");
    Definir(*g, {{"CODIGOPRODUTO", 200}});
    // Without the user's consent the product register is left alone.
    Salvar(*g, true, false);
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTO, CODIGONBS FROM PRODUTO"), (std::vector<std::string>{"100|", "200|"}));
    EXPECT_EQ(Linhas("SELECT NBS, TIPOMOV, SEQ, CODIGOPESSOA, CODIGOPRODUTO FROM RELACPESSOAPRODSERVICO"),
              (std::vector<std::string>{"115011000|1|1|20|200"}));
    Salvar(*g, true, true);
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTO, CODIGONBS FROM PRODUTO"),
              (std::vector<std::string>{"100|", "200|115011000"}));
    // A new relation of the same code and movement takes the next SEQ.
    Ir(*g, "CODIGOPESSOA", "10");
    Definir(*g, {{"TIPOMOV", 1}, {"CODIGOCFOP", 1933}, {"CODIGOCFOPRET", 1949}});
    Salvar(*g, true, false);
    EXPECT_EQ(Linhas("SELECT NBS, TIPOMOV, SEQ, CODIGOPESSOA FROM RELACPESSOAPRODSERVICO"),
              (std::vector<std::string>{"115011000|1|1|20", "115011000|1|2|10"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, RelacServicoFornecTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
