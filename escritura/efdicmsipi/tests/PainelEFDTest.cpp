// The EFD ICMS/IPI panel as a run sees it: values the file could not honour (a malformed or inverted period, a
// period past one month, codes outside their lists, company or establishment codes that are not numbers or not in
// the books, a file-name pattern leaving the chosen folder) stop the run with EnParam naming the item, before any
// block runs and without a file; the values the lists name, and the open items, still run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b0.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b9.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bB.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bG.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bH.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bK.h"
#include "escritura/efdicmsipi/tests/ProcessoEFDTestSupport.h"
#include "shell/siblings/TkTalDPGerarLctoBemCretidoTotal.h"

namespace {

using namespace kdox::teste;
namespace fs = std::filesystem;

// Company 1 with its establishment 1, March 2024 assessed, the real block modules (and block G's credit-total
// process) registered.
class PainelEFD : public ProcessoEFDTeste {
protected:
    void SetUp() override {
        ProcessoEFDTeste::SetUp();
        if (IsSkipped())
            return;
        RegistrarBlocosEFD(Registro());
        ks::RegistrarTkTalDPGerarLctoBemCretidoTotal(Registro());
        f_ = std::make_unique<TFixtureEFD>(Conn());
        f_->Esquema().Empresa().Apuracao(Data(1, 3, 2024), Data(31, 3, 2024));
    }

    // Runs March 2024 with `trocas` over the usual panel; the refusal, or an empty alias when the run went through.
    std::pair<std::string, std::string> Recusa(const std::map<std::string, std::string>& trocas) {
        auto painel = Painel(Data(1, 3, 2024));
        for (const auto& [alias, valor] : trocas)
            painel.insert_or_assign(alias, valor);
        std::error_code ec;
        fs::remove_all(Saida(), ec);
        try {
            Rodar(painel);
        } catch (const ks::EnParam& e) {
            return {e.Alias(), e.what()};
        }
        return {};
    }

    std::unique_ptr<TFixtureEFD> f_;
};

TEST_P(PainelEFD, RefusedValuesStopTheRunBeforeAnyBlockAndWriteNoFile) {
    struct Caso {
        std::map<std::string, std::string> trocas;
        const char* alias;
        const char* texto;
    };
    const Caso casos[] = {
        {{{"pDataFinal", "2024-03-31"}},
         "pDataFinal",
         "Data Final: o valor \"2024-03-31\" não é uma data válida (dd/mm/aaaa)."},
        {{{"pDataFinal", ""}}, "pDataFinal", "Data Final deve ser informado(a)."},
        {{{"pDataInicial", "1º/03/2024"}},
         "pDataInicial",
         "Data Inicial: o valor \"1º/03/2024\" não é uma data válida (dd/mm/aaaa)."},
        {{{"pDataFinal", "28/02/2024"}},
         "pDataFinal",
         "Data Final (28/02/2024) não pode ser anterior à Data Inicial (01/03/2024)."},
        {{{"pDataFinal", "30/04/2024"}},
         "pDataFinal",
         "O período de 01/03/2024 a 30/04/2024 deve estar dentro de um mesmo mês: Data Final deve ser no máximo "
         "31/03/2024."},
        {{{"pDataInicial", "01/02/2024"}},
         "pDataFinal",
         "O período de 01/02/2024 a 31/03/2024 deve estar dentro de um mesmo mês: Data Final deve ser no máximo "
         "29/02/2024."},
        {{{"pIndPerfil", "Z"}},
         "pIndPerfil",
         "Indicador de Perfil: o valor \"Z\" não está entre os valores permitidos (Perfil A=A; Perfil B=B; Perfil "
         "C=C)."},
        {{{"pTipoDeclaracao", "7"}},
         "pTipoDeclaracao",
         "Tipo de declaraçäo: o valor \"7\" não está entre os valores permitidos (Original=0; Retificadora=1)."},
        {{{"pGerarBlocoH", "S"}},
         "pGerarBlocoH",
         "Gera Registro de Inventário: o valor \"S\" não está entre os valores permitidos (Sim=1; Não=0)."},
        {{{"pCodigoEmpresa", "abc"}},
         "pCodigoEmpresa",
         "Código da Empresa: o valor \"abc\" não é um número inteiro válido."},
        {{{"pCodigoEstab", "1a"}},
         "pCodigoEstab",
         "Código do Estabelecimento: o valor \"1a\" não é um número inteiro válido."},
        {{{"pCodigoEmpresa", "99"}}, "pCodigoEmpresa", "Empresa 99 não cadastrada"},
        {{{"pCodigoEstab", "9"}}, "pCodigoEstab", "Estabelecimento 9 da empresa 1 não cadastrado"},
        {{{"pCodigoEmpresa", ""}}, "pCodigoEmpresa", "Código da Empresa deve ser informado(a)."},
        {{{"pPeriodoH005", "abc"}},
         "pPeriodoH005",
         "Período Registro de Inventário: o valor \"abc\" não é uma data válida (dd/mm/aaaa)."},
        {{{"pPeriodoH005", ""}}, "pPeriodoH005", "Período Registro de Inventário deve ser informado(a)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.trocas.begin()->first + "=" + c.trocas.begin()->second);
        const auto [alias, texto] = Recusa(c.trocas);
        EXPECT_EQ(alias, c.alias);
        EXPECT_EQ(texto, c.texto);
        EXPECT_TRUE(Arquivos().empty());
        EXPECT_EQ(S().DMs().Count(), 1u) << "no block module was created";
        EXPECT_TRUE(Processo().GetMsgTreeLista()->Vazia()) << Processo().GetMsgTreeLista()->ComoTexto();
    }
}

// The names of a list store its code, block K's layout travels in an open item, and a period shorter than the
// month is still one month's: each run writes its file.
TEST_P(PainelEFD, ListNamesOpenItemsAndAPartOfTheMonthStillRun) {
    const std::map<std::string, std::string> casos[] = {
        {{"pTipoDeclaracao", "Retificadora"}, {"pIndPerfil", "perfil b"}},
        {{"pGerarBlocoK", "2"}},
        {{"pGerarBlocoH", "Não"}, {"pGerarBlocoG", "Sim"}},
        {{"pDataInicial", "10/03/2024"}, {"pDataFinal", "20/03/2024"}},
    };
    for (const auto& trocas : casos) {
        SCOPED_TRACE(trocas.begin()->first + "=" + trocas.begin()->second);
        EXPECT_EQ(Recusa(trocas).first, "");
        EXPECT_EQ(Arquivos().size(), 1u);
    }
}

// A file-name pattern that climbs out of the chosen folder is refused on "pArquivo" and writes nowhere: neither in
// the folder nor beside it.
TEST_P(PainelEFD, FileNamePatternLeavingTheFolderIsRefused) {
    for (const char* padrao : {"../SPED_[CodigoEmpresa]_[AnoMes]", "sub/../../SPED_[AnoMes]", ".."}) {
        SCOPED_TRACE(padrao);
        f_->PadraoNomeArquivo(padrao);
        const auto [alias, texto] = Recusa({});
        EXPECT_EQ(alias, "pArquivo");
        EXPECT_NE(texto.find(std::string("\"") + padrao + "\""), std::string::npos) << texto;
        EXPECT_TRUE(Arquivos().empty());
        for (const auto& e : fs::recursive_directory_iterator(Saida().parent_path()))
            EXPECT_NE(e.path().extension(), ".SPED") << e.path();
    }
    f_->PadraoNomeArquivo("SPED_[CodigoEmpresa]_[AnoMes]");
    EXPECT_EQ(Recusa({}).first, "");
    ASSERT_EQ(Arquivos().size(), 1u);
    EXPECT_EQ(Arquivos()[0].filename(), "SPED_1_202403.SPED");
}

INSTANTIATE_TEST_SUITE_P(Drivers, PainelEFD, KDOX_DB_DRIVERS);

// Block H on its own: a malformed inventory date says the value is invalid; only a missing one, when the inventory
// is asked for, says it must be given.
TEST(PainelBlocoH, MalformedInventoryDateIsNotReportedAsMissing) {
    struct Caso {
        const char* gerar;
        const char* periodo;
        const char* texto; // empty: accepted
    };
    const Caso casos[] = {
        {"1", "abc", "H005 - Período Inventário: o valor \"abc\" não é uma data válida (dd/mm/aaaa)."},
        {"0", "31/02/2024", "H005 - Período Inventário: o valor \"31/02/2024\" não é uma data válida (dd/mm/aaaa)."},
        {"1", "", "H005 - Período Inventário deve ser informado(a)."},
        {"1", "  ", "H005 - Período Inventário deve ser informado(a)."},
        {"0", "", ""},
        {"1", "29/02/2024", ""},
    };
    ks::teste::SessaoTeste sessao;
    kdox::RegistrarkDoxDPGerarSPEDFisV1bH(sessao.registry);
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.gerar) + " / \"" + c.periodo + "\"");
        auto h = std::dynamic_pointer_cast<kdox::TkDoxDPGerarSPEDFisV1bH>(
            sessao.S().DMs().CriarDM("TkDoxDPGerarSPEDFisV1bH"));
        ASSERT_TRUE(h);
        for (const auto& [alias, valor] :
             std::vector<std::pair<const char*, const char*>>{{"pCodigoEmpresa", "1"},
                                                              {"pCodigoEstab", "1"},
                                                              {"pDataInicial", "01/03/2024"},
                                                              {"pDataFinal", "31/03/2024"},
                                                              {"pGerarBlocoH", c.gerar},
                                                              {"pPeriodoH005", c.periodo}})
            h->PowerParam().Param(alias).SetValue(valor);
        if (*c.texto == '\0') {
            EXPECT_NO_THROW(h->Validar());
        } else {
            try {
                h->Validar();
                ADD_FAILURE() << "accepted";
            } catch (const ks::EnParam& e) {
                EXPECT_EQ(e.Alias(), "pPeriodoH005");
                EXPECT_STREQ(e.what(), c.texto);
            }
        }
        sessao.S().DMs().DestruirDM("TkDoxDPGerarSPEDFisV1bH");
    }
}

} // namespace
