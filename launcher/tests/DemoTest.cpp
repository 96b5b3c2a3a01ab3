// The demo's data as an authority's validator sees it: every tax id (CNPJ, CPF) and NF-e access key it holds carries
// valid check digits, and its goods carry their accounts, so the supplier's 0150, the CIAP good's 0300 and the
// 0500 rows of the accounts the file refers to go out complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/tests/LauncherTestSupport.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Digitos(const std::string& s) {
    std::string r;
    for (unsigned char c : s)
        if (std::isdigit(c))
            r += static_cast<char>(c);
    return r;
}

// The mod-11 digit of `base` with weights 2, 3, ... from the right, restarting after `pesoMaximo`; a remainder
// below 2 gives 0.
int DigitoMod11(const std::string& base, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (auto it = base.rbegin(); it != base.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// A CNPJ (14 digits) or a CPF (11 digits) whose two check digits are right.
bool InscricaoValida(const std::string& texto) {
    const std::string d = Digitos(texto);
    const int peso = d.size() == 14 ? 9 : d.size() == 11 ? 11 : 0;
    if (peso == 0 || d.find_first_not_of(d[0]) == std::string::npos)
        return false;
    for (size_t n : {d.size() - 2, d.size() - 1})
        if (DigitoMod11(d.substr(0, n), peso) != d[n] - '0')
            return false;
    return true;
}

// An NF-e access key: 44 digits, the last the mod-11 digit of the others, and its issuer's CNPJ valid.
bool ChaveAcessoValida(const std::string& chave) {
    return chave.size() == 44 && Digitos(chave) == chave && DigitoMod11(chave.substr(0, 43), 9) == chave[43] - '0' &&
           InscricaoValida(chave.substr(6, 14));
}

TEST(DemoCheckDigits, ValidatorsKnowRightFromWrong) {
    for (const char* ok : {"11.222.333/0001-81", "22.333.444/0001-81", "123.456.789-09"})
        EXPECT_TRUE(InscricaoValida(ok)) << ok;
    for (const char* ruim : {"22.333.444/0001-90", "123.456.789-00", "11.111.111/1111-11", "1234"})
        EXPECT_FALSE(InscricaoValida(ruim)) << ruim;
    EXPECT_TRUE(ChaveAcessoValida("35240322333444000181550010000001231000001235"));
    EXPECT_FALSE(ChaveAcessoValida("35240322333444000181550010000001231000001231"));
    EXPECT_FALSE(ChaveAcessoValida("35240322333444000190550010000001231000001231"));
}

class DemoDados : public ks::teste::DbTeste {
protected:
    kdox::teste::Resultado Demo() { return kdox::teste::ExecutarKdox({"--db", Url(), "demo"}, pasta_.Caminho()); }
    // Every non-empty text of `coluna` in `tabela` (names from this file only).
    std::vector<std::string> Valores(const std::string& tabela, const std::string& coluna) {
        auto conn = ks::AbrirConexao(Url());
        auto cur = conn->Abrir("select " + coluna + " from " + tabela);
        std::vector<std::string> r;
        while (cur->Proximo())
            if (!cur->Valor(0).IsNull() && !cur->Valor(0).AsString().empty())
                r.push_back(cur->Valor(0).AsString());
        return r;
    }
    kdox::teste::PastaTemp pasta_;
};

TEST_P(DemoDados, EveryTaxIdAndAccessKeyCarriesValidCheckDigits) {
    auto r = Demo();
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    int inscricoes = 0, chaves = 0;
    for (const char* tabela : {"ESTAB", "PESSOA", "CONTADOR"})
        for (const auto& v : Valores(tabela, "INSCRFEDERAL")) {
            EXPECT_TRUE(InscricaoValida(v)) << tabela << ": " << v;
            ++inscricoes;
        }
    const std::pair<const char*, const char*> colunasChave[] = {
        {"LCTOFISENT", "CHAVENFEENT"}, {"LCTOFISSAI", "CHAVENFESAI"}, {"LCTOBEM", "CHAVENFEENT"}};
    for (const auto& [tabela, coluna] : colunasChave)
        for (const auto& v : Valores(tabela, coluna)) {
            EXPECT_TRUE(ChaveAcessoValida(v)) << tabela << "." << coluna << ": " << v;
            ++chaves;
        }
    EXPECT_EQ(inscricoes, 6);
    EXPECT_EQ(chaves, 13);
}

// In the file of establishment 1: the supplier with its corrected CNPJ, the CIAP good with its account, and one
// 0500 row for each account the file refers to (the good's and the inventory item's); every access key written
// carries its check digit.
TEST_P(DemoDados, FileCarriesTheSupplierCnpjAndTheAccountsOfTheGoods) {
    auto r = Demo();
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    const std::string marca = "Arquivo gerado: ";
    const auto inicio = r.saida.find(marca);
    ASSERT_NE(inicio, std::string::npos) << r.saida;
    const fs::path arquivo = r.saida.substr(inicio + marca.size(), r.saida.find('\n', inicio) - inicio - marca.size());
    ASSERT_EQ(arquivo.filename(), "SPED_1_1_202403.SPED");
    ASSERT_TRUE(fs::is_regular_file(arquivo)) << arquivo;
    std::vector<std::string> linhas;
    {
        const std::string texto = kdox::teste::LerArquivo(arquivo);
        size_t ini = 0;
        for (size_t fim; (fim = texto.find("\r\n", ini)) != std::string::npos; ini = fim + 2)
            linhas.push_back(texto.substr(ini, fim - ini));
    }
    auto com = [&](const std::string& prefixo) {
        std::vector<std::string> r;
        for (const auto& l : linhas)
            if (l.rfind(prefixo, 0) == 0)
                r.push_back(l);
        return r;
    };
    // The descriptions are Windows-1252 in the file: only their ASCII ends are compared.
    const auto l0150 = com("|0150|100|");
    ASSERT_EQ(l0150.size(), 1u);
    EXPECT_NE(l0150[0].find("|1058|22333444000181||110042490114|"), std::string::npos) << l0150[0];
    const auto l0300 = com("|0300|");
    ASSERT_EQ(l0300.size(), 1u);
    EXPECT_EQ(l0300[0].rfind("|0300|1|1|M", 0), 0u) << l0300[0];
    EXPECT_NE(l0300[0].find("imobilizado||1231|48|"), std::string::npos) << l0300[0];
    const auto l0500 = com("|0500|");
    ASSERT_EQ(l0500.size(), 2u);
    EXPECT_EQ(l0500[0], "|0500|01012009|01|A|4|1141|Mercadorias para revenda|");
    EXPECT_EQ(l0500[1].rfind("|0500|01012009|01|A|4|1231|M", 0), 0u) << l0500[1];
    EXPECT_NE(com("|H010|P10|")[0].find("|1141|"), std::string::npos);
    const auto g130 = com("|G130|");
    ASSERT_EQ(g130.size(), 1u);
    EXPECT_NE(g130[0].find("|35240322333444000181550010000001231000001235|"), std::string::npos) << g130[0];
    // Block 1: the export with the sale behind it and the purchase with the declared end of export, and the day of
    // the fuel pump, counted by 1990.
    const std::vector<std::string> bloco1 = {
        "|1100|2|24BR0001234567|26032024|0|||MSCU1234567|27032024|28032024|10|249|",
        "|1105|55|1|459|35240311222333000181550010000004591000004594|26032024|P10|",
        "|1110|100|55|1|140|14032024|35240322333444000181550010000001401000001406|MEMO-0001|4|UN|",
        "|1300|GC50|15032024|5000|3000|8000|2500|5500|12,5|0|5487,5|",
        "|1310|1|5000|3000|8000|2500|5500|12,5|0|5487,5|15000|",
        "|1320|1||||||102520|100000|20|2500|",
        "|1370|1|GC50|1|",
        "|1990|12|",
    };
    for (const auto& l : bloco1)
        EXPECT_EQ(com(l).size(), 1u) << l;
    EXPECT_EQ(com("|0150|103|").size(), 1u);
    EXPECT_EQ(com("|0200|GC50|").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DemoDados, KDOX_DB_DRIVERS);

} // namespace
