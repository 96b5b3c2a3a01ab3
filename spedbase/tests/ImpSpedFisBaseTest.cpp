#include <gtest/gtest.h>

#include "spedbase/tests/EsquemaTestSupport.h"

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {
namespace {

using ks::Currency;

TEST(ImpSpedFisRegras, ModeloDoDocumento) {
    struct Caso {
        std::string modelo;
        bool sintegra;
        int padrao;
        std::string esperado;
    };
    for (const auto& c : std::vector<Caso>{{"1B", false, 1, "1B"},
                                           {"01", false, 1, "1"},
                                           {"", false, 1, "1"},
                                           {"55", false, 1, "55"},
                                           {"1B", true, 2, "2"},
                                           {"28", true, 1, "1"},
                                           {"29", false, 1, "29"}})
        EXPECT_EQ(TImpSpedFis::RetornarCdModelo(c.modelo, c.sintegra, c.padrao), c.esperado) << c.modelo;
}

TEST(ImpSpedFisRegras, IsentasEOutras) {
    struct Caso {
        const char *valor, *base, *cst, *st, *esperado;
    };
    for (const auto& c : std::vector<Caso>{{"100", "100", "00", "0", "0"},
                                           {"100", "60", "60", "10", "30"},
                                           {"100", "60", "10", "10", "40"},
                                           {"100", "60", "70", "50", "0"},
                                           {"100", "120", "00", "0", "0"}})
        EXPECT_EQ(TImpSpedFis::CalcularIsentaOutra(Currency::FromString(c.valor), Currency::FromString(c.base), c.cst,
                                                   Currency::FromString(c.st)),
                  Currency::FromString(c.esperado))
            << c.valor << " " << c.base << " " << c.cst;
}

TEST(ImpSpedFisRegras, OperacaoDeSubstituicaoNaSaida) {
    for (auto [cfop, op] : {std::pair{5405, 11402}, {6403, 11403}, {7101, 11402}})
        EXPECT_EQ(TImpSpedFis::GetOpeFisSaiSubTribut(cfop), op) << cfop;
}

TEST(ImpSpedFisRegras, CamposObrigatoriosEmBrancoNaOrdemDaLista) {
    ks::TImporterFile arq;
    TConfigImpSpedFis cfg;
    TImpSpedFis imp(arq, cfg);
    ks::TRecord& r = arq.GetRecords().CreateRecord("C170");
    for (const char* n : {"A", "B", "C"})
        r.CreateFieldToString(n, 10);
    imp.AdicionarCamposObrigatorios({"B", "C", "A"});
    r.FieldByName("C").SetFromText("x");
    try {
        imp.ValidarCamposObrigatorios(r);
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Campos obrigatórios ('B', 'A') não preenchidos, consulte Guia Prático EFD-ICMS/IPI.");
    }
    r.FieldByName("A").SetFromText("1");
    r.FieldByName("B").SetFromText("2");
    EXPECT_NO_THROW(imp.ValidarCamposObrigatorios(r));
}

TEST(ImpSpedFisRegras, MovimentoSelecionado) {
    ks::TImporterFile arq;
    TConfigImpSpedFis cfg;
    TImpSpedFis imp(arq, cfg);
    struct Caso {
        int tipo, movimento;
        bool valido;
    };
    for (auto c :
         std::vector<Caso>{{3, 0, true}, {3, 1, true}, {1, 0, true}, {1, 1, false}, {2, 1, true}, {2, 0, false}}) {
        cfg.TipoMovimento = c.tipo;
        cfg.Movimento = c.movimento;
        EXPECT_EQ(imp.ValidarMovimento(), c.valido) << c.tipo << "/" << c.movimento;
    }
}

// The checks that read the database: company 1, establishment 1, period March 2024.
class ImpSpedFisBaseTest : public teste::EsquemaTeste {
protected:
    void Preparar() override {
        Conn().Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS, APURAISS, "
                        "DETALHARITEMNF, CODIGOTABCTBFISVLRCONTABIL) VALUES (1, 1, 5102, '1', '1', '0', 7)");
        arvore_ = std::make_shared<ks::TnMsgTreeLista>();
        msg_.SetFraListaMensagemTree(arvore_);
        msg_.AddConfirmacao("arquivo.txt", {}, "arquivo.txt");
        cfg_.SetConexao(&Conn());
        cfg_.Mensagens = &msg_;
        cfg_.ImpFabrica = &fab_;
        cfg_.SetCodigoEmpresa(1);
        cfg_.SetCodigoEstab(1);
        cfg_.CaminhoArquivo = "arquivo.txt";
        cfg_.DataInicial = ks::TDateTime::EncodeDate(2024, 3, 1);
        cfg_.DataFinal = ks::TDateTime::EncodeDate(2024, 3, 31);
        cfg_.Movimento = 1;
    }

    // Texts of the children of the node of that key.
    std::vector<std::string> Filhos(const std::string& chave) {
        std::vector<std::string> r;
        if (auto* n = msg_.No(chave))
            for (const auto& f : n->Filhos())
                r.push_back(f->Texto());
        return r;
    }

    ks::TImporterFile arq_;
    TConfigImpSpedFis cfg_;
    ks::TImpFabrica fab_;
    ks::TnMsgTreeListaPtr arvore_;
    ks::TnControleMensagem msg_;
};

TEST_P(ImpSpedFisBaseTest, CFOPNaoCadastradoAvisadoUmaVez) {
    TImpSpedFis imp(arq_, cfg_);
    EXPECT_EQ(imp.VerificaAvisoConfigNatureza("", 5101), TSituacaoCFOP::tsCFOPInvalida);
    EXPECT_EQ(imp.VerificaAvisoConfigNatureza("", 5101), TSituacaoCFOP::tsCFOPInvalida);
    EXPECT_EQ(imp.VerificaAvisoConfigNatureza("", 5102), TSituacaoCFOP::tsCFOPValida);
    const auto erros = Filhos("INCONSISTENCIAS1|1");
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_EQ(erros[0], "A Natureza: 5101 foi encontrada, porém não está cadastrada, Lançamentos/Reduções Z com esta "
                        "natureza serão ignorados! Cadastre-a para integrar!");
}

TEST_P(ImpSpedFisBaseTest, FlagDesligadoDoCFOPAvisadoUmaVezPorFlag) {
    TImpSpedFis imp(arq_, cfg_);
    EXPECT_EQ(imp.VerificaAvisoConfigNatureza("detalharitemnf", 5102), TSituacaoCFOP::tsCFOPValida);
    EXPECT_EQ(imp.VerificaAvisoConfigNatureza("DETALHARITEMNF", 5102), TSituacaoCFOP::tsCFOPValida);
    EXPECT_EQ(imp.VerificaAvisoConfigNatureza("APURAICMS", 5102), TSituacaoCFOP::tsCFOPValida);
    const auto avisos = Filhos("INCONSISTENCIAS1|1");
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0], "Linha: 0.A natureza 5102 possui lançamentos de Itens, mas não está configurada para "
                         "detalhar Itens, favor verificar");
}

TEST_P(ImpSpedFisBaseTest, LinhaDeCFOPDoLancamento) {
    TImpSpedFis imp(arq_, cfg_);
    EXPECT_EQ(imp.GetOrInsertCFOPLancamento(Currency::FromString("18"), 5102), nullptr); // no current entry
    auto& e = fab_.NovoLctoFisSai();
    auto* c = imp.GetOrInsertCFOPLancamento(Currency::FromString("18"), 5102);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->TipoImposto.Value(), 3);
    EXPECT_EQ(c->CodigoTabCtbFis.Value(), 7);
    EXPECT_EQ(c->ValorContabilImposto.Value(), Currency());
    EXPECT_EQ(imp.GetOrInsertCFOPLancamento(Currency::FromString("18"), 5102), c);
    auto* outra = imp.GetOrInsertCFOPLancamento(Currency::FromString("12"), 5102);
    EXPECT_NE(outra, c);
    EXPECT_EQ(imp.GetOrInsertCFOPLancamento(Currency::FromString("12"), 6102)->TipoImposto.Value(), 1);
    EXPECT_EQ(e.LctoFisCFOPList.size(), 3u);
}

TEST_P(ImpSpedFisBaseTest, PeriodoEJaImportado) {
    TImpSpedFis imp(arq_, cfg_);
    auto& e = fab_.NovoLctoFisSai();
    e.NumeroNF = 9;
    e.EspecieNF = "NFE";
    e.SerieNF = "1";
    e.DataLctoFis = ks::TDateTime::EncodeDateTime(2024, 3, 31, 23, 59, 0);
    EXPECT_TRUE(imp.ValidarLctoFiscal(e, ""));
    e.DataLctoFis = ks::TDateTime::EncodeDate(2024, 4, 1);
    EXPECT_FALSE(imp.ValidarLctoFiscal(e, ""));
    // The same note written in February: imported earlier, with or without replacement.
    Conn().Executar("INSERT INTO LCTOFISSAI (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISSAI, DATALCTOFIS, NUMERONF, "
                    "ESPECIENF, SERIENF) VALUES (1, 1, 1, :d, 9, 'NFE', '1')",
                    {ks::TDateTime::EncodeDate(2024, 2, 10)});
    e.DataLctoFis = ks::TDateTime::EncodeDate(2024, 3, 10);
    EXPECT_FALSE(imp.ValidarLctoFiscal(e, "", "extra"));
    cfg_.SetDeletarAnteriores(true);
    EXPECT_FALSE(imp.ValidarLctoFiscal(e, ""));
    // Written in March: with replacement it is imported again.
    Conn().Executar("UPDATE LCTOFISSAI SET DATALCTOFIS = :d", {ks::TDateTime::EncodeDate(2024, 3, 2)});
    EXPECT_TRUE(imp.ValidarLctoFiscal(e, ""));
    const auto avisos = Filhos("arquivo.txt");
    ASSERT_EQ(avisos.size(), 3u);
    EXPECT_EQ(avisos[0], "Linha: 0. Nota Fiscal Nº: 9. Data Emissão: 01/04/2024 Encontra-se fora do período "
                         "selecionado.");
    EXPECT_EQ(avisos[1], "Linha 0.  Nota Fiscal Nro. 9 | Esp. NFE | Ser. 1 | Sub.  | extra Importada Anteriormente.");
    EXPECT_EQ(avisos[2], "Linha 0.  Nota Fiscal Nro. 9 | Esp. NFE | Ser. 1 | Sub.  Importada em Período Anterior.");
}

INSTANTIATE_TEST_SUITE_P(Drivers, ImpSpedFisBaseTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
