#pragma once
#include <functional>
#include <memory>
#include <string>

#include "shell/dataset/TnClientDataSet.h"
#include "shell/process/TnDMPowerParam.h"
#include "sped/relacoes/RelacProdutoFornecIntf.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// The menu process "Relacionamento Produto/Fornecedor e Serviço": consults, maintains and configures the supplier
// relations of one company and establishment, of the kind and load kind that "pTipoOperacao" picks (0/1 products,
// 2/3 municipal services, 5/4 NBS services; 1, 3 and 4 configure). Executar loads the grid of the operation
// ("dataset", "datasetServicos", "datasetServicosNBS" components) and lists how many rows it holds. There is no
// form: callers change the grids through EditarCampo (which runs the field handlers and keeps the change marks), and
// run the save, delete and replicate actions by their methods. Questions to the user go to Perguntar (by default
// answered "Sim", as an unattended run would). Not thread-safe.
class TkDoxDPRelacProdutoFornec : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPRelacProdutoFornec";
    explicit TkDoxDPRelacProdutoFornec(ks::Session& session);

    static void GerarPrincAction(ks::TnActionList& list, const ks::TnPerModulos& modulos);
    static std::string PegarVerificaSelecao() { return "CODIGOEMPRESA;CODIGOESTAB"; }
    static std::string GetFormClass() { return "TkDoxFMRelacProdutoFornec"; }

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;

    // Reads the panel into the configuration and loads the grid of the operation, with the field handlers quiet.
    void ExecutarAtualizarCds();
    // The panel's "ActSalvarProcesso": checks and saves the grid of the operation, then reloads it. Failures become
    // error nodes of the tree; a failed product check keeps the grid's edits.
    void actAtualizarDados();
    // The panel's "ActCancelarProcesso": reloads, discarding unsaved edits.
    void actCancelarConfiguracoes() { Executar(); }

    // Sets a field of the current row of one of the grids as the user's typing would: runs the field's handler (which
    // may refuse the value with an exception, leaving the row as it was) and the change marks of the grid.
    void EditarCampo(ks::TnClientDataSet& grade, const std::string& campo, const ks::Variant& valor);

    // Delete actions: ask, mark and write at once (rows marked 4 are never touched), then reload whatever the
    // answer was.
    void nActExcluirRegistroProduto();
    void nActExcluirTodosProduto();
    void nActExcluirRegistroServico(bool nbs);
    void nActExcluirTodosServico(bool nbs);
    // Opens the duplication of product relations between establishments (created by class name; it takes nothing
    // from this process). Returns it, or nullptr when that process is not registered.
    std::shared_ptr<ks::TnDataModule> nActDuplicarRelac();
    // Replicate actions of the product grid: the current row's value of the field (with its companions) goes to
    // every row whose stored copy differs from it. `campo` is one of CODIGOCFOPORIGEM, CODIGOCFOP, CSTICMS, CSTIPI,
    // CODIGOPESSOA, CODIGOPRODUTO.
    void ReplicarProduto(const std::string& campo);
    // Replicate of the service grids: the current row's CFOPs, product, taxes and income nature go to every row.
    void ReplicarCampos(bool nbs);

    ks::TnClientDataSet& GradeProduto() { return *cdsRelacProdutoFornec_; }
    ks::TnClientDataSet& GradeServicos() { return *cdsRelacServicos_; }
    ks::TnClientDataSet& GradeServicosNBS() { return *cdsRelacServicosNBS_; }
    const TRelacProdutoFornecConfig& Config() const { return FConfig; }

    // Answers a question ("Sim" = true). Default: always "Sim".
    std::function<bool(const std::string&)> Perguntar = [](const std::string&) { return true; };

private:
    int Operacao() const;
    void LerParametros();
    void CarregarGrade();
    void SalvarServicos();
    bool ValidarRelacoesProduto();
    void ConfirmarProdutoNBS();
    int64_t ProdutoDaReferencia(const std::string& referencia);
    void Recarregar();

    std::shared_ptr<ks::TnClientDataSet> cdsRelacProdutoFornec_, cdsRelacServicos_, cdsRelacServicosNBS_;
    TRelacProdutoFornecConfig FConfig;
    bool FPodeAlterar = true;
};

void RegistrarkDoxDPRelacProdutoFornec(ks::TClassRegistry& registry);

} // namespace kdox
