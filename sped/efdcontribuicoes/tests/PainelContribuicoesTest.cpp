// The rules of the EFD Contribuições panel: which items the values and the company's options make required,
// enabled, filled or cleared, and what the checks of a run refuse.
#include <map>
#include <set>
#include <string>

#include "sped/efdcontribuicoes/tests/ContribuicoesTestSupport.h"

namespace kdox::teste {
namespace {

class PainelContribuicoes : public ContribuicoesTeste {};

const char* const kRegras[] = {"pNumRecAnterior",
                               "pEscritLucroPresumido",
                               "pIndicadorAproprCredComun",
                               "pGerarC100C170LctoEntrada",
                               "pRealizouOpeReceitaCredito",
                               "pInformacaoComplementar",
                               "pContaCtbEFD"};

TEST_P(PainelContribuicoes, RegrasDosParametros) {
    Fx().Empresa();
    S().SetConexao(ks::AbrirConexao(Url()));
    enum Opcao { nenhuma, presumido, efd };
    struct Caso {
        const char* nome;
        std::map<std::string, std::string> valores;
        Opcao opcao = nenhuma;
        int regime = 0, incidencia = 0;
        bool detalha = false;
        ks::TDateTime inicio = Data(1, 3, 2024);
        std::set<std::string> exigidos{};            // required, which here are also the enabled ones among kRegras
        std::map<std::string, std::string> depois{}; // values after the rules
        std::string recusa{};                        // the item refused, with "<caption> deve ser informado(a)."
    } casos[] = {
        {.nome = "padrão sem opção",
         .valores = {},
         .exigidos = {"pIndicadorAproprCredComun", "pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito"},
         .depois = {{"pEscritLucroPresumido", "9"}, {"pRealizouOpeReceitaCredito", "1"}}},
        {.nome = "retificadora sem recibo",
         .valores = {{"pTipoEscrit", "1"}, {"pIndEscri", "1"}, {"pCodigoIndicadorTribut", "2"}},
         .exigidos = {"pNumRecAnterior", "pRealizouOpeReceitaCredito"},
         .recusa = "pNumRecAnterior"},
        {.nome = "retificadora com recibo",
         .valores = {{"pTipoEscrit", "1"}, {"pNumRecAnterior", "12.34"}, {"pCodigoIndicadorTribut", "3"}},
         .exigidos = {"pNumRecAnterior", "pIndicadorAproprCredComun", "pGerarC100C170LctoEntrada",
                      "pRealizouOpeReceitaCredito"}},
        {.nome = "sem operações no mês e sem informação complementar",
         .valores = {{"pRealizouOpeReceitaCredito", "0"}, {"pInformacaoComplementar", " "}},
         .exigidos = {"pIndicadorAproprCredComun", "pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito",
                      "pInformacaoComplementar"},
         .recusa = "pInformacaoComplementar"},
        {.nome = "dezembro responde não às operações do mês",
         .valores = {{"pRealizouOpeReceitaCredito", "1"}},
         .inicio = Data(1, 12, 2024),
         .exigidos = {"pIndicadorAproprCredComun", "pGerarC100C170LctoEntrada", "pInformacaoComplementar"},
         .depois = {{"pRealizouOpeReceitaCredito", "0"}, {"pInformacaoComplementar", "99"}}},
        {.nome = "presumido cumulativo sem conta",
         .valores = {{"pCodigoIndicadorTribut", "2"},
                     {"pEscritLucroPresumido", "1"},
                     {"pRealizouOpeReceitaCredito", "0"}},
         .opcao = presumido,
         .exigidos = {"pEscritLucroPresumido", "pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito",
                      "pInformacaoComplementar", "pContaCtbEFD"},
         .depois = {{"pEscritLucroPresumido", "1"}},
         .recusa = "pContaCtbEFD"},
        {.nome = "presumido cumulativo com conta",
         .valores = {{"pCodigoIndicadorTribut", "2"},
                     {"pEscritLucroPresumido", "2"},
                     {"pRealizouOpeReceitaCredito", "0"},
                     {"pContaCtbEFD", "3.01"}},
         .opcao = presumido,
         .exigidos = {"pEscritLucroPresumido", "pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito",
                      "pInformacaoComplementar", "pContaCtbEFD"},
         .depois = {{"pEscritLucroPresumido", "2"}, {"pContaCtbEFD", "3.01"}}},
        {.nome = "conta sem uso é apagada",
         .valores = {{"pCodigoIndicadorTribut", "2"}, {"pEscritLucroPresumido", "1"}, {"pContaCtbEFD", "3.01"}},
         .opcao = presumido,
         .exigidos = {"pEscritLucroPresumido", "pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito"},
         .depois = {{"pEscritLucroPresumido", "1"}, {"pContaCtbEFD", ""}}},
        {.nome = "presumido antes de julho de 2012",
         .valores = {{"pCodigoIndicadorTribut", "2"}, {"pEscritLucroPresumido", "1"}, {"pContaCtbEFD", "3.01"}},
         .opcao = presumido,
         .inicio = Data(1, 6, 2012),
         .exigidos = {"pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito"},
         .depois = {{"pEscritLucroPresumido", "9"}, {"pContaCtbEFD", ""}}},
        {.nome = "optante consolidado por competência",
         .valores = {{"pCodigoIndicadorTribut", "2"}, {"pEscritLucroPresumido", "0"}},
         .opcao = efd,
         .regime = 2,
         .incidencia = 2,
         .exigidos = {"pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito"},
         .depois = {{"pEscritLucroPresumido", "2"}}},
        {.nome = "optante por caixa",
         .valores = {{"pCodigoIndicadorTribut", "2"}, {"pEscritLucroPresumido", "0"}},
         .opcao = efd,
         .regime = 1,
         .incidencia = 2,
         .exigidos = {"pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito"},
         .depois = {{"pEscritLucroPresumido", "1"}}},
        {.nome = "optante detalhado escolhe",
         .valores = {{"pCodigoIndicadorTribut", "2"}, {"pEscritLucroPresumido", "0"}},
         .opcao = efd,
         .regime = 2,
         .incidencia = 2,
         .detalha = true,
         .exigidos = {"pEscritLucroPresumido", "pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito"},
         .depois = {{"pEscritLucroPresumido", "0"}}},
        {.nome = "optante detalhado sem escolha",
         .valores = {{"pCodigoIndicadorTribut", "2"}, {"pEscritLucroPresumido", ""}},
         .opcao = efd,
         .regime = 2,
         .incidencia = 2,
         .detalha = true,
         .exigidos = {"pEscritLucroPresumido", "pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito"},
         .recusa = "pEscritLucroPresumido"},
        {.nome = "optante não cumulativo",
         .valores = {{"pEscritLucroPresumido", "1"}},
         .opcao = efd,
         .regime = 2,
         .incidencia = 2,
         .detalha = true,
         .exigidos = {"pIndicadorAproprCredComun", "pGerarC100C170LctoEntrada", "pRealizouOpeReceitaCredito"},
         .depois = {{"pEscritLucroPresumido", "9"}}},
    };
    for (const auto& c : casos) {
        for (const char* t : {"OPCAOEFD", "OPCAOLUCROPRESUMIDO"})
            Conn().Executar(std::string("delete from ") + t);
        const ks::Variant desde(Data(1, 1, 2010));
        if (c.opcao == presumido)
            InserirLinha(Conn(), "OPCAOLUCROPRESUMIDO",
                         {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", desde}, {"APURALUCROPRESUMIDO", "1"}});
        if (c.opcao == efd)
            InserirLinha(Conn(), "OPCAOEFD",
                         {{"CODIGOEMPRESA", 1},
                          {"DATAOPCAO", desde},
                          {"OPTANTE", "1"},
                          {"REGIMEAPURACAO", c.regime},
                          {"INCTRIBUTARIA", c.incidencia},
                          {"DETALHAITEM", c.detalha ? "1" : "0"}});
        auto dm = S().DMs().CriarDM(TkDoxDPGerarArqSPEDPisCofins::kNomeClasse);
        auto& p = dynamic_cast<TkDoxDPGerarArqSPEDPisCofins&>(*dm);
        auto valores = Painel(c.inicio);
        for (const auto& [alias, valor] : c.valores)
            valores[alias] = valor;
        for (const auto& [alias, valor] : valores)
            p.PowerParam().Param(alias).SetValue(valor);
        std::string recusa, mensagem;
        try {
            p.Validar();
        } catch (const ks::EnParam& e) {
            recusa = e.Alias();
            mensagem = e.what();
        }
        EXPECT_EQ(recusa, c.recusa) << c.nome << ": " << mensagem;
        if (!c.recusa.empty()) {
            EXPECT_EQ(mensagem, p.PowerParam().Param(c.recusa).CaptionExibicao() + " deve ser informado(a).");
        }
        const auto& painel = p.PowerParam();
        for (const char* alias : kRegras) {
            const auto& item = painel.Param(alias);
            const bool exigido = c.exigidos.count(alias) > 0;
            EXPECT_EQ(painel.Requerido(item), exigido) << c.nome << ": " << alias;
            EXPECT_EQ(painel.Habilitado(item), exigido) << c.nome << ": " << alias;
        }
        for (const auto& [alias, valor] : c.depois)
            EXPECT_EQ(p.Param(alias), valor) << c.nome << ": " << alias;
        if (c.recusa.empty()) {
            // What the run hands on is what the rules left.
            EXPECT_EQ(p.ContaCtbEFD, p.Param("pContaCtbEFD")) << c.nome;
            EXPECT_EQ(std::to_string(p.EscritLucroPresumido), p.Param("pEscritLucroPresumido")) << c.nome;
            EXPECT_EQ(p.RealizouOpeReceitaCredito, p.Param("pRealizouOpeReceitaCredito") == "1") << c.nome;
        }
        S().DMs().Liberar(dm);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, PainelContribuicoes, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox::teste
