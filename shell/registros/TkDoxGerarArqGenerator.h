#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Text.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/registros/TGeneratorFile.h"
#include "shell/registros/TListaEstab.h"
#include "shell/registros/TkDoxDPGerarSPEDGeneratorBase.h"
#include "shell/registros/TnControleBloco0.h"
#include "shell/registros/TnControleBloco9.h"

namespace ks {

class Session;

// Assembles one block-structured text file: Bloco 0, the obligation's blocks in order (each framed by its X001 and
// X990 records) and Bloco 9. Each block is a data module created by class name that writes a temporary file of its
// own; the Bloco 0 and Bloco 9 controls are state of this run. The obligation derives from it (block list, Bloco 0
// control, extension). Owned by the process that runs it; one run per object; not thread-safe.
class TkDoxGerarArqGenerator {
public:
    explicit TkDoxGerarArqGenerator(Session& session);
    virtual ~TkDoxGerarArqGenerator();
    TkDoxGerarArqGenerator(const TkDoxGerarArqGenerator&) = delete;
    TkDoxGerarArqGenerator& operator=(const TkDoxGerarArqGenerator&) = delete;

    int64_t CodigoEmpresa = 0;
    std::string CodigoEstab;
    TDateTime DataInicial, DataFinal;
    int CodigoContador = -1;
    std::filesystem::path PastaDestino;
    std::string CfgEmpNomeArquivo;
    TnMsgTreeListaPtr MsgTreeLista;
    bool EhAuto = false;

    const std::string& EmpNomeArquivo() const { return empNomeArquivo_; }
    bool Sucesso() const { return sucesso_; }
    TnControleBloco0& ControleBloco0() { return *controleBloco0_; }
    TnControleBloco9& ControleBloco9() { return controleBloco9_; }
    TGeneratorFile& GeneratorFileSPED() { return saida_; }
    // The tree node of a block ("0", a block name, "9"); nullptr when none.
    TnMsgTreeNode* NoBloco(const std::string& nome) const;

    // The whole run. A failure of the blocks or of the assembly becomes an error node and Sucesso stays false; a
    // failure while preparing (Inicializar) reaches the caller. The output file exists under its name only after
    // a complete run.
    void Executar();

protected:
    Session& GetSession() const { return session_; }
    virtual std::string GetExtensaoArquivo() const = 0;
    virtual void CriarBlocos() = 0;
    virtual std::unique_ptr<TnControleBloco0> CriarControleBloco0() = 0;
    virtual std::vector<TEstabAtivo> CriarListaEstab();
    // Creates a block module by class name and appends it; raises Exception when the class is unknown or is not a
    // block module.
    virtual TkDoxDPGerarSPEDGeneratorBase& AdicionarBloco(const std::string& classe);
    virtual void ConfigurarBloco(TkDoxDPGerarSPEDGeneratorBase& bloco);
    virtual void InicializarBloco0();
    virtual void ConfigurarRegistro0100();
    virtual void Inicializar();
    virtual void Finalizar();
    const std::vector<std::shared_ptr<TkDoxDPGerarSPEDGeneratorBase>>& Blocos() const { return blocos_; }
    bool ManterTemporarios() const;

private:
    void ConfigurarNomeArquivo();
    void ExecutarBlocos();
    void MontarArquivo();
    void GerarBlocos();

    Session& session_;
    std::unique_ptr<TnControleBloco0> controleBloco0_;
    TnControleBloco9 controleBloco9_;
    TGeneratorFile saida_;
    std::vector<std::shared_ptr<TkDoxDPGerarSPEDGeneratorBase>> blocos_;
    std::vector<std::string> classesBlocos_;
    TkDoxDPGerarSPEDGeneratorBase* atual_ = nullptr;
    std::map<std::string, TnMsgTreeNode*, CaseInsensitiveLess> nos_;
    TnMsgTreeNode* noErro_ = nullptr;
    std::vector<TEstabAtivo> estabs_;
    std::string empNomeArquivo_;
    bool sucesso_ = false;
};

} // namespace ks
