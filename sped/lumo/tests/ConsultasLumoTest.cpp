#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "shell/core/Errors.h"
#include "shell/lumo/tests/PortalFalso.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/net/TArquivoZip.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/process/tests/ProcessTestSupport.h"
#include "sped/lumo/RegistrarConsultasLumo.h"
#include "sped/lumo/TkDoxDPConsultaCFeLUMO.h"
#include "sped/lumo/TkDoxDPConsultaCTeLUMO.h"
#include "spedbase/tests/EsquemaTestSupport.h"

namespace kdox {
namespace {

using ks::teste::RespostaFalsa;

// Access keys: a CF-e (model 59) whose number is "000042", CT-e (57) and CT-e OS (67) whose numbers are "000000777"
// and "000000888".
const std::string kCFe1 = "3524031122233300018159000123456000042123456"
                          "7";
const std::string kCFe2 = "3524031122233300018159000123456000043123456"
                          "7";
const std::string kCTe = "3524031122233300018157001000000777100000001"
                         "1";
const std::string kCTeOS = "3524031122233300018167001000000888100000002"
                           "2";

std::string Documento(const std::string& chave, const std::string& arquivo, bool cancelado = false,
                      const std::string& eventos = "") {
    nlohmann::json d{{"Key", chave},
                     {"key", chave},
                     {"Serie", "1"},
                     {"DateEmission", "2024-03-05T10:00:00"},
                     {"DateEntry", "2024-03-06"},
                     {"Issuer", "EMITENTE"},
                     {"Value", 12.5},
                     {"File", arquivo},
                     {"Canceled", cancelado ? "True" : "False"},
                     {"MovementType", "Entrada"}};
    if (!eventos.empty())
        d["Events"] = eventos;
    return d.dump();
}

class ConsultasLumoTest : public teste::EsquemaTeste {
protected:
    void Preparar() override {
        auto& c = Conn();
        c.Executar("UPDATE OPCAOSISTEMA SET PLEXAURL = 'https://portal.exemplo'");
        c.Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'EMPRESA')");
        c.Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL) VALUES (1, 1, '11222333000181')");
        // The second CF-e was imported as exit 900; the CT-e as entry 700.
        c.Executar("INSERT INTO LCTOFISSAI (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, DATALCTOFIS, CHAVENFESAI) "
                   "VALUES (1, 1, 900, :d, :k)",
                   {ks::TDateTime::EncodeDate(2024, 3, 5), kCFe2});
        c.Executar("INSERT INTO LCTOFISENT (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, DATALCTOFIS, CHAVENFEENT) "
                   "VALUES (1, 1, 700, :d, :k)",
                   {ks::TDateTime::EncodeDate(2024, 3, 5), kCTe});
        sessao_ = std::make_unique<ks::teste::SessaoTeste>();
        RegistrarConsultasLumo(sessao_->registry);
        sessao_->S().SetConexao(ks::AbrirConexao(Url()));
        sessao_->S().SetChaveAcessoPortal("CHAVE-SECRETA");
        http_ = std::make_shared<ks::teste::TransporteFalso>();
        // Downloads answer with one XML per id; list requests take the script.
        http_->responder = [this](const ks::teste::RequisicaoFalsa& r) {
            if (r.url.find("obterxmlporids") == std::string::npos) {
                if (roteiro_.empty())
                    return RespostaFalsa{ks::teste::PaginaLumo(0, true)};
                auto x = roteiro_.front();
                roteiro_.pop_front();
                return x;
            }
            const auto corpo = nlohmann::json::parse(r.corpo);
            std::vector<std::pair<std::string, std::string>> entradas;
            for (const auto& id : corpo.at("fileIds")) {
                const std::string s = id.get<std::string>();
                const std::string chave = xmlChave_.count(s) ? xmlChave_[s] : s;
                entradas.emplace_back(s + ".xml", "\xEF\xBB\xBF<cteProc><chCTe> " + chave +
                                                      " </chCTe><cStat>100</cStat></cteProc>");
            }
            const auto zip = pasta_.Path() / "resposta.zip";
            ks::CriarZip(zip, entradas);
            std::ifstream in(zip, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            return RespostaFalsa{ss.str()};
        };
    }
    void TearDown() override {
        consulta_.reset();
        sessao_.reset();
        EsquemaTeste::TearDown();
    }
    template <class T> T& Criar(const char* classe, int movimento = 3) {
        if (consulta_)
            sessao_->S().DMs().Liberar(consulta_);
        consulta_ = sessao_->S().DMs().CriarDM(classe);
        auto& c = dynamic_cast<T&>(*consulta_);
        c.SetTransporteHTTP(http_);
        for (auto [a, v] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"pCodigoEmpresa", "1"},
                 {"pCodigoEstab", "1"},
                 {"pDataInicial", "01/03/2024"},
                 {"pDataFinal", "31/03/2024"},
                 {"pMovimento", std::to_string(movimento)},
                 {"pNomePasta", (pasta_.Path() / "destino").string()},
                 {"pDataImportacao", "1"},
                 {"pPodeExibirSelecao", "1"}})
            c.PowerParam().Param(a).SetValue(v);
        return c;
    }
    static std::string Pagina(const std::vector<std::string>& docs, bool ultima) {
        std::string itens;
        for (const auto& d : docs)
            itens += (itens.empty() ? "" : ",") + d;
        return R"({"items":[)" + itens + R"(],"metaData":{"IsLastPage":)" + (ultima ? "true" : "false") + "}}";
    }
    std::vector<std::string> Grade(ks::TnClientDataSet& t, const std::vector<std::string>& campos) {
        std::vector<std::string> r;
        for (t.First(); !t.Eof(); t.Next()) {
            std::string l;
            for (size_t i = 0; i < campos.size(); ++i)
                l += (i ? "|" : "") + t.FieldByName(campos[i]).AsString();
            r.push_back(l);
        }
        return r;
    }
    std::vector<std::string> UrlsDeLista() {
        std::vector<std::string> r;
        for (const auto& q : http_->requisicoes)
            r.push_back(q.url.substr(q.url.rfind('/') + 1));
        return r;
    }
    static std::string Ler(const std::string& caminho) {
        std::ifstream in(caminho, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::unique_ptr<ks::teste::SessaoTeste> sessao_;
    std::shared_ptr<ks::TnDataModule> consulta_;
    std::shared_ptr<ks::teste::TransporteFalso> http_;
    std::deque<RespostaFalsa> roteiro_;
    std::map<std::string, std::string> xmlChave_;
    ks::teste::PastaTemp pasta_;
};

TEST_P(ConsultasLumoTest, CFeListaSelecionaEBaixa) {
    roteiro_ = {{Pagina({Documento(kCFe1, "F1", false, "E1,E2"), Documento(kCFe2, "F2")}, false)}, {Pagina({}, true)}};
    auto& c = Criar<TkDoxDPConsultaCFeLUMO>(TkDoxDPConsultaCFeLUMO::kNomeClasse);
    ks::ExecutarProcesso(c);
    EXPECT_EQ(c.GetMsgTreeLista()->ComoTexto(), "2 documento(s) encontrado(s)\n");
    EXPECT_EQ(UrlsDeLista(), (std::vector<std::string>{"obtercfeporfiltro", "obtercfeporfiltro"}));
    // No "Type" for the CF-e; the new documents come selected, the imported one not, with its entry number.
    EXPECT_FALSE(nlohmann::json::parse(http_->requisicoes[0].corpo).contains("Type"));
    EXPECT_EQ(Grade(c.MemTable(), {"NUMERONF", "SERIENF", "EMISSAO", "VALORTOTAL", "CHAVELCTOFIS", "STATUS", "FILEID",
                                   "SELECIONADO"}),
              (std::vector<std::string>{"000042|1|05/03/2024|12,5||Normal|F1|True",
                                        "000043|1|05/03/2024|12,5|900|Normal|F2|False"}));
    // Interactively "Selecionar" inverts every row.
    c.actSelecionar();
    EXPECT_EQ(Grade(c.MemTable(), {"FILEID", "SELECIONADO"}), (std::vector<std::string>{"F1|False", "F2|True"}));
    c.actSelecionar();
    // The selected document is downloaded with its events' files.
    c.actImportarXML();
    const auto* lista = c.GetListXml();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(nlohmann::json::parse(http_->requisicoes.back().corpo).at("fileIds"), nlohmann::json({"F1", "E1", "E2"}));
    ASSERT_EQ(lista->size(), 3u);
    // The byte-order mark is gone from the text handed over.
    EXPECT_EQ(lista->at(0).XML.rfind("<cteProc>", 0), 0u);
    // The access key never reaches the tree.
    EXPECT_EQ(c.GetMsgTreeLista()->ComoTexto().find("CHAVE-SECRETA"), std::string::npos);
}

TEST_P(ConsultasLumoTest, ExecucaoAutomaticaSelecionaTudoEAvisaSemDados) {
    auto& c = Criar<TkDoxDPConsultaCFeLUMO>(TkDoxDPConsultaCFeLUMO::kNomeClasse);
    c.PowerParam().Param("pGravarAutomaticamente").SetValue("1");
    // An establishment without documents: an empty grid, and the import only warns.
    ks::ExecutarProcesso(c);
    c.actSelecionar();
    c.actImportarXML();
    EXPECT_EQ(c.GetMsgTreeLista()->ComoTexto(), "0 documento(s) encontrado(s)\n"
                                                "Não foram encontrados ou selecionados dados para importação!\n");
    EXPECT_EQ(c.GetListXml(), nullptr);
    // With documents, an unattended "Selecionar" selects every row, imported or not.
    roteiro_ = {{Pagina({Documento(kCFe1, "F1"), Documento(kCFe2, "F2")}, true)}};
    auto& d = Criar<TkDoxDPConsultaCFeLUMO>(TkDoxDPConsultaCFeLUMO::kNomeClasse);
    d.PowerParam().Param("pGravarAutomaticamente").SetValue("1");
    ks::ExecutarProcesso(d);
    d.actSelecionar();
    EXPECT_EQ(Grade(d.MemTable(), {"SELECIONADO"}), (std::vector<std::string>{"True", "True"}));
}

TEST_P(ConsultasLumoTest, FalhasDoPortal) {
    // Without an access key the run warns and goes on; a page failure is shown and ends the loop with what came.
    sessao_->S().SetChaveAcessoPortal("");
    ::unsetenv("KDOX_PORTAL_KEY");
    roteiro_ = {{Pagina({Documento(kCFe1, "F1")}, false)}};
    for (int i = 0; i < 10; ++i)
        roteiro_.push_back({"", true, "Token inválido"});
    auto& c = Criar<TkDoxDPConsultaCFeLUMO>(TkDoxDPConsultaCFeLUMO::kNomeClasse);
    ks::ExecutarProcesso(c);
    EXPECT_EQ(c.GetMsgTreeLista()->ComoTexto(),
              "Erro: Por favor, informe a chave de acesso no cadastro do usuário (Menu Utilitários \\ Usuários \\ "
              "Usuários do Sistema)\n"
              "Erro: Erro ao consultar os documentos no WebService: A chave de acesso do usuário logado é inválida.\n"
              "1 documento(s) encontrado(s)\n");
    // An answer that says it failed stops the run.
    roteiro_ = {
        {R"({"success":"false","errorMessage":"Cliente sem contrato","items":[],"metaData":{"IsLastPage":true}})"}};
    auto& d = Criar<TkDoxDPConsultaCFeLUMO>(TkDoxDPConsultaCFeLUMO::kNomeClasse);
    try {
        ks::ExecutarProcesso(d);
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Erro ao conectar no lumo: Cliente sem contrato");
    }
}

TEST_P(ConsultasLumoTest, CTeECTeOSComCancelamento) {
    roteiro_ = {{Pagina({Documento(kCTe, "T1")}, true)},
                {Pagina({}, true)},
                {Pagina({Documento(kCTeOS, "T2", true)}, true)},
                {Pagina({}, true)}};
    xmlChave_ = {{"T1", kCTe}, {"T2", kCTeOS}};
    auto& c = Criar<TkDoxDPConsultaCTeLUMO>(TkDoxDPConsultaCTeLUMO::kNomeClasse);
    ks::ExecutarProcesso(c);
    EXPECT_EQ(UrlsDeLista(), (std::vector<std::string>{"obtercteporfiltro", "obtercteporfiltro", "obtercteosporfiltro",
                                                       "obtercteosporfiltro"}));
    // Movement "Ambos" asks "Type" "2" of both clients.
    EXPECT_EQ(nlohmann::json::parse(http_->requisicoes[0].corpo).at("Type"), "2");
    EXPECT_EQ(nlohmann::json::parse(http_->requisicoes[2].corpo).at("Type"), "2");
    EXPECT_EQ(Grade(c.MemTable(), {"MOVIMENTO", "NUMERONF", "DATAENTRADA", "CHAVELCTOFIS", "STATUS", "SELECIONADO"}),
              (std::vector<std::string>{"Entrada|000000777|06/03/2024|700|Normal|False",
                                        "Entrada|000000888|06/03/2024||Cancelado|True"}));
    c.actImportarXML();
    const auto* lista = c.GetListXml();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->size(), 1u);
    // The cancelled document takes its dates and status from the grid, and its status code becomes 101.
    EXPECT_EQ(lista->at(0).Status, "Cancelado");
    EXPECT_EQ(lista->at(0).DataEntrada, ks::TDateTime::EncodeDate(2024, 3, 6));
    EXPECT_NE(Ler(lista->at(0).Arquivo).find("<cStat>101</cStat>"), std::string::npos);
}

TEST_P(ConsultasLumoTest, CTePeriodoInteiroEmLotesDeVintePaginas) {
    // 21 pages of one document each, the ninth cancelled; the first batch stops at 20 pages.
    for (int i = 0; i < 21; ++i) {
        std::string chave = kCTe;
        chave.replace(25, 9, "00000" + std::to_string(1000 + i));
        xmlChave_["P" + std::to_string(i)] = chave;
        roteiro_.push_back({Pagina({Documento(chave, "P" + std::to_string(i), i == 8)}, i == 20)});
    }
    auto& c = Criar<TkDoxDPConsultaCTeLUMO>(TkDoxDPConsultaCTeLUMO::kNomeClasse);
    c.QuebraPeriodoLumo = true;
    c.PowerParam().Param("pPodeExibirSelecao").SetValue("0");
    ks::ExecutarProcesso(c);
    EXPECT_TRUE(c.AtingiuLimiteLote);
    EXPECT_TRUE(c.RealizarNovaRequest);
    EXPECT_DOUBLE_EQ(c.Skip, 20000);
    EXPECT_EQ(c.Registros()->size(), 20u);
    EXPECT_EQ(c.MemTable().RecordCount(), 0);
    // The CT-e OS loop does not run in a batch that stopped at the limit.
    EXPECT_EQ(http_->requisicoes.size(), 20u);
    c.actSelecionar();
    c.actImportarXML();
    const auto* lista = c.GetListXml();
    ASSERT_NE(lista, nullptr);
    // 20 downloaded files and the protocol document of the cancelled one.
    ASSERT_EQ(lista->size(), 21u);
    int cancelados = 0;
    for (const auto& item : *lista)
        if (item.Status == "Cancelado") {
            ++cancelados;
            EXPECT_NE(Ler(item.Arquivo).find("<cStat>101</cStat>"), std::string::npos) << item.Arquivo;
        }
    EXPECT_EQ(cancelados, 2);
    EXPECT_TRUE(
        std::filesystem::exists(pasta_.Path() / "destino" / "ctes_cancelados" / ("CTe-" + xmlChave_["P8"] + ".xml")));

    // The next batch goes on from the client's own position.
    c.AtingiuLimiteLote = c.RealizarNovaRequest = false;
    c.SkipInicial = c.Skip;
    ks::ExecutarProcesso(c);
    EXPECT_FALSE(c.AtingiuLimiteLote);
    EXPECT_EQ(nlohmann::json::parse(http_->requisicoes[21].corpo).at("Skip"), "20000");
    EXPECT_EQ(c.Registros()->size(), 1u);
}

TEST(DocumentosLumo, ChavesNumerosEDocumentosDeCancelamento) {
    EXPECT_EQ(MontarProtocoloCancelamentoCTe(kCTeOS, ks::TDateTime::EncodeDate(2024, 3, 5)),
              "<protCTeOS versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"> \t<infProt Id=\"CTe" + kCTeOS +
                  "\"> \t\t<tpAmb>1</tpAmb> \t\t<verAplic></verAplic> \t\t<chCTe>" + kCTeOS +
                  "</chCTe> \t\t<dhEmi>2024-03-05T12:18:11-03:00</dhEmi> \t\t<nProt></nProt> \t\t<digVal></digVal> "
                  "\t\t<cStat>101</cStat> \t\t<xMotivo>Cancelado</xMotivo> \t</infProt> </protCTeOS> ");
    EXPECT_EQ(MontarProtocoloCancelamentoCTe(kCTe, {}).rfind("<protCTe versao", 0), 0u);
    const std::string xml = "<CFe><infCFe Id=\"x\"><ide><cUF>35</cUF></ide><emit><CNPJ>1</CNPJ></emit><det/>"
                            "<total><ICMSTot/><vCFe>12.50</vCFe></total></infCFe><Signature>S</Signature></CFe>";
    EXPECT_EQ(MontarCFeCancelamento(xml, kCFe1),
              "<?xml version=\"1.0\"?> <CFeCanc> <infCFe versao=\"0.07\" chCanc=\"CFe" + kCFe1 +
                  "\"> <ide><cUF>35</cUF></ide><emit><CNPJ>1</CNPJ></emit> <dest/> <total> <vCFe>12.50</vCFe></total> "
                  "</infCFe><Signature>S</Signature> </CFeCanc> ");
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConsultasLumoTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
