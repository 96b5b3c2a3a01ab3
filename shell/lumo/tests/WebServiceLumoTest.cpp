#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/lumo/TnWebServiceLumo.h"
#include "shell/lumo/tests/PortalFalso.h"
#include "shell/net/TArquivoZip.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

using teste::PaginaLumo;
using teste::RespostaFalsa;

// A client whose class name is the NF-e one, with its two queries.
class LumoNfeTeste : public TnWebServiceLumoBase {
public:
    using TnWebServiceLumoBase::TnWebServiceLumoBase;
    std::string ClassName() const override { return "TnWebServiceLumoNfe"; }
    std::string GetMetodoConsulta() const override { return "obternfeporfiltro|obternfceporfiltro"; }
    std::string MontarFiltroJson() const override { return R"({"Skip":")" + std::to_string(int(SkipParam)) + "\"}"; }
    std::string GetTipoMovimentoFiltro() const override { return {}; }
};

class WebServiceLumoTest : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
        Conn().Executar("UPDATE OPCAOSISTEMA SET PLEXAURL = 'https://portal.exemplo'");
        Conn().Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'EMPRESA')");
        Conn().Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, TIPOINSCR, INSCRFEDERAL, CPFRESPCNO) VALUES "
                        "(1, 1, 1, '11.222.333/0001-81', NULL), (1, 2, 3, '11.222.333/0002-62', '123.456.789-09')");
        http_ = std::make_shared<teste::TransporteFalso>();
    }
    template <class T> std::unique_ptr<T> Cliente(int estab = 1) {
        TnWebServiceLumoBase::TDependencias d;
        d.conexao = &Conn();
        d.http = http_;
        d.chaveAcesso = [] { return "CHAVE"; };
        d.pastaTemp = pasta_.Path();
        auto c = NovoWebServiceLumo<T>(std::move(d));
        c->SetCodigoEmpresa(1);
        c->SetCodigoEstab(estab);
        c->DataInicial = TDateTime::EncodeDate(2024, 3, 1);
        c->DataFinal = TDateTime::EncodeDate(2024, 3, 31);
        c->TipoMovimento = 3;
        return c;
    }
    // Runs the caller's page loop; returns the Skip of each request.
    std::vector<std::string> Laco(TnWebServiceLumoBase& c) {
        while (!c.EhUltimaPagina || c.RealizarNovaRequisicao)
            c.ConsultarListaDocumento();
        std::vector<std::string> skips;
        for (const auto& r : http_->requisicoes)
            skips.push_back(nlohmann::json::parse(r.corpo).at("Skip").get<std::string>());
        return skips;
    }

    std::shared_ptr<teste::TransporteFalso> http_;
    teste::PastaTemp pasta_;
};

TEST_P(WebServiceLumoTest, CorpoEEnderecoDaConsulta) {
    auto cte = Cliente<TnWebServiceLumoCte>();
    http_->roteiro = {{PaginaLumo(0, true)}};
    cte->ConsultarListaDocumento();
    ASSERT_EQ(http_->requisicoes.size(), 1u);
    EXPECT_EQ(http_->requisicoes[0].url, "https://portal.exemplo/api/v1/CHAVE/obtercteporfiltro");
    EXPECT_EQ(http_->requisicoes[0].contentType, "application/json; charset=utf-8");
    EXPECT_EQ(http_->requisicoes[0].corpo,
              R"({"Skip":"0","Take":"1000","DateEmissionStart":"01-03-2024","DateEmissionEnd":"31-03-2024",)"
              R"("Client":"11222333000181","Type":"2","Json":"True"})");
    // A trailing "/" of the address gives the same list address; the CPF of a TIPOINSCR 3 establishment is its id;
    // the CF-e body has no movement.
    Conn().Executar("UPDATE OPCAOSISTEMA SET PLEXAURL = 'https://portal.exemplo/'");
    auto cfe = Cliente<TnWebServiceLumoCfe>(2);
    http_->roteiro = {{PaginaLumo(0, true)}};
    cfe->ConsultarListaDocumento();
    EXPECT_EQ(http_->requisicoes[1].url, "https://portal.exemplo/api/v1/CHAVE/obtercfeporfiltro");
    EXPECT_EQ(http_->requisicoes[1].corpo,
              R"({"Skip":"0","Take":"500","DateEmissionStart":"01-03-2024","DateEmissionEnd":"31-03-2024",)"
              R"("Client":"12345678909","Json":"True"})");
    auto os = Cliente<TnWebServiceLumoCteOS>();
    os->TipoMovimento = 1;
    EXPECT_EQ(nlohmann::json::parse(os->MontarFiltroJson()).at("Type"), "0");
    EXPECT_EQ(nlohmann::json::parse(os->MontarFiltroJson()).at("Take"), "500");
}

TEST_P(WebServiceLumoTest, PaginasAteUmaUltimaSemItens) {
    auto c = Cliente<TnWebServiceLumoCfe>();
    // An empty page that is not the last skips 50; pages with items advance by the page size, even the last one,
    // which is followed by one more request.
    http_->roteiro = {{PaginaLumo(0, false)}, {PaginaLumo(3, false)}, {PaginaLumo(2, true)}, {PaginaLumo(0, true)}};
    EXPECT_EQ(Laco(*c), (std::vector<std::string>{"0", "50", "550", "1050"}));
    EXPECT_DOUBLE_EQ(c->SkipParam, 1050);
    // The query list is ready for another run, which goes on from where the skip stopped.
    EXPECT_EQ(c->MetodoAtual(), "obtercfeporfiltro");
}

TEST_P(WebServiceLumoTest, ConsultaSeguinteDaListaVoltaOSkipAZero) {
    auto c = Cliente<LumoNfeTeste>();
    http_->roteiro = {{PaginaLumo(1, true)}, {PaginaLumo(0, true)}, {PaginaLumo(1, true)}, {PaginaLumo(0, true)}};
    EXPECT_EQ(Laco(*c), (std::vector<std::string>{"0", "1000", "0", "1000"}));
    EXPECT_EQ(http_->requisicoes[2].url, "https://portal.exemplo/api/v1/CHAVE/obternfceporfiltro");
    EXPECT_TRUE(c->MetodoAtual().empty());
}

TEST_P(WebServiceLumoTest, FalhasDaConsulta) {
    struct Caso {
        std::string texto;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"", "Erro ao consultar os documentos no WebService: não foi possível conectar o Torvane Lumo"},
        {"<p>TOKEN INVÁLIDO &amp; expirado</p>",
         "Erro ao consultar os documentos no WebService: A chave de acesso do usuário logado é inválida."},
        {"  Serviço &quot;fora&quot; do ar ", "Erro ao consultar os documentos no WebService: Serviço \"fora\" do ar"},
    };
    for (const auto& caso : casos) {
        auto c = Cliente<TnWebServiceLumoCte>();
        http_->requisicoes.clear();
        http_->roteiro.assign(10, RespostaFalsa{"", true, caso.texto});
        try {
            c->ConsultarListaDocumento();
            FAIL() << "sem falha";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), caso.mensagem);
        }
        // Ten attempts, then the caller's loop ends.
        EXPECT_EQ(http_->requisicoes.size(), 10u);
        EXPECT_TRUE(c->EhUltimaPagina);
        EXPECT_FALSE(c->RealizarNovaRequisicao);
    }
    // An answer that is not the portal's JSON fails the same way, at once.
    auto c = Cliente<TnWebServiceLumoCte>();
    http_->requisicoes.clear();
    http_->roteiro = {{"<html>manutenção</html>"}};
    EXPECT_THROW(c->ConsultarListaDocumento(), Exception);
    EXPECT_EQ(http_->requisicoes.size(), 1u);
    // A failure that the ninth attempt overcomes is no failure.
    http_->roteiro.assign(9, RespostaFalsa{"", true, ""});
    http_->roteiro.push_back({PaginaLumo(0, true)});
    EXPECT_NO_THROW(c->ConsultarListaDocumento());
}

TEST_P(WebServiceLumoTest, DownloadEmLotesDeCinquenta) {
    auto c = Cliente<TnWebServiceLumoCte>();
    Conn().Executar("UPDATE OPCAOSISTEMA SET PLEXAURL = 'https://portal.exemplo/'");
    c->SetCodigoEstab(1);
    c->NomePasta = (pasta_.Path() / "xml").string();
    std::vector<std::string> ids;
    for (int i = 1; i <= 120; ++i)
        ids.push_back("F" + std::to_string(i));
    // Each batch's archive holds one XML per id.
    http_->responder = [this](const teste::RequisicaoFalsa& r) {
        std::vector<std::pair<std::string, std::string>> entradas;
        const auto corpo = nlohmann::json::parse(r.corpo);
        for (const auto& id : corpo.at("fileIds"))
            entradas.emplace_back(id.get<std::string>() + ".xml", "<CTe>" + id.get<std::string>() + "</CTe>");
        const auto zip = pasta_.Path() / "resposta.zip";
        CriarZip(zip, entradas);
        std::ifstream in(zip, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return RespostaFalsa{ss.str()};
    };
    const auto lista = c->PegarListaXml(ids);
    ASSERT_EQ(http_->requisicoes.size(), 3u);
    EXPECT_EQ(http_->requisicoes[0].url, "https://portal.exemplo//api/v1/CHAVE/obterxmlporids");
    std::vector<size_t> tamanhos;
    for (const auto& r : http_->requisicoes)
        tamanhos.push_back(nlohmann::json::parse(r.corpo).at("fileIds").size());
    EXPECT_EQ(tamanhos, (std::vector<size_t>{50, 50, 20}));
    for (int n : {0, 1, 2})
        EXPECT_TRUE(std::filesystem::exists(pasta_.Path() / ("Documentos" + std::to_string(n) + ".zip")));
    ASSERT_EQ(lista.size(), 120u);
    EXPECT_EQ(lista[119].Arquivo, (pasta_.Path() / "xml" / "F120.xml").string());
    // Nothing is asked for an empty list.
    EXPECT_TRUE(c->PegarListaXml({}).empty());
    EXPECT_EQ(http_->requisicoes.size(), 3u);
}

TEST_P(WebServiceLumoTest, FalhasDoDownload) {
    auto c = Cliente<TnWebServiceLumoCte>();
    c->NomePasta = (pasta_.Path() / "xml").string();
    http_->roteiro.assign(10, RespostaFalsa{"", true, ""});
    try {
        c->PegarListaXml({"A"});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Erro ao tentar baixar XMLs selecionados\nsem resposta");
    }
    // An archive that is not one, or whose entry would leave the folder, is refused.
    http_->roteiro = {{"isto não é zip"}};
    EXPECT_THROW(
        {
            try {
                c->PegarListaXml({"A"});
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Erro ao descompactar arquivo com os documentos");
                throw;
            }
        },
        Exception);
    const auto zip = pasta_.Path() / "mau.zip";
    CriarZip(zip, {{"../fora.xml", "<x/>"}});
    EXPECT_THROW(ExtrairZip(zip, pasta_.Path() / "dentro"), Exception);
    EXPECT_FALSE(std::filesystem::exists(pasta_.Path() / "fora.xml"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, WebServiceLumoTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
