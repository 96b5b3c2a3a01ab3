#include "sped/configimportacao/kDoxDPDANFE.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/files/TextFileWriter.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace kdox {

namespace {
constexpr int kTentativasCaptcha = 3;
}

void TkDoxDPDANFE::DataModuleCreate() {
    ks::TnDMPowerParam::DataModuleCreate();
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true);
    auto& p = PowerParam();
    p.Add({.alias = "pChaveAcesso", .caption = "Chave de Acesso"});
    p.Add({.alias = "pCaptchaTipo", .caption = "Tipo Captcha"});
    p.Add({.alias = "pCaptchaUsuario", .caption = "Captcha Usuário"});
    p.Add({.alias = "pCaptchaSenha", .caption = "Captcha Senha", .secreto = true});
    p.Add({.alias = "pPasta", .caption = "Pasta", .dicionario = std::string(ks::DICDIRETORIO)});
    p.Add({.alias = "pXML", .caption = "XML", .oculto = true});
    p.Add({.alias = "pFecharForm", .padrao = "0", .oculto = true});
    p.Add({.alias = "pEhResumo", .padrao = "0", .oculto = true});
}

void TkDoxDPDANFE::Executar() {
    ks::TnDMPowerParam::Executar();
    PowerParam().Param("pEhResumo").SetValue("0");
    std::string chave;
    for (char c : Param("pChaveAcesso"))
        if (c >= '0' && c <= '9')
            chave += c;
    if (!transporte_)
        throw ks::Exception("Consulta ao portal da NF-e não disponível nesta instalação.");
    const TCaptchaDANFE captcha{Param("pCaptchaTipo"), Param("pCaptchaUsuario"), Param("pCaptchaSenha")};
    std::string xml;
    for (int tentativa = 1;; ++tentativa) {
        try {
            xml = transporte_->BaixarXML(chave, captcha);
            break;
        } catch (const ECaptchaDANFE&) {
            if (tentativa >= kTentativasCaptcha)
                throw ks::Exception("Não foi possível quebrar o Captcha da chave " + chave + ".");
            MsgTree(nullptr,
                    "Tentativa " + std::to_string(tentativa + 1) + " de " + std::to_string(kTentativasCaptcha) +
                        " para Quebra de Captcha!",
                    ks::kMsgProgresso);
        }
    }
    if (xml.empty()) {
        ControleMensagem().AddErro("NF-e " + chave + " não encontrada no portal.");
        return;
    }
    const std::string pasta = ks::Trim(Param("pPasta"));
    const std::filesystem::path destino =
        (pasta.empty() ? GetSession().TempDir() : std::filesystem::path(pasta)) / (chave + ".Xml");
    ks::TextFileWriter w(destino, ks::TextFileFormat::Utf8Lf, &GetSession().Cancelamento());
    w.WriteLine(xml);
    w.Commit();
    PowerParam().Param("pXML").SetValue(xml);
    ControleMensagem().AddConfirmacao(destino.string());
}

void RegistrarkDoxDPDANFESeAusente(ks::TClassRegistry& registro) {
    if (!registro.Encontrar(TkDoxDPDANFE::kNomeClasse))
        ks::nRegisterClass<TkDoxDPDANFE>(registro, TkDoxDPDANFE::kNomeClasse);
}

} // namespace kdox
