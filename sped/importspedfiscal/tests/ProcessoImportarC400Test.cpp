#include <gtest/gtest.h>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/files/TRecord.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"
#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

using Linhas_ = std::vector<std::string>;

std::string Registro(const std::vector<std::string>& campos) {
    std::string l = "|";
    for (const auto& c : campos)
        l += c + "|";
    return l;
}

// The fiscal-printer registers imported end to end: one printer the establishment lacks, one day (reduction Z) with
// its totalizers, a coupon of two items with a named buyer, a cancelled coupon, and the day's analytic lines.
class ProcessoImportarC400Test : public teste::ProcessoBlocosTeste {
protected:
    void Preparar() override {
        ProcessoBlocosTeste::Preparar();
        auto& c = Conn();
        c.Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, APURAICMS, DETALHARITEMNF) VALUES "
                   "(1, 1, 5102, '1', '1')");
        c.Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA) "
                   "VALUES (1, 900, 'GENERICO', 'PRODUTO GENERICO', 'UN')");
        c.Executar("UPDATE CFGIMPSPEDFIS SET CODIGOPRODUTOC100 = 900");
        for (auto [cst, classe] : {std::pair{"000", 1}, {"040", 2}})
            c.Executar("INSERT INTO CFGIMPSPEDFISCST (CODIGOCFGIMPSPEDFIS, TIPO, CST, CLASSE) VALUES (1, 'ICMSSAI', "
                       ":c, :k)",
                       {cst, classe});
    }

    // The day's lines; `c470` is the first item of the first coupon.
    std::string ArquivoC400(const std::string& c470 = Registro({"C470", "A-1", "3", "1", "UN", "10,05", "000", "5102",
                                                                "18,00", "0,17", "0,77"}),
                            const std::string& dia = "05032024") {
        return ArquivoEfd(
            {"|0200|A-1|PARAFUSO|7890000000017||UN|00|73181500||||18,00||"},
            {Registro({"C400", "2D", "ECF-IF MODELO X", "FAB0001", "003"}),
             Registro({"C405", dia, "1", "10", "120", "5000,00", "100,00"}),
             Registro({"C420", "01T1800", "80,00", "01", ""}), Registro({"C420", "Can-T", "5,00", "", ""}),
             Registro({"C420", "DT", "2,00", "", ""}), Registro({"C420", "F1", "10,00", "", ""}),
             Registro({"C420", "01S0500", "20,00", "01", ""}), Registro({"C420", "OPNF", "7,00", "", ""}),
             Registro({"C460", "2D", "00", "101", dia, "30,05", "0,50", "2,28", "52998224725", "JOSE"}), c470,
             Registro({"C470", "A-1", "1", "0", "UN", "20,00", "000", "5102", "18,00", "0,33", "1,52"}),
             Registro({"C460", "2D", "02", "102", dia, "0", "0", "0", "", ""}),
             Registro({"C490", "000", "5102", "18,00", "30,05", "30,05", "5,42", ""}),
             Registro({"C490", "040", "5102", "0", "50,00", "0", "0", ""})});
    }
    Linhas_ Reducoes() {
        return Linhas("SELECT CODIGOIMPRESSORAFISCAL, DATALCTOFIS, CUPOMINICIAL, CUPOMFINAL, CONTADORREDUCAOZ, "
                      "CONTADORREINICIOOPERACAO, TOTALBRUTO, TOTALGERAL, VENDALIQUIDA, VALORSUBTRIBUTICMS, "
                      "VALORCANCELADOICMS, VALORDESCONTOICMS, NROMAPARESUMO, ORIGEMDADO FROM LCTOFISSAIREDUCAOZ");
    }
    Linhas_ Cupons() {
        return Linhas("SELECT S.NUMERONF, S.ESPECIENF, S.SERIENF, S.CDMODELO, S.DATALCTOFIS, S.VALORCONTABIL, "
                      "S.CANCELADA, S.CDSITUACAO, S.CODIGOTIPODCTOSINTEGRA, S.EMITENTENF, S.INDPAGTO, "
                      "S.MODALIDADEFRETE, S.ORIGEMDADO, P.INSCRFEDERAL FROM LCTOFISSAI S JOIN PESSOA P ON "
                      "P.CODIGOPESSOA = S.CODIGOPESSOA JOIN LCTOFISSAIREDUCAOZ Z ON Z.CODIGOEMPRESA = "
                      "S.CODIGOEMPRESA AND Z.CODIGOREDUCAOZ = S.CODIGOREDUCAOZ ORDER BY S.NUMERONF");
    }
    Linhas_ CFOPs() {
        return Linhas("SELECT S.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO, C.VALORCONTABILIMPOSTO, C.BASECALCULOIMPOSTO, "
                      "C.VALORIMPOSTO, C.ISENTASIMPOSTO, C.OUTRASIMPOSTO FROM LCTOFISSAICFOP C JOIN LCTOFISSAI S ON "
                      "S.CODIGOEMPRESA = C.CODIGOEMPRESA AND S.CHAVELCTOFISSAI = C.CHAVELCTOFISSAI ORDER BY "
                      "S.NUMERONF, C.CODIGOCFOP, C.ALIQIMPOSTO");
    }
    void PessoaPadrao() {
        Conn().Executar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (1, 'CONSUMIDOR', "
                        "'000.000.000-00')");
    }
};

TEST_P(ProcessoImportarC400Test, CuponsCompletosComItensEConciliacaoDoICMS) {
    PessoaPadrao();
    const std::string arquivo = ArquivoC400();
    Rodar(arquivo, {{"pImportaRegC400", "4"}});
    EXPECT_EQ(Linhas("SELECT CODIGOIMPRESSORAFISCAL, DESCRIMPRESSORAFISCAL, NUMEROSERIE, TIPOIMPRESSORAFISCAL, "
                     "INCREMENTOREDUCAOZ, DETALHAFORMAPGTO, NRCAIXA, CDMODELO FROM IMPRESSORAFISCAL"),
              (Linhas_{"1|ECF-IF MODELO X|FAB0001|2D|1|0|3|2D"}));
    // Net sale: 100 less the cancelled 5 and the discount 2; "OPNF" counts nowhere.
    EXPECT_EQ(Reducoes(), (Linhas_{"1|05/03/2024|120|120|10|1|100|5000|93|10|5|2||3"}));
    EXPECT_EQ(Linhas("SELECT ALIQISSQN, BASECALCULOISSQN, VALORISSQN FROM LCTOFISSAIREDUCAOZISSQN"),
              (Linhas_{"5|20|1"}));
    // Only the rate a totalizer announced (18) gets an ICMS row; the rate-0 line does not.
    EXPECT_EQ(Linhas("SELECT ALIQICMS, BASECALCULOICMS, VALORICMS FROM LCTOFISSAIREDUCAOZICMS"),
              (Linhas_{"18|30,05|5,42"}));
    EXPECT_EQ(Cupons(), (Linhas_{"101|CF|1|2D|05/03/2024|30,05|0|0|60|P|2|9|3|529.982.247-25",
                                 "102|CF|1|2D|05/03/2024|0|1|2|60|P|2|9|3|000.000.000-00"}));
    EXPECT_EQ(Linhas("SELECT CHAVEORIGEM FROM LCTOFISSAI WHERE CHAVEORIGEM LIKE 'CF %'").size(), 2u);
    EXPECT_EQ(Linhas("SELECT NOMEPESSOA, TIPOINSCR, INSCRFEDERAL FROM LCTOFISSAIDETPESSOACUPOM"),
              (Linhas_{"JOSE|1|529.982.247-25"}));
    // The items' ICMS (1.80 + 3.60) is 0.02 short of the day's 5.42: the CFOP row takes both cents, the items one
    // each.
    EXPECT_EQ(CFOPs(), (Linhas_{"101|5102|18|30,05|30,05|5,42|0|0", "102|5102|0|0|0|0|0|0"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOCFOP, QUANTIDADE, VALORUNITARIO, VALORTOTAL, BASECALCULOICMS, ALIQICMS, "
                     "VALORICMS, CODIGOSITUACAOTRIBUT FROM LCTOFISSAIPRODUTO ORDER BY SEQ"),
              (Linhas_{"1|5102|2|5,03|10,05|10,05|18|1,81|0", "2|5102|1|20|20|20|18|3,61|0"}));
    EXPECT_EQ(Linhas("SELECT SEQ, RECEITAPISCOFINS, VALORPIS, ALIQPIS, VALORCOFINS, ALIQCOFINS FROM "
                     "LCTOFISSAIPISCOFINS ORDER BY SEQ"),
              (Linhas_{"1|10,05|0,17|1,69|0,77|7,66", "2|20|0,33|1,65|1,52|7,6"}));
    const auto no = NoDoArquivo(arquivo);
    ASSERT_FALSE(no.empty());
    EXPECT_EQ(no.back(), "5:Arquivo processado com sucesso!");
}

TEST_P(ProcessoImportarC400Test, CupomFiscalSomaOsItensNasCFOPsSemGuardarItens) {
    PessoaPadrao();
    Rodar(ArquivoC400(), {{"pImportaRegC400", "1"}});
    EXPECT_EQ(CFOPs(), (Linhas_{"101|5102|18|30,05|30,05|5,42|0|0", "102|5102|0|0|0|0|0|0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIPRODUTO"), (Linhas_{"0"}));
}

TEST_P(ProcessoImportarC400Test, TotalDiarioFazUmLancamentoDasLinhasAnaliticas) {
    Conn().Executar("INSERT INTO CFGSPEDFIS (CODIGOEMPRESA, CODIGOESTAB, DATAINISPED) VALUES (1, 1, '2020-01-01')");
    Rodar(ArquivoC400(), {{"pImportaRegC400", "2"}});
    EXPECT_EQ(Reducoes(), (Linhas_{"1|05/03/2024|120|120|10|1|100|5000|93|10|5|2||3"}));
    // The day's net sale, the coupon range and the printer's cash register; one item per C490 line.
    EXPECT_EQ(Linhas("SELECT NUMERONF, NUMERONFFINAL, ESPECIENF, SERIENF, SUBSERIENF, CDMODELO, VALORCONTABIL, "
                     "CODIGOPESSOA, CODIGOTIPODCTOSINTEGRA, CODIGOREDUCAOZ FROM LCTOFISSAI"),
              (Linhas_{"120|120|CF|ECF|3|2D|93|1|60|1"}));
    EXPECT_EQ(Linhas("SELECT SEQ, CODIGOPRODUTO, CODIGOCFOP, QUANTIDADE, VALORUNITARIO, VALORTOTAL, BASECALCULOICMS, "
                     "VALORICMS, ISENTASICMS FROM LCTOFISSAIPRODUTO ORDER BY SEQ"),
              (Linhas_{"1|900|5102|1|30,05|30,05|30,05|5,42|0", "2|900|5102|1|50|50|0|0|50"}));
    EXPECT_EQ(CFOPs(), (Linhas_{"120|5102|0|50|0|0|50|0", "120|5102|18|30,05|30,05|5,42|0|0"}));
    EXPECT_EQ(Linhas("SELECT ALIQICMS, BASECALCULOICMS, VALORICMS FROM LCTOFISSAIREDUCAOZICMS"),
              (Linhas_{"18|30,05|5,42"}));
}

TEST_P(ProcessoImportarC400Test, PerfilBSomaOsCuponsDoDiaEAgrupaItens) {
    struct Caso {
        std::vector<std::string> cupons; // NUM_DOC;COD_SIT;VL_DOC
        std::string lancamento;          // NUMERONF|NUMERONFFINAL|CDSITUACAO|VALORCONTABIL
    };
    const std::vector<Caso> casos{{{"101;00;10,00", "102;02;5,00", "103;00;15,00"}, "101|103|0|30"},
                                  // A first cancelled coupon gives way to the first regular one's situation.
                                  {{"102;02;5,00", "101;00;10,00", "103;00;15,00"}, "102|103|0|30"}};
    for (const auto& caso : casos) {
        std::vector<std::string> corpo{Registro({"C400", "2D", "ECF-IF MODELO X", "FAB0001", "003"}),
                                       Registro({"C405", "05032024", "1", "10", "120", "5000,00", "30,00"}),
                                       Registro({"C420", "01T1800", "25,00", "01", ""})};
        for (const auto& c : caso.cupons) {
            const auto p = ks::Split(c, ';');
            corpo.push_back(Registro({"C460", "2D", p[1], p[0], "05032024", p[2], "0", "0", "", ""}));
            if (p[1] != "02")
                corpo.push_back(Registro(
                    {"C470", "A-1", p[0] == "101" ? "2" : "3", "0", "UN", p[2], "000", "5102", "18,00", "0", "0"}));
        }
        // The items' ICMS (1.80 + 2.70) is 0.02 above the day's.
        corpo.push_back(Registro({"C490", "000", "5102", "18,00", "25,00", "25,00", "4,48", ""}));
        Conn().Executar("DELETE FROM LCTOFISSAIPRODUTO");
        Conn().Executar("DELETE FROM LCTOFISSAICFOP");
        Conn().Executar("DELETE FROM LCTOFISSAI");
        Rodar(ArquivoEfd({"|0200|A-1|PARAFUSO|7890000000017||UN|00|73181500||||18,00||"}, corpo),
              {{"pImportaRegC400", "5"}});
        EXPECT_EQ(Linhas("SELECT NUMERONF, NUMERONFFINAL, CDSITUACAO, VALORCONTABIL FROM LCTOFISSAI"),
                  (Linhas_{caso.lancamento}));
        EXPECT_EQ(Linhas("SELECT SEQ, QUANTIDADE, VALORUNITARIO, VALORTOTAL, BASECALCULOICMS, VALORICMS FROM "
                         "LCTOFISSAIPRODUTO"),
                  (Linhas_{"1|5|5|25|25|4,48"}));
        EXPECT_EQ(Linhas("SELECT CODIGOCFOP, ALIQIMPOSTO, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO FROM "
                         "LCTOFISSAICFOP"),
                  (Linhas_{"5102|18|25|25|4,48"}));
    }
}

TEST_P(ProcessoImportarC400Test, TotalDiarioECFGuardaODiaComoLancamentoComRegistroECF) {
    const std::vector<std::string> dia{Registro({"C400", "2D", "ECF-IF MODELO X", "FAB0001", "003"}),
                                       Registro({"C405", "05032024", "1", "10", "120", "5000,00", "1000,00"}),
                                       Registro({"C420", "01T1800", "500,00", "01", ""}),
                                       Registro({"C420", "02S0500", "200,00", "02", ""}),
                                       Registro({"C420", "Can-T", "30,00", "", ""}),
                                       Registro({"C420", "DT", "20,00", "", ""}),
                                       Registro({"C490", "000", "5102", "18,00", "500,00", "500,00", "90,00", ""}),
                                       Registro({"C490", "040", "5102", "0", "300,00", "0", "0", ""})};
    std::vector<std::string> corpo = dia;
    // The same day again in the file is not imported twice.
    corpo.insert(corpo.end(), dia.begin() + 1, dia.end());
    const std::string arquivo = ArquivoEfd({}, corpo);
    for (int vez = 0; vez < 2; ++vez) {
        Rodar(arquivo, {{"pImportaRegC400", "3"}});
        EXPECT_EQ(Linhas("SELECT NUMERONF, NUMERONFFINAL, ESPECIENF, SERIENF, SUBSERIENF, CDMODELO, VALORCONTABIL, "
                         "VLRDESC, CODIGOPESSOA, CODIGOREDUCAOZ FROM LCTOFISSAI"),
                  (Linhas_{"120|120|CF|ECF|3|2D|950|20|1|"}));
        EXPECT_EQ(Linhas("SELECT CODIGOIMPRESSORAFISCAL, DATALCTOFIS, DCTOINICIAL, DCTOFINAL, CONTADORREDUCAOZ, "
                         "CONTADORREINICIOOPERACAO, TOTALBRUTO, TOTALGERAL, VALORCANCELADO, VALORDESCONTO FROM "
                         "LCTOFISSAIECF"),
                  (Linhas_{"1|05/03/2024|120|120|10|1|1000|5000|30|20"}));
        EXPECT_EQ(Linhas("SELECT SEQ, BASECALCULOICMS, ALIQICMS, VALORICMS FROM LCTOFISSAIECFICMS"),
                  (Linhas_{"1|500|18|90"}));
        EXPECT_EQ(Linhas("SELECT SEQ, BASECALCULOISSQN, ALIQISSQN, VALORISSQN FROM LCTOFISSAIECFISSQN"),
                  (Linhas_{"1|200|5|10"}));
        EXPECT_EQ(Linhas("SELECT CODIGOCFOP, ALIQIMPOSTO, VALORCONTABILIMPOSTO, BASECALCULOIMPOSTO, VALORIMPOSTO, "
                         "ISENTASIMPOSTO FROM LCTOFISSAICFOP ORDER BY ALIQIMPOSTO"),
                  (Linhas_{"5102|0|300|0|0|300", "5102|18|500|500|90|0"}));
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIREDUCAOZ"), (Linhas_{"0"}));
    }
    // Importing only what was not imported: the day found in the books draws both warnings, at each of its copies.
    Rodar(arquivo, {{"pImportaRegC400", "3"}, {"pDeletarAnteriores", "1"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAI"), (Linhas_{"1"}));
    int avisos = 0;
    for (const auto& t : NoDoArquivo(arquivo))
        avisos += t.ends_with(" Importado Anteriormente.");
    EXPECT_EQ(avisos, 4);
}

TEST_P(ProcessoImportarC400Test, ReimportacaoSubstituiOuRecusaAReducao) {
    PessoaPadrao();
    const std::string arquivo = ArquivoC400();
    Rodar(arquivo, {{"pImportaRegC400", "4"}});
    const auto antes = Cupons();
    // "Excluir e Importar Novamente": the day replaces the earlier one, the coupons theirs, the printer is found.
    Rodar(arquivo, {{"pImportaRegC400", "4"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIREDUCAOZ"), (Linhas_{"1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIREDUCAOZICMS"), (Linhas_{"1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM IMPRESSORAFISCAL"), (Linhas_{"1"}));
    EXPECT_EQ(Cupons(), antes);

    // Importing only what was not imported: the day is refused with its coupons.
    Rodar(arquivo, {{"pImportaRegC400", "4"}, {"pDeletarAnteriores", "1"}});
    EXPECT_EQ(Cupons(), antes);
    bool recusado = false;
    for (const auto& t : NoDoArquivo(arquivo))
        recusado |= t.ends_with(" Digitado ou Importado Anteriormente.");
    EXPECT_TRUE(recusado);
}

TEST_P(ProcessoImportarC400Test, DiaForaDoPeriodoNaoImportaNada) {
    const std::string arquivo = ArquivoC400(
        Registro({"C470", "A-1", "3", "1", "UN", "10,05", "000", "5102", "18,00", "0,17", "0,77"}), "05042024");
    Rodar(arquivo, {{"pImportaRegC400", "4"}});
    for (const char* t : {"LCTOFISSAIREDUCAOZ", "LCTOFISSAI", "LCTOFISSAIREDUCAOZICMS"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (Linhas_{"0"})) << t;
    bool aviso = false;
    for (const auto& t : NoDoArquivo(arquivo))
        aviso |= t.find("Lançamento Redução Z, Equipamento: 1 Data Emissão: 05/04/2024 Encontra-se fora do período "
                        "selecionado.") != std::string::npos;
    EXPECT_TRUE(aviso);
}

TEST_P(ProcessoImportarC400Test, ItemSemCadastroNosDoisModosDeErro) {
    PessoaPadrao();
    const std::string arquivo =
        ArquivoC400(Registro({"C470", "NAO-EXISTE", "1", "0", "UN", "10,05", "000", "5102", "18,00", "0", "0"}));
    EXPECT_THROW(Rodar(arquivo, {{"pImportaRegC400", "4"}, {"pPermitirErros", "2"}}), ks::Exception);
    for (const char* t : {"LCTOFISSAIREDUCAOZ", "LCTOFISSAI", "IMPRESSORAFISCAL"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + t), (Linhas_{"0"})) << t;

    // Permitting errors, the coupon of the bad item is lost whole; the day and the other coupon stay.
    Rodar(arquivo, {{"pImportaRegC400", "4"}, {"pPermitirErros", "1"}});
    EXPECT_EQ(Linhas("SELECT NUMERONF FROM LCTOFISSAI"), (Linhas_{"102"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM LCTOFISSAIREDUCAOZ"), (Linhas_{"1"}));
    bool erro = false;
    for (const auto& t : Mensagens())
        erro |= t.starts_with("0:Linha ") && t.find("Erro ao processar C470: ") != std::string::npos;
    EXPECT_TRUE(erro);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarC400Test, KDOX_DB_DRIVERS);

// The fiscal-printer layouts nest as the file does, limited to the registers asked for.
TEST(LayoutsC400, GrupoLimitadoAosRegistrosPedidos) {
    struct Caso {
        std::vector<std::string> pedidos;
        std::vector<std::string> esperado; // each layout as its path
    };
    const std::vector<Caso> casos{
        {{}, {"C400", "C400/C405", "C400/C405/C420", "C400/C405/C460", "C400/C405/C460/C470", "C400/C405/C490"}},
        {{"C405", "C470"}, {}},
        {{"C400", "C405", "C420", "C490"}, {"C400", "C400/C405", "C400/C405/C420", "C400/C405/C490"}},
        {{"C400", "C405", "C470"}, {"C400", "C400/C405"}}};
    for (const auto& c : casos) {
        ks::TRecords raiz;
        TkDoxSpedFisBlocoCFactory::CriarRegistrosC400(raiz, c.pedidos);
        std::vector<std::string> achados;
        std::function<void(const ks::TRecords&, const std::string&)> visitar = [&](const ks::TRecords& l,
                                                                                   const std::string& pai) {
            for (int i = 0; i < l.Count(); ++i) {
                const std::string p = pai.empty() ? l.GetItem(i).GetName() : pai + "/" + l.GetItem(i).GetName();
                achados.push_back(p);
                visitar(l.GetItem(i).GetRecords(), p);
            }
        };
        visitar(raiz, "");
        EXPECT_EQ(achados, c.esperado) << c.pedidos.size();
    }
    ks::TRecords raiz;
    TkDoxSpedFisBlocoCFactory::CriarRegistrosC400(raiz, {"C400"});
    try {
        TkDoxSpedFisBlocoCFactory::CriarRegistrosC400(raiz, {"C400"});
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Erro ao criar registros bloco C: ")) << e.what();
    }
}

TEST(InscricaoFederal, DigitosVerificadores) {
    for (auto [texto, tipo, valido] : std::vector<std::tuple<std::string, int, bool>>{{"52998224725", 1, true},
                                                                                      {"529.982.247-25", 1, true},
                                                                                      {"52998224724", 1, false},
                                                                                      {"11111111111", 1, false},
                                                                                      {"11222333000181", 2, true},
                                                                                      {"11222333000182", 2, false},
                                                                                      {"1122233300018", 2, false},
                                                                                      {"52998224725", 2, false}})
        EXPECT_EQ(ks::ValidarInscrFederal(texto, tipo), valido) << texto;
}

} // namespace
} // namespace kdox
