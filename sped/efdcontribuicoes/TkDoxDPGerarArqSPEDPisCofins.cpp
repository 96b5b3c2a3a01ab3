#include "sped/efdcontribuicoes/TkDoxDPGerarArqSPEDPisCofins.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shell/controls/ConfigEFDUnificado.h"
#include "shell/controls/OpcoesPisCofins.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TNomeArquivo.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxGerarArqSPEDPisCofins.h"

namespace kdox {

void TkDoxDPGerarArqSPEDPisCofins::GerarPrincAction(ks::TnActionList& l, const ks::TnPerModulos& m) {
    for (int modulo : {9, 4})
        if (auto* a = ks::GerarPrincAction(l, m, {modulo}, "110 Arquivos\\01 Federais", "EFD - Contribuições",
                                           kNomeClasse, 65, PegarVerificaSelecao()))
            a->ControlaDireito = false;
}

namespace {

// Whether the cumulative bookkeeping may be chosen: for a company opting for the EFD, cumulative incidence with the
// option's regime 2, incidence 2 and item detail; otherwise cumulative incidence from July 2012 on under presumed
// profit.
constexpr const char* kEscritCumulativaHabilitada =
    "IF(EXTERNO(\"OPCAOEFD\",[PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, \"EhOptanteEFD\"]), AND([ "
    "IGUAL(PCODIGOINDICADORTRIBUT,2), IGUAL( EXTERNO(\"OPCAOEFD\",[ PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, "
    "\"REGIMEAPURACAOEXP\"]), 2), IGUAL( EXTERNO(\"OPCAOEFD\",[ PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, "
    "\"INCTRIBUTARIAEXP\"]), 2), EXTERNO(\"OPCAOEFD\", [ PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, "
    "\"DETALHAITEM\"])]), AND([ IGUAL(PCODIGOINDICADORTRIBUT, 2), MAIORIGUAL( PDATAFINAL, \"01/07/2012\"), "
    "EXTERNO( \"OPCAOLUCROPRESUMIDO\",[ PCODIGOEMPRESA, PDATAINICIAL, PDATAFINAL] )])) ";

// The cumulative bookkeeping the options impose, else the user's choice.
constexpr const char* kEscritCumulativaValor =
    "IF(EXTERNO(\"OPCAOEFD\",[PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, \"EhOptanteEFD\"]), IF( AND([ "
    "IGUAL(PCODIGOINDICADORTRIBUT,2), IGUAL( EXTERNO(\"OPCAOEFD\",[ PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, "
    "\"INCTRIBUTARIAEXP\"]), 2), IGUAL( EXTERNO(\"OPCAOEFD\",[ PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, "
    "\"REGIMEAPURACAOEXP\"]), 2), NOT(EXTERNO(\"OPCAOEFD\", [ PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, "
    "\"DETALHAITEM\"]))]), \"2\", IF( AND([ IGUAL(PCODIGOINDICADORTRIBUT,2), IGUAL( "
    "EXTERNO(\"OPCAOEFD\",[ PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, \"INCTRIBUTARIAEXP\"]), 2), IGUAL( "
    "EXTERNO(\"OPCAOEFD\",[ PCODIGOEMPRESA, PCODIGOESTAB, PDATAFINAL, \"REGIMEAPURACAOEXP\"]), 1)]), \"1\", "
    "IF( NOT ( AND([ IGUAL(PCODIGOINDICADORTRIBUT,2), IGUAL( EXTERNO(\"OPCAOEFD\",[ PCODIGOEMPRESA, "
    "PCODIGOESTAB, PDATAFINAL, \"REGIMEAPURACAOEXP\"]), 2), IGUAL( EXTERNO(\"OPCAOEFD\",[ PCODIGOEMPRESA, "
    "PCODIGOESTAB, PDATAFINAL, \"INCTRIBUTARIAEXP\"]), 2), EXTERNO(\"OPCAOEFD\", [ PCODIGOEMPRESA, "
    "PCODIGOESTAB, PDATAFINAL, \"DETALHAITEM\"])])), \"9\", PESCRITLUCROPRESUMIDO ) ) ), IF(NOT ( AND( "
    "[MAIORIGUAL( PDATAFINAL, \"01/07/2012\"), IGUAL( PCODIGOINDICADORTRIBUT, 2), EXTERNO( "
    "\"OPCAOLUCROPRESUMIDO\",[ PCODIGOEMPRESA, PDATAINICIAL, PDATAFINAL])]) ), \"9\", PESCRITLUCROPRESUMIDO ) ) ";

// The account is asked for a consolidated cumulative bookkeeping (F500 or F550) of a month without revenue
// operations.
std::string ContaCtbHabilitada() {
    return std::string("AND ( [ ") + kEscritCumulativaHabilitada + ", " +
           "OR( [ IGUAL( PESCRITLUCROPRESUMIDO, 1), IGUAL( PESCRITLUCROPRESUMIDO, 2)]), " +
           "IGUAL( PREALIZOUOPERECEITACREDITO, 0)]) ";
}

// The apportionment of common credits applies to a non-cumulative or a mixed incidence (1 or 3).
constexpr const char* kApropriacaoHabilitada =
    "OR([ IGUAL( PCODIGOINDICADORTRIBUT, 1), IGUAL( PCODIGOINDICADORTRIBUT, 3)])";

// December closes the year: the month's operations question does not apply and counts as "Não".
constexpr const char* kMesNaoDezembro = "DIFERENTE(EXTERNO(\"MONTHOF\", [PDATAFINAL]), 12)";

} // namespace

void TkDoxDPGerarArqSPEDPisCofins::DataModuleCreate() {
    SetMsgTreeExibir(true);
    auto& p = PowerParam();
    p.Add({.alias = "pCodigoEmpresa", .dicionario = "CodigoEmpresa", .obrigatorio = true});
    p.Add({.alias = "pCodigoEstab", .caption = "Filial", .hint = "Informe a Filial", .campoConsulta = "CODIGOESTAB"});
    p.Add({.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .obrigatorio = true});
    p.Add({.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA", .obrigatorio = true});
    p.Add({.alias = "pTipoEscrit",
           .caption = "Tipo Escrituração",
           .valores = "Original=0;Retificadora=1",
           .padrao = "0"});
    p.Add({.alias = "pNumRecAnterior",
           .caption = "Recibo Escrituração Anterior",
           .expressoes = {.ExpressaoRequired = "IGUAL(PTIPOESCRIT, 1)", .ExpressaoEnabled = "IGUAL(PTIPOESCRIT, 1)"}});
    p.Add({.alias = "pIndSitEsp",
           .caption = "Situação Especial",
           .valores = "Abertura=0;Cisão=1;Fusão=2;Incorporação=3;Encerramento=4;Nenhuma=9",
           .padrao = "9"});
    p.Add({.alias = "pIndEscri",
           .caption = "Apuração Contribuições e Créditos por NF-e e ECF",
           .valores = "Base no Registro Individualizado de NF-e (C100 e C170) e de ECF (C400)=2;Base nos Registros de "
                      "Consolidação das Operações por NF-e (C180 e C190) e por ECF (C490)=1",
           .padrao = "2"});
    p.Add({.alias = "pCodigoIndicadorTribut", .caption = "Indicador Incidência Tributária no Período", .padrao = "1"});
    p.Add({.alias = "pEscritLucroPresumido",
           .caption = "Escrituração Incidência Cumulativa",
           .valores = "Não=0;Regime de Caixa - Escrituração Consolidada (Registro F500)=1;Regime de Competência - "
                      "Escrituração Consolidada (Registro F550)=2;Regime de Competência - Escrituração Detalhada, "
                      "com Base nos Registros dos Blocos \"A\", \"C\", \"D\" e \"F\"=9",
           .padrao = "0",
           .expressoes = {.ExpressaoRequired = kEscritCumulativaHabilitada,
                          .ExpressaoEnabled = kEscritCumulativaHabilitada,
                          .ExpressaoValue = kEscritCumulativaValor,
                          .forcarValor = true}});
    p.Add({.alias = "pIndicadorTipoContribAp",
           .caption = "Indicador do Tipo de Contribuição Apurada",
           .valores = "Apuração da Contribuição Exclusivamente a Alíquota Básica=1;Apuração da Contribuição a "
                      "Alíquotas Específicas=2",
           .padrao = "1"});
    p.Add({.alias = "pIndicadorAproprCredComun",
           .caption = "Indicador de Apropriação de Créditos Comuns",
           .valores = "Método de Apropriação Direta=1;Método de Rateio Proporcional (Receita Bruta)=2",
           .padrao = "2",
           .expressoes = {.ExpressaoRequired = kApropriacaoHabilitada, .ExpressaoEnabled = kApropriacaoHabilitada}});
    p.Add({.alias = "pGerarClassifApelido",
           .caption = "Gerar Classificação pelo Apelido",
           .dicionario = "DICSIMNAO",
           .padrao = "0"});
    p.Add({.alias = "pInformarExclBCDetPisCofins",
           .caption = "Informar valores de exclusão de BC do Detalhamento de PIS/COFINS",
           .dicionario = "DICSIMNAO",
           .padrao = "0"});
    p.Add({.alias = "pGerarC100C170LctoEntrada",
           .caption = "Gerar Registro C100 e C170 para Lançamentos de Entrada",
           .dicionario = "DICSIMNAO",
           .padrao = "0",
           .expressoes = {.ExpressaoRequired = "IGUAL(PINDESCRI, 2)", .ExpressaoEnabled = "IGUAL(PINDESCRI, 2)"}});
    p.Add({.alias = "pGeraContribPrev",
           .caption = "Gerar Registros da Contribuição Previdenciária",
           .dicionario = "DICSIMNAO",
           .padrao = "0"});
    p.Add({.alias = "pAgruparFiliais",
           .caption = "Agrupar Filiais com mesma Inscrição Federal ",
           .dicionario = "DICSIMNAO",
           .padrao = "0"});
    p.Add({.alias = "pGerarCompReceitasPeriodo",
           .caption = "Gerar Registro da Composição das Receitas do Período",
           .dicionario = "DICSIMNAO",
           .padrao = "0"});
    p.Add({.alias = "pRealizouOpeReceitaCredito",
           .caption = "Empresa Realizou Operações Geradoras de Receitas e Créditos no Mês",
           .dicionario = "DICSIMNAO",
           .padrao = "1",
           .expressoes = {.ExpressaoRequired = kMesNaoDezembro,
                          .ExpressaoEnabled = kMesNaoDezembro,
                          .ExpressaoValue =
                              std::string("IF(NOT(") + kMesNaoDezembro + "), \"0\", PREALIZOUOPERECEITACREDITO)",
                          .forcarValor = true}});
    p.Add({.alias = "pInformacaoComplementar",
           .caption = "Informação Complementar",
           .padrao = "99",
           .expressoes = {.ExpressaoRequired = "IGUAL(PREALIZOUOPERECEITACREDITO, 0)",
                          .ExpressaoEnabled = "IGUAL(PREALIZOUOPERECEITACREDITO, 0)"}});
    p.Add({.alias = "pInformarDispensa",
           .caption = "Informar Dispensa da Apresentação da EFD-Contribuições no Ano",
           .valores = "Selecione=0;Sim=1;Não=2",
           .padrao = "0"});
    p.Add({.alias = "pContaCtbEFD",
           .caption = "Conta Contábil EFD Contribuições",
           .dicionario = "CONTACTB",
           .expressoes = {.ExpressaoRequired = ContaCtbHabilitada(),
                          .ExpressaoEnabled = ContaCtbHabilitada(),
                          .ExpressaoClear = "NOT (" + ContaCtbHabilitada() + ")"}});
    p.Add({.alias = "pCodigoContador", .caption = "Contador Pessoa Jurídica", .dicionario = "CODIGOCONT"});
    p.Add({.alias = "pPastaDestino", .caption = "Pasta", .dicionario = "DICDIRETORIO", .obrigatorio = true});
    p.Add({.alias = "pRepositorioTeste",
           .caption = "Forma da Geração (Uso Interno)",
           .valores = "Lançamentos EFD=2;Apuração EFD=3",
           .listaAberta = true});
    p.DeclararPeriodo("pDataInicial", "pDataFinal", false);
}

void TkDoxDPGerarArqSPEDPisCofins::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto inteiro = [this](const char* alias, int def) {
        return static_cast<int>(ks::StrToIntDef(ks::Trim(Param(alias)), def));
    };
    auto sim = [this](const char* alias) { return ks::Trim(Param(alias)) == "1"; };
    auto& p = PowerParam();
    CodigoEmpresa = inteiro("pCodigoEmpresa", 0);
    CodigoEstab = ks::Trim(Param("pCodigoEstab"));
    DataInicial = p.Param("pDataInicial").AsDate();
    DataFinal = p.Param("pDataFinal").AsDate();
    TipoEscrit = inteiro("pTipoEscrit", 0);
    NumRecAnterior = ks::Trim(Param("pNumRecAnterior"));
    IndSitEspecial = inteiro("pIndSitEsp", 0);
    IndApuracao = inteiro("pIndEscri", 1);
    CodigoIndicadorTribut = inteiro("pCodigoIndicadorTribut", 1);
    EscritLucroPresumido = inteiro("pEscritLucroPresumido", 0);
    IndicadorTipoContribAp = inteiro("pIndicadorTipoContribAp", 1);
    IndicadorAproprCredComun = inteiro("pIndicadorAproprCredComun", 2);
    GerarClassifApelido = sim("pGerarClassifApelido");
    InformarExclBCDetPisCofins = sim("pInformarExclBCDetPisCofins");
    CodigoContador = inteiro("pCodigoContador", -1);
    PastaDestino = ks::Trim(Param("pPastaDestino"));
    GeraContribPrev = inteiro("pGeraContribPrev", 0);
    AgruparFiliais = sim("pAgruparFiliais");
    GerarCompReceitasPeriodo =
        sim("pGerarCompReceitasPeriodo") && DataInicial.DateOf() >= ks::TDateTime::EncodeDate(2014, 1, 1);
    RepositorioTeste = ks::Trim(Param("pRepositorioTeste")) == "2";
    RealizouOpeReceitaCredito = sim("pRealizouOpeReceitaCredito");
    InformacaoComplementar = ks::Trim(Param("pInformacaoComplementar"));
    ContaCtbEFD = ks::Trim(Param("pContaCtbEFD"));
    GerarC100C170Entrada = sim("pGerarC100C170LctoEntrada");
    // An original bookkeeping never names a receipt to rectify, whoever runs it.
    if (TipoEscrit == 0)
        NumRecAnterior.clear();
    if (GetSession().EhExecutorJobs())
        ValidarExecutorJobs();
}

std::string TkDoxDPGerarArqSPEDPisCofins::CaminhoMenu(const std::string& acao) const {
    const ks::TClassRegistry* reg = GetSession().Options().registry;
    const ks::TClassRegistry& registro = reg ? *reg : ks::TClassRegistry::Global();
    ks::TnActionList lista;
    ks::TnPerModulos todos;
    todos.set();
    for (const auto* c : registro.Todas())
        if (c->gerarPrincAction)
            c->gerarPrincAction(lista, todos);
    if (const ks::TnAction* a = lista.Find(acao))
        return a->Category + "\\" + a->Caption;
    return acao;
}

void TkDoxDPGerarArqSPEDPisCofins::ValidarExecutorJobs() {
    auto& conn = GetSession().Conexao();
    ks::ConfigEFDUnificado cfg;
    cfg.Carregar(conn, CodigoEmpresa, DataFinal);
    ks::ControleLucro real(ks::ControleLucro::Regime::Real), presumido(ks::ControleLucro::Regime::Presumido);
    real.Carregar(conn, CodigoEmpresa, DataFinal);
    presumido.Carregar(conn, CodigoEmpresa, DataFinal);
    ks::ControleOpcaoEFD opcao;
    opcao.Carregar(conn, CodigoEmpresa, DataFinal);
    auto naoOptante = [this](const std::string& acao) {
        return "Atenção, Empresa não Optante pela EFD - Contribuições neste período!\r\nAcesse o menu \"" +
               CaminhoMenu(acao) + "\" e cadastre uma opção.";
    };
    if (presumido.Apura() || real.Apura()) {
        if (!cfg.PossuiConfigEFD())
            throw ks::EnParam("pCodigoEmpresa", naoOptante("actTkDoxDMOpcaoSpedPisCofins"));
        if (!opcao.GetEhOptanteEFD())
            throw ks::EnParam("pCodigoEmpresa", naoOptante("actTkTalDMOpcaoEFD"));
    }
    if ((EscritLucroPresumido == 1 || EscritLucroPresumido == 2) && !presumido.Apura() && !opcao.GetEhOptanteEFD())
        throw ks::EnParam("pEscritLucroPresumido",
                          "Para geração dos Registros F500 - Regime de Caixa e F550 - Regime de Competência a empresa "
                          "deverá ser optante do Lucro Presumido ou EFD Contribuições no período!");
    if (CodigoContador == -1) {
        // Without a legal-person accountant, the head office's responsible accountant.
        auto cur = GetSession().Conexao().Abrir(
            "select CONTADORRESPFISCAL from CFGESTABFIS where CODIGOEMPRESA = :pEmp and CODIGOESTAB = 1",
            {ks::Variant(CodigoEmpresa)});
        if (cur->Proximo())
            CodigoContador = static_cast<int>(cur->Valor(0).AsIntegerDef(-1));
    }
}

std::filesystem::path TkDoxDPGerarArqSPEDPisCofins::MontarPastaJob(const std::string& pasta) const {
    static const char* const meses[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                        "jul", "ago", "set", "out", "nov", "dez"};
    // The folder part of the given text, as a file name's folder: "/x/saida" gives "/x", "/x/saida/" gives
    // "/x/saida".
    const auto barra = pasta.find_last_of('/');
    const std::string base = barra == std::string::npos ? std::string() : pasta.substr(0, barra);
    int ano = 0, mes = 0, dia = 0;
    DataInicial.DecodeDate(ano, mes, dia);
    char emp[32], estab[32];
    std::snprintf(emp, sizeof emp, "Emp %04lld", static_cast<long long>(CodigoEmpresa));
    std::snprintf(estab, sizeof estab, "Estab %04lld", static_cast<long long>(ks::StrToIntDef(CodigoEstab, 0)));
    return std::filesystem::path(base) / emp / estab / std::to_string(ano) /
           (mes >= 1 && mes <= 12 ? meses[mes - 1] : "");
}

bool TkDoxDPGerarArqSPEDPisCofins::EhEstabSCP() {
    int64_t estab = 0;
    if (!ks::TryStrToInt(CodigoEstab, estab))
        return false;
    auto cur = GetSession().Conexao().Abrir(
        "select SOCIEDADECONTAPARTICIPACAO from ESTAB where CODIGOEMPRESA = :pEmp and CODIGOESTAB = :pEstab",
        {ks::Variant(CodigoEmpresa), ks::Variant(estab)});
    return cur->Proximo() && ks::Trim(cur->Valor(0).AsString()) == "1";
}

std::string TkDoxDPGerarArqSPEDPisCofins::PegarEstabNaoSCP() {
    std::string r;
    for (const auto& e : ks::CriarListaEstabNaoSCP(GetSession().Conexao(), CodigoEmpresa, DataInicial, DataFinal))
        r += (r.empty() ? "" : ";") + std::to_string(e.CodigoEstab);
    return r;
}

void TkDoxDPGerarArqSPEDPisCofins::VerificarFilialSCP() {
    if (CodigoEstab.empty() || EhEstabSCP())
        return;
    MsgTree(nullptr,
            "Atenção! A Filial selecionada não é SCP. Será gerada a Movimentação Fiscal (Blocos A, C, D e F) "
            "referente à filial selecionada e a Apuração (Bloco M) referente à Empresa Consolidada",
            1);
}

void TkDoxDPGerarArqSPEDPisCofins::Executar() {
    TnDMPowerParam::Executar();
    VerificarFilialSCP();
    if (CfgEmpNomeArquivo.empty())
        CfgEmpNomeArquivo = ks::TNomeArquivo::PegarPadraoNome(GetSession().Conexao(), "NOMEARQSPEDPISCOFINS");
    if (GetSession().EhExecutorJobs()) {
        PastaDestino = MontarPastaJob(PastaDestino).string();
        std::error_code ec;
        std::filesystem::create_directories(PastaDestino, ec);
    }
    TempoInicio();
    TkDoxGerarArqSPEDPisCofins g(GetSession());
    g.CodigoEmpresa = CodigoEmpresa;
    g.CodigoEstab = CodigoEstab.empty() ? PegarEstabNaoSCP() : CodigoEstab;
    g.DataInicial = DataInicial;
    g.DataFinal = DataFinal;
    g.TipoEscrit = TipoEscrit;
    g.IndSitEspecial = IndSitEspecial;
    g.NumEscritAnterior = NumRecAnterior;
    g.IndApuracao = IndApuracao;
    g.CodigoIndicadorTribut = CodigoIndicadorTribut;
    g.EscritLucroPresumido = EscritLucroPresumido;
    g.IndicadorTipoContribAp = IndicadorTipoContribAp;
    g.IndicadorAproprCredComun = IndicadorAproprCredComun;
    g.GerarClassifApelido = GerarClassifApelido;
    g.InformarExclBCDetPisCofins = InformarExclBCDetPisCofins;
    g.CodigoContador = CodigoContador;
    g.PastaDestino = std::filesystem::path(PastaDestino);
    g.GeraContribPrev = GeraContribPrev;
    g.AgruparFiliais = AgruparFiliais;
    g.GerarCompReceitasPeriodo = GerarCompReceitasPeriodo;
    g.CfgEmpNomeArquivo = CfgEmpNomeArquivo;
    g.MsgTreeLista = GetMsgTreeLista();
    g.EstabSCP = EhEstabSCP();
    g.RepositorioTeste = RepositorioTeste;
    g.RealizouOpeReceitaCredito = RealizouOpeReceitaCredito;
    g.InformacaoComplementar = InformacaoComplementar;
    g.ContaCtbEFD = ContaCtbEFD;
    g.IndEscr = static_cast<int>(PowerParam().Param("pIndEscri").AsInteger());
    g.GerarC100C170Entrada = GerarC100C170Entrada;
    g.GerarBloco0120 = GerarBloco0120;
    g.ClientDataSetXML = ClientDataSetXML;
    g.Executar();
    NomeArquivoDownload = g.EmpNomeArquivo();
    MsgTree(nullptr, "Operação concluída! Tempo decorrido: " + TempoFinal(), 1);
}

void RegistrarkDoxDPGerarArqSPEDPisCofins(ks::TClassRegistry& r) {
    ks::nRegisterClass<TkDoxDPGerarArqSPEDPisCofins>(r, TkDoxDPGerarArqSPEDPisCofins::kNomeClasse);
}

} // namespace kdox
