#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/configimportacao/kDoxDPDANFE.h"
#include "sped/configimportacao/tests/ConfigImportacaoTestSupport.h"

namespace kdox {
namespace {

// A portal in memory: the XML of each known key; a key listed in `captchas` fails its captcha that many times first;
// a key in `falhas` breaks the consultation. Records every consultation (key and captcha settings).
struct PortalFalso : TnTransporteDANFE {
    std::map<std::string, std::string> documentos;
    std::map<std::string, int> captchas;
    std::set<std::string> falhas;
    std::vector<std::string> consultas;

    std::string BaixarXML(const std::string& chave, const TCaptchaDANFE& c) override {
        consultas.push_back(chave + "|" + c.tipo + "|" + c.usuario + "|" + c.senha);
        if (falhas.count(chave))
            throw ks::Exception("Portal fora do ar");
        if (captchas[chave] > 0) {
            --captchas[chave];
            throw ECaptchaDANFE("captcha");
        }
        const auto it = documentos.find(chave);
        return it == documentos.end() ? std::string() : it->second;
    }
};

// The portal process over the fake portal of the running test: the batch creates it by name.
PortalFalso* portalDoTeste = nullptr;
class DANFEFalso : public TkDoxDPDANFE {
public:
    using TkDoxDPDANFE::TkDoxDPDANFE;
    void DataModuleCreate() override {
        TkDoxDPDANFE::DataModuleCreate();
        SetTransporte(std::shared_ptr<TnTransporteDANFE>(portalDoTeste, [](TnTransporteDANFE*) {}));
    }
};

class DANFESTest : public teste::ConfigImportacaoTeste {
protected:
    void Preparar() override {
        ConfigImportacaoTeste::Preparar();
        portalDoTeste = &portal_;
        ks::nRegisterClass<DANFEFalso>(Registro(), TkDoxDPDANFE::kNomeClasse);
        portal_.documentos = {{"111", "<nfe>1</nfe>"}, {"222", "<nfe>2</nfe>"}, {"333", "<nfe>3</nfe>"}};
        pasta_ = sessao_->pasta.Path() / "xml";
    }
    void TearDown() override {
        ConfigImportacaoTeste::TearDown();
        portalDoTeste = nullptr;
    }
    static std::string Ler(const std::filesystem::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::map<std::string, std::string> Painel(const std::string& chaves) {
        return {{"pCaptchaTipo", "2"},
                {"pCaptchaUsuario", "escritorio"},
                {"pCaptchaSenha", "s3gr3d0"},
                {"pPasta", pasta_.string()},
                {"pChaveAcesso", chaves}};
    }

    PortalFalso portal_;
    std::filesystem::path pasta_;
};

TEST_P(DANFESTest, UmaConsultaPorLinhaNaOrdemComAsCredenciais) {
    // Blank lines are skipped, the key keeps only its digits; 444 is not on the portal.
    Rodar(TkDoxDPDANFES::kNomeClasse, Painel("11.1\n\n  222\r\n444\n333\n"));
    EXPECT_EQ(portal_.consultas, (std::vector<std::string>{"111|2|escritorio|s3gr3d0", "222|2|escritorio|s3gr3d0",
                                                           "444|2|escritorio|s3gr3d0", "333|2|escritorio|s3gr3d0"}));
    for (const char* chave : {"111", "222", "333"})
        EXPECT_EQ(Ler(pasta_ / (std::string(chave) + ".Xml")), std::string("<nfe>") + chave[0] + "</nfe>\n");
    EXPECT_FALSE(std::filesystem::exists(pasta_ / "444.Xml"));
    const auto a = Arvore();
    EXPECT_EQ(a, (std::vector<std::string>{"5:" + (pasta_ / "111.Xml").string(), "5:" + (pasta_ / "222.Xml").string(),
                                           "0:NF-e 444 não encontrada no portal.",
                                           "0:Chave de Acesso 444: documento não obtido.",
                                           "5:" + (pasta_ / "333.Xml").string()}));
}

TEST_P(DANFESTest, CaptchaTemTresTentativasEFalhaEncerraOLote) {
    portal_.captchas = {{"111", 2}, {"222", 3}};
    EXPECT_THROW(Rodar(TkDoxDPDANFES::kNomeClasse, Painel("111\n222\n333")), ks::Exception);
    EXPECT_EQ(Arvore(), (std::vector<std::string>{
                            "7:Tentativa 2 de 3 para Quebra de Captcha!", "7:Tentativa 3 de 3 para Quebra de Captcha!",
                            "5:" + (pasta_ / "111.Xml").string(), "7:Tentativa 2 de 3 para Quebra de Captcha!",
                            "7:Tentativa 3 de 3 para Quebra de Captcha!"}));
    // The key after the failing one is never asked for.
    EXPECT_EQ(portal_.consultas.size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(pasta_ / "333.Xml"));

    portal_.consultas.clear();
    portal_.falhas = {"111"};
    EXPECT_THROW(Rodar(TkDoxDPDANFES::kNomeClasse, Painel("111\n222")), ks::Exception);
    EXPECT_EQ(portal_.consultas.size(), 1u);
}

TEST_P(DANFESTest, SemPastaGravaNaPastaTemporariaESemPortalAvisa) {
    auto painel = Painel("222");
    painel["pPasta"] = "";
    Rodar(TkDoxDPDANFES::kNomeClasse, painel);
    EXPECT_EQ(Ler(S().TempDir() / "222.Xml"), "<nfe>2</nfe>\n");

    // The process the plug-in registers has no way to the portal of its own.
    ks::nUnRegisterClass(Registro(), TkDoxDPDANFE::kNomeClasse);
    RegistrarkDoxDPDANFESeAusente(Registro());
    try {
        Rodar(TkDoxDPDANFES::kNomeClasse, Painel("111"));
        ADD_FAILURE();
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Consulta ao portal da NF-e não disponível nesta instalação.");
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DANFESTest, ::testing::Values(ks::teste::TDriverTeste::SQLite),
                         ks::teste::NomeDriver);

} // namespace
} // namespace kdox
