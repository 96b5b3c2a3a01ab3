#include <algorithm>
#include <gtest/gtest.h>

#include "launcher/tests/EsquemaTestSupport.h"
#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using ks::Variant;

class Schema : public ks::teste::DbTeste {};

TEST_P(Schema, AppliesOnceAndASecondConversionChangesNothing) {
    auto aplicadas = ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
    ASSERT_FALSE(aplicadas.empty());
    EXPECT_EQ(aplicadas.front(), "0001_cadastros");
    const auto antes = kdox::teste::TabelasEColunas(Conn());

    EXPECT_TRUE(ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema()).empty());
    EXPECT_EQ(kdox::teste::TabelasEColunas(Conn()), antes);
}

TEST_P(Schema, HoldsTheTablesAndColumnsTheLauncherAndBlockZeroRead) {
    ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
    struct Tabela {
        std::string nome, colunas;
    };
    const Tabela tabelas[] = {
        {"EMPRESA", "CODIGOEMPRESA, NOMEEMPRESA"},
        {"ESTAB", "CODIGOEMPRESA, CODIGOESTAB, SIGLAESTADO, NOMEESTAB, APELIDOESTAB, CODIGOMUNIC, INSCRFEDERAL, "
                  "INSCRESTAD, INSCRMUNIC, TIPOINSCR, CODIGOTIPOLOGRAD, CEPENDERESTAB, EMAIL"},
        {"OPCAOSISTEMA", "NOMEARQUIVOSPEDFIS"},
        {"CFGSPEDFIS", "CODIGOEMPRESA, CODIGOESTAB, INDATIVIDADE, DATAINISPED"},
        {"PESSOA", "CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, CODIGOMUNIC, SIGLAESTADO, TIPOINSCR, PRODUTRURAL"},
        {"PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA, INDICADORTIPO, "
                    "CODIGONCM, CODIGOCEST, CONTACTB"},
        {"MUNICIPIO", "SIGLAESTADO, CODIGOMUNIC, CODIGORAIS"},
        {"ESTADO", "SIGLAESTADO, CODIGOPAIS, ESTADOBRASIL"},
        {"TIPOLOGRADOURO", "CODIGOTIPOLOGRAD, DESCRTIPOLOGRAD"},
        {"CONTADOR", "CODIGOCONT, NOMECONT, INSCRFEDERAL, NUMEROREG, CODIGOTIPOLOGRAD, CODIGOMUNIC, SIGLAESTADO"},
        {"CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB, CONTADORRESPFISCAL"},
        {"UNIDMEDIDANOME", "CODIGOEMPRESA, CODIGOUN, NOMEUN"},
        {"PERIODOAPURADOFIS", "CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, DATAINICIAL, DATAFINAL"},
        {"JOBCADASTRO", "CODIGOJOB, NOMEJOB, CLASSE, PARAMETROS, PERIODICIDADE, ATIVO, DATAHORAATUALIZACAO"},
    };
    for (const auto& t : tabelas) {
        SCOPED_TRACE(t.nome);
        // Names from the table above only.
        EXPECT_NO_THROW(Conn().Abrir("select " + t.colunas + " from " + t.nome + " where 1 = 0"));
    }
}

TEST_P(Schema, DeclaresTheScaleOfMoneyRatesAndQuantities) {
    ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
    Conn().Executar("insert into PRODUTOALIQICMS (CODIGOEMPRESA, CODIGOPRODUTO, SIGLAESTADO, ALIQICMS) "
                    "values (1, 1, 'SP', :pAliq)",
                    {18.2});
    Conn().Executar("insert into SPEDFIS0220 (CODIGOEMPRESA, CODIGOPRODUTO, CODIGOUN, FATOR) "
                    "values (1, 1, 'CX', :pFator)",
                    {12.3456789});
    auto aliq = Conn().Abrir("select ALIQICMS from PRODUTOALIQICMS");
    ASSERT_TRUE(aliq->Proximo());
    EXPECT_EQ(aliq->Valor(0).AsDecimal().ToPlainString(), "18.20");
    auto fator = Conn().Abrir("select FATOR from SPEDFIS0220");
    ASSERT_TRUE(fator->Proximo());
    EXPECT_EQ(fator->Valor(0).AsDecimal().ToPlainString(), "12.345679");
}

TEST_P(Schema, KeysRefuseDuplicatesAndTheOptionsRowComesSeeded) {
    ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
    const char* insercoes[] = {
        "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB) values (1, 1)",
        "insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO) values (1, 10)",
        "insert into JOBCADASTRO (CODIGOJOB) values (1)",
        "insert into MUNICIPIO (SIGLAESTADO, CODIGOMUNIC) values ('SP', 1)",
    };
    for (const char* insercao : insercoes) {
        SCOPED_TRACE(insercao);
        Conn().Executar(insercao);
        EXPECT_THROW(Conn().Executar(insercao), ks::EDatabaseError);
    }

    auto cur = Conn().Abrir("select NOMEARQUIVOSPEDFIS from OPCAOSISTEMA");
    ASSERT_TRUE(cur->Proximo());
    const std::string padrao = cur->Valor(0).AsString();
    for (const char* tag : {"[CodigoEmpresa]", "[CodigoEstab]", "[AnoMes]"})
        EXPECT_NE(padrao.find(tag), std::string::npos) << padrao;
    EXPECT_FALSE(cur->Proximo()) << "one row of options";
}

INSTANTIATE_TEST_SUITE_P(Drivers, Schema, KDOX_DB_DRIVERS);

} // namespace
