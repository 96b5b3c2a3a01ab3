#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/TnDMPowerParam.h"
#include "shell/registros/TGeneratorFile.h"
#include "shell/registros/TListaEstab.h"

namespace ks {

class TnControleBloco0;
class TnControleBloco9;

// Base of every block data module of a block-structured file: one module per block, created by name by the
// generator, writing the block's records into a temporary file of its own in the destination folder. The run order
// is AntesExecutarBloco, ExecutarBloco, DepoisExecutarBloco (always). The establishment list and the controls belong
// to the generator. Not thread-safe.
class TkDoxDPGerarSPEDGeneratorBase : public TnDMPowerParam {
public:
    explicit TkDoxDPGerarSPEDGeneratorBase(Session& s);

    int64_t CodigoEmpresa = 0;
    std::string CodigoEstab;
    TDateTime DataInicial, DataFinal;
    std::filesystem::path PastaDestino;
    const std::vector<TEstabAtivo>* CdsEmpresaEstab = nullptr;
    TnControleBloco0* ControleBloco0 = nullptr;
    TnControleBloco9* ControleBloco9 = nullptr;
    TnMsgTreeNode* ItemTreeNode = nullptr;
    bool REG0450 = false;

    TGeneratorFile& GeneratorFile() { return arquivo_; }

    // The block's name: its first character is the block letter; the key of its tree node.
    virtual std::string GetNameBloco() const = 0;
    // The temporary file's name inside the destination folder.
    virtual std::string GetFileNameBloco() const = 0;
    // The text of the block's tree node.
    virtual std::string GetTextoProgressoParcial() const = 0;
    // Hook called by the generator before it fills the block's opening record.
    virtual void SetarDadosAbertura(TRecord&) {}

    // The block run: AntesExecutarBloco, ExecutarBloco, then DepoisExecutarBloco even when it failed.
    void Executar() override;

    // The current establishment of the list; nullptr when the list is empty or walked past its end.
    const TEstabAtivo* EstabAtual() const;
    // OnNextRecord of a per-establishment record: moves to the next establishment; `mais` while one remains.
    void ProximoEstab(TRecord&, bool& mais);
    // True when `data` lies outside [inicio, fim]; both then become `data`.
    static bool MudouPeriodo(TDateTime data, TDateTime& inicio, TDateTime& fim);
    // Counts one written record in Bloco 9.
    void IncRegistros9(std::string_view registro);

protected:
    virtual void AntesExecutarBloco();
    virtual void ExecutarBloco();
    virtual void DepoisExecutarBloco() {}

private:
    TGeneratorFile arquivo_;
    size_t estabAtual_ = 0;
};

} // namespace ks
