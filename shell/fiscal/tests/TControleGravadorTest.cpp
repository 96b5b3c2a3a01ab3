#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/fiscal/TCFeImport.h"
#include "shell/fiscal/TControleGravador.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"

namespace ks {
namespace {

constexpr int64_t Empresa = 1, Estab = 2;

class ControleGravadorTest : public teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
        arvore_ = std::make_shared<TnMsgTreeLista>();
        msg_.SetFraListaMensagemTree(arvore_);
        msg_.AddConfirmacao("arquivo", {}, "ARQ");
    }

    // An incoming NF with one item, its CFOP row and its PIS/COFINS row.
    TLctoFisEnt& Entrada(TImpFabrica& f, int64_t numero, int dia = 10, const std::string& valor = "100") {
        TLctoFisEnt& e = f.NovoLctoFisEnt();
        e.CodigoEstab = Estab;
        e.CodigoPessoa = 7;
        e.EspecieNF = "NF";
        e.SerieNF = "1";
        e.NumeroNF = numero;
        e.DataLctoFis = TDateTime::EncodeDate(2024, 3, dia);
        e.ValorContabil = Currency::FromString(valor);
        TLctoFisProduto& i = f.NovoLctoFisEntProduto();
        i.Seq = 1;
        i.CodigoProduto = 55;
        i.Quantidade = Decimal::FromString("2,5");
        i.ValorUnitario = Decimal::FromString("40,123456");
        i.ValorTotal = Currency::FromString(valor);
        i.CodigoCFOP = 1102;
        i.AliqICMS = Currency::FromString("18");
        TLctofisCFOP& c = f.NovoLctoFisEntCFOP();
        c.CodigoCFOP = 1102;
        c.AliqImposto = Currency::FromString("18");
        c.ValorContabilImposto = Currency::FromString(valor);
        TLctoFisPISCOFINS& p = f.NovoLctoFisEntPisCofins();
        p.Seq = 1;
        p.CdSituaTributPis = "50";
        p.AliqPis = Currency::FromString("1,65");
        return e;
    }

    // Writes the factory's list in one transaction, as the import does per file; rolls back when the write raises.
    TListaImport Gravar(TImpFabrica& f, bool permitirErros) {
        TControleGravador g(Conn(), Empresa, permitirErros);
        g.SetMensagens(&msg_, "ARQ");
        Conn().StartTransaction(1);
        try {
            auto r = g.GravarListaLancamento(f.LstLctosCriados());
            Conn().Commit(1);
            movimento_ = g.Movimento();
            g.DisplayMovimento("ARQ");
            return r;
        } catch (...) {
            Conn().RollBack(1);
            throw;
        }
    }

    std::vector<std::string> Linhas(const std::string& sql) {
        std::vector<std::string> out;
        auto c = Conn().Abrir(sql);
        while (c->Proximo()) {
            std::string l;
            for (size_t i = 0; i < c->Colunas().size(); ++i)
                l += (i ? "|" : "") + c->Valor(static_cast<int>(i)).AsString();
            out.push_back(l);
        }
        return out;
    }

    TnMsgTreeListaPtr arvore_;
    TnControleMensagem msg_;
    std::map<std::string, TControleGravador::TMovimento> movimento_;
};

TEST_P(ControleGravadorTest, WritesAnEntryWithItsRowsUnderAKeyAfterTheCompanysGreatest) {
    Conn().Executar("INSERT INTO LCTOFISENT (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, DATALCTOFIS) "
                    "VALUES (1, 9, 41, '2024-01-05')");
    TImpFabrica f;
    TLctoFisEnt& e = Entrada(f, 123);
    e.ChaveNFe = "35240300000000000000550010000001231000000015";
    const auto gravados = Gravar(f, false);
    ASSERT_EQ(gravados.size(), 1u);
    EXPECT_TRUE(f.LstLctosCriados().empty());
    EXPECT_TRUE(static_cast<TLctoFis&>(*gravados[0]).ChaveLctoFis == int64_t(42));

    EXPECT_EQ(
        Linhas("SELECT CHAVELCTOFISENT, CODIGOESTAB, DATALCTOFIS, CODIGOPESSOA, ESPECIENF, SERIENF, SUBSERIENF, "
               "NUMERONF, CHAVENFEENT, VALORCONTABIL, VLRFRETE, ORIGEMDADO FROM LCTOFISENT WHERE CODIGOESTAB = 2"),
        (std::vector<std::string>{"42|2|10/03/2024|7|NF|1||123|35240300000000000000550010000001231000000015|100|0|3"}));
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISENT, SEQ, DATALCTOFIS, CODIGOPRODUTO, QUANTIDADE, VALORUNITARIO, VALORTOTAL, "
                     "CODIGOCFOP, ALIQICMS, VALORICMS FROM LCTOFISENTPRODUTO"),
              (std::vector<std::string>{"42|1|10/03/2024|55|2,5|40,123456|100|1102|18|0"}));
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISENT, CODIGOCFOP, TIPOIMPOSTO, ALIQIMPOSTO, VALORCONTABILIMPOSTO, "
                     "DATALCTOFIS FROM LCTOFISENTCFOP"),
              (std::vector<std::string>{"42|1102|1|18|100|10/03/2024"}));
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISENT, SEQ, CDSITUATRIBUTPIS, ALIQPIS FROM LCTOFISENTPISCOFINS"),
              (std::vector<std::string>{"42|1|50|1,65"}));
    EXPECT_EQ(movimento_["LCTOFISENTPRODUTO"].incluidos, 1);

    // The next run continues from the reserved key, not from a counter in memory.
    TImpFabrica f2;
    Entrada(f2, 124);
    TLctoFisSai& s = f2.NovoLctoFisSai();
    s.CodigoEstab = Estab;
    s.DataLctoFis = TDateTime::EncodeDate(2024, 3, 1);
    Gravar(f2, false);
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISENT FROM LCTOFISENT WHERE NUMERONF = 124"), std::vector<std::string>{"43"});
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISSAI FROM LCTOFISSAI"), std::vector<std::string>{"1"});
}

TEST_P(ControleGravadorTest, AFailingEntryIsSkippedWithPermitErrorsAndFailsTheWholeFileWithout) {
    for (bool permitir : {true, false}) {
        Conn().Executar("DELETE FROM LCTOFISENTCFOP");
        Conn().Executar("DELETE FROM LCTOFISENTPRODUTO");
        Conn().Executar("DELETE FROM LCTOFISENT");
        arvore_->Limpar();
        msg_.SetFraListaMensagemTree(arvore_);
        msg_.AddConfirmacao("arquivo", {}, "ARQ");

        TImpFabrica f;
        Entrada(f, 1);
        Entrada(f, 2);
        // The same CFOP and rate twice: the database refuses the second row after the header and the item went in.
        TLctofisCFOP& dup = f.NovoLctoFisEntCFOP();
        dup.CodigoCFOP = 1102;
        dup.AliqImposto = Currency::FromString("18");
        Entrada(f, 3);

        if (permitir) {
            const auto gravados = Gravar(f, true);
            EXPECT_EQ(gravados.size(), 2u);
            EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISENT ORDER BY NUMERONF"),
                      (std::vector<std::string>{"1", "3"}));
            EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTPRODUTO"), std::vector<std::string>{"2"});
            ASSERT_EQ(arvore_->Raizes().size(), 1u);
            ASSERT_EQ(arvore_->Raizes()[0]->Filhos().size(), 2u); // the error, then the movement
            const auto& no = *arvore_->Raizes()[0]->Filhos()[0];
            EXPECT_EQ(no.Tipo(), kMsgErro);
            EXPECT_EQ(no.Texto().rfind("Erro ao gravar NF 2 série 1: ", 0), 0u) << no.Texto();
        } else {
            EXPECT_THROW(Gravar(f, false), EDatabaseError);
            EXPECT_TRUE(f.LstLctosCriados().empty());
            EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENT"), std::vector<std::string>{"0"});
            EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISENTPRODUTO"), std::vector<std::string>{"0"});
        }
        // The failed entry's key went back with its savepoint, and the failed file's with its transaction.
        EXPECT_EQ(Linhas("SELECT ULTIMO FROM PROXIMOCODIGO"), std::vector<std::string>{"2"});
    }
}

TEST_P(ControleGravadorTest, ReplacingAnEarlierImportDeletesItsRowsAndReusesItsKey) {
    TImpFabrica f;
    TLctoFisEnt& antigo = Entrada(f, 10);
    Entrada(f, 10).DataLctoFis = TDateTime::EncodeDate(2024, 2, 28); // earlier month: never replaced
    TLctoFisProduto& extra = f.NovoLctoFisEntProduto();
    extra.Seq = 1; // repeats the first item's number: becomes 2
    (void)antigo;
    Gravar(f, false);
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISENT, SEQ FROM LCTOFISENTPRODUTO ORDER BY 1, 2"),
              (std::vector<std::string>{"1|1", "2|1", "2|2"}));

    TImpFabrica g;
    g.SetDeletarAnteriores(true);
    Entrada(g, 10, 20, "250");
    Entrada(g, 11, 20, "5"); // nothing earlier: a new key
    Gravar(g, false);
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISENT, NUMERONF, DATALCTOFIS, VALORCONTABIL FROM LCTOFISENT ORDER BY 1"),
              (std::vector<std::string>{"1|10|20/03/2024|250", "2|10|28/02/2024|100", "3|11|20/03/2024|5"}));
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISENT, VALORTOTAL FROM LCTOFISENTPRODUTO ORDER BY 1, SEQ"),
              (std::vector<std::string>{"1|250", "2|100", "2|0", "3|5"}));
    EXPECT_EQ(movimento_["LCTOFISENT"].substituidos, 1);
    EXPECT_EQ(movimento_["LCTOFISENT"].incluidos, 2);
    EXPECT_EQ(movimento_["LCTOFISENTCFOP"].substituidos, 1);
    const std::string arvore = arvore_->ComoTexto();
    EXPECT_NE(arvore.find("    LCTOFISENT: 2 incluído(s), 1 substituído(s)\n"), std::string::npos) << arvore;
    EXPECT_EQ(arvore.find("LCTOFISENTDIFAL"), std::string::npos) << arvore;
    EXPECT_NE(arvore.find("    LCTOFISENTPRODUTO: 2 incluído(s), 1 substituído(s)\n"), std::string::npos) << arvore;

    // By access key instead: another number, same key, and two copies in one run both stay.
    TImpFabrica h;
    h.SetDeletarAnteriores(true);
    for (int i = 0; i < 2; ++i) {
        TLctoFisEnt& e = Entrada(h, 99, 21, "7");
        e.ChaveNFe = "CHAVE";
        e.DefinirWhereAlternativo({"ChaveNFe"});
    }
    Conn().Executar("UPDATE LCTOFISENT SET CHAVENFEENT = 'CHAVE' WHERE CHAVELCTOFISENT = 3");
    Gravar(h, false);
    EXPECT_EQ(Linhas("SELECT CHAVELCTOFISENT, NUMERONF FROM LCTOFISENT WHERE CHAVENFEENT = 'CHAVE' ORDER BY 1"),
              (std::vector<std::string>{"3|99", "4|99"}));
}

TEST_P(ControleGravadorTest, TheHookMayDropAnObjectAndProductsTakeTheNextCode) {
    Conn().Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO) VALUES (1, 500, 'A')");
    TImpFabrica f;
    TProduto& p = f.NovoProduto();
    p.ReferenProduto = "B";
    p.DescrProduto = "PARAFUSO Ø 5";
    Entrada(f, 1);
    Entrada(f, 2);
    TControleGravador g(Conn(), Empresa, false, false, [](TRegistroImport& o) {
        auto* e = dynamic_cast<TLctoFis*>(&o);
        return !e || !(e->NumeroNF == int64_t(2));
    });
    Conn().StartTransaction(1);
    EXPECT_EQ(g.GravarListaLancamento(f.LstLctosCriados()).size(), 2u);
    Conn().Commit(1);
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO FROM PRODUTO ORDER BY 1"),
              (std::vector<std::string>{"500|A|", "501|B|PARAFUSO Ø 5"}));
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISENT"), std::vector<std::string>{"1"});
}

// A coupon's own columns reach LCTOFISSAI, its cancellation row hangs on the entry, and replacing the coupon leaves
// no cancellation row of the old entry behind.
TEST_P(ControleGravadorTest, CupomCFeComCancelamentoESubstituicao) {
    auto cupom = [&](TImpFabrica& f, bool cancelado) {
        TLctoFisSai& s = f.NovoLctoFisSai();
        s.CodigoEstab = Estab;
        s.EspecieNF = "CFE";
        s.SerieNF = "1";
        s.NumeroNF = 1234;
        s.DataLctoFis = TDateTime::EncodeDate(2024, 3, 10);
        s.MeioPagamento = 17;
        s.AcrescimoFinanceiro = Currency::FromString("1,5");
        s.ComplHist = "OBSERVACAO";
        if (cancelado) {
            auto& c = f.NovoLctoFisDetalhe<TLctoFisSaiCFECanc>(TLado::Sai);
            c.NumeroNF = c.NumeroNFFinal = 1240;
        }
        s.DeletarAnterior = true;
    };
    TImpFabrica f;
    cupom(f, true);
    Gravar(f, false);
    EXPECT_EQ(Linhas("SELECT MEIOPAGAMENTO, ACRESCIMOFINANCEIRO, COMPLHIST FROM LCTOFISSAI"),
              (std::vector<std::string>{"17|1,5|OBSERVACAO"}));
    EXPECT_EQ(Linhas("SELECT CODIGOESTAB, DATALCTOFIS, NUMERONF, NUMERONFFINAL FROM LCTOFISSAICFECANC"),
              (std::vector<std::string>{"2|10/03/2024|1240|1240"}));
    TImpFabrica g;
    cupom(g, false);
    Gravar(g, false);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAICFECANC"), (std::vector<std::string>{"0"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ControleGravadorTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
