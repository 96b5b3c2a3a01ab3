#include <gtest/gtest.h>

#include <set>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/dfe/kDoxGravadorDadosOriginais.h"
#include "shell/dfe/kDoxMontadorDadosOriginaisEvento.h"
#include "shell/fiscal/TControleTrocaChave.h"

namespace ks {
namespace {

std::unique_ptr<TkDoxImportarDadosOriginal> Linha(std::initializer_list<std::pair<const char*, Variant>> campos) {
    auto l = std::make_unique<TkDoxImportarDadosOriginal>();
    for (const auto& [n, v] : campos)
        l->SetCampo(n, v);
    return l;
}

TEST(DadosOriginaisLinha, NomesSemCaixaENuloNaoApaga) {
    TkDoxImportarDadosOriginal l;
    l.SetCampo("chaveAcesso", std::string("123"));
    l.SetCampo("CHAVEACESSO", Variant());
    EXPECT_TRUE(l.TemCampo("ChaveAcesso"));
    EXPECT_EQ(l.GetCampo("chaveacesso").AsString(), "123");
    EXPECT_TRUE(l.GetCampo("NNF").IsNull());
    EXPECT_FALSE(l.TemCampo("NNF"));
}

class GravadorDadosOriginaisTest : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
    }
    int64_t Contar(const std::string& sql, const std::vector<Variant>& p = {}) {
        auto cur = Conn().Abrir(sql, p);
        cur->Proximo();
        return cur->Valor(0).AsInteger();
    }
    void Gravar(TkDoxGravadorDadosOriginais& g, const TControleTrocaChave* t = nullptr,
                const std::set<std::string>* n = nullptr) {
        Conn().StartTransaction(1);
        try {
            g.ExecutarGravacoesComControleChave(t, n);
            Conn().Commit(1);
        } catch (...) {
            Conn().RollBack(1);
            throw;
        }
    }
};

// Staged keys: the header, item, reference, payment and event rows of a saved entry take its saved key; the rows of
// an entry not saved, or removed from the run, go nowhere.
TEST_P(GravadorDadosOriginaisTest, TrocaChavesEDescartaNaoGravadas) {
    TkDoxGravadorDadosOriginais g(Conn());
    for (double chave : {-1.0, -2.0, -3.0}) {
        g.Gravar("LCTOFISENTORIGINAL", Linha({{"codigoempresa", int64_t(1)},
                                              {"CODIGOESTAB", int64_t(1)},
                                              {"CHAVELCTOFISENT", chave},
                                              {"CHAVEACESSO", std::string("K") + std::to_string(int(-chave))}}));
        TListaDadosOriginais itens;
        itens.push_back(Linha({{"CODIGOEMPRESA", int64_t(1)},
                               {"CODIGOESTAB", int64_t(1)},
                               {"CHAVELCTOFISENT", chave},
                               {"NITEM", int64_t(1)}}));
        g.GravarLista("LCTOFISENTITEMORIGINAL", std::move(itens));
        EXPECT_TRUE(itens.empty());
        g.Gravar("LCTOFISENTEVENTOORIGINAL", Linha({{"CODIGOEMPRESA", int64_t(1)},
                                                    {"CODIGOESTAB", int64_t(1)},
                                                    {"CHAVELCTOFISENT", chave},
                                                    {"SEQ", int64_t(1)},
                                                    {"IDEVENTO", std::string("E1")}}));
    }
    TControleTrocaChave troca;
    troca.Registrar("cdsLctoFisEnt", {"1", "-1"}, {"1", "500"});
    troca.Registrar("cdsLctoFisEnt", {"1", "-3"}, {"1", "501"});
    g.MarcarChaveRemovida("chavelctofisent", -3);
    const std::set<std::string> naoGravadas{"CHAVELCTOFISENT|-2"};
    Gravar(g, &troca, &naoGravadas);

    EXPECT_FALSE(g.TemGravacoesPendentes());
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTORIGINAL"), 1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTORIGINAL where CHAVELCTOFISENT = 500 and CHAVEACESSO = 'K1'"), 1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTITEMORIGINAL where CHAVELCTOFISENT = 500"), 1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTEVENTOORIGINAL where CHAVELCTOFISENT = 500"), 1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTITEMORIGINAL"), 1);
    EXPECT_EQ(g.ContagemTabelas().at("LCTOFISENTORIGINAL"), 1);
    // Columns the row lacks take the table's default.
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTORIGINAL where NNF is null and DHEMI is null"), 1);
}

TEST_P(GravadorDadosOriginaisTest, AplicarControleChavePreparaSemGravar) {
    TkDoxGravadorDadosOriginais g(Conn());
    g.Gravar("LCTOFISSAIORIGINALREF", Linha({{"CODIGOEMPRESA", int64_t(1)},
                                             {"CODIGOESTAB", int64_t(1)},
                                             {"CHAVELCTOFISSAI", -7.0},
                                             {"SEQ", int64_t(1)},
                                             {"MODELO", std::string("55")}}));
    g.Gravar("LCTOFISSAIORIGINALREF", Linha({{"CODIGOEMPRESA", int64_t(1)},
                                             {"CODIGOESTAB", int64_t(1)},
                                             {"CHAVELCTOFISSAI", -8.0},
                                             {"SEQ", int64_t(1)}}));
    TControleTrocaChave troca;
    troca.Registrar("cdsLctoFisSai", {"1", "-7"}, {"1", "42"});
    const std::set<std::string> naoGravadas{"CHAVELCTOFISSAI|-8"};
    g.AplicarControleChave(&troca, &naoGravadas);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAIORIGINALREF"), 0);
    EXPECT_TRUE(g.TemGravacoesPendentes());
    Gravar(g);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAIORIGINALREF where CHAVELCTOFISSAI = 42 and MODELO = '55'"), 1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAIORIGINALREF"), 1);
}

// A column the table lacks fails the whole write before anything runs, and nothing stays queued for the next one.
TEST_P(GravadorDadosOriginaisTest, CampoInexistenteFalhaAGravacaoInteira) {
    TkDoxGravadorDadosOriginais g(Conn());
    g.Gravar("LCTOFISENTORIGINAL",
             Linha({{"CODIGOEMPRESA", int64_t(1)}, {"CODIGOESTAB", int64_t(1)}, {"CHAVELCTOFISENT", 1.0}}));
    g.Gravar("LCTOFISENTORIGINAL", Linha({{"CODIGOEMPRESA", int64_t(1)},
                                          {"CODIGOESTAB", int64_t(1)},
                                          {"CHAVELCTOFISENT", 2.0},
                                          {"cmunfg", int64_t(3550308)}}));
    try {
        Gravar(g);
        FAIL() << "esperava exceção";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "O campo CMUNFG nao existe na tabela LCTOFISENTORIGINAL (verifique o nome usado no "
                               "montador do modelo)");
    }
    EXPECT_FALSE(g.TemGravacoesPendentes());
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTORIGINAL"), 0);
    Gravar(g);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTORIGINAL"), 0);
}

TEST_P(GravadorDadosOriginaisTest, EventosNovosESequencia) {
    Conn().Executar("insert into LCTOFISSAIEVENTOORIGINAL (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, SEQ, IDEVENTO) "
                    "values (1, 1, 10, 4, 'X1')");
    TkDoxGravadorDadosOriginais g(Conn());
    EXPECT_EQ(g.UltimoSeqEvento("LCTOFISSAIEVENTOORIGINAL", "CHAVELCTOFISSAI", 1, 10), 4);
    EXPECT_EQ(g.UltimoSeqEvento("LCTOFISSAIEVENTOORIGINAL", "CHAVELCTOFISSAI", 1, 11), 0);
    EXPECT_FALSE(g.RegistrarEventoSeNovo("LCTOFISSAIEVENTOORIGINAL", "CHAVELCTOFISSAI", 1, 10, "X1"));
    EXPECT_FALSE(g.RegistrarEventoSeNovo("LCTOFISSAIEVENTOORIGINAL", "CHAVELCTOFISSAI", 1, 10, "X1"));
    EXPECT_TRUE(g.RegistrarEventoSeNovo("LCTOFISSAIEVENTOORIGINAL", "CHAVELCTOFISSAI", 1, 10, "X2"));
    EXPECT_FALSE(g.RegistrarEventoSeNovo("LCTOFISSAIEVENTOORIGINAL", "CHAVELCTOFISSAI", 1, 10, "x2"));
    EXPECT_TRUE(g.RegistrarEventoSeNovo("LCTOFISSAIEVENTOORIGINAL", "CHAVELCTOFISSAI", 1, 10, "  "));
    EXPECT_TRUE(g.RegistrarEventoSeNovo("LCTOFISSAIEVENTOORIGINAL", "CHAVELCTOFISSAI", 1, 10, "  "));
}

INSTANTIATE_TEST_SUITE_P(Drivers, GravadorDadosOriginaisTest, KDOX_DB_DRIVERS);

const char* const EventoCTe = R"(<procEventoCTe xmlns="http://www.portalfiscal.inf.br/cte" versao="4.00">
<eventoCTe versao="4.00"><infEvento Id="ID110116351234567890123456789012345678901234567890123401">
<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ><chCTe>3512 3456.7890-1234</chCTe>
<dhEvento>2025-03-10T14:05:09-03:00</dhEvento><tpEvento>110116</tpEvento><nSeqEvento>1</nSeqEvento>
<verEvento>4.00</verEvento><detEvento versaoEvento="4.00"><evVincPgto><descEvento>x</descEvento></evVincPgto>
</detEvento></infEvento></eventoCTe></procEventoCTe>)";

TEST(MontadorDadosOriginaisEvento, EventoDeVinculoDePagamento) {
    TkDoxMontadorDadosOriginaisEvento m(EventoCTe);
    EXPECT_EQ(m.Modelo(), TkDoxModeloEvento::meCTe);
    ASSERT_TRUE(m.EhEventoDadosOriginais());
    EXPECT_EQ(m.ChaveDocumento(), "3512345678901234");
    EXPECT_EQ(m.IdEvento(), "110116351234567890123456789012345678901234567890123401");
    EXPECT_EQ(m.ResumoEvento(),
              "Chave 3512345678901234 | ID 110116351234567890123456789012345678901234567890123401 | Tipo 110116 | "
              "Nro. 1");
    TkDoxContextoDadosOriginais ctx{1, 2, "CHAVELCTOFISENT", -5};
    auto linhas = m.MontarEventos(ctx, 4);
    ASSERT_EQ(linhas.size(), 1u);
    const auto& l = *linhas.front();
    EXPECT_EQ(l.GetCampo("SEQ").AsInteger(), 5);
    EXPECT_EQ(l.GetCampo("CHAVELCTOFISENT").AsFloat(), -5);
    EXPECT_EQ(l.GetCampo("CODIGOESTAB").AsInteger(), 2);
    EXPECT_EQ(l.GetCampo("CORGAO").AsInteger(), 35);
    EXPECT_EQ(l.GetCampo("CHCTE").AsString(), "3512 3456.7890-1234");
    EXPECT_EQ(l.GetCampo("DHEVENTO").AsDateTime(), TDateTime::EncodeDateTime(2025, 3, 10, 14, 5, 9));
    EXPECT_EQ(l.GetCampo("VERSAOEVENTO").AsString(), "4.00");
    EXPECT_TRUE(l.TemCampo("CNPJAUTOR"));
    EXPECT_FALSE(l.TemCampo("CPFAUTOR"));
}

TEST(MontadorDadosOriginaisEvento, ModelosEEventosSemDadosOriginais) {
    struct Caso {
        std::string xml;
        TkDoxModeloEvento modelo;
        bool dadosOriginais;
    } casos[] = {
        {"<procEventoBPe><eventoBPe><infEvento Id=\"id99\"><chBPe>1</chBPe><detEvento><evCancVincPgto/></detEvento>"
         "</infEvento></eventoBPe></procEventoBPe>",
         TkDoxModeloEvento::meBPe, true},
        {"<eventoNF3e><infEvento><detEvento><evVincPgto/></detEvento></infEvento></eventoNF3e>",
         TkDoxModeloEvento::meNF3e, true},
        // A cancellation is not original data.
        {"<eventoNFCom><infEvento><detEvento><evCancNFCom/></detEvento></infEvento></eventoNFCom>",
         TkDoxModeloEvento::meNFCom, false},
        {"<procEventoNFe><evento><infEvento><detEvento><evVincPgto/></detEvento></infEvento></evento></procEventoNFe>",
         TkDoxModeloEvento::meIndefinido, false},
    };
    for (const auto& c : casos) {
        TkDoxMontadorDadosOriginaisEvento m(c.xml);
        EXPECT_EQ(m.Modelo(), c.modelo) << c.xml;
        EXPECT_EQ(m.EhEventoDadosOriginais(), c.dadosOriginais) << c.xml;
        EXPECT_EQ(m.MontarEventos({1, 1, "CHAVELCTOFISSAI", 1}, 0).size(), c.dadosOriginais ? 1u : 0u) << c.xml;
    }
    // Only an upper-case "ID" is dropped from the id; BP-e rows carry no key column.
    TkDoxMontadorDadosOriginaisEvento bpe(casos[0].xml);
    EXPECT_EQ(bpe.IdEvento(), "id99");
    EXPECT_FALSE(bpe.MontarEventos({1, 1, "CHAVELCTOFISSAI", 1}, 0).front()->TemCampo("CHBPE"));
    EXPECT_THROW(TkDoxMontadorDadosOriginaisEvento("<eventoCTe>"), EXmlMalFormado);
}

TEST(MontadorDadosOriginaisEvento, DataHoraDoEvento) {
    struct Caso {
        std::string dh;
        Variant esperado;
    } casos[] = {
        {"2025-03-10T14:05:09-03:00", TDateTime::EncodeDateTime(2025, 3, 10, 14, 5, 9)},
        {"2025-03-10", TDateTime::EncodeDate(2025, 3, 10)},
        {"2025-3-1", Variant()},
    };
    for (const auto& c : casos) {
        TkDoxMontadorDadosOriginaisEvento m("<eventoCTe><infEvento><dhEvento>" + c.dh +
                                            "</dhEvento><detEvento><evVincPgto/></detEvento></infEvento></eventoCTe>");
        const Variant v = m.MontarEventos({1, 1, "CHAVELCTOFISENT", 1}, 0).front()->GetCampo("DHEVENTO");
        EXPECT_EQ(v.IsNull(), c.esperado.IsNull()) << c.dh;
        if (!c.esperado.IsNull()) {
            EXPECT_EQ(v.AsDateTime(), c.esperado.AsDateTime()) << c.dh;
        }
    }
    TkDoxMontadorDadosOriginaisEvento foraDeFaixa(
        "<eventoCTe><infEvento><dhEvento>2025-13-10</dhEvento><detEvento><evVincPgto/></detEvento></infEvento>"
        "</eventoCTe>");
    EXPECT_THROW(foraDeFaixa.MontarEventos({1, 1, "CHAVELCTOFISENT", 1}, 0), Exception);
}

} // namespace
} // namespace ks
