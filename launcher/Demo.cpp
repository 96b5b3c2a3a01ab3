#include "launcher/Demo.h"

#include <string_view>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"
#include "shell/db/TnSQLConnection.h"

namespace kdox {

using namespace ks;

namespace {

// One row of demo data. Table and column names come only from this fixed table; the values are bound.
struct LinhaDemo {
    std::string_view tabela;
    std::vector<std::string_view> colunas;
    std::vector<Variant> valores;
};

TDateTime D(int a, int m, int d) {
    return TDateTime::EncodeDate(a, m, d);
}

std::vector<LinhaDemo> DadosDemo() {
    return {
        {"EMPRESA", {"CODIGOEMPRESA", "NOMEEMPRESA"}, {1, "Comercial Demonstração Ltda"}},
        {"TIPOLOGRADOURO", {"CODIGOTIPOLOGRAD", "DESCRTIPOLOGRAD"}, {1, "RUA"}},
        {"ESTADO", {"SIGLAESTADO", "NOMEESTADO", "CODIGOPAIS", "ESTADOBRASIL"}, {"SP", "São Paulo", 0, 1}},
        {"MUNICIPIO", {"SIGLAESTADO", "CODIGOMUNIC", "NOMEMUNIC", "CODIGORAIS"}, {"SP", 1, "São Paulo", 3550308}},
        {"ESTAB",
         {"CODIGOEMPRESA", "CODIGOESTAB", "NOMEESTAB", "NOMEFANTASIA", "APELIDOESTAB", "SIGLAESTADO", "CODIGOMUNIC",
          "INSCRFEDERAL", "INSCRESTAD", "INSCRMUNIC", "TIPOINSCR", "CODIGOTIPOLOGRAD", "ENDERECOESTAB", "NUMENDERESTAB",
          "BAIRROENDERESTAB", "CEPENDERESTAB", "DDDFONE", "NUMEROFONE", "EMAIL"},
         {1, 1, "Comercial Demonstração Ltda", "Demonstração", "MATRIZ", "SP", 1, "11.222.333/0001-81",
          "110.042.490.114", "1234567", 1, 1, "das Flores", "100", "Centro", "01001-000", "11", "33334444",
          "fiscal@demonstracao.com.br"}},
        {"CONTADOR",
         {"CODIGOCONT", "NOMECONT", "INSCRFEDERAL", "NUMEROREG", "CEPENDERCONT", "CODIGOTIPOLOGRAD", "ENDERECOCONT",
          "NUMENDERCONT", "BAIRROENDERCONT", "DDDFONE", "NUMEROFONE", "EMAIL", "CODIGOMUNIC", "SIGLAESTADO"},
         {1, "Contador Demonstração", "123.456.789-09", "1SP123456O0", "01002-000", 1, "dos Contadores", "200",
          "Centro", "11", "35556666", "contador@demonstracao.com.br", 1, "SP"}},
        {"CFGESTABFIS", {"CODIGOEMPRESA", "CODIGOESTAB", "CONTADORRESPFISCAL"}, {1, 1, 1}},
        {"CFGSPEDFIS", {"CODIGOEMPRESA", "CODIGOESTAB", "INDATIVIDADE", "DATAINISPED"}, {1, 1, "1", D(2009, 1, 1)}},
        {"PERIODOAPURADOFIS",
         {"CODIGOEMPRESA", "CODIGOESTAB", "TIPOIMPOSTO", "DATAINICIAL", "DATAFINAL"},
         {1, 1, 13, D(2024, 3, 1), D(2024, 3, 31)}},
        {"UNIDMEDIDANOME", {"CODIGOEMPRESA", "CODIGOUN", "NOMEUN"}, {1, "UN", "UNIDADE"}},
        {"PESSOA",
         {"CODIGOPESSOA", "NOMEPESSOA", "INSCRFEDERAL", "ENDERECOPESSOA", "NUMENDERPESSOA", "BAIRROENDERPESSOA",
          "CODIGOMUNIC", "INSCRESTAD", "SIGLAESTADO", "TIPOINSCR"},
         {100, "Fornecedor Demonstração S.A.", "22.333.444/0001-90", "Rua dos Fornecedores", "300", "Centro", 1,
          "110.042.490.114", "SP", 1}},
        {"PRODUTO",
         {"CODIGOEMPRESA", "CODIGOPRODUTO", "REFERENPRODUTO", "DESCRPRODUTO", "UNIDADEMEDIDA", "INDICADORTIPO",
          "CODIGONCM"},
         {1, 10, "P10", "Produto de demonstração", "UN", 0, "12345678"}},
    };
}

} // namespace

bool SemearDemo(TnSQLConnection& conn) {
    {
        auto cur = conn.Abrir("select CODIGOEMPRESA from EMPRESA where CODIGOEMPRESA = :pCodigoEmpresa", {1});
        if (cur->Proximo())
            return false;
    }
    conn.StartTransaction(1);
    try {
        for (const auto& linha : DadosDemo()) {
            std::string sql = "insert into " + std::string(linha.tabela) + " (";
            std::string valores;
            for (size_t i = 0; i < linha.colunas.size(); ++i) {
                sql += (i ? ", " : "") + std::string(linha.colunas[i]);
                valores += (i ? ", :p" : ":p") + std::string(linha.colunas[i]);
            }
            sql += ") values (" + valores + ")";
            conn.Executar(sql, linha.valores);
        }
        conn.Commit(1);
    } catch (...) {
        conn.RollBack(1);
        throw;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> ParametrosDemo(const std::filesystem::path& pastaSaida) {
    return {
        {"pCodigoEmpresa", "1"},
        {"pCodigoEstab", "1"},
        {"pDataInicial", "01/03/2024"},
        {"pDataFinal", "31/03/2024"},
        {"pIndPerfil", "A"},
        {"pGerarPISCOFINS", "1"},
        {"pPeriodoH005", "31/03/2024"},
        {"pArquivo", pastaSaida.string()},
    };
}

} // namespace kdox
