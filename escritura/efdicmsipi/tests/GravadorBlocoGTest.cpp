// Block G as it reaches the file: the module's registers written by the writer together with block 9, whose counts
// must describe exactly the lines written, on every driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b9.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bG.h"
#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "escritura/efdicmsipi/tests/EFDFixtureGB.h"
#include "escritura/efdicmsipi/tests/GravadorEFDTestSupport.h"
#include "shell/core/Text.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/files/TextFileWriter.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "shell/siblings/TkTalDPGerarLctoBemCretidoTotal.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1b9;
using kdox::TkDoxDPGerarSPEDFisV1bG;

class GravadorBlocoG : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override {
        kdox::RegistrarkDoxDPGerarSPEDFisV1bG(r);
        kdox::RegistrarkDoxDPGerarSPEDFisV1b9(r);
        ks::RegistrarTkTalDPGerarLctoBemCretidoTotal(r);
    }

    TFixtureGB G() { return TFixtureGB(Conn()); }

    // Runs blocks G and 9 for the month starting on `inicio` as the process does, counts the registers into block 9
    // and writes both blocks through the writer; returns the file's lines.
    std::vector<std::string> GravarBlocoG(ks::TDateTime inicio) {
        auto& s = sessao_.S();
        const std::vector<std::pair<std::string, std::string>> painel = {
            {"pCodigoEmpresa", "1"},
            {"pCodigoEstab", "1"},
            {"pDataInicial", inicio.ToString()},
            {"pDataFinal", inicio.EndOfMonth().ToString()}};
        auto comG = painel;
        comG.emplace_back("pGerarBlocoG", "1");
        auto g = RodarModulo<TkDoxDPGerarSPEDFisV1bG>(s, "TkDoxDPGerarSPEDFisV1bG", comG);
        auto b9 = RodarModulo<TkDoxDPGerarSPEDFisV1b9>(s, TkDoxDPGerarSPEDFisV1b9::kClasse, painel);

        kdox::TDatasetsEFD datasets;
        for (const auto* modulo : {static_cast<kdox::TkDoxDPGerarSPEDFisBase*>(g.get()),
                                   static_cast<kdox::TkDoxDPGerarSPEDFisBase*>(b9.get())})
            for (const auto& ds : modulo->Registros())
                datasets.Definir(ds->Name(), ds);
        kdox::ContarRegistrosBloco9(datasets, {.dataInicial = inicio});

        kdox::TParametrosGravadorSPEDFis p;
        p.codigoEmpresa = 1;
        p.codigoEstab = 1;
        p.dataInicial = inicio;
        p.dataFinal = inicio.EndOfMonth();
        const auto caminho = s.NovaPastaTemp("bloco-g") / "arquivo.txt";
        {
            kdox::TkDoxGravadorSPEDFis gravador(s, datasets, p);
            ks::TextFileWriter saida(caminho);
            gravador.GravarRegistros(saida);
            saida.Commit();
        }
        return TRegistrosTeste::LerLinhas(caminho);
    }
};

// Three goods with two movements each in March 2024 and two other credits each (told apart by their instalment
// numbers): an entry and a sale (IM, AT), an entry whose appropriation ends in the month (IM, BA), and a good brought
// forward that is lost (SI, PE). A good's other credits are read once, so the file has each G126 line once, under the
// good's first G125 and not under the second; G990 and the 9900 rows count what was written.
TEST_P(GravadorBlocoG, OtherCreditsWrittenOnceUnderTheGoodsFirstMovement) {
    struct Bem {
        TBemEFD bem;
        int seqCredito;
        std::vector<int> parcelas; // of the other credits
        std::string primeiro, segundo;
    };
    const Bem bens[] = {
        {{.chave = 800, .entrada = Data(2, 3, 2024), .saida = Data(25, 3, 2024), .tipoVenda = 1, .pessoa = {}},
         1,
         {3, 4},
         "800|IM",
         "800|AT"},
        {{.chave = 810, .entrada = Data(4, 3, 2024), .limite = Data(31, 3, 2024), .pessoa = {}},
         1,
         {5, 6},
         "810|IM",
         "810|BA"},
        {{.chave = 820,
          .entrada = Data(1, 6, 2023),
          .saida = Data(21, 3, 2024),
          .limite = Data(1, 5, 2027),
          .tipoVenda = 2,
          .pessoa = {},
          .numeroVenda = 78},
         10,
         {7, 8},
         "820|SI",
         "820|PE"},
    };
    std::map<std::string, std::vector<std::string>> esperado; // "COD_IND_BEM|TIPO_MOV" -> NUM_PARC of its G126 lines
    for (const auto& b : bens) {
        G().Bem(b.bem).Credito({.chave = b.bem.chave, .mes = Data(1, 3, 2024), .seq = b.seqCredito});
        for (int parcela : b.parcelas) {
            G().OutroCredito(
                {.chave = b.bem.chave, .parcela = parcela, .tributadas = 8000, .geral = 10000, .valor = 100});
            esperado[b.primeiro].push_back(std::to_string(parcela));
        }
        esperado[b.segundo];
    }

    const auto linhas = GravarBlocoG(Data(1, 3, 2024));

    // Each G126 line under the G125 line it follows.
    std::map<std::string, std::vector<std::string>> sob;
    std::string g125;
    std::vector<std::string> blocoG;
    for (const auto& l : linhas) {
        const std::string reg = RegistroDaLinha(l);
        if (reg.front() != 'G')
            continue;
        blocoG.push_back(l);
        const auto campos = ks::Split(l, '|'); // "", REG, fields..., ""
        if (reg == "G125") {
            g125 = campos[2] + "|" + campos[4];
            sob[g125];
        } else if (reg == "G126") {
            ASSERT_FALSE(g125.empty()) << "G126 before any G125: " << l;
            sob[g125].push_back(campos[4]);
        }
    }
    EXPECT_EQ(sob, esperado);

    const auto reais = ContarPorRegistro(linhas);
    EXPECT_EQ(reais.at("G126"), 6);
    EXPECT_EQ(blocoG.back(), "|G990|" + std::to_string(blocoG.size()) + "|");
    for (const auto& [reg, qtd] : reais) {
        if (reg.front() == 'G') {
            EXPECT_THAT(linhas, ::testing::Contains("|9900|" + reg + "|" + std::to_string(qtd) + "|")) << reg;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, GravadorBlocoG, KDOX_DB_DRIVERS);

} // namespace
