#include "sped/efdcontribuicoes/TkDoxGerarArqSPEDPisCofins.h"

#include "shell/controls/ConfigEFDUnificado.h"
#include "shell/controls/TnConfig.h"
#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoC.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"
#include "sped/efdcontribuicoes/TnRegistros0SPEDPisCofins.h"

namespace kdox {

bool TkDoxGerarArqSPEDPisCofins::GerarBlocoP() {
    if (GeraContribPrev != 1)
        return false;
    auto cur = GetSession().Conexao().Abrir(
        "select CODIGOESTAB, COALESCE(VALORTOTAL1,0) + COALESCE(VALORTOTAL2,0) + COALESCE(VALORTOTAL3,0) + "
        "COALESCE(VALORTOTAL4,0) from TOTALCONTPATRONALDET where CODIGOEMPRESA = :pEmp and DATATOTAL between "
        ":pIni and :pFim",
        {ks::Variant(CodigoEmpresa), ks::Variant(DataInicial), ks::Variant(DataFinal)});
    ks::Currency soma;
    bool algum = false;
    while (cur->Proximo())
        if (ks::SelecaoContem(CodigoEstab, cur->Valor(0).AsInteger())) {
            soma = soma + cur->Valor(1).AsCurrency();
            algum = true;
        }
    return algum && soma.Raw() > 0;
}

std::vector<std::string> TkDoxGerarArqSPEDPisCofins::ClassesBlocos() {
    ks::ConfigEFDUnificado cfg;
    cfg.Carregar(GetSession().Conexao(), CodigoEmpresa, DataFinal);
    const bool financeira = cfg.PossuiConfigEFD() && cfg.GetIndAtivPrepond() == 3;
    std::vector<std::string> r;
    if (EscritLucroPresumido != 1 && EscritLucroPresumido != 2 && !financeira) {
        r.push_back("TkDoxDPGerarSPEDPisCofinsBlocoA");
        r.push_back(ks::TnConfig::GerarEFDMemoria(GetSession().Conexao()) ? "TkDoxDPGerarSPEDPisCofinsBlocoCMemoria"
                                                                          : "TkDoxDPGerarSPEDPisCofinsBlocoC");
        r.push_back("TkDoxDPGerarSPEDPisCofinsBlocoD");
    }
    r.push_back("TkDoxDPGerarSPEDPisCofinsBlocoF");
    if (cfg.PossuiConfigEFD())
        r.push_back("TkDoxDPGerarSPEDPisCofinsBlocoI");
    r.push_back("TkDoxDPGerarSPEDPisCofinsBlocoM");
    if (!financeira && GerarBlocoP())
        r.push_back("TkDoxDPGerarSPEDPisCofinsBlocoP");
    r.push_back("TkDoxDPGerarSPEDPisCofinsBloco1");
    return r;
}

void TkDoxGerarArqSPEDPisCofins::CriarBlocos() {
    const ks::TClassRegistry* reg = GetSession().Options().registry;
    const ks::TClassRegistry& registro = reg ? *reg : ks::TClassRegistry::Global();
    for (const auto& classe : ClassesBlocos()) {
        // A block whose module this installation does not carry is left out of the file.
        if (!registro.Encontrar(classe))
            continue;
        AdicionarBloco(classe);
    }
}

std::unique_ptr<ks::TnControleBloco0> TkDoxGerarArqSPEDPisCofins::CriarControleBloco0() {
    return std::make_unique<TnControleBloco0SPEDPisCofins>(GetSession());
}

std::vector<ks::TEstabAtivo> TkDoxGerarArqSPEDPisCofins::CriarListaEstab() {
    if (!ks::Trim(CodigoEstab).empty())
        return ks::CriarListaEstabAtiva(GetSession().Conexao(), CodigoEmpresa, CodigoEstab, DataInicial, DataFinal);
    return ks::CriarListaEstabNaoSCP(GetSession().Conexao(), CodigoEmpresa, DataInicial, DataFinal);
}

void TkDoxGerarArqSPEDPisCofins::Inicializar() {
    TkDoxGerarArqGenerator::Inicializar();
    controleBloco1_.MsgTreeLista = MsgTreeLista;
    controleBloco1_.ItemTreeNode = NoBloco("1");
    controleBloco1_.IndEscr = IndEscr;
}

void TkDoxGerarArqSPEDPisCofins::ConfigurarBloco(ks::TkDoxDPGerarSPEDGeneratorBase& bloco) {
    TkDoxGerarArqGenerator::ConfigurarBloco(bloco);
    auto* b = dynamic_cast<TkDoxDPGerarSPEDPisCofinsBlocoBase*>(&bloco);
    if (!b)
        throw ks::Exception("Bloco " + bloco.GetNameBloco() + " não é um bloco da EFD Contribuições");
    b->EscritLucroPresumido = EscritLucroPresumido;
    b->CodigoIndicadorTribut = CodigoIndicadorTribut;
    b->IndicadorTipoContribAp = IndicadorTipoContribAp;
    b->IndicadorAproprCredComun = IndicadorAproprCredComun;
    b->IndApuracao = IndApuracao;
    b->AgruparFiliais = AgruparFiliais;
    b->ControleBloco1 = &controleBloco1_;
    b->EstabSCP = EstabSCP;
    b->EmpresaPossuiEstabSCP = EmpresaPossuiEstabSCP;
    b->RepositorioTeste = RepositorioTeste;
    b->GerarClassifApelido = GerarClassifApelido;
    b->InformarExclBCDetPisCofins = InformarExclBCDetPisCofins;
    b->LimparRefProduto = DeveLimparFormatRefProduto;
    if (auto* c = dynamic_cast<TkDoxDPGerarSPEDPisCofinsBlocoC*>(b))
        c->GerarC100C170Entrada = GerarC100C170Entrada;
}

void TkDoxGerarArqSPEDPisCofins::InicializarBloco0() {
    auto& c = ControleBloco0().Config();
    c.TipoEscrituracao = TipoEscrit;
    c.NumEscritAnterior = NumEscritAnterior;
    c.IndSitEspecial = IndSitEspecial;
    c.CodigoIndicadorTribut = CodigoIndicadorTribut;
    c.IndicadorTipoContribAp = IndicadorTipoContribAp;
    c.IndicadorAproprCredComun = IndicadorAproprCredComun;
    c.EscritLucroPresumido = EscritLucroPresumido;
    c.GeraContribPrev = GeraContribPrev;
    c.EstabSCP = EstabSCP;
    c.RealizouOpeReceitaCredito = RealizouOpeReceitaCredito;
    c.InformacaoComplementar = InformacaoComplementar;
    c.GerarClassifApelido = GerarClassifApelido;
    c.GerarBloco0120 = GerarBloco0120;
    c.ClientDataSetXML = ClientDataSetXML;
    TkDoxGerarArqGenerator::InicializarBloco0();
}

void TkDoxGerarArqSPEDPisCofins::ConfigurarRegistro0100() {
    TkDoxGerarArqGenerator::ConfigurarRegistro0100();
    ControleBloco0().GetRegistro("0110").AddRegistro(ks::Variant(CodigoEmpresa));
    ControleBloco0().GetRegistro("0120").AddRegistro(ks::Variant(CodigoEmpresa));
    if (EstabSCP || ks::GerarBlocosLucroPresumidoAteJunho2012(CodigoEmpresa, DataFinal) || EscritLucroPresumido == 0) {
        const int64_t estab = ks::StrToIntDef(ks::Trim(CodigoEstab), 1);
        ControleBloco0().SetCodigoEstab(estab);
        ControleBloco0().GetRegistro("0140").AddRegistro(ks::Variant(estab));
    }
    if (GerarCompReceitasPeriodo) {
        auto* r0900 = dynamic_cast<TnRegistro0900*>(&ControleBloco0().GetRegistro("0900"));
        if (!r0900)
            throw ks::Exception("Registro 0900 não encontrado!");
        r0900->AddRegistroUnico();
    }
}

} // namespace kdox
