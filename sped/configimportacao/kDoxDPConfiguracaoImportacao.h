#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// The import-configuration hub: for the kind of import chosen in "pTipoImportacao" it creates, by class name, the
// configuration editor, the duplication process and the further processes of that kind, each on its page, and lists
// them in its tree. It owns what it creates: a change of kind lets go of the old kind's modules before creating the
// new ones, so at most one kind's modules live at a time. Not thread-safe.
class TkDoxDPConfiguracaoImportacao : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPConfiguracaoImportacao";
    using ks::TnDMPowerParam::TnDMPowerParam;

    // A page of the hub and the modules placed on it, in creation order.
    struct Pagina {
        std::string nome, caption;
        bool visivel = false;
        std::vector<std::shared_ptr<ks::TnDataModule>> modulos;
    };

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // Rebuilds the pages for FTipoConfiguracao. A class that the registry does not know stops the kind's building
    // with an error node; what was created before it stays until the next change of kind.
    void ConfigurarImportacao();
    // What a change of "pTipoImportacao" does: rebuilds only when the code differs from the one shown.
    void ParamChange(const std::string& alias);

    int GetTipoConfiguracao() const { return FTipoConfiguracao; }
    // Every module created for the current kind, in creation order.
    const std::vector<std::shared_ptr<ks::TnDataModule>>& GetLstDM() const { return FLstDM; }
    // The visible pages, in page order ("Configuração Importação" first).
    std::vector<const Pagina*> PaginasVisiveis() const;

private:
    bool CriarDetalhe(const std::string& classe, Pagina& pagina);
    bool CriarAba(const std::string& cadastro, const std::string& duplicacao);
    Pagina& PaginaPorNome(const std::string& nome, const std::string& caption);
    void LiberarModulos();

    int FTipoConfiguracao = 0;
    std::vector<std::shared_ptr<ks::TnDataModule>> FLstDM;
    std::vector<Pagina> paginas_;
};

void RegistrarkDoxDPConfiguracaoImportacao(ks::TClassRegistry& registro);

} // namespace kdox
