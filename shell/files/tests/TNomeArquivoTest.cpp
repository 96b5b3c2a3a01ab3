#include "shell/files/TNomeArquivo.h"

#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using ks::TDateTime;
using ks::TNomeArquivo;
using ks::Variant;

// A migrated database with company 7 ("Comércio A/B: Teste") and its establishment 2.
class NomeArquivo : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        ks::teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
        Empresa(7, "Comércio A/B: Teste");
        Conn().Executar("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB, INSCRFEDERAL, INSCRMUNIC) "
                        "values (:pEmp, :pEstab, :pApelido, :pCnpj, :pIm)",
                        {7, 2, "Filial Centro", "11.222.333/0002-62", "IM-12.345/6"});
    }
    void Empresa(int codigo, const std::string& nome) {
        Conn().Executar("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (:pEmp, :pNome)", {codigo, nome});
    }
    std::string Montar(const std::string& padrao, int64_t empresa = 7, int64_t estab = 2,
                       TDateTime compet = TDateTime::EncodeDate(2024, 3, 5)) {
        TNomeArquivo n(Conn());
        n.SetCfgNome(padrao);
        n.SetCodigoEmpresa(empresa);
        n.SetCodigoEstab(estab);
        n.SetCompet(compet);
        return n.MontarNomeArquivo();
    }
};

TEST_P(NomeArquivo, FillsEveryTagIgnoringCase) {
    struct Caso {
        std::string padrao, esperado;
    };
    const Caso casos[] = {
        {"SPED_[CodigoEmpresa]_[CodigoEstab]_[AnoMes]", "SPED_7_2_202403"},
        {"[compet]-[ANO]-[anomesdia]", "032024-2024-20240305"},
        {"[ApelidoEstab]", "Filial Centro"},
        {"[InscrFederal]_[InscrMunicipal]", "11222333000262_IM123456"},
        {"GIA [nomeempresa].txt", "GIA Comércio A_B_ Teste.txt"},
        // Unknown or unclosed tags stay as written; a stray "[" before a tag is text.
        {"[Desconhecida]_[Ano", "[Desconhecida]_[Ano"},
        {"[[Ano]]", "[2024]"},
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.padrao);
        EXPECT_EQ(Montar(c.padrao), c.esperado);
    }
}

TEST_P(NomeArquivo, MissingRowsAndTheEmptyDateGiveEmptyValues) {
    EXPECT_EQ(Montar("x[NomeEmpresa]x[ApelidoEstab]x[InscrFederal]x", 99, 1), "xxxx");
    EXPECT_EQ(Montar("x[ApelidoEstab]x", 7, 3), "xx");
    EXPECT_EQ(Montar("[Compet][Ano][AnoMes][AnoMesDia]_[CodigoEmpresa]", 7, 2, TDateTime()), "_7");
}

TEST_P(NomeArquivo, SubstitutedValuesCannotLeaveTheFolder) {
    struct Caso {
        std::string nomeEmpresa, esperado;
    };
    const Caso casos[] = {
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {std::string("tab\there\nnova"), "tab_here_nova"},
        {"Ação & Cia. Ltda.", "Ação & Cia. Ltda."},
    };
    int codigo = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nomeEmpresa);
        Empresa(codigo, c.nomeEmpresa);
        EXPECT_EQ(Montar("[NomeEmpresa]", codigo), c.esperado);
        ++codigo;
    }
}

// The name as a whole must be one file name inside the chosen folder, whatever the pattern read from the options
// table says: separators, NUL and the dot names are refused naming the folder's item, and nothing is built.
TEST_P(NomeArquivo, NameThatWouldLeaveTheFolderIsRefusedNamingTheFolderItem) {
    struct Caso {
        std::string padrao;
        int64_t empresa;
        bool aceito;
    };
    Empresa(50, "..");
    const Caso casos[] = {
        {"../SPED_[CodigoEmpresa]_[AnoMes]", 7, false},
        {"..\\SPED_[AnoMes]", 7, false},
        {"sub/[Ano]", 7, false},
        {"/tmp/[Ano]", 7, false},
        {std::string("SPED\0[Ano]", 10), 7, false},
        {".", 7, false},
        {"..", 7, false},
        {"[NomeEmpresa]", 50, false}, // a value that makes the whole name ".."
        {"..SPED_[Ano]", 7, true},    // dots inside a name are only dots
        {"SPED.[Ano]..", 7, true},
        {"[NomeEmpresa]_[Ano]", 50, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.padrao);
        if (c.aceito) {
            EXPECT_NO_THROW(Montar(c.padrao, c.empresa));
            continue;
        }
        try {
            Montar(c.padrao, c.empresa);
            ADD_FAILURE() << "accepted";
        } catch (const ks::EnParam& e) {
            EXPECT_EQ(e.Alias(), "pArquivo");
            EXPECT_NE(std::string(e.what()).find("não é um nome de arquivo dentro da pasta escolhida"),
                      std::string::npos)
                << e.what();
        }
    }
    TNomeArquivo n(Conn());
    n.SetCfgNome("../x");
    n.SetAliasPasta("pPasta");
    try {
        n.MontarNomeArquivo();
        ADD_FAILURE() << "accepted";
    } catch (const ks::EnParam& e) {
        EXPECT_EQ(e.Alias(), "pPasta");
        EXPECT_STREQ(e.what(),
                     "O padrão de nome de arquivo \"../x\" gera \"../x\", que não é um nome de arquivo dentro "
                     "da pasta escolhida.");
    }
}

TEST_P(NomeArquivo, ReadsOnlyPatternColumnsOfTheFixedList) {
    EXPECT_EQ(TNomeArquivo::PegarPadraoNome(Conn(), "nomearquivospedfis"),
              "SPED_[CodigoEmpresa]_[CodigoEstab]_[AnoMes]");

    Conn().Executar("update OPCAOSISTEMA set NOMEARQUIVOSPEDFIS = :p", {Variant()});
    EXPECT_EQ(TNomeArquivo::PegarPadraoNome(Conn(), "NOMEARQUIVOSPEDFIS"), "");
    Conn().Executar("delete from OPCAOSISTEMA");
    EXPECT_EQ(TNomeArquivo::PegarPadraoNome(Conn(), "NOMEARQUIVOSPEDFIS"), "");

    for (const char* coluna : {"CODIGOOPCAO", "NOMEARQUIVOSPEDFIS from OPCAOSISTEMA; --", ""}) {
        SCOPED_TRACE(coluna);
        EXPECT_THROW(TNomeArquivo::PegarPadraoNome(Conn(), coluna), ks::Exception);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, NomeArquivo, KDOX_DB_DRIVERS);

} // namespace
