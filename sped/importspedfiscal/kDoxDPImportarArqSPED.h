#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

class TConfigImpSpedFis;

// The process "Importar Arquivo do SPED": imports EFD ICMS/IPI files (one file, or every "*.SPED"/"*.txt" file of a
// folder) into the books of the selected establishments. Each file goes to the establishment whose CNPJ (or CPF)
// its 0000 line names; a file of an establishment not selected gets an error and is skipped. Per file it fills the
// options from the panel and runs the import driver, which commits the file whole or leaves nothing of it.
// Created by name through the Session; the driver's exceptions (missing configuration, a line error under "Não
// Permitir Erros") end the run. Not thread-safe.
class TkDoxDPImportarArqSPED : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPImportarArqSPED";

    explicit TkDoxDPImportarArqSPED(ks::Session& session) : ks::TnDMPowerParam(session) {}

    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // The files imported (committed) by the last run, in import order.
    const std::vector<std::string>& ArquivosImportados() const { return arquivosImportados_; }

    // The establishment tax id a file's first line names (CNPJ, else CPF), digits only; "" when the first line is
    // not a 0000 register. A UTF-8 byte-order mark is skipped.
    static std::string InscricaoDoArquivo(const std::filesystem::path& arquivo);

private:
    struct TEstab {
        int64_t empresa, estab;
        std::string inscrFederal; // digits only
    };
    std::vector<TEstab> CriarListaEstabAtiva() const;
    std::vector<std::filesystem::path> ListarArquivos() const;
    bool PrepararEstab(const TEstab& e);
    std::unique_ptr<TConfigImpSpedFis> CriarConfig(const TEstab& e, const std::string& caminho);
    int Inteiro(const std::string& alias, int padrao) const;

    std::vector<std::string> arquivosImportados_;
};

// Registers TkDoxDPImportarArqSPED under its class name.
void RegistrarkDoxDPImportarArqSPED(ks::TClassRegistry& registro);

} // namespace kdox
