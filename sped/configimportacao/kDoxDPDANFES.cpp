#include "sped/configimportacao/kDoxDPDANFES.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/ExecutarProcesso.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"
#include "shell/registry/TClassRegistry.h"
#include "sped/configimportacao/kDoxDPDANFE.h"

namespace kdox {

namespace {

// "Nome=indice" of each captcha kind, joined by ";"; empty when the installation lists none.
std::string TiposCaptcha(ks::Session& s) {
    if (!s.TemConexao())
        return {};
    std::string r;
    auto cur = s.Conexao().Abrir("select NOME, INDICE from CAPTCHATIPO order by INDICE");
    while (cur->Proximo())
        r += (r.empty() ? "" : ";") + cur->Valor(0).AsString() + "=" + cur->Valor(1).AsString();
    return r;
}

} // namespace

void TkDoxDPDANFES::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true);
    auto& p = PowerParam();
    p.Add({.alias = "pCaptchaTipo", .caption = "Tipo de Captcha", .valores = TiposCaptcha(GetSession())});
    p.Add({.alias = "pCaptchaUsuario", .caption = "Usuário"});
    p.Add({.alias = "pCaptchaSenha", .caption = "Senha", .secreto = true});
    p.Add({.alias = "pPasta", .caption = "Pasta", .dicionario = std::string(ks::DICDIRETORIO)});
    p.Add({.alias = "pChaveAcesso", .caption = "Chaves de Acesso", .hint = "Uma chave de acesso por linha"});
    p.Add({.alias = "pXML", .oculto = true});
}

void TkDoxDPDANFES::Executar() {
    ks::TnDMPowerParam::Executar();
    auto& dms = GetSession().DMs();
    auto dm = dms.CriarDM(TkDoxDPDANFE::kNomeClasse);
    if (!dm)
        throw ks::Exception(std::string("Classe ") + TkDoxDPDANFE::kNomeClasse + " não registrada.");
    // The portal process is released at the end of the batch, also on failure.
    struct Liberar {
        ks::TnDMManager& dms;
        std::shared_ptr<ks::TnDataModule> dm;
        ~Liberar() { dms.Liberar(dm); }
    } liberar{dms, dm};
    auto* danfe = dynamic_cast<ks::TnDMPowerParam*>(dm.get());
    if (!danfe)
        throw ks::Exception(std::string("Classe ") + TkDoxDPDANFE::kNomeClasse + " não é um processo.");
    danfe->GuardarMsgTreeLista(GetMsgTreeLista());
    auto& painel = danfe->PowerParam();
    for (const char* alias : {"pCaptchaTipo", "pCaptchaUsuario", "pCaptchaSenha", "pPasta"})
        painel.Param(alias).SetValue(Param(alias));

    // The portal process answers before it returns, so a key whose "pXML" is still empty was not fetched: it is
    // reported and the batch goes on instead of waiting for it.
    for (const auto& linha : ks::Split(Param("pChaveAcesso"), '\n')) {
        const std::string chave = ks::Trim(linha);
        if (chave.empty())
            continue;
        painel.Param("pXML").SetValue("");
        painel.Param("pChaveAcesso").SetValue(chave);
        ks::ExecutarProcesso(*danfe);
        if (ks::Trim(danfe->Param("pXML")).empty())
            ControleMensagem().AddErro("Chave de Acesso " + chave + ": documento não obtido.");
    }
}

void TkDoxDPDANFES::GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos) {
    if (auto* a = ks::GerarPrincAction(lista, modulos, {ks::kTal, ks::kDox}, "110 Arquivos\\02 Estaduais",
                                       "Baixar varias DANFe", kNomeClasse, 310))
        a->ControlaDireito = false;
}

void RegistrarkDoxDPDANFES(ks::TClassRegistry& registro) {
    ks::nRegisterClass<TkDoxDPDANFES>(registro, TkDoxDPDANFES::kNomeClasse);
}

} // namespace kdox
