#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnMsgTreeLista.h"

namespace ks {
namespace {

// 0000/E heading with a notice, a cancelled-run error under a group, and a multi-line success.
TnMsgTreeLista ArvoreExemplo() {
    TnMsgTreeLista t;
    auto* g = t.Add(nullptr, "E  -  Apuração", kMsgGrupo);
    t.Add(g, "Sem movimento", kMsgAviso);
    auto* c = t.Add(nullptr, "C  -  Notas/Documentos Fiscais", kMsgGrupo);
    auto* d = t.Add(c, "Documento 123", kMsgInconsistencia);
    t.Add(d, "Processamento cancelado, é necessário efetuar a apuração estadual!", kMsgErro);
    t.Add(nullptr, "Arquivo gerado: /tmp/a.txt\nTempo decorrido: 00:00:01", kMsgSucesso);
    return t;
}

TEST(MsgTreeContent, ErrorsAreFoundAtAnyDepth) {
    TnMsgTreeLista t = ArvoreExemplo();
    EXPECT_TRUE(t.TemErro());
    EXPECT_EQ(t.Count(), 6u);

    TnMsgTreeLista semErro;
    auto* g = semErro.Add(nullptr, "grupo", kMsgGrupo);
    for (int tipo : {kMsgAviso, kMsgInconsistencia, kMsgSucesso, kMsgProgresso, kMsgCancelamento, kMsgEstab})
        semErro.Add(g, "x", tipo);
    EXPECT_FALSE(semErro.TemErro());
    semErro.Add(semErro.Raizes()[0]->Filhos()[2].get(), "erro fundo", kMsgErro);
    EXPECT_TRUE(semErro.TemErro());
    semErro.Limpar();
    EXPECT_TRUE(semErro.Vazia());
    EXPECT_FALSE(semErro.TemErro());
}

TEST(MsgTreePrinting, IndentedTextWithKindLabels) {
    EXPECT_EQ(ArvoreExemplo().ComoTexto(), "E  -  Apuração\n"
                                           "  Aviso: Sem movimento\n"
                                           "C  -  Notas/Documentos Fiscais\n"
                                           "  Inconsistência: Documento 123\n"
                                           "    Erro: Processamento cancelado, é necessário efetuar a apuração "
                                           "estadual!\n"
                                           "Arquivo gerado: /tmp/a.txt\n"
                                           "Tempo decorrido: 00:00:01\n");
}

TEST(MsgTreePrinting, JsonKeepsTextKindAndChildren) {
    nlohmann::json j = ArvoreExemplo().ComoJson();
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[1]["texto"], "C  -  Notas/Documentos Fiscais");
    EXPECT_EQ(j[1]["tipo"], 4);
    EXPECT_EQ(j[1]["filhos"][0]["filhos"][0]["tipo"], 0);
    EXPECT_EQ(j[2]["filhos"], nlohmann::json::array());
    // Round trip through text: valid UTF-8 JSON.
    EXPECT_EQ(nlohmann::json::parse(j.dump()), j);
}

TEST(MsgTreePrinting, MaskIsAppliedToEveryText) {
    TnMsgTreeLista t;
    t.Add(t.Add(nullptr, "login segredo", kMsgGrupo), "de novo segredo", kMsgErro);
    TnMascara m = [](std::string_view s) {
        std::string r(s);
        for (size_t p; (p = r.find("segredo")) != std::string::npos;)
            r.replace(p, 7, "****");
        return r;
    };
    EXPECT_EQ(t.ComoTexto(m), "login ****\n  Erro: de novo ****\n");
    EXPECT_EQ(t.ComoJson(m)[0]["filhos"][0]["texto"], "de novo ****");
    EXPECT_EQ(t.Raizes()[0]->Texto(), "login segredo") << "the tree itself is not changed";
}

TEST(MsgTreeCollector, KindsOfTheAddMethods) {
    auto tree = std::make_shared<TnMsgTreeLista>();
    TnControleMensagem c(tree);
    const std::pair<TnMsgTreeNode*, int> casos[] = {{c.AddErro("e"), kMsgErro},
                                                    {c.AddAviso("a"), kMsgAviso},
                                                    {c.AddInconsistencia("i"), kMsgInconsistencia},
                                                    {c.AddInformacao("n"), kMsgGrupo},
                                                    {c.AddConfirmacao("c"), kMsgSucesso}};
    for (const auto& [no, tipo] : casos) {
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(no->Tipo(), tipo) << no->Texto();
        EXPECT_EQ(no->Pai(), nullptr);
    }
}

TEST(MsgTreeCollector, KeysPlaceNodesUnderEarlierOnes) {
    auto tree = std::make_shared<TnMsgTreeLista>();
    TnControleMensagem c(tree);
    auto* arq = c.AddInformacao("nota1.xml", "", "/dados/nota1.xml");
    auto* erro = c.AddErro("CFOP inválido", "/dados/nota1.xml", "item1");
    auto* sub = c.AddAviso("detalhe", "item1");
    auto* semPai = c.AddAviso("chave desconhecida", "/dados/outra.xml");
    EXPECT_EQ(erro->Pai(), arq);
    EXPECT_EQ(sub->Pai(), erro);
    EXPECT_EQ(semPai->Pai(), nullptr) << "an unknown parent key means the top level";
    EXPECT_EQ(c.No("/dados/nota1.xml"), arq);
    EXPECT_EQ(c.No("/DADOS/NOTA1.XML"), nullptr) << "keys are plain texts";

    auto* novo = c.AddInformacao("de novo", "", "/dados/nota1.xml");
    EXPECT_EQ(c.AddErro("x", "/dados/nota1.xml")->Pai(), novo) << "a key names its latest node";

    auto* e1 = c.CriarNoEstab(1, 2);
    EXPECT_EQ(e1->Tipo(), kMsgEstab);
    EXPECT_EQ(c.CriarNoEstab(1, 2, "outro texto"), e1) << "one heading per establishment";
    EXPECT_NE(c.CriarNoEstab(1, 3), e1);
    EXPECT_EQ(c.AddInconsistencia("sem CNPJ", TnControleMensagem::ChaveEstab(1, 2))->Pai(), e1);
}

TEST(MsgTreeCollector, UnboundCollectorAddsNothingAndRebindingForgetsKeys) {
    TnControleMensagem solto;
    EXPECT_EQ(solto.AddErro("x"), nullptr);
    EXPECT_EQ(solto.CriarNoEstab(1, 1), nullptr);

    auto a = std::make_shared<TnMsgTreeLista>();
    auto b = std::make_shared<TnMsgTreeLista>();
    TnControleMensagem c(a);
    c.AddInformacao("cabeçalho", "", "k");
    c.SetFraListaMensagemTree(b);
    EXPECT_EQ(c.No("k"), nullptr);
    EXPECT_EQ(c.AddErro("y", "k")->Pai(), nullptr);
    EXPECT_EQ(a->Count(), 1u);
    EXPECT_EQ(b->Count(), 1u);
}

} // namespace
} // namespace ks
