#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "sped/importspedfiscal/tests/ImportacaoSpedTestSupport.h"

namespace kdox {
namespace {

// Files the import must refuse, each with a message that names the file and the line, and with nothing of the file
// written under "Não Permitir Erros".
class ProcessoImportarEntradaRuimTest : public teste::ProcessoSpedTeste {
protected:
    void Preparar() override {
        ProcessoSpedTeste::Preparar();
        Conn().Executar(
            "INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS) VALUES (1, 1, 1102, '1')");
    }
    static constexpr const char* k0150 =
        "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12||CENTRO|";
    static constexpr const char* kC190 = "|C190|040|1102|0|500,00|0|0|0|0|0|0||";
    static std::string C100(const std::string& data = "10032024", const std::string& valor = "500,00") {
        return "|C100|0|1|F1|01|00|2|55||" + data + "|12032024|" + valor + "|1|0|0|500,00|9|0|0|0|0|0|0|0|0|0|0|0|0|";
    }
};

TEST_P(ProcessoImportarEntradaRuimTest, RecusadoComArquivoELinhaSemGravarNada) {
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        std::string mensagem; // after `Arquivo "<caminho>", `
    };
    const std::vector<Caso> casos{
        {"naoefd.txt",
         {"Nome;Valor", "abc;1"},
         "linha 1: não é um arquivo da EFD ICMS/IPI (a primeira linha não é o registro 0000)."},
        {"cortada.txt",
         {Linha0000(), k0150, "|C100|0|1|F1|01|00|2|55||1003", kC190, "|9999|5|"},
         "linha 3: linha incompleta, sem o \"|\" final"},
        {"data.txt",
         {Linha0000(), k0150, C100("10132024"), kC190, "|9999|5|"},
         "linha 3: Campo DT_DOC: '10132024' não é uma data válida"},
        {"numero.txt",
         {Linha0000(), k0150, C100("10032024", "5x0,00"), kC190, "|9999|5|"},
         "linha 3: Campo VL_DOC: '5x0,00' não é um número válido"},
        {"orfao.txt",
         {Linha0000(), k0150, kC190, "|9999|4|"},
         "linha 3: registro C190 sem o registro C100 que o antecede"},
    };
    for (const auto& c : casos) {
        const std::string arquivo = Arquivo(c.nome, c.linhas);
        try {
            Rodar({{"pCaminhoArquivo", arquivo}, {"pPermitirErros", "2"}});
        } catch (const ks::Exception&) {
            // "Não Permitir Erros" ends the run with the line's failure; the tree says what failed.
        }
        std::vector<std::string> textos;
        std::function<void(const ks::TnMsgTreeNode&)> juntar = [&](const ks::TnMsgTreeNode& n) {
            textos.push_back(std::to_string(n.Tipo()) + ":" + n.Texto());
            for (const auto& f : n.Filhos())
                juntar(*f);
        };
        for (const auto& raiz : Processo().GetMsgTreeLista()->Raizes())
            juntar(*raiz);
        const std::string esperado = "0:Arquivo \"" + arquivo + "\", " + c.mensagem;
        EXPECT_NE(std::find(textos.begin(), textos.end(), esperado), textos.end())
            << c.nome << ": " << ::testing::PrintToString(textos);
        EXPECT_TRUE(Processo().ArquivosImportados().empty()) << c.nome;
        for (const char* t : {"LCTOFISENT", "LCTOFISSAI", "LCTOFISENTCFOP", "PESSOA"})
            EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (std::vector<std::string>{"0"}))
                << c.nome << " " << t;
    }
}

// Under "Permitir Erros" a child without its parent is reported and the rest of the file is imported.
TEST_P(ProcessoImportarEntradaRuimTest, RegistroSemPaiPermitindoErrosSoOPerde) {
    const std::string arquivo = Arquivo("orfao.txt", {Linha0000(), k0150, kC190, C100(), kC190, "|9999|6|"});
    Rodar({{"pCaminhoArquivo", arquivo}, {"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF, VALORCONTABIL FROM LCTOFISENT"), (std::vector<std::string>{"55|500"}));
    const auto no = NoDoArquivo(arquivo);
    ASSERT_FALSE(no.empty());
    EXPECT_EQ(no[0], "0:Arquivo \"" + arquivo + "\", linha 3: registro C190 sem o registro C100 que o antecede");
}

// A file written in UTF-8 is decoded as such: its accented names reach the database whole.
TEST_P(ProcessoImportarEntradaRuimTest, ArquivoEmUtf8ComAcentos) {
    const std::string arquivo =
        Arquivo("utf8.txt", {Linha0000(),
                             "|0150|F1|AÇÚCAR E CAFÉ SÃO JOÃO LTDA|1058|44555666000177||123456|4106902||"
                             "R. DA ESTAÇÃO|12||CENTRO|",
                             C100(), kC190, "|9999|5|"});
    Rodar({{"pCaminhoArquivo", arquivo}});
    EXPECT_EQ(Linhas("SELECT NOMEPESSOA FROM PESSOA"), (std::vector<std::string>{"AÇÚCAR E CAFÉ SÃO JOÃO LTDA"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENT"), (std::vector<std::string>{"1"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarEntradaRuimTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
