#include "sped/configimportacao/kDoxDPConfiguracaoImportacao.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {

constexpr const char* kPagConfig = "TabSheetConfiguracaoImportacao";
constexpr const char* kPagDuplicar = "TabSheetDuplicarConfiguracao";
constexpr const char* kPagNaturezas = "TabSheetConfigNaturezas";
constexpr const char* kPagNaturezasDupl = "TabSheetDuplicarConfigNaturezas";
constexpr const char* kPagPisCofins = "TabSheetRelacPisCofinsConfig";
constexpr const char* kPagPisCofinsDupl = "TabSheetRelacPisCofinsDuplicar";
constexpr const char* kPagReg60 = "TabCfgSintReg60";

// What each kind of import builds: the editor, its duplication ("" when it has none) and the further processes with
// the page each goes to.
struct Extra {
    const char* pagina;
    const char* classe;
};
struct Tipo {
    int codigo;
    const char* cadastro;
    const char* duplicacao;
    std::vector<Extra> extras;
};

const std::vector<Tipo>& Tipos() {
    static const std::vector<Tipo> t = {
        {1, "TkDoxDMCfgSINTEGRA", "", {{kPagReg60, "TkTalDPCfgImpSintegraRegraReg60"}}},
        {2, "TkDoxDMCfgCAT52", "", {}},
        {3,
         "TkTalDMCFGImpNFE",
         "TkTalDPDuplicarCfgImpNfe",
         {{kPagNaturezas, "TkTalDPCFGImpNFeRegraCFOP"},
          {kPagNaturezasDupl, "TkTalDPDuplicarCfgImpNFeRegraCFOP"},
          {kPagPisCofins, "TkTalDPConfigRelacPisCofinsTabSPED"},
          {kPagPisCofinsDupl, "TkTalDPDuplicarCfgRelacPisCofinsTabSPED"}}},
        {4, "TkTalDMCFGImpCTE", "TkTalDPDuplicarCfgImpCTE", {}},
        {5,
         "TkTalDMCFGImpSPEDFis",
         "TkTalDPDuplicarCFGImpSPEDFis",
         {{kPagPisCofins, "TkTalDPConfigRelacPisCofinsTabSPED"},
          {kPagPisCofinsDupl, "TkTalDPDuplicarCfgRelacPisCofinsTabSPED"}}},
        {6, "TkDoxDMCfgSefPE", "", {}},
        {7, "TkTalDMCFGImpSefII", "", {}},
        {8, "TkDoxDMCfgCAT102", "", {}},
    };
    return t;
}

} // namespace

void TkDoxDPConfiguracaoImportacao::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    // A code outside the list shows no editor rather than being refused.
    PowerParam().Add({.alias = "pTipoImportacao",
                      .caption = "Importação",
                      .valores = "NF-e / NFC-e / CF-e / NFCom / NF3-e=3;CT-e / CT-e OS / BP-e=4;SEFI=6;SEFII=7;ECF "
                                 "CAT/52=2;CAT/102=8;SINTEGRA=1;SPED Fiscal=5",
                      .padrao = "3",
                      .obrigatorio = true,
                      .hint = "Selecione o tipo de importação para as configurações",
                      .listaAberta = true});
    paginas_ = {{kPagConfig, "Configuração Importação", true, {}},
                {kPagDuplicar, "Duplicar Configuração", false, {}},
                {kPagNaturezas, "Configurador por Naturezas - Configuração", false, {}},
                {kPagNaturezasDupl, "Configurador por Naturezas - Duplicar Configuração", false, {}},
                {kPagPisCofins, "Relacionamento Pis/Cofins - Configuração", false, {}},
                {kPagPisCofinsDupl, "Relacionamento Pis/Cofins - Duplicar Configuração", false, {}}};
    FTipoConfiguracao = 0;
}

void TkDoxDPConfiguracaoImportacao::DataModuleDestroy() {
    LiberarModulos();
    ks::TnDMPowerParam::DataModuleDestroy();
}

void TkDoxDPConfiguracaoImportacao::LiberarModulos() {
    for (auto& p : paginas_)
        p.modulos.clear();
    for (auto& dm : FLstDM)
        GetSession().DMs().Liberar(dm);
    FLstDM.clear();
}

TkDoxDPConfiguracaoImportacao::Pagina& TkDoxDPConfiguracaoImportacao::PaginaPorNome(const std::string& nome,
                                                                                    const std::string& caption) {
    for (auto& p : paginas_)
        if (ks::SameText(p.nome, nome))
            return p;
    paginas_.push_back({nome, caption, false, {}});
    return paginas_.back();
}

bool TkDoxDPConfiguracaoImportacao::CriarDetalhe(const std::string& classe, Pagina& pagina) {
    auto dm = GetSession().DMs().CriarDM(classe);
    if (!dm) {
        ControleMensagem().AddErro("Classe " + classe + " não registrada.");
        return false;
    }
    FLstDM.push_back(dm);
    pagina.modulos.push_back(dm);
    pagina.visivel = true;
    return true;
}

bool TkDoxDPConfiguracaoImportacao::CriarAba(const std::string& cadastro, const std::string& duplicacao) {
    if (!CriarDetalhe(cadastro, PaginaPorNome(kPagConfig, "")))
        return false;
    auto& dupl = PaginaPorNome(kPagDuplicar, "");
    dupl.visivel = false;
    return duplicacao.empty() || CriarDetalhe(duplicacao, dupl);
}

void TkDoxDPConfiguracaoImportacao::ConfigurarImportacao() {
    for (auto& p : paginas_)
        p.visivel = ks::SameText(p.nome, kPagConfig);
    LiberarModulos();
    for (const auto& t : Tipos()) {
        if (t.codigo != FTipoConfiguracao)
            continue;
        if (!CriarAba(t.cadastro, t.duplicacao))
            return;
        for (const auto& e : t.extras) {
            auto& pagina = PaginaPorNome(e.pagina, "Regras Registro Tipo 60 (Optante SPED)");
            if (!CriarDetalhe(e.classe, pagina))
                return;
        }
        return;
    }
}

void TkDoxDPConfiguracaoImportacao::ParamChange(const std::string& alias) {
    if (!ks::SameText(alias, "pTipoImportacao"))
        return;
    const int codigo = static_cast<int>(ks::StrToIntDef(ks::Trim(Param("pTipoImportacao")), 0));
    if (codigo != FTipoConfiguracao) {
        FTipoConfiguracao = codigo;
        ConfigurarImportacao();
    }
}

void TkDoxDPConfiguracaoImportacao::Executar() {
    ks::TnDMPowerParam::Executar();
    const int codigo = static_cast<int>(ks::StrToIntDef(ks::Trim(Param("pTipoImportacao")), 0));
    if (codigo != FTipoConfiguracao || FTipoConfiguracao == 0) {
        FTipoConfiguracao = codigo;
        ConfigurarImportacao();
    }
    for (const auto* p : PaginasVisiveis()) {
        auto* no = MsgTree(nullptr, p->caption, ks::kMsgGrupo);
        for (const auto& dm : p->modulos)
            MsgTree(no, dm->ClassName(), ks::kMsgGrupo);
    }
}

std::vector<const TkDoxDPConfiguracaoImportacao::Pagina*> TkDoxDPConfiguracaoImportacao::PaginasVisiveis() const {
    std::vector<const Pagina*> r;
    for (const auto& p : paginas_)
        if (p.visivel)
            r.push_back(&p);
    return r;
}

void TkDoxDPConfiguracaoImportacao::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    ks::GerarPrincAction(lista, modulos, {ks::kTal}, "70 Configurações", "Importações", kNomeClasse, 80);
    ks::GerarPrincAction(lista, modulos, {ks::kDox}, "10 Cadastros", "Importações", kNomeClasse, 30);
}

void RegistrarkDoxDPConfiguracaoImportacao(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDPConfiguracaoImportacao>(registro, TkDoxDPConfiguracaoImportacao::kNomeClasse);
}

} // namespace kdox
